/*
 * Writes the line that reports a job's outcome and reads such lines back. FormatResultLine builds
 * the text from the result code, the size and the size limit's choice; FindResultLine picks a
 * row's line out of the box, and ParseResultMessage turns its message into a code and values
 * again. Writing and parsing share the constants below and the table kResultStatuses, so the
 * wording is part of the format. RemoveWholeLines takes a line out of a copy of the box.
 */
#include "worker/result_lines.h"

#include <charconv>

namespace bj::worker {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kQualityOpening = "（质量 ";
constexpr std::string_view kScaledTo = "，缩小为 ";
constexpr std::string_view kTimes = "×";
constexpr std::string_view kClosing = "）";
constexpr std::string_view kFieldSeparator = "\t";

// IsSuccessMessage looks for part of this text through a literal of its own, so a change of
// wording has to be made there too.
constexpr std::string_view kSuccess = "    处理成功！";
constexpr std::string_view kKilobytes = " KB";
constexpr std::string_view kFailure = "失败！原因：";

// The decimal digits at the start of text, taken off it; none without any.
std::optional<std::int32_t> TakeNumber(std::string_view& text) {
  // Stops after nine digits, so the value, at most 999999999, fits an int32. A tenth digit stays
  // in text, where the caller's check for what must follow then fails.
  std::size_t digits = 0;
  while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  const std::int32_t value = TextToInt(text.substr(0, digits));
  text.remove_prefix(digits);
  return value;
}

// Leaves text untouched when the prefix is not there, so the caller can go on to try something
// else.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<ResultStatus> ResultStatusOf(std::int32_t code) {
  for (const ResultStatus& status : kResultStatuses) {
    if (status.code == code) return status;
  }
  return std::nullopt;
}

Text ErrorMessage(std::int32_t code) {
  // Codes from kConvertOk upwards are turned into kConvertUnknown first, so that the note of a
  // kept original is not given as a failure's reason. The fallback is dereferenced unchecked and
  // needs kConvertUnknown to stay in the table.
  const auto status = ResultStatusOf(code < imaging::kConvertOk ? code : imaging::kConvertUnknown);
  return Text(status ? status->text : ResultStatusOf(imaging::kConvertUnknown)->text);
}

Text FormatResultLine(std::int32_t row, std::int32_t code, std::int64_t outputSizeBytes,
                      const std::optional<SizeChoice>& choice) {
  Text line = IntToText(row) + "\t";
  if (code >= imaging::kConvertOk && code <= imaging::kConvertAlreadyAtQuality) {
    // The division cuts towards zero: 2047 bytes show as 1 KB, and -1 as 0 KB.
    line += Text(kSuccess) + IntToText(outputSizeBytes / 1024) + Text(kKilobytes);
    // The other two: the source's own picture, which its conversion would only have
    // made larger, or which is already as coarse as the quality asks.
    if (code != imaging::kConvertOk) line += ResultStatusOf(code)->text;
    // A choice passed along with a kept original is left out, since that picture was not encoded
    // at the chosen quality.
    if (code == imaging::kConvertOk && choice) line += SizeChoiceText(*choice);
  } else {
    line += Text(kFailure) + ErrorMessage(code);
  }
  return line;
}

