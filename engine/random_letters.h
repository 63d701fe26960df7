// Short random names (the job-slot semaphore's), drawn from the processor's
// time-stamp counter read afresh for every letter.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace bj::engine {

// count lower-case letters "a" to "z"; empty for a count of 0 or less.
Text RandomLetters(int count);

// The letter that one counter reading gives: one step of the classic linear
// congruential generator (x * 214013 + 2531011), bits 16 to 30, modulo 26.
char LetterFromCounter(std::uint32_t counter);

}  // namespace bj::engine
