#pragma once
// The one rule for line breaks in a translation, whichever service's answer it comes from:
// every line break (CR LF, a lone CR or a lone LF) comes out as CR LF, so the boxes never show
// a stray CR; a lone CR at the very end is dropped, being what is left of a CR LF that a service
// split its lines at; a NUL is dropped and the rest of the text stays.

#include <string>
#include <string_view>

namespace sorvel::services {

// Appends text to `out` under that rule, a piece at a time.
class CrLfWriter {
 public:
  explicit CrLfWriter(std::string& out) : out_(out) {}

  // One byte of text: a line break, a NUL or any other byte.
  void Byte(char c);
  // Bytes that hold no line break and no NUL (a converted run of characters).
  void Plain(std::string_view bytes);
  // Something other than a line break came between: a CR before it and an LF after it are
  // two line breaks.
  void Interrupt() { afterCr_ = false; }
  // Ends the text: drops a lone CR at its very end.
  void Finish();

 private:
  std::string& out_;
  bool afterCr_ = false;
  std::size_t loneCrAt_ = 0;
};

// The whole text under the rule.
std::string WithCrLf(std::string_view text);

}  // namespace sorvel::services
