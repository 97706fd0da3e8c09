// The result boxes of the Win32 window paint the runs they share with the source box: which
// characters come out in the marking colour, read back from the painted box, as the source or
// a result changes, under a notice, after 复制 and under a selection; and a marked box is
// never erased on the screen before its bitmap arrives. The rule itself (what a run is) is
// the core's and is tested there.

#include "win/run_marks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "services/common/leg_notices.h"
#include "win/main_window.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::PumpPending;
using testing::PumpUntil;
using testing::Wide;

// The box's client area as it was painted on the screen.
class Painted {
 public:
  explicit Painted(HWND box) {
    UpdateWindow(box);
    RECT client{};
    GetClientRect(box, &client);
    width_ = client.right;
    height_ = client.bottom;
    HDC source = GetDC(box);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(memory, image);
    BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* row = static_cast<const std::uint32_t*>(bits);
    pixels_.assign(row, row + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    SelectObject(memory, before);
    DeleteObject(image);
    DeleteDC(memory);
    ReleaseDC(box, source);
  }

  // As a COLORREF (0x00BBGGRR); black outside the area.
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
      return 0;
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  int Count(const RECT& area, COLORREF colour) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        count += At(x, y) == colour ? 1 : 0;
    }
    return count;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// One mark per character of the box other than line breaks (a surrogate pair is one): '^'
// where the character's cell shows the marking colour rather than the box's background,
// '.' where not.
std::string PaintedMarks(HWND box) {
  const Painted painted(box);
  const std::wstring text = testing::TextOf(box);
  HDC dc = GetDC(box);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  RECT area{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const auto first = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  std::string marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n')
      continue;
    const int units = IsHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data() + i, units, &size);
    // The character's line gives its top; at a wrapped line's start the box may give the
    // end of the line before as its place.
    const auto line = static_cast<int>(SendMessageW(box, EM_LINEFROMCHAR, i, 0));
    const int y = area.top + (line - first) * metrics.tmHeight;
    const auto packed = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, i, 0));
    int x = static_cast<short>(LOWORD(packed));
    if (SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0) == static_cast<LRESULT>(i))
      x = area.left;
    // Up to the next character when it is on the same line: the box may lay out a character
    // that the font lacks wider or narrower than the font measures it.
    int right = x + size.cx;
    const std::size_t next = i + static_cast<std::size_t>(units);
    if (next < text.size() && SendMessageW(box, EM_LINEFROMCHAR, next, 0) == line) {
      const auto nextPacked = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, next, 0));
      right = static_cast<short>(LOWORD(nextPacked));
    }
    const RECT cell{x + 1, y + 1, right - 1, y + metrics.tmHeight - 1};
    const int marked = painted.Count(cell, RunMarkColour());
    marks += marked > 0 && marked > painted.Count(cell, background) ? '^' : '.';
    i += static_cast<std::size_t>(units - 1);
  }
  SelectObject(dc, before);
  ReleaseDC(box, dc);
  return marks;
}

int MarkPixels(HWND box) {
  const Painted painted(box);
  RECT client{};
  GetClientRect(box, &client);
  return painted.Count(client, RunMarkColour());
}

std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

// Twenty-six characters of which the result boxes borrow runs.
constexpr char kSource[] = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥天地玄黄";

class RunMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>();
    ShowWindow(window_->Handle(), SW_SHOW);
    UpdateWindow(window_->Handle());
    PumpPending();
  }
  void TearDown() override { window_.reset(); }

  HWND Box(int number) const { return window_->Control(app::BoxName(number)); }
  void Set(int number, const std::wstring& text) {
    SendMessageW(Box(number), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    AwaitTypingPause();
  }
  // Typed at the given place of the box, as the keyboard would.
  void TypeAt(int number, std::size_t at, wchar_t c) {
    SendMessageW(Box(number), EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(Box(number), WM_CHAR, c, 1);
    AwaitTypingPause();
  }
  // A change as small as a key is measured when typing pauses: the window's timer says when.
  void AwaitTypingPause() {
    PumpPending();
    ASSERT_TRUE(testing::PumpUntil([&] { return !window_->Presenter().AwaitsTypingPause(); }));
    PumpPending();
  }

  testing::TempProgramFolder folder_;
  std::unique_ptr<MainWindow> window_;
};

struct MarkCase {
  const char* what;
  const char* source;
  std::wstring result;
  std::string marks;
};

TEST_F(RunMarksTest, PaintsTheRunsOfTheResultThatTheSourceShares) {
  const std::string twentySix = Repeat('^', 26);
  const MarkCase cases[] = {
      {"a run of 12 is not marked", kSource, L"前后甲乙丙丁戊己庚辛壬癸子丑后", Repeat('.', 15)},
      {"a run of 13 is", kSource, L"前后甲乙丙丁戊己庚辛壬癸子丑寅后",
       std::string("..") + Repeat('^', 13) + "."},
      {"two runs", kSource, L"甲乙丙丁戊己庚辛壬癸子丑寅和卯辰巳午未申酉戌亥天地玄黄",
       Repeat('^', 13) + std::string(".") + Repeat('^', 13)},
      {"a run across line breaks", kSource, L"新甲乙丙丁戊己庚\r\n辛壬癸子丑寅卯\r\n辰巳新",
       std::string(".") + Repeat('^', 16) + "."},
      {"a surrogate pair inside a run", "甲乙丙丁戊己𠮷庚辛壬癸子丑",
       L"前甲乙丙丁戊己𠮷庚辛壬癸子丑后", std::string(".") + Repeat('^', 13) + "."},
      {"a surrogate pair ending a run", "甲乙丙丁戊己庚辛壬癸子丑𠮷",
       L"甲乙丙丁戊己庚辛壬癸子丑𠮷后", Repeat('^', 13) + "."},
      {"the whole text", kSource, Wide(kSource), twentySix},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Set(1, Wide(c.source));
    Set(2, c.result);
    EXPECT_EQ(PaintedMarks(Box(2)), c.marks);
  }
}

// The source box's kept items: a light underline under exactly their cells, never the amber,
// the text left alone.
TEST_F(RunMarksTest, KeptItemsAreUnderlinedInTheSourceBox) {
  Set(1, L"模型LLM在2.5%的样本中");
  const auto underlined = [&] {
    const Painted painted(Box(1));
    RECT client{};
    GetClientRect(Box(1), &client);
    return painted.Count(client, KeptItemColour());
  };
  EXPECT_EQ(underlined(), 0);
  const std::vector<text::SharedRun> kept{{2, 5}, {6, 10}};
  window_->MarkKeptItems(kept);
  PumpPending();
  EXPECT_GT(underlined(), 0);
  EXPECT_EQ(MarkPixels(Box(1)), 0);
  EXPECT_EQ(MarkedRects(Box(1)).size(), 2u);
  EXPECT_EQ(testing::TextOf(Box(1)), L"模型LLM在2.5%的样本中");
  window_->MarkKeptItems({});
  PumpPending();
  EXPECT_EQ(underlined(), 0);
}

TEST_F(RunMarksTest, ARunThatWrapsIsMarkedOnEveryLine) {
  // Far longer than a line of the box: it wraps at least twice.
  std::wstring shared;
  for (int i = 0; i < 6; ++i)
    shared += Wide(kSource).substr(0, 20) + std::to_wstring(i);
  Set(1, shared);
  Set(2, L"新的开头" + shared + L"新的结尾");
  ASSERT_GE(SendMessageW(Box(2), EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(PaintedMarks(Box(2)), std::string("....") + Repeat('^', shared.size()) + "....");
  EXPECT_GE(MarkedRects(Box(2)).size(), 3u);
}

TEST_F(RunMarksTest, MarksFollowEveryChangeOfTheSourceAndOfTheResult) {
  Set(1, Wide(kSource));
  Set(2, L"前甲乙丙丁戊己庚辛壬癸子丑寅");
  EXPECT_EQ(PaintedMarks(Box(2)), std::string(".") + Repeat('^', 13));
  // A character typed into the source splits the shared run in two shorter ones.
  TypeAt(1, 6, L'新');
  EXPECT_EQ(PaintedMarks(Box(2)), Repeat('.', 14));
  TypeAt(1, 7, L'\b');  // deletes the character before the caret: the new one
  EXPECT_EQ(PaintedMarks(Box(2)), std::string(".") + Repeat('^', 13));
  // Typed into the result: a character inside the run unmarks it, one that extends it marks
  // the longer run.
  TypeAt(2, 14, L'卯');
  EXPECT_EQ(PaintedMarks(Box(2)), std::string(".") + Repeat('^', 14));
  TypeAt(2, 3, L'新');
  EXPECT_EQ(PaintedMarks(Box(2)), Repeat('.', 16));
  // Other boxes are left as they were.
  EXPECT_EQ(MarkPixels(Box(3)), 0);
}

TEST_F(RunMarksTest, TheShortestRunComesFromConfigIni) {
  window_.reset();
  std::ofstream(folder_.ConfigFile(), std::ios::binary) << "[Options]\r\nMatchRun=5\r\n";
  window_ = std::make_unique<MainWindow>();
  ShowWindow(window_->Handle(), SW_SHOW);
  PumpPending();
  Set(1, Wide(kSource));
  Set(2, L"前甲乙丙丁后子丑寅卯辰后");
  EXPECT_EQ(PaintedMarks(Box(2)), Repeat('.', 6) + Repeat('^', 5) + ".");
}

TEST_F(RunMarksTest, NoticesAndEmptyBoxesShowNoMarks) {
  const std::wstring waiting = Wide(services::WaitingNotice());
  // A source that holds the notice and more: only the notice rule keeps it unmarked.
  Set(1, waiting + Wide(kSource));
  Set(2, Wide(kSource));
  ASSERT_GT(MarkPixels(Box(2)), 0);
  Set(2, waiting);
  EXPECT_EQ(MarkPixels(Box(2)), 0);
  EXPECT_TRUE(MarkedRects(Box(2)).empty());
  Set(2, L"");
  EXPECT_EQ(MarkPixels(Box(2)), 0);
}

TEST_F(RunMarksTest, MarksStayAfterACopyAndBesideAFocusedSelection) {
  Set(1, Wide(kSource));
  Set(2, L"前" + Wide(kSource));
  const std::string all = std::string(".") + Repeat('^', 26);
  ASSERT_EQ(PaintedMarks(Box(2)), all);
  SendMessageW(window_->Control("按钮2"), BM_CLICK, 0, 0);
  PumpPending();
  EXPECT_EQ(testing::ClipboardText(), L"前" + Wide(kSource));
  EXPECT_EQ(PaintedMarks(Box(2)), all);

  // While the box has the focus its selection keeps the selection colours; the rest of the
  // run stays marked, and all of it once the focus has gone.
  SetForegroundWindow(window_->Handle());
  SetFocus(Box(2));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Box(2); }));
  SendMessageW(Box(2), EM_SETSEL, 5, 10);
  PumpPending();
  EXPECT_EQ(PaintedMarks(Box(2)),
            std::string(".") + Repeat('^', 4) + Repeat('.', 5) + Repeat('^', 17));
  SetFocus(Box(1));
  PumpPending();
  EXPECT_EQ(PaintedMarks(Box(2)), all);
}

