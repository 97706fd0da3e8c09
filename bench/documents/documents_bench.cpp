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
#include "documents/package_lists.h"
#include "documents/tracked_changes.h"
#include "documents/word_body.h"
#include "documents/word_document.h"
#include "documents/xml_parts.h"
#include "text/encoding.h"

namespace {

// The heap in use and its peak, counted for C++ allocations and the XML library's.
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

// Puts the block's size in a header of max_align_t width in front of the block, so the pointer
// handed out keeps malloc's alignment and Uncounted can find the size again. A null from malloc is
// passed on uncounted.
void* Counted(std::size_t size) {
  void* block = std::malloc(size + sizeof(std::max_align_t));
  if (block == nullptr)
    return nullptr;
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now = inUse += size;
  std::size_t high = peak.load();
  // Raises the peak only while this allocation's total is above it. A failed compare_exchange_weak
  // reloads high, so the loop ends once this thread stores its total or another thread has stored
  // a larger one.
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
  return static_cast<char*>(block) + sizeof(std::max_align_t);
}

// Steps back over the header written by Counted to subtract the size stored there. A null pointer
// is ignored, as std::free would ignore it.
void Uncounted(void* pointer) {
  if (pointer == nullptr)
    return;
  void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
  inUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}

// Paragraphs are generated until this count is reached. Each paragraph adds 100 to the tally, so
// the chapter has 600 paragraphs.
constexpr std::size_t kCharacters = 60000;

std::string Escaped(const std::string& text) {
  return text;
}

// A chapter as a word processor writes it: paragraphs of about 100 characters with a
// superscript citation mark, a bold term and now and then a footnote reference.
std::string ChapterXml() {
  // A fixed seed gives the same chapter on every run, so the figures of different runs compare.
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
    // A footnote reference goes on every fifth paragraph: notes 5, 10, 15 and so on, with the
    // note's number as its id.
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

// The package holds only an empty content-types part and the body. That is enough for the read and
// write paths measured here.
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
    // The prefix is two three-byte UTF-8 characters, so every kept span moves 6 bytes to stay over
    // the same text.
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

// The destructor removes the whole folder, with the chapter and any copy written into it, when a
// benchmark or the breakdown ends.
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
    // Lowering the peak to the current level makes peakBytes count only what this iteration adds
    // above what was already in use.
    peak = before;
    sorvel::documents::DocumentError error{};
    auto document = sorvel::documents::WordDocument::Read(path, error);
    const auto written = sorvel::documents::WriteWordDocument(*document, Rewrites(*document),
                                                              std::chrono::system_clock::now());
    // Only the last iteration's peak survives the loop, so the counter reports one pass rather
    // than a sum.
    peakBytes = peak.load() - before;
    // Deleting the written copy is left out of the timing. Removing it keeps each pass writing
    // into the same empty folder.
    state.PauseTiming();
    std::filesystem::remove(written.path);
    state.ResumeTiming();
  }
  state.counters["file_kB"] = fileBytes / 1024;
  state.counters["xml_kB"] = static_cast<double>(ChapterXml().size()) / 1024;
  // The peak is reported as a multiple of the file's size: a 400 kB file with a 2 MB peak gives 5.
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

// Where the heap goes, step by step, as reading and writing go through the chapter: what each
// step adds to the heap in use, against the file's size. The steps follow WordDocument::Read
// and WriteWordDocument without the archive being written.
class Breakdown {
 public:
  // Both start_ and mark_ read the heap in use at construction. Step reports against mark_ for one
  // step's share and against start_ for the running total.
  explicit Breakdown(double fileBytes) : fileBytes_(fileBytes), mark_(inUse.load()) {}
  void Step(const char* what) {
    const std::size_t now = inUse.load();
    // Each line shows the change since the previous step, in kB and as a multiple of the file,
    // then the total in use since construction as a multiple of the file.
    std::printf("  %-46s %+8.0f kB %+6.1fx  (in use %5.1fx)\n", what,
                (static_cast<double>(now) - static_cast<double>(mark_)) / 1024,
                (static_cast<double>(now) - static_cast<double>(mark_)) / fileBytes_,
                static_cast<double>(now - start_) / fileBytes_);
    mark_ = now;
  }

