#pragma once
// A plain text file (.txt) opened for rewording: each line with Chinese text is a paragraph,
// and the reworded copy "<name>_改写.txt" is written in the file's own encoding and line
// breaks, every other line as it was.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/document_error.h"
#include "documents/document_paragraph.h"
#include "documents/word_document.h"

namespace sorvel::documents {

enum class TextFileEncoding { kUtf8, kUtf8WithBom, kUtf16LeWithBom, kGb18030 };

class TextDocument {
 public:
  static std::unique_ptr<TextDocument> Read(const std::filesystem::path& path,
                                            DocumentError& error);

  const std::filesystem::path& Path() const { return path_; }
  TextFileEncoding Encoding() const { return encoding_; }
  // The lines with Chinese text, in order; a text file has no kept items of its own.
  const std::vector<DocumentParagraph>& Paragraphs() const { return paragraphs_; }

  // The whole file with the paragraphs replaced by `rewrites` (in their order; one missing
  // keeps its line), in the file's encoding; nullopt when the encoding cannot hold the text.
  std::optional<std::string> Compose(const std::vector<ParagraphRewrite>& rewrites) const;

 private:
  TextDocument() = default;
  std::filesystem::path path_;
  TextFileEncoding encoding_ = TextFileEncoding::kUtf8;
  std::string lineBreak_;
  std::vector<std::string> lines_;  // UTF-8, without their breaks
  std::vector<std::size_t> reworded_;
  std::vector<DocumentParagraph> paragraphs_;
};

// Writes "<name>_改写.txt" beside the original (numbered when that name is taken).
WrittenDocument WriteTextDocument(const TextDocument& document,
                                  const std::vector<ParagraphRewrite>& rewrites);

}  // namespace sorvel::documents
