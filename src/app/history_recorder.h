#pragma once
// Writes presses into the local store on a thread of its own, so that the UI thread never
// waits for the disk on its way to the boxes. What could not be saved is told through `done`
// (on the recorder's thread).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "store/local_store.h"

namespace sorvel::app {

class HistoryRecorder {
 public:
  using Done = std::function<void(bool saved)>;
  // `first` runs on the recorder's thread before any press is written (the store's whole-file
  // check, which start-up leaves to it).
  HistoryRecorder(std::shared_ptr<store::LocalStore> store, Done done,
                  std::function<void()> first = {});
  ~HistoryRecorder();  // writes what is queued, then ends its thread
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  void Record(store::PressRecord press);
  // Returns once every press recorded so far is written (or has failed).
  void Flush();

 private:
  void Run(std::stop_token stop);

  std::shared_ptr<store::LocalStore> store_;
  Done done_;
  std::function<void()> first_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<store::PressRecord> queue_;
  bool writing_ = true;  // until `first` has run
  std::jthread thread_;  // last: started once everything above exists
};

}  // namespace sorvel::app
