#pragma once
// How the package's XML parts are parsed and saved: white-space-only text kept, the
// declaration kept, output without indentation or an added declaration, so that what is not
// changed reads as it did.

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "documents/package_archive.h"

namespace sorvel::documents {

// Parses `bytes` in place: the tree points into them, so they must outlive it.
bool ParseXmlPart(std::string& bytes, pugi::xml_document& document);

// The part's text; `sizeHint` is about how long it will be.
std::string SaveXmlPart(const pugi::xml_document& document, std::size_t sizeHint = 0);

// The same text deflated into the package as part `name` while it is made, so that a large
// part is never held whole; false when the package could not take it.
bool SaveXmlPart(const pugi::xml_document& document, PackageWriter& package, std::string_view name);

}  // namespace sorvel::documents
