#include "net/header_line.h"

#include "net/http_syntax.h"
#include "text/byte_text.h"

namespace sorvel::net {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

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

std::string HeaderBlockValue(std::string_view block, std::string_view name) {
  const std::string wanted = LowerAscii(name);
  while (!block.empty()) {
    std::size_t end = block.find("\r\n");
    if (end == std::string_view::npos) {
      end = block.size();
    }
    const std::string_view line = block.substr(0, end);
    block.remove_prefix(end == block.size() ? end : end + 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        LowerAscii(TrimBlanks(line.substr(0, colon))) == wanted) {
      return std::string(TrimBlanks(line.substr(colon + 1)));
    }
  }
  return {};
}

}  // namespace sorvel::net
