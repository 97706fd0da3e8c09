// Documents through the documents library: Word packages and plain text files.
#include <chrono>
#include <utility>

#include "app/chapter_document.h"
#include "documents/document_paragraph.h"
#include "documents/text_document.h"
#include "documents/word_document.h"
#include "text/ascii_text.h"

namespace sorvel::app {
namespace {

std::vector<ChapterParagraph> ParagraphsOf(const std::vector<documents::DocumentParagraph>& read) {
  std::vector<ChapterParagraph> paragraphs;
  paragraphs.reserve(read.size());
  for (const documents::DocumentParagraph& paragraph : read)
    paragraphs.push_back({paragraph.text, paragraph.kept});
  return paragraphs;
}

// The rewrites as the writer takes them: each with its kept items found again in its text. A
// rewrite that lost one goes without them, and the writer leaves its paragraph as it was.
std::vector<documents::ParagraphRewrite> RewritesFor(
    const std::vector<documents::DocumentParagraph>& paragraphs,
    const std::vector<ChapterRewrite>& rewrites) {
  std::vector<documents::ParagraphRewrite> out;
  for (std::size_t k = 0; k < rewrites.size() && k < paragraphs.size(); ++k) {
    documents::ParagraphRewrite rewrite{rewrites[k].text, {}, rewrites[k].share};
    if (auto kept = documents::LocateKeptItems(rewrite.text, paragraphs[k]))
      rewrite.kept = std::move(*kept);
    out.push_back(std::move(rewrite));
  }
  return out;
}

ChapterWritten Written(const documents::WrittenDocument& written) {
  ChapterWritten result;
  if (written.error) {
    result.error = std::string(documents::DocumentErrorMessage(*written.error));
    return result;
  }
  result.path = written.path;
  result.leftAsTheyWere = written.leftAsTheyWere;
  return result;
}

class WordChapter final : public ChapterDocument {
 public:
  explicit WordChapter(std::unique_ptr<documents::WordDocument> document)
      : document_(std::move(document)), paragraphs_(ParagraphsOf(document_->Paragraphs())) {}
  const std::filesystem::path& Path() const override { return document_->Path(); }
  const std::vector<ChapterParagraph>& Paragraphs() const override { return paragraphs_; }
  std::string Notice() const override {
    return documents::RevisedParagraphsNotice(document_->RevisedParagraphs());
  }
  ChapterWritten Write(const std::vector<ChapterRewrite>& rewrites) const override {
    return Written(documents::WriteWordDocument(*document_,
                                                RewritesFor(document_->Paragraphs(), rewrites),
                                                std::chrono::system_clock::now()));
  }

 private:
  std::unique_ptr<documents::WordDocument> document_;
  std::vector<ChapterParagraph> paragraphs_;
};

class TextChapter final : public ChapterDocument {
 public:
  explicit TextChapter(std::unique_ptr<documents::TextDocument> document)
      : document_(std::move(document)), paragraphs_(ParagraphsOf(document_->Paragraphs())) {}
  const std::filesystem::path& Path() const override { return document_->Path(); }
  const std::vector<ChapterParagraph>& Paragraphs() const override { return paragraphs_; }
  std::string Notice() const override { return {}; }
  ChapterWritten Write(const std::vector<ChapterRewrite>& rewrites) const override {
    return Written(
        documents::WriteTextDocument(*document_, RewritesFor(document_->Paragraphs(), rewrites)));
  }

 private:
  std::unique_ptr<documents::TextDocument> document_;
  std::vector<ChapterParagraph> paragraphs_;
};

bool IsTextFile(const std::filesystem::path& path) {
  const std::u8string extension = path.extension().u8string();
  return text::LowerAscii(std::string(extension.begin(), extension.end())) == ".txt";
}

}  // namespace

bool ChapterDocument::Available() {
  return true;
}

std::unique_ptr<ChapterDocument> ChapterDocument::Open(const std::filesystem::path& path,
                                                       std::string& message) {
  documents::DocumentError error{};
  if (IsTextFile(path)) {
    if (auto document = documents::TextDocument::Read(path, error))
      return std::make_unique<TextChapter>(std::move(document));
  } else if (auto document = documents::WordDocument::Read(path, error)) {
    return std::make_unique<WordChapter>(std::move(document));
  }
  message = std::string(documents::DocumentErrorMessage(error));
  return nullptr;
}

}  // namespace sorvel::app
