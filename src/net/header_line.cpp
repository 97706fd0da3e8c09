#include "net/header_line.h"

#include "text/byte_text.h"

namespace sorvel::net {

std::string HeaderLineName(std::string_view line) {
  const std::size_t colon = text::FindText(line, ":");
  if (colon == std::string_view::npos) {
    return {};
  }
  return text::TrimSpaces(line.substr(0, colon));
}

std::string HeaderLineValue(std::string_view line) {
  const std::size_t colon = text::FindText(line, ":");
  if (colon == std::string_view::npos) {
    return {};
  }
  return text::TrimSpaces(line.substr(colon + 1));
}

}  // namespace sorvel::net
