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

// The box's visible lines as read from it: read once after the box has changed, and kept
// until a message reaches the box that may change its text, layout, view or selection.
// Under Wine every message to the box costs a trip to the Wine server, so a key in the
// source, which changes the marks of four boxes that see nothing of it, reads none of them.
struct VisibleLines {
  bool known = false;
  ShownView view;
  RECT area{};  // the text area, EM_GETRECT
  int lineHeight = 1;
  int lineCount = 0;
  // Where lines first..last start, and where the line after the last starts (SIZE_MAX when
  // the text ends on the last visible line).
  std::vector<std::size_t> starts;
  // The visible lines' own characters, read when a run first needs them.
  std::vector<std::wstring> texts;
  std::vector<bool> textRead;
  // The left edges of characters asked for so far, by offset.
  std::unordered_map<std::size_t, int> lefts;
  // The rectangles of the runs drawn last, and those runs (their visible parts).
  bool rectsKnown = false;
  std::vector<text::SharedRun> drawnRuns;
  std::vector<RECT> rects;
};

// The bitmap the box is drawn into before it reaches the screen: kept while the box keeps
// its size, so a paint allocates nothing.
struct PaintSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ firstBitmap = nullptr;
  SIZE size{};
};

struct BoxMarks {
  WNDPROC boxProc = nullptr;  // the box's own window procedure
  RunMarkStyle style = RunMarkStyle::kBackground;
  std::vector<text::SharedRun> runs;
  ShownView shown;
  VisibleLines lines;
  PaintSurface surface;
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

// The messages that only read the box or draw it as it is: the visible lines read before
// them still hold after them. Any other message may change them.
bool OnlyReads(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_PRINT:
    case WM_PRINTCLIENT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
    case WM_GETOBJECT:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_COPY:
    case EM_GETSEL:
    case EM_GETRECT:
    case EM_GETLINE:
    case EM_GETLINECOUNT:
    case EM_GETFIRSTVISIBLELINE:
    case EM_GETMODIFY:
    case EM_GETMARGINS:
    case EM_GETLIMITTEXT:
    case EM_CANUNDO:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
      return true;
    case WM_MOUSEMOVE:  // without a button held, the box only follows the pointer
      return (wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0;
    default:
      return false;
  }
}

bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The box's font selected into a device context, for the box's line height and the width
// of a line's last character.
class BoxFontDc {
 public:
  explicit BoxFontDc(HWND box) : box_(box), dc_(GetDC(box)) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    before_ = font != nullptr ? SelectObject(dc_, font) : nullptr;
  }
  ~BoxFontDc() {
    if (before_ != nullptr)
      SelectObject(dc_, before_);
    ReleaseDC(box_, dc_);
  }
  BoxFontDc(const BoxFontDc&) = delete;
  BoxFontDc& operator=(const BoxFontDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND box_;
  HDC dc_;
  HGDIOBJ before_ = nullptr;
};

// Reads the box's visible lines when they are not known.
const VisibleLines& LinesOf(HWND box, BoxMarks& marks) {
  VisibleLines& lines = marks.lines;
  if (lines.known)
    return lines;
  lines = VisibleLines{};
  lines.view = CurrentView(box);
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines.area));
  {
    const BoxFontDc font(box);
    TEXTMETRICW metrics{};
    GetTextMetricsW(font.Get(), &metrics);
    lines.lineHeight = std::max<int>(1, metrics.tmHeight);
  }
  lines.lineCount = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
  const int first = lines.view.firstLine;
  const int last = std::min(
      lines.lineCount - 1,
      first + static_cast<int>((lines.area.bottom - lines.area.top + lines.lineHeight - 1) /
                               lines.lineHeight));
  for (int number = first; number <= last + 1; ++number) {
    const LRESULT start = number < lines.lineCount
                              ? SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(number), 0)
                              : -1;
    if (start < 0) {
      lines.starts.push_back(SIZE_MAX);
      break;
    }
    lines.starts.push_back(static_cast<std::size_t>(start));
  }
  if (lines.starts.empty())
    lines.starts.push_back(SIZE_MAX);
  const std::size_t shown = lines.starts.size() - 1;
  lines.texts.assign(shown, {});
  lines.textRead.assign(shown, false);
  lines.known = true;
  return lines;
}

// The characters of the `index`-th visible line (counted from the first visible one).
const std::wstring& LineText(HWND box, VisibleLines& lines, std::size_t index) {
  if (lines.textRead[index])
    return lines.texts[index];
  const std::size_t start = lines.starts[index];
  const std::size_t next = lines.starts[index + 1];
  const std::size_t capacity =
      std::min<std::size_t>(
          next != SIZE_MAX ? next - start
                           : static_cast<std::size_t>(SendMessageW(box, EM_LINELENGTH, start, 0)),
          0xFFFE) +
      1;
  std::wstring& line = lines.texts[index];
  line.assign(std::max<std::size_t>(capacity, 2), L'\0');
  *reinterpret_cast<WORD*>(line.data()) = static_cast<WORD>(line.size());
  line.resize(static_cast<std::size_t>(
      SendMessageW(box, EM_GETLINE, static_cast<WPARAM>(lines.view.firstLine) + index,
                   reinterpret_cast<LPARAM>(line.data()))));
  lines.textRead[index] = true;
  return line;
}

