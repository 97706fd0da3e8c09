#pragma once
// What the main window shows of the kept items: the stretches of the source box that a press
// sent as kept items (underlined in the source box, never in the amber of the overlap
// marking), and the items a result box's reason line names as lost.

#include <string>
#include <string_view>
#include <vector>

#include "text/kept_items.h"
#include "text/overlap.h"
#include "text/travelled_text.h"

namespace sorvel::app {

// The kept items of the source box's text, found as it travelled (the lines a PDF's page broke
// joined, so "deep⏎learning" is one item), in UTF-16 offsets of the box.
std::vector<text::SharedRun> KeptItemRuns(const text::TravelledText& source,
                                          const text::KeepRules& rules);

// A job's result split into the version, which goes into the box, and what the job says of
// it under it (its last lines: "来自历史，未计费" when it came from the translation cache, the
// reason line "未能保留：…" or "重复出现：…"), which goes beside the box, joined by "；": the
// version alone is copied, measured, marked and composed.
struct BoxVersion {
  std::u16string_view text;
  std::u16string reason;
};
BoxVersion SplitReasonLine(std::u16string_view result);

// The kept items of `source` that `result` holds less often (lost) or more often (repeated),
// each named once, in the source's order, by the rules a press used.
struct KeptItemsAmiss {
  std::vector<std::string> lost;
  std::vector<std::string> repeated;
};
KeptItemsAmiss CompareKeptItems(std::u16string_view source, std::u16string_view result,
                                const text::KeepRules& rules);

}  // namespace sorvel::app
