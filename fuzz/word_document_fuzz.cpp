// The Word document reader and writer under arbitrary input. Properties: reading never
// crashes and either fails with a notice or gives paragraphs whose kept items lie in order
// inside their text; a copy written with every paragraph changed reads back, with each
// changed paragraph now counted as one with tracked changes.
//
// An input that starts with 0x00 is taken as the whole file; any other is taken as the body
// part (word/document.xml) of an otherwise well-formed package, so that the fuzzer reaches
// the paragraph walk without having to find ZIP archives first.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "documents/package_archive.h"
#include "documents/word_document.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvel-fuzz-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
      abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
constexpr std::string_view kStyles =
    "<?xml version=\"1.0\"?><w:styles xmlns:w=\"urn:w\"><w:style w:type=\"paragraph\" "
    "w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/></w:style></w:styles>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sorvel::documents;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path path = Folder() / "input.docx";
  std::filesystem::remove(path);
  if (!input.empty() && input[0] == '\0') {
    std::ofstream(path, std::ios::binary) << input.substr(1);
  } else {
    auto package = PackageWriter::Create(path);
    if (!package || !package->Add("[Content_Types].xml", kContentTypes) ||
        !package->Add("word/styles.xml", kStyles) || !package->Add("word/document.xml", input) ||
        !package->Close()) {
      abort();
    }
  }
  DocumentError error{};
  auto document = WordDocument::Read(path, error);
  if (!document) {
    if (DocumentErrorMessage(error).empty())
      abort();
    return 0;
  }
  std::vector<ParagraphRewrite> rewrites;
  for (const DocumentParagraph& paragraph : document->Paragraphs()) {
    std::size_t from = 0;
    for (const auto& span : paragraph.kept) {
      if (span.begin < from || span.end <= span.begin || span.end > paragraph.text.size()) {
        abort();
      }
      from = span.end;
    }
    ParagraphRewrite rewrite{"改" + paragraph.text, paragraph.kept, 0.5};
    for (auto& span : rewrite.kept) {
      span.begin += 3;
      span.end += 3;
    }
    rewrites.push_back(std::move(rewrite));
  }
  const WrittenDocument written =
      WriteWordDocument(*document, rewrites, std::chrono::system_clock::time_point());
  if (written.error || written.leftAsTheyWere != 0)
    abort();
  auto copy = WordDocument::Read(written.path, error);
  if (!copy)
    abort();
  if (copy->RevisedParagraphs() != document->RevisedParagraphs() + rewrites.size())
    abort();
  std::filesystem::remove(written.path);
  return 0;
}
