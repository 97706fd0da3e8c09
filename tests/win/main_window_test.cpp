// The main window drawn with Win32, driven by its messages: its controls built from the table,
// what it draws when told, and its events reaching the presenter (the behaviour itself is
// tested in tests/app).

#include "win/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/url_opener.h"
#include "app/user_guide.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "win/dpi_scale.h"
#include "win/theme.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::PumpUntil;
using testing::TextOf;
using testing::Wide;

RECT ToRect(const app::LayoutRect& place) {
  return RECT{place.left, place.top, place.left + place.width, place.top + place.height};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

const wchar_t* ClassOf(app::ControlKind kind) {
  switch (kind) {
    case app::ControlKind::kTextBox:
    case app::ControlKind::kField:
    case app::ControlKind::kSecretField:
      return L"Edit";
    case app::ControlKind::kButton:
    case app::ControlKind::kDefaultButton:
    case app::ControlKind::kGroupBox:
    case app::ControlKind::kCheckBox:
    case app::ControlKind::kRevealToggle:
      return L"Button";
    case app::ControlKind::kChoice:
      return L"ComboBox";
    case app::ControlKind::kProgressBar:
      return L"msctls_progress32";
    case app::ControlKind::kCentredLabel:
    case app::ControlKind::kLeftLabel:
      break;
  }
  return L"Static";
}

class MainWindowTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder_;
};

TEST_F(MainWindowTest, ControlsAreBuiltFromTheTable) {
  MainWindow window;
  const UINT dpi = WindowDpi(window.Handle());
  for (const app::ControlEntry& control : app::MainControls()) {
    SCOPED_TRACE(control.name);
    HWND handle = window.Control(control.name);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetParent(handle), window.Handle());
    EXPECT_EQ(GetDlgCtrlID(handle), control.id);
    const RECT expected = ScaleRect(ToRect(app::PlaceInWindow(app::MainControls(), control)), dpi);
    const RECT actual = testing::PlaceOf(handle);
    EXPECT_TRUE(SameRect(actual, expected)) << Show(actual) << " vs " << Show(expected);
    wchar_t className[32] = {};
    GetClassNameW(handle, className, 32);
    EXPECT_EQ(lstrcmpiW(className, ClassOf(control.kind)), 0);
    // The start-up count replaces 标签1's text; every other control shows the table's.
    if (std::string_view(control.name) != "标签1") {
      EXPECT_EQ(TextOf(handle), Wide(control.text));
    }
  }
  for (int i = 1; i <= 5; ++i) {
    const LONG_PTR style = GetWindowLongPtrW(window.Control("标签" + std::to_string(i)), GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_CENTER);
    EXPECT_TRUE(style & SS_CENTERIMAGE);
    const LONG_PTR box = GetWindowLongPtrW(window.Control(app::BoxName(i)), GWL_STYLE);
    EXPECT_TRUE(box & ES_MULTILINE);
    EXPECT_TRUE(box & ES_WANTRETURN);
    EXPECT_TRUE(box & WS_VSCROLL);
    EXPECT_FALSE(box & (WS_HSCROLL | ES_AUTOHSCROLL));  // long lines wrap
  }
  // The tab order is the layout's: each box, then the button beside it, 参数设置 last.
  const char* tabOrder[] = {"编辑框1", "按钮1",   "编辑框2", "按钮2",   "编辑框3",
                            "按钮3",   "编辑框4", "按钮4",   "编辑框5", "按钮5",
                            "编辑框6", "按钮7",   "按钮6"};
  for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(window.Handle(), window.Control(tabOrder[i]), FALSE),
              window.Control(tabOrder[i + 1]))
        << tabOrder[i];
  }
  EXPECT_EQ(TextOf(window.Handle()), L"Sorvel");
}

