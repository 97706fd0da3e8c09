// A build without the documents library: no document can be opened.
#include "app/chapter_document.h"

namespace sorvel::app {

bool ChapterDocument::Available() {
  return false;
}

std::unique_ptr<ChapterDocument> ChapterDocument::Open(const std::filesystem::path& /*path*/,
                                                       std::string& message) {
  message = kDocumentsAbsentNotice;
  return nullptr;
}

}  // namespace sorvel::app
