#include "engine/target_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"
#include "worker/output_names.h"

namespace bj::engine {

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::vector<std::string> PlanTargetNames(std::span<const PlannedSource> sources,
                                         std::string_view namePrefix) {
  // The pictures an output must not replace, counted by name: two may fold alike.
  std::unordered_map<std::string, int> sourcesHere;
  for (const PlannedSource& source : sources) {
    if (source.inOutputFolder) ++sourcesHere[FoldedName(source.fileName)];
  }
  std::unordered_set<std::string> claimed;
  // Per base name, the first suffix not yet known to be taken: a batch of thousands of
  // same-named sources must not try every suffix from 1 again for each of them. A
  // suffixed name is never a source's own, so what was taken for one row is taken for
  // every later one.
  std::unordered_map<std::string, std::int64_t> nextSuffix;

  std::vector<std::string> names;
  names.reserve(sources.size());
  for (const PlannedSource& source : sources) {
    const std::string own = source.inOutputFolder ? FoldedName(source.fileName) : std::string();
    const auto taken = [&](const std::string& fileName, const std::string& key) {
      if (claimed.contains(key)) return true;
      // The source's own name: other sources that differ from it in letter case alone can
      // only be there if the folder tells letter case apart, and then they are not it.
      if (source.inOutputFolder && fileName == source.fileName) return false;
      const auto here = sourcesHere.find(key);
      return here != sourcesHere.end() && here->second - (key == own ? 1 : 0) > 0;
    };
    const std::string base(worker::BaseNamePart(source.fileName));
    std::string name = base + ".jpg";
    std::string fileName = std::string(namePrefix) + name;
    std::string key = FoldedName(fileName);
    if (taken(fileName, key)) {
      std::int64_t& next = nextSuffix[FoldedName(std::string(namePrefix) + base)];
      for (next = std::max<std::int64_t>(next, 1);; ++next) {
        name = base + "_" + IntToText(next) + ".jpg";
        fileName = std::string(namePrefix) + name;
        key = FoldedName(fileName);
        if (!taken(fileName, key)) break;
      }
      ++next;
    }
    claimed.insert(std::move(key));
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace bj::engine
