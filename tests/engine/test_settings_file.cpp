// The window's settings file read into the settings a batch runs with: each stored
// value settles as the window settles it when it restores the file.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings_file.h"

namespace bj::engine::settings_file {
namespace {

// The window before anything is restored.
SavedSettings WindowDefaults() {
  // Fields not set below, such as resize and sizeLimit, keep what SavedSettings starts with, and a
  // row that leaves them alone expects just that.
  SavedSettings defaults;
  defaults.job.quality = 60;
  defaults.job.maxWidth = 600;
  defaults.job.maxHeight = 600;
  defaults.job.minimumSize = 1;
  defaults.job.keepAspect = true;
  defaults.job.keepLarger = true;
  defaults.job.keepDates = true;
  defaults.threadCount = 1;
  return defaults;
}

struct FileCase {
  const char* label;
  std::string_view bytes;
  // A plain function pointer is enough because the lambdas in the table capture nothing. An empty
  // body says that the file must change nothing.
  void (*change)(SavedSettings&);  // what differs from the defaults
};

class SavedSettingsRead : public ::testing::TestWithParam<FileCase> {};

TEST_P(SavedSettingsRead, SettlesAsTheWindowRestores) {
  SavedSettings expected = WindowDefaults();
  GetParam().change(expected);
  // The whole struct is compared, so a key that also disturbs an unrelated setting fails the row
  // too.
  EXPECT_EQ(ReadSavedSettings(IniDocument::Parse(GetParam().bytes)), expected);
}

// Each row starts from fresh defaults, so the rows do not depend on their order. In the size limit
// rows, a ticked 150 becomes 150 * 1024 = 153600 bytes, and 99999999999 stops at 2147483647, the
// largest signed 32-bit number.
const FileCase kFiles[] = {
    {"empty_file_gives_the_defaults", "", [](SavedSettings&) {}},
    {"every_setting_stored",
     "[选择框]\n选择框修改尺寸=真\n选择框保持宽高比例=假\n选择框保留照片信息=真\n"
     "选择框保留原图=假\n选择框保留原图日期=假\n选择框包含子文件夹=真\n选择框1=真\n"
     "[编辑框]\n编辑框图像质量=75\n编辑框最大宽度=1600\n编辑框最大高度=900\n"
     "编辑框文件大小=300\n编辑框线程=4\n编辑框保存目录=/out/\n",
     [](SavedSettings& s) {
       // The numbers and the unticked boxes here all differ from the window's defaults, so a key
       // that is not read shows up as a failure.
       s.job.resize = true;
       s.job.keepAspect = false;
       s.job.keepMetadata = true;
       s.job.keepLarger = false;
       s.job.keepDates = false;
       s.job.quality = 75;
       s.job.maxWidth = 1600;
       s.job.maxHeight = 900;
       s.job.minimumSize = 300;
       s.job.sizeFilterOn = true;
       s.threadCount = 4;
     }},
    {"empty_values_keep_the_defaults",
     "[选择框]\n选择框保持宽高比例=\n[编辑框]\n编辑框线程=\n编辑框图像质量=\n",
     [](SavedSettings&) {}},
    {"quality_above_the_range_settles_at_99", "[编辑框]\n编辑框图像质量=500\n",
     [](SavedSettings& s) { s.job.quality = 99; }},
    {"quality_of_one_digit_settles_at_60", "[编辑框]\n编辑框图像质量=5\n", [](SavedSettings&) {}},
    {"quality_without_a_number_settles_at_60", "[编辑框]\n编辑框图像质量=高\n",
     [](SavedSettings&) {}},
    {"numbers_read_as_the_boxes_read_them", "[编辑框]\n编辑框最大宽度=８００px\n编辑框线程=0\n",
     [](SavedSettings& s) {
       // Full-width digits count as digits and the letters after them are dropped, so "８００px"
       // gives 800. A stored 0 is kept as the thread count, unlike an empty value, which leaves
       // the default 1.
       s.job.maxWidth = 800;
       s.threadCount = 0;
     }},
    {"any_check_box_value_but_false_ticks",
     "[选择框]\n选择框修改尺寸=1\n选择框保留照片信息=假的\n选择框保留原图=  假 \n",
     [](SavedSettings& s) {
       // Only the exact word 假 unticks a box, once the blanks around it are gone: "1" and "假的"
       // tick, "  假 " does not.
       s.job.resize = true;
       s.job.keepMetadata = true;
       s.job.keepLarger = false;
     }},
    // The size limit: KB of 1024 bytes, only while its box is ticked.
    {"size_limit_ticked_at_its_default", "[选择框]\n选择框限制文件大小=真\n",
     [](SavedSettings& s) { s.job.sizeLimit = 200 * 1024; }},
    {"size_limit_ticked", "[选择框]\n选择框限制文件大小=真\n[编辑框]\n编辑框限制大小=150\n",
     [](SavedSettings& s) { s.job.sizeLimit = 150 * 1024; }},
    {"size_limit_unticked_is_none", "[选择框]\n选择框限制文件大小=假\n[编辑框]\n编辑框限制大小=150\n",
     [](SavedSettings&) {}},
    {"size_limit_of_nothing_is_none", "[选择框]\n选择框限制文件大小=真\n[编辑框]\n编辑框限制大小=-3\n",
     [](SavedSettings&) {}},
    {"size_limit_beyond_32_bits_stops_there",
     "[选择框]\n选择框限制文件大小=真\n[编辑框]\n编辑框限制大小=99999999999\n",
     [](SavedSettings& s) { s.job.sizeLimit = 2147483647; }},
    {"keys_in_the_wrong_section_count_for_nothing",
     "[编辑框]\n选择框修改尺寸=真\n[选择框]\n编辑框图像质量=80\n", [](SavedSettings&) {}},
    {"stray_bytes_and_lines_are_ignored",
     "\xFF\xFE garbage\n[编辑框\n=x\n[编辑框]\r\n编辑框最大宽度=320\r\nno value\n",
     [](SavedSettings& s) { s.job.maxWidth = 320; }},
};

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, SavedSettingsRead, ::testing::ValuesIn(kFiles),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace bj::engine::settings_file
