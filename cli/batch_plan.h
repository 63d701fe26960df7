// What a run will do, worked out before anything is converted: the pictures of each
// PATH (and with -r of each folder below it), which of them this run's shard takes,
// which are already up to date, and where each output goes. A folder given is one
// batch, with -r its whole tree; pictures given by name are one batch per output
// folder. The outputs' names are planned over the whole list of each output folder, so
// that the shards of N machines and a rerun with --skip-existing give every picture the
// name one run over everything would give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/file_report.h"
#include "engine/file_list.h"
#include "platform/text.h"

namespace bj::cli {

struct PlannedBatch {
  Text pictureFolder;  // program texts ending in "/"
  Text saveFolder;
  std::vector<engine::ListedFile> files;  // row r is files[r - 1]
  std::vector<std::string> shownPaths;    // what the lines show for each row
  std::vector<std::int32_t> rows;         // the rows this run converts, in order
};

struct BatchPlan {
  std::vector<PlannedBatch> batches;
  // Lines known before the batch: a PATH that does not exist or is neither a folder nor
  // a picture the program reads, a folder whose name the program cannot hold, and with --skip-existing
  // the pictures whose output is already up to date (in a dry run, would-skip with the
  // output path).
  std::vector<FileReport> settled;
  // The folders given (as given) in which no picture was found; with -r, in none of
  // their subfolders either.
  std::vector<std::string> foldersWithoutPictures;

  std::int32_t RowsToConvert() const;
};

// datesKept: the outputs get their sources' dates (which tells --skip-existing how an
// earlier run's output looks).
BatchPlan MakePlan(const CommandLine& line, const std::optional<ShardRequest>& shard,
                   bool datesKept);

// Where row r (1-based) of the batch writes its output, in the file system's form.
std::string OutputPathOf(const PlannedBatch& batch, std::int32_t row);

}  // namespace bj::cli
