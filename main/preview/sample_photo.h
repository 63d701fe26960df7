// The sample photograph that every automatic preview shows: a real camera photograph,
// wider than the default maximum width of 600, carried inside the program byte for
// byte so that the preview works before any folder has been chosen.
#pragma once

#include <cstdint>
#include <span>

namespace bj::preview {

std::span<const std::uint8_t> SamplePhoto();

}  // namespace bj::preview
