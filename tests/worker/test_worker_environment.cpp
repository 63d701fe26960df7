#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "worker/worker_environment.h"

namespace {

struct TunablesCase {
  const char* name;
  const char* inherited;
  std::vector<std::string> expected;
};

void PrintTo(const TunablesCase& c, std::ostream* out) { *out << c.name; }

class WorkerTunables : public testing::TestWithParam<TunablesCase> {};

TEST_P(WorkerTunables, AddHugePagesToWhatTheProgramHas) {
  EXPECT_EQ(bj::worker::WorkerEnvironment(GetParam().inherited), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerTunables,
    testing::Values(TunablesCase{"None", nullptr, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
                    TunablesCase{"Empty", "", {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
                    TunablesCase{"Others",
                                 "glibc.malloc.check=3",
                                 {"GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.hugetlb=1"}},
                    // The user's own choice about huge pages stands.
                    TunablesCase{"HugePagesOff", "glibc.malloc.hugetlb=0", {}}),
    [](const testing::TestParamInfo<TunablesCase>& param) { return param.param.name; });

}  // namespace
