// The result box endpoint: the main program listens on the Unix socket box-<id> in
// the private runtime folder; a worker connects, sends its one result line ending in
// CR LF, and waits for kResultBoxAck, which the main program sends only once the line
// is in its result box. The listening half is result_box_listener.h, the sending half
// result_box_sender.h.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bj {

inline constexpr std::string_view kResultBoxAck = "ok\r\n";

// Longest line (without its CR LF) that the endpoint takes; a result line is far shorter.
inline constexpr std::size_t kMaxResultLine = 1024;

struct ResultBoxAddress {
  sockaddr_un address{};
  socklen_t length = 0;
  std::string path;  // the socket file, in the file system's form
};

// The address of box-<id>; empty optional when the private runtime folder is refused or
// the path does not fit a socket address.
std::optional<ResultBoxAddress> ResultBoxAddressOf(std::uint32_t id);

// Whether the socket file at the address is there but no one listens on it: its
// listener ended without removing it. A live listener (even one too busy to accept at
// once) and a missing file give false.
bool NobodyListensAt(const ResultBoxAddress& address);

}  // namespace bj
