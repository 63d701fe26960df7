#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <ostream>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/library_on_first_use.h"

namespace bj {
namespace {

// zlib is on every machine the program runs on.
constexpr const char* kZlib = "libz.so.1";

struct ZlibFunctions {
  const char* (*zlibVersion)() = nullptr;
  int (*missing)() = nullptr;
};

std::atomic<int> bindCalls{0};

bool BindVersion(const SharedLibrary& library, ZlibFunctions& f) {
  ++bindCalls;
  return library.Bind(f.zlibVersion, "zlibVersion");
}

bool BindVersionAndAMissingFunction(const SharedLibrary& library, ZlibFunctions& f) {
  ++bindCalls;
  return library.Bind(f.zlibVersion, "zlibVersion") &&
         library.Bind(f.missing, "no_such_function_in_zlib");
}

struct BindingCase {
  const char* name;
  const char* soname;
  LibraryOnFirstUse<ZlibFunctions>::BindFunctions bind;
  bool bound;    // a table comes back
  int bindings;  // times the table's functions are bound
};

void PrintTo(const BindingCase& c, std::ostream* out) { *out << c.name; }

class LibraryBinding : public testing::TestWithParam<BindingCase> {
 protected:
  void SetUp() override { bindCalls = 0; }
};

// However many threads ask at once, the library is opened and bound once and every one
// of them gets that one answer, a failure included: it is not tried again.
TEST_P(LibraryBinding, BindsOnceAndGivesEveryThreadTheSameAnswer) {
  LibraryOnFirstUse<ZlibFunctions> library(GetParam().soname, GetParam().bind);
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<const ZlibFunctions*> answers(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        answers[i] = library.functions();
      });
    }
  }
  EXPECT_EQ(library.functions(), answers[0]);
  for (const ZlibFunctions* answer : answers) EXPECT_EQ(answer, answers[0]);
  EXPECT_EQ(bindCalls, GetParam().bindings);
  ASSERT_EQ(answers[0] != nullptr, GetParam().bound);
  if (GetParam().bound) {
    EXPECT_EQ(std::string_view(answers[0]->zlibVersion()).substr(0, 2), "1.");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryBinding,
    testing::Values(BindingCase{"Installed", kZlib, BindVersion, true, 1},
                    BindingCase{"LacksAFunction", kZlib, BindVersionAndAMissingFunction, false, 1},
                    BindingCase{"NotInstalled", "libnot-a-library-here.so.0", BindVersion, false,
                                0}),
    [](const testing::TestParamInfo<BindingCase>& param) { return param.param.name; });

// Whether the process has the library loaded, without loading it.
bool Loaded(const char* soname) {
  void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

struct Bzip2Functions {
  const char* (*BZ2_bzlibVersion)() = nullptr;
  int (*missing)() = nullptr;
};

// libbzip2, which dpkg itself needs, and which nothing in this test links.
constexpr const char* kBzip2 = "libbz2.so.1.0";

bool BindBzip2(const SharedLibrary& library, Bzip2Functions& f) {
  return library.Bind(f.BZ2_bzlibVersion, "BZ2_bzlibVersion");
}

bool BindBzip2AndAMissingFunction(const SharedLibrary& library, Bzip2Functions& f) {
  return BindBzip2(library, f) && library.Bind(f.missing, "no_such_function_in_bzip2");
}

// Nothing is loaded until a table is asked for; a library that lacks a function is
// unloaded again, one that binds stays loaded for the rest of the process.
TEST(LibraryOnFirstUse, LoadsNothingBeforeTheFirstCallAndKeepsOnlyALibraryItBound) {
  ASSERT_FALSE(Loaded(kBzip2)) << "the test process already has " << kBzip2;
  LibraryOnFirstUse<Bzip2Functions> lacking(kBzip2, BindBzip2AndAMissingFunction);
  LibraryOnFirstUse<Bzip2Functions> complete(kBzip2, BindBzip2);
  EXPECT_FALSE(Loaded(kBzip2));

  EXPECT_EQ(lacking.functions(), nullptr);
  EXPECT_FALSE(Loaded(kBzip2));

  const Bzip2Functions* bzip2 = complete.functions();
  ASSERT_NE(bzip2, nullptr);
  EXPECT_TRUE(Loaded(kBzip2));
  EXPECT_NE(bzip2->BZ2_bzlibVersion(), nullptr);
}

}  // namespace
}  // namespace bj
