#include "app/box_copy.h"

namespace sorvel::app {

bool CopyWholeBox(CopyableBox& box) {
  const BoxPlace kept = box.Place();
  box.SelectAll();
  box.CopySelection();
  box.Restore(kept);
  return !box.Empty();
}

}  // namespace sorvel::app
