// The Win32 window marking what results share with their source, on the window thread, next
// to the core's own time for the same texts and to a bare edit control doing the same (run
// under Wine on a display: bench/win/run.sh); each window figure is printed with its ratio:
// - a 20 000-character result marked against a 20 000-character source (target: within 6x
//   the core's time): the result box's change as the presenter handles it (count, find,
//   mark) with the box's repaint, and the marks alone set and painted;
// - a key typed in a 20 000-character source with four full result boxes (target: at most
//   1.5x the bare edit control's key): the key, the source's change (count, index, four
//   finds and marks) and every repaint it causes.
// Each figure is the median of the runs. It also checks that a marked box never lets an
// erase through to the screen: the box's own procedure gets no WM_ERASEBKGND while the box
// is painted after new marks, a key, a scroll, a resize or an invalidation that asks for one.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/main_presenter.h"
#include "bench/sample_prose.h"
#include "text/overlap.h"
#include "win/main_window.h"
#include "win/run_marks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLength = 20000;
constexpr int kRuns = 15;

std::u16string Prose(std::mt19937& random, std::size_t length) {
  return sorvel::bench::Prose(random, length, u"\r\n");
}

std::u16string Rewording(std::mt19937& random, const std::u16string& source, std::size_t length) {
  return sorvel::bench::Rewording(random, source, length, u"\r\n");
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

double MedianMs(const std::function<void()>& prepare, const std::function<void()>& measured) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    const auto start = Clock::now();
    measured();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Counts the erases that reach an edit control's own procedure: installed before the marks'
// hook, so it sees what the hook lets through.
WNDPROC editProc = nullptr;
int erasesReachingBox = 0;

LRESULT CALLBACK CountErases(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND)
    ++erasesReachingBox;
  return CallWindowProcW(editProc, box, message, wParam, lParam);
}

// A marked box of the result box's size, style, font and text, painted after each thing that
// repaints a box; the erases that reached its own procedure.
int ErasesOfMarkedBox(HWND like, const std::u16string& text,
                      const std::vector<sorvel::text::SharedRun>& runs) {
  RECT place{};
  GetWindowRect(like, &place);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(like, GWL_STYLE));
  HWND box = CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(like, GWL_EXSTYLE)), L"EDIT", L"",
                             (style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP | WS_VISIBLE, 0, 0,
                             place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  SendMessageW(box, WM_SETFONT, static_cast<WPARAM>(SendMessageW(like, WM_GETFONT, 0, 0)), TRUE);
  editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountErases)));
  sorvel::win::AttachRunMarks(box);
  const std::wstring wide(text.begin(), text.end());
  SetWindowTextW(box, wide.c_str());
  Pump();
  UpdateWindow(box);
  erasesReachingBox = 0;
  const std::function<void()> repaints[] = {
      [&] { sorvel::win::SetRunMarks(box, runs); },
      [&] {
        SendMessageW(box, EM_SETSEL, 3, 3);
        SendMessageW(box, WM_CHAR, L'新', 1);
      },
      [&] { SendMessageW(box, EM_LINESCROLL, 0, 3); },
      [&] {
        SetWindowPos(box, nullptr, 0, 0, place.right - place.left + 40,
                     place.bottom - place.top + 40, SWP_NOZORDER | SWP_NOACTIVATE);
      },
      [&] { InvalidateRect(box, nullptr, TRUE); },
  };
  for (const auto& repaint : repaints) {
    repaint();
    Pump();
    UpdateWindow(box);
  }
  DestroyWindow(box);
  return erasesReachingBox;
}

}  // namespace

// The entry point that MinGW's start-up code calls with -municode; no header declares it.
int wmain();

