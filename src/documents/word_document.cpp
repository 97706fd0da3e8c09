#include "documents/word_document.h"

#include <cmath>
#include <system_error>

#include <pugixml.hpp>

#include "documents/document_file.h"
#include "documents/output_path.h"
#include "documents/package_archive.h"
#include "documents/package_lists.h"
#include "documents/tracked_changes.h"
#include "documents/word_body.h"
#include "documents/xml_parts.h"

namespace sorvel::documents {
namespace {

constexpr std::string_view kDocumentPart = "word/document.xml";
constexpr std::string_view kStylesPart = "word/styles.xml";
// A paragraph whose new text still shares this much with the old gets a comment.
constexpr double kCommentedShare = 0.30;

std::unique_ptr<PackageReader> OpenPackage(const std::filesystem::path& path,
                                           DocumentError& error) {
  if (std::optional<DocumentError> bad = CheckReadableFile(path)) {
    error = *bad;
    return nullptr;
  }
  if (std::optional<DocumentError> bad = CheckPackageKind(path)) {
    error = *bad;
    return nullptr;
  }
  return PackageReader::Open(path, error);
}

DocumentParagraph Shown(const BodyParagraph& body) {
  DocumentParagraph paragraph;
  for (const BodyPiece& piece : body.pieces) {
    const std::size_t begin = paragraph.text.size();
    paragraph.text += piece.text;
    if (piece.kept)
      paragraph.kept.push_back({begin, paragraph.text.size()});
  }
  return paragraph;
}

std::string IsoDate(std::chrono::system_clock::time_point when) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(when);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss time(seconds - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()));
  return text;
}

void AddComment(pugi::xml_node comments, long long id, const RevisionStamp& stamp, double share) {
  pugi::xml_node comment = comments.append_child("w:comment");
  comment.append_attribute("w:id") = id;
  comment.append_attribute("w:author") = stamp.author.c_str();
  comment.append_attribute("w:date") = stamp.date.c_str();
  comment.append_attribute("w:initials") = "S";
  const std::string text =
      "改写后仍与原文重合 " + std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
  pugi::xml_node t = comment.append_child("w:p").append_child("w:r").append_child("w:t");
  t.text().set(text.c_str());
}

// A part of the copy that is not the original's: its new bytes, or a tree deflated into the
// package as it is saved and dropped with the bytes it points into once it is written.
struct ChangedPart {
  std::string_view name;
  std::string bytes;
  pugi::xml_document* tree = nullptr;
  std::string* treeBytes = nullptr;
};

bool WritePart(PackageWriter& out, ChangedPart& part) {
  if (part.tree == nullptr)
    return out.Add(part.name, part.bytes);
  const bool ok = SaveXmlPart(*part.tree, out, part.name);
  part.tree->reset();
  std::string().swap(*part.treeBytes);
  return ok;
}

WrittenDocument Failed(DocumentError error) {
  WrittenDocument written;
  written.error = error;
  return written;
}

}  // namespace

std::unique_ptr<WordDocument> WordDocument::Read(const std::filesystem::path& path,
                                                 DocumentError& error) {
  std::unique_ptr<PackageReader> package = OpenPackage(path, error);
  if (!package)
    return nullptr;
  if (!package->Has(kDocumentPart)) {
    error = DocumentError::kNoDocumentPart;
    return nullptr;
  }
  std::unique_ptr<WordDocument> document(new WordDocument);
  document->path_ = path;
  const PackageEntry* entry = package->Find(kDocumentPart);
  document->documentCrc_ = entry->crc;
  document->documentSize_ = entry->uncompressedSize;
  std::optional<std::string> body = package->Read(kDocumentPart, error);
  if (!body)
    return nullptr;
  if (package->Has(kStylesPart)) {
    std::optional<std::string> styles = package->Read(kStylesPart, error);
    if (!styles)
      return nullptr;
    document->stylesXml_ = std::move(*styles);
  }
  // Each paragraph is kept as its text and kept items only, its pieces dropped once it is read.
  {
    pugi::xml_document tree;
    pugi::xml_document styles;
    std::string stylesBytes = document->stylesXml_;
    if (!ParseXmlPart(*body, tree) || !tree.child("w:document") ||
        (!stylesBytes.empty() && !ParseXmlPart(stylesBytes, styles))) {
      error = DocumentError::kMalformedXml;
      return nullptr;
    }
    document->revised_ = ReadWordBody(tree, styles, [&document](BodyParagraph&& paragraph) {
      document->paragraphs_.push_back(Shown(paragraph));
    });
  }
  body.reset();
  document->paragraphs_.shrink_to_fit();
  return document;
}

