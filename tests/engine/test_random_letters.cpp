/*
 * Pins the letter chosen for given counters, then checks the range and spread of the letters and
 * the length of the texts made from them. The fixed table catches a changed formula that would
 * still give lower-case letters.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/random_letters.h"

namespace bj::engine {
namespace {

struct CounterCase {
  std::uint32_t counter;
  char letter;
};

class LetterFromCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(LetterFromCounterTest, Letter) {
  EXPECT_EQ(LetterFromCounter(GetParam().counter), GetParam().letter);
}

// Worked by hand in 32-bit unsigned arithmetic; the large counters check that the
// product wraps rather than widens.
INSTANTIATE_TEST_SUITE_P(Table, LetterFromCounterTest,
                         ::testing::Values(CounterCase{0u, 'm'}, CounterCase{1u, 'p'},
                                           CounterCase{2u, 't'}, CounterCase{65536u, 'x'},
                                           CounterCase{123456789u, 'z'},
                                           CounterCase{0x80000000u, 'm'},
                                           CounterCase{0xFFFFFFFFu, 'j'}));

// Steps of 7 from 0 to 99995 try 14286 counters.
TEST(LetterFromCounter, EveryLetterIsLowerCase) {
  std::set<char> seen;
  for (std::uint32_t counter = 0; counter < 100000; counter += 7) {
    const char letter = LetterFromCounter(counter);
    ASSERT_GE(letter, 'a');
    ASSERT_LE(letter, 'z');
    seen.insert(letter);
  }
  // The bounds alone would pass if one letter came back each time, so the set must hold all 26.
  EXPECT_EQ(seen.size(), 26u);
}

TEST(RandomLetters, CountLowerCaseLetters) {
  for (int count : {0, 1, 6, 40}) {
    const Text letters = RandomLetters(count);
    ASSERT_EQ(letters.size(), static_cast<std::size_t>(count));
    for (char c : letters) EXPECT_TRUE(c >= 'a' && c <= 'z') << letters;
  }
  // Checked apart from the loop, where casting -3 to std::size_t would expect a huge length.
  EXPECT_TRUE(RandomLetters(-3).empty());
}

}  // namespace
}  // namespace bj::engine
