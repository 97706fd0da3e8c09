#include "support/mangling_engine.h"

#include <cctype>
#include <vector>

namespace sorvel::testing {
namespace {

bool IsWordByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The line as words and what lies between them, in order.
struct Part {
  std::string text;
  bool word = false;
};

std::vector<Part> Parts(std::string_view line) {
  std::vector<Part> parts;
  for (char c : line) {
    const bool word = IsWordByte(c);
    if (parts.empty() || parts.back().word != word)
      parts.push_back({{}, word});
    parts.back().text.push_back(c);
  }
  return parts;
}

std::string SpacedInside(const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i > 0) {
      const bool digitBefore = std::isdigit(static_cast<unsigned char>(word[i - 1])) != 0;
      const bool digitHere = std::isdigit(static_cast<unsigned char>(word[i])) != 0;
      if (i == 1 || digitBefore != digitHere)
        out.push_back(' ');
    }
    out.push_back(word[i]);
  }
  return out;
}

std::string FullWidth(char c) {
  switch (c) {
    case '(':
      return "（";
    case ')':
      return "）";
    case ',':
      return "，";
    case ':':
      return "：";
    case ';':
      return "；";
    case '.':
      return "．";
    case '[':
      return "［";
    case ']':
      return "］";
    case '%':
      return "％";
    case '!':
      return "！";
    case '?':
      return "？";
    default:
      return std::string(1, c);
  }
}

}  // namespace

std::string Mangle(std::string_view line, const Mangling& mangling) {
  std::vector<Part> parts = Parts(line);
  // What happens to the first word of the line.
  std::string moved;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!parts[k].word)
      continue;
    if (mangling.translateFirst) {
      parts[k] = {"标记", false};
    } else if (mangling.dropFirst) {
      parts[k] = {"", false};
    } else if (mangling.duplicateFirst) {
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(k) + 1, {"，", false});
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(k) + 2, parts[k]);
    } else if (mangling.moveFirst) {
      moved = parts[k].text;
      parts[k] = {"", false};
    }
    break;
  }
  if (!moved.empty())
    parts.push_back({moved, true});

  std::string out;
  for (const Part& part : parts) {
    if (!part.word) {
      for (char c : part.text)
        out += mangling.fullWidthPunctuation ? FullWidth(c) : std::string(1, c);
      continue;
    }
    std::string word = mangling.spacesInside ? SpacedInside(part.text) : part.text;
    if (mangling.otherCase) {
      for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (mangling.spacesAround)
      word = " " + word + " ";
    out += word;
  }
  return out;
}

}  // namespace sorvel::testing
