#include "app/kept_item_marks.h"

#include <map>

#include "jobs/job_texts.h"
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
  // The job puts what it has to say of a version under it: the line that says it came from
  // the translation cache, then the kept items' reason line; both go beside the box.
  const std::u16string cacheLine = text::Utf8ToUtf16(jobs::FromHistoryLine());
  BoxVersion version{result, {}};
  for (int lines = 0; lines < 2; ++lines) {
    const std::size_t lineStart = version.text.find_last_of(u"\r\n");
    if (lineStart == std::u16string_view::npos)
      break;
    const std::u16string_view last = version.text.substr(lineStart + 1);
    if (!last.starts_with(u"未能保留：") && !last.starts_with(u"重复出现：") && last != cacheLine)
      break;
    version.reason = version.reason.empty() ? std::u16string(last)
                                            : std::u16string(last) + u"；" + version.reason;
    version.text = version.text.substr(0, lineStart);
    while (!version.text.empty() && (version.text.back() == u'\r' || version.text.back() == u'\n'))
      version.text.remove_suffix(1);
  }
  return version;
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
