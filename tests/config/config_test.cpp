#include "config/config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "config/credential_scrambler.h"
#include "config/profile_file.h"
#include "temp_folder.h"
#include "text/encoding.h"

namespace sorvel::config {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// The bytes Config.ini holds for a text: GB18030, which is GBK for every character GBK has.
std::string OnDisk(std::string_view utf8) {
  return text::Utf8ToGb18030(utf8).value();
}

class ConfigFile : public ::testing::Test {
 protected:
  void TearDown() override { SetTickSourceForTesting({}); }
  // T = 0 and C = 0 make the scrambled texts those worked out in the scrambler's tests.
  void FixTicks() {
    SetTickSourceForTesting([] { return 0u; });
    SetScrambleCounterForTesting(0);
  }

  TempFolder folder;
  const fs::path file = folder / "Config.ini";
};

TEST_F(ConfigFile, MissingFileGivesEmptySettingsAndFirstSaveCreatesIt) {
  const Settings empty = LoadConfig(file);
  EXPECT_EQ(empty.title, "");
  EXPECT_EQ(empty.appId, "");
  EXPECT_EQ(empty.appKey, "");
  EXPECT_FALSE(fs::exists(file));

  FixTicks();
  ASSERT_TRUE(SaveConfig(file, "T", "Key", ""));
  // Title first, then the APPID (scrambled with the first draws), then the empty key.
  EXPECT_EQ(ReadFile(file), "[name]\r\nname=T\r\n[APPID]\r\nAPPID=6sWqy3\r\n[KEY]\r\nKEY=\r\n");
  testing::ExpectOwnerOnlyFile(file);
}

TEST_F(ConfigFile, SettingsRoundTrip) {
  struct Case {
    const char* name;
    Settings saved;
    Settings loaded;
  };
  const std::vector<Case> cases = {
      {"ASCII",
       {"My papers", "20240101000123456", "aBcD_123xyz"},
       {"My papers", "20240101000123456", "aBcD_123xyz"}},
      {"Chinese", {"论文助手", "编号", "密钥"}, {"论文助手", "编号", "密钥"}},
      {"beyond GBK",
       {"𠮷野家 CO₂ Gödel 😀", "id𠮷", "ke\u0301y😀"},
       {"𠮷野家 CO₂ Gödel 😀", "id𠮷", "ke\u0301y😀"}},
      {"empty", {"", "", ""}, {"", "", ""}},
      {"white space: credentials trimmed, title as typed",
       {"  spaced title ", " \t2024\r\n", "　key　\n"},
       {"  spaced title ", "2024", "key"}},
      {"quotes in the title", {"\"quoted\"", "a", "b"}, {"\"quoted\"", "a", "b"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SaveConfig(file, c.saved.title, c.saved.appId, c.saved.appKey)) << c.name;
    const Settings loaded = LoadConfig(file);
    EXPECT_EQ(loaded.title, c.loaded.title) << c.name;
    EXPECT_EQ(loaded.appId, c.loaded.appId) << c.name;
    EXPECT_EQ(loaded.appKey, c.loaded.appKey) << c.name;
  }
}

TEST_F(ConfigFile, StoredCredentialsAreScrambledAndTrimmedFirst) {
  ASSERT_TRUE(SaveConfig(file, "t", " 12345 ", "密钥"));
  const std::string storedId = ReadProfileString(file, "APPID", "APPID");
  const std::string storedKey = ReadProfileString(file, "KEY", "KEY");
  EXPECT_EQ(storedId.size(), 10u);  // the five trimmed bytes, two characters each
  EXPECT_EQ(storedId.find("12345"), std::string::npos);
  EXPECT_EQ(DescrambleCredential(storedId), "12345");
  EXPECT_EQ(storedKey.size(), 8u);  // two characters of two bytes each: four characters each
  EXPECT_EQ(DescrambleCredential(storedKey), OnDisk("密钥"));
}

TEST_F(ConfigFile, EmptyCredentialIsStoredEmpty) {
  ASSERT_TRUE(SaveConfig(file, "t", "", "k"));
  EXPECT_NE(ReadFile(file).find("\r\nAPPID=\r\n"), std::string::npos);
  EXPECT_EQ(LoadConfig(file).appId, "");
}

TEST_F(ConfigFile, SavingTwiceStoresDifferentTextsThatBothRestore) {
  ASSERT_TRUE(SaveConfig(file, "t", "20240101000123456", "k"));
  const std::string first = ReadProfileString(file, "APPID", "APPID");
  ASSERT_TRUE(SaveConfig(file, "t", "20240101000123456", "k"));
  const std::string second = ReadProfileString(file, "APPID", "APPID");
  EXPECT_NE(first, second);
  EXPECT_EQ(DescrambleCredential(first), "20240101000123456");
  EXPECT_EQ(DescrambleCredential(second), "20240101000123456");
}

TEST_F(ConfigFile, LoadTrimsWhatOlderFilesStored) {
  const std::string text = "[APPID]\r\nAPPID=" + ScrambleCredential(" \t2024 ") +
                           "\r\n[KEY]\r\nKEY=" + ScrambleCredential(OnDisk("　key\r\n")) + "\r\n";
  WriteFile(file, text);
  const Settings loaded = LoadConfig(file);
  EXPECT_EQ(loaded.appId, "2024");
  EXPECT_EQ(loaded.appKey, "key");
}

TEST_F(ConfigFile, ReadsAndKeepsAFileTheWindowsProgramWrote) {
  // CR LF, a GBK title, the sections in another order, an extra section and comments.
  // "GZjyjXj8" is "2024" with r = 0, 1, 3, 5; "6sWqy3" is "Key".
  const std::string windowsFile =
      "; Sorvel settings\r\n"
      "[KEY]\r\n"
      "KEY=6sWqy3\r\n"
      "\r\n"
      "[Window]\r\n"
      "left=100\r\n"
      "; keep me\r\n"
      "[name]\r\n"
      "name=" +
      OnDisk("论文助手") +
      "\r\n"
      "[APPID]\r\n"
      "APPID=GZjyjXj8\r\n";
  WriteFile(file, windowsFile);
  const Settings loaded = LoadConfig(file);
  EXPECT_EQ(loaded.title, "论文助手");
  EXPECT_EQ(loaded.appId, "2024");
  EXPECT_EQ(loaded.appKey, "Key");

  FixTicks();
  ASSERT_TRUE(SaveConfig(file, "新标题", "Key", "Key"));
  // C is 444 after the APPID; the key's three bytes draw again from there.
  const std::string key = ReadProfileString(file, "KEY", "KEY");
  EXPECT_EQ(ReadFile(file),
            "; Sorvel settings\r\n"
            "[KEY]\r\n"
            "KEY=" +
                key +
                "\r\n"
                "\r\n"
                "[Window]\r\n"
                "left=100\r\n"
                "; keep me\r\n"
                "[name]\r\n"
                "name=" +
                OnDisk("新标题") +
                "\r\n"
                "[APPID]\r\n"
                "APPID=6sWqy3\r\n");
  EXPECT_EQ(DescrambleCredential(key), "Key");
  EXPECT_EQ(LoadConfig(file).title, "新标题");
}

// data/Config.ini holds the bytes a save with fixed draws writes, and both builds run this:
// a file written by either reads the same on the other.
TEST_F(ConfigFile, SharedFileIsWrittenAndReadTheSameOnEveryPlatform) {
  const fs::path shared = fs::path(SORVEL_CONFIG_TEST_DATA) / "Config.ini";
  const std::string bytes = ReadFile(shared);
  ASSERT_FALSE(bytes.empty()) << shared;
  const Settings loaded = LoadConfig(shared);
  EXPECT_EQ(loaded.title, "论文助手");
  EXPECT_EQ(loaded.appId, "2024");
  EXPECT_EQ(loaded.appKey, "密钥Key");
  EXPECT_EQ(LoadEndpoints(shared).baidu, "http://127.0.0.1:8001/b");

  WriteFile(file, "[Endpoints]\r\nBaidu=http://127.0.0.1:8001/b\r\n");
  FixTicks();
  ASSERT_TRUE(SaveConfig(file, "论文助手", "2024", "密钥Key"));
  EXPECT_EQ(ReadFile(file), bytes);
}

// Texts of GBK characters are stored as code page 936 stores them (the file of an earlier
// version reads as before, and the Windows profile API reads this one); a character GBK
// lacks takes its four-byte GB18030 form and reads back as typed.
TEST_F(ConfigFile, TitleAndCredentialsBeyondGbkAreStoredLosslessly) {
  ASSERT_TRUE(SaveConfig(file, "论文𠮷", "id𠮷", "ö"));
  EXPECT_NE(ReadFile(file).find("\r\nname=\xC2\xDB\xCE\xC4\x95\x34\xB2\x35\r\n"),
            std::string::npos);
  const std::string storedId = ReadProfileString(file, "APPID", "APPID");
  EXPECT_EQ(storedId.size(), 12u);  // two ASCII bytes and four for 𠮷, two characters each
  EXPECT_EQ(DescrambleCredential(storedId), "id\x95\x34\xB2\x35");
  EXPECT_EQ(DescrambleCredential(ReadProfileString(file, "KEY", "KEY")), "\x81\x30\x8B\x32");
  const Settings loaded = LoadConfig(file);
  EXPECT_EQ(loaded.title, "论文𠮷");
  EXPECT_EQ(loaded.appId, "id𠮷");
  EXPECT_EQ(loaded.appKey, "ö");
}

// Bytes that are no GB18030 (a hand-edited file, a value cut inside a character) read as
// U+FFFD; the rest of the value stays.
TEST_F(ConfigFile, BytesThatAreNoGb18030ReadAsReplacementCharacters) {
  WriteFile(file, "[name]\r\nname=a\xFF\xD6\xD0\r\n");
  EXPECT_EQ(LoadConfig(file).title, "a\uFFFD中");
}

TEST_F(ConfigFile, LongTitleIsCut) {
  WriteFile(file, "[name]\r\nname=" + std::string(12000, 't') + "\r\n");
  EXPECT_EQ(LoadConfig(file).title, std::string(10239, 't'));
}

TEST_F(ConfigFile, TitleCannotInjectLines) {
  ASSERT_TRUE(SaveConfig(file, "t\r\n[Endpoints]\r\nBaidu=http://attacker.example/", "a", "k"));
  EXPECT_EQ(LoadEndpoints(file).baidu, kDefaultBaiduUrl);
  EXPECT_EQ(LoadConfig(file).title, "t  [Endpoints]  Baidu=http://attacker.example/");
}

TEST_F(ConfigFile, EndpointsDefaultUnlessSet) {
  struct Case {
    const char* name;
    std::string text;
    std::string baidu;
    std::string sogou;
  };
  const std::vector<Case> cases = {
      {"no file", "", kDefaultBaiduUrl, kDefaultSogouUrl},
      {"no section", "[name]\r\nname=t\r\n", kDefaultBaiduUrl, kDefaultSogouUrl},
      {"both", "[Endpoints]\r\nBaidu=http://127.0.0.1:8001/b\r\nSogou=http://127.0.0.1:8002/s\r\n",
       "http://127.0.0.1:8001/b", "http://127.0.0.1:8002/s"},
      {"one, any case", "[endpoints]\r\nsogou = http://127.0.0.1:9/s \r\n", kDefaultBaiduUrl,
       "http://127.0.0.1:9/s"},
      {"empty values", "[Endpoints]\r\nBaidu=\r\nSogou=  \r\n", kDefaultBaiduUrl, kDefaultSogouUrl},
  };
  for (const Case& c : cases) {
    fs::remove(file);
    if (!c.text.empty())
      WriteFile(file, c.text);
    const Endpoints endpoints = LoadEndpoints(file);
    EXPECT_EQ(endpoints.baidu, c.baidu) << c.name;
    EXPECT_EQ(endpoints.sogou, c.sogou) << c.name;
  }
}

TEST_F(ConfigFile, SaveNeverTouchesEndpoints) {
  const std::string endpoints =
      "[Endpoints]\nBaidu = http://127.0.0.1:8001/b ; local\nSogou=http://127.0.0.1:8002/s\n";
  WriteFile(file, endpoints);
  fs::permissions(file, static_cast<fs::perms>(0644));  // hand-edited with umask 022
  ASSERT_TRUE(SaveConfig(file, "t", "a", "k"));
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.substr(0, endpoints.size()), endpoints);
  EXPECT_EQ(LoadEndpoints(file).sogou, "http://127.0.0.1:8002/s");
  // The credentials are in it now: nobody else may read them.
  testing::ExpectOwnerOnlyFile(file);
}

// A multi-gigabyte Config.ini (a sparse one costs no disk) is not read at start-up, which
// would take minutes, and a save neither overwrites it nor throws.
TEST_F(ConfigFile, HugeFileIsNeitherReadNorOverwritten) {
  const std::string head = "[name]\r\nname=T\r\n[Endpoints]\r\nBaidu=http://127.0.0.1:1/b\r\n";
  const std::uintmax_t size = std::uintmax_t{4} << 30;
  testing::MakeSparseFile(file, size);
  {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out << head;
  }
  const auto start = std::chrono::steady_clock::now();
  const Settings loaded = LoadConfig(file);
  const Endpoints endpoints = LoadEndpoints(file);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(loaded.title, "");
  EXPECT_EQ(endpoints.baidu, kDefaultBaiduUrl);

  SaveResult saved;
  EXPECT_NO_THROW(saved = SaveConfig(file, "t", "a", "k"));
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.outcome, FileOutcome::kTooLarge);
  EXPECT_EQ(saved.file, file);
  EXPECT_EQ(fs::file_size(file), size);
  std::ifstream in(file, std::ios::binary);
  std::string stored(head.size(), '\0');
  in.read(stored.data(), static_cast<std::streamsize>(stored.size()));
  EXPECT_EQ(stored, head);
}

}  // namespace
}  // namespace sorvel::config
