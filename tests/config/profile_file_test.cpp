#include "config/profile_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <vector>

#include "temp_folder.h"

namespace sorvel::config {
namespace {

using namespace std::string_literals;
using testing::FileMode;
using testing::ReadFile;
using testing::RunningAsRoot;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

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
  // A FIFO must not block the reader.
  ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(ReadProfileString(folder / "fifo.ini", "s", "k"), "");
  WriteFile(folder / "file", "x");
  EXPECT_EQ(ReadProfileString(folder / "file" / "Config.ini", "s", "k"), "");
}

TEST(ProfileFile, WriteCreatesAnOwnerOnlyFile) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  ASSERT_TRUE(WriteProfileString(file, "name", "name", "t"));
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=t\r\n");
  EXPECT_EQ(FileMode(file), 0600u);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

TEST(ProfileFile, WriteKeepsModeAndOtherLines) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "; mine\n[x]\ny=1\n[name]\nname=old\n");
  fs::permissions(file, static_cast<fs::perms>(0640));
  ASSERT_TRUE(WriteProfileString(file, "name", "name", "new"));
  EXPECT_EQ(ReadFile(file), "; mine\n[x]\ny=1\n[name]\nname=new\r\n");
  EXPECT_EQ(FileMode(file), 0640u);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

TEST(ProfileFile, WriteThroughALinkReplacesItsTarget) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  WriteFile(folder / "real" / "Config.ini", "[name]\r\nname=old\r\n");
  fs::create_symlink(folder / "real" / "Config.ini", folder / "Config.ini");
  ASSERT_TRUE(WriteProfileString(folder / "Config.ini", "name", "name", "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "Config.ini"));
  EXPECT_EQ(ReadFile(folder / "real" / "Config.ini"), "[name]\r\nname=new\r\n");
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

TEST(ProfileFile, UnreadableFileReadsEmptyAndIsNotOverwritten) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
  fs::permissions(file, fs::perms::owner_write);
  EXPECT_EQ(ReadProfileString(file, "s", "k"), "");
  // Writing would lose the lines it cannot read.
  EXPECT_FALSE(WriteProfileString(file, "s", "k", "new"));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
}

TEST(ProfileFile, WriteIntoAReadOnlyFolderLeavesTheOldFile) {
  if (RunningAsRoot())
    GTEST_SKIP() << "permission bits do not stop the superuser";
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[s]\r\nk=old\r\n");
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteProfileString(file, "s", "k", "new"));
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=old\r\n");
}

// Lowers the largest file this process may write, so writing the new text fails part-way
// (even for the superuser), and puts everything back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

TEST(ProfileFile, FailedWriteLeavesTheOldFileIntact) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  const std::string old = "; old\r\n[name]\r\nname=" + std::string(100, 'o') + "\r\n";
  WriteFile(file, old);
  {
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.Ok());
    EXPECT_FALSE(WriteProfileString(file, "name", "name", std::string(200, 'n')));
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

constexpr std::size_t kMiB = 1024 * 1024;

// One line of garbage without any line break, then short lines, then the section that is
// asked for.
void WriteHugeFile(const fs::path& file, int garbageMiB, int linesMiB) {
  std::ofstream out(file, std::ios::binary);
  const std::string garbage(kMiB, '\xFE');
  for (int i = 0; i < garbageMiB; ++i)
    out.write(garbage.data(), garbage.size());
  out << "\r\n";
  std::string lines;
  while (lines.size() < kMiB)
    lines += "[filler]\r\nkey=some value\r\n; comment\r\n";
  for (int i = 0; i < linesMiB; ++i)
    out.write(lines.data(), lines.size());
  out << "[name]\r\nname=found\r\n";
}

TEST(ProfileFile, HugeFilesAreReadAsAStream) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteHugeFile(file, 20, 30);
  ASSERT_GE(fs::file_size(file), 50 * kMiB);
  EXPECT_EQ(ReadProfileString(file, "name", "name"), "found");

  // 50 MiB in a single line without a line break.
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string garbage(kMiB, '=');
    for (int i = 0; i < 50; ++i)
      out.write(garbage.data(), garbage.size());
  }
  EXPECT_EQ(ReadProfileString(file, "name", "name"), "");
}

// A write holds the text once and edits it in one pass; 10 MiB of short lines are enough
// to make a pass that went back over the text for every line far too slow.
TEST(ProfileFile, LargeFilesAreRewrittenWhole) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteHugeFile(file, 2, 8);
  const auto sizeBefore = fs::file_size(file);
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
