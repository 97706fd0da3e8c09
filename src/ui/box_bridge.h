#pragma once
// The engine's way into the main window's boxes. A worker's read or write is queued for the
// UI thread, which a queued call wakes, and the worker waits until it has been carried out,
// its stop was requested or the bridge was closed, so a stopped worker is never left
// waiting, even while the window is being destroyed or the UI thread is joining workers.
//
// Requests and their texts travel only through the bridge's own mutex; the queued call
// carries nothing, so no data depends on Qt's internal locking to cross threads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/box_access.h"

namespace sorvel::ui {

class BoxBridge final : public engine::BoxAccess {
 public:
  // What the bridge does on the UI thread; the hooks are only ever called there.
  struct Hooks {
    std::function<std::string()> readSource;
    std::function<void(engine::ResultBox, const std::string&)> writeResult;
    // The job whose writes are wanted; writes of every other job are dropped.
    std::function<engine::JobId()> currentJob;
  };

  // Constructed, closed and destroyed on the UI thread.
  explicit BoxBridge(Hooks hooks);
  ~BoxBridge() override;
  BoxBridge(const BoxBridge&) = delete;
  BoxBridge& operator=(const BoxBridge&) = delete;

  // From now on every request is refused at once and every waiting worker is released;
  // calls already posted do nothing when they run.
  void Close();

  std::optional<std::string> ReadSource(engine::JobId job, std::stop_token stop) override;
  void WriteResult(engine::JobId job, engine::ResultBox box, std::string text,
                   std::stop_token stop) override;

 private:
  struct Request;
  class Receiver;
  friend class Receiver;

  // Queues the request for the UI thread and waits; false when it was not carried out.
  bool Run(const std::shared_ptr<Request>& request, const std::stop_token& stop);
  // On the UI thread: carries out every queued request.
  void Drain();

  std::mutex mutex_;
  std::condition_variable_any done_;
  bool closed_ = false;                         // guarded by mutex_
  std::deque<std::shared_ptr<Request>> queue_;  // guarded by mutex_
  Hooks hooks_;                                 // UI thread only
  // Lives on the UI thread; queued calls to it run there. Destroyed only after closed_ is
  // set, and workers post to it only while closed_ is false, under the mutex.
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace sorvel::ui
