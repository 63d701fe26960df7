/*
 * Exercises the text helpers on GB18030 bytes, where the second byte of a character can equal an
 * ASCII separator. The literals' bytes are checked first, since later expectations rest on them;
 * then come stepping, splitting, finding, replacing, number reading, conversion from and to UTF-8,
 * and the filling of numbered places. Most groups pair a case struct with a parameterized test and
 * a table, and take the test names from the case.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bj {
namespace {

// UTF-8 literals stay UTF-8 whatever the execution charset; narrow literals are GB18030.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// Fits a case struct that has a name field. GoogleTest needs these names to be unique within a
// table and free of blanks and punctuation.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// Characters whose GB18030 trail byte equals an ASCII character the program splits at.
// The first checks make sure the fixtures really have that shape.
TEST(TextFixtures, TrailBytesEqualSeparators) {
  const Text pipe = "亅";
  const Text backslash = "乗";
  ASSERT_EQ(pipe, "\x81\x7C");
  ASSERT_EQ(backslash, "\x81\x5C");
  // substr counts bytes, so this drops the lead byte and leaves the trail, which is the separator
  // itself.
  ASSERT_EQ(Text("億").substr(1), "|");
  ASSERT_EQ(Text("真"), "\xD5\xE6");
  ASSERT_EQ(Text("假"), "\xBC\xD9");
}

TEST(CharStep, StepsOverDoubleByteCharactersWhole) {
  // The length of 7 covers a, 81 7C, FE 40, b and a lone 81. The literal is broken before b
  // because b is a hex digit and would otherwise be read as part of the \x40 escape.
  const std::string_view s("a\x81|\xFE\x40" "b\x81", 7);
  EXPECT_EQ(CharStep(s, 0), 1u);
  EXPECT_EQ(CharStep(s, 1), 2u);  // lead 0x81 with a '|' trail
  EXPECT_EQ(CharStep(s, 3), 2u);  // lead 0xFE
  EXPECT_EQ(CharStep(s, 5), 1u);
  EXPECT_EQ(CharStep(s, 6), 1u);  // a lead byte at the very end has no trail
  // 80 and FF lie outside the lead range 81 to FE, so they are stepped over alone even though
  // another byte follows.
  EXPECT_EQ(CharStep("\x80" "a", 0), 1u);
  EXPECT_EQ(CharStep("\xFF" "a", 0), 1u);
}

struct SplitCase {
  const char* name;
  Text input;
  Text separator;
  std::vector<Text> pieces;
};

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, Pieces) {
  const SplitCase& c = GetParam();
  // The pieces point into c.input, which the test parameter keeps alive; they are copied only for
  // the comparison.
  const auto pieces = SplitText(c.input, c.separator);
  EXPECT_EQ(std::vector<Text>(pieces.begin(), pieces.end()), c.pieces);
}

// A separator ends a piece, so only the empty rest after the last separator is dropped: a{|} gives
// one piece, and a{|}{|} gives a and one empty piece. A tab right after 81 is taken as that
// character's second byte although 09 is no valid trail, so 7, tab, 81, tab, 5 splits once, at the
// first tab.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTextTest,
    ::testing::Values(
        SplitCase{"EmptyTextNoPieces", "", "{|}", {}},
        SplitCase{"NoSeparatorOnePiece", "abc", "{|}", {"abc"}},
        SplitCase{"TwoPieces", "a{|}b", "{|}", {"a", "b"}},
        SplitCase{"EmptyFirstPieceKept", "{|}a", "{|}", {"", "a"}},
        SplitCase{"EmptyMiddlePieceKept", "a{|}{|}b", "{|}", {"a", "", "b"}},
        SplitCase{"EmptyLastPieceDropped", "a{|}", "{|}", {"a"}},
        SplitCase{"OnlyTheLastEmptyPieceDropped", "a{|}{|}", "{|}", {"a", ""}},
        SplitCase{"LoneSeparator", "{|}", "{|}", {""}},
        SplitCase{"PipeTrailNotSplit", "亅|億", "|", {"亅", "億"}},
        SplitCase{"PipeTrailInsideJoiner", "亅{|}億{|}x", "{|}", {"亅", "億", "x"}},
        SplitCase{"BackslashTrailNotSplit", "D:\\乗\\a.png", "\\", {"D:", "乗", "a.png"}},
        SplitCase{"TabAfterLeadStaysInCharacter", "7\t\x81\t5", "\t", {"7", "\x81\t" "5"}},
        SplitCase{"LeadByteAtEnd", "a|\x81", "|", {"a", "\x81"}},
        SplitCase{"CrLfLines", "12\tx\r\n\r\n2\ty\r\n", "\r\n", {"12\tx", "", "2\ty"}},
        SplitCase{"MultiByteSeparator", "a><br><b", "><br><", {"a", "b"}}),
    CaseName<SplitCase>);

struct FindCase {
  const char* name;
  Text haystack;
  Text needle;
  // This and the position are byte offsets, not character counts: in 亅| the separator is at 2.
  std::size_t from;
  std::size_t position;
};

class FindTextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, Position) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindText(c.haystack, c.needle, c.from), c.position);
}

constexpr auto kNone = std::string_view::npos;

// A match must begin where a character begins. In 81 7C 7C the needle 7C 7C would fit at byte 1,
// but that is the trail of the first character, and at byte 2 too little is left. A start inside a
// character moves on to the next one, so searching 亅| from 1 finds 2. An empty needle is never
// found.
INSTANTIATE_TEST_SUITE_P(
    Table, FindTextTest,
    ::testing::Values(FindCase{"AtStart", "abc", "ab", 0, 0},
                      FindCase{"SkipsTrailByte", "亅|", "|", 0, 2},
                      FindCase{"OnlyTrailByteMatches", "亅a", "|", 0, kNone},
                      FindCase{"FromInsideCharacterGoesToNextStart", "亅|", "|", 1, 2},
                      FindCase{"FromPastMatch", "a|b|", "|", 2, 3},
                      FindCase{"FromBeyondEnd", "a|", "|", 9, kNone},
                      FindCase{"EmptyNeedle", "abc", "", 0, kNone},
                      FindCase{"NeedleLongerThanRest", "ab", "abc", 0, kNone},
                      FindCase{"ChineseNeedle", "    处理成功！3 KB", "处理成功", 0, 4},
                      FindCase{"NeedleAcrossCharacterBoundaryRefused", "\x81\x7C\x7C", "\x7C\x7C",
                               0, kNone}),
    CaseName<FindCase>);

TEST(ContainsText, FollowsFindText) {
  EXPECT_TRUE(ContainsText("    处理成功！1 KB", "处理成功"));
  EXPECT_FALSE(ContainsText("失败！原因：文件不存在", "处理成功"));
  EXPECT_FALSE(ContainsText("亅", "|"));
}

TEST(ReplaceText, ReplacesAtCharacterStartsOnly) {
  EXPECT_EQ(ReplaceText("亅|a|", "|", "{|}"), "亅{|}a{|}");
  // Matches are taken from the left and do not overlap: the first two letters become b, and the
  // single a left over stays.
  EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceText("", "a", "b"), "");
  // An empty needle leaves the text alone instead of matching at each position.
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceText("hh:mm:ss", "hh", "HH"), "HH:mm:ss");
}

// Splitting a text of many separators must not rescan from the start for each piece.
TEST(SplitText, ManySeparatorsStayCheap) {
  std::string big;
  // Five bytes a round, two for the character and three for the separator, so the text is
  // 1,000,000 bytes long. Removing the separators leaves 200,000 times two bytes.
  for (int i = 0; i < 200000; ++i) big += "亅{|}";
  const auto pieces = SplitText(big, "{|}");
  ASSERT_EQ(pieces.size(), 200000u);
  EXPECT_EQ(pieces.back(), "亅");
  EXPECT_EQ(ReplaceText(big, "{|}", "").size(), 400000u);
}

// The pieces point into the text: a text that dies at the end of the call is refused
// at compile time, while a named text, a view and a literal are split as ever.
template <typename Argument>
concept Splittable = requires(Argument&& s) { SplitText(std::forward<Argument>(s), "|"); };
static_assert(!Splittable<Text>);
// Checked apart from the plain temporary, because a const one does not bind to a Text&& parameter
// and could slip past an overload that refuses only that.
static_assert(!Splittable<const Text>);
static_assert(Splittable<Text&>);
static_assert(Splittable<const Text&>);
// A temporary view is fine, since the bytes it points to belong to something else.
static_assert(Splittable<std::string_view>);
static_assert(Splittable<const char (&)[4]>);

struct IntCase {
  const char* name;
  Text input;
  std::int32_t value;
};

class TextToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, Value) { EXPECT_EQ(TextToInt(GetParam().input), GetParam().value); }

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Leading blanks are skipped, one sign is accepted, and digits count up to the first other
// character, so 0x10 gives 0 and 12abc gives 12. Without digits the value is 0. A number out of
// range stops at the nearer limit instead of wrapping: 2147483648 gives 2147483647. Full-width
// digits, signs and spaces count like their ASCII forms, also mixed, so 1２3 is 123.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntTest,
    ::testing::Values(
        IntCase{"Empty", "", 0}, IntCase{"Letters", "abc", 0}, IntCase{"Plain", "42", 42},
        IntCase{"LeadingZeros", "007", 7}, IntCase{"StopsAtNonDigit", "12abc", 12},
        IntCase{"StopsAtBlank", "12 34", 12}, IntCase{"LeadingBlanks", " \t\r\n\v\f8", 8},
        IntCase{"Minus", "-17", -17}, IntCase{"Plus", "+5", 5},
        IntCase{"SignWithoutDigits", "-", 0}, IntCase{"BlankAfterSign", "- 5", 0},
        IntCase{"TwoSigns", "--5", 0}, IntCase{"HexIsNotRead", "0x10", 0},
        IntCase{"FullWidthDigits", "００７", 7}, IntCase{"FullWidthMinus", "－１２", -12},
        IntCase{"FullWidthPlus", "＋３", 3}, IntCase{"FullWidthSpace", "　５", 5},
        IntCase{"MixedWidths", "1２3", 123}, IntCase{"FullWidthSpaceThenMinus", "　－8", -8},
        IntCase{"ChineseStops", "12个", 12}, IntCase{"Max", "2147483647", kMax},
        IntCase{"JustAboveMax", "2147483648", kMax}, IntCase{"Min", "-2147483648", kMin},
        IntCase{"JustBelowMin", "-2147483649", kMin},
        IntCase{"HugePositive", "99999999999999999999999999999", kMax},
        IntCase{"HugeNegative", "-99999999999999999999999999999", kMin},
        IntCase{"HugeFullWidth", "９９９９９９９９９９９", kMax}),
    CaseName<IntCase>);

TEST(IntToText, SignedDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(kMax), "2147483647");
  // The magnitude 2147483648 does not fit in 32 signed bits, so a conversion that simply negated
  // the value first would go wrong here.
  EXPECT_EQ(IntToText(kMin), "-2147483648");
}

class CodecRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(CodecRoundTrip, Utf8ToTextAndBack) {
  const std::string& utf8 = GetParam();
  const auto text = TextFromUtf8(utf8);
  // Fatal, because the optional is dereferenced next.
  ASSERT_TRUE(text.has_value());
  const auto back = Utf8FromText(*text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, utf8);
}

// The texts cover UTF-8 sequences of one to four bytes and characters whose trail byte equals a
// separator. The empty text must convert to an empty text, which differs from no result.
INSTANTIATE_TEST_SUITE_P(Table, CodecRoundTrip,
                         ::testing::Values(Utf8(u8""), Utf8(u8"abc"), Utf8(u8"正在处理。。。"),
                                           Utf8(u8"𠀀 four bytes"), Utf8(u8"/home/用户/图片/a.png"),
                                           Utf8(u8"é ü ß ñ"), Utf8(u8"亅乗億")));

// Pins the actual bytes, which a round trip cannot do: two wrong conversions that undo each other
// would pass there.
TEST(Codec, GivesTheGb18030BytesOfTheLiterals) {
  EXPECT_EQ(TextFromUtf8(Utf8(u8"真")), std::optional<Text>("真"));
  EXPECT_EQ(TextFromUtf8(Utf8(u8"失败！原因：")), std::optional<Text>("失败！原因："));
  EXPECT_EQ(TextFromUtf8(Utf8(u8"𠀀")), std::optional<Text>("\x95\x32\x82\x36"));
  EXPECT_EQ(Utf8FromText("\xD5\xE6"), std::optional<std::string>(Utf8(u8"真")));
}

TEST(Codec, LongTextsConvertWhole) {
  std::string utf8;
  for (int i = 0; i < 50000; ++i) utf8 += Utf8(u8"图片a𠀀");
  const auto text = TextFromUtf8(utf8);
  ASSERT_TRUE(text.has_value());
  // A round adds nine bytes of GB18030: two for each of the two Chinese characters, one for a and
  // four for U+20000.
  EXPECT_EQ(text->size(), 50000u * 9);
  EXPECT_EQ(Utf8FromText(*text), std::optional<std::string>(utf8));
}

struct InvalidCase {
  const char* name;
  std::string bytes;
  bool fromText;  // true: bytes are GB18030 to convert to UTF-8
};

class CodecInvalid : public ::testing::TestWithParam<InvalidCase> {};

// One bad sequence refuses the whole text. In ab followed by a lone 81, the two good letters are
// not returned either.
TEST_P(CodecInvalid, GivesNothing) {
  const InvalidCase& c = GetParam();
  if (c.fromText) {
    EXPECT_FALSE(Utf8FromText(c.bytes).has_value());
  } else {
    EXPECT_FALSE(TextFromUtf8(c.bytes).has_value());
  }
}

// The UTF-8 cases differ in kind: C3 is followed by a byte that cannot continue it, E5 9B lacks
// its third byte, ED A0 80 would be the surrogate U+D800, and C0 AF spells a slash in two bytes
// where one is required.
INSTANTIATE_TEST_SUITE_P(
    Table, CodecInvalid,
    ::testing::Values(InvalidCase{"TextLoneLead", "ab\x81", true},
                      InvalidCase{"TextFF", "\xFF", true},
                      InvalidCase{"TextBadTrail", "\x81\x20", true},
                      InvalidCase{"TextTruncatedFourByte", "\x95\x32\x82", true},
                      InvalidCase{"Utf8BadContinuation", "\xC3\x28", false},
                      InvalidCase{"Utf8Truncated", "a\xE5\x9B", false},
                      InvalidCase{"Utf8Surrogate", "\xED\xA0\x80", false},
                      InvalidCase{"Utf8Overlong", "\xC0\xAF", false}),
    CaseName<InvalidCase>);

struct FillCase {
  const char* name;
  Text text;
  // At most two entries, since Fill passes on no more than the first two; a longer case needs
  // another branch there.
  std::vector<std::string_view> fills;
  Text filled;
};

// The cases have at most two fills: FillPlaces takes them as a braced list.
Text Fill(const FillCase& c) {
  if (c.fills.empty()) return FillPlaces(c.text, {});
  if (c.fills.size() == 1) return FillPlaces(c.text, {c.fills[0]});
  return FillPlaces(c.text, {c.fills[0], c.fills[1]});
}

class FillPlacesTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPlacesTest, Filled) { EXPECT_EQ(Fill(GetParam()), GetParam().filled); }

// Places count from 1 and are filled in one pass, so a fill that itself reads %2 is not filled
// again. A place without a fill stays as written, %3 with two fills for example, and so do %0, %a
// and a lone percent sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FillPlacesTest,
    ::testing::Values(
        FillCase{"InOrder", "总数：%1 | 成功：%2", {"3", "2"}, "总数：3 | 成功：2"},
        FillCase{"AnyOrder", "%2 then %1", {"a", "b"}, "b then a"},
        FillCase{"AFillsOwnPlaceStays", "%1 and %2", {"%2", "x"}, "%2 and x"},
        FillCase{"NoFillForThePlace", "%1 of %3", {"1", "2"}, "1 of %3"},
        FillCase{"NotAPlace", "100% %0 %a %", {"x"}, "100% %0 %a %"},
        FillCase{"NoFills", "剩余约 %1", {}, "剩余约 %1"},
        // A four-byte GB18030 character (U+20000) is two steps whose second bytes are
        // digits: never taken for a place.
        FillCase{"FourByteCharacter", "\x95\x32\x82\x36%1", {"x"}, "\x95\x32\x82\x36x"}),
    CaseName<FillCase>);

}  // namespace
}  // namespace bj
