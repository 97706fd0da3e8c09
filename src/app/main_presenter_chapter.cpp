// The main window's chapter: opening and closing a document, 修改's cost question and job,
// the progress, and writing the reworded copy beside the original.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/box_notices.h"
#include "app/box_text.h"
#include "app/chapter_texts.h"
#include "app/control_names.h"
#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "jobs/chapter_plan.h"
#include "jobs/chapter_run.h"
#include "text/encoding.h"
#include "text/overlap.h"

namespace sorvel::app {
namespace {

// Converts UTF-8 to the UTF-16 the view takes; every notice and message in this file goes through
// it.
std::u16string Utf16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}

// The path's UTF-8 bytes go through text::ValidUtf8 before they are used in the caption and the
// notices.
std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return text::ValidUtf8(std::string(utf8.begin(), utf8.end()));
}

// The document's kept items as their texts, each once.
std::vector<std::string> KeptTextsOf(const ChapterDocument& document) {
  std::vector<std::string> texts;
  for (const ChapterParagraph& paragraph : document.Paragraphs()) {
    for (const text::KeptSpan& span : paragraph.kept) {
      // The span's begin and end are byte offsets into the paragraph's UTF-8 text. A term kept in
      // several paragraphs is listed only at its first occurrence, in paragraph order.
      std::string item = paragraph.text.substr(span.begin, span.end - span.begin);
      if (std::find(texts.begin(), texts.end(), item) == texts.end())
        texts.push_back(std::move(item));
    }
  }
  return texts;
}

// Joins the paragraphs with CR LF, with no break after the last: "A", "B" gives "A\r\nB". LinesOf
// splits this back, so an unedited box gives exactly one line per paragraph.
std::string ChapterText(const ChapterDocument& document) {
  std::string chapter;
  for (const ChapterParagraph& paragraph : document.Paragraphs()) {
    if (!chapter.empty())
      chapter += "\r\n";
    chapter += paragraph.text;
  }
  return chapter;
}

// A box's lines, without the line breaks at its end.
std::vector<std::string> LinesOf(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    // On the last piece `end` is npos, so the length npos - start still reaches past the text and
    // substr takes the rest.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos)
      break;
    start = end + 2;
  }
  return lines;
}

}  // namespace

void MainPresenter::OpenDocumentClicked() {
  if (!ChapterDocument::Available()) {
    view_.ShowMessage(Utf16(kDocumentsAbsentNotice));
    return;
  }
  if (const std::optional<std::u16string> chosen = view_.ChooseDocument())
    OpenDocument(std::filesystem::path(*chosen));
}

void MainPresenter::OpenDocument(const std::filesystem::path& path) {
  std::string message;
  std::unique_ptr<ChapterDocument> document = ChapterDocument::Open(path, message);
  if (!document) {
    view_.ShowMessage(Utf16(message));
    return;
  }
  if (document->Paragraphs().empty()) {
    view_.ShowMessage(Utf16(kNoParagraphsNotice));
    return;
  }
  // Whatever runs now belongs to another text: it stops, and its end writes nothing.
  StopAwaitedJob();
  chapterJob_ = false;
  progress_.reset();
  // The passage is saved only when no document is open yet. Opening a second document over the
  // first therefore keeps the user's original passage, not the first document's paragraphs.
  if (!chapter_)
    passageText_ = view_.BoxText(kSourceBox);  // given back by 关闭文档
  chapter_ = std::move(document);
  chapterKept_ = KeptTextsOf(*chapter_);
  ClearResults();
  // The box becomes read-only before the paragraphs are written into it. The bar starts at 0 of
  // the paragraph count.
  view_.SetSourceReadOnly(true);
  WriteBox(kSourceBox, WindowText(ChapterText(*chapter_)));
  ShowCaption();
  const std::size_t paragraphs = chapter_->Paragraphs().size();
  view_.SetProgress(0, static_cast<int>(paragraphs));
  view_.SetControlText(kProgressLabelName, Utf16(ChapterProgressText(0, paragraphs, {})));
  const std::string notice = chapter_->Notice();
  if (notice.empty())
    view_.HideSourceNotice();
  else
    view_.ShowSourceNotice(Utf16(notice));
}

void MainPresenter::CloseDocument() {
  if (!chapter_)
    return;
  // Only the chapter's own job is stopped here. awaitingJob_ is cleared so that the job's end no
  // longer composes or writes anything.
  if (chapterJob_) {
    paraphraser_->StopCurrent();
    awaitingJob_ = false;
    chapterJob_ = false;
  }
  chapter_.reset();
  chapterKept_.clear();
  progress_.reset();
  ClearResults();
  view_.SetSourceReadOnly(false);
  // std::exchange hands back the saved passage and leaves passageText_ empty for the next
  // document.
  WriteBox(kSourceBox, std::exchange(passageText_, {}));
  ShowCaption();
  view_.SetProgress(0, 0);
  view_.SetControlText(kProgressLabelName, {});
  view_.HideSourceNotice();
}

