#include "support/gzip_fixture.h"

#include <zlib.h>

namespace sorvel::testing {
namespace {

void AppendLe32(std::string& out, unsigned long value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::string Deflate(std::string_view data, int windowBits) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

std::string RawDeflate(std::string_view data) {
  return Deflate(data, -MAX_WBITS);
}

std::string GzipMember(std::string_view data, const GzipHeaderFields& fields) {
  unsigned char flags = 0;
  if (fields.headerCrc) {
    flags |= 0x02;
  }
  if (!fields.extra.empty()) {
    flags |= 0x04;
  }
  if (!fields.name.empty()) {
    flags |= 0x08;
  }
  if (!fields.comment.empty()) {
    flags |= 0x10;
  }
  std::string out = {'\x1F', '\x8B', '\x08', static_cast<char>(flags), 0, 0, 0, 0, 0, '\x03'};
  if (!fields.extra.empty()) {
    out.push_back(static_cast<char>(fields.extra.size() & 0xFF));
    out.push_back(static_cast<char>(fields.extra.size() >> 8));
    out += fields.extra;
  }
  if (!fields.name.empty()) {
    out += fields.name;
    out.push_back('\0');
  }
  if (!fields.comment.empty()) {
    out += fields.comment;
    out.push_back('\0');
  }
  if (fields.headerCrc) {
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
    out.push_back(static_cast<char>(crc & 0xFF));
    out.push_back(static_cast<char>((crc >> 8) & 0xFF));
  }
  out += RawDeflate(data);
  AppendLe32(
      out, crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  AppendLe32(out, static_cast<unsigned long>(data.size() & 0xFFFFFFFF));
  return out;
}

std::string GzipOfZeros(std::size_t size, int level) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
  const std::string block(std::size_t{1} << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  while (true) {
    const std::size_t n = size < block.size() ? size : block.size();
    size -= n;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    zs.avail_in = static_cast<uInt>(n);
    const int flush = size == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer);
      zs.avail_out = sizeof buffer;
      deflate(&zs, flush);
      out.append(buffer, sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0);
    if (size == 0) {
      break;
    }
  }
  deflateEnd(&zs);
  return out;
}

}  // namespace sorvel::testing
