/*
 * Parses a whole JSON text into a JsonValue tree by recursive descent, and writes strings back out
 * as JSON string bodies. A Reader holds the text and one read position. Document starts Value at
 * depth 0, and Value picks Object, Array, String, Word or Number from the first character. Each of
 * these advances the shared position, and Object and Array recurse with depth plus one for every
 * member or item. Any false return unwinds the whole parse, so a partly read tree is never handed
 * out.
 */
#include "services/tencent/json_value.h"

#include <cstdio>

#include "text/encoding.h"

namespace sorvel::engine {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Document() {
    JsonValue value;
    // Only white space may follow the value: "{} x" reads the object but leaves pos_ at the x, so
    // the document is refused.
    if (!Value(value, 0))
      return std::nullopt;
    SkipWhiteSpace();
    if (pos_ != text_.size())
      return std::nullopt;
    return value;
  }

 private:
  void SkipWhiteSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n')) {
      ++pos_;
    }
  }

  // Skips white space first, so punctuation may have blanks in front of it. When the character
  // does not match, pos_ stays after those blanks and nothing else is consumed.
  bool Take(char c) {
    SkipWhiteSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Value(JsonValue& value, int depth) {
    // The top value is read at depth 0 and each object or array level adds one, so a value at
    // depth kMaxJsonDepth makes the whole document unreadable.
    if (depth >= kMaxJsonDepth)
      return false;
    SkipWhiteSpace();
    if (pos_ >= text_.size())
      return false;
    switch (text_[pos_]) {
      case '{':
        value.kind = JsonValue::Kind::kObject;
        return Object(value, depth);
      case '[':
        value.kind = JsonValue::Kind::kArray;
        return Array(value, depth);
      case '"':
        value.kind = JsonValue::Kind::kString;
        return String(value.text);
      case 't':
        value.kind = JsonValue::Kind::kBool;
        return Word("true", value.text);
      case 'f':
        value.kind = JsonValue::Kind::kBool;
        return Word("false", value.text);
      case 'n':
        value.kind = JsonValue::Kind::kNull;
        return Word("null", value.text);
      // Any other first character is tried as a number; a stray character such as x gives an empty
      // text and fails there.
      default:
        value.kind = JsonValue::Kind::kNumber;
        return Number(value.text);
    }
  }

  bool Object(JsonValue& value, int depth) {
    ++pos_;  // {
    // Handles the empty object. Otherwise members follow, each name a string, kept in document
    // order with duplicate names included.
    if (Take('}'))
      return true;
    do {
      SkipWhiteSpace();
      JsonMember member;
      if (pos_ >= text_.size() || text_[pos_] != '"' || !String(member.name) || !Take(':') ||
          !Value(member.value, depth + 1)) {
        return false;
      }
      value.members.push_back(std::move(member));
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue& value, int depth) {
    ++pos_;  // [
    if (Take(']'))
      return true;
    do {
      JsonValue item;
      if (!Value(item, depth + 1))
        return false;
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  bool Word(std::string_view word, std::string& text) {
    if (text_.substr(pos_, word.size()) != word)
      return false;
    pos_ += word.size();
    text = word;
    return true;
  }

  bool Number(std::string& text) {
    const std::size_t start = pos_;
    // Takes the whole run of number characters and keeps it as text, checking only its first
    // character: "-1.5e3" is kept exactly as it stands.
    while (pos_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
    text = text_.substr(start, pos_ - start);
    const char first = text.empty() ? '\0' : text.front();
    return first == '-' || (first >= '0' && first <= '9');
  }

  // Four hex digits at pos_, or -1.
  long CodeUnit() {
    // With too few characters left this gives -1 and leaves pos_ where it was. pos_ moves past the
    // four digits only when all of them are hex.
    if (pos_ + 4 > text_.size())
      return -1;
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text_[pos_ + i];
      int digit = -1;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      if (digit < 0)
        return -1;
      value = value * 16 + digit;
    }
    pos_ += 4;
    return value;
  }

  // The character of a \u escape whose digits start at pos_, a surrogate pair taken whole.
  bool UnicodeEscape(std::string& out) {
    const long unit = CodeUnit();
    if (unit < 0)
      return false;
    char32_t c = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      const std::size_t before = pos_;
      pos_ += 2;
      const long low = CodeUnit();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
            (static_cast<char32_t>(low) - 0xDC00);
      } else {
        pos_ = before;  // the next escape is read on its own
      }
    }
    text::AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
    return true;
  }

  bool String(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c != '\\') {
        // Raw bytes are copied one UTF-8 character at a time, so a multi-byte character is never
        // split. An invalid sequence becomes U+FFFD and is skipped by the length the decoder
        // reports.
        const text::Utf8Character character = text::DecodeUtf8At(text_, pos_);
        if (character.valid)
          out.append(text_.substr(pos_, character.length));
        else
          text::AppendUtf8(out, text::kReplacementCharacter);
        pos_ += character.length;
        continue;
      }
      // A backslash as the last byte leaves the string unclosed.
      if (++pos_ >= text_.size())
        return false;
      const char escaped = text_[pos_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out.push_back(escaped);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u':
          if (!UnicodeEscape(out))
            return false;
          break;
        // Any other escaped character makes the string, and with it the document, unreadable.
        default:
          return false;
      }
    }
    return false;  // never closed
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  // A linear search in document order, so of two members with one name the first wins. An array or
  // scalar has no members and gives null.
  for (const JsonMember& member : members) {
    if (member.name == name)
      return &member.value;
  }
  return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
  return Reader(text).Document();
}

// Works byte by byte. Bytes of multi-byte UTF-8 characters are all 0x80 or above and pass
// unchanged, and the forward slash is not escaped.
void AppendJsonEscaped(std::string& out, std::string_view utf8) {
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
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
}

}  // namespace sorvel::engine
