// Small confirmations in the Win32 windows: 复制 says "已复制" for about a second, 修改
// with a blank source box says so and starts nothing, and the settings window says why it
// opened when 修改 found no APPID and key.

#include <gtest/gtest.h>

#include <chrono>

#include "win/dpi_scale.h"
#include "win/main_window.h"
#include "win/settings_layout.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::PumpUntil;
using testing::TextOf;

const std::wstring kCopied = L"已复制";

void SetBox(MainWindow& window, int number, const std::wstring& text) {
  SendMessageW(window.Control(L"编辑框" + std::to_wstring(number)), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(MainWindow& window, const std::wstring& button) {
  SendMessageW(window.Control(button), BM_CLICK, 0, 0);
}

// Closes every settings window that opens while it lives, and counts them: 修改 must open
// none, and one that opened anyway must not leave the test waiting in its modal loop.
class SettingsWindowWatch {
 public:
  SettingsWindowWatch() {
    opened_ = 0;
    timer_ = SetTimer(nullptr, 0, 10, CloseAny);
  }
  ~SettingsWindowWatch() { KillTimer(nullptr, timer_); }
  SettingsWindowWatch(const SettingsWindowWatch&) = delete;
  SettingsWindowWatch& operator=(const SettingsWindowWatch&) = delete;

  int Opened() const { return opened_; }

 private:
  static void CALLBACK CloseAny(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND settings = FindWindowW(L"SorvelSettingsWindow", nullptr)) {
      ++opened_;
      SendMessageW(settings, WM_CLOSE, 0, 0);
    }
  }
  static inline int opened_ = 0;
  UINT_PTR timer_ = 0;
};

class UserFeedbackTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder_;
};

TEST_F(UserFeedbackTest, CopySaysCopiedForAboutASecond) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  SetBox(window, 3, L"some text");
  HWND copy = window.Control(L"按钮3");
  const auto clicked = std::chrono::steady_clock::now();
  Click(window, L"按钮3");
  EXPECT_EQ(TextOf(copy), kCopied);
  EXPECT_EQ(testing::ClipboardText(), L"some text");
  EXPECT_EQ(TextOf(window.Control(L"按钮2")), L"复制");
  ASSERT_TRUE(PumpUntil([&] { return TextOf(copy) == L"复制"; }));
  // Timers may fire a little early, never much.
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(900));

  // An empty box copies nothing, so there is nothing to confirm.
  Click(window, L"按钮4");
  testing::PumpPending();
  EXPECT_EQ(TextOf(window.Control(L"按钮4")), L"复制");
}

TEST_F(UserFeedbackTest, EveryCopyButtonConfirmsOnItsOwn) {
  MainWindow window;
  for (int number = 2; number <= 5; ++number)
    SetBox(window, number, L"框" + std::to_wstring(number));
  for (int number = 2; number <= 5; ++number)
    Click(window, L"按钮" + std::to_wstring(number));
  for (int number = 2; number <= 5; ++number)
    EXPECT_EQ(TextOf(window.Control(L"按钮" + std::to_wstring(number))), kCopied) << number;
  EXPECT_TRUE(PumpUntil([&] {
    for (int number = 2; number <= 5; ++number) {
      if (TextOf(window.Control(L"按钮" + std::to_wstring(number))) != L"复制")
        return false;
    }
    return true;
  }));
  // A window closed while a button confirms leaves nothing behind.
  Click(window, L"按钮2");
  DestroyWindow(window.Handle());
  testing::PumpPending();
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST_F(UserFeedbackTest, ModifyWithABlankSourceSaysSoAndStartsNothing) {
  folder_.Store("", "appid", "key");  // 修改 could start a job
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  HWND notice = window.SourceNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(IsWindowVisible(notice));
  for (int number = 2; number <= 5; ++number)
    SetBox(window, number, L"结果" + std::to_wstring(number));

  // ASCII white space, line breaks, tabs and full-width spaces all count as nothing.
  for (const wchar_t* blank : {L"", L"   ", L"\r\n\t \r\n", L"\u3000\u3000", L" \t\u3000\r\n"}) {
    SCOPED_TRACE(testing::Wide("blank ") + blank);
    SetBox(window, 1, blank);
    EXPECT_FALSE(IsWindowVisible(notice));  // any edit takes the notice away
    Click(window, L"按钮1");
    EXPECT_TRUE(IsWindowVisible(notice));
    EXPECT_EQ(TextOf(notice), L"请先在此输入需要修改的内容，再点击【修改】。");
    EXPECT_EQ(window.Engine().CurrentJob(), 0u);
    for (int number = 2; number <= 5; ++number)
      EXPECT_EQ(TextOf(window.Control(L"编辑框" + std::to_wstring(number))),
                L"结果" + std::to_wstring(number));
  }
  // The notice lies inside the box and moved no control.
  RECT inside{};
  GetClientRect(window.Control(L"编辑框1"), &inside);
  const RECT place = testing::PlaceOf(notice);
  RECT both{};
  IntersectRect(&both, &place, &inside);
  EXPECT_TRUE(EqualRect(&both, &place));
  const RECT box = testing::PlaceOf(window.Control(L"编辑框1"));
  EXPECT_EQ(box.left, Scale(8, WindowDpi(window.Handle())));

  // Typing takes it away.
  testing::TypeText(window.Control(L"编辑框1"), L"一");
  EXPECT_FALSE(IsWindowVisible(notice));
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
}

TEST_F(UserFeedbackTest, BlankSourceWithoutCredentialsOpensNoSettingsWindow) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  SettingsWindowWatch watch;
  SetBox(window, 1, L" \r\n");
  Click(window, L"按钮1");
  testing::PumpPending();
  EXPECT_TRUE(IsWindowVisible(window.SourceNotice()));
  EXPECT_EQ(watch.Opened(), 0);
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
  EXPECT_TRUE(IsWindowEnabled(window.Handle()));

  // With text to reword, the missing credentials count again; the notice goes.
  SetBox(window, 1, L"原文");
  Click(window, L"按钮1");  // returns once the watch closed the settings window
  EXPECT_EQ(watch.Opened(), 1);
  EXPECT_FALSE(IsWindowVisible(window.SourceNotice()));
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
}

