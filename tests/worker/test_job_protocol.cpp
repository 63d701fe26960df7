/*
 * Pins the text form in which a job's parameters travel: fields joined by {|}, flags written as 真
 * or 假, and the whole turned into base64. One test fixes the exact bytes of a known job, so a
 * change made alike in EncodeJob and DecodeJob still fails. The round-trip table then sends varied
 * jobs through both. Another table encodes hand-written strings directly, without EncodeJob, so
 * that malformed input reaches DecodeJob. The encoding tests start from ExampleJob and change
 * fields of it, so a new value there also changes the expected texts.
 */
#include "worker/job_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worker/base64.h"

namespace bj::worker {
namespace {

using namespace std::string_literals;

// gtest builds the test's name from this text, so a case name has to be unique within its table
// and made of letters, digits and underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// Both helpers copy by iterator range and not up to a terminator, so zero bytes inside a job
// string survive the conversion.
Bytes BytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }
Text TextOf(const Bytes& b) { return Text(b.begin(), b.end()); }

// The two flags differ, and so do height and width, so swapping either pair on the wire changes
// the expected text.
JobParameters ExampleJob() {
  JobParameters job;
  job.row = 7;
  job.resize = true;
  job.keepAspect = false;
  job.quality = 80;
  job.maxHeight = 600;
  job.maxWidth = 800;
  job.saveFolder = "D:\\out\\";
  job.resultBox = 132456;
  job.sourcePath = "D:\\in\\a.png";
  job.resultLock = 4092;
  return job;
}

TEST(EncodeJob, ExampleJobByteForByte) {
  const auto encoded = EncodeJob(ExampleJob());
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(*encoded,
            "N3t8fdXme3x9vNl7fH04MHt8fTYwMHt8fTgwMHt8fUQ6XG91dFx7fH0xMzI0NTZ7fH1EOlxpblxhLnBuZ3t8fTQ"
            "wOTI=");
  const Text joined = TextOf(Base64Decode(*encoded));
  // The joined text is GBK: 真 is D5 E6 and 假 is BC D9. The literals compared below must be
  // compiled to the same encoding, or the checks of the two flags fail while this one passes.
  EXPECT_EQ(joined,
            "7{|}\xD5\xE6{|}\xBC\xD9{|}80{|}600{|}800{|}D:\\out\\{|}132456{|}D:\\in\\a.png{|}4092");
  const auto fields = SplitText(joined, "{|}");
  // An assertion that ends the test, because the next lines index into the list.
  ASSERT_EQ(fields.size(), 10u);
  EXPECT_EQ(fields[1], "真");
  EXPECT_EQ(fields[2], "假");
  EXPECT_EQ(DecodeJob(*encoded), std::optional<JobParameters>(ExampleJob()));
}

struct RoundTripCase {
  const char* name;
  JobParameters job;
};

class JobRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JobRoundTrip, DecodeGivesBackTheJob) {
  const auto encoded = EncodeJob(GetParam().job);
  ASSERT_TRUE(encoded.has_value());
  // Catches a character outside the base64 alphabet, such as a line break put into a long result.
  // Decoding alone would not show it, because DecodeJob skips blanks and line breaks.
  EXPECT_EQ(encoded->find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(DecodeJob(*encoded), std::optional<JobParameters>(GetParam().job));
}

// Takes a plain function pointer, so only lambdas without captures fit. Each call starts from a
// new ExampleJob, so no case sees another's change.
JobParameters With(void (*change)(JobParameters&)) {
  JobParameters job = ExampleJob();
  change(job);
  return job;
}

// An empty field in the middle still stands between two separators and keeps its place; only an
// empty last piece is dropped by the split. That is why the folder and the source path may be
// empty without the job falling below ten fields.
INSTANTIATE_TEST_SUITE_P(
    Table, JobRoundTrip,
    ::testing::Values(
        RoundTripCase{"Example", ExampleJob()},
        RoundTripCase{"EmptySaveFolderKeepsTenFields",
                      With([](JobParameters& j) { j.saveFolder.clear(); })},
        RoundTripCase{"EmptySourcePath", With([](JobParameters& j) { j.sourcePath.clear(); })},
        RoundTripCase{"BoxWithTopBit", With([](JobParameters& j) { j.resultBox = 0x80000001u; })},
        RoundTripCase{"BoxAllBits", With([](JobParameters& j) { j.resultBox = 0xFFFFFFFFu; })},
        RoundTripCase{"NegativeAndExtremeNumbers",
                      With([](JobParameters& j) {
                        // The lowest 32-bit value is written as a subtraction because 2147483648
                        // does not fit an int, so its negation would not be an int literal.
                        j.row = -2147483647 - 1;
                        j.quality = 2147483647;
                        j.maxHeight = -1;
                        j.maxWidth = 0;
                        j.resultLock = -4092;
                      })},
        RoundTripCase{"BothFlagsTrue", With([](JobParameters& j) { j.keepAspect = true; })},
        RoundTripCase{"BothFlagsFalse", With([](JobParameters& j) { j.resize = false; })},
        RoundTripCase{"TrailBytesThatLookLikeSeparators", With([](JobParameters& j) {
                        // The second byte of a GBK character can have the value of {, | or }. A
                        // split that looked at single bytes, without stepping over whole
                        // characters, could find a separator inside such names.
                        j.saveFolder = "/图片/亅乗/";
                        j.sourcePath = "/相册/億}{|.png";
                      })},
        RoundTripCase{"FourByteCharacters",
                      With([](JobParameters& j) { j.sourcePath = "/𠀀/a b.jpg"; })},
        RoundTripCase{"KeepMetadata", With([](JobParameters& j) { j.keepMetadata = true; })},
        RoundTripCase{"KeepLarger", With([](JobParameters& j) { j.keepLarger = true; })},
        RoundTripCase{"TargetName", With([](JobParameters& j) { j.targetName = "a_1.jpg"; })},
        RoundTripCase{"SizeLimitAlone", With([](JobParameters& j) { j.sizeLimit = 204800; })},
        RoundTripCase{"KeepDates", With([](JobParameters& j) { j.keepDates = true; })},
        RoundTripCase{"SizeLimitAndDates", With([](JobParameters& j) {
                        j.sizeLimit = 512000;
                        j.keepDates = true;
                      })},
        RoundTripCase{"EveryLaterField", With([](JobParameters& j) {
                        j.keepMetadata = true;
                        j.keepLarger = true;
                        j.targetName = "2024/春节/照片_2.jpg";
                        j.sizeLimit = 2147483647;
                        j.keepDates = true;
                      })}),
    CaseName<RoundTripCase>);

// The box number is unsigned in the job but travels as a signed 32-bit number: 0x80000001 is
// 2147483649, and less 4294967296 that is -2147483647. It is the eighth field, index 7.
TEST(EncodeJob, TopBitBoxIsWrittenWithMinusSign) {
  const auto encoded = EncodeJob(With([](JobParameters& j) { j.resultBox = 0x80000001u; }));
  ASSERT_TRUE(encoded.has_value());
  const Text joined = TextOf(Base64Decode(*encoded));
  EXPECT_EQ(SplitText(joined, "{|}")[7], "-2147483647");
}

// Fields after the tenth travel only when a job needs them: a job with their defaults
// is the ten-field job an older worker reads the same way.
TEST(EncodeJob, LaterFieldsOnlyWhenNeeded) {
  const auto fieldsOf = [](const JobParameters& job) {
    std::vector<Text> fields;
    const Text text = TextOf(Base64Decode(EncodeJob(job).value()));
    // The pieces are copied into owned strings, because the decoded text they come from ends with
    // this lambda.
    for (const std::string_view field : SplitText(text, "{|}")) fields.emplace_back(field);
    return fields;
  };
  const std::vector<Text> ten = fieldsOf(ExampleJob());
  EXPECT_EQ(ten.size(), 10u);
  const auto fields = fieldsOf(With([](JobParameters& j) { j.keepLarger = true; }));
  ASSERT_EQ(fields.size(), 12u);  // an empty last field is not a piece
  // Fields are known by position alone, so a job that needs the twelfth must also write the
  // eleventh, here with its default.
  EXPECT_EQ(fields[10], "假");
  EXPECT_EQ(fields[11], "真");
  // The size limit is the fourteenth field, after the three before it.
  std::vector<Text> limited = ten;
  limited.insert(limited.end(), {"假", "假", "", "204800"});
  EXPECT_EQ(fieldsOf(With([](JobParameters& j) { j.sizeLimit = 204800; })), limited);
  // The dates travel as field 15, with an empty field 14 before them when there is no
  // size limit.
  std::vector<Text> dated = ten;
  dated.insert(dated.end(), {"假", "假", "", "", "真"});
  EXPECT_EQ(fieldsOf(With([](JobParameters& j) { j.keepDates = true; })), dated);
  std::vector<Text> both = ten;
  both.insert(both.end(), {"假", "假", "", "204800", "真"});
  EXPECT_EQ(fieldsOf(With([](JobParameters& j) {
              j.sizeLimit = 204800;
              j.keepDates = true;
            })),
            both);
}

class UncarriableField : public ::testing::TestWithParam<Text> {};

// A field that would come back cut or shifted is refused rather than sent.
TEST_P(UncarriableField, IsRefused) {
  // Each job differs from the example in one text field only, so a refusal can come from nothing
  // else. The three text fields are tried in turn because each is a separate way into the joined
  // string.
  JobParameters inSource = ExampleJob();
  inSource.sourcePath = GetParam();
  EXPECT_FALSE(EncodeJob(inSource).has_value());
  JobParameters inFolder = ExampleJob();
  inFolder.saveFolder = GetParam();
  EXPECT_FALSE(EncodeJob(inFolder).has_value());
  JobParameters inTarget = ExampleJob();
  inTarget.targetName = GetParam();
  EXPECT_FALSE(EncodeJob(inTarget).has_value());
}

// The separator inside a value would split it in two, and a zero byte would end the whole text
// early. That value is given with its length, 11, since a plain literal would stop at the zero and
// leave a valid path. The last one ends in 0x81, the first half of a GBK character, which would
// take the { of the next separator as its second half.
INSTANTIATE_TEST_SUITE_P(Table, UncarriableField,
                         ::testing::Values(Text("/in/a{|}b.png"), Text("{|}"),
                                           Text("/in/a\0b.png", 11), Text("/in/\x81")));

struct DecodeCase {
  const char* name;
  Text jobString;  // before base64
  std::optional<JobParameters> job;
};

class DecodeJobString : public ::testing::TestWithParam<DecodeCase> {};

// A job needs at least ten fields after the split. Nine are refused, and so are ten with the last
// one empty, since the split drops it. Empty fields further forward count, and read as 0, false or
// an empty text.
TEST_P(DecodeJobString, Fields) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeJob(Base64Encode(BytesOf(c.jobString))), c.job);
}

