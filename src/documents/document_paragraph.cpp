#include "documents/document_paragraph.h"

namespace sorvel::documents {
namespace {

std::string_view ItemText(const DocumentParagraph& paragraph, std::size_t index) {
  const text::KeptSpan& span = paragraph.kept[index];
  return std::string_view(paragraph.text).substr(span.begin, span.end - span.begin);
}

}  // namespace

std::optional<std::vector<text::KeptSpan>> LocateKeptItems(std::string_view newText,
                                                           const DocumentParagraph& paragraph) {
  std::vector<text::KeptSpan> spans;
  std::size_t from = 0;
  for (std::size_t index = 0; index < paragraph.kept.size(); ++index) {
    const std::string_view item = ItemText(paragraph, index);
    const std::size_t at = newText.find(item, from);
    if (at == std::string_view::npos)
      return std::nullopt;
    spans.push_back({at, at + item.size()});
    from = at + item.size();
  }
  return spans;
}

bool KeepsEveryItem(const ParagraphRewrite& rewrite, const DocumentParagraph& paragraph) {
  if (rewrite.kept.size() != paragraph.kept.size())
    return false;
  std::size_t from = 0;
  for (std::size_t index = 0; index < paragraph.kept.size(); ++index) {
    const text::KeptSpan& span = rewrite.kept[index];
    if (span.begin < from || span.end < span.begin || span.end > rewrite.text.size()) {
      return false;
    }
    if (std::string_view(rewrite.text).substr(span.begin, span.end - span.begin) !=
        ItemText(paragraph, index)) {
      return false;
    }
    from = span.end;
  }
  return true;
}

std::string RevisedParagraphsNotice(std::size_t count) {
  if (count == 0)
    return {};
  return std::to_string(count) + " 段含修订，未改写";
}

}  // namespace sorvel::documents
