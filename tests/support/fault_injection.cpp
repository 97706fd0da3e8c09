#include "support/fault_injection.h"

#include "support/gzip_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sorvel::testing {
namespace {

std::string Utf8JsonHeaders() {
  return "Content-Type: application/json; charset=utf-8";
}

// Streams `total` bytes of `fill` without building them in memory.
bool SendRepeated(Connection& connection, char fill, std::size_t total) {
  const std::string block(64 * 1024, fill);
  while (total > 0 && !connection.Stopping()) {
    const std::size_t n = total < block.size() ? total : block.size();
    if (!connection.Send(std::string_view(block).substr(0, n)))
      return false;
    total -= n;
  }
  return true;
}

// The marker answer with `bytes` put into its translation, after the first word.
std::string BreakTranslation(std::string body, std::string_view bytes) {
  const std::size_t translation = body.find(kMarkerTranslation);
  const std::size_t at = translation == std::string::npos
                             ? body.size() / 2
                             : translation + kMarkerTranslation.find(' ');
  body.insert(at, bytes);
  return body;
}

}  // namespace

void SendCutAnswer(Connection& connection, std::string_view body, std::size_t sentBytes) {
  const std::string whole = HttpResponse(200, body, {Utf8JsonHeaders()});
  const std::size_t headers = whole.size() - body.size();
  connection.Send(std::string_view(whole).substr(0, headers + std::min(sentBytes, body.size())));
  connection.Reset();
}

std::string FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "none";
    case Fault::kResetBeforeAnswer:
      return "reset before answer";
    case Fault::kResetMidBody:
      return "reset mid body";
    case Fault::kNeverAnswer:
      return "never answers";
    case Fault::kTrickle:
      return "1-byte trickle";
    case Fault::kEndlessBody:
      return "endless body";
    case Fault::kHugeBody:
      return "100 MiB body";
    case Fault::kGzipBomb:
      return "gzip bomb";
    case Fault::kTruncatedGzip:
      return "truncated gzip";
    case Fault::kCorruptGzip:
      return "corrupt gzip";
    case Fault::kInvalidUtf8:
      return "invalid UTF-8";
    case Fault::kNulEscape:
      return "\\u0000 escape";
    case Fault::kHtml403:
      return "HTML 403";
    case Fault::kHtml502:
      return "HTML 502";
    case Fault::kRedirectLoop:
      return "redirect loop";
    case Fault::kCutMarkers:
      return "cut markers";
    case Fault::kResetAfterAnswer:
      return "reset after answer";
  }
  return "?";
}

std::vector<Fault> AllFaults() {
  return {Fault::kResetBeforeAnswer, Fault::kResetMidBody,  Fault::kNeverAnswer,
          Fault::kTrickle,           Fault::kEndlessBody,   Fault::kHugeBody,
          Fault::kGzipBomb,          Fault::kTruncatedGzip, Fault::kCorruptGzip,
          Fault::kInvalidUtf8,       Fault::kNulEscape,     Fault::kHtml403,
          Fault::kHtml502,           Fault::kRedirectLoop,  Fault::kCutMarkers,
          Fault::kResetAfterAnswer};
}

FaultyHandler::FaultyHandler(Handler normal, std::string markerAnswer)
    : normal_(std::move(normal)), markerAnswer_(std::move(markerAnswer)) {}

void FaultyHandler::SetChooser(std::function<Fault()> chooser) {
  std::lock_guard lock(mutex_);
  chooser_ = std::move(chooser);
}

Handler FaultyHandler::AsHandler() {
  return [this](const RawRequest& request, Connection& connection) { Serve(request, connection); };
}

