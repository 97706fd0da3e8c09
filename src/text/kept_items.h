#pragma once
// The stretches of a Chinese passage that must come back from a round trip exactly as they
// were typed: Latin-script words and abbreviations (LLM, GPT-4, ResNet-50, CO₂, m²), numbers
// as written (2.5%, 1,000, 3–5, 3.2×10⁵), citation markers ([12], [3, 5], ¹², "(Smith et al.,
// 2020)", "（张三等，2020）"), formulas (E=mc^2, x_i+1, a/b, $…$), web and e-mail addresses,
// DOIs, and the user's own terms.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::text {

struct KeepRules {
  // Whether the technical items above are found on their own; the user's terms count either
  // way.
  bool technical = true;
  // The user's own terms, any script; a longer term wins over a shorter one inside it. A term
  // that begins or ends with a Latin letter or digit is found only as a word of its own.
  std::vector<std::string> terms;
  friend bool operator==(const KeepRules&, const KeepRules&) = default;
};

// A kept item: byte offsets into the UTF-8 text, end exclusive.
struct KeptSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const KeptSpan&, const KeptSpan&) = default;
};

// The kept items of `text`, in order and disjoint.
std::vector<KeptSpan> FindKeptItems(std::string_view text, const KeepRules& rules);

// The user's list as typed: terms separated by "；", ";", "、", "，", "," or line breaks, each
// trimmed of surrounding white space (a space inside a term stays); empty terms and repeats
// dropped. A term with a separator inside is written in quotes (“…”, "…", 「…」 or 『…』).
std::vector<std::string> SplitKeepTerms(std::string_view list);
// The terms joined by "；", as Config.ini keeps them; one with a separator inside in quotes.
std::string JoinKeepTerms(const std::vector<std::string>& terms);

// The terms that occur nowhere in `text` (by the same rules as FindKeptItems: a term that
// begins or ends with a Latin letter or digit only as a word of its own), in their order.
std::vector<std::string> TermsNotFound(std::string_view text,
                                       const std::vector<std::string>& terms);

}  // namespace sorvel::text