// The parameters follow the order of the fields in the string, so the maximum height comes before
// the maximum width. Swapping the two in a call still compiles.
JobParameters Job(std::int32_t row, bool resize, bool keepAspect, std::int32_t quality,
                  std::int32_t maxHeight, std::int32_t maxWidth, Text saveFolder,
                  std::uint32_t resultBox, Text sourcePath, std::int32_t resultLock) {
  JobParameters job;
  job.row = row;
  job.resize = resize;
  job.keepAspect = keepAspect;
  job.quality = quality;
  job.maxHeight = maxHeight;
  job.maxWidth = maxWidth;
  job.saveFolder = std::move(saveFolder);
  job.resultBox = resultBox;
  job.sourcePath = std::move(sourcePath);
  job.resultLock = resultLock;
  return job;
}

// Fills fields 11 to 13, in that order. A field missing from the string is expected to give the
// default, so the eleven-field case passes false and an empty name.
JobParameters With13(JobParameters job, bool keepMetadata, bool keepLarger, Text targetName) {
  job.keepMetadata = keepMetadata;
  job.keepLarger = keepLarger;
  job.targetName = std::move(targetName);
  return job;
}

JobParameters WithLimit(JobParameters job, std::int32_t sizeLimit) {
  job.sizeLimit = sizeLimit;
  return job;
}

