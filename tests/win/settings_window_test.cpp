// The Win32 settings window, driven by its messages while its modal loop runs: its controls
// built from the table, its fields filled and read through the settings form, its keys and
// buttons, and its message box (the form's behaviour is tested in tests/app).

#include "win/settings_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "accounts/usage_texts.h"
#include "app/control_table.h"
#include "app/url_opener.h"
#include "app/window_texts.h"
#include "config/config.h"
#include "config/options.h"
#include "win/dpi_scale.h"
#include "win/main_window.h"
#include "win/wide_text.h"
#include "win_fixture.h"

namespace sorvel::win {
namespace {

using testing::OnNextSettingsWindow;
using testing::TextOf;
using testing::Wide;

HWND FieldOf(HWND settings, const char* name) {
  return GetDlgItem(settings, *app::ControlId(app::SettingsControls(), name));
}

void SetField(HWND settings, const char* name, const std::wstring& text) {
  SendMessageW(FieldOf(settings, name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

struct Fields {
  std::wstring title, appId, key;
};

Fields FieldsOf(HWND settings) {
  return {TextOf(FieldOf(settings, "编辑框3")), TextOf(FieldOf(settings, "编辑框1")),
          TextOf(FieldOf(settings, "编辑框2"))};
}

RECT ToRect(const app::LayoutRect& place) {
  return RECT{place.left, place.top, place.left + place.width, place.top + place.height};
}

// Every control of the table stands where the table puts it and shows its text, in a fixed
// window of the table's outer size.
void ExpectBuiltFromTheTable(HWND settings, app::SettingsReason reason) {
  const UINT dpi = WindowDpi(settings);
  EXPECT_EQ(TextOf(settings), L"设置参数");
  RECT outer{};
  GetWindowRect(settings, &outer);
  const app::LayoutSize size = app::SettingsOuterSize(reason);
  EXPECT_EQ(outer.right - outer.left, Scale(size.width, dpi));
  EXPECT_EQ(outer.bottom - outer.top, Scale(size.height, dpi));
  EXPECT_FALSE(GetWindowLongPtrW(settings, GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client{};
  GetClientRect(settings, &client);
  const app::ControlTable table = app::SettingsControls(reason);
  for (const app::ControlEntry& control : table) {
    SCOPED_TRACE(control.name);
    HWND handle = GetDlgItem(settings, control.id);
    ASSERT_NE(handle, nullptr);
    const RECT expected = ScaleRect(ToRect(app::PlaceInWindow(table, control)), dpi);
    const RECT actual = testing::PlaceOf(handle);
    EXPECT_LE(actual.bottom, client.bottom);
    if (control.kind != app::ControlKind::kChoice) {
      EXPECT_TRUE(EqualRect(&actual, &expected));
      // Labels without a text of their own show this month's use, filled in on opening.
      if (control.text[0] == '\0' && control.kind == app::ControlKind::kLeftLabel)
        EXPECT_NE(TextOf(handle).find(L"本月经本程序已用"), std::wstring::npos);
      else
        EXPECT_EQ(TextOf(handle), Wide(control.text));
      continue;
    }
    // A drop-down list takes the height its font gives it; it holds the table's items.
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    const std::vector<std::string_view> items = app::ChoiceItems(control);
    ASSERT_EQ(SendMessageW(handle, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      wchar_t item[256] = {};
      SendMessageW(handle, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      EXPECT_EQ(std::wstring(item), Wide(std::string(items[i])));
    }
  }
  // The key and the SecretKey show dots, every other field its text; the title field has the
  // focus.
  for (const app::ControlEntry& control : table) {
    if (control.kind != app::ControlKind::kField && control.kind != app::ControlKind::kSecretField)
      continue;
    SCOPED_TRACE(control.name);
    HWND field = GetDlgItem(settings, control.id);
    const bool secret = control.kind == app::ControlKind::kSecretField;
    EXPECT_EQ(SendMessageW(field, EM_GETPASSWORDCHAR, 0, 0), secret ? 0x25CF : 0);
    EXPECT_EQ((GetWindowLongPtrW(field, GWL_STYLE) & ES_PASSWORD) != 0, secret);
  }
  EXPECT_EQ(GetFocus(), FieldOf(settings, "编辑框3"));
}

// Reads the texts of the next message boxes over the settings window and answers each, from
// inside the box's own modal loop.
struct MessageBoxAnswer {
  std::wstring* texts = nullptr;
  WPARAM answer = IDOK;
  int* focused = nullptr;  // where the id of the button with the focus (Enter's) goes
};

struct MessageBoxReader {
  std::vector<MessageBoxAnswer> boxes;
  HWND answered = nullptr;  // the box answered last, until it has gone
  std::chrono::steady_clock::time_point deadline;
};

MessageBoxReader& Reader() {
  static MessageBoxReader reader;
  return reader;
}

BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  reinterpret_cast<std::wstring*>(texts)->append(TextOf(child)).append(L"\n");
  return TRUE;
}

void CALLBACK LookForMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  MessageBoxReader& reader = Reader();
  HWND box = FindWindowW(L"#32770", L"设置参数");
  if (box != nullptr && box == reader.answered && IsWindow(box))
    box = nullptr;  // still closing
  if (box == nullptr && std::chrono::steady_clock::now() < reader.deadline)
    return;
  if (box == nullptr) {
    KillTimer(nullptr, timer);
    ADD_FAILURE() << "no message box opened";
    return;
  }
  const MessageBoxAnswer next = reader.boxes.front();
  reader.boxes.erase(reader.boxes.begin());
  if (reader.boxes.empty())
    KillTimer(nullptr, timer);
  reader.answered = box;
  reader.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(next.texts));
  if (next.focused != nullptr)
    *next.focused = GetDlgCtrlID(GetFocus());
  PostMessageW(box, WM_COMMAND, next.answer, 0);
}

// The boxes in the order they open.
void AnswerNextMessageBoxes(std::vector<MessageBoxAnswer> boxes) {
  Reader() = {std::move(boxes), nullptr,
              std::chrono::steady_clock::now() + std::chrono::seconds(20)};
  SetTimer(nullptr, 0, 10, LookForMessageBox);
}

void ReadNextMessageBox(std::wstring& texts) {
  AnswerNextMessageBoxes({{&texts, IDOK}});
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Opens the settings window with 参数设置 and runs `action` on it; returns once it closed.
  void WithSettings(MainWindow& window, std::function<void(HWND)> action) {
    bool ran = false;
    OnNextSettingsWindow([&](HWND settings) {
      ran = true;
      action(settings);
    });
    SendMessageW(window.Control("按钮6"), BM_CLICK, 0, 0);  // returns when it has closed
    EXPECT_TRUE(ran);
    EXPECT_EQ(FindWindowW(L"SorvelSettingsWindow", nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window.Handle()));
  }

  config::Settings Stored() const { return config::LoadConfig(folder_.ConfigFile()); }

  testing::TempProgramFolder folder_;
};

TEST_F(SettingsWindowTest, ControlsAreBuiltFromTheTable) {
  MainWindow window;
  WithSettings(window, [&](HWND settings) {
    EXPECT_EQ(GetWindow(settings, GW_OWNER), window.Handle());
    EXPECT_FALSE(IsWindowEnabled(window.Handle()));  // modal
    ExpectBuiltFromTheTable(settings, app::SettingsReason::kAsked);
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
}

TEST_F(SettingsWindowTest, SavedSettingsAreInForceAndReloaded) {
  {
    MainWindow window;
    WithSettings(window, [](HWND settings) {
      SetField(settings, "编辑框3", L"我的论文\U00020BB7");
      SetField(settings, "编辑框1", L"  2015063000000001\r\n");  // pasted with white space
      SetField(settings, "编辑框2", L"\u300012345678\t");
      SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(TextOf(window.Handle()), L"Sorvel\u2014\u2014我的论文\U00020BB7");
    EXPECT_EQ(window.Credentials().Get().appId, "2015063000000001");
    EXPECT_EQ(window.Credentials().Get().appKey, "12345678");
    EXPECT_EQ(Stored().title, "我的论文𠮷");
    // The next opening shows the stored values in plain text.
    WithSettings(window, [](HWND settings) {
      const Fields shown = FieldsOf(settings);
      EXPECT_EQ(shown.title, L"我的论文\U00020BB7");
      EXPECT_EQ(shown.appId, L"2015063000000001");
      EXPECT_EQ(shown.key, L"12345678");
      PostMessageW(settings, WM_CLOSE, 0, 0);
    });
  }
  // The next start shows the same caption and has the credentials.
  MainWindow restarted;
  EXPECT_EQ(TextOf(restarted.Handle()), L"Sorvel\u2014\u2014我的论文\U00020BB7");
  EXPECT_EQ(restarted.Credentials().Get().appKey, "12345678");
}

// A title and credentials with characters GBK lacks are saved, shown in the caption and
// filled in again exactly as typed: nothing goes through the ANSI code page.
TEST_F(SettingsWindowTest, TitleAndCredentialsBeyondGbkComeBackAsTyped) {
  const std::wstring title = L"𠮷野家 CO₂ Gödel 😀";
  MainWindow window;
  WithSettings(window, [&](HWND settings) {
    SetField(settings, "编辑框3", title);
    SetField(settings, "编辑框1", L"id𠮷");
    SetField(settings, "编辑框2", L"ké😀");
    SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(TextOf(window.Handle()), L"Sorvel\u2014\u2014" + title);
  EXPECT_EQ(window.Credentials().Get().appId, "id𠮷");
  EXPECT_EQ(window.Credentials().Get().appKey, "ké😀");
  EXPECT_EQ(Stored().title, "𠮷野家 CO₂ Gödel 😀");
  WithSettings(window, [&](HWND settings) {
    const Fields shown = FieldsOf(settings);
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.appId, L"id𠮷");
    EXPECT_EQ(shown.key, L"ké😀");
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
  MainWindow restarted;
  EXPECT_EQ(TextOf(restarted.Handle()), L"Sorvel\u2014\u2014" + title);
}

TEST_F(SettingsWindowTest, EscAndTheCloseBoxSaveNothing) {
  folder_.Store("旧标题", "old-id", "old-key");
  MainWindow window;
  const std::wstring caption = TextOf(window.Handle());
  struct Way {
    const char* name;
    std::function<void(HWND)> close;
  };
  const Way ways[] = {
      {"Esc in a field", [](HWND s) { testing::PressKey(FieldOf(s, "编辑框2"), VK_ESCAPE); }},
      {"Esc on a button", [](HWND s) { testing::PressKey(FieldOf(s, "按钮2"), VK_ESCAPE); }},
      {"close box", [](HWND s) { PostMessageW(s, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    WithSettings(window, [&](HWND settings) {
      SetField(settings, "编辑框3", L"新标题");
      SetField(settings, "编辑框1", L"new-id");
      way.close(settings);
    });
    EXPECT_EQ(TextOf(window.Handle()), caption);
    EXPECT_EQ(window.Credentials().Get().appId, "old-id");
    EXPECT_EQ(Stored().title, "旧标题");
    EXPECT_EQ(Stored().appId, "old-id");
  }
}

TEST_F(SettingsWindowTest, EnterInAnyFieldSaves) {
  MainWindow window;
  for (const char* field : {"编辑框3", "编辑框1", "编辑框2"}) {
    SCOPED_TRACE(field);
    const std::wstring title = L"标题" + Wide(field);
    WithSettings(window, [&](HWND settings) {
      SetField(settings, "编辑框3", title);
      testing::PressKey(FieldOf(settings, field), VK_RETURN);
    });
    EXPECT_EQ(TextOf(window.Handle()), L"Sorvel\u2014\u2014" + title);
    EXPECT_EQ(Wide(Stored().title), title);
  }
}

TEST_F(SettingsWindowTest, ApplyOpensTheProductPageAndKeepsTheWindowOpen) {
  MainWindow window;
  std::vector<std::string> opened;
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  WithSettings(window, [&](HWND settings) {
    SetField(settings, "编辑框3", L"typed");
    SendMessageW(FieldOf(settings, "按钮1"), BM_CLICK, 0, 0);
    testing::PumpPending();
    EXPECT_TRUE(IsWindow(settings));
    EXPECT_EQ(FieldsOf(settings).title, L"typed");
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
  app::SetUrlOpener([](std::string_view) {});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://fanyi-api.baidu.com/api/trans/product/index");
  EXPECT_FALSE(folder_.ConfigExists());
}

// 选择框2 and the Tencent keys reach the form both ways and go into force on save;
// 获取腾讯云密钥 opens Tencent Cloud's key page and leaves the window open.
TEST_F(SettingsWindowTest, TheSecondServiceRowsAndTheKeysButton) {
  ASSERT_TRUE(config::SaveSecondService(false, "AKID旧", "old-secret"));
  MainWindow window;
  std::vector<std::string> opened;
  app::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  WithSettings(window, [&](HWND settings) {
    EXPECT_EQ(SendMessageW(FieldOf(settings, "选择框2"), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TextOf(FieldOf(settings, "编辑框4")), L"AKID旧");
    EXPECT_EQ(TextOf(FieldOf(settings, "编辑框5")), L"old-secret");
    SendMessageW(FieldOf(settings, "按钮3"), BM_CLICK, 0, 0);
    testing::PumpPending();
    EXPECT_TRUE(IsWindow(settings));
    SendMessageW(FieldOf(settings, "选择框2"), CB_SETCURSEL, 1, 0);
    SetField(settings, "编辑框5", L" new-secret\r\n");
    SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
  });
  app::SetUrlOpener([](std::string_view) {});
  EXPECT_EQ(opened, std::vector<std::string>{"https://console.cloud.tencent.com/cam/capi"});
  const services::SecondServiceChoice inForce = window.Presenter().SecondServiceInForce();
  EXPECT_EQ(inForce.service, services::SecondService::kTencent);
  EXPECT_EQ(inForce.tencent.secretId, "AKID旧");
  EXPECT_EQ(inForce.tencent.secretKey, "new-secret");
  const config::SecondServiceSettings stored = config::LoadSecondService();
  EXPECT_TRUE(stored.useTencent);
  EXPECT_EQ(stored.secretKey, "new-secret");
}

// Each 显示 box shows its own secret field in the clear while it is ticked.
TEST_F(SettingsWindowTest, TheRevealBoxesShowTheirSecretFields) {
  folder_.Store("", "id", "key");
  MainWindow window;
  WithSettings(window, [](HWND settings) {
    const auto dot = [&](const char* field) {
      return SendMessageW(FieldOf(settings, field), EM_GETPASSWORDCHAR, 0, 0);
    };
    EXPECT_EQ(TextOf(FieldOf(settings, "显示框1")), L"显示");
    SendMessageW(FieldOf(settings, "显示框1"), BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(FieldOf(settings, "显示框1"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(dot("编辑框2"), 0);
    EXPECT_EQ(dot("编辑框5"), 0x25CF);
    SendMessageW(FieldOf(settings, "显示框2"), BM_CLICK, 0, 0);
    EXPECT_EQ(dot("编辑框5"), 0);
    SendMessageW(FieldOf(settings, "显示框1"), BM_CLICK, 0, 0);
    EXPECT_EQ(dot("编辑框2"), 0x25CF);
    EXPECT_EQ(TextOf(FieldOf(settings, "编辑框2")), L"key");  // hiding changes nothing of the text
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
}

TEST_F(SettingsWindowTest, ModifyWithoutCredentialsOpensSettingsAndStartsNoJob) {
  MainWindow window;
  bool opened = false;
  OnNextSettingsWindow([&](HWND settings) {
    opened = true;
    // A line above the fields says why it opened; the rest stands one line lower.
    ExpectBuiltFromTheTable(settings, app::SettingsReason::kCredentialsMissing);
    SetField(settings, "编辑框1", L"id");
    SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
  });
  SendMessageW(window.Control("按钮1"), BM_CLICK, 0, 0);
  EXPECT_TRUE(opened);
  // Saved credentials are in force, but the press itself started nothing.
  EXPECT_EQ(window.Credentials().Get().appId, "id");
  EXPECT_EQ(window.Engine().CurrentJob(), 0u);
  // With one credential the next press starts a job.
  SendMessageW(window.Control("按钮1"), BM_CLICK, 0, 0);
  EXPECT_NE(window.Engine().CurrentJob(), 0u);
}

// A save that cannot reach Config.ini says why, names the file, and the settings still hold
// for this run.
TEST_F(SettingsWindowTest, FailedSaveTellsTheRealCause) {
  std::filesystem::create_directory(folder_.ConfigFile());  // a folder where the file should be
  MainWindow window;
  std::wstring shown;
  WithSettings(window, [&](HWND settings) {
    SetField(settings, "编辑框3", L"新标题");
    SetField(settings, "编辑框1", L"id");
    ReadNextMessageBox(shown);
    SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
  });
  EXPECT_NE(shown.find(L"Config.ini 的位置上是一个文件夹"), std::wstring::npos) << shown;
  EXPECT_NE(shown.find(folder_.ConfigFile().wstring()), std::wstring::npos) << shown;
  EXPECT_EQ(shown.find(L"id\n"), std::wstring::npos) << shown;
  EXPECT_EQ(TextOf(window.Handle()), L"Sorvel\u2014\u2014新标题");
  EXPECT_EQ(window.Credentials().Get().appId, "id");
}

// 保存历史记录 shows [Options] History and a save writes it; 清空历史 asks first, with 否 as the
// default button: 否 clears nothing, 是 clears and a message says so; the window stays open.
TEST_F(SettingsWindowTest, TheHistoryRows) {
  ASSERT_TRUE(config::SaveHistory(folder_.ConfigFile(), false));
  MainWindow window;
  std::wstring refused, asked, told;
  int refusedFocus = 0;
  WithSettings(window, [&](HWND settings) {
    EXPECT_EQ(SendMessageW(FieldOf(settings, "复选框3"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    AnswerNextMessageBoxes({{&refused, IDNO, &refusedFocus}});
    SendMessageW(FieldOf(settings, "按钮5"), BM_CLICK, 0, 0);
    AnswerNextMessageBoxes({{&asked, IDYES}, {&told, IDOK}});
    SendMessageW(FieldOf(settings, "按钮5"), BM_CLICK, 0, 0);
    EXPECT_NE(FindWindowW(L"SorvelSettingsWindow", nullptr), nullptr);
    SendMessageW(FieldOf(settings, "复选框3"), BM_CLICK, 0, 0);
    SendMessageW(FieldOf(settings, "按钮2"), BM_CLICK, 0, 0);
  });
  EXPECT_NE(refused.find(Wide(app::kHistoryClearQuestion)), std::wstring::npos) << refused;
  EXPECT_EQ(refusedFocus, IDNO);  // Enter answers 否
  EXPECT_NE(asked.find(Wide(app::kHistoryClearQuestion)), std::wstring::npos) << asked;
  EXPECT_NE(told.find(Wide(app::kHistoryClearedNotice)), std::wstring::npos) << told;
  EXPECT_TRUE(config::LoadHistory(folder_.ConfigFile()));
}

// Tab goes down the groups as the table lists them, the buttons last, and round to the title.
TEST_F(SettingsWindowTest, TabFollowsTheGroups) {
  std::vector<int> expected;
  for (const app::ControlEntry& control : app::SettingsControls()) {
    switch (control.kind) {
      case app::ControlKind::kField:
      case app::ControlKind::kSecretField:
      case app::ControlKind::kRevealToggle:
      case app::ControlKind::kButton:
      case app::ControlKind::kDefaultButton:
      case app::ControlKind::kChoice:
      case app::ControlKind::kCheckBox:
        expected.push_back(control.id);
        break;
      default:
        break;
    }
  }
  expected.push_back(expected.front());
  MainWindow window;
  WithSettings(window, [&](HWND settings) {
    std::vector<int> visited{GetDlgCtrlID(GetFocus())};
    for (std::size_t step = 1; step < expected.size(); ++step) {
      testing::PressKey(GetFocus(), VK_TAB);
      visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(visited, expected);
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
}

// 保存设置 and 取消 stand at the bottom right below everything else; 取消 closes as Esc does.
TEST_F(SettingsWindowTest, TheButtonsAtTheBottomAndCancelSavesNothing) {
  folder_.Store("旧标题", "old-id", "old-key");
  MainWindow window;
  const std::wstring caption = TextOf(window.Handle());
  WithSettings(window, [&](HWND settings) {
    RECT client{};
    GetClientRect(settings, &client);
    const RECT save = testing::PlaceOf(FieldOf(settings, "按钮2"));
    const RECT cancel = testing::PlaceOf(FieldOf(settings, "按钮4"));
    EXPECT_EQ(TextOf(FieldOf(settings, "按钮4")), L"取消");
    EXPECT_EQ(GetWindowLongPtrW(FieldOf(settings, "按钮2"), GWL_STYLE) & BS_TYPEMASK,
              BS_DEFPUSHBUTTON);
    EXPECT_EQ(save.top, cancel.top);
    EXPECT_LT(save.right, cancel.left);
    EXPECT_LE(client.right - cancel.right, Scale(12, WindowDpi(settings)));
    EXPECT_LE(client.bottom - cancel.bottom, Scale(16, WindowDpi(settings)));
    for (const app::ControlEntry& control : app::SettingsControls()) {
      if (control.id == 202 || control.id == 204 || control.id == 311)
        continue;
      EXPECT_LE(testing::PlaceOf(GetDlgItem(settings, control.id)).bottom, save.top)
          << control.name;
    }
    EXPECT_LT(testing::PlaceOf(FieldOf(settings, "版本标签")).right, save.left);
    SetField(settings, "编辑框3", L"新标题");
    SetField(settings, "编辑框1", L"new-id");
    SendMessageW(FieldOf(settings, "按钮4"), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(TextOf(window.Handle()), caption);
  EXPECT_EQ(window.Credentials().Get().appId, "old-id");
  EXPECT_EQ(Stored().title, "旧标题");
}

// How wide a text is in the control's own font, in the window's pixels.
SIZE TextExtent(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  const HGDIOBJ before =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return extent;
}

// At 100 %, 125 % and 150 % every text shows whole in its control: captions, check boxes,
// buttons, group titles, the lists' items, and the use lines with the largest figures of a
// normal month; the window fits a 1366 x 768 screen at 100 % and 125 %.
TEST_F(SettingsWindowTest, EveryTextFitsItsControlAtEachScale) {
  MainWindow window;
  WithSettings(window, [&](HWND settings) {
    SetField(settings, "标签5", Wide(accounts::MonthlyUseLine(2'000'000, 2'000'000)));
    SetField(settings, "标签9", Wide("腾讯云" + accounts::MonthlyUseLine(5'000'000, 5'000'000)));
    for (const UINT dpi : {96u, 120u, 144u}) {
      SCOPED_TRACE(dpi);
      const app::LayoutSize outer = app::SettingsOuterSize(app::SettingsReason::kAsked);
      RECT suggested{0, 0, Scale(outer.width, dpi), Scale(outer.height, dpi)};
      SendMessageW(settings, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
      RECT shown{};
      GetWindowRect(settings, &shown);
      if (dpi <= 120) {
        EXPECT_LE(shown.right - shown.left, 1366);
        EXPECT_LE(shown.bottom - shown.top, 768 - 48);
      }
      const int checkBox = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + Scale(4, dpi);
      for (const app::ControlEntry& control : app::SettingsControls()) {
        SCOPED_TRACE(control.name);
        HWND handle = GetDlgItem(settings, control.id);
        const RECT place = testing::PlaceOf(handle);
        if (control.kind != app::ControlKind::kChoice) {  // placed anew at the new scale
          const RECT expected =
              ScaleRect(ToRect(app::PlaceInWindow(app::SettingsControls(), control)), dpi);
          EXPECT_TRUE(EqualRect(&place, &expected));
        }
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        TEXTMETRICW metrics{};
        {
          HDC dc = GetDC(handle);
          const HGDIOBJ before =
              SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)));
          GetTextMetricsW(dc, &metrics);
          SelectObject(dc, before);
          ReleaseDC(handle, dc);
        }
        const SIZE text = TextExtent(handle, TextOf(handle));
        switch (control.kind) {
          case app::ControlKind::kLeftLabel:
          case app::ControlKind::kCentredLabel:
            EXPECT_LE(text.cx, width);
            EXPECT_LE(metrics.tmHeight, height);
            break;
          case app::ControlKind::kButton:
          case app::ControlKind::kDefaultButton:
            EXPECT_LE(text.cx + Scale(8, dpi), width);
            EXPECT_LE(metrics.tmHeight + Scale(6, dpi), height);
            break;
          case app::ControlKind::kCheckBox:
          case app::ControlKind::kRevealToggle:
            EXPECT_LE(checkBox + text.cx, width);
            EXPECT_LE(metrics.tmHeight, height);
            break;
          case app::ControlKind::kGroupBox:
            EXPECT_LE(text.cx + Scale(16, dpi), width);
            break;
          case app::ControlKind::kField:
          case app::ControlKind::kSecretField:
            EXPECT_LE(metrics.tmHeight + Scale(4, dpi), height);
            break;
          case app::ControlKind::kChoice:
            for (const std::string_view item : app::ChoiceItems(control)) {
              EXPECT_LE(TextExtent(handle, Wide(std::string(item))).cx +
                            GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) + Scale(6, dpi),
                        width);
            }
            break;
          case app::ControlKind::kTextBox:
          case app::ControlKind::kProgressBar:
            break;
        }
      }
    }
    PostMessageW(settings, WM_CLOSE, 0, 0);
  });
}

}  // namespace
}  // namespace sorvel::win
