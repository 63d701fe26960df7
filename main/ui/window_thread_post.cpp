#include "main/ui/window_thread_post.h"

#include <QObject>
#include <mutex>
#include <utility>

namespace bj::ui {

// The object whose queued calls the window thread runs. Deleting it on that thread
// discards what is still queued for it; the mutex keeps a post from reaching it while
// it is being deleted.
struct WindowThreadPost::Target {
  std::mutex mutex;
  QObject* context = nullptr;
};

WindowThreadPost::WindowThreadPost() : target_(std::make_shared<Target>()) {
  target_->context = new QObject;
}

WindowThreadPost::~WindowThreadPost() {
  QObject* context = nullptr;
  {
    const std::lock_guard<std::mutex> guard(target_->mutex);
    context = std::exchange(target_->context, nullptr);
  }
  delete context;
}

std::function<void(WindowThreadPost::Task)> WindowThreadPost::Poster() const {
  return [target = target_](Task task) {
    const std::lock_guard<std::mutex> guard(target->mutex);
    if (target->context == nullptr) return;
    QMetaObject::invokeMethod(target->context, std::move(task), Qt::QueuedConnection);
  };
}

}  // namespace bj::ui
