/*
 * Opens libraries by file name and binds their symbols to typed function pointers, checking that a
 * failure shows in a return value the caller can test.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

namespace bj {
namespace {

TEST(SharedLibrary, BindsTheFunctionsOfAnInstalledLibrary) {
  // zlib is on every machine the program runs on.
  const SharedLibrary zlib = SharedLibrary::Open("libz.so.1");
  ASSERT_TRUE(zlib.valid());
  const char* (*version)() = nullptr;
  // Fatal on failure, because the next check calls through the pointer.
  ASSERT_TRUE(zlib.Bind(version, "zlibVersion"));
  EXPECT_EQ(version()[0], '1');
}

TEST(SharedLibrary, AMissingLibraryOrSymbolIsAnEmptyAnswer) {
  const SharedLibrary missing = SharedLibrary::Open("libnot-a-library-here.so.0");
  EXPECT_FALSE(missing.valid());
  int (*function)() = nullptr;
  EXPECT_FALSE(missing.Bind(function, "anything"));

  const SharedLibrary zlib = SharedLibrary::Open("libz.so.1");
  ASSERT_TRUE(zlib.valid());
  EXPECT_FALSE(zlib.Bind(function, "no_such_function_in_zlib"));
  // Still null after two failed binds.
  EXPECT_EQ(function, nullptr);
}

}  // namespace
}  // namespace bj