std::optional<ResultMessage> ParseResultMessage(std::string_view message) {
  if (message.starts_with(kFailure)) {
    const std::string_view reason = message.substr(kFailure.size());
    for (const ResultStatus& status : kResultStatuses) {
      // The test on the code keeps a success note that follows the failure opening from being read
      // as a success code.
      if (status.code < imaging::kConvertOk && status.text == reason) {
        return ResultMessage{.code = status.code, .reason = Text(reason)};
      }
    }
    return ResultMessage{.code = imaging::kConvertUnknown, .reason = Text(reason)};
  }
  if (!message.starts_with(kSuccess)) return std::nullopt;
  std::string_view rest = message.substr(kSuccess.size());
  std::int64_t kilobytes = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
  // The error test has to come first: it catches an empty rest, on which front() would be
  // undefined, and a number too large for 64 bits. from_chars accepts a minus sign, so that is
  // refused separately.
  if (error != std::errc{} || rest.front() == '-') return std::nullopt;
  rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
  if (!rest.starts_with(kKilobytes)) return std::nullopt;
  rest = rest.substr(kKilobytes.size());
  if (rest.empty()) return ResultMessage{.code = imaging::kConvertOk, .kilobytes = kilobytes};
  // ParseSizeChoice finds its opening anywhere in the text, so starts_with makes sure that nothing
  // stands between the size and the choice.
  if (const auto choice = ParseSizeChoice(rest); choice && rest.starts_with(kQualityOpening)) {
    return ResultMessage{.code = imaging::kConvertOk, .kilobytes = kilobytes, .choice = choice};
  }
  for (const ResultStatus& status : kResultStatuses) {
    if (status.code > imaging::kConvertOk && status.text == rest) {
      return ResultMessage{.code = status.code, .kilobytes = kilobytes};
    }
  }
  return std::nullopt;
}

std::optional<ResultLine> FindResultLine(std::string_view box, std::int32_t row) {
  const Text rowText = IntToText(row);
  for (const std::string_view line : SplitText(box, kLineEnd)) {
    const auto fields = SplitText(line, kFieldSeparator);
    // Comparing the whole field keeps row 1 from matching the line of row 12.
    if (fields.size() == 2 && fields[0] == rowText) {
      return ResultLine{Text(line), Text(fields[1])};
    }
  }
  return std::nullopt;
}

Text SizeChoiceText(const SizeChoice& choice) {
  Text text = Text(kQualityOpening) + IntToText(choice.quality);
  // The width alone decides whether a scaled size is shown.
  if (choice.width > 0) {
    text += Text(kScaledTo) + IntToText(choice.width) + Text(kTimes) + IntToText(choice.height);
  }
  return text + Text(kClosing);
}

// Reads the pieces in the order SizeChoiceText writes them. For "（质量 30，缩小为 1600×1200）" it takes
// 30, then the scaling text, 1600, the times sign and 1200, which leaves the closing bracket.
// Without the scaling text, width and height stay 0.
std::optional<SizeChoice> ParseSizeChoice(std::string_view message) {
  const std::size_t at = FindText(message, kQualityOpening);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = message.substr(at + kQualityOpening.size());
  SizeChoice choice;
  const auto quality = TakeNumber(rest);
  if (!quality) return std::nullopt;
  choice.quality = *quality;
  if (TakePrefix(rest, kScaledTo)) {
    const auto width = TakeNumber(rest);
    if (!width || !TakePrefix(rest, kTimes)) return std::nullopt;
    const auto height = TakeNumber(rest);
    if (!height) return std::nullopt;
    choice.width = *width;
    choice.height = *height;
  }
  // The bracket must be the last thing in the message; text after it makes the whole reading fail.
  if (rest != kClosing) return std::nullopt;
  return choice;
}

bool IsSuccessMessage(std::string_view message) { return ContainsText(message, "处理成功"); }

Text RemoveWholeLines(std::string_view box, std::string_view line) {
  // The pieces are views into box, so the bytes between one piece and the next are
  // exactly the CR LF that ended it; a kept line is copied with them unchanged.
  Text out;
  out.reserve(box.size());
  const auto lines = SplitText(box, kLineEnd);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t begin = static_cast<std::size_t>(lines[i].data() - box.data());
    // The last piece has no successor, so it runs to the end of the box. For "A", "B" and "A",
    // each ended by CR LF, removing "A" leaves "B" with its own CR LF.
    const std::size_t next = i + 1 < lines.size()
                                 ? static_cast<std::size_t>(lines[i + 1].data() - box.data())
                                 : box.size();
    if (lines[i] != line) out.append(box.substr(begin, next - begin));
  }
  return out;
}

}  // namespace bj::worker
