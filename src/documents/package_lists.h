#pragma once
// The package's lists of parts that comments need an entry in: [Content_Types].xml and the
// main part's relationships. Each gains an entry only when it lacks one.

#include <string>
#include <string_view>

namespace sorvel::documents {

inline constexpr std::string_view kCommentsPart = "word/comments.xml";
inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kDocumentRelationshipsPart = "word/_rels/document.xml.rels";

// The content types with an override for the comments part; false when the list cannot be
// read.
bool AddCommentsContentType(std::string& contentTypes);

// The relationships (empty for a package without any) with one to the comments part.
bool AddCommentsRelationship(std::string& relationships);

// An empty comments part.
std::string EmptyCommentsPart();

}  // namespace sorvel::documents
