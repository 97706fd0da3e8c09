// Cutting long texts into pieces within a request limit, and joining their translations.

#include "text/text_pieces.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

struct ExpectedPiece {
  const char* text;  // UTF-8
  const char* lead;  // UTF-8
  bool continues;
};

struct SplitCase {
  const char* name;
  const char* text;
  std::size_t limit;
  PieceMeasure measure;
  std::vector<ExpectedPiece> pieces;
  const char* tail;
};

constexpr auto kChars = PieceMeasure::kCharacters;
constexpr auto kUtf8 = PieceMeasure::kUtf8Bytes;

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsWhereExpected) {
  const SplitCase& c = GetParam();
  const TextPieces split = SplitIntoPieces(c.text, c.limit, c.measure);

  ASSERT_EQ(split.pieces.size(), c.pieces.size()) << c.name;
  for (std::size_t k = 0; k < c.pieces.size(); ++k) {
    const TextPiece& piece = split.pieces[k];
    EXPECT_EQ(piece.text, c.pieces[k].text) << c.name << " piece " << k;
    EXPECT_EQ(piece.lead, c.pieces[k].lead) << c.name << " lead of piece " << k;
    EXPECT_EQ(piece.continuesParagraph, c.pieces[k].continues) << c.name << " piece " << k;
    EXPECT_LE(MeasureText(piece.text, c.measure), c.limit) << c.name << " piece " << k;
    // Every piece is whole characters: valid UTF-8 as it stands.
    EXPECT_EQ(text::ValidUtf8(piece.text), piece.text) << c.name << " piece " << k;
  }
  EXPECT_EQ(split.tail, c.tail) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"within the limit the text goes whole, line breaks included",
                  "\r\n甲乙。\r\n丙丁。\r\n",
                  100,
                  kChars,
                  {{"\r\n甲乙。\r\n丙丁。\r\n", "", false}},
                  ""},
        SplitCase{"paragraphs first, each break kept as it stood",
                  "甲甲。\r\n乙乙。\r\n\r\n丙丙。",
                  4,
                  kChars,
                  {{"甲甲。", "", false}, {"乙乙。", "\r\n", false}, {"丙丙。", "\r\n\r\n", false}},
                  ""},
        SplitCase{"paragraphs that fit together share a piece",
                  "甲。\r\n乙。\r\n丙丙丙。",
                  6,
                  kChars,
                  {{"甲。\r\n乙。", "", false}, {"丙丙丙。", "\r\n", false}},
                  ""},
        SplitCase{"leading and trailing breaks and a full-width indent stay outside the pieces",
                  "\r\n　　甲甲。\n　　乙乙。\r\n\r\n",
                  4,
                  kChars,
                  {{"甲甲。", "\r\n　　", false}, {"乙乙。", "\n　　", false}},
                  "\r\n\r\n"},
        SplitCase{"every full-width sentence end",
                  "甲甲。乙乙！丙丙？丁丁；戊戊……己己",
                  4,
                  kChars,
                  {{"甲甲。", "", false},
                   {"乙乙！", "", true},
                   {"丙丙？", "", true},
                   {"丁丁；", "", true},
                   {"戊戊……", "", true},
                   {"己己", "", true}},
                  ""},
        SplitCase{"a closing quote stays with its sentence",
                  "他说：“好。”然后走了。",
                  7,
                  kChars,
                  {{"他说：“好。”", "", false}, {"然后走了。", "", true}},
                  ""},
        SplitCase{"English sentence ends before a space; the space is dropped at the cut",
                  "One two. Three four! Five six? Seven.",
                  12,
                  kChars,
                  {{"One two.", "", false},
                   {"Three four!", "", true},
                   {"Five six?", "", true},
                   {"Seven.", "", true}},
                  ""},
        SplitCase{"a full stop inside a number is no sentence end",
                  "Pi is 3.14 or so. It is known.",
                  17,
                  kChars,
                  {{"Pi is 3.14 or so.", "", false}, {"It is known.", "", true}},
                  ""},
        SplitCase{"sentences fill a piece up to the limit",
                  "甲。乙。丙。丁。",
                  5,
                  kChars,
                  {{"甲。乙。", "", false}, {"丙。丁。", "", true}},
                  ""},
        SplitCase{"a sentence longer than the limit is cut at its commas",
                  "甲甲甲，乙乙乙、丙丙丙。丁。",
                  5,
                  kChars,
                  {{"甲甲甲，", "", false},
                   {"乙乙乙、", "", true},
                   {"丙丙丙。", "", true},
                   {"丁。", "", true}},
                  ""},
        SplitCase{"an English sentence longer than the limit is cut at spaces",
                  "alpha beta gamma delta.",
                  11,
                  kChars,
                  {{"alpha beta", "", false}, {"gamma", "", true}, {"delta.", "", true}},
                  ""},
        SplitCase{"with nothing else, between characters",
                  "甲乙丙丁戊己庚",
                  3,
                  kChars,
                  {{"甲乙丙", "", false}, {"丁戊己", "", true}, {"庚", "", true}},
                  ""},
        SplitCase{"a kept item's stand-in is never cut: it goes whole into the next piece",
                  "甲乙丙ZQ12X丁戊",
                  6,
                  kChars,
                  {{"甲乙丙", "", false}, {"ZQ12X丁", "", true}, {"戊", "", true}},
                  ""},
        SplitCase{"a run of letters longer than a piece is still cut",
                  "ABCDEFGH",
                  3,
                  kChars,
                  {{"ABC", "", false}, {"DEF", "", true}, {"GH", "", true}},
                  ""},
        SplitCase{"a byte limit that falls inside a character",
                  "ab中文c",
                  4,
                  kUtf8,
                  {{"ab", "", false}, {"中", "", true}, {"文c", "", true}},
                  ""},
        SplitCase{"a byte limit that falls inside a four-byte character",
                  "ab𠮷😀c𠮷",
                  5,
                  kUtf8,
                  {{"ab", "", false}, {"𠮷", "", true}, {"😀c", "", true}, {"𠮷", "", true}},
                  ""},
        SplitCase{"characters beyond the Basic Multilingual Plane count one character each",
                  "𠮷𠮷😀。😀𠮷",
                  4,
                  kChars,
                  {{"𠮷𠮷😀。", "", false}, {"😀𠮷", "", true}},
                  ""},
        SplitCase{"a character limit cuts between four-byte characters",
                  "𠮷😀𠮷😀𠮷",
                  2,
                  kChars,
                  {{"𠮷😀", "", false}, {"𠮷😀", "", true}, {"𠮷", "", true}},
                  ""},
        SplitCase{"a combining accent is a character of its own",
                  "e\u0301e\u0301",
                  3,
                  kUtf8,
                  {{"e\u0301", "", false}, {"e\u0301", "", true}},
                  ""},
        SplitCase{"UTF-8 bytes count three for a Chinese character",
                  "中文。\r\nab。",
                  9,
                  kUtf8,
                  {{"中文。", "", false}, {"ab。", "\r\n", false}},
                  ""},
        SplitCase{"a text of white space only gives no piece",
                  "\r\n　 \r\n",
                  2,
                  kChars,
                  {},
                  "\r\n　 \r\n"}),
    [](const ::testing::TestParamInfo<SplitCase>& caseInfo) {
      // The case's words run together: "a text within" -> "ATextWithin".
      std::string name;
      bool wordStart = true;
      for (const char c : std::string_view(caseInfo.param.name)) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (alnum)
          name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = !alnum;
      }
      return name;
    });

