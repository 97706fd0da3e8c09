#pragma once
// The share "重合 23%" beside each result box's counter: how much of the box's text lies in
// runs of at least MatchRun characters it still shares with the source box. Worked out at
// once on every change, like the counters; notices and empty boxes show nothing.

#include <string>
#include <string_view>

#include "text/overlap.h"

namespace sorvel::win {

class OverlapShares {
 public:
  explicit OverlapShares(int matchRun) : matchRun_(matchRun) {}

  int MatchRun() const { return matchRun_; }
  // Indexes the source box's new text.
  void SourceChanged(std::wstring_view source);
  // The label text for a result box's text: empty for an empty box or one of the engine's
  // notices.
  std::wstring ShareLabel(std::wstring_view result) const;

 private:
  int matchRun_;
  text::SharedRunFinder finder_;
};

}  // namespace sorvel::win
