// The box bridge woken the Qt way: a worker's request is carried out by a queued call on the
// UI thread, and a window that goes away while workers wait leaves no call behind that could
// touch it. What the bridge does with requests is tested in tests/engine/box_bridge_test.cpp.

#include "ui/box_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "support/bridge_workers.h"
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

TEST(BoxBridge, TheQueuedCallCarriesOutRequestsOnTheUiThreadWhileWorkersWait) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  constexpr int kRounds = 10;
  // Only the UI thread's event loop carries them out.
  sorvel::testing::RunFourWorkersThroughTheBridge(
      bridge, kRounds, [](const auto& done) { return WaitUntil(done); }, "source text");
  EXPECT_EQ(window.writes.size(), 4u * kRounds);
  EXPECT_FALSE(window.ranOffUiThread);
}

TEST(BoxBridge, AWindowThatGoesAwayWhileWorkersWaitLeavesNoCallBehind) {
  for (const bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "workers stopped first" : "workers still waiting");
    FakeWindow window;
    auto bridge = std::make_unique<BoxBridge>(window.Hooks());
    std::optional<std::string> read = "unset";
    std::jthread worker([&](std::stop_token stop) {
      bridge->WriteResult(7, ResultBox::Reference2, "never shown", stop);
      read = bridge->ReadSource(7, stop);
    });
    // The queued call is Qt's own and cannot be watched without running it, which would
    // carry out the write. A short pause lets the worker post it and wait; the checks below
    // hold whether or not it has, but only then do they show that the posted call dies with
    // the window.
    std::this_thread::sleep_for(20ms);
    // As the window does when it goes away: close the bridge, which releases a waiting
    // worker even without a stop, join the workers, then go.
    if (stopFirst)
      worker.request_stop();
    bridge->Close();
    worker.join();
    bridge.reset();
    QCoreApplication::processEvents();  // the call posted to the gone window is dropped
    EXPECT_TRUE(window.writes.empty());
    EXPECT_EQ(read, std::nullopt);
  }
}

}  // namespace
}  // namespace sorvel::ui
