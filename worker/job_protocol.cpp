/*
 * Packs a worker's job into one line of text and unpacks it again. EncodeJob refuses text fields
 * that would break the framing, writes the fields in a fixed order, joins them and encodes the
 * result as base64. DecodeJob undoes this by position, so the two functions have to change
 * together, with new fields added at the end. Neither keeps state between calls.
 */
#include "worker/job_protocol.h"

#include <algorithm>
#include <span>
#include <vector>

namespace bj::worker {

namespace {

constexpr std::string_view kSeparator = "{|}";
// "真" and "假" in GB18030. Written as bytes: both programs must agree on them whatever
// the compiler's execution charset (the clang fuzz build has only UTF-8).
constexpr std::string_view kTrue = "\xD5\xE6";
constexpr std::string_view kFalse = "\xBC\xD9";
constexpr std::size_t kFieldCount = 10;

// Walks the field character by character so that last ends on the start of its final character. If
// that character is a single byte from 0x81 to 0xFE, it is a lead byte without its partner, and
// the "{" after it (0x7B) is a valid second byte in GB18030. An empty field passes, since last + 1
// is then 1 and the size is 0.
bool CanCarry(std::string_view field) {
  if (field.find('\0') != std::string_view::npos) return false;
  if (FindText(field, kSeparator) != std::string_view::npos) return false;
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < field.size(); pos += CharStep(field, pos)) last = pos;
  const auto lastByte = field.empty() ? 0u : static_cast<unsigned char>(field[last]);
  const bool loneLead = last + 1 == field.size() && lastByte >= 0x81 && lastByte <= 0xFE;
  return !loneLead;
}

Text BoolText(bool value) { return Text(value ? kTrue : kFalse); }

}  // namespace

std::optional<Text> EncodeJob(const JobParameters& job) {
  if (!CanCarry(job.saveFolder) || !CanCarry(job.sourcePath) || !CanCarry(job.targetName)) {
    return std::nullopt;
  }
  std::vector<Text> fields = {
      IntToText(job.row),
      BoolText(job.resize),
      BoolText(job.keepAspect),
      IntToText(job.quality),
      IntToText(job.maxHeight),
      IntToText(job.maxWidth),
      job.saveFolder,
      IntToText(static_cast<std::int32_t>(job.resultBox)),  // the handle's 32 bits, signed
      job.sourcePath,
      IntToText(job.resultLock)};
  const bool limited = job.sizeLimit != 0;
  // Fields 11 to 13 go as a block because the reader finds fields by position, so a job has 10,
  // 13, 14 or 15 of them. With keepDates alone there are 15, the fourteenth empty; with a size
  // limit alone there are 14.
  if (job.keepMetadata || job.keepLarger || !job.targetName.empty() || limited || job.keepDates) {
    fields.push_back(BoolText(job.keepMetadata));
    fields.push_back(BoolText(job.keepLarger));
    fields.push_back(job.targetName);
  }
  // An empty field means its default: no size limit.
  if (limited || job.keepDates) fields.push_back(limited ? IntToText(job.sizeLimit) : Text());
  if (job.keepDates) fields.push_back(BoolText(job.keepDates));
  Text joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined.append(kSeparator);
    joined.append(fields[i]);
  }
  return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(joined.data()), joined.size()));
}

std::optional<JobParameters> DecodeJob(std::string_view encoded) {
  const Bytes bytes = Base64Decode(encoded);
  // Text ends at the first zero byte; without one, end is bytes.end() and all of it is used.
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  const Text text(bytes.begin(), end);
  const auto pieces = SplitText(text, kSeparator);
  if (pieces.size() < kFieldCount) return std::nullopt;
  JobParameters job;
  job.row = TextToInt(pieces[0]);
  // Anything but the exact bytes of kTrue reads as false, an empty or garbled field included.
  job.resize = pieces[1] == kTrue;
  job.keepAspect = pieces[2] == kTrue;
  job.quality = TextToInt(pieces[3]);
  job.maxHeight = TextToInt(pieces[4]);
  job.maxWidth = TextToInt(pieces[5]);
  job.saveFolder = Text(pieces[6]);
  // Undoes the signed form that EncodeJob writes: 0xFFFFFFFE travels as -2 and the cast restores
  // it.
  job.resultBox = static_cast<std::uint32_t>(TextToInt(pieces[7]));
  job.sourcePath = Text(pieces[8]);
  job.resultLock = TextToInt(pieces[9]);
  if (pieces.size() > 10) job.keepMetadata = pieces[10] == kTrue;
  if (pieces.size() > 11) job.keepLarger = pieces[11] == kTrue;
  if (pieces.size() > 12) job.targetName = Text(pieces[12]);
  // Relies on TextToInt giving 0 for the empty field that EncodeJob sends when dates are kept
  // without a limit.
  if (pieces.size() > 13) job.sizeLimit = TextToInt(pieces[13]);
  if (pieces.size() > 14) job.keepDates = pieces[14] == kTrue;
  return job;
}

}  // namespace bj::worker
