#pragma once
// The document a chapter comes in, as the window sees it: its paragraphs to reword (one line
// each, with the kept items marked) and the reworded copy written beside it. A build without
// the documents library has none: Open() then says so, and every chapter control says it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/kept_items.h"

namespace sorvel::app {

struct ChapterParagraph {
  std::string text;  // one line, UTF-8
  std::vector<text::KeptSpan> kept;
};

// A paragraph's new text and how much of it is still the old one (0 to 1).
struct ChapterRewrite {
  std::string text;
  double share = 0;
};

struct ChapterWritten {
  std::optional<std::filesystem::path> path;  // where the copy went; none when nothing was
  std::string error;                          // the notice when nothing was written
  std::size_t leftAsTheyWere = 0;  // paragraphs that lost a kept item and were left alone
};

class ChapterDocument {
 public:
  virtual ~ChapterDocument() = default;

  // Whether this build reads documents at all.
  static bool Available();
  // The document at `path` (.docx, or .txt by its extension); nullptr with the window's notice
  // in `message` when it cannot be opened. Nothing is written.
  static std::unique_ptr<ChapterDocument> Open(const std::filesystem::path& path,
                                               std::string& message);

  virtual const std::filesystem::path& Path() const = 0;
  virtual const std::vector<ChapterParagraph>& Paragraphs() const = 0;
  // What the reader left alone and the user should know ("N 段含修订，未改写"); empty if nothing.
  virtual std::string Notice() const = 0;
  // Writes "<name>_改写.docx" (or .txt) beside the original, numbered when taken; one rewrite
  // for each paragraph, in order.
  virtual ChapterWritten Write(const std::vector<ChapterRewrite>& rewrites) const = 0;
};

// The notice when this build reads no documents.
inline constexpr char kDocumentsAbsentNotice[] = "此版本暂不支持打开文档（.docx、.txt）。";

}  // namespace sorvel::app
