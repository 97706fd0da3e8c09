#pragma once
// The multi-line boxes of the main window: plain text that wraps at the box's width, a
// vertical scroll bar only, no length limit, and a selection that is hidden while the box
// does not have the focus. A result box can mark stretches of its text (formatting only).

#include <QColor>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <span>
#include <string>
#include <string_view>

#include "app/box_copy.h"
#include "text/overlap.h"

namespace sorvel::qt {

class TextBox : public QPlainTextEdit {
 public:
  explicit TextBox(QWidget* parent = nullptr);

  // The whole text, with LF for each line break (lines that only wrap have none).
  std::u16string Text() const;
  // Replaces the whole text; CR LF, and a lone CR or LF, each become one line break.
  void SetText(std::u16string_view text);
  // Gives the stretches (UTF-16 offsets into Text()) the marking background, replacing the
  // marks before. The text, its undo history, the caret and the selection stay as they are.
  void SetMarks(std::span<const text::SharedRun> runs);
  // Gives the stretches a light underline instead (the source box's kept items), replacing
  // the marks before, with the same guarantees.
  void SetUnderlines(std::span<const text::SharedRun> runs);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void SetFormatted(std::span<const text::SharedRun> runs, const QTextCharFormat& format);
  void HideInactiveSelection();
};

// A box as 复制 sees it (app::CopyWholeBox): the scroll position is the scroll bar's value.
class CopyableTextBox : public app::CopyableBox {
 public:
  explicit CopyableTextBox(TextBox& box) : box_(box) {}
  app::BoxPlace Place() const override;
  void SelectAll() override;
  void CopySelection() override;
  void Restore(const app::BoxPlace& place) override;
  bool Empty() const override;

 private:
  TextBox& box_;
};

// The background of marked runs: a light amber that keeps black text legible on the white
// boxes of all three themes and differs from each theme's selection colour.
QColor OverlapMarkColour();
// The underline of the kept items in the source box.
QColor KeptItemColour();

}  // namespace sorvel::qt
