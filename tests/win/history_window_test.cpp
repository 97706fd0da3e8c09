// The Win32 历史 list, driven by its messages over a stand-in for the main presenter (what the
// list does with a real store is tested in tests/app): open, search, 恢复 and 删除, a row of
// the longest first line, and the main window's 历史 button opening it.

#include "win/history_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/window_texts.h"
#include "store/press_record.h"
#include "win/dpi_scale.h"
#include "win/main_window.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::TextOf;

// Stands in for the main presenter: it keeps presses in a vector, filters them by substring,
// records each restored id and reports success for every call.
class StubSource final : public app::HistorySource {
 public:
  std::vector<store::PressSummary> ListHistory(std::string_view search) override {
    std::vector<store::PressSummary> found;
    for (const auto& press : presses) {
      // An empty search matches every press, because finding an empty string returns 0. The search
      // 论文 keeps only id 4.
      if (press.firstLine.find(search) != std::string::npos)
        found.push_back(press);
    }
    return found;
  }
  bool RestoreHistory(std::int64_t id) override {
    restored.push_back(id);
    return true;
  }
  bool RemoveHistory(std::int64_t id) override {
    // An id that is not present leaves the vector unchanged, and the call still returns true.
    std::erase_if(presses, [&](const auto& press) { return press.id == id; });
    return true;
  }
  bool ClearHistory() override {
    presses.clear();
    return true;
  }
  // The first test expects row 0 to show 第二篇文章, so the list is expected to keep this order: id 9
  // first, then id 4.
  std::vector<store::PressSummary> presses{{9, 1797163200, "第二篇文章", 12},
                                           {4, 1797163100, "第一篇论文", 30}};
  std::vector<std::int64_t> restored;
};

// Runs `action` on the list window once it is open (from inside its modal loop).
struct ListHook {
  std::function<void(HistoryWindow&)> action;
  std::chrono::steady_clock::time_point deadline;
};

ListHook& Hook() {
  static ListHook hook;
  return hook;
}

// Polls every 10 ms until the list window exists and is visible, or until the 20 s deadline
// passes. A timer with no window posts to the thread's queue, so the list's modal loop dispatches
// it and the action runs inside that loop.
void CALLBACK LookForList(HWND, UINT, UINT_PTR timer, DWORD) {
  ListHook& hook = Hook();
  HWND found = FindWindowW(L"SorvelHistoryWindow", nullptr);
  if ((found == nullptr || !IsWindowVisible(found)) &&
      std::chrono::steady_clock::now() < hook.deadline)
    return;
  KillTimer(nullptr, timer);
  // Moving the action out leaves the hook empty for the next OnNextList.
  auto action = std::move(hook.action);
  HistoryWindow* list = HistoryWindow::FromHandle(found);
  // When the deadline passes with no window, this records a test failure and the action never
  // runs.
  if (list == nullptr) {
    ADD_FAILURE() << "no history window opened";
    return;
  }
  action(*list);
}

// Call this before HistoryWindow::Open, because Open returns only once the list has closed. The
// timer is the only way back into the test while the list is open.
void OnNextList(std::function<void(HistoryWindow&)> action) {
  Hook() = {std::move(action), std::chrono::steady_clock::now() + std::chrono::seconds(20)};
  SetTimer(nullptr, 0, 10, LookForList);
}

int RowCount(HistoryWindow& list) {
  return static_cast<int>(SendMessageW(list.Control(app::kHistoryRows), LB_GETCOUNT, 0, 0));
}

