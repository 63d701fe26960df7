// Sharding: N machines over one shared folder each take a fixed part of its files,
// with no overlap and no coordination. A file belongs to shard
// FNV-1a-64(its path relative to the given folder, as bytes) mod N, so every machine
// computes the same split from the names alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command_line.h"

namespace bj::cli {

std::uint64_t Fnv1a64(std::string_view bytes);

bool InShard(std::string_view relativePath, const ShardRequest& shard);

// The value of an environment variable, empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentLookup ProcessEnvironment();

// Which shard this run takes: --shard K/N; or with --shards N the index of a
// Kubernetes Indexed Job (JOB_COMPLETION_INDEX) or of a Slurm array task
// (SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN). Empty, without either option: the run
// takes every file, whatever the scheduler's variables say. With --shards, a variable
// that is not a number, or an index outside 0 to N-1, is a usage error.
std::variant<std::optional<ShardRequest>, UsageError> SelectShard(const CommandLine& line,
                                                                  const EnvironmentLookup& env);

}  // namespace bj::cli
