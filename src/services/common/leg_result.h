#pragma once
// What a service leg gives back to its pipeline.

#include <string>
#include <utility>

namespace sorvel::services {

struct LegResult {
  enum class Status {
    kTranslated,  // text is the translation (CR LF between paragraphs); may be empty
    kFailed,      // text is a message for the result box; it is no translation to hand on
    kStopped,     // the job was stopped; the pipeline writes nothing more
  };
  Status status = Status::kStopped;
  std::string text;
  // A translation taken whole from the translation cache: nothing was sent or billed for it.
  bool fromCache = false;

  static LegResult Translated(std::string text) { return {Status::kTranslated, std::move(text)}; }
  static LegResult Failed(std::string message) { return {Status::kFailed, std::move(message)}; }
  static LegResult Stopped() { return {Status::kStopped, {}}; }
};

}  // namespace sorvel::services
