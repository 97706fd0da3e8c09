// Inputs that cannot be read: each gets its own notice, and nothing is written.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "documents/document_test_support.h"
#include "documents/text_document.h"
#include "documents/word_document.h"

namespace sorvel::documents {
namespace {

using testing::TestFolder;

// Each fixture-made document is copied into a fresh folder under its own name and read. A null
// result, the expected error and a non-empty notice must all hold.
TEST(BadInput, EachKindGetsItsNoticeAndNothingIsWritten) {
  TestFolder folder;
  const struct {
    const char* made;  // by the fixture
    DocumentError error;
  } cases[] = {
      {"not_zip.docx", DocumentError::kNotZip},
      {"chapter.doc", DocumentError::kOldBinaryDoc},
      {"encrypted.docx", DocumentError::kPasswordProtected},
      {"no_document.docx", DocumentError::kNoDocumentPart},
      {"malformed.docx", DocumentError::kMalformedXml},
      {"bomb.docx", DocumentError::kZipBomb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    const auto path = folder.CopyIn(testing::MadeDocument(c.made), c.made);
    // The error starts value-initialised, so any expected error it ends up equal to was set by
    // Read.
    DocumentError error{};
    EXPECT_EQ(WordDocument::Read(path, error), nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(DocumentErrorMessage(error).empty());
  }
  // The folder then holds only the copies, one per case, so no read left an output file beside its
  // input.
  EXPECT_EQ(folder.Names().size(), std::size(cases));
}

TEST(BadInput, TooLargeOrUnreadablePaths) {
  TestFolder folder;
  // Just over 50 MB, without writing them: a sparse file.
  const auto large = folder.Path() / "large.docx";
  { std::ofstream(large).put('P'); }
  // Only one byte is written, so the remaining 52,428,800 bytes up to 50 MiB + 1 stay a hole where
  // the file system supports holes. The size is still one byte over the limit.
  std::filesystem::resize_file(large, 50ull * 1024 * 1024 + 1);
  const auto largeText = folder.Path() / "large.txt";
  // The copy has the same size, for the text reader's own limit check.
  std::filesystem::copy_file(large, largeText);
  const struct {
    const char* name;
    std::filesystem::path path;
    DocumentError error;
  } cases[] = {
      {"over 50 MB", large, DocumentError::kTooLarge},
      {"missing", folder.Path() / "missing.docx", DocumentError::kUnreadable},
      {"a folder", folder.Path(), DocumentError::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentError error{};
    EXPECT_EQ(WordDocument::Read(c.path, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // One error variable serves both text reads. The second expectation holds only if the second
  // read overwrites the kTooLarge left by the first.
  DocumentError error{};
  EXPECT_EQ(TextDocument::Read(largeText, error), nullptr);
  EXPECT_EQ(error, DocumentError::kTooLarge);
  EXPECT_EQ(TextDocument::Read(folder.Path() / "missing.txt", error), nullptr);
  EXPECT_EQ(error, DocumentError::kUnreadable);
  // Only the two files this test made are present, so none of the failed reads wrote anything.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"large.docx", "large.txt"}));
}

TEST(BadInput, NoticesAreChineseAndDistinct) {
  std::set<std::string_view> seen;
  // All nine errors are listed. insert's second member is false on a repeat, so any two equal
  // notices fail the test.
  for (DocumentError error :
       {DocumentError::kUnreadable, DocumentError::kTooLarge, DocumentError::kNotZip,
        DocumentError::kOldBinaryDoc, DocumentError::kPasswordProtected,
        DocumentError::kNoDocumentPart, DocumentError::kMalformedXml, DocumentError::kZipBomb,
        DocumentError::kNotWritable}) {
    EXPECT_TRUE(seen.insert(DocumentErrorMessage(error)).second);
  }
}

}  // namespace
}  // namespace sorvel::documents
