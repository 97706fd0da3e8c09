// Sorvel for Windows: rewording a Chinese passage four ways by round-trip machine
// translation. `Sorvel.exe FILE` opens FILE (.docx or .txt) as a chapter; it ends with exit
// code 0.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "win/dialog_keys.h"
#include "win/main_window.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's "open" action (一键申请) may need COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  {
    sorvel::win::MainWindow window(/*endsMessageLoop=*/true);
    if (window.Handle() != nullptr) {
      ShowWindow(window.Handle(), showCommand);
      UpdateWindow(window.Handle());
      // "Open with" and a file dropped on the program pass the file as the first argument.
      int argc = 0;
      if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        if (argc > 1)
          window.OpenDocumentFile(argv[1]);
        LocalFree(argv);
      }
      sorvel::win::RunMessagesUntil([] { return false; });
    }
  }  // the window stops every job and waits for its workers before anything is released
  if (SUCCEEDED(com))
    CoUninitialize();
  return 0;
}