 private:
  double fileBytes_;
  std::size_t start_ = inUse.load();
  std::size_t mark_;
};

void PrintBreakdown() {
  namespace documents = sorvel::documents;
  Folder folder;
  const std::filesystem::path path = MakeChapter(folder.path);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  std::printf("Heap by step, file %.0f kB:\n", fileBytes / 1024);
  // Taken before the reading starts, so the final figure spans every step of reading and
  // annotating.
  const std::size_t start = inUse.load();
  Breakdown steps(fileBytes);
  documents::DocumentError error{};
  auto document = documents::WordDocument::Read(path, error);
  steps.Step("read: the paragraphs kept by WordDocument");
  const auto rewrites = Rewrites(*document);
  steps.Step("the caller's new texts");
  auto package = documents::PackageReader::Open(path, error);
  std::optional<std::string> bytes = package->Read("word/document.xml", error);
  steps.Step("document.xml inflated");
  pugi::xml_document tree;
  pugi::xml_document styles;
  documents::ParseXmlPart(*bytes, tree);
  steps.Step("its tree (parsed in place)");
  // An empty styles tree is passed in, so paragraph pieces are read without any style definitions.
  const documents::WordBody body = documents::ReadWordBody(tree, styles);
  steps.Step("the body's paragraphs and pieces");
  documents::RevisionStamp stamp;
  stamp.date = "2026-01-01T00:00:00Z";
  pugi::xml_document comments;
  std::string commentsBytes = documents::EmptyCommentsPart();
  documents::ParseXmlPart(commentsBytes, comments);
  // Rewrites and the body's reworded paragraphs are matched by index, one rewrite for each
  // paragraph that Read returned.
  for (std::size_t index = 0; index < rewrites.size(); ++index) {
    documents::WriteTrackedChange(body.reworded[index], document->Paragraphs()[index],
                                  rewrites[index], stamp);
  }
  steps.Step("the tracked changes added to the tree");
  for (std::size_t index = 0; index < rewrites.size(); ++index) {
    // Comment ids come from the stamp's own counter, so they follow on from whatever ids the
    // tracked changes took.
    const long long id = stamp.nextId++;
    documents::AnchorComment(body.reworded[index].paragraph, id);
    pugi::xml_node comment = comments.child("w:comments").append_child("w:comment");
    comment.append_attribute("w:id") = id;
    comment.append_attribute("w:author") = stamp.author.c_str();
    comment.append_attribute("w:date") = stamp.date.c_str();
    comment.append_attribute("w:initials") = "S";
    comment.append_child("w:p").append_child("w:r").append_child("w:t").text().set(
        "改写后仍与原文重合 35%");
  }
  steps.Step("the comments (anchors and their tree)");
  // Noted before any saving, because this is where the tree, the comments and the read document
  // all coexist.
  const std::size_t commentedBody = inUse.load();
  std::string saved = documents::SaveXmlPart(tree, bytes->size());
  steps.Step("(document.xml saved as one string, as before)");
  std::printf("  (the new document.xml is %zu kB)\n", saved.size() / 1024);
  // Swapping with a temporary hands the string's buffer to that temporary, which frees it. The
  // next step then shows the memory returned.
  std::string().swap(saved);
  steps.Step("  ... and dropped");
  auto out = documents::PackageWriter::Create(folder.path / "copy.docx");
  documents::SaveXmlPart(tree, *out, "word/document.xml");
  steps.Step("document.xml deflated into the copy as saved");
  // Both the tree and the inflated bytes are released here. The step shows what the two held
  // together, before comments.xml is written.
  tree.reset();
  bytes.reset();
  steps.Step("its tree and bytes dropped");
  documents::SaveXmlPart(comments, *out, "word/comments.xml");
  out->Close();
  steps.Step("comments.xml deflated into the copy as saved");
  std::printf(
      "  (peak of the steps: %.1fx; zlib's own buffers, about 256 kB to deflate a part\n"
      "   and 40 kB to inflate one, are not counted)\n",
      static_cast<double>(commentedBody - start) / fileBytes);
}

}  // namespace

// Replaces the global allocator so that every C++ allocation goes through the counters. A null
// from Counted becomes std::bad_alloc, as operator new requires.
void* operator new(std::size_t size) {
  if (void* block = Counted(size))
    return block;
  throw std::bad_alloc();
}
void operator delete(void* pointer) noexcept {
  Uncounted(pointer);
}
// The sized form is replaced too, so every block from Counted is freed through its header
// whichever form the compiler calls.
void operator delete(void* pointer, std::size_t) noexcept {
  Uncounted(pointer);
}

int main(int argc, char** argv) {
  // Set before any XML is parsed, so pugixml's trees are counted in the same totals as C++
  // allocations.
  pugi::set_memory_management_functions(Counted, Uncounted);
  benchmark::Initialize(&argc, argv);
  // The breakdown prints once, before the timed benchmarks, and uses its own folder.
  PrintBreakdown();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
