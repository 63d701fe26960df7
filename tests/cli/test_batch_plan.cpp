// What a run plans before it converts anything: with -r a folder's whole tree is one
// batch, so the workers are not held at each folder's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/batch_plan.h"
#include "tests/platform/scratch_folder.h"

namespace bj::cli {
namespace {

class BatchPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    // The last name lies in the folder that Plan gives as output, like the result of an earlier
    // run; it must not be planned as a source again.
    for (const char* name :
         {"photos/b.jpg", "photos/2023/a.jpg", "photos/2024/trip/c.png", "photos/out/old.jpg"}) {
      std::filesystem::create_directories(
          std::filesystem::path(folder_.PathOf(name)).parent_path());
      // One byte is no picture data, yet these files are expected in the plan, so planning must
      // not depend on their content. The temporary stream closes the file at the end of the
      // statement.
      std::ofstream(folder_.PathOf(name)) << "x";
    }
  }

  BatchPlan Plan(bool recursive) {
    CommandLine line;
    line.recursive = recursive;
    line.output = folder_.PathOf("photos/out");
    line.paths = {folder_.PathOf("photos")};
    return MakePlan(line, std::nullopt, true);
  }

  ScratchFolder folder_{"cli-plan"};
};

TEST_F(BatchPlanTest, ATreeIsOneBatchOfEveryFolderButTheOutputFolder) {
  const BatchPlan plan = Plan(true);
  ASSERT_EQ(plan.batches.size(), 1u);
  const PlannedBatch& batch = plan.batches[0];
  const std::string photos = folder_.PathOf("photos");
  // Comparing vectors checks the order too: the folder's own file first, then those of its
  // subfolders.
  EXPECT_EQ(batch.shownPaths, (std::vector<std::string>{photos + "/b.jpg", photos + "/2023/a.jpg",
                                                        photos + "/2024/trip/c.png"}));
  // Rows count from 1 in the order of shownPaths, so row 3 below is c.png.
  EXPECT_EQ(batch.rows, (std::vector<std::int32_t>{1, 2, 3}));
  // The path below photos is repeated under the output folder, and the extension becomes .jpg.
  EXPECT_EQ(OutputPathOf(batch, 3), photos + "/out/2024/trip/c.jpg");
}

TEST_F(BatchPlanTest, WithoutRecursionOnlyTheFolderItself) {
  const BatchPlan plan = Plan(false);
  ASSERT_EQ(plan.batches.size(), 1u);
  EXPECT_EQ(plan.batches[0].shownPaths,
            std::vector<std::string>{folder_.PathOf("photos") + "/b.jpg"});
}

}  // namespace
}  // namespace bj::cli
