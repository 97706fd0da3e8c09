#include "ui/box_bridge.h"

#include <QMetaObject>
#include <QObject>

namespace sorvel::ui {

// The UI thread's end of the bridge: a queued call to Drain() carries out the requests.
// The call is made by name and carries nothing, so the only data crossing threads is the
// engine bridge's, under its mutex.
class BoxBridge::Receiver : public QObject {
  Q_OBJECT

 public:
  explicit Receiver(engine::BoxBridge& bridge) : bridge_(bridge) {}
  Q_INVOKABLE void Drain() { bridge_.Drain(); }

 private:
  engine::BoxBridge& bridge_;
};

BoxBridge::BoxBridge(Hooks hooks)
    // The receiver only keeps a reference to the bridge made next; it uses it once woken.
    : receiver_(std::make_unique<Receiver>(bridge_)),
      bridge_({
          .readSource = std::move(hooks.readSource),
          .writeResult = std::move(hooks.writeResult),
          .currentJob = std::move(hooks.currentJob),
          // On a worker, under the engine bridge's mutex while it is open, so the receiver
          // is alive. The call runs on the receiver's thread, the UI thread.
          .wake =
              [receiver = receiver_.get()] {
                QMetaObject::invokeMethod(receiver, "Drain", Qt::QueuedConnection);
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

#include "box_bridge.moc"
