#include "app/box_notices.h"

#include <string>

#include "jobs/job_texts.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

// Longer than any notice's first line, in UTF-16 units.
constexpr std::size_t kLongestNoticeLine = 512;

}  // namespace

bool IsBoxNotice(std::u16string_view boxText) {
  const std::u16string_view firstLine = boxText.substr(0, boxText.find_first_of(u"\r\n"));
  if (firstLine.empty() || firstLine.size() > kLongestNoticeLine)
    return false;
  return jobs::IsNoticeInsteadOfVersion(text::Utf16ToUtf8(firstLine));
}

}  // namespace sorvel::app
