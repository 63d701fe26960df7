// The command line's options, written once: the parser reads this table, and the same
// table prints --help and builds the man page and the bash completion, so the three
// never disagree.
#pragma once

#include <span>
#include <string_view>

namespace bj::cli {

enum class OptionId {
  kQuality,
  kTargetSize,
  kMaxWidth,
  kMaxHeight,
  kMinSize,
  kJobs,
  kOutput,
  kInPlace,
  kRecursive,
  kKeepMetadata,
  kKeepLarger,
  kNewDates,
  kSettings,
  kSkipExisting,
  kDryRun,
  kJson,
  kShard,
  kShards,
  kHelp,
  kVersion,
};

// What follows an option that takes a value, which also tells the completion what to
// offer for it.
enum class ValueKind {
  kNone,
  kNumber,
  kFolder,
  kShard,  // K/N
  kSize,   // bytes, or with K or M
};

struct OptionSpec {
  OptionId id;
  char shortName;  // '\0': none
  std::string_view longName;
  ValueKind value;
  std::string_view valueName;  // how the help names the value
  std::string_view help;       // one sentence or a few, as the help and the man page show it
};

std::span<const OptionSpec> OptionTable();

// A block of the help beyond the options (what a line of output holds, the exit
// statuses, the scheduler variables, examples). A paragraph whose first line begins
// with two blanks is shown as it is written, line for line.
struct HelpSection {
  std::string_view title;
  std::span<const std::string_view> paragraphs;
};

inline constexpr std::string_view kProgramName = "batchjpeg-cli";
// One line: what the program does.
std::string_view ProgramSummary();
// The paragraphs after the usage line.
std::span<const std::string_view> ProgramDescription();
std::span<const HelpSection> HelpSections();

}  // namespace bj::cli
