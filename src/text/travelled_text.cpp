#include "text/travelled_text.h"

#include "text/broken_lines.h"
#include "text/encoding.h"

namespace sorvel::text {

TravelledText TextAsTravelled(std::u16string_view pasted, bool joinBrokenLines) {
  TravelledText out;
  if (!joinBrokenLines || pasted.find_first_of(u"\r\n") == std::u16string_view::npos) {
    out.text = pasted;
    return out;
  }
  out.text = Utf8ToUtf16(JoinBrokenLines(Utf16ToUtf8(pasted)));
  if (out.text == pasted)
    return out;
  // Joining only drops line breaks and adds single spaces: one walk over both lines them up.
  auto isBreak = [&](std::size_t i) { return pasted[i] == u'\r' || pasted[i] == u'\n'; };
  out.pasted.reserve(out.text.size() + 1);
  std::size_t i = 0;
  for (const char16_t c : out.text) {
    if (i < pasted.size() && pasted[i] == c) {
      out.pasted.push_back(i++);
      continue;
    }
    // An added space stands where the break was; a break dropped without one is passed.
    const bool added = c == u' ' && i < pasted.size() && isBreak(i);
    if (added)
      out.pasted.push_back(i);
    while (i < pasted.size() && isBreak(i))
      ++i;
    if (added)
      continue;
    out.pasted.push_back(i);
    if (i < pasted.size() && pasted[i] == c)
      ++i;
  }
  out.pasted.push_back(pasted.size());
  return out;
}

}  // namespace sorvel::text
