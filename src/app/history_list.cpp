/*
 * Turns stored presses into the 历史 list's rows and keeps the list in step with the source. Refresh
 * asks the source for the presses matching the current search, keeps them in shown_ and sends the
 * view one UTF-16 row per press plus a status line. Row numbers from clicks index shown_, so they
 * refer to the last refresh. A successful restore closes the list; remove, clear and a failed
 * restore refresh it.
 */
#include "app/history_list.h"

#include <chrono>

#include "app/window_texts.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

// Beijing time is UTC+8 all year.
constexpr std::int64_t kBeijingOffset = 8 * 60 * 60;

// Pads a single digit with a leading zero: 5 gives "05", 12 stays "12".
std::string Two(long long value) {
  std::string text = std::to_string(value);
  if (text.size() < 2)
    text.insert(text.begin(), '0');
  return text;
}

std::string BeijingTime(std::int64_t unixSeconds) {
  using namespace std::chrono;
  // Adds eight hours, then splits the result into a calendar day and the time since midnight. For
  // example, 0 gives 1970-01-01 08:00; seconds are dropped.
  const sys_seconds when{seconds{unixSeconds + kBeijingOffset}};
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss time{when - day};
  return std::to_string(int(date.year())) + "-" + Two(unsigned(date.month())) + "-" +
         Two(unsigned(date.day())) + " " + Two(time.hours().count()) + ":" +
         Two(time.minutes().count());
}

}  // namespace

std::string HistoryRowText(const store::PressSummary& press) {
  std::string row = BeijingTime(press.time) + "\u3000" + press.firstLine;
  // A negative share leaves the 参考五 part off the row.
  if (press.bestOfShare >= 0)
    row += "\u3000参考五 " + OverlapShareText(press.bestOfShare);
  return row;
}

void HistoryList::Open() {
  Refresh();
}

void HistoryList::SearchChanged(std::u16string_view search) {
  search_ = text::Utf16ToUtf8(search);
  Refresh();
}

const store::PressSummary* HistoryList::At(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
    return nullptr;
  return &shown_[static_cast<std::size_t>(row)];
}

void HistoryList::RestoreClicked(int row) {
  const store::PressSummary* press = At(row);
  if (press == nullptr)
    return;
  if (source_.RestoreHistory(press->id)) {
    view_.CloseList();
    return;
  }
  // Removed meanwhile (by another copy of the program): the list shows what is left.
  Refresh();
}

void HistoryList::RemoveClicked(int row) {
  const store::PressSummary* press = At(row);
  if (press == nullptr)
    return;
  source_.RemoveHistory(press->id);
  Refresh();
}

void HistoryList::ClearClicked() {
  // Asks for confirmation even when a search matches nothing, since presses may still exist
  // outside that search.
  if (shown_.empty() && search_.empty())
    return;
  if (!view_.ConfirmClear())
    return;
  source_.ClearHistory();
  Refresh();
}

void HistoryList::Refresh() {
  shown_ = source_.ListHistory(search_);
  std::vector<std::u16string> rows;
  rows.reserve(shown_.size());
  for (const store::PressSummary& press : shown_)
    rows.push_back(text::Utf8ToUtf16(HistoryRowText(press)));
  view_.ShowRows(rows);
  // Tells an empty store apart from a search that matched nothing.
  if (shown_.empty())
    view_.ShowStatus(text::Utf8ToUtf16(search_.empty() ? kHistoryEmpty : kHistoryNoMatch));
  else
    view_.ShowStatus(text::Utf8ToUtf16(HistoryCountText(shown_.size())));
}

}  // namespace sorvel::app
