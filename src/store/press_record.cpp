#include "store/press_record.h"

#include "text/encoding.h"

namespace sorvel::store {

std::string FirstLineOf(const std::string& source) {
  std::size_t begin = 0;
  while (begin < source.size()) {
    const std::size_t end = source.find_first_of("\r\n", begin);
    const std::size_t lineEnd = end == std::string::npos ? source.size() : end;
    std::string_view line(source.data() + begin, lineEnd - begin);
    // Leading blanks (the ideographic spaces of a paragraph's indent) say nothing in a list.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    while (line.starts_with("\u3000"))
      line.remove_prefix(3);
    if (!line.empty()) {
      // Cut after kFirstLineLength code points, never inside one.
      std::size_t at = 0;
      for (std::size_t n = 0; n < kFirstLineLength && at < line.size(); ++n)
        at += text::DecodeUtf8At(line, at).length;
      return std::string(line.substr(0, at));
    }
    begin = lineEnd + 1;
  }
  return {};
}

}  // namespace sorvel::store
