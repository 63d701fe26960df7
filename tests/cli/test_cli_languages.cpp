// The real batchjpeg-cli in the user's language: English everywhere but under a Chinese
// locale, where every text is the Chinese as written; the --json reason words the same
// in both.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_folder.h"
#include "tests/cli/cli_process.h"
#include "tests/imaging/picture_writers.h"

namespace bj::cli {
namespace {

using bj::testing::CliRun;
using bj::testing::RunCli;

// One language setting and the language that the program must then speak.
struct LanguageCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> variables;  // on top of a machine without any language set
  bool english;
};

// GoogleTest finds this by its name and parameter type, and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

// The case's variables first: a program reads the first of a name in its environment,
// so the empty ones after them hide whatever the test itself runs with.
std::vector<std::string> Environment(const LanguageCase& c) {
  std::vector<std::string> environment = c.variables;
  // For China the program gets LANG=zh_CN.UTF-8, then these four empty ones, then the test's own
  // variables, which CliProcess appends. The first LANG counts, and the empty LC_ALL hides an
  // inherited one.
  for (const char* name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="}) {
    environment.emplace_back(name);
  }
  return environment;
}

class CliLanguages : public CliRuns, public ::testing::WithParamInterface<LanguageCase> {};

// Each case checks four kinds of text: the help, the status of each file, the summary and a usage
// error.
TEST_P(CliLanguages, HelpStatusesAndSummary) {
  const LanguageCase& c = GetParam();
  const CliRun help = RunCli({"--help"}, Environment(c));
  ASSERT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(c.english ? "Usage: batchjpeg-cli [OPTION]... PATH..."
                                             : Utf8(u8"用法：batchjpeg-cli [选项] PATH...")))
      << help.out;

  Bytes cut = Jpeg(320, 240);  // cut inside its picture data: damaged
  cut.resize(cut.size() * 3 / 4);
  Write(in_ / "cut.jpg", cut);
  const CliRun run = RunCli({"-o", Out(), In() + "/cut.jpg", In() + "/a.jpg"}, Environment(c));
  // One failed file is enough for status 1, although a.jpg is converted in the same run.
  EXPECT_EQ(run.status, 1) << run.err;
  std::map<std::string, std::string> statuses;  // by path, in whatever order they finished
  for (const std::string& line : Lines(run.out)) statuses[Fields(line)[0]] = Fields(line).back();
  // Checked before the lookups, because operator[] would add an empty status for a path that is
  // not there.
  ASSERT_EQ(statuses.size(), 2u) << run.out;
  EXPECT_EQ(statuses[In() + "/cut.jpg"],
            c.english ? "Failed: file is damaged" : Utf8(u8"失败！原因：文件已损坏"));
  EXPECT_TRUE(statuses[In() + "/a.jpg"].starts_with(c.english ? "Done! " : Utf8(u8"处理成功！")))
      << run.out;
  // The summary is looked for on standard error; standard output held just the two file lines
  // counted above.
  EXPECT_NE(run.err.find(c.english ? "converted 1, skipped 0, failed 1"
                                   : Utf8(u8"转换 1，跳过 0，失败 1")),
            std::string::npos)
      << run.err;

  // 5 lies below the allowed 10 to 99, which is a usage error with status 2, not the 1 of a failed
  // file.
  const CliRun usage = RunCli({"-q", "5", In()}, Environment(c));
  EXPECT_EQ(usage.status, 2);
  // The literal is split after \x9C because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and the 5 would become part of it. After \x9D comes a space, which ends the
  // escape by itself. The bytes are the curly quotation marks in UTF-8.
  EXPECT_EQ(usage.err, c.english ? "batchjpeg-cli: invalid value \xE2\x80\x9C" "5\xE2\x80\x9D for "
                                   "--quality: expected an integer from 10 to 99 (see "
                                   "batchjpeg-cli --help)\n"
                                 : Utf8(u8"batchjpeg-cli: --quality 的值“5”无效：应为10 到 99 的整数"
                                        u8"（batchjpeg-cli --help 查看用法）\n"));
}

