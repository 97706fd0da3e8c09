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

// The kept items a result box's version lost, as its reason line names them ("未能保留：…");
// none when the version kept them all or the box holds no version.
std::vector<std::string> LostItemsOfBox(std::u16string_view boxText);

// A result box's version without its reason line ("未能保留：…" or "重复出现：…"), and whether
// it had one: the version itself is what is measured and composed.
struct BoxVersion {
  std::u16string_view text;
  bool keptItemsAmiss = false;
};
BoxVersion VersionOfBox(std::u16string_view boxText);

}  // namespace sorvel::app
