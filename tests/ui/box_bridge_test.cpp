// The bridge between workers and the boxes: reads and writes are carried out on the UI
// thread, stale writes are dropped there, and no worker is ever left waiting.

#include "ui/box_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "ui_fixture.h"

namespace sorvel::ui {
namespace {

using engine::JobId;
using engine::ResultBox;
using testing::WaitUntil;
using namespace std::chrono_literals;

struct Write {
  ResultBox box;
  std::string text;
};

// Hooks that record on the UI thread what the bridge asks of the window.
struct FakeWindow {
  std::thread::id uiThread = std::this_thread::get_id();
  std::string source = "source text";
  JobId current = 7;
  std::vector<Write> writes;
  bool ranOffUiThread = false;

  BoxBridge::Hooks Hooks() {
    return {
        .readSource =
            [this] {
              Check();
              return source;
            },
        .writeResult =
            [this](ResultBox box, const std::string& text) {
              Check();
              writes.push_back({box, text});
            },
        .currentJob =
            [this] {
              Check();
              return current;
            },
    };
  }
  void Check() {
    if (std::this_thread::get_id() != uiThread)
      ranOffUiThread = true;
  }
};

TEST(BoxBridge, ReadsAndWritesRunOnTheUiThreadWhileTheWorkerWaits) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  std::optional<std::string> read;
  std::atomic<bool> finished = false;
  std::jthread worker([&](std::stop_token stop) {
    read = bridge.ReadSource(7, stop);
    bridge.WriteResult(7, ResultBox::Reference3, "result", stop);
    finished = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(read, "source text");
  ASSERT_EQ(window.writes.size(), 1u);
  EXPECT_EQ(window.writes[0].box, ResultBox::Reference3);
  EXPECT_EQ(window.writes[0].text, "result");
  EXPECT_FALSE(window.ranOffUiThread);
}

TEST(BoxBridge, WritesOfAJobThatIsNoLongerCurrentAreDropped) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  std::atomic<bool> posted = false;
  std::atomic<bool> finished = false;
  // The write is posted while job 7 is current, but job 8 has begun when the UI thread
  // gets to it: the check happens there, so the old job cannot touch the box.
  std::jthread worker([&](std::stop_token stop) {
    posted = true;
    bridge.WriteResult(7, ResultBox::Reference1, "late", stop);
    bridge.WriteResult(6, ResultBox::Reference2, "older", stop);
    finished = true;
  });
  while (!posted)
    std::this_thread::yield();
  window.current = 8;
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, AStopReleasesAWorkerWhileTheUiThreadIsBusyJoiningIt) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  std::atomic<bool> waiting = false;
  std::optional<std::string> read = "unset";
  std::jthread worker([&](std::stop_token stop) {
    waiting = true;
    read = bridge.ReadSource(7, stop);
    bridge.WriteResult(7, ResultBox::Reference1, "after stop", stop);
  });
  while (!waiting)
    std::this_thread::yield();
  std::this_thread::sleep_for(20ms);  // let it post and wait; the UI thread dispatches nothing
  const auto start = std::chrono::steady_clock::now();
  worker.request_stop();
  worker.join();  // as StopAll() does on the UI thread
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(read, std::nullopt);
  // The calls it posted run later and do nothing harmful; the write is not carried out.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, ClosingReleasesWaitingWorkersAndRefusesLaterCalls) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  std::atomic<bool> waiting = false;
  std::optional<std::string> first = "unset";
  std::optional<std::string> second = "unset";
  std::jthread worker([&](std::stop_token stop) {
    waiting = true;
    first = bridge.ReadSource(7, stop);
    second = bridge.ReadSource(7, stop);
    bridge.WriteResult(7, ResultBox::Reference4, "refused", stop);
  });
  while (!waiting)
    std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  bridge.Close();
  worker.join();  // no stop requested: closing alone lets it through
  EXPECT_EQ(first, std::nullopt);
  EXPECT_EQ(second, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, CallsStillQueuedWhenTheBridgeIsDestroyedAreHarmless) {
  FakeWindow window;
  auto bridge = std::make_unique<BoxBridge>(window.Hooks());
  std::atomic<bool> waiting = false;
  std::jthread worker([&](std::stop_token stop) {
    waiting = true;
    bridge->WriteResult(7, ResultBox::Reference2, "never shown", stop);
  });
  while (!waiting)
    std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  worker.request_stop();
  worker.join();
  bridge.reset();  // the window goes away with calls still queued
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, ManyWorkersWriteInTurn) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  std::atomic<int> finished = 0;
  std::vector<std::jthread> workers;
  const ResultBox boxes[4] = {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                              ResultBox::Reference4};
  for (ResultBox box : boxes) {
    workers.emplace_back([&, box](std::stop_token stop) {
      for (int i = 0; i < 25; ++i) {
        const auto source = bridge.ReadSource(7, stop);
        bridge.WriteResult(7, box, source.value_or("?") + std::to_string(i), stop);
      }
      ++finished;
    });
  }
  ASSERT_TRUE(WaitUntil([&] { return finished == 4; }));
  workers.clear();
  EXPECT_EQ(window.writes.size(), 100u);
  EXPECT_FALSE(window.ranOffUiThread);
}

}  // namespace
}  // namespace sorvel::ui
