#include "text/stand_ins.h"

#include <algorithm>
#include <optional>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

// Letters that seldom meet in a word, so a stand-in never reads as one.
constexpr StandInMarker kMarkers[] = {
    {'Z', 'Q', 'X'}, {'Q', 'Z', 'J'}, {'X', 'J', 'Q'}, {'J', 'X', 'Z'},
    {'Z', 'X', 'Q'}, {'Q', 'J', 'Z'}, {'X', 'Q', 'J'}, {'J', 'Z', 'X'},
};

// The most separating characters between two parts of a stand-in, and the most digits.
constexpr int kMostSeparators = 2;
constexpr int kMostDigits = 6;

// A character as a stand-in's part: ASCII letters upper-cased, full-width letters and digits
// as their ASCII forms.
char32_t Folded(char32_t c) {
  if (c >= U'\uFF01' && c <= U'\uFF5E')
    c -= 0xFEE0;
  if (c >= U'a' && c <= U'z')
    c -= U'a' - U'A';
  return c;
}

bool IsSeparator(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'-' || c == U'_' || c == U'\u00A0' || c == U'\u3000' ||
         c == U'\u2010' || c == U'\u2011';
}

struct Match {
  std::size_t end = 0;  // byte offset after the stand-in
  std::size_t number = 0;
};

class Reader {
 public:
  Reader(std::string_view text, std::size_t at) : text_(text), at_(at) {}
  char32_t Peek() const {
    return at_ < text_.size() ? Folded(DecodeUtf8At(text_, at_).codePoint) : U'\0';
  }
  void Next() { at_ += DecodeUtf8At(text_, at_).length; }
  void SkipSeparators() {
    for (int k = 0; k < kMostSeparators && at_ < text_.size() &&
                    IsSeparator(DecodeUtf8At(text_, at_).codePoint);
         ++k)
      Next();
  }
  std::size_t At() const { return at_; }
  void Rewind(std::size_t at) { at_ = at; }

 private:
  std::string_view text_;
  std::size_t at_;
};

// A stand-in of the marker that starts at byte `at`.
std::optional<Match> MatchAt(std::string_view text, std::size_t at, const StandInMarker& marker) {
  Reader reader(text, at);
  if (reader.Peek() != static_cast<char32_t>(marker.first))
    return std::nullopt;
  reader.Next();
  reader.SkipSeparators();
  if (reader.Peek() != static_cast<char32_t>(marker.second))
    return std::nullopt;
  reader.Next();
  reader.SkipSeparators();
  std::size_t number = 0;
  int digits = 0;
  while (digits < kMostDigits) {
    const char32_t c = reader.Peek();
    if (c < U'0' || c > U'9')
      break;
    number = number * 10 + static_cast<std::size_t>(c - U'0');
    ++digits;
    reader.Next();
    // Digits an engine spaced apart: 1 2.
    const std::size_t before = reader.At();
    reader.SkipSeparators();
    const char32_t after = reader.Peek();
    if (after < U'0' || after > U'9')
      reader.Rewind(before);
  }
  if (digits == 0)
    return std::nullopt;
  reader.SkipSeparators();
  if (reader.Peek() != static_cast<char32_t>(marker.closing))
    return std::nullopt;
  reader.Next();
  return Match{reader.At(), number};
}

bool MayStartStandIn(std::string_view text, std::size_t at, const StandInMarker& marker) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80)
    return (byte & ~0x20) == static_cast<unsigned char>(marker.first);
  return byte == 0xEF;  // a full-width form
}

bool HoldsStandIn(std::string_view text, const StandInMarker& marker) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (MayStartStandIn(text, i, marker) && MatchAt(text, i, marker))
      return true;
  }
  return false;
}

bool IsSpaceCharacter(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000';
}

// A Chinese character or Chinese punctuation, beside which a Latin item needs no space.
bool IsChineseCharacter(char32_t c) {
  return (c >= U'\u3000' && c <= U'\u303F') || (c >= U'\u3400' && c <= U'\u9FFF') ||
         (c >= U'\uFF00' && c <= U'\uFFEF') || (c >= U'\U00020000' && c <= U'\U0003134F') ||
         c == U'\u201C' || c == U'\u201D' || c == U'\u2018' || c == U'\u2019' || c == U'\u2026';
}

// The last character of a UTF-8 text and where it starts.
std::pair<char32_t, std::size_t> LastCharacter(std::string_view text) {
  if (text.empty())
    return {U'\0', 0};
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  return {DecodeUtf8At(text, start).codePoint, start};
}

