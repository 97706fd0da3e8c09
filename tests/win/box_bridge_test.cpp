// The box bridge woken the Win32 way: a worker's request posts a message to the main window,
// whose window procedure carries it out on the UI thread; a wake still queued when the window
// has gone is harmless. What the bridge does with requests is tested in
// tests/app/box_bridge_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "support/bridge_workers.h"
#include "win/main_window.h"
#include "win_fixture.h"

using sorvel::jobs::ResultBox;

namespace sorvel::win {
namespace {

using jobs::ResultBox;
using testing::PumpUntil;
using namespace std::chrono_literals;

TEST(BoxBridge, APostedMessageCarriesOutRequestsOnTheUiThreadWhileWorkersWait) {
  testing::TempProgramFolder folder;
  MainWindow window;
  window.SetBoxText(1, u"source text");
  // Only the UI thread's message loop carries them out.
  sorvel::testing::RunFourWorkersThroughTheBridge(
      window.Presenter().Bridge(), 10, [](const auto& done) { return PumpUntil(done); },
      "source text");
}

TEST(BoxBridge, AWindowThatGoesAwayWhileWorkersWaitLeavesAHarmlessWake) {
  for (const bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "workers stopped first" : "workers still waiting");
    testing::TempProgramFolder folder;
    auto window = std::make_unique<MainWindow>();
    jobs::BoxAccess& bridge = window->Presenter().Bridge();
    std::optional<std::string> read = "unset";
    std::jthread worker([&](std::stop_token stop) {
      bridge.WriteResult(0, ResultBox::Reference2, "never shown", stop);
      read = bridge.ReadSource(0, stop);
    });
    // The posted wake cannot be watched without dispatching it; a short pause lets the worker
    // post it and wait. The checks hold either way.
    std::this_thread::sleep_for(20ms);
    // As the window does when it goes away: the presenter closes the bridge, which releases a
    // waiting worker even without a stop; the worker is joined; then the window goes.
    if (stopFirst)
      worker.request_stop();
    window->Presenter().ShutDown();
    worker.join();
    EXPECT_EQ(window->BoxText(2), u"");
    window.reset();
    testing::PumpPending();  // the wake posted to the gone window finds nothing
    EXPECT_EQ(read, std::nullopt);
  }
}

}  // namespace
}  // namespace sorvel::win
