/*
 * Exposes the bytes between two linked-in symbols as a span and writes them out as an executable
 * file.
 */
#include "engine/embedded_worker.h"

#include "platform/file.h"

extern "C" const std::uint8_t batchjpeg_worker_begin[];
extern "C" const std::uint8_t batchjpeg_worker_end[];

namespace bj::engine {

std::span<const std::uint8_t> EmbeddedWorker() {
  return {batchjpeg_worker_begin, batchjpeg_worker_end};
}

bool DeployWorker(std::string_view path) { return WriteFileAtomic(path, EmbeddedWorker(), 0700); }

}  // namespace bj::engine
