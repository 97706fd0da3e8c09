// Plain text files: the lines with Chinese text are the paragraphs; the copy keeps the file's
// encoding, line breaks and every other line. Run in both builds (the names are UTF-8 as such,
// which a narrow string is not on Windows).

#include <gtest/gtest.h>

#include <fstream>

#include "config/temp_folder.h"
#include "documents/text_document.h"
#include "text/encoding.h"

namespace sorvel::documents {
namespace {

using config::testing::ReadFile;
using config::testing::TempFolder;

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TextDocument, RewritesChineseLinesInTheFilesEncoding) {
  const std::string utf8 = "第一段中文。\r\nEnglish only\r\n\r\n第二段中文。\r\n";
  const std::string gb18030 = *text::Utf8ToGb18030(utf8);
  const struct {
    const char* name;
    std::string bytes;
    TextFileEncoding encoding;
  } cases[] = {
      {"utf8", utf8, TextFileEncoding::kUtf8},
      {"utf8 bom", "\xEF\xBB\xBF" + utf8, TextFileEncoding::kUtf8WithBom},
      {"gb18030", gb18030, TextFileEncoding::kGb18030},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = folder.Path() / u8"章节.txt";
    Write(path, c.bytes);
    DocumentError error{};
    auto document = TextDocument::Read(path, error);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Encoding(), c.encoding);
    ASSERT_EQ(document->Paragraphs().size(), 2u);
    EXPECT_EQ(document->Paragraphs()[1].text, "第二段中文。");

    const WrittenDocument written = WriteTextDocument(
        *document, {{"改写后的第一段。", {}, std::nullopt}, {"改写后的第二段。", {}, 0.5}});
    ASSERT_FALSE(written.error.has_value());
    EXPECT_EQ(written.path, folder.Path() / u8"章节_改写.txt");
    std::string expected = "改写后的第一段。\r\nEnglish only\r\n\r\n改写后的第二段。\r\n";
    if (c.encoding == TextFileEncoding::kGb18030)
      expected = *text::Utf8ToGb18030(expected);
    if (c.encoding == TextFileEncoding::kUtf8WithBom)
      expected = "\xEF\xBB\xBF" + expected;
    EXPECT_EQ(ReadFile(written.path), expected);
    EXPECT_EQ(ReadFile(path), c.bytes);

    // Written again: the next free name.
    EXPECT_EQ(WriteTextDocument(*document, {}).path, folder.Path() / u8"章节_改写(2).txt");
    EXPECT_EQ(ReadFile(folder.Path() / u8"章节_改写(2).txt"), c.bytes);
  }
}

TEST(TextDocument, KeepsUnixLineBreaksAndAMissingLastBreak) {
  TempFolder folder;
  const auto path = folder.Path() / u8"a.txt";
  Write(path, "甲段。\n乙段。");
  DocumentError error{};
  auto document = TextDocument::Read(path, error);
  ASSERT_NE(document, nullptr);
  const WrittenDocument written = WriteTextDocument(
      *document, {{"丙段。", {}, std::nullopt}, {"丁\r\n段。", {}, std::nullopt}});
  EXPECT_EQ(ReadFile(written.path), "丙段。\n丁段。");
}

}  // namespace
}  // namespace sorvel::documents
