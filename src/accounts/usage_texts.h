#pragma once
// The Chinese texts about this month's use of the services' free amounts.

#include <cstdint>
#include <string>

#include "accounts/baidu_edition.h"

namespace sorvel::accounts {

// A count with a comma between each group of three digits: "12,345".
std::string GroupedCount(std::uint64_t count);

// "本月经本程序已用 12,345 / 50,000 字符": the use line of the settings window. Other programs
// that use the same account are not counted, hence "经本程序".
std::string MonthlyUseLine(std::uint64_t used, std::uint64_t freeAmount);

// What a result box shows instead of a translation when its Baidu request would have taken
// this month's use past the edition's free amount: that the amount is used up, the figures, and
// the two ways on (lifting the guard in the settings, or waiting for next month).
std::string FreeAmountUsedUpNotice(BaiduEdition edition, std::uint64_t used, std::uint64_t needed);

// The first line of that notice.
const std::string& FreeAmountUsedUpHeading();

// What a result box shows instead of a translation when this month's Baidu figure in
// Config.ini could not be read, so that it counted as the whole free amount used: that, and
// how to put it right (the [Usage] lines, or lifting the guard in the settings window).
// `month` is this month, "YYYY-MM".
std::string UnreadableUseNotice(const std::string& month);

// The first line of that notice.
const std::string& UnreadableUseHeading();

// The settings window's use line for a figure that could not be read.
std::string UnreadableUseLine(std::uint64_t freeAmount);

}  // namespace sorvel::accounts
