// Build tool: renders the icon's SVG source into the sizes the program and the desktop use.
// Usage: sorvel_icon_render <icon.svg> <output folder> <pixels.cpp>
// Writes sorvel-16.png (256 colours) and sorvel-32/48/64/128.png (32-bit colour) for the
// desktop, and the same pixels as C++ arrays (icon_pixels.h) for the window, so the program
// needs no image decoder at start-up.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

void WriteBytes(QTextStream& out, const QString& name, const uchar* bytes, qsizetype count) {
  out << "const unsigned char " << name << "[] = {";
  for (qsizetype i = 0; i < count; ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << bytes[i] << ",";
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <icon.svg> <output folder> <pixels.cpp>\n", argv[0]);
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
  QFile pixelsFile(QString::fromLocal8Bit(argv[3]));
  if (!pixelsFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  QTextStream pixels(&pixelsFile);
  pixels << "// Generated from data/sorvel.svg by sorvel_icon_render while building.\n"
         << "#include \"qt/icon_pixels.h\"\n\nnamespace sorvel::qt {\nnamespace {\n\n";
  QString table;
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
    // Rows packed without padding: 1 byte a pixel (indexed) or 4 (ARGB32, native order).
    QByteArray bytes;
    const int bytesPerPixel = image.format() == QImage::Format_Indexed8 ? 1 : 4;
    for (int y = 0; y < size; ++y)
      bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), size * bytesPerPixel);
    WriteBytes(pixels, QStringLiteral("kPixels%1").arg(size),
               reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    QString colours = QStringLiteral("nullptr, 0");
    if (bytesPerPixel == 1) {
      pixels << "const unsigned int kColours" << size << "[] = {";
      const QList<QRgb> colourTable = image.colorTable();
      for (qsizetype i = 0; i < colourTable.size(); ++i) {
        pixels << (i % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(colourTable[i], 16)
               << "u,";
      }
      pixels << "\n};\n";
      colours = QStringLiteral("kColours%1, %2").arg(size).arg(colourTable.size());
    }
    pixels << "\n";
    table += QStringLiteral("    {%1, kPixels%1, %2},\n").arg(size).arg(colours);
  }
  pixels << "}  // namespace\n\nconst IconPixels kIconPixels[kIconSizeCount] = {\n"
         << table << "};\n\n}  // namespace sorvel::qt\n";
  pixels.flush();
  return pixelsFile.error() == QFile::NoError ? 0 : 1;
}
