#include "config/profile_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "profile_file_test_support.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using namespace std::string_literals;
using testing::FolderEntries;
using testing::MakeSparseFile;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

TEST(ProfileFile, ReadsTheFilesPeopleAndProgramsWrite) {
  struct Case {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"CR LF", "[name]\r\nname=abc\r\n", "name", "name", "abc"},
      {"LF only", "[name]\nname=abc\n", "name", "name", "abc"},
      {"no final line break", "[name]\r\nname=abc", "name", "name", "abc"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[name]\r\nname=abc\r\n", "name", "name", "abc"},
      {"blank lines and comments", "\r\n; c\r\n\r\n[name]\r\n\r\n;name=no\r\nname=abc\r\n", "name",
       "name", "abc"},
      {"white space around names and value", "  [ name ]\t\r\n\t name \t=  abc def \t\r\n", "name",
       "name", "abc def"},
      {"case of names", "[NaMe]\r\nNAME=abc\r\n", "name", "name", "abc"},
      {"quotes come off", "[name]\r\nname=\"  abc \"\r\n", "name", "name", "  abc "},
      {"first of repeated keys", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
      {"first of repeated sections", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "1"},
      {"only the first section of a name is searched", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k",
       ""},
      {"lines without equals sign", "[s]\r\nk\r\njunk line\r\nk=v\r\n", "s", "k", "v"},
      {"binary garbage around", "\x00\xFF\x01\r\n[s]\r\n\xFE\xFE=\x00\r\nk=v\r\n\x80"s, "s", "k",
       "v"},
      {"key outside the section", "k=v\r\n[s]\r\n[t]\r\nk=w\r\n", "s", "k", ""},
      {"section missing", "[t]\r\nk=v\r\n", "s", "k", ""},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"GBK value", "[name]\r\nname=\xC2\xDB\xCE\xC4\r\n", "name", "name", "\xC2\xDB\xCE\xC4"},
      {"empty file", "", "s", "k", ""},
  };
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  for (const Case& c : cases) {
    WriteFile(file, c.text);
    EXPECT_EQ(ReadProfileString(file, c.section, c.key), c.value) << c.name;
  }
}

TEST(ProfileFile, LongValuesAreCutTo10239Bytes) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  for (const std::size_t length : {10238u, 10239u, 10240u, 20000u, 200000u}) {
    const std::string value(length, 'v');
    WriteFile(file, "[s]\r\nk=" + value + "\r\nafter=1\r\n");
    EXPECT_EQ(ReadProfileString(file, "s", "k"), value.substr(0, 10239)) << length;
    // Quotes still come off a value far longer than what is kept of its line.
    WriteFile(file, "[s]\r\nk=\"" + value + "\"  \r\n");
    EXPECT_EQ(ReadProfileString(file, "s", "k"), value.substr(0, 10239)) << length;
    EXPECT_TRUE(WriteProfileString(file, "s", "other", "x"));
    EXPECT_EQ(ReadFile(file), "[s]\r\nk=\"" + value + "\"  \r\nother=x\r\n") << length;
  }
}

// The file is read in 64 KiB pieces: a line may start in one and end in the next.
TEST(ProfileFile, LinesAcrossReadPiecesAreWhole) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  const std::string head = "[s]\r\n;";
  for (std::size_t lineStart = 65536 - 12; lineStart <= 65536 + 1; ++lineStart) {
    const std::string padding = head + std::string(lineStart - head.size() - 2, 'p') + "\r\n";
    ASSERT_EQ(padding.size(), lineStart);
    WriteFile(file, padding + "key = \"value\"\r\n");
    EXPECT_EQ(ReadProfileString(file, "s", "key"), "value") << lineStart;
  }
}

TEST(ProfileFile, MissingOrOddPathsReadEmpty) {
  TempFolder folder;
  EXPECT_EQ(ReadProfileString(folder / "absent.ini", "s", "k"), "");
  fs::create_directory(folder / "Config.ini");
  EXPECT_EQ(ReadProfileString(folder / "Config.ini", "s", "k"), "");
  WriteFile(folder / "file", "x");
  EXPECT_EQ(ReadProfileString(folder / "file" / "Config.ini", "s", "k"), "");
}

TEST(ProfileFile, WriteCreatesAnOwnerOnlyFile) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  ASSERT_TRUE(WriteProfileString(file, "name", "name", "t"));
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=t\r\n");
  testing::ExpectOwnerOnlyFile(file);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

TEST(ProfileFile, WritesThatCannotBeDoneReportFalse) {
  TempFolder folder;
  // A folder in place of the file.
  fs::create_directory(folder / "Config.ini");
  EXPECT_FALSE(WriteProfileString(folder / "Config.ini", "s", "k", "v"));
  EXPECT_TRUE(fs::is_directory(folder / "Config.ini"));
  // A folder that cannot exist: its parent is a regular file.
  WriteFile(folder / "file", "x");
  EXPECT_FALSE(WriteProfileString(folder / "file" / "Config.ini", "s", "k", "v"));
  EXPECT_EQ(ReadFile(folder / "file"), "x");
  // Names that would break the file.
  EXPECT_FALSE(WriteProfileString(folder / "a.ini", "s]", "k", "v"));
  EXPECT_FALSE(WriteProfileString(folder / "a.ini", "s", "k=", "v"));
  EXPECT_FALSE(fs::exists(folder / "a.ini"));
}