int wmain() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  std::mt19937 random(12);
  const std::u16string source = Prose(random, kLength);
  std::u16string results[4];
  for (std::u16string& result : results)
    result = Rewording(random, source, kLength);

  sorvel::win::MainWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  UpdateWindow(window.Handle());
  Pump();
  HWND sourceBox = window.Control(sorvel::app::BoxName(1));
  HWND resultBox = window.Control(sorvel::app::BoxName(2));
  const auto matchRun = static_cast<std::size_t>(window.Presenter().MatchRun());

  // The core alone: the source indexed and one result walked, as the window has it done.
  sorvel::text::SharedRunFinder finder;
  sorvel::text::Overlap overlap;
  const double core = MedianMs([] {},
                               [&] {
                                 finder.Index(source);
                                 overlap = finder.Find(results[0], matchRun);
                               });
  const double coreWalk = MedianMs([] {}, [&] { overlap = finder.Find(results[0], matchRun); });

  window.SetBoxText(1, source);
  window.SetBoxText(2, results[0]);
  Pump();
  UpdateWindow(window.Handle());
  const std::size_t visibleRects = sorvel::win::MarkedRects(resultBox).size();

  // A message that may have moved what the box shows (the caret put where it is): the box's
  // visible lines are read again, as after a change of its text.
  auto touch = [&] { SendMessageW(resultBox, EM_SETSEL, 0, 0); };
  // The result box's change as the presenter handles it (a paste, or once typing paused),
  // and the box painted again.
  const double boxChange = MedianMs(
      [&] {
        sorvel::win::SetRunMarks(resultBox, {});
        UpdateWindow(resultBox);
        touch();
      },
      [&] {
        window.Presenter().BoxChanged(2);
        window.Presenter().TimerElapsed(sorvel::app::kTypingPauseTimer);
        UpdateWindow(resultBox);
      });
  // The marks alone: handed to the box and painted, the box itself unchanged (as after a key
  // in the source).
  const double marksAlone = MedianMs(
      [&] {
        sorvel::win::SetRunMarks(resultBox, {});
        UpdateWindow(resultBox);
      },
      [&] {
        sorvel::win::SetRunMarks(resultBox, overlap.runs);
        UpdateWindow(resultBox);
      });
  // Where the visible marks lie, measured without painting after the box may have moved.
  sorvel::win::SetRunMarks(resultBox, overlap.runs);
  const double measured = MedianMs(touch, [&] { (void)sorvel::win::MarkedRects(resultBox); });
  // The same box painted without marks, for comparison.
  const double plainPaint = MedianMs(
      [&] {
        sorvel::win::SetRunMarks(resultBox, {});
        UpdateWindow(resultBox);
        InvalidateRect(resultBox, nullptr, TRUE);
      },
      [&] { UpdateWindow(resultBox); });
  window.Presenter().BoxChanged(2);

  // A key typed in the middle of the source (it splits a run of every result, so all four
  // boxes are marked anew) and at its end, with four full result boxes.
  for (int box = 2; box <= 5; ++box)
    window.SetBoxText(box, results[box - 2]);
  Pump();
  UpdateWindow(window.Handle());
  auto typeAt = [&](std::size_t at) {
    return MedianMs(
        [&] {
          window.SetBoxText(1, source);
          Pump();
          UpdateWindow(window.Handle());
          SendMessageW(sourceBox, EM_SETSEL, at, static_cast<LPARAM>(at));
        },
        [&] {
          SendMessageW(sourceBox, WM_CHAR, L'新', 1);
          Pump();
          UpdateWindow(window.Handle());
        });
  };
  const double keyMiddle = typeAt(kLength / 2);
  const double keyEnd = typeAt(static_cast<std::size_t>(GetWindowTextLengthW(sourceBox)));
  // What follows once typing pauses: the source indexed, the four results measured and marked,
  // 参考五 composed, and the window painted.
  const double afterPause = MedianMs(
      [&] {
        SendMessageW(sourceBox, WM_CHAR, L'新', 1);
        Pump();
      },
      [&] {
        window.Presenter().TimerElapsed(sorvel::app::kTypingPauseTimer);
        UpdateWindow(window.Handle());
      });

  // The same key in a bare edit control of the same size, style, font and text, on its own:
  // what the control costs before the window does anything with the change.
  RECT boxPlace{};
  GetWindowRect(sourceBox, &boxPlace);
  HWND bare = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_POPUP | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
      boxPlace.right - boxPlace.left, boxPlace.bottom - boxPlace.top, nullptr, nullptr,
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(bare, WM_SETFONT, static_cast<WPARAM>(SendMessageW(sourceBox, WM_GETFONT, 0, 0)),
               TRUE);
  const std::wstring sourceText(source.begin(), source.end());  // already with CR LF
  auto typeBare = [&](std::size_t at) {
    return MedianMs(
        [&] {
          SetWindowTextW(bare, sourceText.c_str());
          Pump();
          UpdateWindow(bare);
          SendMessageW(bare, EM_SETSEL, at, static_cast<LPARAM>(at));
        },
        [&] {
          SendMessageW(bare, WM_CHAR, L'新', 1);
          Pump();
          UpdateWindow(bare);
        });
  };
  const double bareMiddle = typeBare(kLength / 2);
  const double bareEnd = typeBare(sourceText.size());
  // The bare control painted whole, with the result box's text.
  const std::wstring resultText(results[0].begin(), results[0].end());
  SetWindowTextW(bare, resultText.c_str());
  Pump();
  UpdateWindow(bare);
  const double barePaint =
      MedianMs([&] { InvalidateRect(bare, nullptr, TRUE); }, [&] { UpdateWindow(bare); });
  DestroyWindow(bare);
  const int erases = ErasesOfMarkedBox(resultBox, results[0], overlap.runs);
  // The core's share of a key: the source indexed and the four results walked.
  const double coreKey = MedianMs([] {},
                                  [&] {
                                    finder.Index(source);
                                    for (const std::u16string& result : results)
                                      overlap = finder.Find(result, matchRun);
                                  });

  std::printf("20 000-character result against a 20 000-character source, median of %d runs\n",
              kRuns);
  std::printf("  core: index and walk              %8.2f ms\n", core);
  std::printf("  core: walk alone                  %8.2f ms\n", coreWalk);
  std::printf("  bare edit control: painted        %8.2f ms  (the result's text, whole box)\n",
              barePaint);
  std::printf(
      "  window: result box changed        %8.2f ms  %5.1fx the core (target 6x; count, find, "
      "mark, repaint)\n",
      boxChange, boxChange / core);
  std::printf(
      "  window: marks set and painted     %8.2f ms  %5.1fx the bare paint (%zu rectangles)\n",
      marksAlone, marksAlone / barePaint, visibleRects);
  std::printf("  window: marks measured alone      %8.2f ms  %5.1fx the core walk\n", measured,
              measured / coreWalk);
  std::printf("  window: box painted, no marks     %8.2f ms  %5.1fx the bare paint\n", plainPaint,
              plainPaint / barePaint);
  std::printf("a key typed in a 20 000-character source, four full result boxes\n");
  std::printf("  core: index and four walks        %8.2f ms\n", coreKey);
  std::printf("  bare edit control: key, middle    %8.2f ms  (the control alone)\n", bareMiddle);
  std::printf("  bare edit control: key, end       %8.2f ms\n", bareEnd);
  std::printf("  window: key in the middle         %8.2f ms  %5.2fx the bare key (target 1.5x)\n",
              keyMiddle, keyMiddle / bareMiddle);
  std::printf("  window: key at the end            %8.2f ms  %5.2fx the bare key (target 1.5x)\n",
              keyEnd, keyEnd / bareEnd);
  std::printf("  window: once typing pauses        %8.2f ms  (index, four marks, 参考五, paint)\n",
              afterPause);
  std::printf("a marked box painted after new marks, a key, a scroll, a resize, an erase asked\n");
  std::printf("  erases reaching the box            %d  (%s)\n", erases,
              erases == 0 ? "none: every pixel reaches the screen once" : "FAILED: flashes white");
  return erases == 0 ? 0 : 1;
}
