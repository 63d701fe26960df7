#include "worker/worker_environment.h"

#include <array>
#include <string_view>

namespace bj::worker {

namespace {

constexpr std::string_view kName = "GLIBC_TUNABLES";

struct Tunable {
  std::string_view name;
  std::string_view value;
};

constexpr std::array<Tunable, 2> kTunables = {{
    {"glibc.malloc.hugetlb", "1"},
    // 32 MB, the most glibc takes: blocks up to that size come from the heap, which
    // grows in huge pages and hands a freed block to the next request (the next try of a
    // size limit's search) instead of mapping fresh pages for each.
    {"glibc.malloc.mmap_threshold", "33554432"},
}};

}  // namespace

std::vector<std::string> WorkerEnvironment(const char* tunables) {
  const std::string_view inherited = tunables != nullptr ? tunables : "";
  std::string value(inherited);
  bool added = false;
  for (const Tunable& tunable : kTunables) {
    if (inherited.find(tunable.name) != std::string_view::npos) continue;
    if (!value.empty()) value += ':';
    value += tunable.name;
    value += '=';
    value += tunable.value;
    added = true;
  }
  if (!added) return {};
  return {std::string(kName) + "=" + value};
}

}  // namespace bj::worker