TEST(TextPiecesTest, MeasuresCharactersOrUtf8Bytes) {
  EXPECT_EQ(MeasureText("ab中文", PieceMeasure::kCharacters), 4u);
  EXPECT_EQ(MeasureText("ab中文", PieceMeasure::kUtf8Bytes), 8u);
  // Exactly what q holds: a four-byte character is four bytes and one character.
  EXPECT_EQ(MeasureText("CO₂ ö𠮷😀", PieceMeasure::kUtf8Bytes), 16u);
  EXPECT_EQ(MeasureText("CO₂ ö𠮷😀", PieceMeasure::kCharacters), 7u);
}

TEST(TextPiecesTest, NoLimitSendsTheTextWhole) {
  const std::string text(20000, 'x');
  const TextPieces split = SplitIntoPieces(text, 0, PieceMeasure::kCharacters);
  ASSERT_EQ(split.pieces.size(), 1u);
  EXPECT_EQ(split.pieces[0].text, text);
}

TEST(TextPiecesTest, JoinPutsBackBreaksAndTheTargetLanguagesSentenceJoint) {
  const TextPieces split =
      SplitIntoPieces("\r\n甲甲。乙乙。\r\n\r\n丙丙。\r\n", 3, PieceMeasure::kCharacters);
  ASSERT_EQ(split.pieces.size(), 3u);
  EXPECT_EQ(JoinPieces(split, {"A.", "B.", "C."}, " "), "\r\nA. B.\r\n\r\nC.\r\n");
  EXPECT_EQ(JoinPieces(split, {"A.", "B.", "C."}, ""), "\r\nA.B.\r\n\r\nC.\r\n");
}

TEST(TextPiecesTest, ALongChinesePassageComesBackWholeWhenJoinedUnchanged) {
  std::string text;
  for (int paragraph = 0; paragraph < 6; ++paragraph) {
    if (paragraph > 0)
      text += "\r\n";
    for (int sentence = 0; sentence < 40; ++sentence)
      text += "本文提出了一种基于深度学习的文本改写方法，实验表明它有效。";
  }
  for (const std::size_t limit : {std::size_t{50}, std::size_t{600}, std::size_t{6000}}) {
    const TextPieces split = SplitIntoPieces(text, limit, PieceMeasure::kUtf8Bytes);
    std::vector<std::string> same;
    for (const TextPiece& piece : split.pieces) {
      EXPECT_LE(MeasureText(piece.text, PieceMeasure::kUtf8Bytes), limit);
      same.push_back(piece.text);
    }
    EXPECT_EQ(JoinPieces(split, same, ""), text) << "limit " << limit;
  }
}

}  // namespace
}  // namespace sorvel::text
