// Documents built by the test itself with minizip, so that they run wherever the program does
// (the Windows suite has neither LibreOffice nor Python): a small chapter read and written as
// tracked changes under a Chinese file name, and the inputs that cannot be read.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/temp_folder.h"
#include "documents/package_file.h"
#include "documents/word_document.h"

namespace sorvel::documents {
namespace {

using config::testing::ReadFile;
using config::testing::TempFolder;
using config::testing::WriteFile;

// A fixed time handed to WriteWordDocument, so the written changes do not take their time from the
// clock.
const auto kWhen = std::chrono::sys_days(std::chrono::year(2026) / 3 / 14) + std::chrono::hours(9);

// This declares the rels and xml defaults and marks /word/document.xml as the main document part.
// The no_document case below keeps only this part.
constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";
// This links the package root to word/document.xml as its officeDocument.
constexpr char kRootRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
// Two body paragraphs, the first with a superscript citation mark that travels as a kept item.
constexpr char kDocument[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:body>)"
    R"(<w:p><w:r><w:t>深度学习近年来发展迅速</w:t></w:r>)"
    R"(<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:t>[1]</w:t></w:r>)"
    R"(<w:r><w:t>，在图像识别领域取得了显著成果。</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t>本文研究的问题具有重要意义。</w:t></w:r></w:p>)"
    R"(<w:sectPr/></w:body></w:document>)";
// A part the program never reads, which must come out byte for byte.
constexpr char kCustomPart[] = "<?xml version=\"1.0\"?><data>保留 原样</data>";

using Parts = std::vector<std::pair<std::string, std::string>>;

// A package of `parts` at `path`, written with minizip (deflated), optionally with a password.
void WritePackage(const std::filesystem::path& path, const Parts& parts,
                  const char* password = nullptr) {
  // A failed ASSERT here only leaves this void helper; the calling test goes on running.
  zipFile zip = CreateArchiveFile(path);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : parts) {
    zip_fileinfo info{};
    // The CRC of the uncompressed bytes is worked out first. minizip uses it in the header of an
    // entry written with a password and ignores it when the password is null.
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    // -MAX_WBITS asks for raw deflate with no zlib header, the form ZIP entries store. The final 0
    // writes no ZIP64 extra fields.
    ASSERT_EQ(zipOpenNewFileInZip3_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  // zipClose writes the central directory, whose entries WithDeclaredSize later rewrites.
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Every part of the package at `path`, inflated, by name.
std::map<std::string, std::string> ReadPackage(const std::filesystem::path& path) {
  std::map<std::string, std::string> parts;
  unzFile unzip = OpenArchiveFile(path);
  EXPECT_NE(unzip, nullptr);
  if (unzip == nullptr)
    return parts;
  // unzGoToNextFile returns something other than UNZ_OK after the last entry, which ends the loop.
  for (int status = unzGoToFirstFile(unzip); status == UNZ_OK; status = unzGoToNextFile(unzip)) {
    // A name longer than 511 bytes comes back cut short, which would mismatch the keys the tests
    // look up.
    char name[512] = {};
    unz_file_info64 info{};
    EXPECT_EQ(unzGetCurrentFileInfo64(unzip, &info, name, sizeof name, nullptr, 0, nullptr, 0),
              UNZ_OK);
    EXPECT_EQ(unzOpenCurrentFile(unzip), UNZ_OK);
    // The buffer is sized from the size the entry declares. An empty part skips the read and is
    // stored as an empty string.
    std::string bytes(info.uncompressed_size, '\0');
    if (!bytes.empty()) {
      EXPECT_EQ(unzReadCurrentFile(unzip, bytes.data(), static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
    }
    unzCloseCurrentFile(unzip);
    // Parts are keyed by name; if a name repeats, the later entry's bytes replace the earlier.
    parts[name] = bytes;
  }
  unzClose(unzip);
  return parts;
}

// Four parts. The custom part is one the reader never looks at, so it can only come out unchanged
// if writing carries it over untouched.
Parts Chapter() {
  return {{"[Content_Types].xml", kContentTypes},
          {"_rels/.rels", kRootRelationships},
          {"word/document.xml", kDocument},
          {"customXml/item1.xml", kCustomPart}};
}

TEST(BuiltPackage, ChapterUnderAChineseNameReadAndWrittenAsTrackedChanges) {
  TempFolder folder;
  // The name mixes Chinese characters and a space, and is given as a UTF-8 literal that path
  // converts, so non-ASCII paths are exercised on each platform.
  const auto original = folder.Path() / u8"第三章 论文.docx";
  WritePackage(original, Chapter());
  // These bytes are kept so the check further down can show the original file was never rewritten.
  const std::string originalBytes = ReadFile(original);

  DocumentError error{};
  auto document = WordDocument::Read(original, error);
  ASSERT_NE(document, nullptr) << DocumentErrorMessage(error);
  const auto& paragraphs = document->Paragraphs();
  ASSERT_EQ(paragraphs.size(), 2u);
  // The superscript run's "[1]" appears inline in the text, and the paragraph records it as its
  // one kept item.
  EXPECT_EQ(paragraphs[0].text, "深度学习近年来发展迅速[1]，在图像识别领域取得了显著成果。");
  EXPECT_EQ(paragraphs[0].kept.size(), 1u);
  EXPECT_EQ(paragraphs[1].text, "本文研究的问题具有重要意义。");

  const std::string newText = "深度学习最近几年进展很快[1]，在图像识别方面成果显著。";
  // The new text must hold "[1]" where the locator can find it. The spans it returns go with the
  // text into the rewrite.
  const auto spans = LocateKeptItems(newText, paragraphs[0]);
  ASSERT_TRUE(spans.has_value());
  // The first paragraph is rewritten with its spans and 0.4. The second is handed back unchanged
  // with no spans and 1.0.
  const WrittenDocument written =
      WriteWordDocument(*document, {{newText, *spans, 0.4}, {paragraphs[1].text, {}, 1.0}}, kWhen);
  ASSERT_FALSE(written.error.has_value()) << DocumentErrorMessage(*written.error);
  // The output goes beside the original, with "_改写" added before the extension.
  EXPECT_EQ(written.path, folder.Path() / u8"第三章 论文_改写.docx");
  EXPECT_EQ(ReadFile(original), originalBytes) << "the original is never written";

  const auto parts = ReadPackage(written.path);
  ASSERT_TRUE(parts.contains("word/document.xml"));
  const std::string& body = parts.at("word/document.xml");
  // Deletions, insertions, the author name and the superscript formatting must all be present in
  // the written body.
  EXPECT_NE(body.find("<w:del "), std::string::npos);
  EXPECT_NE(body.find("<w:ins "), std::string::npos);
  EXPECT_NE(body.find(R"(w:author="Sorvel")"), std::string::npos);
  EXPECT_NE(body.find(R"(<w:vertAlign w:val="superscript"/>)"), std::string::npos);
  EXPECT_EQ(parts.at("customXml/item1.xml"), kCustomPart);

  // Read again, the changed paragraph holds tracked changes and is left alone.
  auto copy = WordDocument::Read(written.path, error);
  ASSERT_NE(copy, nullptr) << DocumentErrorMessage(error);
  // The reader counts the changed paragraph as revised and does not return it. Only the untouched
  // second paragraph remains, with its text as before.
  EXPECT_EQ(copy->RevisedParagraphs(), 1u);
  ASSERT_EQ(copy->Paragraphs().size(), 1u);
  EXPECT_EQ(copy->Paragraphs()[0].text, paragraphs[1].text);
}

// The central directory's declared size of every entry set to `size`: what a ZIP bomb
// declares, without the test writing gigabytes.
std::string WithDeclaredSize(std::string zip, std::uint32_t size) {
  // Each central directory header starts with these four bytes. The four bytes at offset 24 hold
  // the entry's uncompressed size, little-endian. For 0xF0000000 they become 00 00 00 F0, which
  // declares 4,026,531,840 bytes per entry, while the compressed data stays as written.
  const std::string signature("PK\x01\x02", 4);
  for (std::size_t at = zip.find(signature); at != std::string::npos;
       at = zip.find(signature, at + 4)) {
    for (int byte = 0; byte < 4; ++byte)
      zip[at + 24 + static_cast<std::size_t>(byte)] =
          static_cast<char>((size >> (8 * byte)) & 0xFF);
  }
  return zip;
}

// Each ASCII character is followed by a zero byte, so "AB" becomes 'A', 0, 'B', 0, the
// little-endian UTF-16 form of the text.
std::string Utf16(std::string_view ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

TEST(BuiltPackage, InputsThatCannotBeReadGetTheirErrorAndNothingIsWritten) {
  TempFolder folder;
  // Both hand-made binary files start with these eight bytes plus 504 zeros, 512 bytes in all.
  // Only the UTF-16 stream names after them differ: one name for chapter.doc, two for
  // encrypted.docx.
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  WritePackage(folder / "no_document.docx", {{"[Content_Types].xml", kContentTypes}});
  // The paragraph is never closed, so the XML does not parse.
  WritePackage(folder / "malformed.docx",
               {{"[Content_Types].xml", kContentTypes},
                {"word/document.xml", "<w:document><w:body><w:p></w:body>"}});
  // A ZIP whose entries carry a password is expected to give the same error as the encrypted
  // binary file.
  WritePackage(folder / "zip_password.docx", Chapter(), "secret");
  // built.zip is only the source for the bomb's bytes. It is removed so the folder holds exactly
  // the seven cases.
  WritePackage(folder / "built.zip", Chapter());
  WriteFile(folder / "bomb.docx", WithDeclaredSize(ReadFile(folder / "built.zip"), 0xF0000000u));
  std::filesystem::remove(folder / "built.zip");
  WriteFile(folder / "not_zip.docx", "这只是一个改了扩展名的文本文件。\n");
  WriteFile(folder / "chapter.doc", compound + std::string(504, '\0') + Utf16("WordDocument"));
  WriteFile(folder / "encrypted.docx", compound + std::string(504, '\0') + Utf16("EncryptionInfo") +
                                           Utf16("EncryptedPackage"));

  const struct {
    const char* name;
    DocumentError error;
  } cases[] = {
      {"not_zip.docx", DocumentError::kNotZip},
      {"chapter.doc", DocumentError::kOldBinaryDoc},
      {"encrypted.docx", DocumentError::kPasswordProtected},
      {"zip_password.docx", DocumentError::kPasswordProtected},
      {"no_document.docx", DocumentError::kNoDocumentPart},
      {"malformed.docx", DocumentError::kMalformedXml},
      {"bomb.docx", DocumentError::kZipBomb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentError error{};
    EXPECT_EQ(WordDocument::Read(folder / c.name, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // The entries are counted rather than named, so any output file a failed read wrote would raise
  // the count above seven.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++files;
  EXPECT_EQ(files, std::size(cases));
}

}  // namespace
}  // namespace sorvel::documents
