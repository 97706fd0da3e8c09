#include "support/fake_baidu_service.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "support/fake_service_prelude.h"
#include "support/reference_md5.h"

namespace sorvel::testing {
namespace {

constexpr char kJsonHeader[] = "Content-Type: application/json";

std::string ErrorMessageOf(std::string_view code) {
  if (code == "52001")
    return "TIMEOUT";
  if (code == "52002")
    return "SYSTEM ERROR";
  if (code == "52003")
    return "UNAUTHORIZED USER";
  if (code == "54000")
    return "PARAM_FROM_TO_OR_Q_EMPTY";
  if (code == "54001")
    return "Invalid Sign";
  if (code == "54003")
    return "Invalid Access Limit";
  if (code == "54004")
    return "Insufficient Balance";
  if (code == "54005")
    return "Long Query Too Frequent";
  if (code == "58000")
    return "Invalid Client IP";
  if (code == "58001")
    return "INVALID_TO_PARAM";
  if (code == "58002")
    return "Service Closed";
  if (code == FakeBaiduService::kQueryTooLongCode)
    return "Query Too Long";
  return "Error";
}

bool IsLanguage(std::string_view code) {
  return code == "zh" || code == "en" || code == "auto";
}

// The code points of UTF-8 bytes; a byte that starts no valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t c = lead;
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
      } else {
        extra = -1;
      }
    }
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto trail = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      ok = (trail & 0xC0) == 0x80;
      c = (c << 6) | (trail & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// "\uXXXX" in lower-case hex; a character beyond the BMP as its surrogate pair.
std::string UnicodeEscapes(char32_t c) {
  char buf[16];
  auto unit = [&](char32_t u) {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u & 0xFFFF));
    return std::string(buf);
  };
  if (c < 0x10000)
    return unit(c);
  const char32_t v = c - 0x10000;
  return unit(0xD800 + (v >> 10)) + unit(0xDC00 + (v & 0x3FF));
}

// The lines of q split at LF, each without the CR of a CR LF.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (true) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? text.npos : lf - pos);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos)
      break;
    pos = lf + 1;
  }
  return lines;
}

}  // namespace

FakeBaiduService::FakeBaiduService(std::string appId, std::string appKey)
    : appId_(std::move(appId)),
      appKey_(std::move(appKey)),
      faults_(
          [this](const RawRequest& request, Connection& connection) { Serve(request, connection); },
          TranslationAnswer("zh", "en", {"x"}, {std::string(kMarkerTranslation)})),
      server_(faults_.AsHandler()) {}

FakeBaiduService::~FakeBaiduService() {
  server_.Stop();
}

std::string FakeBaiduService::Url() const {
  return server_.Url(kPath);
}

