// The sending half of the result box endpoint: how a worker hands its result line to
// the main program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace bj {

enum class AppendStatus {
  kDelivered,   // the main program has put the line into its result box
  kNoEndpoint,  // no main program listens on that box: the line is dropped
  kNoLock,      // the result lock cannot be taken: the line is dropped
  kLost,        // the main program went away or did not answer in time
  kBadLine,     // the line holds a CR, LF or zero byte, or is too long
};

// How long a worker waits for its connection and for the acknowledgement of its line
// before the line counts as lost.
inline constexpr std::chrono::milliseconds kAckWait{30000};

// Connects to box-<resultBox>; then, holding the result lock lock-<resultLock>, sends
// the line with CR LF and waits for the acknowledgement. Never waits longer than
// ackWait for the main program itself; the lock is waited for as long as another
// holder keeps it, and every holder is bounded in turn.
AppendStatus AppendResultLine(std::uint32_t resultBox, std::int32_t resultLock,
                              std::string_view line, std::chrono::milliseconds ackWait = kAckWait);

}  // namespace bj
