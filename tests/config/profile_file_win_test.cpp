// Profile files and Windows facilities: sharing modes, the read-only mark, device names.
#include <windows.h>
// <windows.h> maps this name to its own profile call.
#undef WriteProfileString

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "config/profile_file.h"
#include "profile_file_test_support.h"
#include "temp_folder.h"

namespace sorvel::config {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Opens a file the way another program holding it would: no sharing at all.
class HeldFile {
 public:
  explicit HeldFile(const fs::path& file)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() {
    if (Held())
      CloseHandle(handle_);
  }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// A save that was killed before its rename leaves its temporary file behind; the next save
// removes such files, and only those: other names, folders, read-only files and files that
// a running save still holds open are left alone.
TEST(ProfileFile, WriteRemovesTheTemporaryFilesOfKilledSaves) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[name]\r\nname=old\r\n");
  for (const char* name : {".Config.ini.a1B2c3", ".config.INI.ZZZZZZ"})
    WriteFile(folder / name, "[name]\r\nname=half");
  std::vector<std::string> kept = {
      "Config.ini",         ".Config.ini.a1B2c",  ".Config.ini.a1B2c3d",
      ".Config.ini.a1B2-3", ".Other.ini.a1B2c3",  "Config.ini.a1B2c3",
      ".Config.ini.f0lder", ".Config.ini.busy00", ".Config.ini.rd0nly",
  };
  for (const std::string& name : kept) {
    if (name != "Config.ini" && name.find("f0lder") == std::string::npos)
      WriteFile(folder / name, "x");
  }
  fs::create_directory(folder / ".Config.ini.f0lder");
  SetFileAttributesW((folder / ".Config.ini.rd0nly").c_str(), FILE_ATTRIBUTE_READONLY);
  {
    // A save running beside this one holds its temporary file until its rename.
    HeldFile busy(folder / ".Config.ini.busy00");
    ASSERT_TRUE(busy.Held());
    ASSERT_TRUE(WriteProfileString(file, "name", "name", "new"));
  }
  SetFileAttributesW((folder / ".Config.ini.rd0nly").c_str(), FILE_ATTRIBUTE_NORMAL);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FolderEntries(folder.Path()), kept);
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=new\r\n");
}

// A Config.ini marked read-only (by hand, or copied from a CD) is still saved to, like a
// rename over it would on Linux.
TEST(ProfileFile, WriteReplacesAReadOnlyFile) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "; mine\r\n[name]\r\nname=old\r\n");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(WriteProfileString(file, "name", "name", "new"));
  EXPECT_EQ(ReadFile(file), "; mine\r\n[name]\r\nname=new\r\n");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

// A file another program holds without sharing cannot be read: it reads empty, and a write
// is refused rather than losing the lines it could not read.
TEST(ProfileFile, FileHeldByAnotherProgramIsNotOverwritten) {
  TempFolder folder;
  const fs::path file = folder / "Config.ini";
  WriteFile(file, "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
  {
    HeldFile held(file);
    ASSERT_TRUE(held.Held());
    EXPECT_EQ(ReadProfileString(file, "s", "k"), "");
    const ProfileEntry entry{"s", "k", "new"};
    EXPECT_EQ(WriteProfileStrings(file, {&entry, 1}), FileOutcome::kUnreadable);
  }
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=v\r\n[other]\r\nkeep=1\r\n");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Config.ini"});
}

// A device in place of the file must not block the reader.
TEST(ProfileFile, DevicesReadEmpty) {
  EXPECT_EQ(ReadProfileString(fs::path(L"\\\\.\\NUL"), "s", "k"), "");
  EXPECT_EQ(ReadProfileString(fs::path(L"\\\\.\\CONIN$"), "s", "k"), "");
}

}  // namespace
}  // namespace sorvel::config
