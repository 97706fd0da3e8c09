#pragma once
// The engine's way into the main window's boxes, whatever the window is made with. A
// worker's read or write is queued under the bridge's own mutex, the UI thread is woken (the
// window says how: a posted message, a queued call), and the worker waits until the UI thread
// has carried it out, its stop was requested or the bridge was closed, so a stopped worker is
// never left waiting, even while the window is being destroyed or the UI thread is joining
// workers.
//
// Requests and their texts cross threads only under the bridge's mutex; the wake carries
// nothing, so no data depends on the window system's own locking. A hook that throws on the
// UI thread does not unwind through the window's event loop: the exception goes to the worker
// that asked, whose own error handling shows it in its box.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "jobs/box_access.h"

namespace sorvel::app {

class BoxBridge final : public jobs::BoxAccess {
 public:
  struct Hooks {
    // Called on the UI thread only.
    std::function<std::string()> readSource;
    std::function<void(jobs::ResultBox, const std::string&)> writeResult;
    // The job whose writes are wanted; writes of every other job are dropped.
    std::function<jobs::JobId()> currentJob;
    // Called on a worker, under the bridge's mutex and only while it is open: makes the UI
    // thread call Drain() soon. Must not block (it posts a message or a queued call).
    std::function<void()> wake;
  };

  // Constructed, closed and destroyed on the UI thread.
  explicit BoxBridge(Hooks hooks);
  ~BoxBridge() override;
  BoxBridge(const BoxBridge&) = delete;
  BoxBridge& operator=(const BoxBridge&) = delete;

  // From now on every request is refused at once, every waiting worker is released and the
  // wake is never called again; wakes already posted find nothing to do.
  void Close();
  // On the UI thread, when woken: carries out every queued request. Never throws.
  void Drain() noexcept;

  // Both throw, on the worker, what the UI thread's hook threw while carrying them out.
  std::optional<std::string> ReadSource(jobs::JobId job, std::stop_token stop) override;
  void WriteResult(jobs::JobId job, jobs::ResultBox box, std::string text,
                   std::stop_token stop) override;

 private:
  struct Request;

  // Queues the request for the UI thread and waits; false when it was not carried out.
  bool Run(const std::shared_ptr<Request>& request, const std::stop_token& stop);
  void CarryOut(Request& request);

  std::mutex mutex_;
  std::condition_variable_any done_;
  bool closed_ = false;                         // guarded by mutex_
  std::deque<std::shared_ptr<Request>> queue_;  // guarded by mutex_
  Hooks hooks_;
};

}  // namespace sorvel::app
