// The worker program travels inside batchjpeg, byte for byte as it was built, and is
// written out to the private runtime folder whenever it is needed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace bj::engine {

// The worker file's name in the private runtime folder, shared by every front end.
inline constexpr std::string_view kWorkerFileName = "Vashtorin";

std::span<const std::uint8_t> EmbeddedWorker();

// Writes the worker to path (mode 0700) through a temporary file and a rename, so a
// worker still running from an older copy is not disturbed. False on failure.
bool DeployWorker(std::string_view path);

}  // namespace bj::engine
