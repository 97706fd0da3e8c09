#pragma once
// A copy button that confirms a copy: it says "已复制" for about a second, then its own
// text again. Another copy meanwhile starts the second anew.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QPushButton;

namespace sorvel::ui {

class CopyFeedback : public QObject {
 public:
  explicit CopyFeedback(QPushButton& button,
                        std::chrono::milliseconds shownFor = std::chrono::seconds(1));

  // Shows "已复制" on the button and starts the time after which its own text returns.
  void Confirm();

 private:
  QPushButton& button_;
  QString ownText_;
  QTimer restore_;
};

}  // namespace sorvel::ui