int LeftOf(HWND box, VisibleLines& lines, std::size_t index) {
  const auto known = lines.lefts.find(index);
  if (known != lines.lefts.end())
    return known->second;
  const auto packed = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, index, 0));
  const int left = static_cast<short>(LOWORD(packed));
  lines.lefts.emplace(index, left);
  return left;
}

// The stretch of the text on the box's visible lines, [start, end) in UTF-16 offsets.
text::SharedRun VisibleText(const VisibleLines& lines) {
  return {lines.starts.size() > 1 ? lines.starts.front() : 0, lines.starts.back()};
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

// The runs to draw on the visible lines: the box's marks without the selection while the
// box has the focus (the selection then shows in its own colours, which the marking would
// darken).
std::vector<text::SharedRun> RunsToDraw(const VisibleLines& lines,
                                        const std::vector<text::SharedRun>& runs) {
  std::vector<text::SharedRun> visible = VisibleRuns(runs, VisibleText(lines));
  const DWORD start = lines.view.selectionStart;
  const DWORD end = lines.view.selectionEnd;
  if (!lines.view.focused || start >= end)
    return visible;
  std::vector<text::SharedRun> kept;
  kept.reserve(visible.size() + 1);
  for (const text::SharedRun& run : visible) {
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

// One rectangle per visible line of each run, in the box's client coordinates.
std::vector<RECT> RectsOf(HWND box, VisibleLines& lines, const std::vector<text::SharedRun>& runs) {
  std::vector<RECT> rects;
  if (runs.empty())
    return rects;
  const BoxFontDc font(box);  // for the width of a line's last marked character
  const LONG left = lines.area.left;
  for (std::size_t index = 0; index + 1 < lines.starts.size(); ++index) {
    const std::size_t start = lines.starts[index];
    const std::size_t bound = lines.starts[index + 1];
    auto run = std::partition_point(runs.begin(), runs.end(),
                                    [&](const text::SharedRun& r) { return r.end <= start; });
    if (run == runs.end() || run->start >= bound)
      continue;
    const std::wstring& line = LineText(box, lines, index);
    const std::size_t end = start + line.size();
    const int top = lines.area.top + static_cast<int>(index) * lines.lineHeight;
    for (; run != runs.end() && run->start < end; ++run) {
      const std::size_t from = std::max(run->start, start);
      const std::size_t to = std::min(run->end, end);
      if (from >= to)
        continue;
      // A line starts at the text area's left edge (the box wraps, so it never scrolls
      // sideways); at a wrapped line's start the box would give the end of the line before.
      const int x = from == start ? static_cast<int>(left) : LeftOf(box, lines, from);
      int right = 0;
      if (to < end) {
        right = LeftOf(box, lines, to);
      } else {
        // The line's last marked character: its left edge and its width (both halves of a
        // surrogate pair).
        std::size_t lastChar = to - 1;
        if (lastChar > from && IsLowSurrogate(line[lastChar - start]))
          --lastChar;
        SIZE size{};
        GetTextExtentPoint32W(font.Get(), line.data() + (lastChar - start),
                              static_cast<int>(to - lastChar), &size);
        right =
            (lastChar == start ? static_cast<int>(left) : LeftOf(box, lines, lastChar)) + size.cx;
      }
      if (right > x)
        rects.push_back(RECT{x, top, right, top + lines.lineHeight});
    }
  }
  return rects;
}

// The rectangles of the marks as the box shows now, measured again only when the box or
// the marks on its visible lines have changed since.
const std::vector<RECT>& MeasuredRects(HWND box, BoxMarks& marks) {
  LinesOf(box, marks);
  VisibleLines& lines = marks.lines;
  std::vector<text::SharedRun> drawn = RunsToDraw(lines, marks.runs);
  if (!lines.rectsKnown || drawn != lines.drawnRuns) {
    lines.rects = RectsOf(box, lines, drawn);
    lines.drawnRuns = std::move(drawn);
    lines.rectsKnown = true;
  }
  return lines.rects;
}

void PaintMarks(HWND box, HDC dc, BoxMarks& marks) {
  if (marks.runs.empty())
    return;
  const std::vector<RECT>& rects = MeasuredRects(box, marks);
  if (rects.empty())
    return;
  const bool underline = marks.style == RunMarkStyle::kUnderline;
  if (marks.brush == nullptr)
    marks.brush = CreateSolidBrush(underline ? KeptItemColour() : RunMarkColour());
  const RECT& area = marks.lines.area;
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

// A bitmap of the box's client size selected into a memory device context; the one of the
// last paint while the size holds.
HDC SurfaceFor(PaintSurface& surface, HDC screen, SIZE size) {
  if (surface.dc == nullptr) {
    surface.dc = CreateCompatibleDC(screen);
    if (surface.dc == nullptr)
      return nullptr;
  }
  if (surface.bitmap == nullptr || surface.size.cx != size.cx || surface.size.cy != size.cy) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    if (bitmap == nullptr)
      return nullptr;
    HGDIOBJ replaced = SelectObject(surface.dc, bitmap);
    if (surface.bitmap == nullptr)
      surface.firstBitmap = replaced;
    else
      DeleteObject(surface.bitmap);
    surface.bitmap = bitmap;
    surface.size = size;
  }
  return surface.dc;
}

void ReleaseSurface(PaintSurface& surface) {
  if (surface.dc != nullptr) {
    if (surface.bitmap != nullptr)
      SelectObject(surface.dc, surface.firstBitmap);
    DeleteDC(surface.dc);
  }
  if (surface.bitmap != nullptr)
    DeleteObject(surface.bitmap);
  surface = PaintSurface{};
}

// The box draws itself into a bitmap, the marks go on top, and the whole reaches the screen
// at once: every pixel is drawn on the screen once per paint, with no white between the
// box's background and its marks. The box's own erase never runs (the hook answers it).
void PaintBuffered(HWND box, BoxMarks& marks) {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(box, &paint);  // also hides the caret while the box is drawn
  RECT client{};
  GetClientRect(box, &client);
  HDC memory = SurfaceFor(marks.surface, screen,
                          SIZE{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)});
  // Without a bitmap to be had the box is drawn straight on the screen, marks on top.
  HDC target = memory != nullptr ? memory : screen;
  // The box leaves its font, colours and clipping in the context it draws in; each paint
  // starts from the context as it was made.
  const int saved = SaveDC(target);
  // The box's own background, as its parent gives it, under the text.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(box), WM_CTLCOLOREDIT,
                                                     reinterpret_cast<WPARAM>(target),
                                                     reinterpret_cast<LPARAM>(box)));
  FillRect(target, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
  CallWindowProcW(marks.boxProc, box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target), PRF_CLIENT);
  PaintMarks(box, target, marks);
  if (memory != nullptr) {
    BitBlt(screen, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top,
           SRCCOPY);
  }
  RestoreDC(target, saved);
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
      ReleaseSurface(marks.surface);
      MarkedBoxes().erase(box);
      return CallWindowProcW(boxProc, box, message, wParam, lParam);
    }
    case WM_ERASEBKGND:
      // The paint fills the background in its bitmap; an erase here would reach the screen
      // first and show white where the marks were until the bitmap arrives. A box without
      // marks draws itself as any edit control does.
      if (marks.runs.empty())
        return CallWindowProcW(boxProc, box, message, wParam, lParam);
      return 1;
    case WM_PAINT: {
      // Unmarked (a source without kept items, a result that shares nothing), the box paints
      // itself: a key then costs no more than in a bare edit control.
      if (wParam != 0 || marks.runs.empty())
        return CallWindowProcW(boxProc, box, message, wParam, lParam);
      PaintBuffered(box, marks);
      if (BoxMarks* still = MarksOf(box); still != nullptr && still->lines.known)
        still->shown = still->lines.view;
      else if (still != nullptr)
        still->shown = CurrentView(box);
      return 0;
    }
    case WM_PRINTCLIENT: {
      const LRESULT result = CallWindowProcW(boxProc, box, message, wParam, lParam);
      PaintMarks(box, reinterpret_cast<HDC>(wParam), marks);
      return result;
    }
    default: {
      const bool reads = OnlyReads(message, wParam);
      if (!reads)
        marks.lines.known = false;
      const LRESULT result = CallWindowProcW(boxProc, box, message, wParam, lParam);
      // Looked up again: the box may have gone while it handled the message.
      BoxMarks* after = MarksOf(box);
      if (after == nullptr || reads)
        return result;
      // What was read while the box handled the message may be from halfway through it.
      after->lines.known = false;
      if (!after->runs.empty() && MayMoveView(message) && !(CurrentView(box) == after->shown))
        InvalidateRect(box, nullptr, FALSE);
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
  const text::SharedRun visible = VisibleText(LinesOf(box, *marks));
  const bool seen = VisibleRuns(marks->runs, visible) != VisibleRuns(runs, visible);
  marks->runs.assign(runs.begin(), runs.end());
  // The last marks gone, the box paints itself again, over its own erase.
  if (seen)
    InvalidateRect(box, nullptr, runs.empty() ? TRUE : FALSE);
}

std::vector<RECT> MarkedRects(HWND box) {
  BoxMarks* marks = MarksOf(box);
  if (marks == nullptr || marks->runs.empty())
    return {};
  return MeasuredRects(box, *marks);
}

}  // namespace sorvel::win
