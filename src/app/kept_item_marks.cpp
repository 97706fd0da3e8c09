#include "app/kept_item_marks.h"

#include "services/common/engine_texts.h"
#include "text/encoding.h"
#include "text/kept_runs.h"

namespace sorvel::app {

std::vector<text::SharedRun> KeptItemRuns(const text::TravelledText& source,
                                          const text::KeepRules& rules) {
  std::vector<text::SharedRun> runs;
  for (const text::TextSpan& span : text::FindKeptRuns(source.text, rules))
    runs.push_back({source.ToPasted(span.start), source.ToPasted(span.end)});
  return runs;
}

std::vector<std::string> LostItemsOfBox(std::u16string_view boxText) {
  // The reason line is the box's last line; only that line is converted.
  const std::size_t lineStart = boxText.find_last_of(u"\r\n");
  const std::u16string_view last =
      lineStart == std::u16string_view::npos ? boxText : boxText.substr(lineStart + 1);
  return engine::LostKeptItems(text::Utf16ToUtf8(last));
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
