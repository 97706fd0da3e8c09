#include "ui/box_bridge.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>

namespace sorvel::ui {

struct BoxBridge::Shared {
  std::mutex mutex;
  std::condition_variable_any done;
  bool closed = false;  // guarded by mutex
  Hooks hooks;          // UI thread only
  // Posted calls run in this object's thread, the UI thread. Destroyed only after closed
  // is set, and workers post only while closed is false, under the mutex.
  std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

namespace {

template <typename T>
struct Call {
  bool finished = false;  // guarded by Shared::mutex
  T value{};
};

// Posts `work` to the UI thread and waits for it; false when it was not carried out
// because the bridge was closed or the stop was requested first.
template <typename Shared, typename Work>
bool RunOnUiThread(const std::shared_ptr<Shared>& shared, const std::stop_token& stop, Work work) {
  auto finished = std::make_shared<bool>(false);
  std::unique_lock lock(shared->mutex);
  if (shared->closed || stop.stop_requested())
    return false;
  QMetaObject::invokeMethod(
      shared->receiver.get(),
      [shared, finished, work = std::move(work)]() mutable {
        {
          std::lock_guard check(shared->mutex);
          if (shared->closed)
            return;  // the window may be gone; the worker has been released already
        }
        work(shared->hooks);
        std::lock_guard done(shared->mutex);
        *finished = true;
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  shared->done.wait(lock, stop, [&] { return *finished || shared->closed; });
  return *finished;
}

}  // namespace

BoxBridge::BoxBridge(Hooks hooks) : shared_(std::make_shared<Shared>()) {
  shared_->hooks = std::move(hooks);
}

BoxBridge::~BoxBridge() {
  Close();
  shared_->receiver.reset();  // drops the calls still queued for it
}

void BoxBridge::Close() {
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  shared_->done.notify_all();
}

std::optional<std::string> BoxBridge::ReadSource(engine::JobId /*job*/, std::stop_token stop) {
  auto text = std::make_shared<std::string>();
  const bool read = RunOnUiThread(shared_, stop, [text](Hooks& hooks) {
    *text = hooks.readSource ? hooks.readSource() : std::string();
  });
  if (!read)
    return std::nullopt;
  return std::move(*text);
}

void BoxBridge::WriteResult(engine::JobId job, engine::ResultBox box, std::string text,
                            std::stop_token stop) {
  RunOnUiThread(shared_, stop, [job, box, text = std::move(text)](Hooks& hooks) {
    // Checked here, on the UI thread, so a job that was replaced after posting its write
    // can never touch a box.
    if (!hooks.currentJob || hooks.currentJob() != job)
      return;
    if (hooks.writeResult)
      hooks.writeResult(box, text);
  });
}

}  // namespace sorvel::ui