// The last four cases fix the precedence: LC_ALL and LC_MESSAGES each win over LANG, and LANGUAGE
// wins over LANG with its first entry, so en_GB:zh_CN gives English even under a Chinese LANG. The
// four Chinese regions all expect the same wording.
INSTANTIATE_TEST_SUITE_P(
    Locales, CliLanguages,
    ::testing::Values(
        LanguageCase{"NothingSet", {}, true},
        LanguageCase{"C", {"LANG=C"}, true},
        LanguageCase{"CUtf8", {"LANG=C.UTF-8"}, true},
        LanguageCase{"UnitedStates", {"LANG=en_US.UTF-8"}, true},
        LanguageCase{"France", {"LANG=fr_FR.UTF-8"}, true},
        LanguageCase{"China", {"LANG=zh_CN.UTF-8"}, false},
        LanguageCase{"Singapore", {"LANG=zh_SG.UTF-8"}, false},
        LanguageCase{"Taiwan", {"LANG=zh_TW.UTF-8"}, false},
        LanguageCase{"HongKong", {"LANG=zh_HK.UTF-8"}, false},
        LanguageCase{"AllOverLang", {"LC_ALL=C", "LANG=zh_CN.UTF-8"}, true},
        LanguageCase{"MessagesOverLang", {"LC_MESSAGES=zh_CN.UTF-8", "LANG=en_US.UTF-8"}, false},
        LanguageCase{"LanguageFirst", {"LANGUAGE=zh_CN", "LANG=C.UTF-8"}, false},
        LanguageCase{"EnglishLanguageFirst", {"LANGUAGE=en_GB:zh_CN", "LANG=zh_CN.UTF-8"}, true}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return std::string(param.param.name); });

// The reason word of each failed or kept file, after its status; none for a file
// converted as asked.
TEST_F(CliRuns, JsonGivesEachFailedOrKeptFileItsReasonWord) {
  Bytes cut = Jpeg(320, 240);  // cut inside its picture data: damaged
  cut.resize(cut.size() * 3 / 4);
  Write(in_ / "cut.jpg", cut);
  // Made at quality 60, the very quality the run asks for, so it is expected to be kept; a.jpg,
  // made at 95, is converted.
  Write(in_ / "at60.jpg", Jpeg(64, 48, 60));
  std::ofstream(in_ / "notes.txt") << "not a picture";
  // gone.jpg is never written, which makes it the missing file.
  const CliRun run = RunCli({"--json", "-q", "60", "-o", Out(), In() + "/cut.jpg",
                             In() + "/at60.jpg", In() + "/a.jpg", In() + "/notes.txt",
                             In() + "/gone.jpg"},
                            {"LANG=en_US.UTF-8", "LANGUAGE="});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto json = Lines(run.out);
  // Looks for the whole quoted path, so that no longer path can match. Without a match it gives an
  // empty line, in which every search for a reason fails.
  const auto lineOf = [&](const std::string& name) {
    for (const std::string& line : json) {
      if (line.find("\"path\":\"" + In() + "/" + name + "\"") != std::string::npos) return line;
    }
    return std::string();
  };
  // The closing brace in the searched text also fixes the reason as the last member of the object.
  EXPECT_NE(lineOf("cut.jpg").find("\"status\":\"Failed: file is damaged\",\"reason\":\"damaged\"}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(lineOf("at60.jpg").find("\"reason\":\"kept-at-quality\"}"), std::string::npos) << run.out;
  EXPECT_NE(lineOf("notes.txt").find("\"reason\":\"unsupported\"}"), std::string::npos) << run.out;
  EXPECT_NE(lineOf("gone.jpg").find("\"reason\":\"missing\"}"), std::string::npos) << run.out;
  EXPECT_NE(lineOf("a.jpg").find("\"outcome\":\"converted\""), std::string::npos) << run.out;
  // An empty line would pass this check as well; the one before it proves that a.jpg has its line.
  EXPECT_EQ(lineOf("a.jpg").find("reason"), std::string::npos) << run.out;

  const Bytes coarse = picture_writers::MakeCoarseColourJpeg(128, 96, 60, 5, {});
  Write(root_ / "phone" / "small.jpg", coarse);
  // No variables are given here, so this run has the language of the test's own environment, and
  // the status expected below is the Chinese one.
  const CliRun kept = RunCli({"--json", "-q", "59", "-o", (root_ / "kept").string(),
                              (root_ / "phone" / "small.jpg").string()});
  // Keeping the smaller original counts as success, not as a failure.
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find(Utf8(u8"（原图更小，已保留）\",\"reason\":\"kept-smaller\"}")),
            std::string::npos)
      << kept.out;
}

}  // namespace
}  // namespace bj::cli