TEST_F(MainWindowTest, OpensCentredAtItsFirstSizeWithItsIcon) {
  MainWindow window;
  const UINT dpi = WindowDpi(window.Handle());
  // The client area the layout was made for, in a frame that can be resized.
  RECT client{};
  GetClientRect(window.Handle(), &client);
  EXPECT_EQ(client.right, Scale(715, dpi));
  EXPECT_EQ(client.bottom, Scale(614, dpi));
  const LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);

  RECT expectedOuter = client;
  AdjustWindowRectExForDpi(&expectedOuter, static_cast<DWORD>(style), FALSE, 0, dpi);
  const int width = expectedOuter.right - expectedOuter.left;
  const int height = expectedOuter.bottom - expectedOuter.top;
  RECT outer{};
  GetWindowRect(window.Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& screen = monitor.rcMonitor;
  EXPECT_EQ(outer.left, screen.left + (screen.right - screen.left - width) / 2);
  EXPECT_EQ(outer.top, screen.top + (screen.bottom - screen.top - height) / 2);

  // Every control lies inside the client area.
  for (const app::ControlEntry& control : app::MainControls()) {
    const RECT place = testing::PlaceOf(GetDlgItem(window.Handle(), control.id));
    RECT both{};
    IntersectRect(&both, &place, &client);
    EXPECT_TRUE(SameRect(both, place))
        << control.id << " " << Show(place) << " in " << Show(client);
  }
  EXPECT_NE(SendMessageW(window.Handle(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(window.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainWindowTest, BoxesShowWhatTheyAreToldWithEveryCharacterAndLineBreak) {
  MainWindow window;
  // CR LF, and a lone CR or LF, each become the CR LF an edit control shows as a line break.
  window.SetBoxText(3, u"第一行\r\n第二行\rthird\nfourth");
  EXPECT_EQ(TextOf(window.Control("编辑框3")), L"第一行\r\n第二行\r\nthird\r\nfourth");
  EXPECT_EQ(window.BoxText(3), u"第一行\r\n第二行\r\nthird\r\nfourth");
  // Characters outside GBK and outside the Basic Multilingual Plane come back as they went in.
  const std::u16string rare = u"CO\u2082 m\u00B2 Schr\u00F6dinger e\u0301 \U00020BB7 \U0001F600";
  window.SetBoxText(4, rare);
  EXPECT_EQ(window.BoxText(4), rare);
}

TEST_F(MainWindowTest, EveryChangeOfABoxReachesThePresenter) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  // Set as a worker's write is, and typed as a user does: the counter follows.
  SendMessageW(window.Control("编辑框5"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\u6B63\u5728"));
  EXPECT_EQ(TextOf(window.Control("标签5")), L"2字");
  HWND box = window.Control("编辑框2");
  testing::TypeText(box, L"ab");
  EXPECT_EQ(TextOf(window.Control("标签2")), L"2字");
  testing::PressKey(box, VK_RETURN);  // a line break, not 修改
  testing::TypeText(box, L"c");
  EXPECT_EQ(TextOf(box), L"ab\r\nc");
  EXPECT_EQ(TextOf(window.Control("标签2")), L"4字");
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
}

TEST_F(MainWindowTest, TheSourceNoticeLiesOverTheEmptySourceBoxUntilItIsEdited) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  HWND notice = window.SourceNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(IsWindowVisible(notice));
  SendMessageW(window.Control("编辑框1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  SendMessageW(window.Control("按钮1"), BM_CLICK, 0, 0);
  testing::PumpPending();
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_EQ(TextOf(notice), Wide(app::kEmptySourceNotice));
  EXPECT_EQ(GetParent(notice), window.Control("编辑框1"));  // it moves no control
  testing::TypeText(window.Control("编辑框1"), L"x");
  EXPECT_FALSE(IsWindowVisible(notice));
}

TEST_F(MainWindowTest, ACopySaysCopiedForAboutASecond) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  HWND copy = window.Control("按钮3");
  window.SetBoxText(3, u"text");
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(copy, BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(copy), Wide(app::kCopiedCaption));
  EXPECT_EQ(TextOf(window.Control("按钮2")), L"复制");  // the others keep their own text
  EXPECT_TRUE(PumpUntil([&] { return TextOf(copy) == L"复制"; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(MainWindowTest, ABoxHoldsALongText) {
  MainWindow window;
  // Far beyond an edit control's default limit of 32 767 characters: 2 000 paragraphs of
  // 50 characters.
  std::wstring text;
  for (int i = 0; i < 2000; ++i)
    text += std::wstring(50, L'字') + L"\r\n";
  HWND box = window.Control("编辑框3");
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EXPECT_EQ(GetWindowTextLengthW(box), 104000);
  EXPECT_EQ(TextOf(window.Control("标签3")), L"102000字");
  // Typing goes on past the old limit too.
  SendMessageW(box, EM_SETSEL, 104000, 104000);
  testing::TypeText(box, L"ab");
  EXPECT_EQ(GetWindowTextLengthW(box), 104002);
}

TEST_F(MainWindowTest, CopyButtonsCopyTheWholeTextOfTheirBox) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  const wchar_t* texts[5] = {L"参考一的全文，含中文和English。", L"第二\r\n段", L"third box",
                             L"最后一个框：四", L"参考五：逐句择优"};
  for (int number = 2; number <= 6; ++number) {
    SCOPED_TRACE(number);
    HWND box = window.Control("编辑框" + std::to_string(number));
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(texts[number - 2]));
    SendMessageW(box, EM_SETSEL, 1, 2);
    testing::SetClipboardText(L"earlier");
    SendMessageW(window.Control(app::CopyButtonName(number)), BM_CLICK, 0, 0);
    testing::PumpPending();
    EXPECT_EQ(testing::ClipboardText(), texts[number - 2]);
    // The user's selection comes back: none is left behind unseen.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 2u);
  }
}

// A box scrolled down with the caret near its top: 复制 copies everything and leaves the box
// showing the lines it showed, the caret where it was.
TEST_F(MainWindowTest, CopyKeepsTheLinesInViewAndTheCaret) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  HWND box = window.Control("编辑框3");
  std::wstring text;
  for (int line = 0; line < 200; ++line)
    text += L"第" + std::to_wstring(line) + L"行\r\n";
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(box, EM_SETSEL, 3, 3);
  SendMessageW(box, EM_LINESCROLL, 0, 120);
  testing::PumpPending();
  const LRESULT firstLine = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
  ASSERT_GT(firstLine, 50);
  SendMessageW(window.Control("按钮3"), BM_CLICK, 0, 0);
  testing::PumpPending();
  EXPECT_EQ(testing::ClipboardText(), text);
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
}

TEST_F(MainWindowTest, TheFifthResultSaysWhereEachSentenceCameFrom) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  // Sentences of 15 characters, longer than the shortest marked run.
  const std::u16string first = u"甲乙丙丁戊己庚辛壬癸子丑寅卯。";
  const std::u16string second = u"辰巳午未申酉戌亥天地玄黄宇宙。";
  const std::u16string firstReworded = u"日月盈昃辰宿列张寒来暑往秋收。";
  const std::u16string secondReworded = u"冬藏闰余成岁律吕调阳云腾致雨。";
  window.SetBoxText(1, first + second);
  window.SetBoxText(2, firstReworded + second);
  window.SetBoxText(3, first + secondReworded);
  testing::PumpPending();
  ASSERT_EQ(window.BoxText(6), firstReworded + secondReworded);
  HWND box = window.Control("编辑框6");
  // A point inside the character at an offset.
  const auto pointAt = [&](WPARAM offset) {
    const auto corner = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, offset, 0));
    return POINT{static_cast<SHORT>(LOWORD(corner)) + 3, static_cast<SHORT>(HIWORD(corner)) + 3};
  };
  EXPECT_EQ(window.BestOfOriginAt(pointAt(0)), u"来自参考一");
  EXPECT_EQ(window.BestOfOriginAt(pointAt(16)), u"来自参考二");
  // The mouse over the box makes the tooltip; the box is its one tool, whose text is asked
  // for when it shows.
  EXPECT_EQ(window.BestOfTip(), nullptr);
  const POINT over = pointAt(16);
  SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  ASSERT_NE(window.BestOfTip(), nullptr);
  EXPECT_EQ(SendMessageW(window.BestOfTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
  // Typed into, 参考五 keeps the user's text and no longer says where it came from.
  SendMessageW(box, EM_SETSEL, 0, 0);
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
  testing::PumpPending();
  EXPECT_EQ(window.BestOfOriginAt(pointAt(16)), u"");
}

TEST_F(MainWindowTest, CopyOfAnEmptyBoxCopiesNothing) {
  MainWindow window;
  testing::SetClipboardText(L"earlier");
  SendMessageW(window.Control("按钮4"), BM_CLICK, 0, 0);
  testing::PumpPending();
  EXPECT_EQ(testing::ClipboardText(), L"earlier");
}

TEST_F(MainWindowTest, EscClosesTheWindowFromEveryControl) {
  const char* controls[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5",
                            "编辑框6", "按钮1",   "按钮2",   "按钮3",   "按钮4",
                            "按钮5",   "按钮6",   "按钮7"};
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    MainWindow window;
    ShowWindow(window.Handle(), SW_SHOW);
    testing::PressKey(window.Control(name), VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return window.Handle() == nullptr; }));
  }
}

TEST_F(MainWindowTest, LogOffAndShutDownSaveThisMonthsUseBeforeTheProgramIsEnded) {
  MainWindow window;
  window.Presenter().Usage().Add(accounts::Service::kTencent, 42);
  // The system asks whether the session may end: the window agrees and has the use saved.
  EXPECT_NE(SendMessageW(window.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(config::LoadUsage().tencent, 42u);
  // The session ends: what was counted since is saved too, with every job stopped.
  window.Presenter().Usage().Add(accounts::Service::kTencent, 8);
  SendMessageW(window.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(config::LoadUsage().tencent, 50u);
  EXPECT_FALSE(window.Engine().Busy());
}

TEST_F(MainWindowTest, EnterWhereNoControlTakesItFiresModify) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  bool settingsOpened = false;
  // No credentials: 修改 shows itself by opening the settings window.
  testing::OnNextSettingsWindow([&](HWND settings) {
    settingsOpened = true;
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
  testing::PressKey(window.Handle(), VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return settingsOpened; }));
  EXPECT_TRUE(IsWindowEnabled(window.Handle()));
}

TEST_F(MainWindowTest, EnterOnACopyButtonCopiesAndStartsNothing) {
  folder_.Store("", "appid", "key");  // 修改 would start a job, which must not happen
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  SendMessageW(window.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"copied"));
  testing::SetClipboardText(L"earlier");
  testing::PressKey(window.Control("按钮2"), VK_RETURN);
  EXPECT_EQ(testing::ClipboardText(), L"copied");
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
}

TEST_F(MainWindowTest, F1OpensTheGuideBesideTheProgramFromEveryKindOfControl) {
  const std::filesystem::path guide =
      folder_.ConfigFile().parent_path() / std::u8string(u8"使用说明.html");
  std::ofstream(guide) << "<html></html>";
  std::vector<std::string> opened;
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  for (const char* name : {"编辑框1", "编辑框6", "按钮1"}) {
    SCOPED_TRACE(name);
    opened.clear();
    testing::PressKey(window.Control(name), VK_F1);
    EXPECT_EQ(opened, std::vector<std::string>{app::FileUrl(guide)});
  }
  app::SetUrlOpener([](std::string_view) {});
}

}  // namespace
}  // namespace sorvel::win
