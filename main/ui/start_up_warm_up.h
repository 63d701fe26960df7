// What the window's first text needs from the system, loaded on a thread of its own
// while Qt connects to the display: the font configuration, with the application font
// found in it. Fontconfig keeps what it has read for the whole process, so Qt then finds
// it ready instead of reading it on the way to the first frame. Fontconfig does not make
// a second reader wait for the first: a thread that asks while the configuration is
// still being read reads all of it again, so the window must wait for the warm-up
// before its first text.
#pragma once

#include <thread>

namespace bj::ui {

// Create it first thing in main, and call Finish before anything uses a font.
class StartUpWarmUp {
 public:
  StartUpWarmUp();
  ~StartUpWarmUp();
  // Waits until the configuration is read.
  void Finish();
  StartUpWarmUp(const StartUpWarmUp&) = delete;
  StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace bj::ui
