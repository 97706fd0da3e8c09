#pragma once
// 复制 in either window: the whole text of a box goes to the clipboard as the box's own copy
// command puts it there, and then the caret, the selection and the scroll position the user
// had come back, so no selection is left behind unseen and the box does not jump.

namespace sorvel::app {

// Where the user is in a box: both ends of the selection (equal when there is none, the caret
// at `caret`) and how far the box is scrolled, in the view's own unit.
struct BoxPlace {
  int anchor = 0;
  int caret = 0;
  int scroll = 0;
};

// What a window's box offers for that.
class CopyableBox {
 public:
  virtual ~CopyableBox() = default;
  virtual BoxPlace Place() const = 0;
  virtual void SelectAll() = 0;
  virtual void CopySelection() = 0;
  virtual void Restore(const BoxPlace& place) = 0;
  virtual bool Empty() const = 0;
};

// Copies the box's whole text and puts the user's place back. True when there was text.
bool CopyWholeBox(CopyableBox& box);

}  // namespace sorvel::app
