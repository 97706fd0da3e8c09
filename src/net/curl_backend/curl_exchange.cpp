#include "net/curl_backend/curl_exchange.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace sorvel::net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What has moved so far; any change counts as activity for the idle bounds.
struct Progress {
  curl_off_t connectTime = 0;
  long requestSize = 0;
  long headerSize = 0;
  curl_off_t uploaded = 0;
  curl_off_t downloaded = 0;
  curl_off_t uploadTotal = -1;

  bool operator==(const Progress&) const = default;

  bool Connecting() const { return connectTime == 0 && requestSize == 0 && headerSize == 0; }
  bool Sending() const {
    return headerSize == 0 && downloaded == 0 && uploadTotal > 0 && uploaded < uploadTotal;
  }
};

Progress ReadProgress(CURL* easy) {
  Progress p;
  Curl().easyGetinfo(easy, CURLINFO_CONNECT_TIME_T, &p.connectTime);
  Curl().easyGetinfo(easy, CURLINFO_REQUEST_SIZE, &p.requestSize);
  Curl().easyGetinfo(easy, CURLINFO_HEADER_SIZE, &p.headerSize);
  Curl().easyGetinfo(easy, CURLINFO_SIZE_UPLOAD_T, &p.uploaded);
  Curl().easyGetinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &p.downloaded);
  Curl().easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &p.uploadTotal);
  return p;
}

// Removes the easy handle and frees the multi handle on every way out.
class MultiHandle {
 public:
  explicit MultiHandle(CURL* easy) : easy_(easy), multi_(Curl().multiInit()) {
    if (multi_ != nullptr && Curl().multiAddHandle(multi_, easy_) == CURLM_OK) {
      added_ = true;
    }
  }
  ~MultiHandle() {
    if (added_) {
      Curl().multiRemoveHandle(multi_, easy_);
    }
    if (multi_ != nullptr) {
      Curl().multiCleanup(multi_);
    }
  }
  MultiHandle(const MultiHandle&) = delete;
  MultiHandle& operator=(const MultiHandle&) = delete;

  bool Ready() const { return added_; }
  CURLM* Get() const { return multi_; }

 private:
  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
};

CURLcode ResultOf(CURLM* multi) {
  CURLcode code = CURLE_RECV_ERROR;
  int queued = 0;
  while (CURLMsg* message = Curl().multiInfoRead(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      code = message->data.result;
    }
  }
  return code;
}

}  // namespace

EasyHandle NewEasyHandle() {
  const curl::Api* api = curl::Load();
  if (api == nullptr)
    return {};
  return EasyHandle(api->easyInit());
}

bool HeaderList::Add(const std::string& line) {
  curl_slist* grown = Curl().slistAppend(list_, line.c_str());
  if (grown == nullptr) {
    return false;
  }
  list_ = grown;
  return true;
}

TransferOutcome RunTransfer(CURL* easy, const TransferLimits& limits, std::stop_token stop) {
  if (limits.connect.count() > 0) {
    Curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  }
  // Our own bounds need no signals, and libcurl must never raise one on a worker thread.
  Curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A stop or a time-out during a name look-up that hangs must not wait for the resolver
  // thread: it is left to finish on its own instead of being joined.
  Curl().easySetopt(easy, CURLOPT_QUICK_EXIT, 1L);

  MultiHandle multi(easy);
  if (!multi.Ready()) {
    return {TransferEnd::kFailed, CURLE_OUT_OF_MEMORY};
  }
  // Declared after `multi`, so it is gone before the multi handle is freed.
  CURLM* const multiHandle = multi.Get();
  std::stop_callback wake(stop, [multiHandle] { Curl().multiWakeup(multiHandle); });

  const auto start = Clock::now();
  Progress last = ReadProgress(easy);
  auto lastActivity = start;
  while (true) {
    if (stop.stop_requested()) {
      return {TransferEnd::kStopped, CURLE_ABORTED_BY_CALLBACK};
    }
    int running = 0;
    if (Curl().multiPerform(multiHandle, &running) != CURLM_OK) {
      return {TransferEnd::kFailed, CURLE_FAILED_INIT};
    }
    if (running == 0) {
      const CURLcode code = ResultOf(multiHandle);
      return {code == CURLE_OK ? TransferEnd::kCompleted : TransferEnd::kFailed, code};
    }

    const auto now = Clock::now();
    const Progress current = ReadProgress(easy);
    if (!(current == last)) {
      last = current;
      lastActivity = now;
    }
    milliseconds wait{1000};
    if (limits.total.count() > 0) {
      const auto left = limits.total - std::chrono::duration_cast<milliseconds>(now - start);
      if (left.count() <= 0) {
        return {TransferEnd::kDeadline, CURLE_OPERATION_TIMEDOUT};
      }
      wait = std::min(wait, left);
    }
    // While connecting, libcurl's own connect time-out is in charge.
    const milliseconds idle = current.Connecting() ? milliseconds{0}
                              : current.Sending()  ? limits.send
                                                   : limits.receive;
    if (idle.count() > 0) {
      const auto left = idle - std::chrono::duration_cast<milliseconds>(now - lastActivity);
      if (left.count() <= 0) {
        return {TransferEnd::kIdleTimeout, CURLE_OPERATION_TIMEDOUT};
      }
      wait = std::min(wait, left);
    }
    Curl().multiPoll(multiHandle, nullptr, 0,
                     static_cast<int>(std::max<long long>(wait.count(), 1)), nullptr);
  }
}

}  // namespace sorvel::net
