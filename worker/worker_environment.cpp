#include "worker/worker_environment.h"

#include <string_view>

namespace bj::worker {

namespace {

constexpr std::string_view kName = "GLIBC_TUNABLES";
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb";

}  // namespace

std::vector<std::string> WorkerEnvironment(const char* tunables) {
  const std::string_view inherited = tunables != nullptr ? tunables : "";
  if (inherited.find(kHugePages) != std::string_view::npos) return {};
  std::string value(inherited);
  if (!value.empty()) value += ':';
  value += kHugePages;
  value += "=1";
  return {std::string(kName) + "=" + value};
}

}  // namespace bj::worker
