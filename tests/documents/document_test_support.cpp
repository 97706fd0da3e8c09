/*
 * Test helpers that run outside tools and read back their output on a POSIX system. TestFolder
 * makes a unique folder with mkdtemp and deletes it with everything in it when destroyed.
 * RunCommand runs a shell line through popen, returns its standard output and fails the test on a
 * nonzero exit; Quoted makes paths safe to place on that line. The .docx views run a Python script
 * and split its output into lines. The LibreOffice conversions each give the office program a
 * throwaway profile folder, write into a second throwaway folder and read the result back, the PDF
 * one through pdftotext.
 */
#include "documents/document_test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sorvel::documents::testing {

std::filesystem::path MadeDocument(const std::string& name) {
  // SORVEL_DOCUMENTS_MADE is a build-time definition naming the folder of fixture-made documents.
  return std::filesystem::path(SORVEL_DOCUMENTS_MADE) / name;
}

TestFolder::TestFolder() {
  // mkdtemp replaces the six X's in place in the string's own buffer. That is why path_ is taken
  // from the pattern afterwards rather than from a fresh copy of the template.
  std::string pattern = (std::filesystem::temp_directory_path() / "sorvel-documents-XXXXXX");
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path_ = pattern;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TestFolder::CopyIn(const std::filesystem::path& source,
                                         const std::string& name) {
  const std::filesystem::path target = path_ / name;
  // Copying in under a name that is already there replaces that file.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

std::vector<std::string> TestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so the names are sorted to make comparisons with a
  // literal list stable.
  std::sort(names.begin(), names.end());
  return names;
}

// The path is wrapped in single quotes, and each quote inside becomes '\'' (close, escaped quote,
// reopen). So it's becomes 'it'\''s', which the shell reads back as the original path.
std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RunCommand(const std::string& command) {
  // Only standard output is piped back; standard error goes wherever the caller's command line
  // sends it.
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr)
    return {};
  std::string output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, got);
  // pclose returns the wait status. A nonzero exit or an abnormal end fails the test, but the
  // output read so far is still returned.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return output;
}

namespace {

std::string View(const std::string& mode, const std::filesystem::path& docx) {
  return RunCommand(std::string(SORVEL_SYSTEM_PYTHON) + " " +
                    Quoted(std::filesystem::path(SORVEL_DOCUMENTS_FIXTURES) / "docx_view.py") +
                    " " + mode + " " + Quoted(docx));
}

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // getline drops the '\n'. The trailing '\r' is dropped as well, so CRLF output compares equal to
  // plain lines.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> DocxParagraphs(const std::filesystem::path& docx,
                                        const std::string& mode) {
  return Lines(View(mode, docx));
}

std::map<std::string, std::string> DocxParts(const std::filesystem::path& docx) {
  std::map<std::string, std::string> parts;
  for (const std::string& line : Lines(View("parts", docx))) {
    // The split is at the last space, so the part name may itself contain spaces and the hash is
    // the final word.
    const std::size_t space = line.rfind(' ');
    parts[line.substr(0, space)] = line.substr(space + 1);
  }
  return parts;
}

std::vector<std::string> DocxChanges(const std::filesystem::path& docx) {
  return Lines(View("changes", docx));
}

namespace {

// What LibreOffice makes of `document` with `filter`, read from the file with `extension`
// it writes into `out`.
std::filesystem::path ConvertedByLibreOffice(const std::filesystem::path& document,
                                             const std::string& filter,
                                             const std::string& extension,
                                             const std::filesystem::path& out) {
  // A fresh empty profile for each conversion, removed when this returns, so no earlier run's
  // settings or lock carry over.
  TestFolder profile;
  // timeout stops a hung conversion after 240 seconds. All output is discarded, so a failed
  // conversion shows only as a missing result file.
  RunCommand("timeout 240 " + std::string(SORVEL_SOFFICE) + " -env:UserInstallation=file://" +
             profile.Path().string() + " --headless --norestore --convert-to " + filter +
             " --outdir " + Quoted(out) + " " + Quoted(document) + " >/dev/null 2>&1");
  // LibreOffice names its output after the input's file name with the new extension, inside the
  // out folder.
  std::filesystem::path converted = out / document.filename();
  converted.replace_extension(extension);
  return converted;
}

}  // namespace

std::string LibreOfficeText(const std::filesystem::path& document) {
  TestFolder out;
  std::string bytes = ReadBytes(ConvertedByLibreOffice(document, "txt:Text", ".txt", out.Path()));
  // A leading UTF-8 byte-order mark is removed, so the text compares directly with plain strings.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.erase(0, 3);
  return bytes;
}

std::string LibreOfficePdfText(const std::filesystem::path& document) {
  TestFolder out;
  const std::filesystem::path pdf = ConvertedByLibreOffice(document, "pdf", ".pdf", out.Path());
  // A missing or partial PDF reads as no "%PDF-" header, and the function returns empty without
  // running pdftotext.
  if (!ReadBytes(pdf).starts_with("%PDF-"))
    return {};
  const std::filesystem::path text = out.Path() / "shown.txt";
  RunCommand(std::string(SORVEL_PDFTOTEXT) + " -enc UTF-8 " + Quoted(pdf) + " " + Quoted(text) +
             " >/dev/null 2>&1");
  return ReadBytes(text);
}

// A file that cannot be opened streams no characters, so the result is an empty string rather than
// an error.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace sorvel::documents::testing
