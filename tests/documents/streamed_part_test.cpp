// A changed part is deflated into the copy as its bytes come instead of being held whole; the
// copy must come out the same, byte for byte, however the bytes are cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "config/temp_folder.h"
#include "documents/package_archive.h"
#include "documents/xml_parts.h"

namespace sorvel::documents {
namespace {

using config::testing::ReadFile;
using config::testing::TempFolder;

constexpr char kSmallPart[] = "<?xml version=\"1.0\"?><Types/>";

// A body of a few hundred kilobytes that deflates to more than minizip's and zlib's buffers
// hold at once: paragraphs of mixed Chinese text, white space and markup.
std::string LargeBody() {
  static constexpr std::string_view kWords[] = {"深度学习", "图像识别", "显著成果", "，",  "。",
                                                " ",        "研究",     "model",    "[12]"};
  std::mt19937 random(35);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  while (xml.size() < 400 * 1024) {
    xml += "<w:p><w:r><w:t xml:space=\"preserve\">";
    for (int word = 0; word < 40; ++word)
      xml += kWords[random() % std::size(kWords)];
    xml += "</w:t></w:r></w:p>";
  }
  return xml + "<w:sectPr/></w:body></w:document>";
}

// The package holding a small part and then `body`, handed over `cut` bytes at a time (0:
// whole, through Add).
std::string PackageWith(const std::filesystem::path& path, std::string_view body, std::size_t cut) {
  auto writer = PackageWriter::Create(path);
  EXPECT_NE(writer, nullptr);
  EXPECT_TRUE(writer->Add("[Content_Types].xml", kSmallPart));
  if (cut == 0) {
    EXPECT_TRUE(writer->Add("word/document.xml", body));
  } else {
    EXPECT_TRUE(writer->Begin("word/document.xml"));
    for (std::size_t at = 0; at < body.size(); at += cut)
      EXPECT_TRUE(writer->Append(body.substr(at, std::min(cut, body.size() - at))));
    EXPECT_TRUE(writer->End());
  }
  EXPECT_TRUE(writer->Close());
  return ReadFile(path);
}

TEST(StreamedPart, StoredAsTheWholePartWouldBeHoweverItIsCut) {
  TempFolder folder;
  const std::string body = LargeBody();
  const std::string whole = PackageWith(folder / "whole.docx", body, 0);
  ASSERT_FALSE(whole.empty());
  for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                std::size_t{65536}, std::size_t{100000}, body.size()}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(PackageWith(folder / "cut.docx", body, cut), whole);
  }
}

TEST(StreamedPart, SavedTreeIsTheTextSavedWhole) {
  TempFolder folder;
  std::string body = LargeBody();
  pugi::xml_document tree;
  ASSERT_TRUE(ParseXmlPart(body, tree));
  // Saved as one string, and saved straight into the package while it is made.
  const std::string whole = PackageWith(folder / "whole.docx", SaveXmlPart(tree), 0);
  auto writer = PackageWriter::Create(folder / "streamed.docx");
  ASSERT_NE(writer, nullptr);
  ASSERT_TRUE(writer->Add("[Content_Types].xml", kSmallPart));
  ASSERT_TRUE(SaveXmlPart(tree, *writer, "word/document.xml"));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(ReadFile(folder / "streamed.docx"), whole);
}

// Bytes with no part open to take them would be lost: the copy is then not whole.
TEST(StreamedPart, BytesOutsideAnOpenPartFailTheCopy) {
  TempFolder folder;
  {
    auto writer = PackageWriter::Create(folder / "before.docx");
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->Append("<Types/>"));
    EXPECT_FALSE(writer->Close());
  }
  {
    auto writer = PackageWriter::Create(folder / "after.docx");
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->Begin("[Content_Types].xml"));
    ASSERT_TRUE(writer->Append(kSmallPart));
    ASSERT_TRUE(writer->End());
    EXPECT_FALSE(writer->Append("<Types/>"));
    EXPECT_FALSE(writer->End());
    EXPECT_FALSE(writer->Close());
  }
  {
    auto writer = PackageWriter::Create(folder / "twice.docx");
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->Begin("[Content_Types].xml"));
    EXPECT_FALSE(writer->Begin("word/document.xml"));
    EXPECT_FALSE(writer->End());
    EXPECT_FALSE(writer->Close());
  }
}

}  // namespace
}  // namespace sorvel::documents
