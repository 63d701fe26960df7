// The help, the man page and the completion are three readings of one option table;
// the man page must also be a page man renders without complaint, and the completion
// must offer what a user expects where they press Tab.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cli/help_text.h"
#include "cli/option_table.h"
#include "cli/translation.h"
#include "tests/platform/scratch_folder.h"

namespace bj::cli {
namespace {

// Runs the command through the shell and returns its standard output. Standard error is not
// captured unless the command redirects it, and a command that cannot be started gives an empty
// string.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Each append takes exactly n bytes, since fread does not end the buffer with a zero.
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement, so a command started
  // next reads the whole file.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(HelpText, EveryOptionIsInTheHelpTheManPageAndTheCompletion) {
  const std::string help = HelpText();
  const std::string man = ManPage("1.2.3");
  const std::string completion = BashCompletion();
  for (const OptionSpec& option : OptionTable()) {
    const std::string name(option.longName);
    EXPECT_NE(help.find("--" + name), std::string::npos) << name;
    // In roff a minus is written \-.
    std::string roffName;
    // "max-width" becomes "max\-width" and is then looked up as "\-\-max\-width".
    for (const char c : name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find("\\-\\-" + roffName), std::string::npos) << name;
    // The leading space ties the match to the start of a word in the completion's list.
    EXPECT_NE(completion.find(" --" + name), std::string::npos) << name;
    // A zero character marks an option that has only a long name. The others are shown in the help
    // as "-q, --quality".
    if (option.shortName != '\0') {
      EXPECT_NE(help.find(std::string("-") + option.shortName + ", --" + name), std::string::npos);
    }
  }
  for (const HelpSection& section : HelpSections()) {
    EXPECT_NE(man.find(".SH "), std::string::npos);
    EXPECT_FALSE(section.paragraphs.empty());
  }
  EXPECT_NE(man.find("batchjpeg 1.2.3"), std::string::npos);
}

// Each language's page: the Chinese as written, the English from the built catalogue.
struct ManCase {
  const char* name;
  Language language;
  const char* nameLineEnd;  // the summary's last word, and the quote that closes it
};

void PrintTo(const ManCase& c, std::ostream* out) { *out << c.name; }

// ManPage takes no language, so the fixture sets it before each body. TearDown also runs after an
// ASSERT has ended the body early, and so Chinese is back for the next test.
class ManPages : public ::testing::TestWithParam<ManCase> {
 protected:
  void SetUp() override { UseLanguage(GetParam().language, BATCHJPEG_BINARY_DIR "/share/locale"); }
  void TearDown() override { UseLanguage(Language::kChinese, {}); }
};

TEST_P(ManPages, ManRendersThePageWithoutWarnings) {
  ScratchFolder folder("cli-man");
  ASSERT_TRUE(folder.made());
  const std::string page = folder.PathOf("batchjpeg-cli.1");
  WriteFile(page, ManPage("1.2.3"));
  // The order of the redirections matters: standard error goes to the pipe first, then standard
  // output is thrown away, so only warnings are read. "end" tells a silent groff from a shell that
  // never ran.
  const std::string warnings =
      Output("groff -K utf8 -man -Tutf8 -ww -z '" + page + "' 2>&1 >/dev/null; echo end");
  EXPECT_EQ(warnings, "end\n");
  // The -P options turn off colour escapes and overstruck bold and underline, which could
  // otherwise split "--quality" with control characters and defeat the search.
  const std::string rendered =
      Output("groff -K utf8 -man -Tutf8 -P-c -P-b -P-u '" + page + "' 2>/dev/null");
  EXPECT_NE(rendered.find("--quality"), std::string::npos);
  EXPECT_NE(rendered.find("SLURM_ARRAY_TASK_COUNT"), std::string::npos);
}

// The manual's index (whatis, apropos) takes the name line as written: no line-break
// marks inside the summary.
TEST_P(ManPages, TheManualIndexReadsTheNameLineAsWritten) {
  ScratchFolder folder("cli-man-index");
  ASSERT_TRUE(folder.made());
  const std::string page = folder.PathOf("batchjpeg-cli.1");
  WriteFile(page, ManPage("1.2.3"));
  const std::string entry = Output("lexgrog '" + page + "'");
  const auto name = entry.find("\"batchjpeg-cli - ");
  ASSERT_NE(name, std::string::npos) << entry;
  // The search starts at the quoted entry because lexgrog prints the file's path and a colon
  // before it. A colon further on would come from a "\:" break mark left in the summary.
  EXPECT_EQ(entry.find(':', name), std::string::npos) << entry;
  // Finding the last word together with the closing quote shows that the summary was not cut
  // short.
  EXPECT_NE(entry.find(GetParam().nameLineEnd, name), std::string::npos) << entry;
}

INSTANTIATE_TEST_SUITE_P(Languages, ManPages,
                         ::testing::Values(ManCase{"Chinese", Language::kChinese, "JPEG\""},
                                           ManCase{"English", Language::kEnglish, "batch\""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct CompletionCase {
  std::string name;
  std::string words;  // the command line typed so far; the last word is being completed
  std::string expected;
};

class BashCompletionCases : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(BashCompletionCases, OffersWhatFitsTheWord) {
  ScratchFolder folder("cli-completion");
  ASSERT_TRUE(folder.made());
  const std::string script = folder.PathOf("completion.bash");
  WriteFile(script, BashCompletion());
  // The folder and the file both begin with "ph", so the same typed word shows whether folders
  // alone or files too are offered.
  ASSERT_EQ(::system(("mkdir '" + folder.PathOf("photos") + "' && touch '" +
                      folder.PathOf("photo.jpg") + "'")
                         .c_str()),
            0);
  // Sets by hand what bash sets before it calls a completion function: the words, and the index of
  // the last one. The words are pasted into a single-quoted script, so they must not contain a
  // single quote. The cd makes "ph" match the scratch files.
  const std::string command = "cd '" + folder.root().string() + "' && bash -c 'source " + script +
                              "; COMP_WORDS=(" + GetParam().words +
                              "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _batchjpeg_cli; "
                              "printf \"%s \" \"${COMPREPLY[@]}\"'";
  EXPECT_EQ(Output(command), GetParam().expected);
}

// printf puts a space after each reply and prints one space when there are none, hence the " "
// expected for a number. The "--s" row also fixes the order of the offers, which is not
// alphabetical.
INSTANTIATE_TEST_SUITE_P(
    Words, BashCompletionCases,
    ::testing::Values(CompletionCase{"LongOptions", "batchjpeg-cli --q", "--quality "},
                      CompletionCase{"Several", "batchjpeg-cli --s",
                                     "--settings --skip-existing --shard --shards "},
                      CompletionCase{"FoldersAfterOutput", "batchjpeg-cli -o ph", "photos "},
                      CompletionCase{"NothingForANumber", "batchjpeg-cli --quality ph", " "},
                      CompletionCase{"FilesAndFoldersAsPaths", "batchjpeg-cli -r ph",
                                     "photo.jpg photos "}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace bj::cli
