#include "support/fake_sogou_service.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "support/fake_service_prelude.h"

namespace sorvel::testing {
namespace {

constexpr char kJsonHeader[] = "Content-Type: application/json;charset=UTF-8";

bool IsLanguage(std::string_view code) {
  return code == "zh-CHS" || code == "en";
}

std::string ShortCode(std::string_view code) {
  return code == "zh-CHS" ? "zh" : std::string(code);
}

// The lines of a text split at LF, each without the CR of a CR LF.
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

FakeSogouService::FakeSogouService()
    : faults_(
          [this](const RawRequest& request, Connection& connection) { Serve(request, connection); },
          Answer(std::string(kMarkerTranslation), "zh-CHS", "en", "x", Layout::kDitThenFrom)),
      server_(faults_.AsHandler()) {}

FakeSogouService::~FakeSogouService() {
  server_.Stop();
}

std::string FakeSogouService::Url() const {
  return server_.Url(kPath);
}

void FakeSogouService::SetMode(Mode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void FakeSogouService::SetLayout(Layout layout) {
  std::lock_guard lock(mutex_);
  layout_ = layout;
}

void FakeSogouService::SetCustomAnswer(std::string body) {
  std::lock_guard lock(mutex_);
  customAnswer_ = std::move(body);
}

void FakeSogouService::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void FakeSogouService::SetTranslation(Translation translation) {
  std::lock_guard lock(mutex_);
  translation_ = std::move(translation);
}

void FakeSogouService::FailNext(std::size_t count, Mode mode) {
  std::lock_guard lock(mutex_);
  failuresLeft_ = count;
  failureMode_ = mode;
}

std::string FakeSogouService::DefaultTranslation(std::string_view from, std::string_view to,
                                                 std::string_view line) {
  return "[Sogou " + ShortCode(from) + ">" + ShortCode(to) + "] " + std::string(line);
}

std::string FakeSogouService::JsonString(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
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
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

std::string FakeSogouService::Answer(std::string_view dit, std::string_view from,
                                     std::string_view to, std::string_view text, Layout layout) {
  const std::string value = "\"dit\":\"" + JsonString(dit) + "\"";
  const std::string languages =
      "\"from\":\"" + std::string(from) + "\",\"to\":\"" + std::string(to) + "\"";
  if (layout == Layout::kDitThenFrom) {
    return "{\"zly\":\"zly\"," + value + "," + languages + ",\"text\":\"" + JsonString(text) +
           "\",\"result_code\":\"0\"}";
  }
  return "{" + languages + "," + value + ",\"orig_text\":\"" + JsonString(text) +
         "\",\"result_code\":\"0\"}";
}

std::string FakeSogouService::Translate(const RawRequest& request, Layout layout) {
  const std::string from = request.FormField("from");
  const std::string to = request.FormField("to");
  const std::string text = request.FormField("text");
  if (!IsLanguage(from) || !IsLanguage(to)) {
    return "{\"zly\":\"zly\",\"result_code\":\"1001\",\"message\":\"unsupported language\"}";
  }
  if (text.empty())
    return Answer("", from, to, text, layout);
  Translation translation;
  {
    std::lock_guard lock(mutex_);
    translation = translation_;
    // Characters: every UTF-8 byte that is no continuation byte starts one.
    const auto characters =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
          return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    if (textLimit_ > 0 && characters > textLimit_) {
      ++oversized_;
      return Answer(kOversizedText, from, to, text, layout);
    }
  }
  std::string dit;
  bool first = true;
  for (const auto& line : SplitLines(text)) {
    if (!first)
      dit += "\n";
    first = false;
    dit += translation ? translation(from, to, line) : DefaultTranslation(from, to, line);
  }
  return Answer(dit, from, to, text, layout);
}

void FakeSogouService::SetTextLimit(std::size_t characters) {
  std::lock_guard lock(mutex_);
  textLimit_ = characters;
}

std::size_t FakeSogouService::OversizedTexts() const {
  std::lock_guard lock(mutex_);
  return oversized_;
}

void FakeSogouService::Serve(const RawRequest& request, Connection& connection) {
  Mode mode;
  Layout layout;
  std::string customAnswer;
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    mode = mode_;
    if (failuresLeft_ > 0) {
      --failuresLeft_;
      mode = failureMode_;
    }
    layout = layout_;
    customAnswer = customAnswer_;
    delay = delay_;
  }
  if (!ReadyToAnswer(request, connection, mode == Mode::kHang, delay, kPath))
    return;
  switch (mode) {
    case Mode::kTranslate:
      connection.Send(HttpResponse(200, Translate(request, layout), {kJsonHeader}));
      return;
    case Mode::kEmptyDit:
      connection.Send(HttpResponse(
          200, Answer("", "zh-CHS", "en", request.FormField("text"), layout), {kJsonHeader}));
      return;
    case Mode::kErrorPage:
      connection.Send(HttpResponse(
          502, "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>",
          {"Content-Type: text/html"}));
      return;
    case Mode::kCustom:
      connection.Send(HttpResponse(200, customAnswer, {kJsonHeader}));
      return;
    case Mode::kHang:
      return;
  }
}

}  // namespace sorvel::testing
