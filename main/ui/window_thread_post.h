// Queues tasks onto the window thread from any thread, for code below the window that
// must hand work to it without waiting (the result box endpoint's lines). Tasks run
// in the order posted, each when the window thread's event loop comes to it.
#pragma once

#include <functional>
#include <memory>

namespace bj::ui {

class WindowThreadPost {
 public:
  using Task = std::function<void()>;

  WindowThreadPost();  // on the window thread, after the QApplication
  // On the window thread. Tasks still queued are dropped, and so is every later post.
  ~WindowThreadPost();
  WindowThreadPost(const WindowThreadPost&) = delete;
  WindowThreadPost& operator=(const WindowThreadPost&) = delete;

  // A function that posts its task; it may be kept and called after this object is
  // gone (the task is then dropped).
  std::function<void(Task)> Poster() const;

 private:
  struct Target;
  std::shared_ptr<Target> target_;
};

}  // namespace bj::ui
