#include "text/kept_items.h"

#include <algorithm>

#include "text/encoding.h"

namespace sorvel::text {
namespace {

// The passage as characters, with the byte offset of each (and of the end).
struct Characters {
  std::u32string cps;
  std::vector<std::size_t> offsets;

  explicit Characters(std::string_view text) {
    cps.reserve(text.size());
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
      const Utf8Character c = DecodeUtf8At(text, i);
      cps.push_back(c.codePoint);
      offsets.push_back(i);
      i += c.length;
    }
    offsets.push_back(text.size());
  }
  std::size_t size() const { return cps.size(); }
  char32_t at(std::size_t i) const { return i < cps.size() ? cps[i] : U'\0'; }
};

bool IsAsciiDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsAsciiAlnum(char32_t c) {
  return IsAsciiDigit(c) || IsAsciiLetter(c);
}

bool IsSuperOrSubscript(char32_t c) {
  return c == U'\u00B2' || c == U'\u00B3' || c == U'\u00B9' || (c >= U'\u2070' && c <= U'\u209C');
}

// What a technical item is made of: Latin letters (accented ones too), Greek letters, digits
// and sub- or superscripts.
bool IsCore(char32_t c) {
  if (IsAsciiAlnum(c) || IsSuperOrSubscript(c))
    return true;
  if (c >= U'\u00C0' && c <= U'\u024F')
    return c != U'\u00D7' && c != U'\u00F7';
  return (c >= U'\u0391' && c <= U'\u03A9') || (c >= U'\u03B1' && c <= U'\u03C9');
}

// Joins two parts of one item (a formula's operators, a hyphen, a range's dash).
bool IsOperator(char32_t c) {
  switch (c) {
    case U'-':
    case U'_':
    case U'^':
    case U'=':
    case U'+':
    case U'/':
    case U'*':
    case U'~':
    case U'<':
    case U'>':
    case U'&':
    case U'|':
    case U'\\':
    case U'\u00D7':  // ×
    case U'\u00F7':  // ÷
    case U'\u00B1':  // ±
    case U'\u00B7':  // ·
    case U'\u2013':  // –
    case U'\u2014':  // —
    case U'\u2212':  // −
    case U'\u2248':  // ≈
    case U'\u2260':  // ≠
    case U'\u2264':  // ≤
    case U'\u2265':  // ≥
    case U'\u223C':  // ∼
      return true;
    default:
      return false;
  }
}

// Joins two parts only when nothing stands between them: 3.14, U.S, 1:2, don't.
bool IsTightJoint(char32_t c) {
  return c == U'.' || c == U':' || c == U'\'';
}

// Marks that end a number: 2.5%, 30°, 5′.
bool IsTrailingMark(char32_t c) {
  return c == U'%' || c == U'\u2030' || c == U'\u00B0' || c == U'\u2032' || c == U'\u2033' ||
         c == U'\uFF05';
}

bool IsSign(char32_t c) {
  return c == U'-' || c == U'+' || c == U'\u00B1' || c == U'\u2212';
}

bool IsCjkIdeograph(char32_t c) {
  return (c >= U'\u3400' && c <= U'\u9FFF') || (c >= U'\U00020000' && c <= U'\U0003134F');
}

char32_t AsciiLower(char32_t c) {
  return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

bool StartsWithNoCase(const Characters& text, std::size_t i, std::u32string_view prefix) {
  if (i + prefix.size() > text.size())
    return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (AsciiLower(text.cps[i + k]) != prefix[k])
      return false;
  }
  return true;
}

// An address runs until white space, a character beyond ASCII or one that never belongs to
// one; a sentence's punctuation after it and an unmatched closing bracket are not part of it.
std::size_t AddressEnd(const Characters& text, std::size_t i) {
  std::size_t end = i;
  int parentheses = 0;
  int brackets = 0;
  while (end < text.size()) {
    const char32_t c = text.cps[end];
    if (c <= U' ' || c >= 0x7F || c == U'<' || c == U'>' || c == U'"')
      break;
    parentheses += c == U'(' ? 1 : c == U')' ? -1 : 0;
    brackets += c == U'[' ? 1 : c == U']' ? -1 : 0;
    ++end;
  }
  while (end > i) {
    const char32_t c = text.cps[end - 1];
    if (c == U')' && parentheses < 0) {
      ++parentheses;
    } else if (c == U']' && brackets < 0) {
      ++brackets;
    } else if (std::u32string_view(U".,;:!?'").find(c) == std::u32string_view::npos) {
      break;
    }
    --end;
  }
  return end;
}

// A web address or a DOI starting at `i`: its end, or `i`.
std::size_t AddressAt(const Characters& text, std::size_t i) {
  if (i > 0 && IsAsciiAlnum(text.cps[i - 1]))
    return i;
  for (std::u32string_view prefix : {U"https://", U"http://", U"ftp://", U"www.", U"doi:"}) {
    if (StartsWithNoCase(text, i, prefix)) {
      const std::size_t end = AddressEnd(text, i);
      return end > i + prefix.size() ? end : i;
    }
  }
  // A bare DOI: 10.<four or more digits>/<suffix>.
  if (!StartsWithNoCase(text, i, U"10."))
    return i;
  std::size_t k = i + 3;
  while (IsAsciiDigit(text.at(k)))
    ++k;
  if (k - (i + 3) < 4 || text.at(k) != U'/')
    return i;
  const std::size_t end = AddressEnd(text, i);
  return end > k + 1 ? end : i;
}

bool IsMailCharacter(char32_t c) {
  return IsAsciiAlnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

// An e-mail address starting at `i`: its end, or `i`.
std::size_t MailAt(const Characters& text, std::size_t i) {
  if (!IsAsciiAlnum(text.at(i)) || (i > 0 && IsMailCharacter(text.cps[i - 1])))
    return i;
  std::size_t at = i;
  while (IsMailCharacter(text.at(at)))
    ++at;
  if (text.at(at) != U'@' || at == i)
    return i;
  std::size_t end = at + 1;
  bool dot = false;
  while (IsMailCharacter(text.at(end))) {
    dot = dot || text.cps[end] == U'.';
    ++end;
  }
  while (end > at + 1 && (text.cps[end - 1] == U'.' || text.cps[end - 1] == U'-'))
    --end;
  const bool hasDomain = dot && end > at + 1 && IsAsciiLetter(text.cps[end - 1]);
  return hasDomain ? end : i;
}

// TeX between two dollar signs on one line.
std::size_t TexAt(const Characters& text, std::size_t i) {
  constexpr std::size_t kLongest = 400;
  if (text.at(i) != U'$')
    return i;
  for (std::size_t k = i + 1; k < text.size() && k <= i + kLongest; ++k) {
    const char32_t c = text.cps[k];
    if (c == U'\r' || c == U'\n')
      return i;
    if (c == U'$')
      return k > i + 1 ? k + 1 : i;
  }
  return i;
}

bool IsSpaceAt(const Characters& text, std::size_t i) {
  return text.at(i) == U' ';
}

// A numbered citation: [12], [3, 5], [3-5], [3–5], [1，4～6].
std::size_t NumberedCitationAt(const Characters& text, std::size_t i) {
  if (text.at(i) != U'[')
    return i;
  std::size_t k = i + 1;
  bool expectNumber = true;
  while (k < text.size()) {
    const char32_t c = text.cps[k];
    if (IsSpaceAt(text, k)) {
      ++k;
    } else if (expectNumber && IsAsciiDigit(c)) {
      while (IsAsciiDigit(text.at(k)))
        ++k;
      expectNumber = false;
    } else if (!expectNumber && c == U']') {
      return k + 1;
    } else if (!expectNumber &&
               std::u32string_view(U",，-–—~～、").find(c) != std::u32string_view::npos) {
      ++k;
      expectNumber = true;
    } else {
      return i;
    }
  }
  return i;
}

// Whether a four-digit year (1500..2099, maybe with a letter: 2020a) starts at `k`, stands on
// its own and ends a part of an author-year citation.
bool YearAt(const Characters& text, std::size_t k, std::size_t close) {
  if (k + 4 > close || (k > 0 && IsAsciiAlnum(text.cps[k - 1])))
    return false;
  for (std::size_t d = 0; d < 4; ++d) {
    if (!IsAsciiDigit(text.cps[k + d]))
      return false;
  }
  const char32_t first = text.cps[k];
  const char32_t second = text.cps[k + 1];
  if (!((first == U'1' && second >= U'5') || (first == U'2' && second == U'0')))
    return false;
  std::size_t after = k + 4;
  if (after < close && text.cps[after] >= U'a' && text.cps[after] <= U'z')
    ++after;
  return after == close ||
         std::u32string_view(U",，;；:： ").find(text.cps[after]) != std::u32string_view::npos;
}

// An author-year citation in parentheses, half- or full-width: (Smith et al., 2020),
// （张三等，2020）, (Lee & Kim, 2019; Wang, 2021a).
std::size_t AuthorYearCitationAt(const Characters& text, std::size_t i) {
  constexpr std::size_t kLongest = 160;
  const char32_t open = text.at(i);
  if (open != U'(' && open != U'\uFF08')
    return i;
  std::size_t close = i + 1;
  for (; close < text.size() && close <= i + kLongest; ++close) {
    const char32_t c = text.cps[close];
    if (c == U')' || c == U'\uFF09')
      break;
    if (c == U'(' || c == U'\uFF08' || c == U'\r' || c == U'\n')
      return i;
  }
  if (close >= text.size() || close > i + kLongest)
    return i;
  bool name = false;
  for (std::size_t k = i + 1; k < close; ++k) {
    const char32_t c = text.cps[k];
    if (name && YearAt(text, k, close)) {
      // The year follows the name after a comma or a space.
      const char32_t before = text.cps[k - 1];
      if (before == U' ' || before == U',' || before == U'\uFF0C')
        return close + 1;
    }
    name = name || IsAsciiLetter(c) || IsCjkIdeograph(c) || (c >= U'\u00C0' && c <= U'\u024F');
  }
  return i;
}

// The end of a run of technical characters starting at `i`: words and numbers joined by
// operators, single spaces between words, digit grouping, a bracketed argument, and the
// marks that end a number.
std::size_t TechnicalRunAt(const Characters& text, std::size_t i) {
  std::size_t j = i;
  if (IsSign(text.at(j)) && IsAsciiDigit(text.at(j + 1)) && (j == 0 || !IsCore(text.cps[j - 1])))
    ++j;
  if (!IsCore(text.at(j)))
    return i;
  std::size_t end = j;
  while (true) {
    while (IsCore(text.at(j)))
      ++j;
    end = j;
    const char32_t last = text.cps[j - 1];
    std::size_t k = j;
    const bool spaceBefore = IsSpaceAt(text, k);
    if (spaceBefore)
      ++k;
    const char32_t c = text.at(k);
    if (c == U',' && !spaceBefore && IsAsciiDigit(last)) {
      // Digit grouping: 1,000 (three digits, then no further digit).
      const bool grouped = IsAsciiDigit(text.at(k + 1)) && IsAsciiDigit(text.at(k + 2)) &&
                           IsAsciiDigit(text.at(k + 3)) && !IsAsciiDigit(text.at(k + 4));
      if (!grouped)
        break;
      j = k + 1;
    } else if (IsTightJoint(c) && !spaceBefore && IsCore(text.at(k + 1))) {
      j = k + 1;
    } else if (IsOperator(c)) {
      std::size_t next = k + 1;
      if (IsSpaceAt(text, next) && spaceBefore)
        ++next;
      if (IsSign(text.at(next)) && IsAsciiDigit(text.at(next + 1)))
        ++next;
      if (!IsCore(text.at(next)))
        break;
      j = next;
    } else if (spaceBefore && IsCore(c)) {
      j = k;
    } else if (c == U'(' && !spaceBefore) {
      // f(x), x_(i+1): a short argument of technical characters only.
      std::size_t close = k + 1;
      while (close < text.size() && close < k + 40 &&
             (IsCore(text.cps[close]) || IsOperator(text.cps[close]) ||
              IsTightJoint(text.cps[close]) || text.cps[close] == U',' || IsSpaceAt(text, close)))
        ++close;
      if (text.at(close) != U')' || close == k + 1)
        break;
      j = close + 1;
      end = j;
      if (!IsCore(text.at(j)) && !IsOperator(text.at(j)) && !IsTightJoint(text.at(j)))
        break;
    } else {
      break;
    }
  }
  while (IsTrailingMark(text.at(end)))
    ++end;
  return end;
}

// The technical items of the characters [from, to).
void FindTechnical(const Characters& text, std::size_t from, std::size_t to,
                   std::vector<KeptSpan>& found) {
  std::size_t i = from;
  while (i < to) {
    // No item starts at an ideograph: most of a Chinese passage is passed at once.
    if (IsCjkIdeograph(text.cps[i])) {
      ++i;
      continue;
    }
    std::size_t end = AddressAt(text, i);
    if (end == i)
      end = MailAt(text, i);
    if (end == i)
      end = TexAt(text, i);
    if (end == i)
      end = NumberedCitationAt(text, i);
    if (end == i)
      end = AuthorYearCitationAt(text, i);
    if (end == i)
      end = TechnicalRunAt(text, i);
    end = std::min(end, to);
    if (end > i) {
      found.push_back({text.offsets[i], text.offsets[end]});
      i = end;
    } else {
      ++i;
    }
  }
}

bool IsAsciiWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The user's terms, longest first, where no longer one already lies.
std::vector<KeptSpan> FindTerms(std::string_view text, const std::vector<std::string>& terms) {
  std::vector<std::string_view> ordered(terms.begin(), terms.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  std::vector<KeptSpan> taken;
  for (std::string_view term : ordered) {
    if (term.empty())
      continue;
    for (std::size_t at = text.find(term); at != std::string_view::npos;
         at = text.find(term, at + 1)) {
      const KeptSpan span{at, at + term.size()};
      // Only at whole characters: a term never starts inside another character's bytes.
      if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        continue;
      // A term that begins or ends with a Latin letter or a digit is a word of its own: "AI"
      // is not kept inside "OpenAI", nor "5" inside "50".
      if ((IsAsciiWordByte(term.front()) && at > 0 && IsAsciiWordByte(text[at - 1])) ||
          (IsAsciiWordByte(term.back()) && span.end < text.size() &&
           IsAsciiWordByte(text[span.end])))
        continue;
      const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const KeptSpan& t) {
        return t.begin < span.end && span.begin < t.end;
      });
      if (!overlaps)
        taken.push_back(span);
    }
  }
  std::sort(taken.begin(), taken.end(),
            [](const KeptSpan& a, const KeptSpan& b) { return a.begin < b.begin; });
  return taken;
}

std::string_view TrimSpaces(std::string_view term) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  bool trimmed = true;
  while (trimmed) {
    trimmed = false;
    while (!term.empty() && (term.front() == ' ' || term.front() == '\t')) {
      term.remove_prefix(1);
      trimmed = true;
    }
    while (!term.empty() && (term.back() == ' ' || term.back() == '\t')) {
      term.remove_suffix(1);
      trimmed = true;
    }
    if (term.starts_with(kIdeographicSpace)) {
      term.remove_prefix(kIdeographicSpace.size());
      trimmed = true;
    }
    if (term.ends_with(kIdeographicSpace)) {
      term.remove_suffix(kIdeographicSpace.size());
      trimmed = true;
    }
  }
  return term;
}

}  // namespace