void MainPresenter::SaveDocument() {
  if (!chapter_) {
    view_.ShowSourceNotice(Utf16(kNoDocumentNotice));
    return;
  }
  // While any job is still awaited the boxes are still being written, so saving is refused.
  if (awaitingJob_) {
    view_.ShowSourceNotice(Utf16(kChapterRunningNotice));
    return;
  }
  WriteChapter(view_.BoxText(bestOfSentences_ ? kBestOfSentencesBox : kFirstVersionBox));
}

void MainPresenter::ModifyChapter() {
  const jobs::ChapterRun plan{chapterKept_, nullptr};
  // The cost is planned from the same kept items and the same text the run will send, so the
  // question matches the job.
  const std::string chapter = CoreText(view_.BoxText(kSourceBox));
  const jobs::ChapterCost cost = jobs::PlanChapter(chapter, plan, paraphraser_->Settings());
  ChapterCostContext context;
  context.fileName = PathText(chapter_->Path().filename());
  context.account = baiduAccount_->Get();
  context.second = secondService_->Get().service;
  context.baiduUsedThisMonth = usage_->Refresh().baidu;
  // A cancel returns before usage is saved or anything is started.
  if (!view_.AskToStart(Utf16(ChapterCostQuestion(cost, context))))
    return;  // nothing sent, the boxes as they were

  SaveUsage();
  const std::size_t paragraphs = chapter_->Paragraphs().size();
  // The callback runs on a worker thread. It only sets progressDue_ and asks the view to wake the
  // UI thread; the bar and label are drawn there, by ShowChapterProgress.
  progress_ = std::make_shared<jobs::ChapterProgress>(paragraphs, [this] {
    progressDue_.store(true);
    view_.WakeForBridge();
  });
  jobs::ChapterRun run = plan;
  run.progress = progress_;
  runningJob_ = paraphraser_->ModifyChapter(run);
  awaitingJob_ = true;
  chapterJob_ = true;
  ShowWaitingNotices();
  view_.HideSourceNotice();
  ShowChapterProgress();
  ShowKeptItems();
}

void MainPresenter::ShowChapterProgress() {
  if (!progress_)
    return;
  const std::size_t done = progress_->Done();
  const std::size_t all = progress_->Paragraphs();
  view_.SetProgress(static_cast<int>(done), static_cast<int>(all));
  view_.SetControlText(kProgressLabelName,
                       Utf16(ChapterProgressText(done, all, progress_->TimeLeft())));
}

void MainPresenter::FinishChapter() {
  // The progress is shown first, even when the document was closed while the job ran.
  ShowChapterProgress();
  if (!chapter_)
    return;
  const std::u16string text =
      view_.BoxText(bestOfSentences_ ? kBestOfSentencesBox : kFirstVersionBox);
  // A chapter some of whose versions failed still has 参考五 from the others; one with none
  // has nothing to write, and the next 修改 resumes it from the cache.
  if (text::IsBlank(text) || IsBoxNotice(text)) {
    view_.ShowSourceNotice(Utf16(kChapterNotWrittenNotice));
    return;
  }
  WriteChapter(text);
}

void MainPresenter::WriteChapter(const std::u16string& text) {
  const std::vector<ChapterParagraph>& paragraphs = chapter_->Paragraphs();
  const std::vector<std::string> lines = LinesOf(CoreText(text));
  // Every paragraph needs exactly one line. With 12 lines for 13 paragraphs, only the notice
  // appears and nothing is written.
  if (lines.size() != paragraphs.size()) {
    view_.ShowSourceNotice(Utf16(ChapterLinesNotice(lines.size(), paragraphs.size())));
    return;
  }
  std::vector<ChapterRewrite> rewrites;
  rewrites.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const text::Overlap overlap = text::FindOverlap(Utf16(paragraphs[k].text), Utf16(lines[k]),
                                                    static_cast<std::size_t>(matchRun_));
    // A negative share is clamped to 0, and the percent becomes a fraction: a share of 37 gives
    // 0.37.
    rewrites.push_back({lines[k], std::max(0, text::SharePercent(overlap)) / 100.0});
  }
  const ChapterWritten written = chapter_->Write(rewrites);
  if (!written.path) {
    view_.ShowSourceNotice(Utf16(written.error));
    return;
  }
  view_.ShowSourceNotice(
      Utf16(ChapterWrittenNotice(PathText(*written.path), written.leftAsTheyWere)));
}

void MainPresenter::ClearResults(const std::u16string& shown) {
  // Box numbers are taken as consecutive from 参考一. 参考五 is cleared only when it is shown. Each
  // reason line is cleared before its box is written.
  const int lastBox = bestOfSentences_ ? kBestOfSentencesBox : kLastVersionBox;
  for (int box = kFirstVersionBox; box <= lastBox; ++box) {
    SetReason(box, {});
    WriteBox(box, shown);
  }
}

void MainPresenter::ShowCaption() {
  if (chapter_)
    view_.SetCaption(
        Utf16(ChapterCaption(PathText(chapter_->Path().filename()), text::Utf16ToUtf8(caption_))));
  else
    view_.SetCaption(caption_);
}

text::KeepRules MainPresenter::RulesInForce() const {
  if (!chapter_)
    return keepRules_->Get();
  // With a document open, the user's rules are widened by the document's own kept texts.
  return jobs::ChapterKeepRules(keepRules_->Get(), chapterKept_);
}

}  // namespace sorvel::app
