/*
 * Checks how the settings file's path is derived from two folder values passed in as plain
 * arguments, so no case has to change the real environment. Each table row becomes one run of the
 * single parameterized test.
 */
#include <gtest/gtest.h>

#include "platform/settings_path.h"

namespace bj {
namespace {

struct PathCase {
  const char* label;
  const char* xdgConfigHome;
  const char* home;
  // Empty when neither value gives a usable absolute folder, or when the folder's bytes are not
  // valid UTF-8.
  std::string_view expected;
};

class SettingsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPath, FollowsTheConfigurationFolder) {
  const PathCase& c = GetParam();
  EXPECT_EQ(SettingsFilePathFor(c.xdgConfigHome, c.home), c.expected);
}

const PathCase kPathCases[] = {
    {"config_home", "/cfg", "/home/u", "/cfg/batchjpeg/tavrel.ini"},
    {"config_home_trailing_slash", "/cfg//", "/home/u", "/cfg/batchjpeg/tavrel.ini"},
    {"home_default", nullptr, "/home/u", "/home/u/.config/batchjpeg/tavrel.ini"},
    {"empty_config_home", "", "/home/u/", "/home/u/.config/batchjpeg/tavrel.ini"},
    {"relative_config_home_ignored", "cfg", "/home/u", "/home/u/.config/batchjpeg/tavrel.ini"},
    {"root_home", nullptr, "/", "/.config/batchjpeg/tavrel.ini"},
    // UTF-8 in the environment becomes a program text: 设置 is C9 E8 D6 C3.
    {"utf8_folder", "/\xE8\xAE\xBE\xE7\xBD\xAE", nullptr, "/\xC9\xE8\xD6\xC3/batchjpeg/tavrel.ini"},
    {"no_folder", nullptr, nullptr, ""},
    {"relative_home", nullptr, "home", ""},
    {"invalid_utf8", "/\xFF", nullptr, ""},
};

// The label becomes part of the test's name, so it must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Environment, SettingsPath, ::testing::ValuesIn(kPathCases),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace bj
