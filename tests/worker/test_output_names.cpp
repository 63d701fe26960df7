/*
 * Checks how a source path is taken apart into folder, file name, base name and extension, and how
 * the path of the .jpg output is put together from them. A table runs each path through all the
 * steps, and the name it expects from the first step is the input of the next ones. Two further
 * tests cover the folder split and an output name given from outside.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "worker/output_names.h"

namespace {

using namespace bj::worker;

struct NameCase {
  const char* name;
  std::string source;
  std::string fileName;
  std::string extension;
  std::string target;  // with save folder "/out/"
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class OutputNames : public testing::TestWithParam<NameCase> {};

TEST_P(OutputNames, SplitLikeTheFileDialogs) {
  const NameCase& c = GetParam();
  EXPECT_EQ(FileNamePart(c.source), c.fileName);
  EXPECT_EQ(ExtensionPart(c.fileName), c.extension);
  // The two parts must join up to the whole name again, so that no character is lost or doubled,
  // not even the dot of "a.".
  EXPECT_EQ(std::string(BaseNamePart(c.fileName)) + std::string(ExtensionPart(c.fileName)),
            c.fileName);
  EXPECT_EQ(TargetPath("/out/", c.source), c.target);
}

// The extension starts at the last dot, unless a blank follows that dot: "a.b c" has none and
// becomes "a.b c.jpg". A name such as ".hidden" is all extension, so its base is empty and the
// output is ".jpg".
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNames,
    testing::Values(
        NameCase{"Png", "/in/a.png", "a.png", ".png", "/out/a.jpg"},
        NameCase{"Jpg", "/in/b.jpg", "b.jpg", ".jpg", "/out/b.jpg"},
        NameCase{"UpperJpg", "/in/b.JPG", "b.JPG", ".JPG", "/out/b.jpg"},
        NameCase{"MixedJpg", "/in/b.jPg", "b.jPg", ".jPg", "/out/b.jpg"},
        NameCase{"Jpeg", "/in/b.jpeg", "b.jpeg", ".jpeg", "/out/b.jpg"},
        NameCase{"NoExtension", "/in/noext", "noext", "", "/out/noext.jpg"},
        NameCase{"TwoDots", "/in/x.y.png", "x.y.png", ".png", "/out/x.y.jpg"},
        NameCase{"BlankAfterLastDot", "/in/a.b c", "a.b c", "", "/out/a.b c.jpg"},
        NameCase{"BlankBeforeLastDot", "/in/a b.png", "a b.png", ".png", "/out/a b.jpg"},
        NameCase{"DotInFolderOnly", "/in.d/name", "name", "", "/out/name.jpg"},
        NameCase{"OnlyAnExtension", "/in/.png", ".png", ".png", "/out/.jpg"},
        NameCase{"EndsWithADot", "/in/a.", "a.", ".", "/out/a.jpg"},
        NameCase{"NoFolder", "plain.png", "plain.png", ".png", "/out/plain.jpg"},
        NameCase{"Chinese", "/in/照片.二.png", "照片.二.png", ".png", "/out/照片.二.jpg"},
        // The file system's own bytes: a UTF-8 name (中) splits the same way.
        NameCase{"Utf8Name", "/in/\xe4\xb8\xad.png", "\xe4\xb8\xad.png", ".png",
                 "/out/\xe4\xb8\xad.jpg"},
        NameCase{"HiddenFile", "/f/.hidden", ".hidden", ".hidden", "/out/.jpg"},
        NameCase{"FolderOnly", "/folder/", "", "", "/out/.jpg"}),
    [](const testing::TestParamInfo<NameCase>& param) { return param.param.name; });

// The folder part can be put straight in front of another name, since it keeps its slash or is
// empty.
TEST(OutputNames, SplitFolderKeepsTheSlashWithTheFolder) {
  EXPECT_EQ(SplitFolder("/in/a.png"),
            (std::pair<std::string_view, std::string_view>{"/in/", "a.png"}));
  EXPECT_EQ(SplitFolder("a.png"), (std::pair<std::string_view, std::string_view>{"", "a.png"}));
  EXPECT_EQ(SplitFolder("/out/pre"),
            (std::pair<std::string_view, std::string_view>{"/out/", "pre"}));
}

// The main program names an output itself when the source's own name would clash.
TEST(OutputNames, TargetNameReplacesTheSourceName) {
  // The given name is used as it stands, with no second .jpg added.
  EXPECT_EQ(TargetPath("/out/", "/in/a.png", "a_1.jpg"), "/out/a_1.jpg");
}

}  // namespace