WrittenDocument WriteWordDocument(const WordDocument& document,
                                  const std::vector<ParagraphRewrite>& rewrites,
                                  std::chrono::system_clock::time_point when) {
  DocumentError error = DocumentError::kUnreadable;
  std::unique_ptr<PackageReader> package = OpenPackage(document.Path(), error);
  if (!package)
    return Failed(error);
  // The copy is made from the document as it was read; one changed since is not mixed in.
  const PackageEntry* read = package->Find(kDocumentPart);
  if (read == nullptr || read->crc != document.DocumentCrc() ||
      read->uncompressedSize != document.DocumentSize()) {
    return Failed(DocumentError::kUnreadable);
  }
  std::optional<std::string> bodyBytes = package->Read(kDocumentPart, error);
  if (!bodyBytes)
    return Failed(error);
  pugi::xml_document tree;
  WordBody body;
  {
    // The styles are needed only to read the body.
    std::string stylesBytes = document.StylesXml();
    pugi::xml_document styles;
    if (!ParseXmlPart(*bodyBytes, tree) ||
        (!stylesBytes.empty() && !ParseXmlPart(stylesBytes, styles))) {
      return Failed(DocumentError::kMalformedXml);
    }
    body = ReadWordBody(tree, styles);
  }
  const std::vector<DocumentParagraph>& paragraphs = document.Paragraphs();
  if (body.reworded.size() != paragraphs.size())
    return Failed(DocumentError::kMalformedXml);

  WrittenDocument written;
  RevisionStamp stamp;
  stamp.date = IsoDate(when);
  stamp.nextId = NextFreeId(tree);

  // Comments go into the package's comments part, a new one when it has none.
  const bool hadComments = package->Has(kCommentsPart);
  std::string commentsBytes = EmptyCommentsPart();
  if (hadComments) {
    std::optional<std::string> bytes = package->Read(kCommentsPart, error);
    if (!bytes)
      return Failed(error);
    commentsBytes = std::move(*bytes);
  }
  pugi::xml_document comments;
  if (!ParseXmlPart(commentsBytes, comments) || !comments.child("w:comments")) {
    return Failed(DocumentError::kMalformedXml);
  }
  stamp.nextId = std::max(stamp.nextId, NextFreeId(comments));
  bool commented = false;

  for (std::size_t index = 0; index < paragraphs.size() && index < rewrites.size(); ++index) {
    const ParagraphRewrite& rewrite = rewrites[index];
    BodyParagraph& target = body.reworded[index];
    if (!KeepsEveryItem(rewrite, paragraphs[index])) {
      ++written.leftAsTheyWere;
    } else if (WriteTrackedChange(target, paragraphs[index], rewrite, stamp) && rewrite.share &&
               *rewrite.share >= kCommentedShare) {
      const long long id = stamp.nextId++;
      AnchorComment(target.paragraph, id);
      AddComment(comments.child("w:comments"), id, stamp, *rewrite.share);
      commented = true;
    }
    // The pieces' text is done with once the paragraph is written; the tree grows meanwhile.
    std::vector<BodyPiece>().swap(target.pieces);
  }
  body = {};

  // The parts that change; every other is copied as stored.
  std::vector<ChangedPart> changed;
  changed.push_back({kDocumentPart, {}, &tree, &*bodyBytes});
  if (commented) {
    std::string contentTypes;
    std::string relationships;
    if (package->Has(kContentTypesPart)) {
      std::optional<std::string> bytes = package->Read(kContentTypesPart, error);
      if (!bytes)
        return Failed(error);
      contentTypes = std::move(*bytes);
    }
    if (package->Has(kDocumentRelationshipsPart)) {
      std::optional<std::string> bytes = package->Read(kDocumentRelationshipsPart, error);
      if (!bytes)
        return Failed(error);
      relationships = std::move(*bytes);
    }
    if (!AddCommentsContentType(contentTypes) || !AddCommentsRelationship(relationships)) {
      return Failed(DocumentError::kMalformedXml);
    }
    changed.push_back({kContentTypesPart, std::move(contentTypes), nullptr, nullptr});
    changed.push_back({kDocumentRelationshipsPart, std::move(relationships), nullptr, nullptr});
    changed.push_back({kCommentsPart, {}, &comments, &commentsBytes});
  }

  const std::optional<std::filesystem::path> target = ReworkedCopyPath(document.Path());
  if (!target)
    return Failed(DocumentError::kNotWritable);
  const std::filesystem::path temporary = TemporaryBeside(*target);
  std::unique_ptr<PackageWriter> out = PackageWriter::Create(temporary);
  bool ok = out != nullptr;
  std::vector<bool> placed(changed.size(), false);
  for (const PackageEntry& entry : package->Entries()) {
    if (!ok)
      break;
    bool replaced = false;
    for (std::size_t at = 0; at < changed.size(); ++at) {
      // A name listed twice gets its new bytes once: a saved tree is gone after writing.
      if (!placed[at] && changed[at].name == entry.name) {
        ok = WritePart(*out, changed[at]);
        placed[at] = replaced = true;
      }
    }
    if (!replaced)
      ok = out->CopyStored(*package, entry.name);
  }
  for (std::size_t at = 0; ok && at < changed.size(); ++at) {
    if (!placed[at])
      ok = WritePart(*out, changed[at]);
  }
  ok = out && out->Close() && ok;
  std::error_code ignored;
  if (ok) {
    std::error_code moved;
    std::filesystem::rename(temporary, *target, moved);
    ok = !moved;
  }
  if (!ok) {
    std::filesystem::remove(temporary, ignored);
    return Failed(DocumentError::kNotWritable);
  }
  written.path = *target;
  return written;
}

}  // namespace sorvel::documents
