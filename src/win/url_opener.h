#pragma once
// Opens a web address in the user's default browser (the shell's "open" action). Tests put
// their own opener in its place so that no browser starts.

#include <functional>
#include <string>

namespace sorvel::win {

using UrlOpener = std::function<void(const std::wstring& url)>;

// An empty opener restores the shell's.
void SetUrlOpener(UrlOpener opener);
void OpenUrl(const std::wstring& url);

}  // namespace sorvel::win
