#include <gtest/gtest.h>

#include <string>

#include "platform/file_names.h"

namespace bj {
namespace {

struct NameCase {
  const char* name;
  std::string systemName;  // as a folder holds it
  Text readable;           // narrow literals are GB18030, the program's own texts
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class ReadableFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReadableFileNameTest, ShowsWhatItCanOfTheBytes) {
  EXPECT_EQ(ReadableFileName(GetParam().systemName), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReadableFileNameTest,
    ::testing::Values(NameCase{"Ascii", "IMG_0001.JPG", "IMG_0001.JPG"},
                      NameCase{"Utf8", "\xe7\x85\xa7\xe7\x89\x87.jpg", "照片.jpg"},
                      // From an archive made on Chinese Windows: already the program's encoding.
                      NameCase{"Gbk", "\xd5\xd5\xc6\xac.jpg", "照片.jpg"},
                      NameCase{"Gb18030FourBytes", "\x81\x30\x81\x30.png", "\u0080.png"},
                      // Bytes that begin no character each show as U+FFFD; the rest stays readable.
                      NameCase{"StrayBytes", "a\xff\x80z.jpg", "a\uFFFD\uFFFDz.jpg"},
                      NameCase{"GbkWithAStrayByte", "\xd5\xd5\xff\xc6\xac.jpg", "照\uFFFD片.jpg"},
                      NameCase{"LoneLeadAtTheEnd", "x.jpg\xd5", "x.jpg\uFFFD"},
                      NameCase{"LeadWithoutATrail",
                               "\xd5"
                               "\x20.jpg",
                               "\uFFFD .jpg"},
                      NameCase{"Empty", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj
