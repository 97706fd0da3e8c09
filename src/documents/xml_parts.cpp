#include "documents/xml_parts.h"

namespace sorvel::documents {
namespace {

constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration;
constexpr unsigned kSaveFlags = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

struct PartWriter : pugi::xml_writer {
  explicit PartWriter(PackageWriter& into) : package(into) {}
  PackageWriter& package;
  bool ok = true;
  void write(const void* data, std::size_t size) override {
    ok = ok && package.Append(std::string_view(static_cast<const char*>(data), size));
  }
};

}  // namespace

bool ParseXmlPart(std::string& bytes, pugi::xml_document& document) {
  return document.load_buffer_inplace(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_utf8);
}

std::string SaveXmlPart(const pugi::xml_document& document, std::size_t sizeHint) {
  StringWriter writer;
  writer.text.reserve(sizeHint + sizeHint / 8);
  document.save(writer, "", kSaveFlags, pugi::encoding_utf8);
  return std::move(writer.text);
}

bool SaveXmlPart(const pugi::xml_document& document, PackageWriter& package,
                 std::string_view name) {
  if (!package.Begin(name))
    return false;
  PartWriter writer(package);
  document.save(writer, "", kSaveFlags, pugi::encoding_utf8);
  return package.End() && writer.ok;
}

}  // namespace sorvel::documents
