// The number that names one running main program's result lock and result box
// endpoint (lock-<id> and box-<id> in the private runtime folder). Two copies of the
// program on one machine must never share it, or one copy's workers would report into
// the other's window and their jobs would wait in vain: a number is claimed by
// creating its lock file exclusively, so only one copy can ever hold it.
#pragma once

#include <cstdint>

namespace bj {

class EndpointClaim {
 public:
  // A random number from 1 to 2^31 - 1 whose lock file this call created and whose
  // endpoint no one listens on. Its id is 0 when the private runtime folder is refused
  // or no free number was found.
  static EndpointClaim Claim();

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
  explicit EndpointClaim(std::int32_t id) : id_(id) {}

  std::int32_t id_;
};

}  // namespace bj
