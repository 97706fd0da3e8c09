// Draws Sorvel's icon (the picture of data/sorvel.svg: a page of text turning round through
// two arrows) and writes it as a Windows .ico with the sizes 16 (256 colours), 32, 48, 64 and
// 128 pixels (32-bit colour with alpha). A build tool: it runs on the build machine, so it
// uses nothing but the standard library.
//   make_icon <output.ico>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

struct Colour {
  double r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied
};

Colour Rgb(unsigned hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0};
}

Colour Mix(const Colour& a, const Colour& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0};
}

bool InRoundedRect(double x, double y, double left, double top, double right, double bottom,
                   double radius) {
  if (x < left || x > right || y < top || y > bottom)
    return false;
  const double cx = std::clamp(x, left + radius, right - radius);
  const double cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InTriangle(double x, double y, const std::array<double, 6>& p) {
  auto side = [&](double ax, double ay, double bx, double by) {
    return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
  };
  const double d1 = side(p[0], p[1], p[2], p[3]);
  const double d2 = side(p[2], p[3], p[4], p[5]);
  const double d3 = side(p[4], p[5], p[0], p[1]);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

bool NearSegment(double x, double y, double ax, double ay, double bx, double by, double half) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double px = ax + t * dx - x;
  const double py = ay + t * dy - y;
  return px * px + py * py <= half * half;
}

// On the ring of radius 18 (stroke 7) round the badge's centre, between two angles in
// degrees measured clockwise on screen from the positive x axis.
bool OnArc(double x, double y, double from, double to) {
  const double dx = x - 90;
  const double dy = y - 92;
  const double distance = std::sqrt(dx * dx + dy * dy);
  if (distance < 14.5 || distance > 21.5)
    return false;
  const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
  return angle >= from && angle <= to;
}

// The colour of one point of the 128 x 128 picture.
Colour Sample(double x, double y) {
  Colour out;
  if (InRoundedRect(x, y, 4, 4, 124, 124, 22))
    out = Mix(Rgb(0x3C7FD0), Rgb(0x1F4E8C), (y - 4) / 120);
  // The page, its top right corner folded over.
  if (InRoundedRect(x, y, 24, 18, 98, 110, 6) && x - y <= 60)
    out = Mix(Rgb(0xFFFFFF), Rgb(0xE6ECF4), ((x - 24) / 74 + (y - 18) / 92) / 2);
  if (x >= 78 && y <= 38 && x - y <= 60 && y >= 18)
    out = Rgb(0xB9C9DD);
  // Lines of text.
  if (NearSegment(x, y, 36, 50, 84, 50, 3.5) || NearSegment(x, y, 36, 66, 70, 66, 3.5) ||
      NearSegment(x, y, 36, 82, 58, 82, 3.5))
    out = Rgb(0x2F5F9E);
  // The round-trip badge: a white disc with a dark ring and two orange arrows.
  const double badge = std::hypot(x - 90, y - 92);
  if (badge <= 30)
    out = badge >= 26 ? Rgb(0x1F4E8C) : Rgb(0xFFFFFF);
  if (OnArc(x, y, -160, -35) || OnArc(x, y, 20, 145) ||
      InTriangle(x, y, {111.6, 91.5, 112.1, 76.5, 97.4, 86.8}) ||
      InTriangle(x, y, {68.4, 92.5, 67.9, 107.5, 82.6, 97.2}))
    out = Rgb(0xE67E22);
  return out;
}

// size x size pixels, rows top down, each as B, G, R, A bytes.
std::vector<std::uint8_t> Render(int size) {
  const int samples = size <= 16 ? 8 : 4;  // per pixel edge
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
  const double step = 128.0 / size;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const Colour c =
              Sample((px + (sx + 0.5) / samples) * step, (py + (sy + 0.5) / samples) * step);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      const double count = samples * samples;
      std::uint8_t* out = &pixels[static_cast<std::size_t>((py * size + px) * 4)];
      auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
      out[0] = a > 0 ? byte(b / a) : 0;
      out[1] = a > 0 ? byte(g / a) : 0;
      out[2] = a > 0 ? byte(r / a) : 0;
      out[3] = byte(a / count);
    }
  }
  return pixels;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutInfoHeader(std::vector<std::uint8_t>& out, int size, int bits, std::uint32_t colours) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));  // the colour rows and the mask rows
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, 0);  // no compression
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, colours);
  Put32(out, 0);
}

// The 1-bit mask, bottom row first, rows padded to four bytes: set where transparent.
void PutMask(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& pixels, int size) {
  const int rowBytes = ((size + 31) / 32) * 4;
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < size; ++x) {
      if (pixels[static_cast<std::size_t>((y * size + x) * 4 + 3)] < 128)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

std::vector<std::uint8_t> TrueColourImage(int size) {
  const std::vector<std::uint8_t> pixels = Render(size);
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, size, 32, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto row = pixels.begin() + (y * size * 4);
    out.insert(out.end(), row, row + size * 4);
  }
  PutMask(out, pixels, size);
  return out;
}

// 256 colours: a 6 x 6 x 6 colour cube and a ramp of greys; the mask gives transparency.
std::vector<std::uint8_t> IndexedImage(int size) {
  const std::vector<std::uint8_t> pixels = Render(size);
  std::vector<std::array<int, 3>> palette;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette.push_back({r * 51, g * 51, b * 51});
  while (palette.size() < 256) {
    const int grey = static_cast<int>((palette.size() - 216) * 255 / 39);
    palette.push_back({grey, grey, grey});
  }
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, size, 8, 256);
  for (const auto& [r, g, b] : palette) {
    out.push_back(static_cast<std::uint8_t>(b));
    out.push_back(static_cast<std::uint8_t>(g));
    out.push_back(static_cast<std::uint8_t>(r));
    out.push_back(0);
  }
  const int rowBytes = ((size + 3) / 4) * 4;
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < rowBytes; ++x) {
      std::uint8_t index = 0;
      if (x < size) {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
        int best = 1 << 30;
        for (std::size_t i = 0; i < palette.size(); ++i) {
          const int dr = palette[i][0] - p[2];
          const int dg = palette[i][1] - p[1];
          const int db = palette[i][2] - p[0];
          const int distance = dr * dr + dg * dg + db * db;
          if (distance < best) {
            best = distance;
            index = static_cast<std::uint8_t>(i);
          }
        }
      }
      out.push_back(index);
    }
  }
  PutMask(out, pixels, size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon <output.ico>\n");
    return 2;
  }
  const int sizes[] = {16, 32, 48, 64, 128};
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : sizes)
    images.push_back(size == 16 ? IndexedImage(size) : TrueColourImage(size));

  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));  // 0 would mean 256
    file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));
    file.push_back(0);  // 256 colours or more
    file.push_back(0);
    Put16(file, 1);
    Put16(file, sizes[i] == 16 ? 8 : 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images)
    file.insert(file.end(), image.begin(), image.end());

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
