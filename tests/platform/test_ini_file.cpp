/*
 * Checks INI text in memory and on disk. The first half drives IniDocument directly, sending
 * tables of cases and longer texts through Parse, Get, Set and Serialize with no file involved.
 * The second half goes through ReadIniValue, WriteIniValue, LoadIniFile and SaveIniFile in a
 * folder that IniFileTest makes before each test and removes after it. Its failure cases share one
 * rule: when a read or save cannot succeed, what was on disk before must still be there unchanged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file.h"
#include "platform/ini_file.h"

namespace bj {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// ---------------------------------------------------------------------------------
// Reading: one table of (file bytes, section, key, expected value).

struct ReadCase {
  const char* label;
  // A view carries its own length, so a case can hold a zero byte: the garbage_bytes row has the
  // sv suffix because a plain literal would end at its \x00.
  std::string_view file;
  std::string_view section;
  std::string_view key;
  std::string_view expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheExpectedValue) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(IniDocument::Parse(c.file).Get(c.section, c.key), c.expected);
}

// "\x81\x41" and "\x81\x61" are two different characters whose second bytes look like
// "A" and "a": case folding must not make them equal.
const ReadCase kReadCases[] = {
    {"plain", "[s]\nk=v\n", "s", "k", "v"},
    {"crlf", "[s]\r\nk=v\r\nj=w\r\n", "s", "j", "w"},
    {"lone_cr", "[s]\rk=v\rj=w", "s", "j", "w"},
    {"mixed_ends_no_final", "[a]\r\nx=1\n[s]\rk=v", "s", "k", "v"},
    {"bom", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
    {"section_case", "[Settings]\nk=v\n", "sETTINGS", "k", "v"},
    {"key_case", "[s]\nQuality=60\n", "s", "quality", "60"},
    {"double_byte_exact", "[s]\n\x81\x41=1\n", "s", "\x81\x61", ""},
    {"double_byte_same", "[s]\n\x81\x61=1\n", "s", "\x81\x61", "1"},
    {"blanks_trimmed", "[s]\n \t k \t=  v w \t\r\n", "s", "k", "v w"},
    {"header_blanks", "  [ s ]  \nk=v\n", "s", "k", "v"},
    {"blank_request_trimmed", "[s]\nk=v\n", " s ", " k ", "v"},
    {"first_duplicate_wins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
    {"duplicate_section", "[s]\na=1\n[t]\nk=0\n[s]\nk=2\n", "s", "k", "2"},
    {"other_section", "[t]\nk=v\n[s]\nj=w\n", "s", "k", ""},
    {"before_any_section", "k=v\n[s]\n", "s", "k", ""},
    {"line_without_equals", "[s]\ngarbage\nk=v\n", "s", "k", "v"},
    {"equals_in_value", "[s]\nk=a=b\n", "s", "k", "a=b"},
    {"empty_value", "[s]\nk=\n", "s", "k", ""},
    {"unclosed_header_is_no_section", "[s]\n[t\nk=v\n", "s", "k", "v"},
    {"garbage_bytes", "\xFF\xFE\x00\x81[s]\n\x81\n\xFE=\xFF\n[s]\nk=v\n"sv, "s", "k", "v"},
    {"lead_byte_before_equals", "[s]\nk\x81=v\n", "s", "k", ""},
    {"missing_key", "[s]\nk=v\n", "s", "x", ""},
    {"missing_section", "[s]\nk=v\n", "x", "k", ""},
    {"empty_file", "", "s", "k", ""},
    {"empty_section_name", "[]\nk=v\n", "", "k", ""},
    {"blank_key", "[s]\n =v\n", "s", " \t", ""},
    {"gb18030_names", "[选择框]\n选择框修改尺寸=假\n", "选择框", "选择框修改尺寸", "假"},
};

INSTANTIATE_TEST_SUITE_P(Rules, IniRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(IniReadLimit, LongValueIsCutTo10239Bytes) {
  const std::string value(20000, 'x');
  const Text got = IniDocument::Parse("[s]\nk=" + value + "\n").Get("s", "k");
  EXPECT_EQ(got.size(), 10239u);
  EXPECT_EQ(got, value.substr(0, 10239));
}

TEST(IniReadLimit, CutNeverSplitsADoubleByteCharacter) {
  // 10238 ASCII bytes, then a double-byte character straddling the limit.
  const std::string value = std::string(10238, 'x') + "真" + "yyyy";
  // The double-byte character fills bytes 10239 and 10240, so a cut at exactly 10239 would keep
  // its lead byte alone. The whole character is left out and the result is one byte short of the
  // limit.
  const Text got = IniDocument::Parse("[s]\nk=" + value + "\n").Get("s", "k");
  EXPECT_EQ(got, std::string(10238, 'x'));
}

// ---------------------------------------------------------------------------------
// Writing.

TEST(IniWrite, NewDocumentWritesSectionsInTheOrderSet) {
  IniDocument document;
  EXPECT_TRUE(document.Set("a", "x", "1"));
  EXPECT_TRUE(document.Set("b", "y", ""));
  // Section a exists already, so z joins it above [b] and no second [a] is opened.
  EXPECT_TRUE(document.Set("a", "z", "2"));
  EXPECT_EQ(document.Serialize(), "[a]\nx=1\nz=2\n[b]\ny=\n");
}

TEST(IniWrite, ReplacesTheKeyThatReadsFindKeepingEverythingElse) {
  // K and k are equal when case is ignored, so this shows which of the two a write goes to. The
  // last line has no line end, so a section appended after it needs one added first.
  IniDocument document = IniDocument::Parse(
      "\xEF\xBB\xBF; a comment\r\n[other]\r\nkeep=me\r\n\r\n[S]\r\nK = old\r\nk=shadowed\r\n"
      "junk line\r\n\r\n[tail]\r\nt=1");
  EXPECT_TRUE(document.Set("s", "k", "new"));
  // A new key goes after the section's last line that is not blank, here "junk line", so the blank
  // line before [tail] stays a separator.
  EXPECT_TRUE(document.Set("s", "added", "a"));
  EXPECT_TRUE(document.Set("fresh", "f", "1"));
  // The replaced line takes the caller's spelling and loses its blanks, "K = old" becoming
  // "k=new", while the header stays [S]. CRLF line ends come out as LF.
  EXPECT_EQ(document.Serialize(),
            "\xEF\xBB\xBF; a comment\n[other]\nkeep=me\n\n[S]\nk=new\nk=shadowed\n"
            "junk line\nadded=a\n\n[tail]\nt=1\n[fresh]\nf=1\n");
  const IniDocument again = IniDocument::Parse(document.Serialize());
  EXPECT_EQ(again.Get("s", "k"), "new");
  EXPECT_EQ(again.Get("other", "keep"), "me");
  EXPECT_EQ(again.Get("tail", "t"), "1");
}

// Replacing and adding pick different places: k changes in the second [s], where it was found, but
// the new key n goes to the first [s], after a=1.
TEST(IniWrite, KeyInASecondSectionOfTheSameNameIsReplacedWhereItIs) {
  IniDocument document = IniDocument::Parse("[s]\na=1\n[s]\nk=2\n");
  EXPECT_TRUE(document.Set("s", "k", "3"));
  EXPECT_TRUE(document.Set("s", "n", "4"));
  EXPECT_EQ(document.Serialize(), "[s]\na=1\nn=4\n[s]\nk=3\n");
}

struct RefusedSet {
  const char* label;
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

class IniWriteRefused : public ::testing::TestWithParam<RefusedSet> {};

TEST_P(IniWriteRefused, LeavesTheDocumentUnchanged) {
  const RefusedSet& c = GetParam();
  // The section and key exist here, so a refused value must also leave the old v in place.
  IniDocument document = IniDocument::Parse("[s]\nk=v\n");
  EXPECT_FALSE(document.Set(c.section, c.key, c.value));
  EXPECT_EQ(document.Serialize(), "[s]\nk=v\n");
}

// Several rows would write text that reads back as something else. Key a=b with value v would give
// the line a=b=v, read as key a with value b=v; a line break in a value would put its second half
// on a line of its own. Control characters count as blank, hence the \x01 in blank_section.
const RefusedSet kRefusedSets[] = {
    {"empty_section", "", "k", "v"},
    {"blank_section", " \t\x01", "k", "v"},
    {"empty_key", "s", "", "v"},
    {"blank_key", "s", "\r ", "v"},
    {"bracket_in_section", "a]b", "k", "v"},
    {"line_break_in_section", "a\nb", "k", "v"},
    {"equals_in_key", "s", "a=b", "v"},
    {"header_like_key", "s", "[x]", "v"},
    {"lead_byte_ending_key", "s", "k\x81", "v"},
    {"lf_in_value", "s", "k", "a\nb"},
    {"cr_in_value", "s", "k", "a\rb"},
};

INSTANTIATE_TEST_SUITE_P(Names, IniWriteRefused, ::testing::ValuesIn(kRefusedSets),
                         [](const auto& test) { return std::string(test.param.label); });

// ---------------------------------------------------------------------------------
// Files.

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep programs that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("batchjpeg-ini-" + std::to_string(::getpid()) + "-" + info->name());
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Paths in these tests are ASCII, so the program text is the file system's string.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const std::string& path, std::string_view bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the code under test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path folder_;
};

TEST_F(IniFileTest, HandWrittenFileIsRead) {
  const std::string path = Path("tavrel.ini");
  // All three kinds of line end occur. The lone CR after "broken line" lets size=3 start its own
  // line, and [edit] equals [Edit] when case is ignored, so its quality=1 is shadowed by 75.
  Put(path, "\xEF\xBB\xBF[Edit]\r\n  Quality = 75 \r\nbroken line\rsize=3\n[edit]\nquality=1");
  EXPECT_EQ(ReadIniValue(path, "edit", "quality"), "75");
  EXPECT_EQ(ReadIniValue(path, "EDIT", "SIZE"), "3");
}

TEST_F(IniFileTest, BlankOrMissingPathsSectionsAndKeysGiveEmpty) {
  const std::string path = Path("tavrel.ini");
  Put(path, "[s]\nk=v\n");
  EXPECT_EQ(ReadIniValue(path, "s", "k"), "v");
  EXPECT_EQ(ReadIniValue("", "s", "k"), "");
  EXPECT_EQ(ReadIniValue(" \t", "s", "k"), "");
  EXPECT_EQ(ReadIniValue(path, " ", "k"), "");
  EXPECT_EQ(ReadIniValue(path, "s", "\x1F"), "");
  EXPECT_EQ(ReadIniValue(Path("missing.ini"), "s", "k"), "");
  EXPECT_EQ(ReadIniValue(folder_.string(), "s", "k"), "");  // a folder, not a file
}

TEST_F(IniFileTest, WriteCreatesFoldersFileSectionAndKeyAndReplacesValues) {
  const std::string path = Path("deep/er/tavrel.ini");
  EXPECT_TRUE(WriteIniValue(path, "s", "k", "1"));
  EXPECT_TRUE(WriteIniValue(path, "s", "j", "2"));
  EXPECT_TRUE(WriteIniValue(path, "t", "k", "3"));
  // Matches the section and key of the first write despite the case, so k=1 becomes K=4 in place
  // while the header stays [s].
  EXPECT_TRUE(WriteIniValue(path, "S", "K", "4"));
  EXPECT_EQ(Contents(path), "[s]\nK=4\nj=2\n[t]\nk=3\n");
  EXPECT_FALSE(WriteIniValue("", "s", "k", "v"));
  EXPECT_FALSE(WriteIniValue(path, "", "k", "v"));
  EXPECT_FALSE(WriteIniValue(path, "s", " ", "v"));
}

TEST_F(IniFileTest, SaveLeavesNoTemporaryFilesBehind) {
  const std::string path = Path("tavrel.ini");
  IniDocument document;
  document.Set("s", "k", "v");
  EXPECT_TRUE(SaveIniFile(path, document));
  EXPECT_TRUE(SaveIniFile(path, document));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, SaveUnderARegularFileFailsQuietly) {
  const std::string blocker = Path("not-a-folder");
  Put(blocker, "x");
  IniDocument document;
  document.Set("s", "k", "v");
  // A regular file stands where a folder is needed, so the folders cannot be created, even by
  // root.
  EXPECT_FALSE(SaveIniFile(blocker + "/batchjpeg/tavrel.ini", document));
  EXPECT_FALSE(WriteIniValue(blocker + "/tavrel.ini", "s", "k", "v"));
  EXPECT_EQ(Contents(blocker), "x");
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
  // A folder where the file should be: it cannot be read, so it must not be replaced.
  const std::string path = Path("tavrel.ini");
  fs::create_directories(path);
  Put(path + "/inside", "keep");
  // No document comes back at all, so a caller can tell this from a file that is merely empty.
  EXPECT_FALSE(LoadIniFile(path).has_value());
  EXPECT_FALSE(WriteIniValue(path, "s", "k", "v"));
  EXPECT_EQ(Contents(path + "/inside"), "keep");
}

// A disk that fills up in the middle of a save: the file-size limit makes the write
// fail part way even for root, where permission bits would not stop it.
TEST_F(IniFileTest, FailedSaveKeepsTheOldFileWhole) {
  const std::string path = Path("tavrel.ini");
  const std::string old = "[s]\nk=old\n[mine]\nx=1\n";
  Put(path, old);
  IniDocument document = *LoadIniFile(path);
  // Far larger than the 4096-byte limit set below, so the new text cannot be written whole.
  document.Set("s", "k", std::string(100000, 'n'));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  // The hard limit stays as it was, so the soft one can be raised again without privileges.
  tight.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The result is kept and checked once the limit and handler are back, so nothing the checks or
  // the test framework write is held to 4096 bytes.
  const bool saved_ok = SaveIniFile(path, document);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(ReadIniValue(path, "s", "k"), "old");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // the partial temporary file is gone
}

TEST_F(IniFileTest, SaveInFolderWithoutWritePermissionFailsWithOldFileIntact) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  const std::string path = Path("tavrel.ini");
  Put(path, "[s]\nk=old\n");
  // The file itself stays writable; what is forbidden is creating or renaming names in the folder,
  // which a save through a temporary file needs.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const bool written = WriteIniValue(path, "s", "k", "new");
  // Restored before the checks, since TearDown cannot delete the file from a folder without write
  // permission.
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_FALSE(written);
  EXPECT_EQ(Contents(path), "[s]\nk=old\n");
}

}  // namespace
}  // namespace bj
