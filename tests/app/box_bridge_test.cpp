// The bridge between workers and the boxes, whatever wakes the UI thread: reads and writes
// are carried out on the UI thread while the worker waits, stale writes are dropped there,
// and no worker is ever left waiting on a busy or closing window.

#include "app/box_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using sorvel::jobs::JobId;
using sorvel::jobs::ResultBox;

namespace sorvel::app {
namespace {

using jobs::JobId;
using jobs::ResultBox;

using namespace std::chrono_literals;

constexpr auto kLimit = 20s;  // generous: it must hold under the sanitizers on busy cores

struct Write {
  ResultBox box;
  std::string text;
};

thread_local bool onUiThread = false;

// The window's side of the bridge: a thread of its own stands for the UI thread and drains the
// bridge whenever woken, unless it is held (busy, as the UI thread is while it joins workers).
// The hooks record what the bridge asks of the window.
class FakeWindow {
 public:
  ~FakeWindow() { Stop(); }

  BoxBridge::Hooks Hooks() {
    return {
        .readSource =
            [this] {
              std::lock_guard lock(mutex_);
              NoteThread();
              if (failReads_)
                throw std::runtime_error("the box could not be read");
              return source_;
            },
        .writeResult =
            [this](ResultBox box, const std::string& text) {
              std::lock_guard lock(mutex_);
              NoteThread();
              writes_.push_back({box, text});
            },
        .currentJob =
            [this] {
              std::lock_guard lock(mutex_);
              NoteThread();
              return current_;
            },
        // On a worker under the bridge's mutex: only notes the wake, never waits for the
        // UI thread (which never holds this mutex while it drains).
        .wake =
            [this] {
              {
                std::lock_guard lock(mutex_);
                ++wakes_;
                ++pendingWakes_;
              }
              changed_.notify_all();
            },
    };
  }

  // Starts the UI thread; it drains `bridge` until Stop().
  void Start(BoxBridge& bridge) {
    ui_ = std::jthread([this, &bridge](std::stop_token stop) { Run(bridge, stop); });
  }
  void Stop() {
    ui_.request_stop();
    if (ui_.joinable())
      ui_.join();
  }

  // While held, wakes are counted but nothing is drained.
  void Hold() {
    Set([this] { held_ = true; });
  }
  void Release() {
    Set([this] { held_ = false; });
  }
  void SetCurrent(JobId job) {
    Set([this, job] { current_ = job; });
  }
  // From now on reading the source box throws, as a window whose box cannot be read would.
  void FailReads() {
    Set([this] { failReads_ = true; });
  }

  // Waits until the wake has been called `count` times in all: the worker's request is
  // queued, and the worker waits for it (or is about to, under the bridge's mutex).
  bool WaitForWakes(int count) {
    return WaitFor([&] { return wakes_ >= count; });
  }
  // Waits until the UI thread has answered every wake so far with a drain.
  bool WaitUntilDrained() {
    return WaitFor([&] { return pendingWakes_ == 0 && !draining_; });
  }
  bool WaitFor(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLimit, done);
  }

  int Wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }
  std::vector<Write> Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  bool RanOffUiThread() {
    std::lock_guard lock(mutex_);
    return ranOffUiThread_;
  }

 private:
  void Run(BoxBridge& bridge, const std::stop_token& stop) {
    onUiThread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!changed_.wait(lock, stop, [&] { return pendingWakes_ > 0 && !held_; }))
        return;
      pendingWakes_ = 0;
      draining_ = true;
      lock.unlock();
      bridge.Drain();
      lock.lock();
      draining_ = false;
      changed_.notify_all();
    }
  }
  // Called with mutex_ held.
  void NoteThread() {
    if (!onUiThread)
      ranOffUiThread_ = true;
  }
  void Set(const std::function<void()>& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::string source_ = "source text";  // guarded by mutex_, like every member below
  JobId current_ = 7;
  std::vector<Write> writes_;
  bool ranOffUiThread_ = false;
  int wakes_ = 0;
  int pendingWakes_ = 0;
  bool held_ = false;
  bool draining_ = false;
  bool failReads_ = false;
  std::jthread ui_;  // last: stopped before the rest goes
};

// A window with its bridge and UI thread; workers made in a test go before it does.
struct Window {
  Window() { fake.Start(bridge); }
  ~Window() { fake.Stop(); }
  FakeWindow fake;
  BoxBridge bridge{fake.Hooks()};
};

TEST(BoxBridge, ReadsAndWritesRunOnTheUiThreadWhileTheWorkerWaits) {
  Window window;
  std::optional<std::string> read;
  std::jthread worker([&](std::stop_token stop) {
    read = window.bridge.ReadSource(7, stop);
    window.bridge.WriteResult(7, ResultBox::Reference3, "result", stop);
  });
  worker.join();  // returns only once both were carried out
  EXPECT_EQ(read, "source text");
  const auto writes = window.fake.Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].box, ResultBox::Reference3);
  EXPECT_EQ(writes[0].text, "result");
  EXPECT_FALSE(window.fake.RanOffUiThread());
}

