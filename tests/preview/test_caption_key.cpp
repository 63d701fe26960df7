// The caption key: the settings file may replace the built-in one, never removes it.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <tuple>

#include "main/preview/caption.h"
#include "main/preview/caption_key.h"
#include "platform/file.h"
#include "platform/text.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace bj::preview {
namespace {

class CaptionKeyTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
 protected:
  // GoogleTest builds a new fixture object for each case, so each one writes its file below a
  // folder object of its own.
  ScopedRuntimeDir folder_;
};

TEST_P(CaptionKeyTest, ReadsTheSettingOrFallsBackToTheBuiltInKey) {
  const Text path = folder_.base() + "/tavrel.ini";
  // The literal's bytes are written as they are, without the closing zero, so the file is in the
  // encoding of narrow literals.
  ASSERT_TRUE(
      WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(std::get<0>(GetParam())),
                                std::strlen(std::get<0>(GetParam())))));
  const Text expected = std::get<1>(GetParam());
  // An empty expectation in the table stands for the built-in key.
  EXPECT_EQ(ReadCaptionKey(path), expected.empty() ? Text(kCaptionKey) : expected);
}

// The setting counts only under its own section: the same name under [编辑框] is passed over. Blanks
// around the name and the value are dropped, so " 42 " is read as 42.
INSTANTIATE_TEST_SUITE_P(
    Files, CaptionKeyTest,
    ::testing::Values(std::tuple{"[预览]\n标题密钥=1234567890\n", "1234567890"},
                      std::tuple{"[选择框]\n选择框修改尺寸=真\n[预览]\n标题密钥 = 42 \n", "42"},
                      std::tuple{"[预览]\n标题密钥=\n", ""}, std::tuple{"[预览]\n", ""},
                      std::tuple{"[编辑框]\n标题密钥=99\n", ""}, std::tuple{"", ""}));

TEST(CaptionKeyFileTest, AMissingFileGivesTheBuiltInKeyThatUnlocksTheCaption) {
  EXPECT_EQ(ReadCaptionKey("/nonexistent/batchjpeg/tavrel.ini"), kCaptionKey);
  EXPECT_EQ(ReadCaptionKey(""), kCaptionKey);
  // The fallback is of use only while the built-in key still unlocks the stored caption.
  EXPECT_FALSE(MakeCaption(kStoredCaption, kCaptionKey).empty());
}

}  // namespace
}  // namespace bj::preview
