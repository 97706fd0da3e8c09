#pragma once
// A multi-line edit control as 复制 sees it (app::CopyWholeBox): the scroll position is its
// first visible line.

#include <windows.h>

#include "app/box_copy.h"

namespace sorvel::win {

class CopyableEdit : public app::CopyableBox {
 public:
  explicit CopyableEdit(HWND box) : box_(box) {}
  app::BoxPlace Place() const override;
  void SelectAll() override;
  void CopySelection() override;
  void Restore(const app::BoxPlace& place) override;
  bool Empty() const override;

 private:
  HWND box_;
};

}  // namespace sorvel::win
