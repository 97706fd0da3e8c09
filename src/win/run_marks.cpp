#include "win/run_marks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/mark_colour.h"

namespace sorvel::win {
namespace {

// Destination AND pattern: white becomes the pattern's colour, black stays black.
constexpr DWORD kAndPattern = 0x00A000C9;
// The kept items' underline, in pixels.
constexpr LONG kUnderlineThickness = 2;

// What the box showed when its marks were last painted. A change of any of it may have
// redrawn some of the text without its marks.
struct ShownView {
  int firstLine = -1;
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  bool focused = false;
  int textLength = 0;
  RECT client{};
  friend bool operator==(const ShownView& a, const ShownView& b) {
    return a.firstLine == b.firstLine && a.selectionStart == b.selectionStart &&
           a.selectionEnd == b.selectionEnd && a.focused == b.focused &&
           a.textLength == b.textLength && EqualRect(&a.client, &b.client);
  }
};

struct BoxMarks {
  WNDPROC boxProc = nullptr;  // the box's own window procedure
  RunMarkStyle style = RunMarkStyle::kBackground;
  std::vector<text::SharedRun> runs;
  ShownView shown;
  HBRUSH brush = nullptr;
};

// The boxes that show marks, by window (UI thread only). The hook is a plain window
// procedure rather than a common-controls subclass: under Wine each message through the
// latter costs a round trip to the Wine server, and the box gets many messages per key.
std::unordered_map<HWND, BoxMarks>& MarkedBoxes() {
  static std::unordered_map<HWND, BoxMarks> boxes;
  return boxes;
}

BoxMarks* MarksOf(HWND box) {
  const auto found = MarkedBoxes().find(box);
  return found != MarkedBoxes().end() ? &found->second : nullptr;
}

ShownView CurrentView(HWND box) {
  ShownView view;
  view.firstLine = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selectionStart),
               reinterpret_cast<LPARAM>(&view.selectionEnd));
  view.focused = GetFocus() == box;
  view.textLength = GetWindowTextLengthW(box);
  GetClientRect(box, &view.client);
  return view;
}

// The messages after which the box may have scrolled, resized, changed its text or
// selection, or drawn some of its text again on its own.
bool MayMoveView(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_TIMER:  // the scrolling of a selection dragged past the edge
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_SETFONT:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_SCROLL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
      return true;
    default:
      return false;
  }
}

POINT PositionOf(HWND box, std::size_t index) {
  const auto packed = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, index, 0));
  return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The runs to draw: the box's marks without the selection while the box has the focus
// (the selection then shows in its own colours, which the marking would darken).
std::vector<text::SharedRun> RunsToDraw(HWND box, const std::vector<text::SharedRun>& runs) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (GetFocus() != box || start >= end)
    return runs;
  std::vector<text::SharedRun> kept;
  kept.reserve(runs.size() + 1);
  for (const text::SharedRun& run : runs) {
    if (run.end <= start || run.start >= end) {
      kept.push_back(run);
      continue;
    }
    if (run.start < start)
      kept.push_back({run.start, start});
    if (run.end > end)
      kept.push_back({end, run.end});
  }
  return kept;
}

