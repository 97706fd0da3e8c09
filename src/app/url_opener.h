#pragma once
// Opening a web address in the user's default browser, behind one seam for both windows:
// tests put their own opener in place so that no browser starts.

#include <functional>
#include <string_view>

namespace sorvel::app {

using UrlOpener = std::function<void(std::string_view url)>;

// Replaces how addresses are opened; an empty opener gives the window's own back.
void SetUrlOpener(UrlOpener opener);

// Opens `url` (UTF-8) through the opener a test set, else through `systemOpener` (the desktop's
// or the shell's "open"). Whether a browser could be started is not examined.
void OpenUrl(std::string_view url, const UrlOpener& systemOpener);

}  // namespace sorvel::app