void FaultyHandler::Serve(const RawRequest& request, Connection& connection) {
  Fault fault = fault_.load();
  {
    std::lock_guard lock(mutex_);
    if (chooser_)
      fault = chooser_();
  }
  const std::string json = Utf8JsonHeaders();
  switch (fault) {
    case Fault::kNone:
      normal_(request, connection);
      return;
    case Fault::kResetBeforeAnswer:
      connection.Reset();
      return;
    case Fault::kResetMidBody: {
      const std::string whole = HttpResponse(200, markerAnswer_, {json});
      connection.Send(std::string_view(whole).substr(0, whole.size() - markerAnswer_.size() / 2));
      connection.Reset();
      return;
    }
    case Fault::kNeverAnswer:
      connection.StallUntilStopped();
      connection.CloseAfterReply();
      return;
    case Fault::kTrickle: {
      const std::string whole = HttpResponse(200, markerAnswer_, {json});
      for (char c : whole) {
        if (connection.Stopping() || !connection.Send(std::string_view(&c, 1)))
          break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
      connection.CloseAfterReply();
      return;
    }
    case Fault::kEndlessBody: {
      connection.Send("HTTP/1.1 200 OK\r\n" + json + "\r\nTransfer-Encoding: chunked\r\n\r\n");
      const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
      while (!connection.Stopping() && connection.Send(chunk)) {
      }
      connection.CloseAfterReply();
      return;
    }
    case Fault::kHugeBody:
      connection.Send("HTTP/1.1 200 OK\r\n" + json +
                      "\r\nContent-Length: " + std::to_string(kHugeBodyBytes) + "\r\n\r\n");
      SendRepeated(connection, 'x', kHugeBodyBytes);
      connection.CloseAfterReply();
      return;
    case Fault::kGzipBomb: {
      // 1 GiB of zeros: about 1 MiB on the wire.
      static const std::string bomb = GzipOfZeros(std::size_t{1} << 30, 9);
      connection.Send(HttpResponse(200, bomb, {json, "Content-Encoding: gzip"}));
      return;
    }
    case Fault::kTruncatedGzip: {
      const std::string gz = GzipMember(markerAnswer_);
      connection.Send(
          HttpResponse(200, gz.substr(0, gz.size() - 6), {json, "Content-Encoding: gzip"}));
      return;
    }
    case Fault::kCorruptGzip: {
      std::string gz = GzipMember(markerAnswer_);
      for (std::size_t i = 12; i < gz.size() - 8; i += 3)
        gz[i] = static_cast<char>(gz[i] ^ 0x5A);
      connection.Send(HttpResponse(200, gz, {json, "Content-Encoding: gzip"}));
      return;
    }
    case Fault::kInvalidUtf8:
      connection.Send(HttpResponse(200, BreakTranslation(markerAnswer_, "\xFF\xFE\xC3"), {json}));
      return;
    case Fault::kNulEscape:
      connection.Send(HttpResponse(200, BreakTranslation(markerAnswer_, "\\u0000"), {json}));
      return;
    case Fault::kHtml403:
    case Fault::kHtml502: {
      const int status = fault == Fault::kHtml403 ? 403 : 502;
      connection.Send(HttpResponse(status,
                                   "<html><head><title>Error</title></head><body><h1>" +
                                       std::to_string(status) +
                                       "</h1><p>Service unavailable</p></body></html>",
                                   {"Content-Type: text/html; charset=utf-8"}));
      return;
    }
    case Fault::kRedirectLoop:
      connection.Send(HttpResponse(302, "", {"Location: " + request.target}));
      return;
    case Fault::kCutMarkers: {
      // Stop in the middle of the first translation marker.
      std::size_t at = markerAnswer_.find("\"dst\"");
      if (at == std::string::npos)
        at = markerAnswer_.find("\"dit\"");
      const std::size_t cut = at == std::string::npos ? markerAnswer_.size() / 2 : at + 3;
      connection.Send(HttpResponse(200, markerAnswer_.substr(0, cut), {json}));
      return;
    }
    case Fault::kResetAfterAnswer: {
      // Every byte of a readable answer, ending in its closing brace, came; the transfer
      // still failed, as a second part that was announced never arrives.
      const std::string announced = markerAnswer_ + std::string(64, ' ');
      SendCutAnswer(connection, announced, markerAnswer_.size());
      return;
    }
  }
}

}  // namespace sorvel::testing