// Where a Latin item needs no space beside it: a Chinese character, a line break, either end.
bool NeedsNoSpaceBeside(char32_t c) {
  return c == U'\0' || c == U'\r' || c == U'\n' || IsChineseCharacter(c);
}

// Drops the white space at the end of `out` when a Chinese character, a line break or nothing
// stands before it.
void DropSpaceBeforeItem(std::string& out) {
  std::size_t end = out.size();
  while (end > 0) {
    const auto [c, start] = LastCharacter(std::string_view(out).substr(0, end));
    if (!IsSpaceCharacter(c))
      break;
    end = start;
  }
  if (end == out.size())
    return;
  const char32_t before =
      end > 0 ? LastCharacter(std::string_view(out).substr(0, end)).first : U'\0';
  if (NeedsNoSpaceBeside(before))
    out.resize(end);
}

// The end of the white space at `at` when a Chinese character, a line break or the end
// follows it; else `at`.
std::size_t SpaceAfterItem(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size()) {
    const Utf8Character c = DecodeUtf8At(text, i);
    if (!IsSpaceCharacter(c.codePoint))
      return NeedsNoSpaceBeside(c.codePoint) ? i : at;
    i += c.length;
  }
  return i;
}

enum class Replacement { kCanonical, kItem };

ReadBack ReadStandIns(std::string_view translation, const StandIns& sent, Replacement how) {
  ReadBack back;
  back.counts.assign(sent.items.size(), 0);
  back.text.reserve(translation.size() + translation.size() / 4);
  std::size_t i = 0;
  while (i < translation.size()) {
    std::optional<Match> match;
    if (MayStartStandIn(translation, i, sent.marker))
      match = MatchAt(translation, i, sent.marker);
    if (!match || match->number >= sent.items.size()) {
      // Not one of ours (or a number that was never sent): left as it stands.
      const std::size_t length = DecodeUtf8At(translation, i).length;
      back.text.append(translation.substr(i, length));
      i += length;
      continue;
    }
    const std::size_t n = match->number;
    ++back.counts[n];
    i = match->end;
    if (how == Replacement::kCanonical) {
      back.text += StandInToken(sent.marker, n);
      continue;
    }
    if (!sent.spaceBefore[n])
      DropSpaceBeforeItem(back.text);
    back.text += sent.items[n];
    if (!sent.spaceAfter[n])
      i = SpaceAfterItem(translation, i);
  }
  return back;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string StandInToken(const StandInMarker& marker, std::size_t number) {
  std::string token{marker.first, marker.second};
  token += std::to_string(number);
  token += marker.closing;
  return token;
}

StandIns ReplaceKeptItems(std::string_view text, const std::vector<KeptSpan>& items) {
  StandIns sent;
  if (items.empty()) {
    sent.text = std::string(text);
    return sent;
  }
  for (const StandInMarker& marker : kMarkers) {
    sent.marker = marker;
    if (!HoldsStandIn(text, marker))
      break;
  }
  sent.text.reserve(text.size());
  std::size_t at = 0;
  for (const KeptSpan& item : items) {
    sent.text.append(text.substr(at, item.begin - at));
    sent.text += StandInToken(sent.marker, sent.items.size());
    sent.items.emplace_back(text.substr(item.begin, item.end - item.begin));
    sent.spaceBefore.push_back(item.begin > 0 && IsSpace(text[item.begin - 1]));
    sent.spaceAfter.push_back(item.end < text.size() && IsSpace(text[item.end]));
    at = item.end;
  }
  sent.text.append(text.substr(at));
  return sent;
}

ReadBack CanonicalStandIns(std::string_view translation, const StandIns& sent) {
  return ReadStandIns(translation, sent, Replacement::kCanonical);
}

ReadBack RestoreKeptItems(std::string_view translation, const StandIns& sent) {
  return ReadStandIns(translation, sent, Replacement::kItem);
}

Shortfall CompareCounts(const StandIns& sent, const std::vector<std::size_t>& expected,
                        const std::vector<std::size_t>& counts) {
  Shortfall shortfall;
  auto note = [](std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
      list.push_back(item);
  };
  for (std::size_t n = 0; n < sent.items.size(); ++n) {
    const std::size_t want = n < expected.size() ? expected[n] : 1;
    const std::size_t got = n < counts.size() ? counts[n] : 0;
    if (got < want)
      note(shortfall.lost, sent.items[n]);
    else if (got > want)
      note(shortfall.duplicated, sent.items[n]);
  }
  return shortfall;
}

}  // namespace sorvel::text
