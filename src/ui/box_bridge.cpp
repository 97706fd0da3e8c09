#include "ui/box_bridge.h"

#include <QMetaObject>
#include <QObject>

namespace sorvel::ui {

BoxBridge::BoxBridge(Hooks hooks)
    : receiver_(std::make_unique<QObject>()),
      bridge_({
          .readSource = std::move(hooks.readSource),
          .writeResult = std::move(hooks.writeResult),
          .currentJob = std::move(hooks.currentJob),
          // On a worker, under the engine bridge's mutex while it is open: the receiver is
          // alive. The call runs on the receiver's thread, the UI thread, and is dropped
          // if the receiver goes first.
          .wake =
              [receiver = receiver_.get(), bridge = &bridge_] {
                QMetaObject::invokeMethod(
                    receiver, [bridge] { bridge->Drain(); }, Qt::QueuedConnection);
              },
      }) {}

BoxBridge::~BoxBridge() {
  Close();
  receiver_.reset();  // drops the calls still queued for it
}

void BoxBridge::Close() {
  bridge_.Close();
}

std::optional<std::string> BoxBridge::ReadSource(engine::JobId job, std::stop_token stop) {
  return bridge_.ReadSource(job, std::move(stop));
}

void BoxBridge::WriteResult(engine::JobId job, engine::ResultBox box, std::string text,
                            std::stop_token stop) {
  bridge_.WriteResult(job, box, std::move(text), std::move(stop));
}

}  // namespace sorvel::ui
