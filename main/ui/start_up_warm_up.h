// What the window's first text needs from the system, loaded on a thread of its own
// while Qt connects to the display: the font configuration, with the application font
// found in it. Fontconfig keeps what it has read for the whole process and guards it
// for use from any thread, so Qt then finds it ready instead of reading it on the way
// to the first frame.
#pragma once

#include <thread>

namespace bj::ui {

// Create it first thing in main; it joins when destroyed.
class StartUpWarmUp {
 public:
  StartUpWarmUp();
  ~StartUpWarmUp();
  StartUpWarmUp(const StartUpWarmUp&) = delete;
  StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace bj::ui
