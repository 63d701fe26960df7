// The job that the main program hands to one worker: ten fields joined with "{|}" into
// the job parameter string, carried base64-encoded as the worker's only argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "worker/base64.h"

namespace bj::worker {

struct JobParameters {
  std::int32_t row = 0;  // 1-based row of the file list
  bool resize = false;
  bool keepAspect = false;
  std::int32_t quality = 0;
  std::int32_t maxHeight = 0;
  std::int32_t maxWidth = 0;
  Text saveFolder;  // a plain prefix of the output paths: it ends with "/"
  std::uint32_t resultBox = 0;  // identifier of the main program's result box endpoint
  Text sourcePath;
  std::int32_t resultLock = 0;

  bool operator==(const JobParameters&) const = default;
};

// Empty when a text field cannot travel in the job parameter string: it holds "{|}" or
// a zero byte, or ends in a lone lead byte that would swallow the separator. A Linux
// file name may well hold "{|}"; sending such a job would hand the worker a cut-off
// path, so the caller reports the row as failed instead.
std::optional<Text> EncodeJob(const JobParameters& job);

// Empty when the decoded text has fewer than ten fields (the argument is no job).
std::optional<JobParameters> DecodeJob(std::string_view encoded);

}  // namespace bj::worker
