#pragma once
// Marks, in each result box, the runs of characters it still shares with the source box,
// and shows their share beside the box's counter ("重合 23%"). Everything is worked out
// at once on every change of a box, like the counters, without dispatching events; the
// marking is formatting only (extra selections), so the text, the counter and what 复制
// copies stay as they are. Notices and empty boxes are neither marked nor measured.

#include <QColor>
#include <QObject>
#include <array>
#include <cstddef>

#include "text/overlap.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace sorvel::ui {

class OverlapMarker : public QObject {
 public:
  // `shares[i]` shows the share of `results[i]`; `matchRun` is the shortest run marked.
  OverlapMarker(QPlainTextEdit& source, const std::array<QPlainTextEdit*, 4>& results,
                const std::array<QLabel*, 4>& shares, int matchRun, QObject* parent);

  int MatchRun() const { return matchRun_; }

 private:
  void SourceChanged();
  void Refresh(std::size_t index);

  QPlainTextEdit& source_;
  std::array<QPlainTextEdit*, 4> results_;
  std::array<QLabel*, 4> shares_;
  int matchRun_;
  text::SharedRunFinder finder_;
};

// The background of marked runs: a light amber that keeps black text legible on the white
// boxes of all three themes and differs from each theme's selection colour.
QColor OverlapMarkColour();

// The label that shows a result box's share, in its group box between the counter and the
// copy button; named 重合标签2 .. 重合标签5 after the box.
QLabel* AddShareLabel(QWidget& group, int boxNumber);

// "重合 23%"; empty for -1 (nothing to measure).
QString ShareText(int percent);

}  // namespace sorvel::ui
