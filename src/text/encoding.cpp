#include "text/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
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

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0)
        lo = 0xA0;
      if (b == 0xED)
        hi = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0)
        lo = 0x90;
      if (b == 0xF4)
        hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A broken sequence becomes one U+FFFD for its longest valid prefix.
    std::size_t j = i + 1;
    int got = 0;
    while (got < need && j < n) {
      const unsigned char c = s[j];
      const unsigned char min = got == 0 ? lo : 0x80;
      const unsigned char max = got == 0 ? hi : 0xBF;
      if (c < min || c > max)
        break;
      cp = (cp << 6) | (c & 0x3F);
      ++j;
      ++got;
    }
    if (got == need) {
      AppendUtf16(out, cp);
    } else {
      out.push_back(kReplacement);
    }
    i = j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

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

std::string GbkToUtf8(std::string_view gbk) {
  return Utf16ToUtf8(GbkToUtf16(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  return Utf16ToGbk(Utf8ToUtf16(utf8));
}

}  // namespace sorvel::text
