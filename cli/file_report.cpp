/*
 * Turns one file's report into a single line of output, as tab-separated fields or as a JSON
 * object. Both forms share the outcome words and the trimmed status, and differ in how they write
 * an unknown size and keep unusual bytes of a path readable.
 */
#include "cli/file_report.h"

#include <cstdint>
#include <span>

#include "cli/json_text.h"
#include "platform/text.h"
#include "worker/base64.h"

namespace bj::cli {

namespace {

// The backslash is escaped too, so that a name holding "\n" as two characters differs from one
// with a newline. Bytes of multi-byte UTF-8 characters never equal these four and pass unchanged.
void AppendEscaped(std::string& out, std::string_view field) {
  for (const char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Without this, substr would throw on a text that is empty or all blanks.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string SizeField(std::int64_t bytes) { return bytes < 0 ? "-" : IntToText(bytes); }

// Written without quotes, so a program reads a number or null; a known size of 0 stays 0.
std::string JsonSize(std::int64_t bytes) { return bytes < 0 ? "null" : IntToText(bytes); }

}  // namespace

std::string_view OutcomeWord(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      return "converted";
    case FileOutcome::kSkipped:
      return "skipped";
    case FileOutcome::kFailed:
      return "failed";
    case FileOutcome::kWouldConvert:
      return "would-convert";
    case FileOutcome::kWouldSkip:
      return "would-skip";
  }
  return "failed";
}

std::string FileLine(const FileReport& report) {
  std::string line;
  AppendEscaped(line, report.path);
  line += '\t';
  line += OutcomeWord(report.outcome);
  line += '\t';
  line += SizeField(report.bytesBefore);
  line += '\t';
  line += SizeField(report.bytesAfter);
  line += '\t';
  AppendEscaped(line, TrimBlanks(report.status));
  line += '\n';
  return line;
}

std::string FileJson(const FileReport& report) {
  std::string json = "{\"type\":\"file\",\"path\":";
  AppendJsonString(json, report.path);
  if (!IsValidUtf8(report.path)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(report.path.data());
    json += ",\"path_base64\":\"" + worker::Base64Encode({bytes, report.path.size()}) + "\"";
  }
  json += ",\"outcome\":\"";
  json += OutcomeWord(report.outcome);
  json += "\",\"bytes_before\":" + JsonSize(report.bytesBefore);
  json += ",\"bytes_after\":" + JsonSize(report.bytesAfter);
  json += ",\"status\":";
  AppendJsonString(json, TrimBlanks(report.status));
  if (report.quality > 0) json += ",\"quality\":" + std::to_string(report.quality);
  // The width alone decides for the pair, as 0 x 0 stands for not scaled.
  if (report.width > 0) {
    json += ",\"width\":" + std::to_string(report.width) +
            ",\"height\":" + std::to_string(report.height);
  }
  if (!report.reason.empty()) {
    json += ",\"reason\":";
    AppendJsonString(json, report.reason);
  }
  json += "}\n";
  return json;
}

}  // namespace bj::cli
