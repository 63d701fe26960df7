// A file's access and modification times, to give a file made from it the same dates:
// a photo's output keeps the date a gallery sorts it by.
#pragma once

#include <time.h>

#include <optional>
#include <string_view>

namespace bj {

struct FileTimes {
  timespec accessed{};
  timespec modified{};
};

// The times of the file the path (a program text) leads to, links followed; empty when
// there is none or it cannot be examined.
std::optional<FileTimes> FileTimesOf(std::string_view path);

}  // namespace bj
