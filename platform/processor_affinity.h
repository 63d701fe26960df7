// Restricting this process to some processors.
#pragma once

#include <cstdint>

namespace bj {

// Bit n of mask names processor n. False when the system refuses the mask (for one
// that names a processor the machine does not have); the affinity then stays as it was.
bool SetProcessorMask(std::uint32_t mask);

}  // namespace bj
