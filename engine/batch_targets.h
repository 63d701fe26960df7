// Where each row of a batch writes its output (target_names.h): planned once per batch
// and save folder, and shared by the batch's jobs. A row of a tree writes into the
// folder below the save folder that its picture lies in below the folder chosen; the
// names are planned apart for each such output folder. The save folder may change
// while a batch runs; the rows that start after the change get the plan of the new
// folder.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_list.h"

namespace bj::engine {

struct OutputTarget {
  std::string folder;    // the folder the output lands in, as the file system names
                         // it: ends in "/", or is empty for the current folder
  std::string name;      // the job's target name: what the worker puts after the save
                         // folder (the folder below it included)
  std::string fileName;  // the output's own name in folder

  std::string Path() const { return folder + fileName; }
};

class BatchTargets {
 public:
  // files must outlive this; row r is files[r - 1].
  explicit BatchTargets(std::span<const ListedFile> files) : files_(files) {}
  BatchTargets(const BatchTargets&) = delete;
  BatchTargets& operator=(const BatchTargets&) = delete;

  // Row's output (1-based) when the save folder, in the file system's form, is
  // saveFolder. Any thread.
  OutputTarget For(std::int32_t row, std::string_view saveFolder);

 private:
  void Plan(std::string_view saveFolder);  // with mutex_ held

  const std::span<const ListedFile> files_;
  std::mutex mutex_;
  bool planned_ = false;
  std::string planFolder_;
  std::vector<std::string> names_;  // by row - 1
};

}  // namespace bj::engine
