/*
 * Runs modal Qt message boxes on the stack, labelling their standard buttons in Chinese. Each
 * blocks in exec() until the user answers.
 */
#include "qt/message_boxes.h"

#include <QPushButton>

namespace sorvel::qt {

bool AskYesNo(QWidget* parent, const QString& title, const QString& question) {
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
  box.button(QMessageBox::No)->setText(QStringLiteral("否"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  // Any answer but 是, Esc included, returns false.
  return box.exec() == QMessageBox::Yes;
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& message) {
  QMessageBox box(icon, title, message, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box.exec();
}

}  // namespace sorvel::qt
