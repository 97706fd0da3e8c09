#include "app/kept_item_marks.h"

#include <map>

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

BoxVersion SplitReasonLine(std::u16string_view result) {
  const std::size_t lineStart = result.find_last_of(u"\r\n");
  if (lineStart == std::u16string_view::npos)
    return {result, {}};
  const std::u16string_view last = result.substr(lineStart + 1);
  if (!last.starts_with(u"未能保留：") && !last.starts_with(u"重复出现："))
    return {result, {}};
  std::u16string_view version = result.substr(0, lineStart);
  while (!version.empty() && (version.back() == u'\r' || version.back() == u'\n'))
    version.remove_suffix(1);
  return {version, last};
}

KeptItemsAmiss CompareKeptItems(std::u16string_view source, std::u16string_view result,
                                const text::KeepRules& rules) {
  std::map<std::u16string_view, long> balance;  // the source's count less the result's
  std::vector<std::u16string_view> order;
  for (const text::TextSpan& span : text::FindKeptRuns(source, rules)) {
    const std::u16string_view item = source.substr(span.start, span.end - span.start);
    if (balance[item]++ == 0)
      order.push_back(item);
  }
  for (const text::TextSpan& span : text::FindKeptRuns(result, rules)) {
    const auto found = balance.find(result.substr(span.start, span.end - span.start));
    if (found != balance.end())
      --found->second;
  }
  KeptItemsAmiss amiss;
  for (const std::u16string_view item : order) {
    const long left = balance[item];
    if (left > 0)
      amiss.lost.push_back(text::Utf16ToUtf8(item));
    else if (left < 0)
      amiss.repeated.push_back(text::Utf16ToUtf8(item));
  }
  return amiss;
}

}  // namespace sorvel::app
