#pragma once
// A window's controls made from its table (app/control_table.h): the widget of each kind,
// its object name, place, text and font, in table order.

#include <QFont>
#include <QHash>
#include <QString>

#include "app/control_table.h"

#include <QWidget>

namespace sorvel::qt {

class ControlBuilder {
 public:
  // Makes every control of the table in `window`; one that sits inside a group box is a child
  // of that group box, placed relative to it.
  ControlBuilder(QWidget& window, app::ControlTable table);

  // The control with the given layout name, or null.
  QWidget* Find(std::string_view name) const;
  template <typename T>
  T* Get(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }

 private:
  QHash<QString, QWidget*> controls_;
};

// The font a control of the role uses.
QFont FontFor(app::FontRole role);

}  // namespace sorvel::qt
