// GB18030 conversions through glibc's iconv, with the replacement rules of encoding.h.
#include "text/encoding.h"
#include "text/gb18030_platform.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace sorvel::text {
namespace {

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

// Converts `input` and hands each fault to `onFault`, which appends its replacement and says
// how many bytes of the input it takes (the offending bytes that remain, at least one).
template <typename OnFault>
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   OnFault onFault) {
  std::string out;
  Iconv cv(to, from);
  if (!cv.Ok())
    return std::nullopt;  // glibc without its gconv modules, say
  if (input.empty())
    return out;
  out.reserve(input.size() * 2);
  std::vector<char> buf(input.size() * 2 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(cv.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buf.data(), o);
    if (r != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG)
      continue;
    const std::size_t skip = std::min(onFault(out, std::string_view(in, inLeft), errno), inLeft);
    in += skip;
    inLeft -= skip;
    iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeGb18030(std::string_view gb18030) {
  return Convert("UTF-8", "GB18030", gb18030,
                 [](std::string& out, std::string_view rest, int) -> std::size_t {
                   if (rest.front() == '\x80') {
                     AppendUtf8(out, U'€');  // code page 936's single byte for it
                     return 1;
                   }
                   AppendUtf8(out, kReplacementCharacter);
                   // A lead byte with a wrong byte after it, or cut off by the end of the
                   // text, takes only itself: the bytes after it may be characters.
                   return 1;
                 });
}

std::optional<std::string> EncodeGb18030(std::string_view validUtf8) {
  // GB18030 has a form for every Unicode character: valid UTF-8 always converts.
  return Convert("GB18030", "UTF-8", validUtf8,
                 [](std::string& out, std::string_view rest, int) -> std::size_t {
                   out.push_back('?');
                   return DecodeUtf8At(rest, 0).length;
                 });
}

}  // namespace sorvel::text