// One rectangle per visible line of each run, in the box's client coordinates; `dc` has the
// box's font selected, for the width of a line's last character.
std::vector<RECT> RectsOf(HWND box, HDC dc, const std::vector<text::SharedRun>& runs) {
  std::vector<RECT> rects;
  if (runs.empty())
    return rects;
  RECT area{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int lineHeight = std::max<int>(1, metrics.tmHeight);
  const int lineCount = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
  const int first = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  const int last =
      std::min(lineCount - 1,
               first + static_cast<int>((area.bottom - area.top + lineHeight - 1) / lineHeight));
  // Every message to the box counts (under Wine each costs tens of microseconds): a line's
  // end comes from the next line's start, and only lines that show a run are read.
  std::wstring line;
  LRESULT next = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(first), 0);
  for (int number = first; number <= last && next >= 0; ++number) {
    const auto start = static_cast<std::size_t>(next);
    next = number < lineCount - 1
               ? SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(number + 1), 0)
               : -1;
    const std::size_t bound = next >= 0 ? static_cast<std::size_t>(next) : SIZE_MAX;
    auto run = std::partition_point(runs.begin(), runs.end(),
                                    [&](const text::SharedRun& r) { return r.end <= start; });
    if (run == runs.end() || run->start >= bound)
      continue;
    // The line's characters: its length, and the width of a run's last character on it.
    const std::size_t capacity =
        std::min<std::size_t>(
            next >= 0 ? bound - start
                      : static_cast<std::size_t>(SendMessageW(box, EM_LINELENGTH, start, 0)),
            0xFFFE) +
        1;
    line.assign(std::max<std::size_t>(capacity, 2), L'\0');
    *reinterpret_cast<WORD*>(line.data()) = static_cast<WORD>(line.size());
    line.resize(static_cast<std::size_t>(SendMessageW(box, EM_GETLINE, static_cast<WPARAM>(number),
                                                      reinterpret_cast<LPARAM>(line.data()))));
    const std::size_t end = start + line.size();
    const int top = area.top + (number - first) * lineHeight;
    for (; run != runs.end() && run->start < end; ++run) {
      const std::size_t from = std::max(run->start, start);
      const std::size_t to = std::min(run->end, end);
      if (from >= to)
        continue;
      // A line starts at the text area's left edge (the box wraps, so it never scrolls
      // sideways); at a wrapped line's start the box would give the end of the line before.
      const int left = from == start ? static_cast<int>(area.left) : PositionOf(box, from).x;
      int right = 0;
      if (to < end) {
        right = PositionOf(box, to).x;
      } else {
        // The line's last marked character: its left edge and its width (both halves of a
        // surrogate pair).
        std::size_t lastChar = to - 1;
        if (lastChar > from && IsLowSurrogate(line[lastChar - start]))
          --lastChar;
        SIZE size{};
        GetTextExtentPoint32W(dc, line.data() + (lastChar - start), static_cast<int>(to - lastChar),
                              &size);
        right = (lastChar == start ? static_cast<int>(area.left) : PositionOf(box, lastChar).x) +
                size.cx;
      }
      if (right > left)
        rects.push_back(RECT{left, top, right, top + lineHeight});
    }
  }
  return rects;
}

std::vector<RECT> MeasuredRects(HWND box, const std::vector<text::SharedRun>& runs) {
  HDC dc = GetDC(box);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  HGDIOBJ before = font != nullptr ? SelectObject(dc, font) : nullptr;
  std::vector<RECT> rects = RectsOf(box, dc, runs);
  if (before != nullptr)
    SelectObject(dc, before);
  ReleaseDC(box, dc);
  return rects;
}

void PaintMarks(HWND box, HDC dc, BoxMarks& marks) {
  if (marks.runs.empty())
    return;
  const std::vector<RECT> rects = MeasuredRects(box, RunsToDraw(box, marks.runs));
  const bool underline = marks.style == RunMarkStyle::kUnderline;
  if (marks.brush == nullptr)
    marks.brush = CreateSolidBrush(underline ? KeptItemColour() : RunMarkColour());
  RECT area{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const int saved = SaveDC(dc);
  // The box's text area only: the box may paint with its parent's clipping.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SelectObject(dc, marks.brush);
  for (const RECT& rect : rects) {
    if (underline) {
      // A line along the bottom of the characters' cells, below the text.
      const RECT line{rect.left, rect.bottom - kUnderlineThickness, rect.right, rect.bottom};
      FillRect(dc, &line, marks.brush);
    } else {
      PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kAndPattern);
    }
  }
  RestoreDC(dc, saved);
}

// The stretch of the text on the box's visible lines, [start, end) in UTF-16 offsets.
text::SharedRun VisibleText(HWND box) {
  RECT area{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  HDC dc = GetDC(box);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, before);
  ReleaseDC(box, dc);
  const LONG lineHeight = std::max<LONG>(1, metrics.tmHeight);
  const auto first = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
  const auto start = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(first), 0);
  // The line after the last one partly shown; none when the text ends before.
  const auto after = SendMessageW(
      box, EM_LINEINDEX,
      static_cast<WPARAM>(first + (area.bottom - area.top + lineHeight - 1) / lineHeight + 1), 0);
  return {start < 0 ? 0 : static_cast<std::size_t>(start),
          after < 0 ? SIZE_MAX : static_cast<std::size_t>(after)};
}

// The parts of the runs inside the stretch.
std::vector<text::SharedRun> VisibleRuns(std::span<const text::SharedRun> runs,
                                         text::SharedRun stretch) {
  std::vector<text::SharedRun> visible;
  auto run = std::partition_point(runs.begin(), runs.end(),
                                  [&](const text::SharedRun& r) { return r.end <= stretch.start; });
  for (; run != runs.end() && run->start < stretch.end; ++run)
    visible.push_back({std::max(run->start, stretch.start), std::min(run->end, stretch.end)});
  return visible;
}