// Numbers are read leniently: "abc" is 0, " -7x" is -7, full-width ８０ is 80, and 99999999999 stops
// at 2147483647. A box of -1 comes back as 0xFFFFFFFF. A flag is true only for exactly 真; 真 with a
// blank after it, 1 or x is false. The text ends at the first zero byte, so junk after it is
// ignored, but a zero in the fourth field leaves four fields and no job. The s suffix on those
// literals keeps the bytes after the zero.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeJobString,
    ::testing::Values(
        DecodeCase{"Empty", "", std::nullopt},
        DecodeCase{"NotAJob", "hello", std::nullopt},
        DecodeCase{"NineFields", "1{|}真{|}假{|}80{|}0{|}0{|}/o/{|}5{|}/a.png", std::nullopt},
        DecodeCase{"EmptyTenthFieldDropped", "1{|}真{|}假{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}",
                   std::nullopt},
        DecodeCase{"EmptyFieldsInFront", "{|}{|}{|}{|}{|}{|}{|}{|}{|}9",
                   Job(0, false, false, 0, 0, 0, "", 0, "", 9)},
        DecodeCase{"ExtraFieldsIgnored", "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}x{|}y",
                   Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3)},
        DecodeCase{"LaterFields",
                   "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}真{|}假{|}b_1.jpg{|}more",
                   With13(Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3), true, false,
                          "b_1.jpg")},
        DecodeCase{"FourteenFields",
                   "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}假{|}真{|}{|}512000",
                   WithLimit(With13(Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3), false,
                                    true, ""),
                             512000)},
        DecodeCase{"ThirteenFieldsHaveNoLimit",
                   "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}假{|}真{|}b.jpg",
                   With13(Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3), false, true,
                          "b.jpg")},
        // A field 14 that is no number is no limit.
        DecodeCase{"DatesAfterAnyField14",
                   "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}假{|}假{|}{|}x{|}真{|}more",
                   [] {
                     // None of the helpers above sets keepDates, so a lambda called on the spot
                     // builds the expected job.
                     JobParameters job = Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3);
                     job.keepDates = true;
                     return job;
                   }()},
        DecodeCase{"LimitAndDates",
                   "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}假{|}假{|}{|}204800{|}真",
                   [] {
                     JobParameters job = Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3);
                     job.sizeLimit = 204800;
                     job.keepDates = true;
                     return job;
                   }()},
        DecodeCase{"ElevenFields", "1{|}真{|}真{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3{|}真",
                   With13(Job(1, true, true, 80, 0, 0, "/o/", 5, "/a.png", 3), true, false, "")},
        DecodeCase{"OnlyTheExactTrueText", "1{|}真 {|}1{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3",
                   Job(1, false, false, 80, 0, 0, "/o/", 5, "/a.png", 3)},
        DecodeCase{"NumbersByTheTextRule",
                   "abc{|}假{|}真{|}８０{|} -7x{|}99999999999{|}/o/{|}-1{|}/a.png{|}＋3",
                   Job(0, false, true, 80, -7, 2147483647, "/o/", 0xFFFFFFFFu, "/a.png", 3)},
        DecodeCase{"ZeroByteEndsTheText",
                   "1{|}真{|}假{|}80{|}0{|}0{|}/o/{|}5{|}/a.png{|}3\0{|}junk"s,
                   Job(1, true, false, 80, 0, 0, "/o/", 5, "/a.png", 3)},
        DecodeCase{"ZeroByteCutsFields", "1{|}真{|}假{|}80\0{|}0{|}0{|}/o/{|}5{|}/a{|}3"s,
                   std::nullopt}),
    CaseName<DecodeCase>);

