#include "ui/copy_feedback.h"

#include <QPushButton>

namespace sorvel::ui {

CopyFeedback::CopyFeedback(QPushButton& button, std::chrono::milliseconds shownFor)
    : QObject(&button), button_(button), ownText_(button.text()) {
  restore_.setSingleShot(true);
  restore_.setInterval(shownFor);
  connect(&restore_, &QTimer::timeout, this, [this] { button_.setText(ownText_); });
}

void CopyFeedback::Confirm() {
  button_.setText(QStringLiteral("已复制"));
  restore_.start();
}

}  // namespace sorvel::ui
