#include "win/copyable_edit.h"

namespace sorvel::win {

app::BoxPlace CopyableEdit::Place() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(box_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto firstLine = static_cast<int>(SendMessageW(box_, EM_GETFIRSTVISIBLELINE, 0, 0));
  // An edit control keeps no anchor apart from the caret: its selection runs start to end.
  return {static_cast<int>(start), static_cast<int>(end), firstLine};
}

void CopyableEdit::SelectAll() {
  SendMessageW(box_, EM_SETSEL, 0, -1);
}

void CopyableEdit::CopySelection() {
  SendMessageW(box_, WM_COPY, 0, 0);
}

void CopyableEdit::Restore(const app::BoxPlace& place) {
  SendMessageW(box_, EM_SETSEL, static_cast<WPARAM>(place.anchor),
               static_cast<LPARAM>(place.caret));
  // Setting the selection scrolls the caret into view; the lines the user saw come back.
  const auto firstLine = static_cast<int>(SendMessageW(box_, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (firstLine != place.scroll)
    SendMessageW(box_, EM_LINESCROLL, 0, static_cast<LPARAM>(place.scroll - firstLine));
}

bool CopyableEdit::Empty() const {
  return GetWindowTextLengthW(box_) == 0;
}

}  // namespace sorvel::win
