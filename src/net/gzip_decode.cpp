#include "net/gzip_decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace sorvel::net {
namespace {

constexpr unsigned char kFlagHeaderCrc = 0x02;
constexpr unsigned char kFlagExtra = 0x04;
constexpr unsigned char kFlagName = 0x08;
constexpr unsigned char kFlagComment = 0x10;
constexpr unsigned char kFlagReserved = 0xE0;

unsigned char ByteAt(std::string_view data, std::size_t pos) {
  return static_cast<unsigned char>(data[pos]);
}

bool StartsWithMagic(std::string_view data, std::size_t pos) {
  return data.size() - pos >= 2 && ByteAt(data, pos) == 0x1F && ByteAt(data, pos + 1) == 0x8B;
}

// Position just after the header of the member at `pos`, or nullopt when it is faulty.
std::optional<std::size_t> SkipHeader(std::string_view data, std::size_t pos) {
  if (data.size() - pos < 10 || ByteAt(data, pos + 2) != 8) {
    return std::nullopt;
  }
  const unsigned char flags = ByteAt(data, pos + 3);
  if ((flags & kFlagReserved) != 0) {
    return std::nullopt;
  }
  pos += 10;  // magic, method, flags, time, extra flags, system
  if ((flags & kFlagExtra) != 0) {
    if (data.size() - pos < 2) {
      return std::nullopt;
    }
    const std::size_t length = ByteAt(data, pos) | (std::size_t{ByteAt(data, pos + 1)} << 8);
    pos += 2;
    if (data.size() - pos < length) {
      return std::nullopt;
    }
    pos += length;
  }
  for (const unsigned char flag : {kFlagName, kFlagComment}) {
    if ((flags & flag) != 0) {
      const std::size_t end = data.find('\0', pos);
      if (end == std::string_view::npos) {
        return std::nullopt;
      }
      pos = end + 1;
    }
  }
  if ((flags & kFlagHeaderCrc) != 0) {
    if (data.size() - pos < 2) {
      return std::nullopt;
    }
    pos += 2;
  }
  return pos;
}

enum class MemberEnd { kComplete, kError, kTooLarge };

// Inflates the raw deflate stream at `pos` onto `out` and checks the trailer. On
// completion `pos` is moved past the trailer.
MemberEnd InflateMember(std::string_view data, std::size_t& pos, std::string& out,
                        std::size_t limit) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
    return MemberEnd::kError;
  }
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size() - pos, UINT32_MAX));
  uLong crc = crc32(0L, Z_NULL, 0);
  int ret = Z_OK;
  constexpr std::size_t kChunk = 64 * 1024;
  while (ret == Z_OK) {
    // One byte past the bound is enough to tell that the answer is too large.
    const std::size_t left = limit - out.size();
    const std::size_t room = left < kChunk ? left + 1 : kChunk;
    const std::size_t before = out.size();
    out.resize(before + room);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    zs.avail_out = static_cast<uInt>(room);
    ret = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = room - zs.avail_out;
    out.resize(before + produced);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + before),
                static_cast<uInt>(produced));
    if (out.size() > limit) {
      inflateEnd(&zs);
      return MemberEnd::kTooLarge;
    }
    // Z_BUF_ERROR here means the input ran out before the stream ended: it is cut short.
  }
  const std::size_t consumed = zs.total_in;
  inflateEnd(&zs);
  if (ret != Z_STREAM_END) {
    return MemberEnd::kError;
  }
  pos += consumed;
  if (data.size() - pos < 8) {
    return MemberEnd::kError;
  }
  const uLong stored = ByteAt(data, pos) | (uLong{ByteAt(data, pos + 1)} << 8) |
                       (uLong{ByteAt(data, pos + 2)} << 16) | (uLong{ByteAt(data, pos + 3)} << 24);
  if (stored != crc) {
    return MemberEnd::kError;
  }
  pos += 8;  // CRC-32 and the length, which is not examined
  return MemberEnd::kComplete;
}

}  // namespace

std::optional<std::string> GzipDecode(std::string_view data, std::size_t limit) {
  std::string out;
  std::size_t pos = 0;
  while (pos < data.size()) {
    if (!StartsWithMagic(data, pos)) {
      if (data.size() - pos > limit - out.size()) {
        return std::nullopt;
      }
      out.append(data.substr(pos));
      break;
    }
    const std::optional<std::size_t> body = SkipHeader(data, pos);
    if (!body) {
      break;
    }
    pos = *body;
    const MemberEnd end = InflateMember(data, pos, out, limit);
    if (end == MemberEnd::kTooLarge) {
      return std::nullopt;
    }
    if (end == MemberEnd::kError) {
      break;
    }
  }
  return out;
}

}  // namespace sorvel::net
