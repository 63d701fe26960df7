// The names of a batch's outputs. Each row's output is its source's base name with
// ".jpg", except where that would meet another row's output or replace a picture of
// the list other than the row's own: then the later row (in list order) writes
// <base>_1.jpg, or _2, ..., the first name that is free. The names depend only on the
// list and on the folder the outputs go to, so a batch run again, whole or from a later
// start row, replaces its own earlier outputs instead of adding new names.
//
// Names are compared without regard to ASCII letter case, as a camera's memory card
// (FAT, exFAT) compares them: a.JPG and a.jpg are one file there.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bj::engine {

struct PlannedSource {
  std::string_view fileName;    // the source's name as the file system holds it
  bool inOutputFolder = false;  // whether the source lies in the folder of the outputs
};

// One name per source, in order. Each output is written as namePrefix + its name in
// the output folder (the save folder is a plain prefix of the output paths, so a save
// folder text that does not end in "/" puts its last part in front of every name).
std::vector<std::string> PlanTargetNames(std::span<const PlannedSource> sources,
                                         std::string_view namePrefix = {});

// The name with A-Z as a-z.
std::string FoldedName(std::string_view name);

}  // namespace bj::engine
