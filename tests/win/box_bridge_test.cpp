// The box bridge woken the Win32 way: a worker's request posts a message, and the window
// procedure carries it out on the UI thread; a wake still queued when the bridge has gone is
// harmless. What the bridge does with requests is tested in tests/engine/box_bridge_test.cpp.

#include "engine/box_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "support/bridge_workers.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using engine::BoxBridge;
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

TEST(BoxBridge, APostedMessageCarriesOutRequestsOnTheUiThreadWhileWorkersWait) {
  FakeWindow window;
  BoxBridge bridge(window.Hooks());
  window.Attach(bridge);
  constexpr int kRounds = 10;
  // Only the UI thread's message loop carries them out.
  sorvel::testing::RunFourWorkersThroughTheBridge(
      bridge, kRounds, [](const auto& done) { return PumpUntil(done); }, "source text");
  EXPECT_EQ(window.writes.size(), 4u * kRounds);
  EXPECT_FALSE(window.ranOffUiThread);
}

TEST(BoxBridge, AWindowThatGoesAwayWhileWorkersWaitLeavesAHarmlessWake) {
  for (const bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "workers stopped first" : "workers still waiting");
    FakeWindow window;
    auto bridge = std::make_unique<BoxBridge>(window.Hooks());
    window.Attach(*bridge);
    std::optional<std::string> read = "unset";
    std::jthread worker([&](std::stop_token stop) {
      bridge->WriteResult(7, ResultBox::Reference2, "never shown", stop);
      read = bridge->ReadSource(7, stop);
    });
    ASSERT_TRUE(window.WaitForWakes(1));  // posted and waiting; nothing dispatched
    // As the window does when it goes away: close the bridge, which releases a waiting
    // worker even without a stop, join the workers, then go.
    if (stopFirst)
      worker.request_stop();
    bridge->Close();
    worker.join();
    window.Detach();
    bridge.reset();  // its wake is still queued
    testing::PumpPending();
    EXPECT_TRUE(window.writes.empty());
    EXPECT_EQ(read, std::nullopt);
    EXPECT_EQ(window.wakes.load(), 1);  // the closed bridge woke nobody
  }
}

}  // namespace
}  // namespace sorvel::win
