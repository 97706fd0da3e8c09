// Code page 936 conversions through glibc's iconv, made to behave like the Windows
// converters (see encoding.h for the replacement rules).
#include "text/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace sorvel::text {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// One iconv descriptor per call: descriptors carry shift state and are not thread-safe.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok())
      iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  if (gbk.empty())
    return out;
  Iconv cv("UTF-16LE", "CP936");
  if (!cv.Ok())
    return out;
  out.reserve(gbk.size());
  std::vector<char> buf(gbk.size() * 2 + 16);
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  auto flush = [&](char* end) {
    for (char* p = buf.data(); p + 1 < end; p += 2) {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                          (static_cast<unsigned char>(p[1]) << 8)));
    }
  };
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(cv.Get(), &in, &inLeft, &o, &oLeft);
    flush(o);
    if (r != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG)
      continue;
    // Invalid or incomplete: like the Windows converter, the offending byte becomes U+FFFD;
    // a valid lead byte with a bad trail byte takes only the lead with it.
    out.push_back(kReplacement);
    ++in;
    --inLeft;
    iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  if (utf16.empty())
    return out;
  Iconv cv("CP936", "UTF-16LE");
  if (!cv.Ok())
    return out;
  out.reserve(utf16.size() * 2);
  std::vector<char> src(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    src[2 * i] = static_cast<char>(utf16[i] & 0xFF);
    src[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
  }
  std::vector<char> buf(utf16.size() * 2 + 16);
  char* in = src.data();
  std::size_t inLeft = src.size();
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(cv.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buf.data(), o);
    if (r != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG)
      continue;
    // A character the code page lacks (or a lone surrogate) becomes the default character.
    out.push_back('?');
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                (static_cast<unsigned char>(in[1]) << 8));
    std::size_t skip = 2;
    if (IsHighSurrogate(unit) && inLeft >= 4) {
      const char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                  (static_cast<unsigned char>(in[3]) << 8));
      if (IsLowSurrogate(next))
        skip = 4;
    }
    if (skip > inLeft)
      skip = inLeft;
    in += skip;
    inLeft -= skip;
    iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace sorvel::text
