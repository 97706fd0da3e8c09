#pragma once
// Text as it crosses between the Win32 controls (UTF-16, CR LF per line break) and the rest
// of the program (GBK bytes with CR LF per line break).

#include <windows.h>

#include <string>
#include <string_view>

namespace sorvel::win {

// A GBK text without line-break handling (captions, field texts, labels).
std::wstring GbkToWide(std::string_view gbk);
// Characters GBK lacks become '?'.
std::string WideToGbk(std::wstring_view wide);
// The same units seen as UTF-16 (wchar_t is UTF-16 on Windows), for the core's text functions.
std::u16string_view Utf16View(std::wstring_view wide);

// The box form of a GBK text: CR LF, and a lone CR or LF, each become CR LF, the only line
// break a multi-line edit control shows.
std::wstring GbkToBoxText(std::string_view gbk);

// The whole text of a window or control, and its replacement.
std::wstring WindowText(HWND window);
void ReplaceWindowText(HWND window, const std::wstring& text);

}  // namespace sorvel::win