std::vector<KeptSpan> FindKeptItems(std::string_view text, const KeepRules& rules) {
  std::vector<KeptSpan> terms = FindTerms(text, rules.terms);
  if (!rules.technical)
    return terms;
  const Characters characters(text);
  // Technical items are looked for between the terms, so none runs into one.
  std::vector<KeptSpan> found;
  found.reserve(terms.size() + text.size() / 16);
  std::size_t from = 0;
  std::size_t byteFrom = 0;
  auto indexOf = [&](std::size_t byte) {
    return static_cast<std::size_t>(
        std::lower_bound(characters.offsets.begin(), characters.offsets.end(), byte) -
        characters.offsets.begin());
  };
  for (const KeptSpan& term : terms) {
    const std::size_t to = indexOf(term.begin);
    if (term.begin > byteFrom)
      FindTechnical(characters, from, to, found);
    found.push_back(term);
    from = indexOf(term.end);
    byteFrom = term.end;
  }
  FindTechnical(characters, from, characters.size(), found);
  return found;
}

namespace {

constexpr std::string_view kTermSeparators[] = {"；", ";", "、", "，", ",", "\r", "\n"};

std::size_t SeparatorAt(std::string_view list, std::size_t i) {
  for (std::string_view mark : kTermSeparators) {
    if (list.substr(i).starts_with(mark))
      return mark.size();
  }
  return 0;
}

// The quotes a term with a separator inside is written in: the opening one and its closing one.
struct QuotePair {
  std::string_view open;
  std::string_view close;
};
constexpr QuotePair kTermQuotes[] = {{"“", "”"}, {"\"", "\""}, {"「", "」"}, {"『", "』"}};

}  // namespace

