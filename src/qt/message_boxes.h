// Message and question boxes with Chinese buttons. Qt names its standard buttons in English
// unless a translation of its own is loaded, and the program ships none: the boxes name their
// buttons themselves, as the rest of the window is in Chinese.

#pragma once

#include <QMessageBox>
#include <QString>

namespace sorvel::qt {

// 是 / 否, 否 the default and Esc's answer; true for 是.
bool AskYesNo(QWidget* parent, const QString& title, const QString& question);

// One 确定 button.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& message);

}  // namespace sorvel::qt
