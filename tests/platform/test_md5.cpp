/*
 * Feeds byte strings from a table to Md5Hex and compares the digest with the expected hexadecimal
 * text.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace bj {
namespace {

struct Md5Case {
  // The bytes are hashed by length, not up to a terminator, so a std::string can carry the zero
  // byte that opens the last case's four bytes.
  std::string data;
  Text hex;
};

class Md5HexTest : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5HexTest, UpperCaseDigest) {
  const std::string& data = GetParam().data;
  // Digits are compared exactly: a lower-case digest would fail even with the right value.
  EXPECT_EQ(Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())),
            GetParam().hex);
}

// The reference values of RFC 1321, and bytes that are no ASCII.
INSTANTIATE_TEST_SUITE_P(
    Table, Md5HexTest,
    ::testing::Values(
        Md5Case{"", "D41D8CD98F00B204E9800998ECF8427E"},
        Md5Case{"a", "0CC175B9C0F1B6A831C399E269772661"},
        Md5Case{"abc", "900150983CD24FB0D6963F7D28E17F72"},
        Md5Case{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        Md5Case{"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        Md5Case{"1234567890123456789012345678901234567890123456789012345678901234567890123456"
                "7890",
                "57EDF4A22BE3C955AC49DA2E2107B67A"},
        Md5Case{std::string("\x00\xFF\xD5\xE6", 4), "3A3CCCEC1C4C8207D8597CFAFB21AA02"}));

}  // namespace
}  // namespace bj
