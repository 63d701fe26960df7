// The order a listing shows names in, within a group of pictures and among the folders
// of a tree: natural order, as a file manager shows them (IMG_2 before IMG_10). Every
// listing asks this one comparison.
#pragma once

#include <string>

namespace bj::engine {

// Whether the name a (as the folder holds it) comes before the name b.
bool ListedBefore(const std::string& a, const std::string& b);

}  // namespace bj::engine
