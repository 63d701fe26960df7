/*
 * Checks how a stored caption is turned into text with a key. The stored form has 87 characters:
 * 78 hex digits of body, which make 39 GB18030 bytes, then a suffix of nine that must fit the key.
 * Small helpers cut the real constants apart, so that a case can spoil one part and keep the
 * others valid. The hex readers are checked separately at the end.
 */
#include "main/preview/caption.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace bj::preview {
namespace {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

const Text kIntendedCaption = "【预览】 图片批量压缩效果示意，仅供参考";

TEST(CaptionConstants, DecodeToTheIntendedCaption) {
  EXPECT_EQ(kStoredCaption.size(), 87u);
  EXPECT_EQ(kCaptionKey.size(), 10u);
  EXPECT_EQ(kCaptionKey.find_first_not_of("0123456789"), std::string_view::npos);
  EXPECT_EQ(kStoredCaption.find_first_not_of("0123456789ABCDEF"), std::string_view::npos);
  ASSERT_EQ(kIntendedCaption.size(), 39u);
  EXPECT_EQ(MakeCaption(kStoredCaption, kCaptionKey), kIntendedCaption);
}

Text Stored() { return Text(kStoredCaption); }
Text Body() { return Stored().substr(0, 78); }
Text Suffix() { return Stored().substr(78); }
Text Key() { return Text(kCaptionKey); }

// Works on its own copy, so the caller's text stays unchanged.
Text WithChar(Text s, std::size_t at, char c) {
  s[at] = c;
  return s;
}

Text Lower(Text s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char above 7F can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct CaptionCase {
  const char* name;
  Text stored;
  Text key;
  Text caption;
};

class MakeCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MakeCaptionTest, Caption) {
  EXPECT_EQ(MakeCaption(GetParam().stored, GetParam().key), GetParam().caption);
}

// A stored caption whose body holds the given bytes, each combined with the mask.
Text BodyOf(const Text& caption) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Text body;
  for (const char c : caption) {
    // XOR with the same mask undoes itself, so MakeCaption gets the plain byte back. The high
    // digit is written first.
    const auto b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ kCaptionMask);
    body += kDigits[b >> 4];
    body += kDigits[b & 15];
  }
  return body;
}

// The suffix is matched against the key and not against the body, so a changed body still decodes
// while a changed key or suffix gives no caption. Swapping a character for 0, or for 1 when it
// already is 0, makes sure it really differs. Case matters in the suffix but not in the body. A
// single digit left at the end counts as a byte of its own, so 6 is read as 06 before the mask.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeCaptionTest,
    ::testing::Values(
        CaptionCase{"Carried", Stored(), Key(), kIntendedCaption},
        CaptionCase{"KeyDigitChanged", Stored(), WithChar(Key(), 9, Key()[9] == '0' ? '1' : '0'),
                    ""},
        CaptionCase{"KeyLonger", Stored(), Key() + "0", ""},
        CaptionCase{"EmptyKey", Stored(), "", ""},
        CaptionCase{"FirstSuffixCharacterChanged",
                    WithChar(Stored(), 78, Stored()[78] == '0' ? '1' : '0'), Key(), ""},
        CaptionCase{"LastSuffixCharacterChanged",
                    WithChar(Stored(), 86, Stored()[86] == '0' ? '1' : '0'), Key(), ""},
        CaptionCase{"LowerCaseSuffixRefused", Body() + Lower(Suffix()), Key(), ""},
        CaptionCase{"LowerCaseBodyDecodesAlike", Lower(Body()) + Suffix(), Key(),
                    kIntendedCaption},
        CaptionCase{"ChangedBodyStillPasses", BodyOf("Preview 预览") + Suffix(), Key(),
                    "Preview 预览"},
        CaptionCase{"SuffixOnlyGivesEmptyCaption", Suffix(), Key(), ""},
        CaptionCase{"ShorterThanSuffix", Suffix().substr(1), Key(), ""},
        CaptionCase{"EmptyStored", "", Key(), ""},
        CaptionCase{"ZeroByteEndsCaption", BodyOf("ab") + BodyOf(Text(1, '\0')) + BodyOf("cd") + Suffix(),
                    Key(), "ab"},
        CaptionCase{"OddDigitCount", BodyOf("ab") + "6" + Suffix(), Key(),
                    Text("ab") + static_cast<char>(0x06 ^ kCaptionMask)}),
    CaseName<CaptionCase>);

struct HexCase {
  const char* name;
  Text digits;
  std::int64_t value;
};

class HexValueTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexValueTest, Value) { EXPECT_EQ(HexValue(GetParam().digits), GetParam().value); }

// With 17 digits the leading 1 is shifted out of the 64 bits, and the sixteen F left over read as
// -1. A character that is no hex digit still takes a place: 1G is 1 * 16 + 0.
INSTANTIATE_TEST_SUITE_P(
    Table, HexValueTest,
    ::testing::Values(HexCase{"Empty", "", 0}, HexCase{"One", "7", 7}, HexCase{"Upper", "FF", 255},
                      HexCase{"Lower", "ff", 255}, HexCase{"Mixed", "aB", 0xAB},
                      HexCase{"Long", "7FFFFFFFFFFFFFFF", 0x7FFFFFFFFFFFFFFF},
                      HexCase{"AllBits", "FFFFFFFFFFFFFFFF", -1},
                      HexCase{"WrapsPastSixtyFourBits", "1FFFFFFFFFFFFFFFF", -1},
                      HexCase{"NonDigitCountsZero", "1G", 16}),
    CaseName<HexCase>);

TEST(HexToBytes, TwoDigitsPerByte) {
  EXPECT_EQ(HexToBytes(""), Bytes{});
  EXPECT_EQ(HexToBytes("00FFa5"), (Bytes{0x00, 0xFF, 0xA5}));
  // The odd last digit fills the low half of its byte: C becomes 0C, not C0.
  EXPECT_EQ(HexToBytes("ABC"), (Bytes{0xAB, 0x0C}));
}

}  // namespace
}  // namespace bj::preview
