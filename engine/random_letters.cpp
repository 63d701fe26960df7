/*
 * Builds lowercase text by reading a running counter afresh for each letter and scrambling its low
 * 32 bits into a to z.
 */
#include "engine/random_letters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace bj::engine {

namespace {

std::uint32_t ReadCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<std::uint32_t>(__rdtsc());
#else
  // Processors without a time-stamp counter instruction: the finest clock there is.
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

}  // namespace

char LetterFromCounter(std::uint32_t counter) {
  // Unsigned arithmetic wraps on overflow. Counter 0 gives 2531011 >> 16 = 38, and 38 % 26 = 12,
  // so 'm'.
  const std::uint32_t r = ((counter * 214013u + 2531011u) >> 16) & 0x7FFFu;
  return static_cast<char>('a' + r % 26);
}

Text RandomLetters(int count) {
  Text letters;
  for (int i = 0; i < count; ++i) letters.push_back(LetterFromCounter(ReadCounter()));
  return letters;
}

}  // namespace bj::engine
