/*
 * Builds the socket address that both ends derive from the same id, and probes whether a socket
 * file has been left without a listener by trying to connect to it.
 */
#include "platform/result_box.h"

#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/file_descriptor.h"
#include "platform/runtime_dir.h"

namespace bj {

std::optional<ResultBoxAddress> ResultBoxAddressOf(std::uint32_t id) {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return std::nullopt;
  auto path = SysPath(dir.path + "box-" + IntToText(id));
  ResultBoxAddress result;
  // The terminating zero must fit too: with a 108-byte sun_path, 107 bytes pass and 108 are
  // refused.
  if (!path || path->size() >= sizeof result.address.sun_path) return std::nullopt;
  result.address.sun_family = AF_UNIX;
  std::memcpy(result.address.sun_path, path->c_str(), path->size() + 1);
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path->size() + 1);
  result.path = std::move(*path);
  return result;
}

bool NobodyListensAt(const ResultBoxAddress& address) {
  const FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // Without a probe the answer is unknown, so the file counts as in use.
  if (!probe.valid()) return false;
  return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address.address),
                   address.length) != 0 &&
         errno == ECONNREFUSED;
}

}  // namespace bj
