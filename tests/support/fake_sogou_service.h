#pragma once
// A fake Sogou web translation endpoint on 127.0.0.1.
//
// It decodes the form body like a real server (from, to, text; "+" is a space) and answers
// UTF-8 JSON whose "dit" value is followed directly by "from" (or, in the other layout, by
// "orig_text"), e.g.
//   {"zly":"zly","dit":"...","from":"zh-CHS","to":"en","result_code":"0"}
// Inside the value, line breaks are written as \n and quotes and backslashes are escaped;
// other characters go out as raw UTF-8. Modes make it fail on purpose; Faults() adds
// transport-level faults on top.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/fault_injection.h"
#include "support/loopback_server.h"

namespace sorvel::testing {

class FakeSogouService {
 public:
  enum class Mode {
    kTranslate,  // answers like the endpoint
    kEmptyDit,   // answers with an empty "dit" value
    kErrorPage,  // an HTML error page with status 502
    kHang,       // accepts the request and never answers
    kCustom,     // answers the body of SetCustomAnswer() as it stands
  };
  enum class Layout {
    kDitThenFrom,      // ..."dit":"...","from":"..."...
    kDitThenOrigText,  // {"from":..,"to":..,"dit":"...","orig_text":"..."}
  };
  // Translates one line of text (UTF-8) from one language code to another ("zh-CHS", "en").
  using Translation =
      std::function<std::string(std::string_view from, std::string_view to, std::string_view line)>;

  static constexpr char kPath[] = "/reventondc/microsoftTranslate";

  FakeSogouService();
  ~FakeSogouService();
  FakeSogouService(const FakeSogouService&) = delete;
  FakeSogouService& operator=(const FakeSogouService&) = delete;

  std::string Url() const;
  LoopbackServer& Server() { return server_; }
  FaultyHandler& Faults() { return faults_; }

  void SetMode(Mode mode);
  void SetLayout(Layout layout);
  void SetCustomAnswer(std::string body);
  // Each answer waits this long first (a stopping server or a vanished client ends the wait).
  void SetAnswerDelay(std::chrono::milliseconds delay);
  void SetTranslation(Translation translation);
  // The next `count` requests are answered in `mode`; then the mode of SetMode() applies again.
  void FailNext(std::size_t count, Mode mode);
  // A text of more than `characters` is answered with kOversizedText as its translation, and
  // counted (0: off).
  void SetTextLimit(std::size_t characters);
  std::size_t OversizedTexts() const;
  static constexpr char kOversizedText[] = "[Sogou: text too long]";

  std::vector<RawRequest> Requests() const { return server_.Requests(); }
  std::size_t RequestCount() const { return server_.RequestCount(); }
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return server_.WaitForRequests(n, limit);
  }

  // "[Sogou zh>en] " followed by the line ("zh-CHS" is written "zh").
  static std::string DefaultTranslation(std::string_view from, std::string_view to,
                                        std::string_view line);
  // A JSON string body as the endpoint writes it: \" \\ \n \r \t escaped, other control
  // characters as \u00XX, everything else raw.
  static std::string JsonString(std::string_view utf8);
  static std::string Answer(std::string_view dit, std::string_view from, std::string_view to,
                            std::string_view text, Layout layout);

 private:
  void Serve(const RawRequest& request, Connection& connection);
  std::string Translate(const RawRequest& request, Layout layout);

  mutable std::mutex mutex_;
  Mode mode_ = Mode::kTranslate;
  Layout layout_ = Layout::kDitThenFrom;
  std::string customAnswer_;
  std::chrono::milliseconds delay_{0};
  Translation translation_;
  std::size_t failuresLeft_ = 0;
  Mode failureMode_ = Mode::kEmptyDit;
  std::size_t textLimit_ = 0;
  std::size_t oversized_ = 0;
  FaultyHandler faults_;
  LoopbackServer server_;  // last: it stops before the state its handler uses goes away
};

}  // namespace sorvel::testing
