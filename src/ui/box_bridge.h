#pragma once
// The engine's box bridge (engine/box_bridge.h) woken the Qt way: a worker's request makes a
// queued call to a receiver that lives on the UI thread, and that call carries out the queued
// requests there. The call carries nothing; requests and texts cross threads only under the
// engine bridge's mutex, so no data depends on Qt's internal locking.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/box_access.h"
#include "engine/box_bridge.h"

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
  class Receiver;

  // Lives on the UI thread; queued calls to it run there and are dropped with it. The
  // bridge posts to it only while open and is closed before the receiver goes, so no call
  // is ever posted to a dead receiver.
  std::unique_ptr<Receiver> receiver_;
  engine::BoxBridge bridge_;
};

}  // namespace sorvel::ui
