// A second yardstick for the start-up benchmark: the minimal Qt program with one line of
// Chinese text in the boxes' face, to show what showing Chinese at all costs (the font
// database, one CJK face, shaping and drawing glyphs) next to an empty window.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "shown_reporter.h"

int main(int /*argc*/, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QWidget window;
  window.resize(715, 490);
  QFont font(QStringLiteral("Noto Serif CJK SC"));
  font.setPointSize(9);
  auto* label =
      new QLabel(QStringLiteral("　　欢迎使用Halden编写的Sorvel软件，请在此格输入需要修改的内容，"
                                "点击右侧【自动修改】电脑将自动帮您连接“云服务”改变论文的语句"),
                 &window);
  label->setFont(font);
  label->setGeometry(8, 8, 700, 20);
  sorvel::bench::ShownReporter reporter(window, 500);
  window.show();
  QApplication::exec();
  return 0;
}
