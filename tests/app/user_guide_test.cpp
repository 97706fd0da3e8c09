// F1 in the main window: where the user guide is found in each install form, and the address
// the window is asked to open.

#include "app/user_guide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/main_presenter.h"
#include "app/window_texts.h"
#include "config/temp_folder.h"
#include "fake_views.h"

namespace sorvel::app {
namespace {

using testing::U16;

// Builds the path from UTF-8 bytes through char8_t, so names such as 使用说明.html keep their
// characters. A path built from a plain std::string would read the bytes in the platform's narrow
// encoding instead.
std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Creates any missing parent folders first, so a case can name a file deep below the fresh root;
// the written markup only makes it a non-empty regular file.
void MakeFile(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "<html></html>";
}

TEST(UserGuideTest, IsFoundBesideTheProgramElseInItsPrefixsDocumentationFolder) {
  struct Case {
    const char* form;
    std::vector<std::string> files;  // made under a fresh folder; a trailing / makes a folder
    const char* programFolder;
    std::optional<std::string> guide;
  };
  const std::string deb = "usr/share/doc/sorvel/使用说明.html";
  const Case cases[] = {
      {"the portable zip or the installer",
       {"Sorvel-0.4.0/使用说明.html"},
       "Sorvel-0.4.0",
       "Sorvel-0.4.0/使用说明.html"},
      {"the .deb", {deb}, "usr/bin", deb},
      {"installed from source",
       {"local/share/doc/sorvel/使用说明.html"},
       "local/bin",
       "local/share/doc/sorvel/使用说明.html"},
      {"beside the program comes first",
       {deb, "usr/bin/使用说明.html"},
       "usr/bin",
       "usr/bin/使用说明.html"},
      {"nowhere", {}, "usr/bin", std::nullopt},
      {"another program's guide", {"usr/share/doc/other/使用说明.html"}, "usr/bin", std::nullopt},
      {"a folder of that name", {"usr/bin/使用说明.html/"}, "usr/bin", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    config::testing::TempFolder root;
    // The program folder is made even when no file lies in it, as in "nowhere", so every search
    // starts from a folder that exists.
    std::filesystem::create_directories(root.Path() / Utf8Path(c.programFolder));
    for (const std::string& file : c.files) {
      // A name ending in '/' is made as a directory, which lets "a folder of that name" check that
      // a directory called like the guide is not taken for it.
      if (file.ends_with('/'))
        std::filesystem::create_directories(root.Path() / Utf8Path(file));
      else
        MakeFile(root.Path() / Utf8Path(file));
    }
    const std::optional<std::filesystem::path> found =
        FindUserGuide(root.Path() / Utf8Path(c.programFolder));
    if (!c.guide) {
      // The message is streamed only when the expectation fails, that is when found holds a value,
      // so the dereference never reaches an empty optional.
      EXPECT_FALSE(found.has_value()) << found->string();
      continue;
    }
    ASSERT_TRUE(found.has_value());
    // equivalent compares the files themselves, so a found path spelled differently from the
    // expected one still passes when both name the same existing file.
    EXPECT_TRUE(std::filesystem::equivalent(*found, root.Path() / Utf8Path(*c.guide)));
  }
  EXPECT_FALSE(FindUserGuide({}).has_value());  // the program's folder is unknown
}

TEST(UserGuideTest, FileUrlKeepsCharactersAndEscapesWhatAnAddressCannotHold) {
  struct Case {
    const char* path;
    const char* url;
  };
  const Case posix[] = {
      {"/usr/share/doc/sorvel/使用说明.html", "file:///usr/share/doc/sorvel/使用说明.html"},
      {"/home/张 三/下载/#1 100%?.html", "file:///home/张%20三/下载/%231%20100%25%3F.html"},
      {"/home/a\\b/使用说明.html", "file:///home/a%5Cb/使用说明.html"},  // a name's backslash
  };
  const Case windows[] = {
      {"C:\\Users\\张 三\\AppData\\Local\\Programs\\Sorvel\\使用说明.html",
       "file:///C:/Users/张%20三/AppData/Local/Programs/Sorvel/使用说明.html"},
      {"\\\\server\\share\\Sorvel\\使用说明.html", "file://server/share/Sorvel/使用说明.html"},
  };
  // Drive letters and backslashes are path syntax only on Windows.
  const bool onWindows = std::filesystem::path("C:\\x").has_root_name();
  // Exactly one of the two tables runs, picked by the check above; the other table's paths would
  // not parse as intended on that platform.
  for (const Case& c : onWindows ? std::span<const Case>(windows) : std::span<const Case>(posix)) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileUrl(Utf8Path(c.path)), c.url);
  }
}

TEST(UserGuideTest, F1OpensTheGuideBesideTheProgramOrSaysItIsMissing) {
  testing::ProgramFolder folder;
  testing::FakeMainView view;
  MainPresenter presenter(view, testing::InstantPacerClock());
  view.presenter = &presenter;
  presenter.Start();

  // No guide exists yet in the program folder, so this request must open nothing and show exactly
  // one message.
  presenter.GuideRequested();
  EXPECT_TRUE(view.openedUrls.empty());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], U16(kUserGuideMissing));

  // kUserGuideFileName goes through Utf8Path, so the constant is taken as UTF-8 like the other
  // names here.
  const std::filesystem::path guide = folder.Path() / Utf8Path(kUserGuideFileName);
  MakeFile(guide);
  presenter.GuideRequested();
  // The second request opens the address FileUrl makes for the same file, and the message count
  // stays at one, so a found guide adds no message.
  EXPECT_EQ(view.openedUrls, std::vector<std::string>{FileUrl(guide)});
  EXPECT_EQ(view.messages.size(), 1u);
}

}  // namespace
}  // namespace sorvel::app
