// Runs the window thread's event loop from a test until a condition holds, so the
// window keeps answering the threads that call into it while the test waits.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace bj::testing {

// Until done() holds; false after a minute. observe, when given, runs between the
// loop's turns.
inline bool PumpUntil(const std::function<bool()>& done,
                      const std::function<void()>& observe = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  QEventLoop loop;
  QTimer check;
  bool met = false;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (observe) observe();
    met = done();
    if (met || std::chrono::steady_clock::now() > deadline) loop.quit();
  });
  check.start(2);
  if (!done()) loop.exec();
  return met || done();
}

inline void PumpFor(std::chrono::milliseconds duration,
                    const std::function<void()>& observe = {}) {
  const auto end = std::chrono::steady_clock::now() + duration;
  PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, observe);
}

}  // namespace bj::testing
