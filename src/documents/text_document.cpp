/*
 * Reads a text file whole, works out its encoding, splits it into lines and records which lines
 * hold Chinese text; Compose later swaps rewritten text into just those lines, joins them with the
 * one line break the file was read with and encodes the result back to the detected encoding.
 * reworded_ and paragraphs_ grow together, so the i-th paragraph handed out is line reworded_[i],
 * and rewrites pair with lines by that position.
 */
#include "documents/text_document.h"

#include "documents/document_file.h"
#include "documents/output_path.h"
#include "documents/paragraph_text.h"
#include "text/encoding.h"

namespace sorvel::documents {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Pairs bytes low byte first, so 0x41 0x00 gives U+0041; an odd trailing byte is dropped.
std::u16string Utf16LeUnits(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                   (static_cast<unsigned char>(bytes[at + 1]) << 8));
  }
  return units;
}

std::string Utf16LeBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace

std::unique_ptr<TextDocument> TextDocument::Read(const std::filesystem::path& path,
                                                 DocumentError& error) {
  if (std::optional<DocumentError> bad = CheckReadableFile(path)) {
    error = *bad;
    return nullptr;
  }
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    error = DocumentError::kUnreadable;
    return nullptr;
  }
  std::unique_ptr<TextDocument> document(new TextDocument);
  document->path_ = path;
  std::string text;
  // Byte order marks are checked before content; without one, the bytes count as UTF-8 only when
  // ValidUtf8 returns them unchanged, and anything else is read as GB18030.
  if (bytes->starts_with(kUtf8Bom)) {
    document->encoding_ = TextFileEncoding::kUtf8WithBom;
    text = text::ValidUtf8(std::string_view(*bytes).substr(kUtf8Bom.size()));
  } else if (bytes->starts_with(kUtf16LeBom)) {
    document->encoding_ = TextFileEncoding::kUtf16LeWithBom;
    text = text::Utf16ToUtf8(Utf16LeUnits(std::string_view(*bytes).substr(kUtf16LeBom.size())));
  } else if (text::ValidUtf8(*bytes) == *bytes) {
    document->encoding_ = TextFileEncoding::kUtf8;
    text = std::move(*bytes);
  } else {
    document->encoding_ = TextFileEncoding::kGb18030;
    text = text::Gb18030ToUtf8(*bytes);
  }
  // One break style for the whole file: a single CRLF anywhere makes every line rejoin with CRLF,
  // including lines that ended in a bare LF.
  document->lineBreak_ = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find('\n', from);
    // The last piece runs to the end, so a file ending in a break yields a final empty line and
    // rejoining restores that break.
    std::string line = text.substr(from, end == std::string::npos ? end : end - from);
    // Only a CR before an LF is part of the break; a lone CR on the last line stays.
    if (end != std::string::npos && !line.empty() && line.back() == '\r')
      line.pop_back();
    if (HasChineseText(line)) {
      document->reworded_.push_back(document->lines_.size());
      document->paragraphs_.push_back({line, {}});
    }
    document->lines_.push_back(std::move(line));
    if (end == std::string::npos)
      break;
    from = end + 1;
  }
  return document;
}

std::optional<std::string> TextDocument::Compose(
    const std::vector<ParagraphRewrite>& rewrites) const {
  std::vector<std::string> lines = lines_;
  // Extra rewrites are ignored; lines without one keep their text.
  for (std::size_t index = 0; index < reworded_.size() && index < rewrites.size(); ++index) {
    std::string line;
    // A paragraph stays one line.
    for (char c : rewrites[index].text) {
      if (c != '\r' && c != '\n')
        line += c;
    }
    lines[reworded_[index]] = std::move(line);
  }
  std::string text;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0)
      text += lineBreak_;
    text += lines[index];
  }
  switch (encoding_) {
    case TextFileEncoding::kUtf8:
      return text;
    case TextFileEncoding::kUtf8WithBom:
      return std::string(kUtf8Bom) + text;
    case TextFileEncoding::kUtf16LeWithBom:
      return std::string(kUtf16LeBom) + Utf16LeBytes(text::Utf8ToUtf16(text));
    case TextFileEncoding::kGb18030:
      return text::Utf8ToGb18030(text);
  }
  return std::nullopt;
}

WrittenDocument WriteTextDocument(const TextDocument& document,
                                  const std::vector<ParagraphRewrite>& rewrites) {
  WrittenDocument written;
  const std::optional<std::string> bytes = document.Compose(rewrites);
  const std::optional<std::filesystem::path> target = ReworkedCopyPath(document.Path());
  // Every failure, whether composing, finding a free name or writing, is reported as kNotWritable.
  if (!bytes || !target || !WriteFileWhole(*target, *bytes)) {
    written.error = DocumentError::kNotWritable;
    return written;
  }
  written.path = *target;
  return written;
}

}  // namespace sorvel::documents
