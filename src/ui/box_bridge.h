#pragma once
// The engine's way into the main window's boxes. A worker's read or write is posted to the
// UI thread and the worker waits until it has been carried out, its stop was requested or
// the bridge was closed, so a stopped worker is never left waiting, even while the window
// is being destroyed or the UI thread is joining workers.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/box_access.h"

class QObject;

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
  struct Shared;
  // Shared with every posted call, so a call that runs late finds it still there.
  std::shared_ptr<Shared> shared_;
};

}  // namespace sorvel::ui
