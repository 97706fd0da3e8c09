#include "app/history_recorder.h"

#include <utility>

namespace sorvel::app {

HistoryRecorder::HistoryRecorder(std::shared_ptr<store::LocalStore> store, Done done,
                                 std::function<void()> first)
    : store_(std::move(store)),
      done_(std::move(done)),
      first_(std::move(first)),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

HistoryRecorder::~HistoryRecorder() {
  thread_.request_stop();
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void HistoryRecorder::Record(store::PressRecord press) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(press));
  }
  changed_.notify_all();
}

void HistoryRecorder::Flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void HistoryRecorder::Run(std::stop_token stop) {
  if (first_) {
    try {
      first_();
    } catch (...) {
      // A check that could not run leaves the store as it is.
    }
  }
  std::unique_lock lock(mutex_);
  writing_ = false;
  changed_.notify_all();
  for (;;) {
    // A stop still writes what is queued: a press that ended before the window closed is kept.
    changed_.wait(lock, stop, [this] { return !queue_.empty(); });
    if (queue_.empty())
      return;
    store::PressRecord press = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    bool saved = false;
    try {
      saved = store_->AddPress(press).has_value();
    } catch (...) {
      // The press stays in the boxes; only its history is lost, and the user is told.
    }
    if (done_)
      done_(saved);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace sorvel::app
