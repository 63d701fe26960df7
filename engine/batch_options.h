// What a batch is asked to do, beside its list of files.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/job_settings.h"

namespace bj::engine {

struct BatchOptions {
  // The settings the rows start with. They are live: a front end that changes the
  // engine's settings store while the batch runs changes the rows that start after.
  JobSettings settings;
  // How many files are converted at once; 0 or less means no limit.
  std::int32_t threadCount = 0;
  // The row (1-based) the batch begins at; below 1 counts as 1.
  std::int32_t firstRow = 1;
  // The rows to convert, in this order, when only some of the list are (a share of the
  // files, or those not yet done); firstRow is then not used. Empty: every row from
  // firstRow on. The outputs' names are planned over the whole list either way.
  std::vector<std::int32_t> rows;
};

}  // namespace bj::engine
