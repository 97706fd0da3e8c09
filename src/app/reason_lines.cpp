/*
 * Turns the reason line a job writes under a version back into the items it names as lost. Only
 * the box's last line counts, and only when it starts with the lost heading. Anything from the
 * part separator before the duplicated heading onward is dropped, and the rest is split on the
 * list separator.
 */
#include "app/reason_lines.h"

#include "jobs/job_texts.h"

namespace sorvel::app {

using jobs::kDuplicatedHeading;
using jobs::kListSeparator;
using jobs::kLostHeading;
using jobs::kPartSeparator;

std::vector<std::string> LostKeptItems(std::string_view boxText) {
  // Either CR or LF ends the line before the last, so both break styles work.
  const std::size_t lineStart = boxText.find_last_of("\r\n");
  std::string_view line =
      lineStart == std::string_view::npos ? boxText : boxText.substr(lineStart + 1);
  std::vector<std::string> items;
  if (!line.starts_with(kLostHeading))
    return items;
  line.remove_prefix(kLostHeading.size());
  line = line.substr(0, line.find(std::string(kPartSeparator) + std::string(kDuplicatedHeading)));
  // An item may hold the separator itself ("、" inside a term never does: it separates terms).
  while (!line.empty()) {
    const std::size_t next = line.find(kListSeparator);
    items.emplace_back(line.substr(0, next));
    if (next == std::string_view::npos)
      break;
    line.remove_prefix(next + kListSeparator.size());
  }
  return items;
}

}  // namespace sorvel::app
