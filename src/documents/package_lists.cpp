/*
 * Edits the package's listing parts as XML held in strings: each function parses the text, returns
 * early when the comments entry is already there, otherwise appends one entry and saves the
 * document back into the same string. When the content-types function returns false, its string is
 * left unchanged.
 */
#include "documents/package_lists.h"

#include <cstring>

#include <pugixml.hpp>

#include "documents/xml_parts.h"

namespace sorvel::documents {
namespace {

constexpr const char* kCommentsType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
constexpr const char* kCommentsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";

}  // namespace

bool AddCommentsContentType(std::string& contentTypes) {
  pugi::xml_document document;
  if (!ParseXmlPart(contentTypes, document)) {
    return false;
  }
  pugi::xml_node types = document.child("Types");
  if (!types)
    return false;
  // An existing override counts by its exact, case-sensitive PartName alone, whatever its
  // ContentType says.
  for (pugi::xml_node entry : types.children("Override")) {
    if (std::strcmp(entry.attribute("PartName").value(), "/word/comments.xml") == 0)
      return true;
  }
  pugi::xml_node entry = types.append_child("Override");
  entry.append_attribute("PartName") = "/word/comments.xml";
  entry.append_attribute("ContentType") = kCommentsType;
  contentTypes = SaveXmlPart(document);
  return true;
}

bool AddCommentsRelationship(std::string& relationships) {
  pugi::xml_document document;
  // A package without a relationships part gets a minimal empty list first, so the same
  // parse-and-append path serves both cases.
  if (relationships.empty()) {
    relationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
  }
  if (!ParseXmlPart(relationships, document)) {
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
  // Takes the smallest free number: with rId1 and rId3 taken, the loop stops at rId2.
  for (int number = 1;; ++number) {
    id = "rId" + std::to_string(number);
    if (!list.find_child_by_attribute("Relationship", "Id", id.c_str()))
      break;
  }
  pugi::xml_node entry = list.append_child("Relationship");
  entry.append_attribute("Id") = id.c_str();
  entry.append_attribute("Type") = kCommentsRelationship;
  // The target resolves against word/, the folder of the part these relationships belong to.
  entry.append_attribute("Target") = "comments.xml";
  relationships = SaveXmlPart(document);
  return true;
}

std::string EmptyCommentsPart() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:comments "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
}

}  // namespace sorvel::documents
