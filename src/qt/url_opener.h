#pragma once
// Opening a web address in the user's default browser, behind a seam tests can watch.

#include <QUrl>
#include <functional>

namespace sorvel::qt {

using UrlOpener = std::function<void(const QUrl&)>;

// Replaces how addresses are opened; an empty function restores QDesktopServices::openUrl.
void SetUrlOpener(UrlOpener opener);

// Whether a browser could be started is not examined.
void OpenUrl(const QUrl& url);

}  // namespace sorvel::qt
