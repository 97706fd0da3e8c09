#include "win/url_opener.h"

#include <windows.h>

#include <shellapi.h>

namespace sorvel::win {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  Opener() = std::move(opener);
}

void OpenUrl(const std::wstring& url) {
  if (Opener()) {
    Opener()(url);
    return;
  }
  // Whether a browser could be started is not examined.
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace sorvel::win
