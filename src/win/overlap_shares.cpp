#include "win/overlap_shares.h"

#include "engine/box_notices.h"
#include "engine/window_texts.h"
#include "win/wide_text.h"

namespace sorvel::win {
namespace {

// wchar_t is UTF-16 on Windows.
std::u16string_view Utf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The engine's notices and messages are one short first line (more lines may follow); a
// longer first line is a translation, and is not converted to be compared.
constexpr std::size_t kLongestNoticeLine = 512;

bool IsNotice(std::wstring_view text) {
  const std::wstring_view firstLine = text.substr(0, text.find_first_of(L"\r\n"));
  if (firstLine.size() > kLongestNoticeLine)
    return false;
  return engine::IsBoxNotice(WideToGbk(firstLine));
}

}  // namespace

void OverlapShares::SourceChanged(std::wstring_view source) {
  finder_.Index(Utf16(source));
}

std::wstring OverlapShares::ShareLabel(std::wstring_view result) const {
  int percent = -1;
  if (!IsNotice(result)) {
    const text::Overlap overlap = finder_.Find(Utf16(result), static_cast<std::size_t>(matchRun_));
    percent = text::SharePercent(overlap);
  }
  return GbkToWide(engine::OverlapShareText(percent));
}

}  // namespace sorvel::win
