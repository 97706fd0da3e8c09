#include "services/common/json_string.h"

#include "services/common/line_breaks.h"
#include "text/encoding.h"

namespace sorvel::services {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The code unit of the four hex digits at `at`, or -1 when there are not four of them.
long CodeUnitAt(std::string_view text, std::size_t at) {
  if (at + 4 > text.size())
    return -1;
  long value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0)
      return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Writes decoded characters: valid UTF-8 as it is, line breaks by the one rule of
// line_breaks.h, escaped non-ASCII code units gathered and converted in one go per run (a
// surrogate pair may be split over two escapes).
class DecodedWriter {
 public:
  explicit DecodedWriter(std::string& out) : lines_(out) {}

  void Byte(char c) {
    Flush();
    lines_.Byte(c);
  }

  // A raw character of more than one byte; an invalid sequence becomes U+FFFD.
  void MultiByteCharacter(std::string_view bytes, bool valid) {
    Flush();
    lines_.Plain(valid ? bytes : std::string_view("\uFFFD"));
  }

  void CodeUnit(char16_t unit) {
    if (unit < 0x80) {
      Byte(static_cast<char>(unit));
      return;
    }
    pending_.push_back(unit);
    lines_.Interrupt();  // a CR, then this character, then an LF: two line breaks
    // A long run is converted in parts (never between the halves of a surrogate pair), so the
    // caller's length bound holds while it lasts.
    if (pending_.size() >= kLongestRun && (unit < 0xD800 || unit > 0xDBFF))
      Flush();
  }

  // Ends the text: converts what is pending and drops a lone CR at the very end.
  void Finish() {
    Flush();
    lines_.Finish();
  }

 private:
  void Flush() {
    if (pending_.empty())
      return;
    lines_.Plain(text::Utf16ToUtf8(pending_));
    pending_.clear();
  }

  static constexpr std::size_t kLongestRun = 4096;

  CrLfWriter lines_;
  std::u16string pending_;
};

char SimpleEscape(char c) {
  switch (c) {
    case '"':
    case '\\':
    case '/':
      return c;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return '\0';
  }
}

}  // namespace

std::size_t JsonStringEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"')
      return i;
    if (c == '\\')
      ++i;  // the escaped character is skipped (its first byte; the others are never quotes)
    ++i;
  }
  return std::string_view::npos;
}

void AppendDecodedJsonString(std::string& out, std::string_view body, std::size_t limit) {
  DecodedWriter writer(out);
  std::size_t i = 0;
  while (i < body.size() && out.size() <= limit) {
    const char c = body[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const text::Utf8Character character = text::DecodeUtf8At(body, i);
      writer.MultiByteCharacter(body.substr(i, character.length), character.valid);
      i += character.length;
      continue;
    }
    if (c != '\\' || i + 1 >= body.size()) {
      writer.Byte(c);
      ++i;
      continue;
    }
    const char escaped = body[i + 1];
    if (escaped == 'u') {
      const long unit = CodeUnitAt(body, i + 2);
      if (unit >= 0) {
        writer.CodeUnit(static_cast<char16_t>(unit));
        i += 6;
        continue;
      }
    } else if (const char decoded = SimpleEscape(escaped); decoded != '\0') {
      writer.Byte(decoded);
      i += 2;
      continue;
    }
    // Not an escape JSON knows: the backslash stays, and what follows is read as text.
    writer.Byte('\\');
    ++i;
  }
  writer.Finish();
}

}  // namespace sorvel::services