TEST_F(RunMarksTest, MarksFollowTheBoxWhenItScrolls) {
  std::wstring lines;
  for (int i = 0; i < 30; ++i)
    lines += std::to_wstring(i) + L"行" + Wide(kSource) + L"\r\n";
  Set(1, Wide(kSource));
  Set(2, lines);
  SendMessageW(Box(2), EM_LINESCROLL, 0, 20);
  PumpPending();
  ASSERT_GE(SendMessageW(Box(2), EM_GETFIRSTVISIBLELINE, 0, 0), 10);
  // Every visible line shows its run, none more than once.
  const std::vector<RECT> rects = MarkedRects(Box(2));
  ASSERT_FALSE(rects.empty());
  RECT client{};
  GetClientRect(Box(2), &client);
  for (const RECT& rect : rects)
    EXPECT_LT(rect.top, client.bottom);
  const Painted painted(Box(2));
  const RECT& first = rects.front();
  EXPECT_GT(painted.Count(first, RunMarkColour()), (first.right - first.left) / 2);
}

// The erases that reach a box's own procedure: installed under the marks' hook, so it counts
// what the hook lets through. An erase that gets there clears the box on the screen before
// its bitmap arrives: the marks flash white.
WNDPROC boxOwnProc = nullptr;
int erasesReachingBox = 0;

