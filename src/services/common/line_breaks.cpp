/*
 * Rewrites line breaks as CR LF byte by byte; a CR writes its pair at once and flags itself so
 * that an LF right after it adds nothing.
 */
#include "services/common/line_breaks.h"

namespace sorvel::services {

void CrLfWriter::Byte(char c) {
  if (c == '\0')
    return;
  if (c == '\n') {
    if (!afterCr_)
      out_ += "\r\n";
    afterCr_ = false;
    return;
  }
  if (c == '\r') {
    out_ += "\r\n";
    afterCr_ = true;
    // The position of that CR, so Finish can trim the pair if it is still last: "a\r" becomes
    // "a\r\n" and then "a".
    loneCrAt_ = out_.size() - 2;
    return;
  }
  afterCr_ = false;
  out_.push_back(c);
}

void CrLfWriter::Plain(std::string_view bytes) {
  if (bytes.empty())
    return;
  afterCr_ = false;
  out_.append(bytes);
}

void CrLfWriter::Finish() {
  if (afterCr_ && loneCrAt_ + 2 == out_.size())
    out_.resize(loneCrAt_);
  afterCr_ = false;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  CrLfWriter writer(out);
  for (const char c : text)
    writer.Byte(c);
  writer.Finish();
  return out;
}

}  // namespace sorvel::services
