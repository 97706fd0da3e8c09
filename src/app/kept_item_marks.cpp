#include "app/kept_item_marks.h"

#include "app/reason_lines.h"
#include "text/encoding.h"

namespace sorvel::app {

std::vector<text::SharedRun> KeptItemRuns(std::u16string_view boxText,
                                          const text::KeepRules& rules) {
  const std::string utf8 = text::Utf16ToUtf8(boxText);
  const std::vector<text::KeptSpan> spans = text::FindKeptItems(utf8, rules);
  std::vector<text::SharedRun> runs;
  runs.reserve(spans.size());
  // One walk through the text turns the byte offsets (in order) into UTF-16 offsets.
  std::size_t byte = 0;
  std::size_t unit = 0;
  auto advanceTo = [&](std::size_t target) {
    while (byte < target) {
      const text::Utf8Character c = text::DecodeUtf8At(utf8, byte);
      byte += c.length;
      unit += c.codePoint > 0xFFFF ? 2 : 1;
    }
    return unit;
  };
  for (const text::KeptSpan& span : spans) {
    const std::size_t start = advanceTo(span.begin);
    runs.push_back({start, advanceTo(span.end)});
  }
  return runs;
}

std::vector<std::string> LostItemsOfBox(std::u16string_view boxText) {
  // The reason line is the box's last line; only that line is converted.
  const std::size_t lineStart = boxText.find_last_of(u"\r\n");
  const std::u16string_view last =
      lineStart == std::u16string_view::npos ? boxText : boxText.substr(lineStart + 1);
  return app::LostKeptItems(text::Utf16ToUtf8(last));
}

BoxVersion VersionOfBox(std::u16string_view boxText) {
  const std::size_t lineStart = boxText.find_last_of(u"\r\n");
  if (lineStart == std::u16string_view::npos)
    return {boxText, false};
  const std::u16string_view last = boxText.substr(lineStart + 1);
  if (!last.starts_with(u"未能保留：") && !last.starts_with(u"重复出现："))
    return {boxText, false};
  std::u16string_view version = boxText.substr(0, lineStart);
  while (!version.empty() && (version.back() == u'\r' || version.back() == u'\n'))
    version.remove_suffix(1);
  return {version, true};
}

}  // namespace sorvel::app
