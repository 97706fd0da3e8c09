// Finding a paragraph's kept items in its new text, and refusing a new text that lost,
// repeated or reordered one.

#include <gtest/gtest.h>

#include "documents/document_paragraph.h"

namespace sorvel::documents {
namespace {

// "研究[注1]表明显著成果很好": items "[注1]" and "显著成果".
DocumentParagraph Sample() {
  // Offsets are UTF-8 bytes at three per Chinese character. "研究" takes 6 bytes, so the note spans
  // 6–12. "表明" ends at 18, so the bold item spans 18–30.
  const std::string text = "研究[注1]表明显著成果很好";
  const std::size_t note = text.find("[注1]");
  const std::size_t bold = text.find("显著成果");
  return {text, {{note, note + std::string("[注1]").size()}, {bold, bold + 12}}};
}

TEST(DocumentParagraph, LocatesItemsInOrder) {
  const std::string rewritten = "研究[注1]显示显著成果非常好";
  // The rewrite keeps both items in their original order, so a span is found for each.
  const auto spans = LocateKeptItems(rewritten, Sample());
  ASSERT_TRUE(spans.has_value());
  ParagraphRewrite rewrite{rewritten, *spans, std::nullopt};
  EXPECT_TRUE(KeepsEveryItem(rewrite, Sample()));
  // Spans are byte offsets into the rewritten text. The second item's 12 bytes there read back as
  // "显著成果".
  EXPECT_EQ(rewritten.substr((*spans)[1].begin, 12), "显著成果");
}

TEST(DocumentParagraph, RefusesLostOrReorderedItems) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"lost", "研究表明显著成果很好"},
      {"reordered", "显著成果研究[注1]很好"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In "lost" the note is gone; in "reordered" the bold item comes before the note. The locator
    // returns no spans for either.
    EXPECT_FALSE(LocateKeptItems(c.text, Sample()).has_value());
  }
}

TEST(DocumentParagraph, ChecksGivenSpans) {
  const DocumentParagraph paragraph = Sample();
  // Here the note spans 6–12 and the bold item 18–30, which is also the text's full length. So
  // "past the end" asks for byte 31 of a 30-byte text.
  const std::string text = "研究[注1]显示显著成果";
  const std::size_t note = text.find("[注1]");
  const std::size_t bold = text.find("显著成果");
  const struct {
    const char* name;
    std::vector<text::KeptSpan> spans;
    bool keeps;
  } cases[] = {
      {"right", {{note, note + 6}, {bold, bold + 12}}, true},
      {"one missing", {{note, note + 6}}, false},
      {"wrong text", {{note, note + 6}, {0, 6}}, false},
      {"overlapping", {{note, note + 6}, {note, note + 6}}, false},
      {"past the end", {{note, note + 6}, {bold, text.size() + 1}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepsEveryItem({text, c.spans, std::nullopt}, paragraph), c.keeps);
  }
}

}  // namespace
}  // namespace sorvel::documents
