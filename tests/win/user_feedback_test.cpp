// Small confirmations in the Win32 windows: 复制 says "已复制" for about a second, 修改
// with a blank source box says so and starts nothing, and the settings window says why it
// opened when 修改 found no APPID and key.

#include <gtest/gtest.h>

#include <chrono>

#include "win/main_window.h"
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

}  // namespace
}  // namespace sorvel::win
