// The Win32 main window's chapter wiring under Wine: the chapter's row from the control
// table, the progress bar, the read-only source box, a file dropped on the window
// (WM_DROPFILES) and the question box (its default button starts, Esc cancels). What the chapter
// does is tested in tests/app; here, that the window draws it and forwards its messages.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "app/chapter_document.h"
#include "app/window_texts.h"
#include "win/main_window.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::TextOf;
using testing::Wide;

// Runs `action` on the next message box captioned "Sorvel" once it is open, with the texts
// of its controls.
struct BoxHook {
  std::function<void(HWND box, const std::wstring& texts)> action;
  std::chrono::steady_clock::time_point deadline;
};

BoxHook& Hook() {
  static BoxHook hook;
  return hook;
}

BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  reinterpret_cast<std::wstring*>(texts)->append(TextOf(child)).append(L"\n");
  return TRUE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Sorvel");
  if (box == nullptr && std::chrono::steady_clock::now() < Hook().deadline)
    return;
  KillTimer(nullptr, timer);
  if (box == nullptr) {
    ADD_FAILURE() << "no message box opened";
    return;
  }
  std::wstring texts;
  EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
  auto action = std::move(Hook().action);
  action(box, texts);
}

void OnNextMessageBox(std::function<void(HWND, const std::wstring&)> action) {
  Hook() = {std::move(action), std::chrono::steady_clock::now() + std::chrono::seconds(20)};
  SetTimer(nullptr, 0, 10, LookForBox);
}

// A drop of one file as the shell hands it to the window.
HDROP DropOf(const std::wstring& path) {
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), path.c_str(),
              path.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class ChapterWindowTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder_;
};

TEST_F(ChapterWindowTest, TheChaptersRowProgressBarAndReadOnlySourceBox) {
  MainWindow window;
  EXPECT_EQ(TextOf(window.Control("按钮9")), Wide("打开文档…"));
  EXPECT_EQ(TextOf(window.Control("按钮10")), Wide("关闭文档"));
  EXPECT_EQ(TextOf(window.Control("按钮11")), Wide("保存文档"));
  HWND bar = window.Control("进度条1");
  ASSERT_NE(bar, nullptr);
  window.SetProgress(3, 12);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 12);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
  HWND source = window.Control("编辑框1");
  window.SetSourceReadOnly(true);
  EXPECT_NE(GetWindowLongPtrW(source, GWL_STYLE) & ES_READONLY, 0);
  window.SetSourceReadOnly(false);
  EXPECT_EQ(GetWindowLongPtrW(source, GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(ChapterWindowTest, ADroppedFileGoesToThePresenter) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  const std::wstring before = TextOf(window.Control("编辑框1"));
  // A file that is not there: the window says why, whether or not the build reads documents,
  // and the source box keeps its text.
  std::wstring said;
  OnNextMessageBox([&](HWND box, const std::wstring& texts) {
    said = texts;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  SendMessageW(window.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(
                   DropOf(folder_.ConfigFile().parent_path().wstring() + L"\\没有这个文件.docx")),
               0);
  EXPECT_FALSE(said.empty());
  if (!app::ChapterDocument::Available()) {
    EXPECT_NE(said.find(Wide(app::kDocumentsAbsentNotice)), std::wstring::npos);
  }
  EXPECT_FALSE(window.Presenter().HasDocument());
  EXPECT_EQ(TextOf(window.Control("编辑框1")), before);
}

TEST_F(ChapterWindowTest, TheQuestionBoxStartsByItsDefaultButtonAndCancelsAsEscDoes) {
  MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  // Enter clicks the dialog's default button; Esc is the dialog's IDCANCEL.
  for (const auto& [command, started] : {std::pair{0, true}, {IDCANCEL, false}}) {
    OnNextMessageBox([command = command](HWND box, const std::wstring& texts) {
      EXPECT_NE(texts.find(L"是否开始？"), std::wstring::npos);
      const int defaultButton = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0));
      EXPECT_EQ(defaultButton, IDOK);
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(command != 0 ? command : defaultButton), 0);
    });
    EXPECT_EQ(window.AskToStart(u"即将改写。是否开始？"), started);
  }
}

}  // namespace
}  // namespace sorvel::win