TEST(BoxBridge, WritesOfAJobThatIsNoLongerCurrentAreDropped) {
  Window window;
  window.fake.Hold();
  // The write is queued while job 7 is current, but job 8 has begun when the UI thread gets
  // to it: the check happens there, so the old job cannot touch the box.
  std::jthread worker([&](std::stop_token stop) {
    window.bridge.WriteResult(7, ResultBox::Reference1, "late", stop);
    window.bridge.WriteResult(6, ResultBox::Reference2, "older", stop);
    window.bridge.WriteResult(8, ResultBox::Reference3, "current", stop);
  });
  ASSERT_TRUE(window.fake.WaitForWakes(1));
  window.fake.SetCurrent(8);
  window.fake.Release();
  worker.join();
  const auto writes = window.fake.Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].text, "current");
}

TEST(BoxBridge, AStopOrACloseReleasesWaitingWorkersWhileTheUiThreadIsBusy) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "stop");
    Window window;
    window.fake.Hold();  // busy, as when it joins the workers
    std::optional<std::string> first = "unset";
    std::optional<std::string> second = "unset";
    std::jthread worker([&](std::stop_token stop) {
      first = window.bridge.ReadSource(7, stop);
      second = window.bridge.ReadSource(7, stop);
      window.bridge.WriteResult(7, ResultBox::Reference1, "after stop", stop);
    });
    ASSERT_TRUE(window.fake.WaitForWakes(1));  // queued and waiting; nothing drained
    const auto start = std::chrono::steady_clock::now();
    if (close)
      window.bridge.Close();  // as the window does when it goes away; no stop needed
    else
      worker.request_stop();
    worker.join();  // as the UI thread does when it stops every job
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit);
    EXPECT_EQ(first, std::nullopt);
    // Later calls are refused at once, without waking the UI thread again.
    EXPECT_EQ(second, std::nullopt);
    EXPECT_EQ(window.fake.Wakes(), 1);
    // The UI thread, free again, answers the wake it was given and finds nothing to do.
    window.fake.Release();
    ASSERT_TRUE(window.fake.WaitUntilDrained());
    EXPECT_TRUE(window.fake.Writes().empty());
    if (close) {
      EXPECT_EQ(window.bridge.ReadSource(7, std::stop_token()), std::nullopt);
      EXPECT_EQ(window.fake.Wakes(), 1);
    }
  }
}

TEST(BoxBridge, ARequestGivenUpIsNeverCarriedOutLater) {
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "read" : "write");
    Window window;
    window.fake.Hold();
    std::optional<std::string> source = "unset";
    std::jthread worker([&](std::stop_token stop) {
      if (read)
        source = window.bridge.ReadSource(7, stop);
      else
        window.bridge.WriteResult(7, ResultBox::Reference2, "never shown", stop);
    });
    ASSERT_TRUE(window.fake.WaitForWakes(1));
    worker.request_stop();
    worker.join();
    // The bridge stays open: a stop gives up only that worker's request, so the UI thread's
    // drain, when it comes, must not find it.
    window.fake.Release();
    ASSERT_TRUE(window.fake.WaitUntilDrained());
    EXPECT_TRUE(window.fake.Writes().empty());
    if (read) {
      EXPECT_EQ(source, std::nullopt);
    }
    // The bridge still serves others.
    EXPECT_EQ(window.bridge.ReadSource(7, std::stop_token()), "source text");
  }
}

TEST(BoxBridge, AHookThatThrowsAnswersItsWorkerAndTheUiThreadGoesOn) {
  Window window;
  window.fake.FailReads();
  bool threw = false;
  std::jthread failing([&](std::stop_token stop) {
    try {
      window.bridge.ReadSource(7, stop);
    } catch (const std::runtime_error&) {
      threw = true;  // the worker's own error handling shows it in its box
    }
  });
  failing.join();  // answered, not left waiting for a stop
  EXPECT_TRUE(threw);
  // The drain that met the exception went on, and the bridge still serves every worker.
  std::jthread writer([&](std::stop_token stop) {
    window.bridge.WriteResult(7, ResultBox::Reference2, "ok", stop);
  });
  writer.join();
  const auto writes = window.fake.Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].text, "ok");
}

TEST(BoxBridge, ManyWorkersWriteInTurn) {
  Window window;
  constexpr int kRounds = 25;
  {
    std::vector<std::jthread> workers;
    for (ResultBox box : {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                          ResultBox::Reference4}) {
      workers.emplace_back([&, box](std::stop_token stop) {
        for (int i = 0; i < kRounds; ++i) {
          const auto source = window.bridge.ReadSource(7, stop);
          window.bridge.WriteResult(7, box, source.value_or("?") + std::to_string(i), stop);
        }
      });
    }
    // Joined without a stop (a jthread's destructor would request one): each returns once
    // all of its requests were carried out.
    for (std::jthread& worker : workers)
      worker.join();
  }
  const auto writes = window.fake.Writes();
  EXPECT_EQ(writes.size(), 4u * kRounds);
  // Each worker's writes land whole and in its own order.
  std::map<ResultBox, int> next;
  for (const Write& write : writes)
    EXPECT_EQ(write.text, "source text" + std::to_string(next[write.box]++));
  EXPECT_EQ(next.size(), 4u);
  EXPECT_FALSE(window.fake.RanOffUiThread());
}

}  // namespace
}  // namespace sorvel::app
