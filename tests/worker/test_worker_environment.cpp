/*
 * Checks, case by case, the exact list of entries WorkerEnvironment returns for the tunables the
 * program itself was started with.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "worker/worker_environment.h"

namespace {

struct TunablesCase {
  const char* name;
  // Null and an empty string are separate cases with the same expected result, so neither may
  // leave a stray colon in front of the added settings.
  const char* inherited;
  // Compared as a whole, so order counts: inherited settings come first, then hugetlb, then
  // mmap_threshold (33554432 bytes, 32 MiB). Empty when both are already chosen, as there is
  // nothing to add.
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures.
void PrintTo(const TunablesCase& c, std::ostream* out) { *out << c.name; }

class WorkerTunables : public testing::TestWithParam<TunablesCase> {};

TEST_P(WorkerTunables, AddHugePagesAndTheHeapThresholdToWhatTheProgramHas) {
  EXPECT_EQ(bj::worker::WorkerEnvironment(GetParam().inherited), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerTunables,
    testing::Values(
        TunablesCase{"None",
                     nullptr,
                     {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"}},
        TunablesCase{"Empty",
                     "",
                     {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"}},
        TunablesCase{"Others",
                     "glibc.malloc.check=3",
                     {"GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.hugetlb=1:"
                      "glibc.malloc.mmap_threshold=33554432"}},
        // The user's own choices stand.
        TunablesCase{"HugePagesOff",
                     "glibc.malloc.hugetlb=0",
                     {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0:glibc.malloc.mmap_threshold=33554432"}},
        TunablesCase{"OwnThreshold",
                     "glibc.malloc.mmap_threshold=65536",
                     {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=65536:glibc.malloc.hugetlb=1"}},
        TunablesCase{"BothChosen", "glibc.malloc.hugetlb=0:glibc.malloc.mmap_threshold=65536", {}}),
    [](const testing::TestParamInfo<TunablesCase>& param) { return param.param.name; });

}  // namespace
