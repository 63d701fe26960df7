// The settings every batch and every preview run with. They stay live while a batch
// runs: a front end replaces them while jobs on other threads copy them, so the record
// is only ever handed out and taken in whole.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/text.h"

namespace bj::engine {

struct JobSettings {
  Text pictureFolder;
  Text saveFolder;  // passed to the worker unchanged
  bool resize = false;
  bool keepAspect = false;
  std::int32_t minimumSize = 0;  // KB
  bool sizeFilterOn = false;     // minimumSize >= 2
  std::int32_t quality = 0;
  std::int32_t maxHeight = 0;
  std::int32_t maxWidth = 0;
  bool keepMetadata = false;  // the output carries the source's photo information
  bool keepLarger = false;    // a JPEG that would only grow is kept as it is
  // The most bytes an output may have; quality is then the highest the search may
  // choose. 0: no limit.
  std::int32_t sizeLimit = 0;
  bool keepDates = false;     // each output gets its source's access and modification times

  bool operator==(const JobSettings&) const = default;
};

class JobSettingsStore {
 public:
  // A copy of the current record, never a half-replaced one.
  JobSettings Snapshot() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void Replace(JobSettings settings) {
    std::lock_guard lock(mutex_);
    value_ = std::move(settings);
  }
  // For the handlers that store single fields: edit runs on the record under the lock,
  // so it must only assign fields.
  template <typename Edit>
  void Update(Edit&& edit) {
    std::lock_guard lock(mutex_);
    edit(value_);
  }

 private:
  mutable std::mutex mutex_;
  JobSettings value_;
};

}  // namespace bj::engine
