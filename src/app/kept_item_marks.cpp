#include "app/kept_item_marks.h"

#include <initializer_list>
#include <optional>

#include "app/reason_lines.h"
#include "jobs/job_texts.h"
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

namespace {

// The text without its last line when that line starts with one of `headings`.
std::optional<std::u16string_view> WithoutLastLine(
    std::u16string_view text, std::initializer_list<std::u16string_view> headings) {
  const std::size_t lineStart = text.find_last_of(u"\r\n");
  if (lineStart == std::u16string_view::npos)
    return std::nullopt;
  const std::u16string_view last = text.substr(lineStart + 1);
  bool matches = false;
  for (const std::u16string_view heading : headings)
    matches = matches || last.starts_with(heading);
  if (!matches)
    return std::nullopt;
  std::u16string_view rest = text.substr(0, lineStart);
  while (!rest.empty() && (rest.back() == u'\r' || rest.back() == u'\n'))
    rest.remove_suffix(1);
  return rest;
}

}  // namespace

BoxVersion VersionOfBox(std::u16string_view boxText) {
  BoxVersion version{boxText, false};
  if (auto rest = WithoutLastLine(version.text, {u"未能保留：", u"重复出现："})) {
    version.text = *rest;
    version.keptItemsAmiss = true;
  }
  // The line that says the version came from the translation cache sits above the reason line.
  const std::u16string cacheLine = text::Utf8ToUtf16(jobs::FromHistoryLine());
  if (auto rest = WithoutLastLine(version.text, {cacheLine}))
    version.text = *rest;
  return version;
}

}  // namespace sorvel::app