// Each refused write says why, so that the user can be told the real cause.
TEST(ProfileFile, RefusedWritesSayWhy) {
  TempFolder folder;
  fs::create_directory(folder / "folder.ini");
  WriteFile(folder / "file", "x");
  struct Case {
    const char* name;
    fs::path file;
    ProfileEntry entry;
    FileOutcome outcome;
  };
  const Case cases[] = {
      {"folder in place of the file",
       folder / "folder.ini",
       {"s", "k", "v"},
       FileOutcome::kIsFolder},
      {"folder that cannot exist",
       folder / "file" / "a.ini",
       {"s", "k", "v"},
       FileOutcome::kFolderNotWritable},
      {"missing folder",
       folder / "absent" / "a.ini",
       {"s", "k", "v"},
       FileOutcome::kFolderNotWritable},
      {"bad name", folder / "a.ini", {"s]", "k", "v"}, FileOutcome::kInvalidName},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WriteProfileStrings(c.file, {&c.entry, 1}), c.outcome) << c.name;
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"file", "folder.ini"}));
}

constexpr std::size_t kKiB = 1024;

// One line of garbage without any line break, then short lines, then the section that is
// asked for.
void WriteLargeFile(const fs::path& file, std::size_t garbageBytes, std::size_t linesBytes) {
  std::ofstream out(file, std::ios::binary);
  out << std::string(garbageBytes, '\xFE') << "\r\n";
  std::string lines;
  while (lines.size() < linesBytes)
    lines += "[filler]\r\nkey=some value\r\n; comment\r\n";
  out << lines << "[name]\r\nname=found\r\n";
}

TEST(ProfileFile, LongLinesAndManyLinesUpToTheBoundAreRead) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteLargeFile(file, 300 * kKiB, 600 * kKiB);
  ASSERT_LE(fs::file_size(file), kMaxProfileFileBytes);
  EXPECT_EQ(ReadProfileString(file, "name", "name"), "found");

  // Nearly the whole bound in a single line without a line break.
  WriteFile(file, std::string(kMaxProfileFileBytes - 100, '='));
  EXPECT_EQ(ReadProfileString(file, "name", "name"), "");
}

// A settings file is small. A larger one is neither read (a huge one would take minutes
// and all memory) nor overwritten (it is not ours to lose), up to and beyond 4 GiB.
TEST(ProfileFile, FilesLargerThanTheBoundAreNeitherReadNorWritten) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  const std::string entry = "[name]\r\nname=found\r\n";
  struct Case {
    std::uintmax_t size;
    bool read;
  };
  const Case cases[] = {
      {kMaxProfileFileBytes, true},
      {kMaxProfileFileBytes + 1, false},
      {std::uintmax_t{5} << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MakeSparseFile(file, c.size);
    {
      std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
      out << entry;  // at the start; the rest is a hole that reads as zero bytes
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadProfileString(file, "name", "name"), c.read ? "found" : "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(WriteProfileStrings(file, std::vector<ProfileEntry>{{"name", "name", "new"}}),
              c.read ? FileOutcome::kDone : FileOutcome::kTooLarge);
    if (!c.read) {
      EXPECT_EQ(fs::file_size(file), c.size);
      std::ifstream in(file, std::ios::binary);
      std::string head(entry.size(), '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      EXPECT_EQ(head, entry);
    }
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
  }
}

// A write holds the text once and edits it in one pass; a megabyte of short lines is
// enough to make a pass that went back over the text for every line far too slow.
TEST(ProfileFile, LargeFilesAreRewrittenWhole) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteLargeFile(file, 100 * kKiB, 900 * kKiB);
  const auto sizeBefore = fs::file_size(file);
  ASSERT_LE(sizeBefore, kMaxProfileFileBytes);
  ASSERT_TRUE(WriteProfileString(file, "name", "name", "again"));
  EXPECT_EQ(fs::file_size(file), sizeBefore);
  EXPECT_EQ(ReadProfileString(file, "name", "name"), "again");
}

TEST(ProfileFile, AValueSetAfterALastLineEndingInCrReadsBack) {
  const ProfileEntry entry{"APPID", "APPID", "Zy9Xw8"};
  const std::string edited = SetProfileValues("\xF0\xF0\n[APPID\r", {&entry, 1});
  TempFolder folder;
  const auto file = folder.Path() / "Config.ini";
  std::ofstream(file, std::ios::binary) << edited;
  EXPECT_EQ(ReadProfileString(file, "APPID", "APPID"), "Zy9Xw8");
}

}  // namespace
}  // namespace sorvel::config