TEST(DecodeJob, UnpaddedEncodingDecodesTheSame) {
  for (Text folder : {"/o/", "/ou/", "/out/"}) {  // three lengths modulo 3
    JobParameters job = ExampleJob();
    job.saveFolder = folder;
    // The example is 68 bytes with its 7-byte folder, so these folders give 64, 65 and 66 bytes.
    // Base64 ends them with two, one and no = signs, which covers each amount of padding that can
    // be missing.
    Text encoded = EncodeJob(job).value();
    while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
    EXPECT_EQ(DecodeJob(encoded), std::optional<JobParameters>(job)) << folder;
  }
}

TEST(DecodeJob, BlanksAndLineBreaksInTheArgument) {
  Text encoded = EncodeJob(ExampleJob()).value();
  // The insertions go from back to front, so that an earlier one does not move the place of the
  // next. Positions 10 and 3 fall inside a group of four characters, so blanks must be skipped
  // before the groups are formed. The second insertion is a full-width blank.
  encoded.insert(40, "\r\n");
  encoded.insert(10, "　");
  encoded.insert(3, "  ");
  EXPECT_EQ(DecodeJob(encoded), std::optional<JobParameters>(ExampleJob()));
}

TEST(DecodeJob, HugeArgumentsAreNoJob) {
  // A million A's decode to 786432 zero bytes, and the first of them already ends the text. The
  // asterisks are not base64 characters at all.
  EXPECT_FALSE(DecodeJob(Text(1u << 20, 'A')).has_value());
  EXPECT_FALSE(DecodeJob(Text(1u << 20, '*')).has_value());
  Text separators;
  // 131072 separators give only empty fields. That is enough fields for a job, and each reads as
  // its default, so the result equals a default-constructed JobParameters.
  for (int i = 0; i < 1 << 17; ++i) separators += "{|}";
  EXPECT_EQ(DecodeJob(Base64Encode(BytesOf(separators))),
            std::optional<JobParameters>(JobParameters{}));
}

}  // namespace
}  // namespace bj::worker
