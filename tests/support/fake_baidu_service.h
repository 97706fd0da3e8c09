#pragma once
// A fake Baidu Translate general text API on 127.0.0.1.
//
// It checks a request the way the real service does (appid, salt, from, to and the MD5 sign
// over appid + q + salt + key, with q decoded from the form as UTF-8) and answers like it:
//   {"from":"zh","to":"en","trans_result":[{"src":"...","dst":"..."}]}
// with one entry per line of q, non-ASCII characters as \uXXXX and "/" as "\/". A request
// that fails the checks gets the service's error answer, e.g.
//   {"error_code":"54001","error_msg":"Invalid Sign"}
// Modes make it fail on purpose; Faults() adds transport-level faults on top.
//
// Like the real service it can hold an account to a rate: with SetRateLimit(window), a
// request that arrives within the window after the last request it took for the same APPID is
// refused with error 54003 (refused requests do not count against the rate). With
// SetQueryLimit(characters), a q of more characters than that (counted as the service counts:
// each character once) is answered with an error the engine does not know, and counted. Both
// are off by default.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/fault_injection.h"
#include "support/loopback_server.h"

namespace sorvel::testing {

class FakeBaiduService {
 public:
  enum class Mode {
    kTranslate,  // checks the request and answers like the service
    kErrorCode,  // answers {"error_code":<code>,...} with the code of SetErrorCode()
    kEmptyBody,  // status 200 without body bytes
    kHang,       // accepts the request and never answers
    kCustom,     // answers the body of SetCustomAnswer() as it stands
  };
  // Translates one line of q (UTF-8) from one language code to another ("zh", "en").
  using Translation =
      std::function<std::string(std::string_view from, std::string_view to, std::string_view line)>;

  static constexpr char kPath[] = "/api/trans/vip/translate";
  static constexpr char kAppId[] = "2015063000000001";
  static constexpr char kAppKey[] = "12345678";

  explicit FakeBaiduService(std::string appId = kAppId, std::string appKey = kAppKey);
  ~FakeBaiduService();
  FakeBaiduService(const FakeBaiduService&) = delete;
  FakeBaiduService& operator=(const FakeBaiduService&) = delete;

  // The endpoint URL on 127.0.0.1.
  std::string Url() const;
  LoopbackServer& Server() { return server_; }
  FaultyHandler& Faults() { return faults_; }

  void SetMode(Mode mode);
  void SetErrorCode(std::string code);
  void SetCustomAnswer(std::string body);
  // Each answer waits this long first (a stopping server or a vanished client ends the wait).
  void SetAnswerDelay(std::chrono::milliseconds delay);
  void SetTranslation(Translation translation);
  // The next `count` requests are answered in `mode`; then the mode of SetMode() applies again.
  void FailNext(std::size_t count, Mode mode);
  // Refuses, with 54003, a request within `window` of the last one taken for its APPID (0: off).
  void SetRateLimit(std::chrono::milliseconds window);
  // The time by which the rate is judged and arrivals are told: the steady clock unless a
  // test gives its pacer's clock, so that the fake sees the pacer's schedule.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  void SetClock(Clock clock);
  // Rejects a q of more than `characters` (0: off).
  void SetQueryLimit(std::size_t characters);
  // The most characters a q of a checked request carried.
  std::size_t LongestQuery() const;
  // Requests refused for the rate, and requests rejected for the length of q.
  std::size_t RateRefusals() const;
  std::size_t OversizedQueries() const;
  // Characters of q, as the service counts them, in the requests taken (not refused for the
  // rate) in the translating mode.
  std::uint64_t CharactersTaken() const;
  // The arrival times of the requests taken (not refused for the rate), in order, on the
  // fake's clock.
  std::vector<std::chrono::steady_clock::time_point> TakenArrivals() const;

  std::vector<RawRequest> Requests() const { return server_.Requests(); }
  std::size_t RequestCount() const { return server_.RequestCount(); }
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return server_.WaitForRequests(n, limit);
  }

  // The service's sign: MD5 of appid + q (UTF-8) + salt + key in lower-case hex.
  static std::string Sign(std::string_view appId, std::string_view q, std::string_view salt,
                          std::string_view appKey);
  // "[Baidu zh>en] " followed by the line: tells which service did which direction.
  static std::string DefaultTranslation(std::string_view from, std::string_view to,
                                        std::string_view line);
  // A JSON string body the way the service writes it: \uXXXX (lower-case hex) for every
  // non-ASCII character, "\/" for "/", and \" \\ \n \r \t.
  static std::string JsonString(std::string_view utf8);
  // The service's answer for the given lines (UTF-8) and their translations.
  static std::string TranslationAnswer(std::string_view from, std::string_view to,
                                       const std::vector<std::string>& sources,
                                       const std::vector<std::string>& translations);
  static std::string ErrorAnswer(std::string_view code);
  // The error code of an answer to an oversized q (no published code of the service).
  static constexpr char kQueryTooLongCode[] = "54099";

 private:
  void Serve(const RawRequest& request, Connection& connection);
  std::string Translate(const RawRequest& request);
  // True when the request, arriving now, is refused for its APPID's rate.
  bool RefuseForRate(const RawRequest& request);

  const std::string appId_;
  const std::string appKey_;
  mutable std::mutex mutex_;
  Mode mode_ = Mode::kTranslate;
  std::string errorCode_ = "52001";
  std::string customAnswer_;
  std::chrono::milliseconds delay_{0};
  Translation translation_;
  std::size_t failuresLeft_ = 0;
  Mode failureMode_ = Mode::kEmptyBody;
  std::chrono::milliseconds rateWindow_{0};
  Clock clock_;
  std::map<std::string, std::chrono::steady_clock::time_point> lastTaken_;  // by APPID
  std::vector<std::chrono::steady_clock::time_point> takenArrivals_;
  std::size_t rateRefusals_ = 0;
  std::uint64_t charactersTaken_ = 0;
  std::size_t queryLimit_ = 0;
  std::size_t oversized_ = 0;
  std::size_t longestQuery_ = 0;
  FaultyHandler faults_;
  LoopbackServer server_;  // last: it stops before the state its handler uses goes away
};

}  // namespace sorvel::testing
