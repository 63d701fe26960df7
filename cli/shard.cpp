/*
 * Settles which share of the files a run takes, and tests paths against it. SelectShard turns the
 * options and the environment into a shard, no shard or a usage error; InShard then compares a
 * path's hash with the shard's index. The environment is read through a function passed in, so
 * another lookup can take the place of the process's own.
 */
#include "cli/shard.h"

#include <cstdlib>

#include "platform/file_names.h"
#include "cli/translation.h"

namespace bj::cli {

namespace {

constexpr std::string_view kJobIndex = "JOB_COMPLETION_INDEX";
constexpr std::string_view kSlurmId = "SLURM_ARRAY_TASK_ID";
constexpr std::string_view kSlurmMin = "SLURM_ARRAY_TASK_MIN";

// Both members empty means that no scheduler variable was found.
struct Scheduled {
  std::optional<std::int32_t> index;
  std::optional<UsageError> error;
};

Scheduled BadVariable(std::string_view name, const std::string& value) {
  Scheduled bad;
  bad.error =
      UsageError{Tr("环境变量 %1 的值“%2”无效", {name, ReadableFileName(value)})};
  return bad;
}

Scheduled Index(std::int32_t index) {
  Scheduled scheduled;
  scheduled.index = index;
  return scheduled;
}

// The index that a scheduler gives this run.
Scheduled FromScheduler(const EnvironmentLookup& env) {
  // This variable wins over Slurm's: when it is set but invalid, the run gets an error and the
  // Slurm variables are not tried.
  if (const auto value = env(kJobIndex)) {
    const auto index = ParseCount(*value);
    if (!index) return BadVariable(kJobIndex, *value);
    return Index(*index);
  }
  const auto id = env(kSlurmId);
  if (!id) return {};
  const auto idNumber = ParseCount(*id);
  if (!idNumber) return BadVariable(kSlurmId, *id);
  const auto min = env(kSlurmMin);
  // An unset minimum counts as 0, while one that is set but unreadable is an error.
  const auto minNumber = min ? ParseCount(*min) : std::optional<std::int32_t>(0);
  if (!minNumber || *minNumber > *idNumber) return BadVariable(kSlurmMin, min.value());
  // In an array numbered from 5, task 7 has index 2.
  return Index(*idNumber - *minNumber);
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
  // The standard 64-bit FNV offset basis, with its prime below. Changing either moves files
  // between shards, so machines running different values would overlap or leave files out.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : bytes) {
    // Without the cast, a signed char of 0x80 or above would be sign-extended and change the upper
    // bits of the hash too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The count must not be 0, as it is the divisor. A hash of 10 with 4 shards falls in shard 2.
bool InShard(std::string_view relativePath, const ShardRequest& shard) {
  return Fnv1a64(relativePath) % static_cast<std::uint64_t>(shard.count) ==
         static_cast<std::uint64_t>(shard.index);
}

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::variant<std::optional<ShardRequest>, UsageError> SelectShard(const CommandLine& line,
                                                                  const EnvironmentLookup& env) {
  if (line.shard) return line.shard;
  // A scheduler's variables alone change nothing: an array whose tasks each convert a
  // folder of their own must not lose the files of the other shares.
  if (!line.shards) return std::optional<ShardRequest>();
  const Scheduled scheduled = FromScheduler(env);
  if (scheduled.error) return *scheduled.error;
  if (!scheduled.index) {
    return UsageError{Tr("--shards 需要环境变量 %1 或 %2 给出本次的序号", {kJobIndex, kSlurmId})};
  }
  // Indexes start at 0, so with 4 shards 3 is the last one accepted.
  if (*scheduled.index >= *line.shards) {
    return UsageError{Tr("分片序号 %1 不小于 --shards %2",
                         {IntToText(*scheduled.index), IntToText(*line.shards)})};
  }
  return ShardRequest{*scheduled.index, *line.shards};
}

}  // namespace bj::cli
