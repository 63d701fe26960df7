// The bytes of a source picture as a decoder takes them: a piece at a time, from memory
// or from an open file, so that a large photograph never has to be held whole while it
// is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/input_file.h"
#include "platform/text.h"

namespace bj::imaging {

class ByteSource {
 public:
  // The bytes must outlive the source; they come as one piece.
  explicit ByteSource(std::span<const std::uint8_t> bytes);
  // Reads the open file in pieces of a fixed size; the file must outlive the source.
  explicit ByteSource(InputFile& file);

  // The size of the whole source (a file's when it was opened).
  std::int64_t size() const { return size_; }

  // The next piece, without taking it: the same piece until Next. Empty at the end,
  // and after a read error.
  std::span<const std::uint8_t> Peek();
  // Takes the next piece: valid until the following Peek, Next or Rest.
  std::span<const std::uint8_t> Next();
  // Everything not taken yet, in one span that lives as long as the source; empty
  // optional after a read error.
  std::optional<std::span<const std::uint8_t>> Rest();
  // Frees what Rest read into memory; the span it gave ends.
  void DropRest() { Bytes().swap(rest_); }

  bool readFailed() const { return readFailed_; }

 private:
  std::span<const std::uint8_t> memory_;  // what memory is left; unused for a file
  InputFile* file_ = nullptr;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::span<const std::uint8_t> pending_;  // read, not yet taken
  bool pendingRead_ = false;
  Bytes rest_;
  std::int64_t size_ = 0;
  bool readFailed_ = false;
};

}  // namespace bj::imaging