std::vector<std::string> SplitKeepTerms(std::string_view list) {
  std::vector<std::string> terms;
  auto take = [&](std::string_view term) {
    term = TrimSpaces(term);
    if (!term.empty() && std::find(terms.begin(), terms.end(), term) == terms.end())
      terms.emplace_back(term);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size();) {
    // A term that opens with a quote runs to its closing quote, separators and all; what
    // follows up to the next separator is dropped. An unclosed quote is text like any other.
    if (TrimSpaces(list.substr(start, i - start)).empty()) {
      bool quoted = false;
      for (const QuotePair& quote : kTermQuotes) {
        if (!list.substr(i).starts_with(quote.open))
          continue;
        const std::size_t close = list.find(quote.close, i + quote.open.size());
        if (close == std::string_view::npos)
          break;
        take(list.substr(i + quote.open.size(), close - i - quote.open.size()));
        i = close + quote.close.size();
        while (i < list.size() && SeparatorAt(list, i) == 0)
          ++i;
        i += i < list.size() ? SeparatorAt(list, i) : 0;
        start = i;
        quoted = true;
        break;
      }
      if (quoted)
        continue;
    }
    const std::size_t separator = SeparatorAt(list, i);
    if (separator == 0) {
      ++i;
      continue;
    }
    take(list.substr(start, i - start));
    i += separator;
    start = i;
  }
  take(list.substr(start));
  return terms;
}

std::string JoinKeepTerms(const std::vector<std::string>& terms) {
  std::string joined;
  for (const std::string& term : terms) {
    if (!joined.empty())
      joined += "；";
    const bool separated =
        std::any_of(std::begin(kTermSeparators), std::end(kTermSeparators),
                    [&](std::string_view mark) { return term.find(mark) != std::string::npos; });
    if (!separated) {
      joined += term;
      continue;
    }
    // In quotes that the term itself does not hold, so that it reads back as one term.
    for (const QuotePair& quote : kTermQuotes) {
      if (term.find(quote.close) == std::string::npos) {
        joined += quote.open;
        joined += term;
        joined += quote.close;
        break;
      }
    }
  }
  return joined;
}

std::vector<std::string> TermsNotFound(std::string_view text,
                                       const std::vector<std::string>& terms) {
  std::vector<std::string> missing;
  for (const std::string& term : terms) {
    if (!term.empty() && FindTerms(text, {term}).empty())
      missing.push_back(term);
  }
  return missing;
}

}  // namespace sorvel::text
