#pragma once
// Why a document could not be opened or written, each with the notice the window shows. None
// names the user's text.

#include <string_view>

namespace sorvel::documents {

enum class DocumentError {
  kUnreadable,    // the path cannot be opened or read
  kTooLarge,      // over kMaxDocumentBytes
  kNotZip,        // neither a package nor a known older format
  kOldBinaryDoc,  // a Word 97–2003 .doc
  kPasswordProtected,
  kNoDocumentPart,  // a package without word/document.xml
  kMalformedXml,
  kZipBomb,      // a part would expand beyond what a document needs
  kNotWritable,  // the output could not be written
};

// The window's notice for an error.
std::string_view DocumentErrorMessage(DocumentError error);

}  // namespace sorvel::documents
