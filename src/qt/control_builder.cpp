/*
 * Creates the widgets of a control table inside a window and indexes them by object name. Each
 * entry becomes a widget of its kind through Make and is parented to the window or to a group box
 * built earlier in the same table. It then gets its name, geometry and a font from FontFor. Find
 * and Get look widgets up by layout name afterwards; Get also checks the widget's type.
 */
#include "qt/control_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "qt/fonts.h"
#include "qt/qt_text.h"
#include "qt/text_box.h"

namespace sorvel::qt {
namespace {

// Returns a new widget owned by `parent`. A kind the switch does not handle still gets a plain
// QWidget, so the builder always has something to name and place.
QWidget* Make(const app::ControlEntry& control, QWidget& parent) {
  const QString text = FromUtf8(control.text);
  switch (control.kind) {
    case app::ControlKind::kTextBox: {
      auto* box = new TextBox(&parent);
      box->setPlainText(text);  // the layout's own text raises no change the window handles
      return box;
    }
    case app::ControlKind::kField:
    case app::ControlKind::kSecretField: {
      auto* field = new QLineEdit(text, &parent);
      field->setEchoMode(control.kind == app::ControlKind::kSecretField ? QLineEdit::Password
                                                                        : QLineEdit::Normal);
      return field;
    }
    case app::ControlKind::kButton:
    case app::ControlKind::kDefaultButton: {
      auto* button = new QPushButton(text, &parent);
      // A focused button takes Enter itself, as on the desktop the layout comes from; Enter
      // anywhere else that does not take it goes to the default button.
      button->setAutoDefault(true);
      button->setDefault(control.kind == app::ControlKind::kDefaultButton);
      return button;
    }
    case app::ControlKind::kGroupBox:
      return new QGroupBox(text, &parent);
    case app::ControlKind::kChoice: {
      auto* choice = new QComboBox(&parent);
      // Items are added in ChoiceItems' order, so a combo box index is the item's position there.
      for (const std::string_view item : app::ChoiceItems(control))
        choice->addItem(FromUtf8(item));
      return choice;
    }
    case app::ControlKind::kCheckBox:
    case app::ControlKind::kRevealToggle:
      return new QCheckBox(text, &parent);
    case app::ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(&parent);
      // A range of 0 to 1 at value 0 draws an empty bar until SetProgress sets the real range.
      bar->setRange(0, 1);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case app::ControlKind::kCentredLabel:
    case app::ControlKind::kLeftLabel: {
      auto* label = new QLabel(text, &parent);
      label->setAlignment(control.kind == app::ControlKind::kCentredLabel
                              ? Qt::AlignCenter
                              : Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
  }
  return new QWidget(&parent);
}

}  // namespace

// kShare uses the GUI face at 11 pixels. kGui, and any role the switch does not handle, get
// GuiFont.
QFont FontFor(app::FontRole role) {
  switch (role) {
    case app::FontRole::kBox:
      return BoxFont();
    case app::FontRole::kCopyButton:
      return CopyButtonFont();
    case app::FontRole::kShare: {
      QFont font = GuiFont();
      font.setPixelSize(11);
      return font;
    }
    case app::FontRole::kGui:
      break;
  }
  return GuiFont();
}

ControlBuilder::ControlBuilder(QWidget& window, app::ControlTable table) {
  for (const app::ControlEntry& control : table) {
    QWidget* parent = &window;
    // A group box is found only if its entry came earlier in the table; otherwise the control
    // falls back to the window as its parent.
    if (control.inside != nullptr) {
      if (QWidget* group = Find(control.inside))
        parent = group;
    }
    QWidget* widget = Make(control, *parent);
    widget->setObjectName(FromUtf8(control.name));
    widget->setGeometry(control.place.left, control.place.top, control.place.width,
                        control.place.height);
    widget->setFont(FontFor(control.font));
    // The object name is the key, so a later entry with the same name replaces the earlier one in
    // lookups, though both widgets remain.
    controls_.insert(widget->objectName(), widget);
  }
}

// A name no entry had gives null, and Get then gives null too.
QWidget* ControlBuilder::Find(std::string_view name) const {
  return controls_.value(FromUtf8(name), nullptr);
}

}  // namespace sorvel::qt
