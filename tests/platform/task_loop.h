// A plain event loop for tests: the owner's thread of a result box listener. Tasks
// posted to it run one after another on its own thread, until it is stopped; a loop
// made with running = false keeps what is posted and never runs it (an owner whose
// loop has ended).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TaskLoop {
 public:
  explicit TaskLoop(bool running = true) {
    if (running) thread_ = std::thread([this] { Run(); });
  }
  TaskLoop(const TaskLoop&) = delete;
  TaskLoop& operator=(const TaskLoop&) = delete;
  ~TaskLoop() { Stop(); }

  void Post(std::function<void()> task) {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      tasks_.push_back(std::move(task));
      ++posted_;
    }
    changed_.notify_all();
  }

  // A function to hand to ResultBoxListener::Listen.
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> task) { Post(std::move(task)); };
  }

  // Waits until `count` tasks in all have been posted.
  void AwaitPosted(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return posted_ >= count; });
  }

  // Runs, on the calling thread, the tasks a stopped loop kept.
  void RunKept() {
    std::deque<std::function<void()>> kept;
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      kept.swap(tasks_);
    }
    for (auto& task : kept) task();
  }

  void Stop() {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  int posted_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};
