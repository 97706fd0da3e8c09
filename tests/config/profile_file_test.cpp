#include "config/profile_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <vector>

#include "temp_folder.h"

namespace sorvel::config {
namespace {

using namespace std::string_literals;
using testing::FileMode;
using testing::MakeSparseFile;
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

// The file holds credentials: whatever mode a hand-edited file had, a write leaves it
// owner-only.
TEST(ProfileFile, WriteKeepsOtherLinesAndMakesTheFileOwnerOnly) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  for (const unsigned mode : {0644u, 0640u, 0666u, 0755u, 0600u, 0400u}) {
    WriteFile(file, "; mine\n[x]\ny=1\n[name]\nname=old\n");
    fs::permissions(file, static_cast<fs::perms>(mode));
    ASSERT_TRUE(WriteProfileString(file, "name", "name", "new")) << std::oct << mode;
    EXPECT_EQ(ReadFile(file), "; mine\n[x]\ny=1\n[name]\nname=new\r\n");
    EXPECT_EQ(FileMode(file), 0600u) << std::oct << mode;
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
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

// Each refused write says why, so that the user can be told the real cause.
TEST(ProfileFile, RefusedWritesSayWhy) {
  TempFolder folder;
  fs::create_directory(folder / "folder.ini");
  ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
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
      {"FIFO in place of the file", folder / "fifo.ini", {"s", "k", "v"}, FileOutcome::kUnreadable},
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
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{"fifo.ini", "file", "folder.ini"}));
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
  const ProfileEntry entry{"s", "k", "new"};
  EXPECT_EQ(WriteProfileStrings(file, {&entry, 1}), FileOutcome::kUnreadable);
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
  const ProfileEntry entry{"s", "k", "new"};
  EXPECT_EQ(WriteProfileStrings(file, {&entry, 1}), FileOutcome::kFolderNotWritable);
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

// A save that was killed before its rename leaves its temporary file behind; the next save
// removes such files, and only those: other names, other owners, links, folders and files
// that a running save still holds are left alone.
TEST(ProfileFile, WriteRemovesTheTemporaryFilesOfKilledSaves) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[name]\r\nname=old\r\n");
  const std::vector<std::string> leftovers = {".Config.ini.a1B2c3", ".Config.ini.ZZZZZZ"};
  for (const std::string& name : leftovers)
    WriteFile(folder / name, "[name]\r\nname=half");
  std::vector<std::string> kept = {
      "Config.ini",          ".Config.ini.a1B2c",
      ".Config.ini.a1B2c3d", ".Config.ini.a1B2-3",
      ".Other.ini.a1B2c3",   "Config.ini.a1B2c3",
      ".Config.ini.lInK00",  ".Config.ini.f0lder",
      ".Config.ini.busy00",  "target",
  };
  for (const std::string& name : kept) {
    if (name != "Config.ini" && name.find("lInK") == std::string::npos &&
        name.find("f0lder") == std::string::npos)
      WriteFile(folder / name, "x");
  }
  fs::create_symlink(folder / "target", folder / ".Config.ini.lInK00");
  fs::create_directory(folder / ".Config.ini.f0lder");
  // A save running beside this one holds its temporary file locked until its rename.
  const int busy = ::open((folder / ".Config.ini.busy00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  if (RunningAsRoot()) {
    WriteFile(folder / ".Config.ini.n0b0dy", "x");
    ASSERT_EQ(::chown((folder / ".Config.ini.n0b0dy").c_str(), 65534, 65534), 0);
    kept.push_back(".Config.ini.n0b0dy");
  }

  ASSERT_TRUE(WriteProfileString(file, "name", "name", "new"));
  ::close(busy);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FolderEntries(folder.Path()), kept);
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=new\r\n");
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
