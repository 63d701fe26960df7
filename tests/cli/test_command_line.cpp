/*
 * Runs ParseCommandLine, ParseCount and ParseSize over tables of inputs. An accepted row carries
 * the whole CommandLine its arguments must produce, built from a default one by a small edit, and
 * the two are compared with ==. A rejected row must give a UsageError whose message contains the
 * row's text. Each row's name becomes part of the test's name, so within a table names must be
 * unique and made of letters, digits or underscores.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/text.h"

namespace bj::cli {
namespace {

struct AcceptedCase {
  // The arguments start after the program name: the rows begin directly with an option or a path.
  std::string name;
  std::vector<std::string> arguments;
  CommandLine expected;
};

// "-o out photos" with the given fields set.
template <typename Edit>
CommandLine WithOutput(Edit edit) {
  // Fields the edit leaves alone keep their defaults, so a row states only what its options
  // change. The edit runs last and could replace the output or the paths too.
  CommandLine line;
  line.output = "out";
  line.paths = {"photos"};
  edit(line);
  return line;
}
CommandLine WithOutput() {
  return WithOutput([](CommandLine&) {});
}
// For command lines without "-o out photos", such as in-place, help and version: output and paths
// stay at their defaults unless the edit sets them.
template <typename Edit>
CommandLine Line(Edit edit) {
  CommandLine line;
  edit(line);
  return line;
}

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, ReadsEveryForm) {
  const auto parsed = ParseCommandLine(GetParam().arguments);
  // The message after << is evaluated only when the assertion fails, so std::get<UsageError> does
  // not throw on an accepted line.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<UsageError>(parsed).message;
  EXPECT_EQ(std::get<CommandLine>(parsed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedCommandLine,
    ::testing::Values(
        AcceptedCase{"Defaults", {"-o", "out", "photos"}, WithOutput()},
        AcceptedCase{"LongWithSpace",
                     {"--quality", "70", "-o", "out", "photos"},
                     WithOutput([](CommandLine& l) { l.quality = 70; })},
        AcceptedCase{"LongWithEquals",
                     {"--quality=99", "--output=out", "photos"},
                     WithOutput([](CommandLine& l) { l.quality = 99; })},
        AcceptedCase{"ShortAttached", {"-q10", "-oout", "photos"}, WithOutput([](CommandLine& l) {
                       // A short option's value may follow its letter directly. 10 is the lowest
                       // quality taken, since 9 is refused below; likewise 99 passes and 100 does
                       // not.
                       l.quality = 10;
                     })},
        AcceptedCase{"GroupedFlags", {"-rn", "-o", "out", "photos"}, WithOutput([](CommandLine& l) {
                       l.recursive = l.dryRun = true;
                     })},
        AcceptedCase{
            "FlagsThenValue", {"-rj3", "-o", "out", "photos"}, WithOutput([](CommandLine& l) {
              // In "-rj3" the flag r is read first, then j takes the rest of the word, "3", as its
              // value.
              l.recursive = true;
              l.jobs = 3;
            })},
        AcceptedCase{
            "Resize",
            {"--max-width", "800", "--max-height", "600", "--min-size", "0", "-o", "out", "photos"},
            WithOutput([](CommandLine& l) {
              l.maxWidth = 800;
              l.maxHeight = 600;
              // Zero is a valid minimum size, while a maximum width of 0 is refused below.
              l.minSizeKb = 0;
            })},
        AcceptedCase{"Choices",
                     {"--keep-metadata", "--keep-larger", "--skip-existing", "--json", "-j", "0",
                      "--settings", "-o", "out", "photos"},
                     WithOutput([](CommandLine& l) {
                       l.jobs = 0;
                       l.keepMetadata = l.keepLarger = l.skipExisting = l.savedSettings = true;
                       l.json = true;
                     })},
        AcceptedCase{
            "Shard", {"--shard", "2/3", "-o", "out", "photos"}, WithOutput([](CommandLine& l) {
              // The index counts from zero: 2/3 is the last of three shards, and 3/3 is refused
              // below.
              l.shard = ShardRequest{2, 3};
            })},
        AcceptedCase{"Shards",
                     {"--shards=4", "-o", "out", "photos"},
                     WithOutput([](CommandLine& l) { l.shards = 4; })},
        AcceptedCase{"InPlaceManyPaths",
                     {"--in-place", "a.jpg", "b", "-", "--", "-c.png"},
                     Line([](CommandLine& l) {
                       l.inPlace = true;
                       // A lone "-" is kept as a path. "--" ends the options and is dropped
                       // itself, so "-c.png" after it is a path although it begins with a dash.
                       l.paths = {"a.jpg", "b", "-", "-c.png"};
                     })},
        AcceptedCase{"HelpAloneIsEnough", {"-h"}, Line([](CommandLine& l) { l.help = true; })},
        AcceptedCase{"VersionIgnoresTheRest", {"--version", "-q", "70"}, Line([](CommandLine& l) {
                       // Options after --version are still read into the line, but the missing
                       // output and paths are no error.
                       l.quality = 70;
                       l.version = true;
                     })}),
    [](const auto& testCase) { return testCase.param.name; });

struct RejectedCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string messagePart;  // ASCII: the option or value the message must name
};

class RejectedCommandLine : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedCommandLine, NamesTheMistakeInOneLine) {
  const auto parsed = ParseCommandLine(GetParam().arguments);
  // Stops here if the line was accepted, because std::get<UsageError> below would then throw.
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  const Text& message = std::get<UsageError>(parsed).message;
  EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// Rows with a bad quality, job count, width or shard also give an output and a path, so that a
// missing one cannot be what is refused. A bad value is reported under the long name even when the
// short one was typed ("-j -1" gives "--jobs"), while a missing value is reported as typed ("-o",
// "-S").
INSTANTIATE_TEST_SUITE_P(
    Mistakes, RejectedCommandLine,
    ::testing::Values(
        RejectedCase{"QualityTooLow", {"-q", "9", "-o", "o", "p"}, "9"},
        RejectedCase{"QualityTooHigh", {"--quality=100", "-o", "o", "p"}, "--quality"},
        RejectedCase{"QualityNotANumber", {"-q", "7x", "-o", "o", "p"}, "7x"},
        RejectedCase{"NegativeJobs", {"-j", "-1", "-o", "o", "p"}, "--jobs"},
        RejectedCase{"HugeWidth", {"--max-width", "99999999999", "-o", "o", "p"}, "--max-width"},
        RejectedCase{"ZeroWidth", {"--max-width", "0", "-o", "o", "p"}, "--max-width"},
        RejectedCase{"MissingValue", {"-o", "o", "p", "--min-size"}, "--min-size"},
        RejectedCase{"MissingShortValue", {"p", "-o"}, "-o"},
        RejectedCase{"UnknownLong", {"--qualty", "60", "-o", "o", "p"}, "--qualty"},
        RejectedCase{"UnknownShort", {"-x", "-o", "o", "p"}, "-x"},
        RejectedCase{"FlagWithValue", {"--json=yes", "-o", "o", "p"}, "--json"},
        RejectedCase{"NoOutput", {"p"}, "--in-place"},
        RejectedCase{"OutputAndInPlace", {"-o", "o", "--in-place", "p"}, "--output"},
        RejectedCase{"EmptyOutput", {"--output=", "p"}, "--output"},
        RejectedCase{"HeightWithoutWidth", {"--max-height", "5", "-o", "o", "p"}, "--max-width"},
        RejectedCase{"ShardIndexTooBig", {"--shard", "3/3", "-o", "o", "p"}, "3/3"},
        RejectedCase{"ShardNoSlash", {"--shard", "1", "-o", "o", "p"}, "--shard"},
        RejectedCase{"ShardZeroCount", {"--shard", "0/0", "-o", "o", "p"}, "0/0"},
        RejectedCase{
            "ShardAndShards", {"--shard", "0/2", "--shards", "2", "-o", "o", "p"}, "--shards"},
        RejectedCase{"TargetSizeNotASize", {"-S", "big", "-o", "o", "p"}, "--target-size"},
        RejectedCase{"TargetSizeZero", {"--target-size=0K", "-o", "o", "p"}, "0K"},
        RejectedCase{"TargetSizeMissing", {"-o", "o", "p", "-S"}, "-S"},
        RejectedCase{"NoPaths", {"-o", "o"}, ""}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(ParseCount, TakesPlainDecimalsOnly) {
  EXPECT_EQ(ParseCount("0"), 0);
  EXPECT_EQ(ParseCount("2147483647"), 2147483647);
  // The largest count is 2^31 - 1, so one more is refused instead of wrapping. Signs, spaces on
  // either side and a hex prefix are refused too.
  for (const char* bad : {"", "+1", "-1", " 1", "1 ", "0x10", "2147483648"}) {
    EXPECT_FALSE(ParseCount(bad)) << bad;
  }
}

// Sizes as people write them: 1K is 1024 bytes, a fraction only with K or M.
TEST(ParseSize, BytesKilobytesAndMegabytes) {
  // 1.5M is 1.5 * 1024 * 1024 = 1572864 bytes. 2047M is the last whole megabyte count that fits in
  // 32 signed bits; 2048M is exactly 2^31 and is refused below.
  const std::vector<std::pair<const char*, std::int32_t>> good = {
      {"1", 1},           {"204800", 204800}, {"200K", 204800},   {"200k", 204800},
      {"200KB", 204800},  {"200kb", 204800},  {"1.5M", 1572864},  {"1.5MB", 1572864},
      {"0.5K", 512},      {"2M", 2097152},    {"100B", 100},      {"1.25K", 1280},
      {"2047M", 2146435072}};
  for (const auto& [text, bytes] : good) EXPECT_EQ(ParseSize(text), bytes) << text;
  // A size must come to a whole number of bytes, at least one: 0.0001K is 0.1024 bytes and
  // 1.0000001M is about 0.1 byte over a megabyte. A decimal point needs digits on both sides and a
  // unit after them.
  for (const char* bad : {"", "0", "0K", "K", "M", "1.5", "1.K", ".5K", "-1K", "+1K", "1 K",
                          "1G", "2048M", "1.5X", "1.5KM", "0.0001K", "1.0000001M"}) {
    EXPECT_FALSE(ParseSize(bad)) << bad;
  }
}

}  // namespace
}  // namespace bj::cli
