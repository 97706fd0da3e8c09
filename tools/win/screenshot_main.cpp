// Shows the real Win32 main window with the sample passage and its four rewordings, the
// settings window with sample settings and the 历史 list over the sample presses, as they are
// painted on the display, and writes them to PNGs for the README.
// Usage (under Wine, on an X display):
//   sorvel_win_screenshot <main.png> [<settings.png> [<history.png>]]
// (scripts/screenshot-windows.sh runs it)

#include <windows.h>

#include <commctrl.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../screenshot_texts.h"
#include "app/history_list.h"
#include "config/config.h"
#include "config/config_location.h"
#include "text/encoding.h"
#include "text/kept_items.h"
#include "win/history_window.h"
#include "win/main_window.h"

namespace {

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PutBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                 static_cast<uInt>(typed.size()))));
}

// An RGB PNG of the pixels (0x00RRGGBB, top row first).
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)];
      rows += static_cast<char>((p >> 16) & 0xFF);
      rows += static_cast<char>((p >> 8) & 0xFF);
      rows += static_cast<char>(p & 0xFF);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                9) != Z_OK)
    return false;
  packed.resize(packedSize);
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  std::ofstream out(file, std::ios::binary);
  out << png;
  return static_cast<bool>(out);
}

// The client area of a window shown on the display, as a PNG.
bool Capture(HWND window, const std::filesystem::path& file) {
  RECT place{};
  GetClientRect(window, &place);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&place), 2);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP image = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ before = SelectObject(memory, image);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  const std::vector<std::uint32_t> pixels(
      first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  SelectObject(memory, before);
  DeleteObject(image);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (WritePng(file, width, height, pixels))
    return true;
  std::fprintf(stderr, "cannot write the picture\n");
  return false;
}

// A modal window to take a picture of: its class, and where the picture goes.
struct ModalShot {
  const wchar_t* windowClass = nullptr;
  const wchar_t* file = nullptr;
  int ticks = 0;
  bool saved = false;
};

ModalShot& Shot() {
  static ModalShot shot;
  return shot;
}

// Runs in the modal window's own loop: once the window has been shown and painted for a
// second, takes its picture and closes it.
void CALLBACK ShootModal(HWND, UINT, UINT_PTR timer, DWORD) {
  ModalShot& shot = Shot();
  HWND modal = FindWindowW(shot.windowClass, nullptr);
  ++shot.ticks;
  if (modal == nullptr && shot.ticks < 400)
    return;
  if (modal != nullptr && shot.ticks == 1) {
    SetWindowPos(modal, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    SetFocus(modal);  // no caret in the picture
  }
  if (modal != nullptr && shot.ticks < 20) {
    UpdateWindow(modal);
    return;
  }
  KillTimer(nullptr, timer);
  if (modal == nullptr) {
    std::fprintf(stderr, "the window did not open\n");
    return;
  }
  shot.saved = Capture(modal, shot.file);
  PostMessageW(modal, WM_CLOSE, 0, 0);
}

// Opens a modal window through `open` (which returns once it has closed) and takes its
// picture from inside its loop.
bool ShootModalWindow(const wchar_t* windowClass, const wchar_t* file,
                      const std::function<void()>& open) {
  ModalShot& shot = Shot();
  shot = {windowClass, file, 0, false};
  SetTimer(nullptr, 0, 50, ShootModal);
  open();
  return shot.saved;
}

// The sample presses, for the list: the same the Qt list's picture shows from its store.
class SampleHistory final : public sorvel::app::HistorySource {
 public:
  std::vector<sorvel::store::PressSummary> ListHistory(std::string_view search) override {
    std::vector<sorvel::store::PressSummary> list;
    std::int64_t id = 0;
    for (const sorvel::store::PressRecord& press : sorvel::tools::SamplePresses()) {
      ++id;
      if (press.source.find(search) == std::string::npos)
        continue;
      list.insert(list.begin(),
                  {id, press.time, sorvel::store::FirstLineOf(press.source), press.shares.back()});
    }
    return list;
  }
  bool RestoreHistory(std::int64_t) override { return false; }
  bool RemoveHistory(std::int64_t) override { return false; }
  bool ClearHistory() override { return false; }
};

}  // namespace

// The entry point that MinGW's start-up code calls with -municode; no header declares it.
int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr,
                 "usage: sorvel_win_screenshot <main.png> [<settings.png> [<history.png>]]\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // An empty settings folder, so no stored title or credentials show up in the picture.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("sorvel-screenshot-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  sorvel::config::SetProgramFolderForTesting(folder);

  int status = 1;
  {
    sorvel::win::MainWindow window;
    window.SetBoxText(1, sorvel::text::Utf8ToUtf16(sorvel::tools::kPassage));
    for (int i = 0; i < 4; ++i)
      window.SetBoxText(i + 2, sorvel::text::Utf8ToUtf16(sorvel::tools::kResults[i]));
    SetWindowPos(window.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetFocus(window.Control("按钮1"));  // no caret in the picture
    // Painted, and shown on the display.
    for (int i = 0; i < 20; ++i) {
      Pump();
      UpdateWindow(window.Handle());
      Sleep(50);
    }
    // The client area, as the Qt window's picture shows it: without a window manager the
    // frame is not the system's.
    bool saved = Capture(window.Handle(), argv[1]);
    if (argc >= 3) {
      // The settings window as it opens over settings a student has saved, taken from inside
      // its own modal loop once it has been painted.
      saved = sorvel::config::SaveConfig(sorvel::tools::kSampleTitle, sorvel::tools::kSampleAppId,
                                         sorvel::tools::kSampleKey) &&
              sorvel::config::SaveKeepRules(
                  {true, sorvel::text::SplitKeepTerms(sorvel::tools::kSampleKeepTerms)}) &&
              saved;
      saved = ShootModalWindow(L"SorvelSettingsWindow", argv[2],
                               [&] {
                                 // Returns when the window has closed.
                                 SendMessageW(window.Control("按钮6"), BM_CLICK, 0, 0);
                               }) &&
              saved;
    }
    if (argc == 4) {
      // The list over the sample presses, without writing them into a store.
      SampleHistory sample;
      saved =
          ShootModalWindow(L"SorvelHistoryWindow", argv[3],
                           [&] { sorvel::win::HistoryWindow::Open(window.Handle(), sample); }) &&
          saved;
    }
    status = saved ? 0 : 1;
  }
  sorvel::config::SetProgramFolderForTesting({});
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
