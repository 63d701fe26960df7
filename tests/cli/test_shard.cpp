/*
 * Checks how pictures are split among shards and how a run learns which shard it is. The first
 * tests pin the path hash to fixed values and show that shards of one count divide the paths
 * without gap or overlap. The table after them feeds SelectShard a command line and a made-up
 * environment, handed over as a lookup function, so no row depends on the variables of the machine
 * running the tests. A row expects either a usage error or an optional request, where an empty
 * optional means every file is taken.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/shard.h"

namespace bj::cli {
namespace {

// Empty input must give the FNV-1a starting value unchanged, since no byte has been mixed in.
TEST(Fnv1a64, MatchesThePublishedValues) {
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST(InShard, EveryPathFallsInExactlyOneShard) {
  for (const std::int32_t count : {1, 2, 3, 7}) {
    std::vector<int> perShard(count, 0);
    for (int i = 0; i < 300; ++i) {
      const std::string path = "sub/IMG_" + std::to_string(i) + ".jpg";
      int owners = 0;
      for (std::int32_t index = 0; index < count; ++index) {
        // The comma keeps both increments under the if, so a path is counted for a shard only when
        // that shard owns it.
        if (InShard(path, {index, count})) ++owners, ++perShard[index];
      }
      EXPECT_EQ(owners, 1) << path;
    }
    // With 300 paths over 7 shards the average is about 43, so an empty shard means a poor spread,
    // not bad luck.
    for (const int files : perShard) EXPECT_GT(files, 0) << count;
  }
}

// Lets a table row build its command line inside an expression, changing one field and leaving the
// rest at their defaults.
template <typename Edit>
CommandLine Line(Edit edit) {
  CommandLine line;
  edit(line);
  return line;
}

struct ShardCase {
  std::string name;
  CommandLine line;
  std::map<std::string, std::string> environment;
  // Empty means no sharding. It is not looked at when usageError is set, so those rows pass {}.
  std::optional<ShardRequest> expected;
  bool usageError = false;
};

class SelectShardCases : public ::testing::TestWithParam<ShardCase> {};

TEST_P(SelectShardCases, FollowsTheOptionsThenTheScheduler) {
  const auto& environment = GetParam().environment;
  const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    // The map's default ordering has no lookup by string_view, hence the temporary string.
    const auto found = environment.find(std::string(name));
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  const auto selected = SelectShard(GetParam().line, lookup);
  // Must return here: std::get on the other alternative would throw for an error.
  if (GetParam().usageError) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(selected));
    return;
  }
  ASSERT_TRUE(std::holds_alternative<std::optional<ShardRequest>>(selected))
      << std::get<UsageError>(selected).message;
  EXPECT_EQ(std::get<std::optional<ShardRequest>>(selected), GetParam().expected);
}

// The index is the id less the minimum: 12 - 10 = 2, so with four shards the request is {2, 4}.
const std::map<std::string, std::string> kSlurm{
    {"SLURM_ARRAY_TASK_ID", "12"}, {"SLURM_ARRAY_TASK_MIN", "10"}, {"SLURM_ARRAY_TASK_COUNT", "4"}};

// Indexes run from 0 to shards - 1, so index 3 of 3 is an error. So are Slurm id 8 with minimum 0
// and three shards (index 8), and id 1 with minimum 2 (index -1).
INSTANTIATE_TEST_SUITE_P(
    Sources, SelectShardCases,
    ::testing::Values(
        ShardCase{"NothingTakesEveryFile", {}, {}, std::nullopt},
        ShardCase{"ExplicitWinsOverTheScheduler", Line([](CommandLine& l) {
                    l.shard = ShardRequest{1, 5};
                  }),
                  kSlurm, ShardRequest{1, 5}},
        ShardCase{"IndexedJob",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"JOB_COMPLETION_INDEX", "2"}},
                  ShardRequest{2, 3}},
        ShardCase{"IndexedJobIndexTooBig",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"JOB_COMPLETION_INDEX", "3"}},
                  {},
                  true},
        ShardCase{"IndexedJobNotANumber",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"JOB_COMPLETION_INDEX", "x"}},
                  {},
                  true},
        // The scheduler's variables alone change nothing, even ones that are no number.
        ShardCase{"IndexedJobWithoutShardsTakesEveryFile",
                  {},
                  {{"JOB_COMPLETION_INDEX", "0"}},
                  std::nullopt},
        ShardCase{"SlurmArrayWithoutShardsTakesEveryFile", {}, kSlurm, std::nullopt},
        ShardCase{"BadSlurmVariablesWithoutShardsTakeEveryFile",
                  {},
                  {{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_MIN", "y"}},
                  std::nullopt},
        ShardCase{
            "ShardsWithoutScheduler", Line([](CommandLine& l) { l.shards = 3; }), {}, {}, true},
        ShardCase{"SlurmArrayWithShards", Line([](CommandLine& l) { l.shards = 4; }), kSlurm,
                  ShardRequest{2, 4}},
        ShardCase{"SlurmWithoutMinCountsFromZero",
                  Line([](CommandLine& l) { l.shards = 2; }),
                  {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "2"}},
                  ShardRequest{1, 2}},
        ShardCase{"SlurmSteppedArrayOutOfRange",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"SLURM_ARRAY_TASK_ID", "8"},
                   {"SLURM_ARRAY_TASK_MIN", "0"},
                   {"SLURM_ARRAY_TASK_COUNT", "3"}},
                  {},
                  true},
        ShardCase{"SlurmIdBelowMin",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"SLURM_ARRAY_TASK_ID", "1"},
                   {"SLURM_ARRAY_TASK_MIN", "2"},
                   {"SLURM_ARRAY_TASK_COUNT", "3"}},
                  {},
                  true},
        ShardCase{"SlurmIdNotANumber",
                  Line([](CommandLine& l) { l.shards = 3; }),
                  {{"SLURM_ARRAY_TASK_ID", "x"}},
                  {},
                  true}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace bj::cli
