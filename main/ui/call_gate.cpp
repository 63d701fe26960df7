#include "main/ui/call_gate.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace bj::ui {

CallGate::CallGate() : context_(std::make_unique<QObject>()) {}

CallGate::~CallGate() {
  Close();
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return waiting_ == 0; });
  lock.unlock();
  context_.reset();  // drops whatever is still queued
}

bool CallGate::OnWindowThread() const { return QThread::currentThread() == context_->thread(); }

void CallGate::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

void CallGate::Run(const std::function<void()>& work) {
  if (OnWindowThread()) {
    work();
    return;
  }
  struct Progress {
    bool started = false;
    bool done = false;
  };
  auto progress = std::make_shared<Progress>();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ++waiting_;
  }
  // The queued call reads `work` only after it has seen the gate open and marked
  // itself started; from then on the caller waits for it to finish, so the reference
  // stays valid. A call that finds the gate closed touches nothing of the caller's.
  QMetaObject::invokeMethod(
      context_.get(),
      [this, progress, &work] {
        {
          std::lock_guard lock(mutex_);
          if (closed_) return;
          progress->started = true;
        }
        work();
        {
          std::lock_guard lock(mutex_);
          progress->done = true;
        }
        wake_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return progress->done || (closed_ && !progress->started); });
  --waiting_;
  lock.unlock();
  wake_.notify_all();
}

}  // namespace bj::ui