// The box draws itself into a bitmap, the marks go on top, and the whole reaches the screen
// at once: no flicker between the box's white and its marks, and one transfer to the display.
void PaintBuffered(HWND box, BoxMarks& marks) {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(box, &paint);  // also hides the caret while the box is drawn
  RECT client{};
  GetClientRect(box, &client);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP image = CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1),
                                         std::max<LONG>(client.bottom, 1));
  HGDIOBJ before = SelectObject(memory, image);
  // The box's own background, as its parent gives it, under the text.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(box), WM_CTLCOLOREDIT,
                                                     reinterpret_cast<WPARAM>(memory),
                                                     reinterpret_cast<LPARAM>(box)));
  FillRect(memory, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
  CallWindowProcW(marks.boxProc, box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                  PRF_CLIENT | PRF_ERASEBKGND);
  PaintMarks(box, memory, marks);
  BitBlt(screen, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
         paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top,
         SRCCOPY);
  SelectObject(memory, before);
  DeleteObject(image);
  DeleteDC(memory);
  EndPaint(box, &paint);
}

LRESULT CALLBACK MarksProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxMarks* found = MarksOf(box);
  if (found == nullptr)
    return DefWindowProcW(box, message, wParam, lParam);
  BoxMarks& marks = *found;
  const WNDPROC boxProc = marks.boxProc;
  switch (message) {
    case WM_NCDESTROY: {
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProc));
      if (marks.brush != nullptr)
        DeleteObject(marks.brush);
      MarkedBoxes().erase(box);
      return CallWindowProcW(boxProc, box, message, wParam, lParam);
    }
    case WM_PAINT: {
      if (marks.runs.empty() || wParam != 0)
        return CallWindowProcW(boxProc, box, message, wParam, lParam);
      PaintBuffered(box, marks);
      if (BoxMarks* still = MarksOf(box))
        still->shown = CurrentView(box);
      return 0;
    }
    case WM_PRINTCLIENT: {
      const LRESULT result = CallWindowProcW(boxProc, box, message, wParam, lParam);
      PaintMarks(box, reinterpret_cast<HDC>(wParam), marks);
      return result;
    }
    default: {
      const LRESULT result = CallWindowProcW(boxProc, box, message, wParam, lParam);
      // Looked up again: the box may have gone while it handled the message.
      const BoxMarks* after = MarksOf(box);
      if (after != nullptr && !after->runs.empty() && MayMoveView(message) &&
          !(CurrentView(box) == after->shown))
        InvalidateRect(box, nullptr, TRUE);
      return result;
    }
  }
}

}  // namespace

COLORREF RunMarkColour() {
  return RGB(app::kOverlapMarkColour.red, app::kOverlapMarkColour.green,
             app::kOverlapMarkColour.blue);
}

COLORREF KeptItemColour() {
  return RGB(app::kKeptItemColour.red, app::kKeptItemColour.green, app::kKeptItemColour.blue);
}

void AttachRunMarks(HWND box, RunMarkStyle style) {
  if (box == nullptr || MarksOf(box) != nullptr)
    return;
  BoxMarks& marks = MarkedBoxes()[box];
  marks.style = style;
  marks.boxProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MarksProc)));
  if (marks.boxProc == nullptr)
    MarkedBoxes().erase(box);
}

void SetRunMarks(HWND box, std::span<const text::SharedRun> runs) {
  BoxMarks* marks = MarksOf(box);
  if (marks == nullptr || std::ranges::equal(marks->runs, runs))
    return;
  // A key in the source changes the runs of every result box, mostly out of their view:
  // only a box whose visible lines show other marks is painted again. (A change of the box's
  // own text repaints it anyway.)
  const bool seen = VisibleRuns(marks->runs, VisibleText(box)) !=
                    VisibleRuns({runs.begin(), runs.end()}, VisibleText(box));
  marks->runs.assign(runs.begin(), runs.end());
  if (seen)
    InvalidateRect(box, nullptr, TRUE);
}

std::vector<RECT> MarkedRects(HWND box) {
  BoxMarks* marks = MarksOf(box);
  if (marks == nullptr)
    return {};
  return MeasuredRects(box, RunsToDraw(box, marks->runs));
}

}  // namespace sorvel::win
