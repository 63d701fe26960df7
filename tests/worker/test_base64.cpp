/*
 * Checks the Base64 encoder and decoder against fixed tables and by round trips. Base64Pair
 * compares each row in both directions, so its texts must be exactly what the encoder writes;
 * Base64Loose only decodes, since its texts hold blanks, missing padding or foreign characters
 * that encoding would not give back. The two plain tests go beyond the tables, over lengths up to
 * 256 bytes and over blanks inserted at each position of a text.
 */
#include "worker/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace bj::worker {
namespace {

// GoogleTest builds the test's name from this, so names must be unique within their table and hold
// no blanks or punctuation.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

struct EncodeCase {
  const char* name;
  Bytes bytes;
  Text text;
};

class Base64Pair : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Base64Pair, EncodesAndDecodesBack) {
  EXPECT_EQ(Base64Encode(GetParam().bytes), GetParam().text);
  EXPECT_EQ(Base64Decode(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Base64Pair,
    ::testing::Values(EncodeCase{"Empty", {}, ""},
                      EncodeCase{"OneByteTwoPads", {'M'}, "TQ=="},
                      EncodeCase{"TwoBytesOnePad", {'M', 'a'}, "TWE="},
                      EncodeCase{"ThreeBytesNoPad", {'M', 'a', 'n'}, "TWFu"},
                      EncodeCase{"FourBytes", {'f', 'o', 'o', 'b'}, "Zm9vYg=="},
                      EncodeCase{"SixBytes", {'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
                      EncodeCase{"HighBits", {0xFB, 0xFF}, "+/8="},
                      EncodeCase{"ZerosAndOnes", {0x00, 0xFF, 0xFE, 0x00}, "AP/+AA=="},
                      EncodeCase{"Gb18030", {0xD5, 0xE6, 0xBC, 0xD9}, "1ea82Q=="}),
    CaseName<EncodeCase>);

TEST(Base64Encode, EveryByteValueRoundTrips) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  // Consecutive lengths from 0 to 256 cover each remainder by 3, and so no padding, one pad and
  // two.
  for (std::size_t length = 0; length <= all.size(); ++length) {
    const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    const Text text = Base64Encode(part);
    // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(text), part) << length;
  }
}

struct DecodeCase {
  const char* name;
  Text text;
  Bytes bytes;
};

class Base64Loose : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Loose, Decodes) { EXPECT_EQ(Base64Decode(GetParam().text), GetParam().bytes); }

const Bytes kMan = {'M', 'a', 'n'};
const Bytes kFoobar = {'f', 'o', 'o', 'b', 'a', 'r'};

// An unpadded end still gives three bytes, with zeros for what is missing: Q is 16, so TWFuQ ends
// in 16 << 2 = 0x40, 0, 0. In StopInMiddleGroup * counts as its code 42, and F (5) and u (46)
// carry over from the group before: 16 << 2 | 42 >> 4 = 0x42, then 0xA1 and 0x6E.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Loose,
    ::testing::Values(
        DecodeCase{"Blanks", " Zm 9v Ym  Fy ", kFoobar},
        DecodeCase{"FullWidthBlanks", "　Zm9v　YmFy　", kFoobar},
        DecodeCase{"CrLfPairs", "Zm\r\n9vYm\r\nFy\r\n", kFoobar},
        DecodeCase{"BlanksInsidePadding", "TQ= =", {'M'}},
        DecodeCase{"CrLfInsidePadding", "TWE\r\n=", {'M', 'a'}},
        DecodeCase{"UnpaddedTwoCharacters", "QQ", {'A', 0, 0}},
        DecodeCase{"UnpaddedThreeCharacters", "QUI", {'A', 'B', 0}},
        DecodeCase{"UnpaddedOneCharacter", "TWFuQ", {'M', 'a', 'n', 0x40, 0, 0}},
        // A lone LF is no blank: it stops its group's reading as its own code (10), and
        // the group's bytes keep it.
        DecodeCase{"LoneLfStays", "TW\nFu", {0x4D, 0x62, 0x80, 0xB8, 0, 0}},
        // A group that stops early takes the values it did not read from the group
        // before it.
        DecodeCase{"StopInFirstGroup", "Q*AATWFu", {0x42, 0xA0, 0x00, 'M', 'a', 'n'}},
        DecodeCase{"StopInMiddleGroup", "TWFuQ*AATWFu",
                   {'M', 'a', 'n', 0x42, 0xA1, 0x6E, 'M', 'a', 'n'}},
        // A last group that stops at its first or second character gives nothing and
        // takes nothing from the group before it.
        DecodeCase{"PaddingOnlyLastGroup", "TWFu====", kMan},
        DecodeCase{"ThreePadsLastGroup", "TWFuQ===", kMan},
        DecodeCase{"OnlyPadding", "=", {}},
        DecodeCase{"OnlyBlanks", "  　\r\n", {}},
        DecodeCase{"Chinese", "处理", {}}),
    CaseName<DecodeCase>);

TEST(Base64Decode, BlanksAnywhereGiveTheSameBytes) {
  const Bytes bytes = {'7', '{', '|', '}', 0xD5, 0xE6, '{', '|', '}', 0xBC, 0xD9, 'x'};
  const Text text = Base64Encode(bytes);
  // The bound includes the size itself, which puts the blanks after the last character.
  for (std::size_t at = 0; at <= text.size(); ++at) {
    for (const char* inserted : {" ", "　", "\r\n", " \r\n  "}) {
      Text loose = text;
      loose.insert(at, inserted);
      EXPECT_EQ(Base64Decode(loose), bytes) << at << " " << inserted;
    }
  }
}

}  // namespace
}  // namespace bj::worker