// The fields, buttons and labels of the settings window in their usual places (96 DPI).
struct Placed {
  int id;
  RECT place;
};
const Placed kSettingsControls[] = {
    {303, {23, 9, 103, 34}},
    {kTitleFieldId, {110, 8, 360, 33}},
    {301, {25, 40, 105, 65}},
    {kAppIdFieldId, {110, 40, 360, 65}},
    {302, {21, 75, 101, 100}},
    {kKeyFieldId, {110, 75, 360, 100}},
    {kApplyButtonId, {45, 110, 140, 140}},
    {kSaveButtonId, {220, 110, 315, 140}},
};

TEST_F(UserFeedbackTest, ModifyWithoutCredentialsSaysWhyAboveTheFields) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  bool checked = false;
  testing::OnNextSettingsWindow([&](HWND settings) {
    const UINT dpi = WindowDpi(settings);
    HWND why = GetDlgItem(settings, kReasonLabelId);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(TextOf(why), L"请先填写百度翻译开放平台的 APPID 和密钥，再点击修改。");
    EXPECT_TRUE(IsWindowVisible(why));
    const LONG_PTR style = GetWindowLongPtrW(why, GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_CENTER);
    const RECT line = testing::PlaceOf(why);
    const RECT expectedLine = ScaleRect({12, 8, 362, 28}, dpi);
    EXPECT_TRUE(EqualRect(&line, &expectedLine));
    // The whole line fits its label.
    HDC dc = GetDC(why);
    const auto oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(why, WM_GETFONT, 0, 0)));
    const std::wstring reason = TextOf(why);
    SIZE extent{};
    GetTextExtentPoint32W(dc, reason.c_str(), static_cast<int>(reason.size()), &extent);
    SelectObject(dc, oldFont);
    ReleaseDC(why, dc);
    EXPECT_LE(extent.cx, line.right - line.left);

    // One line more at the top; the rest as usual below it, and still a fixed window.
    RECT outer{};
    GetWindowRect(settings, &outer);
    EXPECT_EQ(outer.right - outer.left, Scale(380, dpi));
    EXPECT_EQ(outer.bottom - outer.top, Scale(183 + 26, dpi));
    EXPECT_FALSE(GetWindowLongPtrW(settings, GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    RECT client{};
    GetClientRect(settings, &client);
    for (const Placed& c : kSettingsControls) {
      SCOPED_TRACE(c.id);
      RECT expected = c.place;
      OffsetRect(&expected, 0, 26);
      expected = ScaleRect(expected, dpi);
      const RECT actual = testing::PlaceOf(GetDlgItem(settings, c.id));
      EXPECT_TRUE(EqualRect(&actual, &expected));
      EXPECT_GE(actual.top, line.bottom);
      EXPECT_LE(actual.bottom, client.bottom);
    }
    // The title field has the focus as always.
    EXPECT_EQ(GetFocus(), GetDlgItem(settings, kTitleFieldId));
    checked = true;
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
  Click(window, L"按钮1");  // returns when the settings window has closed
  EXPECT_TRUE(checked);
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);

  // Through 参数设置 it looks as always.
  checked = false;
  testing::OnNextSettingsWindow([&](HWND settings) {
    const UINT dpi = WindowDpi(settings);
    EXPECT_EQ(GetDlgItem(settings, kReasonLabelId), nullptr);
    RECT outer{};
    GetWindowRect(settings, &outer);
    EXPECT_EQ(outer.bottom - outer.top, Scale(183, dpi));
    for (const Placed& c : kSettingsControls) {
      const RECT expected = ScaleRect(c.place, dpi);
      const RECT actual = testing::PlaceOf(GetDlgItem(settings, c.id));
      EXPECT_TRUE(EqualRect(&actual, &expected)) << c.id;
    }
    checked = true;
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
  Click(window, L"按钮6");
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace sorvel::win
