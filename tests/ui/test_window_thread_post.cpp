// Tasks posted from other threads run on the window thread, in order, and are dropped
// once the poster is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>
#include <thread>
#include <vector>

#include "main/ui/window_thread_post.h"

namespace bj::ui {
namespace {

TEST(WindowThreadPost, RunsTasksOnTheWindowThreadInOrder) {
  WindowThreadPost post;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread poster([task = post.Poster(), &ran, &threads] {
    for (int i = 0; i < 3; ++i) {
      task([i, &ran, &threads] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  poster.join();
  EXPECT_TRUE(ran.empty());  // queued, not run by the posting thread
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (const auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(WindowThreadPost, DropsWhatIsQueuedOrPostedAfterItIsGone) {
  std::optional<WindowThreadPost> post(std::in_place);
  const auto task = post->Poster();
  int ran = 0;
  task([&] { ++ran; });
  post.reset();
  task([&] { ++ran; });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace bj::ui
