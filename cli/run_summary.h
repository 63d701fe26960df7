// What a run did, told once at its end: as a sentence on standard error, or as the
// last JSON object of the JSON Lines output.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace bj::cli {

struct RunSummary {
  std::int32_t converted = 0;
  std::int32_t skipped = 0;
  std::int32_t failed = 0;
  std::int64_t bytesBefore = 0;  // the sources of the converted files
  std::int64_t bytesAfter = 0;   // their outputs
  std::chrono::steady_clock::duration elapsed{};
  bool interrupted = false;

  std::int64_t BytesSaved() const { return bytesBefore - bytesAfter; }
};

// One line in UTF-8, ending with a line break.
std::string SummaryText(const RunSummary& summary);
std::string SummaryJson(const RunSummary& summary);

// A byte count as people read it: "512 B", "1.5 KB", "23.4 MB", "1.2 GB" (steps of 1024).
std::string HumanBytes(std::int64_t bytes);

}  // namespace bj::cli
