#include "documents/package_lists.h"

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "documents/word_body.h"

namespace sorvel::documents {
namespace {

constexpr const char* kCommentsType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
constexpr const char* kCommentsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";

std::string Saved(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", kWordSaveFlags, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

bool AddCommentsContentType(std::string& contentTypes) {
  pugi::xml_document document;
  if (!document.load_buffer(contentTypes.data(), contentTypes.size(), kWordParseFlags)) {
    return false;
  }
  pugi::xml_node types = document.child("Types");
  if (!types)
    return false;
  for (pugi::xml_node entry : types.children("Override")) {
    if (std::strcmp(entry.attribute("PartName").value(), "/word/comments.xml") == 0)
      return true;
  }
  pugi::xml_node entry = types.append_child("Override");
  entry.append_attribute("PartName") = "/word/comments.xml";
  entry.append_attribute("ContentType") = kCommentsType;
  contentTypes = Saved(document);
  return true;
}

bool AddCommentsRelationship(std::string& relationships) {
  pugi::xml_document document;
  if (relationships.empty()) {
    relationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
  }
  if (!document.load_buffer(relationships.data(), relationships.size(), kWordParseFlags)) {
    return false;
  }
  pugi::xml_node list = document.child("Relationships");
  if (!list)
    return false;
  for (pugi::xml_node entry : list.children("Relationship")) {
    if (std::strcmp(entry.attribute("Type").value(), kCommentsRelationship) == 0)
      return true;
  }
  // A name no other relationship has.
  std::string id;
  for (int number = 1;; ++number) {
    id = "rId" + std::to_string(number);
    if (!list.find_child_by_attribute("Relationship", "Id", id.c_str()))
      break;
  }
  pugi::xml_node entry = list.append_child("Relationship");
  entry.append_attribute("Id") = id.c_str();
  entry.append_attribute("Type") = kCommentsRelationship;
  entry.append_attribute("Target") = "comments.xml";
  relationships = Saved(document);
  return true;
}

std::string EmptyCommentsPart() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:comments "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
}

}  // namespace sorvel::documents
