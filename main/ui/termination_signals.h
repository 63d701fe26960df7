// Closing the main window when the session ends or someone asks the program to stop
// (SIGTERM, SIGHUP, SIGINT), so that the settings are saved and the worker file is
// removed as when the user closes the window, instead of the process just vanishing.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/file_descriptor.h"

namespace bj::ui {

class TerminationSignals {
 public:
  // On the window thread after the QApplication. onSignal runs on the window thread,
  // from its event loop, once for each signal that arrives.
  explicit TerminationSignals(std::function<void()> onSignal);
  // Puts the signals' default handling back.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> onSignal_;
  FileDescriptor writeEnd_;  // the signal handler's end
  FileDescriptor readEnd_;   // the window thread's end
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace bj::ui
