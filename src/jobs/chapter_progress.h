#pragma once
// How far a chapter's press has got: each of its paragraphs goes through six legs (two first
// legs into English, four back into Chinese), and a paragraph counts as done once all six have
// translated it. The time left follows the pace so far. Told from the workers, read by the UI
// thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace sorvel::jobs {

inline constexpr std::size_t kLegsPerParagraph = 6;

class ChapterProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // `changed` is told on the worker's thread after each step; it must not block.
  explicit ChapterProgress(std::size_t paragraphs, std::function<void()> changed = {},
                           Clock clock = {});

  // A leg has translated this many more paragraphs (any thread).
  void LegTranslated(std::size_t paragraphs);

  std::size_t Paragraphs() const { return paragraphs_; }
  // Paragraphs through every leg, at most Paragraphs().
  std::size_t Done() const;
  // The time the rest will take at the pace since the start; nullopt before anything is done.
  std::optional<std::chrono::seconds> TimeLeft() const;

 private:
  const std::size_t paragraphs_;
  std::function<void()> changed_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::atomic<std::size_t> legParagraphs_{0};
};

}  // namespace sorvel::jobs
