// Reading the command line into typed values. A mistake in it is a value too: the
// one-line message that names the bad option or value, for exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/text.h"

namespace bj::cli {

struct ShardRequest {
  std::int32_t index = 0;
  std::int32_t count = 1;

  bool operator==(const ShardRequest&) const = default;
};

// The options as given; a job setting not given stays empty and keeps its default.
struct CommandLine {
  std::optional<std::int32_t> quality;
  std::optional<std::int32_t> targetSize;  // bytes
  std::optional<std::int32_t> maxWidth;
  std::optional<std::int32_t> maxHeight;
  std::optional<std::int32_t> minSizeKb;
  std::optional<std::int32_t> jobs;
  std::optional<std::string> output;  // the file system's bytes, as given
  bool inPlace = false;
  bool recursive = false;
  bool keepMetadata = false;
  bool keepLarger = false;
  bool newDates = false;       // the outputs get the time they are written, not their sources'
  bool savedSettings = false;  // --settings: the window's saved settings under the options
  bool skipExisting = false;
  bool dryRun = false;
  bool json = false;
  std::optional<ShardRequest> shard;
  std::optional<std::int32_t> shards;
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;  // the file system's bytes, as given

  bool operator==(const CommandLine&) const = default;
};

struct UsageError {
  Text message;  // one line, without the program's name

  bool operator==(const UsageError&) const = default;
};

// GNU style: "--quality 70", "--quality=70", "-q 70", "-q70", grouped short flags
// ("-rn"), and "--" before paths that begin with "-". With --help or --version the
// rest is not checked.
std::variant<CommandLine, UsageError> ParseCommandLine(std::span<const std::string> arguments);

// "K/N" with 0 <= K < N; empty when the text is anything else.
std::optional<ShardRequest> ParseShard(std::string_view text);
// A decimal number without sign or blanks that fits 32 bits; empty otherwise.
std::optional<std::int32_t> ParseCount(std::string_view text);
// A size in bytes: a decimal number, with a fraction only before K or M (1K = 1024
// bytes, 1M = 1024 K; either letter small or capital, "KB", "MB" and "B" too), the
// fraction's bytes cut off; at least 1 byte and within 32 bits. Empty otherwise.
std::optional<std::int32_t> ParseSize(std::string_view text);

}  // namespace bj::cli
