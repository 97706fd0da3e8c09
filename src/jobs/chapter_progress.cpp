#include "jobs/chapter_progress.h"

#include <algorithm>
#include <utility>

namespace sorvel::jobs {

ChapterProgress::ChapterProgress(std::size_t paragraphs, std::function<void()> changed, Clock clock)
    : paragraphs_(paragraphs),
      changed_(std::move(changed)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      started_(clock_()) {}

void ChapterProgress::LegTranslated(std::size_t paragraphs) {
  legParagraphs_ += paragraphs;
  if (changed_)
    changed_();
}

std::size_t ChapterProgress::Done() const {
  return std::min(paragraphs_, legParagraphs_.load() / kLegsPerParagraph);
}

std::optional<std::chrono::seconds> ChapterProgress::TimeLeft() const {
  const std::size_t all = paragraphs_ * kLegsPerParagraph;
  const std::size_t done = std::min(all, legParagraphs_.load());
  if (done == 0)
    return std::nullopt;
  const auto elapsed = clock_() - started_;
  const auto left = elapsed * static_cast<double>(all - done) / static_cast<double>(done);
  return std::chrono::ceil<std::chrono::seconds>(left);
}

}  // namespace sorvel::jobs
