/*
 * Walks the arguments once from left to right: an option is looked up in the table, its value is
 * found and Apply checks and stores it, while other words become paths. The first mistake ends the
 * walk with its message. Rules between options wait until the walk is over, so the order of the
 * options does not matter to them. An option given twice keeps its last value.
 */
#include "cli/command_line.h"

#include <charconv>
#include <limits>

#include "cli/option_table.h"
#include "cli/translation.h"
#include "platform/file_names.h"

namespace bj::cli {

namespace {

struct NumberRange {
  std::int32_t low;
  std::int32_t high;
};

// Both ends are allowed values. The default serves the number options for which 0 has a meaning,
// such as --min-size and --jobs.
NumberRange RangeOf(OptionId id) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  switch (id) {
    case OptionId::kQuality:
      return {10, 99};
    case OptionId::kMaxWidth:
    case OptionId::kMaxHeight:
    case OptionId::kShards:
      return {1, kMost};
    default:
      return {0, kMost};
  }
}

Text OptionName(const OptionSpec& option) { return "--" + std::string(option.longName); }

const OptionSpec* FindLong(std::string_view name) {
  for (const OptionSpec& option : OptionTable()) {
    if (option.longName == name) return &option;
  }
  return nullptr;
}

const OptionSpec* FindShort(char name) {
  for (const OptionSpec& option : OptionTable()) {
    // A '\0' in the table marks an option without a short name, which must match nothing.
    if (option.shortName != '\0' && option.shortName == name) return &option;
  }
  return nullptr;
}

// Stores one option; the message of a bad value otherwise.
std::optional<Text> Apply(const OptionSpec& option, std::string_view value, CommandLine& line) {
  // The number options share one parse and one range check, so the cases below only store.
  // "--quality 9" and "--quality abc" both get the message that names 10 to 99.
  if (option.value == ValueKind::kNumber) {
    const NumberRange range = RangeOf(option.id);
    const auto number = ParseCount(value);
    if (!number || *number < range.low || *number > range.high) {
      // An upper end at the 32-bit maximum is no limit worth telling, so the message then gives
      // only the lower one.
      const Text expected =
          range.high == std::numeric_limits<std::int32_t>::max()
              ? Tr("不小于 %1 的整数", {IntToText(range.low)})
              : Tr("%1 到 %2 的整数", {IntToText(range.low), IntToText(range.high)});
      return Tr("%1 的值“%2”无效：应为%3", {OptionName(option), ReadableFileName(value), expected});
    }
    switch (option.id) {
      case OptionId::kQuality:
        line.quality = number;
        break;
      case OptionId::kMaxWidth:
        line.maxWidth = number;
        break;
      case OptionId::kMaxHeight:
        line.maxHeight = number;
        break;
      case OptionId::kMinSize:
        line.minSizeKb = number;
        break;
      case OptionId::kJobs:
        line.jobs = number;
        break;
      case OptionId::kShards:
        line.shards = number;
        break;
      default:
        break;
    }
    return std::nullopt;
  }
  switch (option.id) {
    case OptionId::kOutput:
      // "--output=" has a value, though an empty one, so it is not caught as a missing value and
      // has to be refused here.
      if (value.empty()) return Tr("--output 的值为空：应为一个目录");
      line.output = std::string(value);
      break;
    case OptionId::kTargetSize:
      // Stored before it is checked: bad text leaves the field empty, and the caller then returns
      // the message in place of the line.
      line.targetSize = ParseSize(value);
      if (!line.targetSize) {
        return Tr("--target-size 的值“%1”无效：应为字节数，或带 K、M 的大小（如 200K、1.5M）",
                  {ReadableFileName(value)});
      }
      break;
    case OptionId::kShard:
      line.shard = ParseShard(value);
      if (!line.shard) {
        return Tr("--shard 的值“%1”无效：应为 K/N，且 0 <= K < N", {ReadableFileName(value)});
      }
      break;
    case OptionId::kInPlace:
      line.inPlace = true;
      break;
    case OptionId::kRecursive:
      line.recursive = true;
      break;
    case OptionId::kKeepMetadata:
      line.keepMetadata = true;
      break;
    case OptionId::kKeepLarger:
      line.keepLarger = true;
      break;
    case OptionId::kNewDates:
      line.newDates = true;
      break;
    case OptionId::kSettings:
      line.savedSettings = true;
      break;
    case OptionId::kSkipExisting:
      line.skipExisting = true;
      break;
    case OptionId::kDryRun:
      line.dryRun = true;
      break;
    case OptionId::kJson:
      line.json = true;
      break;
    case OptionId::kHelp:
      line.help = true;
      break;
    case OptionId::kVersion:
      line.version = true;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The combinations that make no sense, once every option is read.
std::optional<Text> CheckTogether(const CommandLine& line) {
  if (line.output && line.inPlace) return Tr("--output 与 --in-place 不能同时使用");
  // Past this test exactly one of the two destinations is set.
  if (!line.output && !line.inPlace) {
    return Tr("需要输出目录 -o/--output DIR，或用 --in-place 覆盖原图");
  }
  if (line.maxHeight && !line.maxWidth) return Tr("--max-height 需要与 --max-width 一起使用");
  if (line.shard && line.shards) return Tr("--shard 与 --shards 不能同时使用");
  if (line.paths.empty()) return Tr("没有给出要处理的图片或目录");
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseCount(std::string_view text) {
  std::int32_t value = 0;
  // from_chars would accept a leading minus, so the first character has to be a digit; this also
  // keeps "-0" out.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "70x" reads as 70 with "x" left over and is refused, as is
  // 2147483648, which does not fit.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseSize(std::string_view text) {
  std::int64_t unit = 1;
  // On a match this also cuts the suffix off text, so what follows sees only the number. A text
  // that is nothing but the suffix, such as "K", does not match and later fails as a number.
  const auto endsWith = [&](std::string_view suffix) {
    if (text.size() <= suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
      const char c = text[text.size() - suffix.size() + i];
      // Setting this bit turns an ASCII capital into its small letter, 'K' (0x4B) into 'k' (0x6B),
      // so the suffixes passed in must be small letters.
      if ((c | 0x20) != suffix[i]) return false;
    }
    text.remove_suffix(suffix.size());
    return true;
  };
  if (endsWith("kb") || endsWith("k")) {
    unit = 1024;
  } else if (endsWith("mb") || endsWith("m")) {
    unit = 1024 * 1024;
  } else {
    // Called only for the cutting: "500B" becomes "500" and the unit stays 1. It comes last, so
    // that the "b" of "KB" is not taken for it.
    endsWith("b");
  }
  const auto point = text.find('.');
  const auto whole = ParseCount(text.substr(0, point));
  if (!whole) return std::nullopt;
  // Computed in 64 bits, where even the largest count times 1M fits; the 32-bit limit is tested at
  // the end.
  std::int64_t bytes = *whole * unit;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (unit == 1 || fraction.empty() || fraction.size() > 6) return std::nullopt;
    const auto digits = ParseCount(fraction);
    if (!digits) return std::nullopt;
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // The scale follows the number of digits written, so leading zeros count: "1.05K" is 1024 + 5
    // * 1024 / 100 = 1075. Multiplying first keeps the part that dividing first would lose.
    bytes += *digits * unit / scale;
  }
  // Refuses "0", a fraction cut down to nothing such as "0.0001K", and "2048M", which is one byte
  // too many.
  if (bytes < 1 || bytes > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(bytes);
}

// Shards count from 0, so of three the last is "2/3" and "3/3" is refused. A second slash lands in
// the count's text and fails there.
std::optional<ShardRequest> ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = ParseCount(text.substr(0, slash));
  const auto count = ParseCount(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *index >= *count) return std::nullopt;
  return ShardRequest{*index, *count};
}

std::variant<CommandLine, UsageError> ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is too short to be an option and becomes a path. Paths and options may be mixed.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The value of an option that takes one: after "=", in the same word after a short
    // name, or the next word.
    auto takeValue = [&](std::optional<std::string_view> attached) -> std::optional<std::string> {
      if (attached) return std::string(*attached);
      if (i + 1 >= arguments.size()) return std::nullopt;
      // Moves the outer loop past the value, so it is not read again as an argument. The word is
      // taken even when it begins with "-".
      return arguments[++i];
    };
    std::optional<Text> error;
    if (argument[1] == '-') {
      const std::string_view body = std::string_view(argument).substr(2);
      // Only the first "=" splits, so "--output=a=b" gives the value "a=b".
      const auto equals = body.find('=');
      const OptionSpec* option = FindLong(body.substr(0, equals));
      if (option == nullptr) return UsageError{Tr("未知选项 %1", {ReadableFileName(argument)})};
      std::optional<std::string_view> attached;
      if (equals != std::string_view::npos) attached = body.substr(equals + 1);
      if (option->value == ValueKind::kNone) {
        if (attached) return UsageError{Tr("%1 不带值", {OptionName(*option)})};
        error = Apply(*option, {}, line);
      } else {
        const auto value = takeValue(attached);
        if (!value)
          return UsageError{Tr("%1 缺少值 %2", {OptionName(*option), option->valueName})};
        error = Apply(*option, *value, line);
      }
    } else {
      // Flags are applied letter by letter until an option takes a value, which gets the rest of
      // the word: "-rq70" is "-r" and then "-q" with 70. An "=" is not skipped here, so "-q=70"
      // fails as a number.
      for (std::size_t at = 1; at < argument.size() && !error; ++at) {
        const OptionSpec* option = FindShort(argument[at]);
        if (option == nullptr) return UsageError{Tr("未知选项 %1", {"-" + argument.substr(at, 1)})};
        if (option->value == ValueKind::kNone) {
          error = Apply(*option, {}, line);
          continue;
        }
        std::optional<std::string_view> attached;
        if (at + 1 < argument.size()) attached = std::string_view(argument).substr(at + 1);
        const auto value = takeValue(attached);
        if (!value) {
          return UsageError{
              Tr("%1 缺少值 %2", {"-" + std::string(1, option->shortName), option->valueName})};
        }
        error = Apply(*option, *value, line);
        break;
      }
    }
    if (error) return UsageError{std::move(*error)};
  }
  // Lets "--help" stand without a destination or paths; an unknown option or a bad value beside it
  // has already returned its error above.
  if (line.help || line.version) return line;
  if (auto error = CheckTogether(line)) return UsageError{std::move(*error)};
  return line;
}

}  // namespace bj::cli
