// A 60 000-character chapter (about 100 pages) read and written back as tracked changes
// (target: at most 300 ms together), and the heap's peak while doing so against the file's
// size (target: at most 10 times).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/sample_prose.h"
#include "documents/package_archive.h"
#include "documents/word_document.h"
#include "text/encoding.h"

namespace {

// The heap in use and its peak, counted for C++ allocations and the XML library's.
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* Counted(std::size_t size) {
  void* block = std::malloc(size + sizeof(std::max_align_t));
  if (block == nullptr)
    return nullptr;
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now = inUse += size;
  std::size_t high = peak.load();
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
  return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void Uncounted(void* pointer) {
  if (pointer == nullptr)
    return;
  void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
  inUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}

constexpr std::size_t kCharacters = 60000;

std::string Escaped(const std::string& text) {
  return text;
}

// A chapter as a word processor writes it: paragraphs of about 100 characters with a
// superscript citation mark, a bold term and now and then a footnote reference.
std::string ChapterXml() {
  std::mt19937 random(35);
  std::string body;
  std::size_t characters = 0;
  int note = 0;
  while (characters < kCharacters) {
    body += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr>";
    for (int run = 0; run < 3; ++run) {
      body += "<w:r><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:t>" +
              Escaped(sorvel::text::Utf16ToUtf8(sorvel::bench::Prose(random, 30, u"，"))) +
              "</w:t></w:r>";
    }
    body += "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t>[12]</w:t></w:r>";
    body += "<w:r><w:rPr><w:b/></w:rPr><w:t>深度学习</w:t></w:r>";
    if (++note % 5 == 0) {
      body +=
          "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteReference "
          "w:id=\"" +
          std::to_string(note) + "\"/></w:r>";
    }
    body += "<w:r><w:t>。</w:t></w:r></w:p>";
    characters += 100;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

std::filesystem::path MakeChapter(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "chapter.docx";
  auto writer = sorvel::documents::PackageWriter::Create(path);
  writer->Add("[Content_Types].xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  writer->Add("word/document.xml", ChapterXml());
  writer->Close();
  return path;
}

// Each paragraph's text with its middle changed, kept items where they were.
std::vector<sorvel::documents::ParagraphRewrite> Rewrites(
    const sorvel::documents::WordDocument& document) {
  std::vector<sorvel::documents::ParagraphRewrite> rewrites;
  for (const auto& paragraph : document.Paragraphs()) {
    std::string text = "改写" + paragraph.text;
    std::vector<sorvel::text::KeptSpan> kept = paragraph.kept;
    for (auto& span : kept) {
      span.begin += 6;
      span.end += 6;
    }
    rewrites.push_back({std::move(text), std::move(kept), 0.35});
  }
  return rewrites;
}

struct Folder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("sorvel-documents-bench-" + std::to_string(std::rand()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
};

void BM_ReadAndWriteChapter60k(benchmark::State& state) {
  Folder folder;
  const std::filesystem::path path = MakeChapter(folder.path);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  std::size_t peakBytes = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    sorvel::documents::DocumentError error{};
    auto document = sorvel::documents::WordDocument::Read(path, error);
    const auto written = sorvel::documents::WriteWordDocument(*document, Rewrites(*document),
                                                              std::chrono::system_clock::now());
    peakBytes = peak.load() - before;
    state.PauseTiming();
    std::filesystem::remove(written.path);
    state.ResumeTiming();
  }
  state.counters["file_kB"] = fileBytes / 1024;
  state.counters["xml_kB"] = static_cast<double>(ChapterXml().size()) / 1024;
  state.counters["peak_heap_x_file"] = static_cast<double>(peakBytes) / fileBytes;
}
BENCHMARK(BM_ReadAndWriteChapter60k)->Unit(benchmark::kMillisecond);

void BM_ReadChapter60k(benchmark::State& state) {
  Folder folder;
  const std::filesystem::path path = MakeChapter(folder.path);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  std::size_t paragraphs = 0;
  std::size_t peakBytes = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    sorvel::documents::DocumentError error{};
    auto document = sorvel::documents::WordDocument::Read(path, error);
    paragraphs = document->Paragraphs().size();
    peakBytes = peak.load() - before;
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["peak_heap_x_file"] = static_cast<double>(peakBytes) / fileBytes;
}
BENCHMARK(BM_ReadChapter60k)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = Counted(size))
    return block;
  throw std::bad_alloc();
}
void operator delete(void* pointer) noexcept {
  Uncounted(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Uncounted(pointer);
}

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(Counted, Uncounted);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
