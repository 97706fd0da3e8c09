#pragma once
// A thread-safe BoxAccess for engine tests: serves a fixed source text and records every
// write with the job that made it, in the order the writes arrived.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "jobs/box_access.h"

namespace sorvel::testing {

using sorvel::jobs::BoxAccess;
using sorvel::jobs::JobId;
using sorvel::jobs::ResultBox;

struct BoxWrite {
  JobId job;
  ResultBox box;
  std::string text;
};

class RecordingBoxes : public BoxAccess {
 public:
  explicit RecordingBoxes(std::string source = {}) : source_(std::move(source)) {}

  void SetSource(std::string source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
  }

  std::optional<std::string> ReadSource(JobId /*job*/, std::stop_token stop) override {
    if (stop.stop_requested())
      return std::nullopt;
    std::lock_guard lock(mutex_);
    return source_;
  }

  void WriteResult(JobId job, ResultBox box, std::string text, std::stop_token) override {
    {
      std::lock_guard lock(mutex_);
      writes_.push_back({job, box, std::move(text)});
    }
    changed_.notify_all();
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    writes_.clear();
  }

  std::vector<BoxWrite> Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }

  // The texts written into one box, in order (of one job, or of all when job is 0).
  std::vector<std::string> TextsOf(ResultBox box, JobId job = 0) const {
    std::vector<std::string> texts;
    for (const auto& w : Writes()) {
      if (w.box == box && (job == 0 || w.job == job))
        texts.push_back(w.text);
    }
    return texts;
  }

  // What the box shows now: the last text written into it.
  std::optional<std::string> Shown(ResultBox box) const {
    const auto texts = TextsOf(box);
    if (texts.empty())
      return std::nullopt;
    return texts.back();
  }

  // Waits until the writes satisfy the condition; false when the limit passed first.
  bool WaitFor(const std::function<bool(const std::vector<BoxWrite>&)>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return condition(writes_); });
  }

  // Waits until the box has been given `text` by the job (any job when job is 0).
  bool WaitForText(ResultBox box, const std::string& text, JobId job = 0,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    return WaitFor(
        [&](const std::vector<BoxWrite>& writes) {
          for (const auto& w : writes) {
            if (w.box == box && w.text == text && (job == 0 || w.job == job))
              return true;
          }
          return false;
        },
        limit);
  }

  // Waits until the box has received `count` writes from the job.
  bool WaitForWrites(ResultBox box, std::size_t count, JobId job = 0,
                     std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    return WaitFor(
        [&](const std::vector<BoxWrite>& writes) {
          std::size_t n = 0;
          for (const auto& w : writes)
            n += w.box == box && (job == 0 || w.job == job);
          return n >= count;
        },
        limit);
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string source_;
  std::vector<BoxWrite> writes_;
};

}  // namespace sorvel::testing
