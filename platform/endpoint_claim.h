// The number that names one running main program's result lock and result box
// endpoint (lock-<id> and box-<id> in the private runtime folder). Two copies of the
// program on one machine must never share it, or one copy's workers would report into
// the other's window and their jobs would wait in vain: a number is claimed by
// creating its lock file exclusively, so only one copy can ever hold it. The claimant
// keeps a lock on the file for as long as it runs, which the kernel drops when it
// dies; so the files of a copy that was killed (or lost its terminal) are known for
// what they are and removed by the next claim.
#pragma once

#include <cstdint>

#include "platform/file_descriptor.h"

namespace bj {

class EndpointClaim {
 public:
  // Removes the leftovers of copies that have ended (RemoveLeftovers), then claims a
  // random number from 1 to 2^31 - 1 whose lock file this call created and whose
  // endpoint no one listens on. Its id is 0 when the private runtime folder is refused
  // or no free number was found.
  static EndpointClaim Claim();

  // Removes from the private runtime folder the lock files that no running copy holds
  // and the sockets no one listens on, never those of a live copy; how many files went.
  static int RemoveLeftovers();

  EndpointClaim(EndpointClaim&& other) noexcept;
  EndpointClaim& operator=(EndpointClaim&& other) noexcept;
  EndpointClaim(const EndpointClaim&) = delete;
  EndpointClaim& operator=(const EndpointClaim&) = delete;
  // Removes the lock file.
  ~EndpointClaim();

  std::int32_t id() const { return id_; }
  // Gives the number back before the claim ends.
  void Release();

 private:
  EndpointClaim(std::int32_t id, FileDescriptor lockFile) : id_(id), lockFile_(std::move(lockFile)) {}

  std::int32_t id_;
  FileDescriptor lockFile_;  // holds the claim's byte of the lock file
};

}  // namespace bj