LRESULT CALLBACK CountErases(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND)
    ++erasesReachingBox;
  return CallWindowProcW(boxOwnProc, box, message, wParam, lParam);
}

TEST_F(RunMarksTest, AMarkedBoxIsNeverErasedOnTheScreen) {
  // A box like the result boxes, its erases counted under the marks.
  HWND like = Box(2);
  RECT place{};
  GetWindowRect(like, &place);
  MapWindowPoints(nullptr, window_->Handle(), reinterpret_cast<POINT*>(&place), 2);
  HWND box = CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(like, GWL_EXSTYLE)), L"EDIT", L"",
                             static_cast<DWORD>(GetWindowLongPtrW(like, GWL_STYLE)), place.left,
                             place.top, place.right - place.left, place.bottom - place.top,
                             window_->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(box, nullptr);
  SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(box, WM_SETFONT, static_cast<WPARAM>(SendMessageW(like, WM_GETFONT, 0, 0)), TRUE);
  boxOwnProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountErases)));
  AttachRunMarks(box);
  std::wstring lines;
  for (int i = 0; i < 30; ++i)
    lines += std::to_wstring(i) + L"行" + Wide(kSource) + L"\r\n";
  SetWindowTextW(box, lines.c_str());
  // The source's characters on every line, after the line's number and 行.
  std::vector<text::SharedRun> runs;
  for (std::size_t at = lines.find(L'甲'); at != std::wstring::npos; at = lines.find(L'甲', at + 1))
    runs.push_back({at, at + 26});
  PumpPending();
  UpdateWindow(box);
  erasesReachingBox = 0;

  struct Repaint {
    const char* what;
    std::function<void()> cause;
  };
  const Repaint repaints[] = {
      {"new marks", [&] { SetRunMarks(box, runs); }},
      {"other marks", [&] { SetRunMarks(box, std::span(runs).subspan(1)); }},
      {"a key",
       [&] {
         SendMessageW(box, EM_SETSEL, 0, 0);
         SendMessageW(box, WM_CHAR, L'新', 1);
       }},
      {"a scroll", [&] { SendMessageW(box, EM_LINESCROLL, 0, 5); }},
      {"a larger box",
       [&] {
         SetWindowPos(box, nullptr, 0, 0, place.right - place.left + 60,
                      place.bottom - place.top + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
      {"an erase asked for", [&] { InvalidateRect(box, nullptr, TRUE); }},
      {"a redraw with its erase now",
       [&] { RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW); }},
  };
  for (const Repaint& repaint : repaints) {
    SCOPED_TRACE(repaint.what);
    repaint.cause();
    PumpPending();
    EXPECT_EQ(erasesReachingBox, 0);
    // Still marked, on every visible line, in a bitmap of the box's size.
    const std::vector<RECT> rects = MarkedRects(box);
    ASSERT_FALSE(rects.empty());
    const Painted painted(box);
    RECT client{};
    GetClientRect(box, &client);
    for (const RECT& rect : rects) {
      if (rect.bottom <= client.bottom) {
        EXPECT_GT(painted.Count(rect, RunMarkColour()), (rect.right - rect.left) / 2);
      }
    }
  }
  DestroyWindow(box);
}

}  // namespace
}  // namespace sorvel::win
