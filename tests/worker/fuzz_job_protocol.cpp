// Every input goes three ways: as an argument text to the decoders, as bytes that
// base64 must carry unchanged, and as the fields of a job that must come back whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "worker/base64.h"
#include "worker/job_protocol.h"

namespace {

using bj::Text;
using bj::worker::JobParameters;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Takes fields off the front of the input; missing bytes read as zero.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
  }
  Text Field(std::size_t length) {
    const auto taken = bytes_.first(std::min(length, bytes_.size()));
    bytes_ = bytes_.subspan(taken.size());
    return Text(taken.begin(), taken.end());
  }
  std::size_t Left() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Whether a field is built only of bytes that can never disturb the job string: no
// zero, no '|', no lead byte.
bool Plain(std::string_view field) {
  for (const char c : field) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0 || b == '|' || b >= 0x81) return false;
  }
  return true;
}

void JobRoundTrip(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  JobParameters job;
  job.row = static_cast<std::int32_t>(reader.Word());
  const std::uint8_t flags = reader.Byte();
  job.resize = (flags & 1) != 0;
  job.keepAspect = (flags & 2) != 0;
  job.quality = static_cast<std::int32_t>(reader.Word());
  job.maxHeight = static_cast<std::int32_t>(reader.Word());
  job.maxWidth = static_cast<std::int32_t>(reader.Word());
  job.resultBox = reader.Word();
  job.resultLock = static_cast<std::int32_t>(reader.Word());
  job.saveFolder = reader.Field(reader.Byte());
  job.sourcePath = reader.Field(reader.Left());

  const auto encoded = bj::worker::EncodeJob(job);
  if (Plain(job.saveFolder) && Plain(job.sourcePath)) Require(encoded.has_value());
  if (encoded) Require(bj::worker::DecodeJob(*encoded) == job);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Arbitrary argument texts: no crash, and never more bytes than groups allow.
  const bj::Bytes decoded = bj::worker::Base64Decode(text);
  Require(decoded.size() <= (size + 3) / 4 * 3);
  if (const auto job = bj::worker::DecodeJob(text)) {
    // A decoded job is plain data again: encoding it (when it can be) gives it back.
    if (const auto again = bj::worker::EncodeJob(*job)) {
      Require(bj::worker::DecodeJob(*again) == *job);
    }
  }

  const Text encoded = bj::worker::Base64Encode(bytes);
  Require(encoded.size() == (size + 2) / 3 * 4);
  const bj::Bytes back = bj::worker::Base64Decode(encoded);
  Require(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0));

  JobRoundTrip(bytes);
  return 0;
}
