/*
 * Opens addresses through one replaceable function kept in a function-local static; while it is
 * empty, QDesktopServices::openUrl opens them.
 */
#include "qt/url_opener.h"

#include <QDesktopServices>

namespace sorvel::qt {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  Opener() = std::move(opener);
}

void OpenUrl(const QUrl& url) {
  if (Opener()) {
    Opener()(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

}  // namespace sorvel::qt
