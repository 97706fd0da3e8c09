// The bridge between workers and the boxes: reads and writes are carried out on the UI
// thread, woken by a posted message; stale writes are dropped there, and no worker is ever
// left waiting.

#include "win/box_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "win_fixture.h"

namespace sorvel::win {
namespace {

using engine::JobId;
using engine::ResultBox;
using testing::PumpUntil;
using namespace std::chrono_literals;

constexpr UINT kWake = WM_APP + 7;

struct Write {
  ResultBox box;
  std::string text;
};

// The window side of the bridge: a message-only window that drains the bridge when woken,
// and hooks that record on the UI thread what the bridge asks of the window.
class FakeWindow {
 public:
  FakeWindow() {
    static const ATOM registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &FakeWindow::Proc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"SorvelBridgeTestWindow";
      return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    window_ = CreateWindowExW(0, L"SorvelBridgeTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~FakeWindow() { DestroyWindow(window_); }

  void Attach(BoxBridge& bridge) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bridge));
  }
  void Detach() { SetWindowLongPtrW(window_, GWLP_USERDATA, 0); }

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
        .wake =
            [this] {
              ++wakes;
              PostMessageW(window_, kWake, 0, 0);
            },
    };
  }

  // Waits (without dispatching) until a worker has queued `count` requests in all.
  bool WaitForWakes(int count) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (wakes.load() < count) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::yield();
    }
    return true;
  }

  std::thread::id uiThread = std::this_thread::get_id();
  std::string source = "source text";
  JobId current = 7;
  std::vector<Write> writes;
  bool ranOffUiThread = false;
  std::atomic<int> wakes = 0;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWake) {
      if (auto* bridge = reinterpret_cast<BoxBridge*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        bridge->Drain();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  void Check() {
    if (std::this_thread::get_id() != uiThread)
      ranOffUiThread = true;
  }

  HWND window_ = nullptr;
};

TEST(BoxBridge, ReadsAndWritesRunOnTheUiThreadWhileTheWorkerWaits) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  window.Attach(bridge);
  std::optional<std::string> read;
  std::atomic<bool> finished = false;
  std::jthread worker([&](std::stop_token stop) {
    read = bridge.ReadSource(7, stop);
    bridge.WriteResult(7, ResultBox::Reference3, "result", stop);
    finished = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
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
  window.Attach(bridge);
  std::atomic<bool> finished = false;
  // The write is queued while job 7 is current, but job 8 has begun when the UI thread gets
  // to it: the check happens there, so the old job cannot touch the box.
  std::jthread worker([&](std::stop_token stop) {
    bridge.WriteResult(7, ResultBox::Reference1, "late", stop);
    bridge.WriteResult(6, ResultBox::Reference2, "older", stop);
    finished = true;
  });
  ASSERT_TRUE(window.WaitForWakes(1));
  window.current = 8;
  ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, AStopOrACloseReleasesWaitingWorkersWhileTheUiThreadIsBusy) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "stop");
    FakeWindow window;
    BoxBridge bridge(window.Hooks());
    window.Attach(bridge);
    std::optional<std::string> read = "unset";
    std::jthread worker([&](std::stop_token stop) {
      read = bridge.ReadSource(7, stop);
      bridge.WriteResult(7, ResultBox::Reference1, "after stop", stop);
    });
    ASSERT_TRUE(window.WaitForWakes(1));  // queued and waiting; nothing dispatched
    const auto start = std::chrono::steady_clock::now();
    if (close)
      bridge.Close();  // as the window does when it goes away
    else
      worker.request_stop();
    worker.join();  // as StopAll() does on the UI thread
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(read, std::nullopt);
    // The wake it posted is dispatched later and does nothing; the write never happens.
    testing::PumpPending();
    EXPECT_TRUE(window.writes.empty());
    // A closed bridge refuses at once.
    if (close) {
      EXPECT_EQ(bridge.ReadSource(7, std::stop_token()), std::nullopt);
    }
  }
}

TEST(BoxBridge, AWakeAfterTheBridgeIsGoneIsHarmless) {
  FakeWindow window;
  auto bridge = std::make_unique<BoxBridge>(window.Hooks());
  window.Attach(*bridge);
  std::jthread worker([&](std::stop_token stop) {
    bridge->WriteResult(7, ResultBox::Reference2, "never shown", stop);
  });
  ASSERT_TRUE(window.WaitForWakes(1));
  worker.request_stop();
  worker.join();
  window.Detach();
  bridge.reset();  // the window goes away with its wake still queued
  testing::PumpPending();
  EXPECT_TRUE(window.writes.empty());
}

TEST(BoxBridge, ManyWorkersWriteInTurn) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  window.Attach(bridge);
  std::atomic<int> finished = 0;
  std::vector<std::jthread> workers;
  for (ResultBox box : {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                        ResultBox::Reference4}) {
    workers.emplace_back([&, box](std::stop_token stop) {
      for (int i = 0; i < 25; ++i) {
        const auto source = bridge.ReadSource(7, stop);
        bridge.WriteResult(7, box, source.value_or("?") + std::to_string(i), stop);
      }
      ++finished;
    });
  }
  ASSERT_TRUE(PumpUntil([&] { return finished == 4; }));
  workers.clear();
  EXPECT_EQ(window.writes.size(), 100u);
  EXPECT_FALSE(window.ranOffUiThread);
}

}  // namespace
}  // namespace sorvel::win
