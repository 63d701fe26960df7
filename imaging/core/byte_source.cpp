/*
 * Serves a picture's bytes from memory or a file through the same calls. Peek fills the one buffer
 * only when no piece is pending, and Next marks that piece taken, so the following read overwrites
 * it. A read error sticks: no later call reads the file again.
 */
#include "imaging/core/byte_source.h"

#include <algorithm>
#include <new>

namespace bj::imaging {

namespace {

// Large enough that reading costs a few system calls per megabyte, small enough to
// stay in the processor's cache while the decoder works through it.
constexpr std::size_t kPieceSize = std::size_t{1} << 16;

}  // namespace

ByteSource::ByteSource(std::span<const std::uint8_t> bytes)
    : memory_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}

ByteSource::ByteSource(InputFile& file)
    : file_(&file), buffer_(new (std::nothrow) std::uint8_t[kPieceSize]), size_(file.size()) {
  // A failed allocation counts as a read error, so Peek never reads into a null buffer.
  readFailed_ = buffer_ == nullptr;
}

std::span<const std::uint8_t> ByteSource::Peek() {
  if (file_ == nullptr) return memory_;
  if (!pendingRead_ && !readFailed_) {
    const std::int64_t count = file_->Read(std::span(buffer_.get(), kPieceSize));
    readFailed_ = count < 0;
    pending_ = std::span(buffer_.get(), static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    pendingRead_ = true;
  }
  return readFailed_ ? std::span<const std::uint8_t>() : pending_;
}

std::span<const std::uint8_t> ByteSource::Next() {
  const std::span<const std::uint8_t> piece = Peek();
  if (file_ == nullptr) {
    memory_ = {};
  } else {
    pendingRead_ = false;
  }
  return piece;
}

std::optional<std::span<const std::uint8_t>> ByteSource::Rest() {
  // Memory is already one span, so nothing is copied.
  if (file_ == nullptr) return Next();
  try {
    rest_.clear();
    // The size only reserves room; the loop runs until an empty piece, whatever the size said.
    rest_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(size_, 0)));
    for (;;) {
      const std::span<const std::uint8_t> piece = Next();
      // Tested before emptiness, since a failed read also gives an empty piece and would pass for
      // the end.
      if (readFailed_) return std::nullopt;
      if (piece.empty()) break;
      rest_.insert(rest_.end(), piece.begin(), piece.end());
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return std::span<const std::uint8_t>(rest_);
}

}  // namespace bj::imaging
