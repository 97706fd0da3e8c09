#pragma once
// A small, strict JSON reader for service answers in UTF-8: the whole document becomes a tree
// of values. Strings come out decoded as valid UTF-8 (every escape, a surrogate pair as one
// character; a lone surrogate or a byte sequence that is no UTF-8 becomes U+FFFD). Numbers
// keep their text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::engine {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;                 // a string's characters, a number's text, "true" or "false"
  std::vector<JsonValue> items;     // an array's values
  std::vector<JsonMember> members;  // an object's members, in document order

  bool IsString() const { return kind == Kind::kString; }
  bool IsObject() const { return kind == Kind::kObject; }
  // The value of the object's first member of that name; null when there is none, or when
  // this is no object.
  const JsonValue* Member(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Values nested deeper than this make the document unreadable, so a hostile answer cannot
// exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

// The document, or nullopt when the text is not exactly one JSON value (white space around
// it allowed).
std::optional<JsonValue> ParseJson(std::string_view text);

// Appends `utf8` as the body of a JSON string: quote, backslash and control characters
// escaped, every other character as it stands.
void AppendJsonEscaped(std::string& out, std::string_view utf8);

}  // namespace sorvel::engine
