// Build tool: renders the icon's SVG source into the PNG sizes the program and the
// desktop use. Usage: sorvel_icon_render <icon.svg> <output folder>
// Writes sorvel-16.png (256 colours) and sorvel-32/48/64/128.png (32-bit colour).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <icon.svg> <output folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  for (const int size : {16, 32, 48, 64, 128}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter, QRectF(0, 0, size, size));
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (size == 16)  // the smallest size in 256 colours
      image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdAlphaDither);
    const QString file = out.filePath(QStringLiteral("sorvel-%1.png").arg(size));
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