// LB_GETTEXTLEN gives the length without the terminating null. LB_GETTEXT writes that null into
// the slot the string keeps past its end.
std::wstring Row(HistoryWindow& list, int row) {
  HWND rows = list.Control(app::kHistoryRows);
  std::wstring text(
      static_cast<std::size_t>(SendMessageW(rows, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0)),
      L'\0');
  SendMessageW(rows, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  return text;
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

TEST(HistoryWindowTest, OpensSearchesRemovesAndRestores) {
  StubSource source;
  bool ran = false;
  OnNextList([&](HistoryWindow& list) {
    ran = true;
    ASSERT_EQ(RowCount(list), 2);
    EXPECT_NE(Row(list, 0).find(L"第二篇文章"), std::wstring::npos);
    EXPECT_EQ(TextOf(list.Control(app::kHistoryStatus)), Wide(app::HistoryCountText(2)));

    // The edit control sends EN_CHANGE from SetWindowTextW, so the list refilters before the next
    // line counts its rows.
    SetWindowTextW(list.Control(app::kHistorySearchField), L"论文");  // EN_CHANGE follows
    ASSERT_EQ(RowCount(list), 1);
    EXPECT_NE(Row(list, 0).find(L"第一篇论文"), std::wstring::npos);
    SetWindowTextW(list.Control(app::kHistorySearchField), L"");
    ASSERT_EQ(RowCount(list), 2);

    SendMessageW(list.Control(app::kHistoryRows), LB_SETCURSEL, 0, 0);
    // Row 0 is id 9 here, so id 4 is the one row left.
    Click(list.Control(app::kHistoryRemoveButton));
    ASSERT_EQ(RowCount(list), 1);
    EXPECT_NE(Row(list, 0).find(L"第一篇论文"), std::wstring::npos);

    SendMessageW(list.Control(app::kHistoryRows), LB_SETCURSEL, 0, 0);
    // Row 0 is now id 4, which is why restored must equal {4} once Open returns.
    Click(list.Control(app::kHistoryRestoreButton));  // closes the list
  });
  HistoryWindow::Open(nullptr, source);
  EXPECT_TRUE(ran);
  EXPECT_EQ(source.restored, std::vector<std::int64_t>{4});
  EXPECT_EQ(FindWindowW(L"SorvelHistoryWindow", nullptr), nullptr);
}

// The longest row the list can get, a first line of kFirstLineLength wide characters and
// 参考五's share at 100 %, shows whole beside the scroll bar that many rows bring.
TEST(HistoryWindowTest, TheLongestRowShowsWhole) {
  StubSource source;
  std::string line;
  // This builds a line of kFirstLineLength wide characters.
  for (std::size_t k = 0; k < store::kFirstLineLength; ++k)
    line += "髓";
  source.presses = {{1, 1797163200, line, 100}};
  bool ran = false;
  OnNextList([&](HistoryWindow& list) {
    ran = true;
    HWND rows = list.Control(app::kHistoryRows);
    ASSERT_EQ(RowCount(list), 1);
    const std::wstring row = Row(list, 0);
    EXPECT_NE(row.find(L"100%"), std::wstring::npos);
    HDC dc = GetDC(rows);
    const HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(rows, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, row.c_str(), static_cast<int>(row.size()), &extent);
    SelectObject(dc, before);
    ReleaseDC(rows, dc);
    RECT client{};
    GetClientRect(rows, &client);
    const UINT dpi = WindowDpi(rows);
    // The row is measured in the list's own font. That width plus 4 pixels must fit in the client
    // width minus a vertical scroll bar at the window's DPI.
    EXPECT_LE(extent.cx + 4, client.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi));
    // Closing the parent ends the modal loop, so Open returns.
    PostMessageW(GetParent(rows), WM_CLOSE, 0, 0);
  });
  HistoryWindow::Open(nullptr, source);
  EXPECT_TRUE(ran);
}

TEST(HistoryWindowTest, TheMainWindowsButtonOpensItAndEscClosesIt) {
  testing::TempProgramFolder folder;
  MainWindow window;
  ASSERT_NE(window.Control("按钮8"), nullptr);
  EXPECT_EQ(TextOf(window.Control("按钮8")), Wide(app::kHistoryCaption));
  bool ran = false;
  OnNextList([&](HistoryWindow& list) {
    ran = true;
    EXPECT_FALSE(IsWindowEnabled(window.Handle()));
    testing::PressKey(list.Control(app::kHistorySearchField), VK_ESCAPE);
  });
  // BM_CLICK runs the button's handler before it returns, and that handler runs the list's modal
  // loop.
  SendMessageW(window.Control("按钮8"), BM_CLICK, 0, 0);  // returns when it has closed
  EXPECT_TRUE(ran);
  EXPECT_TRUE(IsWindowEnabled(window.Handle()));
  EXPECT_EQ(FindWindowW(L"SorvelHistoryWindow", nullptr), nullptr);
}

}  // namespace
}  // namespace sorvel::win
