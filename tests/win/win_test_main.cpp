// The window tests run on one UI thread with the common controls of the program's manifest.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "app/url_opener.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // No test may start a browser.
  sorvel::app::SetUrlOpener([](std::string_view) {});
  return RUN_ALL_TESTS();
}
