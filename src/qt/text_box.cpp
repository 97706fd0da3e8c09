#include "qt/text_box.h"

#include <QEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>

#include "app/mark_colour.h"
#include "qt/fonts.h"
#include "qt/qt_text.h"

namespace sorvel::qt {

QColor OverlapMarkColour() {
  return QColor(app::kOverlapMarkColour.red, app::kOverlapMarkColour.green,
                app::kOverlapMarkColour.blue);
}

QColor KeptItemColour() {
  return QColor(app::kKeptItemColour.red, app::kKeptItemColour.green, app::kKeptItemColour.blue);
}

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A long run without spaces (Chinese has none) still wraps at the box's edge.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setTabChangesFocus(false);
  setFont(BoxFont());
  document()->setDefaultFont(BoxFont());
  HideInactiveSelection();
}

std::u16string TextBox::Text() const {
  // The raw text, whose characters stand where the plain text's do: toPlainText() would give a
  // no-break space as a plain one. Its block and line separators are line breaks.
  QString text = document()->toRawText();
  text.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
  text.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
  return ToUtf16(text);
}

void TextBox::SetText(std::u16string_view text) {
  QString lines = ToQString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar(u'\r'), QChar(u'\n'));
  setPlainText(lines);
}

void TextBox::SetMarks(std::span<const text::SharedRun> runs) {
  QTextCharFormat format;
  format.setBackground(OverlapMarkColour());
  SetFormatted(runs, format);
}

void TextBox::SetUnderlines(std::span<const text::SharedRun> runs) {
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  format.setUnderlineColor(KeptItemColour());
  SetFormatted(runs, format);
}

void TextBox::SetFormatted(std::span<const text::SharedRun> runs, const QTextCharFormat& format) {
  QList<QTextEdit::ExtraSelection> marks;
  marks.reserve(static_cast<qsizetype>(runs.size()));
  for (const text::SharedRun& run : runs) {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(run.start));
    cursor.setPosition(static_cast<int>(run.end), QTextCursor::KeepAnchor);
    marks.append({cursor, format});
  }
  setExtraSelections(marks);
}

void TextBox::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    HideInactiveSelection();
}

// The selection is drawn from the inactive colour group while the box has no focus; a
// transparent highlight with the box's own text colour hides it until the focus returns,
// and lets the marks under it show through.
void TextBox::HideInactiveSelection() {
  QPalette current = palette();
  const QColor hidden(Qt::transparent);
  const QColor text = current.color(QPalette::Inactive, QPalette::Text);
  if (current.color(QPalette::Inactive, QPalette::Highlight) == hidden &&
      current.color(QPalette::Inactive, QPalette::HighlightedText) == text)
    return;  // also ends the PaletteChange that our own setPalette raises
  current.setColor(QPalette::Inactive, QPalette::Highlight, hidden);
  current.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(current);
}

app::BoxPlace CopyableTextBox::Place() const {
  const QTextCursor cursor = box_.textCursor();
  return {cursor.anchor(), cursor.position(), box_.verticalScrollBar()->value()};
}

void CopyableTextBox::SelectAll() {
  box_.selectAll();
}

void CopyableTextBox::CopySelection() {
  box_.copy();
}

void CopyableTextBox::Restore(const app::BoxPlace& place) {
  QTextCursor cursor = box_.textCursor();
  cursor.setPosition(place.anchor);
  cursor.setPosition(place.caret, QTextCursor::KeepAnchor);
  box_.setTextCursor(cursor);
  box_.verticalScrollBar()->setValue(place.scroll);
}

bool CopyableTextBox::Empty() const {
  return box_.document()->isEmpty();
}

}  // namespace sorvel::qt
