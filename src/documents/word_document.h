#pragma once
// A Word document (.docx) opened for rewording, and its reworded copy written beside it as
// Word's own tracked changes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/document_error.h"
#include "documents/document_paragraph.h"

namespace sorvel::documents {

class WordDocument {
 public:
  // Reads the document; nullptr with `error` set when it cannot be opened. Nothing is written.
  static std::unique_ptr<WordDocument> Read(const std::filesystem::path& path,
                                            DocumentError& error);

  const std::filesystem::path& Path() const { return path_; }
  // The body paragraphs with Chinese text that are reworded, in document order.
  const std::vector<DocumentParagraph>& Paragraphs() const { return paragraphs_; }
  // Body paragraphs with Chinese text left alone because they hold tracked changes.
  std::size_t RevisedParagraphs() const { return revised_; }

  // What the copy is written from: the body part as it was read (its checksum and size, to
  // tell whether the file changed since) and the styles.
  std::uint32_t DocumentCrc() const { return documentCrc_; }
  std::uint64_t DocumentSize() const { return documentSize_; }
  const std::string& StylesXml() const { return stylesXml_; }

 private:
  WordDocument() = default;
  std::filesystem::path path_;
  std::uint32_t documentCrc_ = 0;
  std::uint64_t documentSize_ = 0;
  std::string stylesXml_;
  std::vector<DocumentParagraph> paragraphs_;
  std::size_t revised_ = 0;
};

struct WrittenDocument {
  std::filesystem::path path;          // where the copy was written
  std::optional<DocumentError> error;  // set when nothing was written
  // Paragraphs written as they were because their new text did not carry every kept item
  // once, in order.
  std::size_t leftAsTheyWere = 0;
};

// Writes "<name>_改写.docx" beside the original (numbered when that name is taken): each
// paragraph with a new text as a tracked change by "Sorvel" at `when`, and a comment with its
// share on each whose share is 30 % or more. `rewrites` follow Paragraphs(); a paragraph
// without one, or with its old text, stays as it was. Every other part is copied as stored.
WrittenDocument WriteWordDocument(const WordDocument& document,
                                  const std::vector<ParagraphRewrite>& rewrites,
                                  std::chrono::system_clock::time_point when);

}  // namespace sorvel::documents
