// Carries calls from any thread onto the window thread. A call made on the window
// thread runs at once; from another thread it is queued to the window thread's event
// loop and the caller waits for it. Once the gate is closed (the main window is going
// away), queued calls are dropped, waiting callers are released, and later calls from
// other threads return at once: those threads then get the empty value of the call.
//
// The window thread only ever takes the gate's own short lock, so it never waits for a
// lock that a calling thread may hold while it waits here.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

class QObject;

namespace bj::ui {

class CallGate {
 public:
  CallGate();  // on the window thread
  ~CallGate();
  CallGate(const CallGate&) = delete;
  CallGate& operator=(const CallGate&) = delete;

  bool OnWindowThread() const;

  // Runs f on the window thread and returns its result; the value-initialised result
  // when the gate closed before f could run.
  template <class F>
  auto Call(F&& f) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      Run([&f] { f(); });
    } else {
      R result{};
      Run([&f, &result] { result = f(); });
      return result;
    }
  }

  // Window thread only. Releases every waiting caller; nothing queued runs afterwards.
  void Close();

 private:
  void Run(const std::function<void()>& work);

  std::unique_ptr<QObject> context_;  // lives on the window thread; queued calls target it
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closed_ = false;
  int waiting_ = 0;  // callers inside Run, so the destructor can let them leave first
};

}  // namespace bj::ui
