// The box bridge woken the Qt way: a worker's request is carried out by a queued call on the
// UI thread, and a window that goes away while workers wait leaves no call behind that could
// touch it. What the bridge does with requests is tested in tests/app/box_bridge_test.cpp.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "qt/main_window.h"
#include "support/bridge_workers.h"
#include "ui_fixture.h"

using sorvel::jobs::ResultBox;

namespace sorvel::qt {
namespace {

using jobs::ResultBox;
using testing::WaitUntil;
using namespace std::chrono_literals;

TEST(BoxBridge, TheQueuedCallCarriesOutRequestsOnTheUiThreadWhileWorkersWait) {
  testing::TempProgramFolder folder;
  MainWindow window;
  window.SetBoxText(1, u"source text");
  // Only the UI thread's event loop carries them out.
  sorvel::testing::RunFourWorkersThroughTheBridge(
      window.Presenter().Bridge(), 10, [](const auto& done) { return WaitUntil(done); },
      "source text");
}

TEST(BoxBridge, AWindowThatGoesAwayWhileWorkersWaitLeavesNoCallBehind) {
  for (const bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "workers stopped first" : "workers still waiting");
    testing::TempProgramFolder folder;
    auto window = std::make_unique<MainWindow>();
    std::optional<std::string> read = "unset";
    jobs::BoxAccess& bridge = window->Presenter().Bridge();
    std::jthread worker([&](std::stop_token stop) {
      bridge.WriteResult(0, ResultBox::Reference2, "never shown", stop);
      read = bridge.ReadSource(0, stop);
    });
    // The queued call is Qt's own and cannot be watched without running it, which would
    // carry out the write. A short pause lets the worker post it and wait; the checks below
    // hold whether or not it has, but only then do they show that the posted call dies with
    // the window.
    std::this_thread::sleep_for(20ms);
    // As the window does when it goes away: the presenter closes the bridge, which releases
    // a waiting worker even without a stop; the worker is joined; then the window goes.
    if (stopFirst)
      worker.request_stop();
    window->Presenter().ShutDown();
    worker.join();
    EXPECT_EQ(window->BoxText(2), u"");
    window.reset();
    QCoreApplication::processEvents();  // the call posted to the gone window is dropped
    EXPECT_EQ(read, std::nullopt);
  }
}

}  // namespace
}  // namespace sorvel::qt
