/*
 * Checks how the settings controls become a JobSettings record and how the store hands that record
 * out. Each test fills the controls of a fake toolkit, lets ReadJobSettings carry them into a
 * JobSettingsStore and compares a Snapshot with what it expects. The later tests first write a
 * complete record into the controls with ShowSettings, then either change one field through Update
 * or copy the record from several threads while readings go on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/job_settings.h"
#include "main/toolkit/job_settings_controls.h"
#include "tests/ui/fake_toolkit.h"

namespace bj::engine {

using ui::ReadJobSettings;
namespace {

// The reverse of ReadJobSettings, so that a record can make the round trip and be compared whole.
// sizeFilterOn has no control here because the reading derives it from the minimum size; a record
// passed in must hold the matching flag (5 or 50 with true, 0 with false), or the comparison
// fails.
void ShowSettings(ui::Toolkit& window, const JobSettings& s) {
  window.SetText("编辑框图片目录", s.pictureFolder);
  window.SetText("编辑框保存目录", s.saveFolder);
  window.SetChecked("选择框修改尺寸", s.resize ? 1 : 0);
  window.SetChecked("选择框保持宽高比例", s.keepAspect ? 1 : 0);
  window.SetText("编辑框文件大小", IntToText(s.minimumSize));
  window.SetText("编辑框图像质量", IntToText(s.quality));
  window.SetText("编辑框最大高度", IntToText(s.maxHeight));
  window.SetText("编辑框最大宽度", IntToText(s.maxWidth));
  window.SetChecked("选择框保留照片信息", s.keepMetadata ? 1 : 0);
  window.SetChecked("选择框保留原图", s.keepLarger ? 1 : 0);
  window.SetChecked("选择框保留原图日期", s.keepDates ? 1 : 0);
}

TEST(ReadJobSettings, TakesEveryControlAsItIsWithoutRangeChecks) {
  testing::FakeToolkit window;
  window.SetText("编辑框图片目录", "/照片/");
  window.SetText("编辑框保存目录", "/输出/");
  window.SetChecked("选择框修改尺寸", 1);
  window.SetChecked("选择框保持宽高比例", 0);
  window.SetText("编辑框文件大小", "30");
  window.SetText("编辑框图像质量", "150");
  window.SetText("编辑框最大高度", "-4");
  // Only the leading number counts: "800px" is read as 800.
  window.SetText("编辑框最大宽度", "800px");
  window.SetChecked("选择框保留照片信息", 1);
  window.SetChecked("选择框保留原图", 0);
  window.SetChecked("选择框保留原图日期", 1);
  JobSettingsStore store;
  ReadJobSettings(window, store);
  const JobSettings read = store.Snapshot();
  EXPECT_EQ(read.pictureFolder, "/照片/");
  EXPECT_EQ(read.saveFolder, "/输出/");
  EXPECT_TRUE(read.resize);
  EXPECT_FALSE(read.keepAspect);
  EXPECT_EQ(read.minimumSize, 30);
  // Follows from the minimum of 30, not from a control of its own.
  EXPECT_TRUE(read.sizeFilterOn);
  EXPECT_EQ(read.quality, 150);
  EXPECT_EQ(read.maxHeight, -4);
  EXPECT_EQ(read.maxWidth, 800);
  EXPECT_TRUE(read.keepMetadata);
  EXPECT_FALSE(read.keepLarger);
  EXPECT_TRUE(read.keepDates);
}

struct MinimumCase {
  const char* text;
  std::int32_t minimum;
  bool filterOn;
};

class SizeFilterTest : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(SizeFilterTest, IsOnOnlyFromTwoKilobytes) {
  testing::FakeToolkit window;
  window.SetText("编辑框文件大小", GetParam().text);
  JobSettingsStore store;
  ReadJobSettings(window, store);
  EXPECT_EQ(store.Snapshot().minimumSize, GetParam().minimum);
  EXPECT_EQ(store.Snapshot().sizeFilterOn, GetParam().filterOn);
}

// The filter switches on between 1 and 2. Negative numbers are kept as they are but leave it off,
// text without a number reads as 0, and leading spaces are skipped, so the last case gives 20.
INSTANTIATE_TEST_SUITE_P(Minimums, SizeFilterTest,
                         ::testing::Values(MinimumCase{"1", 1, false}, MinimumCase{"0", 0, false},
                                           MinimumCase{"-5", -5, false}, MinimumCase{"", 0, false},
                                           MinimumCase{"abc", 0, false}, MinimumCase{"2", 2, true},
                                           MinimumCase{"２", 2, true},  // full-width digit
                                           MinimumCase{"  ２０", 20, true}));

TEST(JobSettingsStore, UpdateChangesOnlyTheFieldsItAssigns) {
  testing::FakeToolkit window;
  ShowSettings(window, JobSettings{"/a/", "/b/", true, true, 5, true, 70, 600, 800, true, true});
  JobSettingsStore store;
  ReadJobSettings(window, store);
  store.Update([](JobSettings& s) { s.quality = 33; });
  EXPECT_EQ(store.Snapshot(),
            (JobSettings{"/a/", "/b/", true, true, 5, true, 33, 600, 800, true, true}));
}

// Settings stay live while a batch runs: the window thread keeps reading the controls
// while jobs copy the record. Every copy must be one whole reading.
TEST(JobSettingsStore, CopiesTakenDuringReadingsAreWhole) {
  const JobSettings before{"/old/pictures/", "/old/saved/", false, false, 0, false, 60, 0, 0};
  // Long folder texts: a torn copy of a heap string would show.
  const JobSettings after{"/new/pictures/" + std::string(200, 'p') + "/",
                          "/new/saved/" + std::string(200, 's') + "/",
                          true,
                          true,
                          50,
                          true,
                          90,
                          480,
                          640};
  testing::FakeToolkit windowBefore;
  testing::FakeToolkit windowAfter;
  ShowSettings(windowBefore, before);
  ShowSettings(windowAfter, after);
  JobSettingsStore store;
  // Must come before the readers start: a copy of the store's initial record would equal neither
  // reading and count as torn.
  ReadJobSettings(windowBefore, store);

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> copies{0};
  std::vector<std::jthread> jobs;
  for (int t = 0; t < 4; ++t) {
    jobs.emplace_back([&] {
      while (!done) {
        const JobSettings copy = store.Snapshot();
        if (copy != before && copy != after) ++torn;
        ++copies;
      }
    });
  }
  // On a loaded machine the readers may not run at all during a fixed number of
  // readings: the readings go on until the readers have taken copies amid them.
  for (int i = 0; i < 4000 || copies.load() < 1000; ++i) {
    // Even passes write one record and odd passes the other, so each reading changes what the
    // readers see.
    ReadJobSettings(i % 2 == 0 ? windowAfter : windowBefore, store);
  }
  // The loop may stop after either window, so one more reading fixes the final record.
  ReadJobSettings(windowBefore, store);
  done = true;
  // Clearing joins the threads, so done has to be set first; otherwise the readers would loop on
  // and the join would never return. Afterwards the counters are final.
  jobs.clear();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(copies.load(), 0);
  EXPECT_EQ(store.Snapshot(), before);
}

}  // namespace
}  // namespace bj::engine
