/*
 * A file whose rounded kilobytes equal the minimum is kept; only smaller ones are skipped.
 */
#include "engine/size_filter.h"

#include "worker/job_rules.h"

namespace bj::engine {

bool SkippedForSize(const JobSettings& settings, std::int64_t sizeInBytes) {
  return settings.sizeFilterOn && worker::RoundedKilobytes(sizeInBytes) < settings.minimumSize;
}

}  // namespace bj::engine
