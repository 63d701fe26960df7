// The job that the main program hands to one worker: its fields joined with "{|}" into
// the job parameter string, carried base64-encoded as the worker's only argument. The
// first ten fields are always there; the choices after them travel only as far as the
// last one that differs from its default, so a ten-field job means what it always meant.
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
  // Fields 11 to 13.
  bool keepMetadata = false;  // the output carries the source's photo information
  bool keepLarger = false;    // a JPEG that would only grow is kept as it is
  Text targetName;            // the output's name in saveFolder; empty: base name + ".jpg"
  // Field 14: the most bytes the output may have, photo information included; quality
  // is then the highest quality the search may choose. 0 (or an empty field): no limit.
  std::int32_t sizeLimit = 0;
  // Field 15 (field 14 travels empty with it when there is no size limit).
  bool keepDates = false;  // the output gets the source's access and modification times

  bool operator==(const JobParameters&) const = default;
};

// Empty when a text field cannot travel in the job parameter string: it holds "{|}" or
// a zero byte, or ends in a lone lead byte that would swallow the separator. A Linux
// file name may well hold "{|}"; sending such a job would hand the worker a cut-off
// path, so the caller reports the row as failed instead.
std::optional<Text> EncodeJob(const JobParameters& job);

// Empty when the decoded text has fewer than ten fields (the argument is no job).
// Fields missing after the tenth keep their defaults; fields after the last known one
// are ignored.
std::optional<JobParameters> DecodeJob(std::string_view encoded);

}  // namespace bj::worker
