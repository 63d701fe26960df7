// Start-up: the time from exec to the main window shown, against a minimal Qt Widgets
// program that only shows an empty window of the same size. A third program, the main
// window alone (the same layout with nothing of the program behind it), splits the
// difference into what the window's content costs and what the program's own start
// adds. All three run in turn on the X display in DISPLAY (bench/startup.sh starts a
// virtual one).
//
// The program needs no help to be watched: this benchmark listens to the X server
// itself. A new top-level window is reported as soon as it is mapped (SubstructureNotify
// on the root window); the X DAMAGE extension, watching the whole screen through the
// root window, then reports the first pixels drawn into it. "Shown" is that first frame,
// which is when a user sees the window; the time to mapping is printed beside it.
//
// usage: bench_startup <batchjpeg> <empty window> <window alone> [rounds]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Long enough for a first start with cold caches on a busy machine.
constexpr auto kShowLimit = 60s;

struct XWatch {
  Display* x = nullptr;
  Window root = 0;
  int damageEvent = 0;
};

struct Shown {
  double mappedMs = 0;
  double drawnMs = 0;
  int width = 0;
  int height = 0;
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Overlaps(const XRectangle& area, int left, int top, int width, int height) {
  return area.x < left + width && left < area.x + area.width && area.y < top + height &&
         top < area.y + area.height;
}

// Waits for the next X event; empty when none came within the wait.
std::optional<XEvent> NextEvent(Display* x, std::chrono::milliseconds wait) {
  if (XPending(x) == 0) {
    pollfd connection{.fd = ConnectionNumber(x), .events = POLLIN, .revents = 0};
    if (::poll(&connection, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
    if (XPending(x) == 0) return std::nullopt;
  }
  XEvent event;
  XNextEvent(x, &event);
  return event;
}

// Starts the program and watches for its first window to be mapped and then drawn
// into; then ends it and waits until its window is gone, so that the screen is quiet
// for the next run. Empty when the program ended or failed to show a window in time.
std::optional<Shown> TimeOneStart(XWatch& watch, const std::string& program,
                                  const std::vector<bj::Text>& arguments) {
  Display* x = watch.x;
  const Clock::time_point start = Clock::now();
  bj::ChildProcess child = bj::ChildProcess::Spawn(program, arguments);
  if (!child.started()) return std::nullopt;

  Shown shown;
  Window window = 0;
  int left = 0;
  int top = 0;
  bool drawn = false;
  while (!drawn && Clock::now() - start < kShowLimit) {
    const std::optional<XEvent> event = NextEvent(x, 50ms);
    if (!event) {
      if (child.TryWait()) break;
      continue;
    }
    if (event->type == MapNotify && window == 0 && !event->xmap.override_redirect) {
      shown.mappedMs = MillisecondsSince(start);
      window = event->xmap.window;
      XWindowAttributes attributes;
      if (XGetWindowAttributes(x, window, &attributes) == 0) break;
      left = attributes.x;
      top = attributes.y;
      shown.width = attributes.width;
      shown.height = attributes.height;
    } else if (event->type == watch.damageEvent + XDamageNotify && window != 0) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(*event);
      if (Overlaps(damage.area, left, top, shown.width, shown.height)) {
        shown.drawnMs = MillisecondsSince(start);
        drawn = true;
      }
    }
  }

  child.Kill(SIGTERM);
  const std::optional<int> status = child.Wait(kShowLimit);
  if (!status) child.Kill(SIGKILL);
  // The window goes with its program; wait until the server has said so, then let the
  // redrawing of the uncovered screen pass before the next run starts watching.
  for (bool gone = window == 0; !gone;) {
    const std::optional<XEvent> event = NextEvent(x, 1s);
    gone = !event || (event->type == DestroyNotify && event->xdestroywindow.window == window);
  }
  XSync(x, False);
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
  }
  if (!drawn) return std::nullopt;
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One of the programs started in turn, and its times.
struct Contestant {
  std::string name;
  std::string path;
  std::vector<bj::Text> arguments{};
  std::vector<double> mapped{};
  std::vector<double> drawn{};
  double Mapped() const { return Median(mapped); }
  double Drawn() const { return Median(drawn); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: bench_startup <batchjpeg> <empty window> <window alone> [rounds]\n");
    return 1;
  }
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 20;

  XWatch watch;
  watch.x = XOpenDisplay(nullptr);
  if (watch.x == nullptr) {
    std::fprintf(stderr, "no X display (DISPLAY); run bench/startup.sh\n");
    return 1;
  }
  int damageError = 0;
  if (!XDamageQueryExtension(watch.x, &watch.damageEvent, &damageError)) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  watch.root = DefaultRootWindow(watch.x);
  XSelectInput(watch.x, watch.root, SubstructureNotifyMask);
  XDamageCreate(watch.x, watch.root, XDamageReportRawRectangles);
  XSync(watch.x, False);

  // batchjpeg starts with no settings of the user's and its own runtime folder; each
  // start writes its worker file there, as it always does, and from the second start
  // on it restores the settings the one before saved.
  std::string scratch = (std::filesystem::temp_directory_path() / "bj-startup-XXXXXX").string();
  if (::mkdtemp(scratch.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);

  Contestant program{.name = "batchjpeg", .path = argv[1]};
  Contestant empty{.name = "empty Qt window", .path = argv[2]};
  Contestant alone{.name = "main window alone", .path = argv[3]};
  // A first start of each fills the file and font caches; the program's tells the size
  // that the empty window takes.
  const std::optional<Shown> first = TimeOneStart(watch, program.path, {});
  if (!first) {
    std::fprintf(stderr, "%s showed no window\n", program.path.c_str());
    return 1;
  }
  empty.arguments = {std::to_string(first->width), std::to_string(first->height)};
  Contestant* const contestants[] = {&program, &empty, &alone};
  for (const Contestant* contestant : {&empty, &alone}) {
    if (!TimeOneStart(watch, contestant->path, contestant->arguments)) {
      std::fprintf(stderr, "%s showed no window\n", contestant->path.c_str());
      return 1;
    }
  }

  for (int i = 0; i < rounds; ++i) {
    // Each round starts with another one, so none always finds the machine quieter.
    for (int turn = 0; turn < 3; ++turn) {
      Contestant& contestant = *contestants[(i + turn) % 3];
      const std::optional<Shown> shown = TimeOneStart(watch, contestant.path, contestant.arguments);
      if (!shown) {
        std::fprintf(stderr, "%s showed no window\n", contestant.path.c_str());
        return 1;
      }
      contestant.mapped.push_back(shown->mappedMs);
      contestant.drawn.push_back(shown->drawnMs);
    }
  }
  std::filesystem::remove_all(scratch);
  XCloseDisplay(watch.x);

  std::printf("window of %d x %d, median of %d starts each\n", first->width, first->height, rounds);
  for (const Contestant* contestant : contestants) {
    std::printf("%-18s mapped %6.1f ms, first frame %6.1f ms\n", (contestant->name + ":").c_str(),
                contestant->Mapped(), contestant->Drawn());
  }
  std::printf(
      "ratio main window alone / empty window, to first frame: %.2f (the window's content)\n",
      alone.Drawn() / empty.Drawn());
  std::printf(
      "ratio batchjpeg / main window alone, to first frame: %.2f (the program's own start)\n",
      program.Drawn() / alone.Drawn());
  std::printf("ratio batchjpeg / empty window, to mapped: %.2f\n",
              program.Mapped() / empty.Mapped());
  const double ratio = program.Drawn() / empty.Drawn();
  const bool pass = ratio <= 1.5;
  std::printf("ratio batchjpeg / empty window, to first frame: %.2f (limit 1.50) %s\n", ratio,
              pass ? "PASS" : "FAIL");
  return pass ? 0 : 2;
}
