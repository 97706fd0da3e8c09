// The Win32 main window grows: its first size is its smallest and keeps the fixed layout, and
// at every size its controls stand where the layout (tested in tests/app) puts them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/control_table.h"
#include "win/dpi_scale.h"
#include "win/main_window.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::PlaceOf;
using testing::PumpUntil;

constexpr SIZE kFirstClient{715, 614};

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

RECT At(LONG left, LONG top, LONG width, LONG height) {
  return RECT{left, top, left + width, top + height};
}

// The client size in layout pixels.
SIZE ClientOf(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  const int dpi = static_cast<int>(WindowDpi(window));
  return SIZE{MulDiv(area.right, 96, dpi), MulDiv(area.bottom, 96, dpi)};
}

// Sizes the window so that its client area is `client` layout pixels.
void ResizeClient(HWND window, SIZE client) {
  const UINT dpi = WindowDpi(window);
  RECT outer{0, 0, Scale(static_cast<int>(client.cx), dpi),
             Scale(static_cast<int>(client.cy), dpi)};
  AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Resizes and waits until the client area has the size. Under Wine the X server's answer to
// an earlier change (the window being shown) can arrive late on a loaded machine and put the
// old size back, so the size is asked for again while the wait lasts.
bool ResizeClientAndWait(HWND window, SIZE client) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    ResizeClient(window, client);
    if (PumpUntil(
            [&] {
              const SIZE now = ClientOf(window);
              return now.cx == client.cx && now.cy == client.cy;
            },
            std::chrono::seconds(3)))
      return true;
  }
  return false;
}

// Every control stands where the main window's layout puts it for the client size (exact at
// the tests' 96 DPI; within a pixel otherwise).
void ExpectLaidOutFor(MainWindow& window, SIZE client, bool fifthResult = true) {
  const UINT dpi = WindowDpi(window.Handle());
  for (const app::ControlEntry& control : app::MainControls()) {
    SCOPED_TRACE(control.name);
    if (!fifthResult && app::InFifthResultRow(control)) {
      EXPECT_FALSE(IsWindowVisible(window.Control(control.name)));
      continue;
    }
    const app::LayoutRect place = app::MainPlace(control, {client.cx, client.cy}, fifthResult);
    const RECT expected = ScaleRect(At(place.left, place.top, place.width, place.height), dpi);
    const RECT actual = PlaceOf(window.Control(control.name));
    EXPECT_TRUE(EqualRect(&actual, &expected)) << Show(actual) << " vs " << Show(expected);
  }
}

class WindowGrowthTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder_;
};

TEST_F(WindowGrowthTest, ExtraRoomGoesToTheBoxesAndGroupsStayBesideThem) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  const LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  const SIZE first = ClientOf(window.Handle());
  EXPECT_EQ(first.cx, kFirstClient.cx);
  EXPECT_EQ(first.cy, kFirstClient.cy);
  ExpectLaidOutFor(window, kFirstClient);

  // Sizes whose extra height does not divide by six, and one wider only.
  for (const SIZE size : {SIZE{1015, 889}, SIZE{716, 615}, SIZE{900, 614}, SIZE{715, 626}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    ASSERT_TRUE(ResizeClientAndWait(window.Handle(), size));
    ExpectLaidOutFor(window, size);
  }
  // Back at the first size, everything stands exactly where the fixed layout put it.
  ASSERT_TRUE(ResizeClientAndWait(window.Handle(), kFirstClient));
  const UINT dpi = WindowDpi(window.Handle());
  for (const app::ControlEntry& control : app::MainControls()) {
    const app::LayoutRect place = app::PlaceInWindow(app::MainControls(), control);
    const RECT expected = ScaleRect(At(place.left, place.top, place.width, place.height), dpi);
    const RECT actual = PlaceOf(window.Control(control.name));
    EXPECT_TRUE(EqualRect(&actual, &expected)) << control.name;
  }
}

TEST_F(WindowGrowthTest, TheFirstSizeIsTheSmallest) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  RECT outer{};
  GetWindowRect(window.Handle(), &outer);
  MINMAXINFO limits{};
  SendMessageW(window.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, outer.right - outer.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, outer.bottom - outer.top);

  // Asked for less, it keeps its first size and layout.
  SetWindowPos(window.Handle(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  testing::PumpPending();
  const SIZE client = ClientOf(window.Handle());
  EXPECT_EQ(client.cx, kFirstClient.cx);
  EXPECT_EQ(client.cy, kFirstClient.cy);
  ExpectLaidOutFor(window, kFirstClient);
}

TEST_F(WindowGrowthTest, WithoutTheFifthResultTheWindowKeepsTheFourResultsLayout) {
  {
    std::ofstream file(folder_.ConfigFile(), std::ios::binary | std::ios::app);
    file << "[Options]\r\nBestOfSentences=0\r\n";
  }
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  testing::PumpPending();
  const SIZE first = ClientOf(window.Handle());
  EXPECT_EQ(first.cx, 715);
  EXPECT_EQ(first.cy, 518);
  ExpectLaidOutFor(window, first, false);
  MINMAXINFO limits{};
  SendMessageW(window.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT outer{};
  GetWindowRect(window.Handle(), &outer);
  EXPECT_EQ(limits.ptMinTrackSize.y, outer.bottom - outer.top);
  ResizeClient(window.Handle(), SIZE{900, 603});
  ASSERT_TRUE(PumpUntil([&] { return ClientOf(window.Handle()).cy == 603; }));
  ExpectLaidOutFor(window, SIZE{900, 603}, false);
}

// Wine hands maximizing to the X window manager, and the tests' virtual display runs none, so
// the size a maximized window gets is not seen here: the test checks that the window can be
// maximized and sets no limit on its size; the layout for a large size is checked above.
TEST_F(WindowGrowthTest, CanBeMaximized) {
  MainWindow window;
  MINMAXINFO limits{};
  limits.ptMaxSize = {100000, 100000};
  limits.ptMaxTrackSize = {100000, 100000};
  SendMessageW(window.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMaxSize.x, 100000);
  EXPECT_EQ(limits.ptMaxTrackSize.y, 100000);
  ShowWindow(window.Handle(), SW_MAXIMIZE);
  testing::PumpPending();
  EXPECT_TRUE(IsZoomed(window.Handle()));
  ShowWindow(window.Handle(), SW_RESTORE);
  testing::PumpPending();
  EXPECT_FALSE(IsZoomed(window.Handle()));
  const SIZE client = ClientOf(window.Handle());
  EXPECT_EQ(client.cx, kFirstClient.cx);
  EXPECT_EQ(client.cy, kFirstClient.cy);
  ExpectLaidOutFor(window, kFirstClient);
}

}  // namespace
}  // namespace sorvel::win