void FakeBaiduService::SetMode(Mode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void FakeBaiduService::SetErrorCode(std::string code) {
  std::lock_guard lock(mutex_);
  errorCode_ = std::move(code);
}

void FakeBaiduService::SetCustomAnswer(std::string body) {
  std::lock_guard lock(mutex_);
  customAnswer_ = std::move(body);
}

void FakeBaiduService::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void FakeBaiduService::SetTranslation(Translation translation) {
  std::lock_guard lock(mutex_);
  translation_ = std::move(translation);
}

void FakeBaiduService::FailNext(std::size_t count, Mode mode) {
  std::lock_guard lock(mutex_);
  failuresLeft_ = count;
  failureMode_ = mode;
}

void FakeBaiduService::SetRateLimit(std::chrono::milliseconds window) {
  std::lock_guard lock(mutex_);
  rateWindow_ = window;
}

void FakeBaiduService::SetClock(Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void FakeBaiduService::SetQueryLimit(std::size_t characters) {
  std::lock_guard lock(mutex_);
  queryLimit_ = characters;
}

std::size_t FakeBaiduService::LongestQuery() const {
  std::lock_guard lock(mutex_);
  return longestQuery_;
}

std::size_t FakeBaiduService::RateRefusals() const {
  std::lock_guard lock(mutex_);
  return rateRefusals_;
}

std::size_t FakeBaiduService::OversizedQueries() const {
  std::lock_guard lock(mutex_);
  return oversized_;
}

std::vector<std::chrono::steady_clock::time_point> FakeBaiduService::TakenArrivals() const {
  std::lock_guard lock(mutex_);
  return takenArrivals_;
}

bool FakeBaiduService::RefuseForRate(const RawRequest& request) {
  std::lock_guard lock(mutex_);
  const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
  if (rateWindow_.count() > 0) {
    const auto last = lastTaken_.find(request.FormField("appid"));
    if (last != lastTaken_.end() && now - last->second < rateWindow_) {
      ++rateRefusals_;
      return true;
    }
  }
  lastTaken_[request.FormField("appid")] = now;
  takenArrivals_.push_back(now);
  for (const char c : request.FormField("q"))
    charactersTaken_ += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return false;
}

std::uint64_t FakeBaiduService::CharactersTaken() const {
  std::lock_guard lock(mutex_);
  return charactersTaken_;
}

std::string FakeBaiduService::Sign(std::string_view appId, std::string_view q,
                                   std::string_view salt, std::string_view appKey) {
  const std::string joined =
      std::string(appId) + std::string(q) + std::string(salt) + std::string(appKey);
  return ReferenceMd5Hex(joined);
}

std::string FakeBaiduService::DefaultTranslation(std::string_view from, std::string_view to,
                                                 std::string_view line) {
  return "[Baidu " + std::string(from) + ">" + std::string(to) + "] " + std::string(line);
}

std::string FakeBaiduService::JsonString(std::string_view utf8) {
  std::string out;
  for (const char32_t c : DecodeUtf8(utf8)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x80) {
          out += UnicodeEscapes(c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

std::string FakeBaiduService::TranslationAnswer(std::string_view from, std::string_view to,
                                                const std::vector<std::string>& sources,
                                                const std::vector<std::string>& translations) {
  std::string out = "{\"from\":\"" + std::string(from) + "\",\"to\":\"" + std::string(to) +
                    "\",\"trans_result\":[";
  for (std::size_t i = 0; i < sources.size() && i < translations.size(); ++i) {
    if (i > 0)
      out += ",";
    out += "{\"src\":\"" + JsonString(sources[i]) + "\",\"dst\":\"" + JsonString(translations[i]) +
           "\"}";
  }
  return out + "]}";
}

std::string FakeBaiduService::ErrorAnswer(std::string_view code) {
  return "{\"error_code\":\"" + std::string(code) + "\",\"error_msg\":\"" + ErrorMessageOf(code) +
         "\"}";
}

std::string FakeBaiduService::Translate(const RawRequest& request) {
  const std::string q = request.FormField("q");
  const std::string appId = request.FormField("appid");
  const std::string salt = request.FormField("salt");
  const std::string from = request.FormField("from");
  const std::string to = request.FormField("to");
  const std::string sign = request.FormField("sign");
  if (q.empty() || from.empty() || to.empty() || appId.empty() || salt.empty() || sign.empty()) {
    return ErrorAnswer("54000");
  }
  if (appId != appId_)
    return ErrorAnswer("52003");
  if (sign != Sign(appId, q, salt, appKey_))
    return ErrorAnswer("54001");
  if (!IsLanguage(from) || !IsLanguage(to) || to == "auto")
    return ErrorAnswer("58001");
  {
    std::lock_guard lock(mutex_);
    // The service counts characters: every one once, whatever its UTF-8 length.
    std::size_t characters = 0;
    for (const char c : q)
      characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    longestQuery_ = std::max(longestQuery_, characters);
    if (queryLimit_ > 0 && characters > queryLimit_) {
      ++oversized_;
      return ErrorAnswer(kQueryTooLongCode);
    }
  }

  Translation translation;
  {
    std::lock_guard lock(mutex_);
    translation = translation_;
  }
  std::vector<std::string> sources = SplitLines(q);
  std::vector<std::string> translations;
  for (const auto& line : sources) {
    translations.push_back(translation ? translation(from, to, line)
                                       : DefaultTranslation(from, to, line));
  }
  return TranslationAnswer(from, to, sources, translations);
}

void FakeBaiduService::Serve(const RawRequest& request, Connection& connection) {
  Mode mode;
  std::string errorCode, customAnswer;
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    mode = mode_;
    if (failuresLeft_ > 0) {
      --failuresLeft_;
      mode = failureMode_;
    }
    errorCode = errorCode_;
    customAnswer = customAnswer_;
    delay = delay_;
  }
  // The rate is judged when the request arrives; the answer delay stands for the way back.
  const bool refused =
      mode == Mode::kTranslate && request.target == kPath && RefuseForRate(request);
  if (!ReadyToAnswer(request, connection, mode == Mode::kHang, delay, kPath))
    return;
  switch (mode) {
    case Mode::kTranslate:
      connection.Send(
          HttpResponse(200, refused ? ErrorAnswer("54003") : Translate(request), {kJsonHeader}));
      return;
    case Mode::kErrorCode:
      connection.Send(HttpResponse(200, ErrorAnswer(errorCode), {kJsonHeader}));
      return;
    case Mode::kEmptyBody:
      connection.Send(HttpResponse(200, "", {kJsonHeader}));
      return;
    case Mode::kCustom:
      connection.Send(HttpResponse(200, customAnswer, {kJsonHeader}));
      return;
    case Mode::kHang:
      return;
  }
}

}  // namespace sorvel::testing
