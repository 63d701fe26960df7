#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/endpoint_claim.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace {

using bj::EndpointClaim;

std::string LockFile(const ScopedRuntimeDir& env, std::int32_t id) {
  return env.folder() + "/lock-" + std::to_string(id);
}

TEST(EndpointClaim, EveryClaimHoldsANumberOfItsOwnUntilItEnds) {
  const ScopedRuntimeDir env;
  std::vector<EndpointClaim> claims;
  std::set<std::int32_t> ids;
  for (int i = 0; i < 200; ++i) {
    claims.push_back(EndpointClaim::Claim());
    const std::int32_t id = claims.back().id();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(ids.insert(id).second) << id << " was handed out twice";
    EXPECT_TRUE(std::filesystem::exists(LockFile(env, id)));
  }

  const std::int32_t first = claims.front().id();
  claims.front().Release();
  EXPECT_EQ(claims.front().id(), 0);
  EXPECT_FALSE(std::filesystem::exists(LockFile(env, first)));

  // A moved claim keeps its number; the one it left gives nothing back.
  const std::int32_t last = claims.back().id();
  EndpointClaim moved = std::move(claims.back());
  claims.pop_back();
  EXPECT_EQ(moved.id(), last);
  EXPECT_TRUE(std::filesystem::exists(LockFile(env, last)));

  claims.clear();
  moved = EndpointClaim::Claim();
  EXPECT_FALSE(std::filesystem::exists(LockFile(env, last)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.folder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(EndpointClaim, ARefusedRuntimeFolderGivesNoNumber) {
  const ScopedRuntimeDir env;
  std::filesystem::create_directory(env.folder());
  ASSERT_EQ(::chmod(env.folder().c_str(), 0755), 0);
  const EndpointClaim claim = EndpointClaim::Claim();
  EXPECT_EQ(claim.id(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(env.folder()));
}

}  // namespace
