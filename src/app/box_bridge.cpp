#include "app/box_bridge.h"

#include <algorithm>
#include <exception>

namespace sorvel::app {

struct BoxBridge::Request {
  enum class Kind { kRead, kWrite } kind;
  jobs::JobId job = 0;
  jobs::ResultBox box = jobs::ResultBox::Reference1;
  std::string text;          // the text to write, or the text read
  std::exception_ptr error;  // what the hook threw instead
  bool finished = false;     // guarded by the bridge's mutex
};

BoxBridge::BoxBridge(Hooks hooks) : hooks_(std::move(hooks)) {}

BoxBridge::~BoxBridge() {
  Close();
}

void BoxBridge::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  queue_.clear();
  done_.notify_all();
}

bool BoxBridge::Run(const std::shared_ptr<Request>& request, const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  if (closed_ || stop.stop_requested())
    return false;
  queue_.push_back(request);
  if (hooks_.wake)
    hooks_.wake();
  done_.wait(lock, stop, [&] { return request->finished || closed_; });
  if (request->finished) {
    if (request->error)
      std::rethrow_exception(request->error);
    return true;
  }
  // Given up (stop or close): the UI thread must not carry it out later.
  std::erase(queue_, request);
  return false;
}

void BoxBridge::CarryOut(Request& request) {
  if (request.kind == Request::Kind::kRead) {
    request.text = hooks_.readSource ? hooks_.readSource() : std::string();
  } else if (hooks_.currentJob && hooks_.currentJob() == request.job && hooks_.writeResult) {
    // Checked here, on the UI thread, so a job that was replaced after queueing its write can
    // never touch a box.
    hooks_.writeResult(request.box, request.text);
  }
}

void BoxBridge::Drain() noexcept {
  for (;;) {
    std::shared_ptr<Request> request;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || queue_.empty())
        return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    // Carried out without the lock: a write raises the box's change event, which counts the
    // new text, and the window may do more on it.
    try {
      CarryOut(*request);
    } catch (...) {
      request->error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    request->finished = true;
    done_.notify_all();
  }
}

std::optional<std::string> BoxBridge::ReadSource(jobs::JobId job, std::stop_token stop) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Kind::kRead;
  request->job = job;
  if (!Run(request, stop))
    return std::nullopt;
  // Run() saw `finished` under the mutex, after the UI thread had stored the text.
  return std::move(request->text);
}

void BoxBridge::WriteResult(jobs::JobId job, jobs::ResultBox box, std::string text,
                            std::stop_token stop) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Kind::kWrite;
  request->job = job;
  request->box = box;
  request->text = std::move(text);
  Run(request, stop);
}

}  // namespace sorvel::app
