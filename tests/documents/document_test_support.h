#pragma once
// What the document tests share: the documents made for the run, a folder of their own, and
// the views of a .docx that an independent reader (Python's zipfile and lxml) gives.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sorvel::documents::testing {

// A document made by the fixture for this run (see make_documents.sh).
std::filesystem::path MadeDocument(const std::string& name);

// An empty folder, removed with the object.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // `source` copied in as `name`.
  std::filesystem::path CopyIn(const std::filesystem::path& source, const std::string& name);
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// The standard output of a command; fails the test when it exits with another status.
std::string RunCommand(const std::string& command);
std::string Quoted(const std::filesystem::path& path);

// The body's paragraphs with every change accepted ("accept") or rejected ("reject").
std::vector<std::string> DocxParagraphs(const std::filesystem::path& docx, const std::string& mode);
// Each part's SHA-256 by name.
std::map<std::string, std::string> DocxParts(const std::filesystem::path& docx);
// The authors of the changes and the comments' text, one a line.
std::vector<std::string> DocxChanges(const std::filesystem::path& docx);
// The document as LibreOffice reads it, converted to plain text.
std::string LibreOfficeText(const std::filesystem::path& document);
// The document as LibreOffice prints it to PDF (changes shown as it shows them on screen),
// read back as text by pdftotext; empty when either step made nothing.
std::string LibreOfficePdfText(const std::filesystem::path& document);

std::string ReadBytes(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);

}  // namespace sorvel::documents::testing
