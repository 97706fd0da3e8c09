#pragma once
// Views without a window toolkit, for the presenters' tests: they keep what they are told to
// show, report what a real window would report, and let the test stand in for the UI thread.

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_presenter.h"
#include "app/main_view.h"
#include "app/settings_form.h"
#include "app/window_texts.h"
#include "config/config_location.h"
#include "config/temp_folder.h"
#include "support/test_pacer_clock.h"
#include "text/encoding.h"

namespace sorvel::app::testing {

// The clock for a presenter under test whose subject is not the pace: requests keep their
// order and spacing on it, but no test waits for them.
inline std::shared_ptr<services::PacerClock> InstantPacerClock() {
  return std::make_shared<sorvel::testing::TestPacerClock>(true);
}

inline std::u16string U16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}
inline std::string U8(std::u16string_view utf16) {
  return text::Utf16ToUtf8(utf16);
}

// The program's folder, and so its Config.ini, in a fresh temporary folder for one test.
class ProgramFolder {
 public:
  ProgramFolder() { config::SetProgramFolderForTesting(folder_.Path()); }
  ~ProgramFolder() { config::SetProgramFolderForTesting({}); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::filesystem::path Path() const { return folder_.Path(); }
  std::filesystem::path ConfigFile() const { return folder_ / "Config.ini"; }
  // Appends lines (UTF-8, CR LF added) to Config.ini.
  void Append(const std::string& lines) {
    const std::string old =
        std::filesystem::exists(ConfigFile()) ? config::testing::ReadFile(ConfigFile()) : "";
    config::testing::WriteFile(ConfigFile(), old + lines);
  }

 private:
  config::testing::TempFolder folder_;
};

// A main window that holds its boxes' texts with CR LF line breaks, as a Win32 edit control
// does. The test thread is its UI thread: Pump() carries out what workers asked for.
class FakeMainView final : public MainView {
 public:
  // The presenter that gets the change events; set once it exists.
  MainPresenter* presenter = nullptr;
  // What a modal settings window does while it is open.
  std::function<void(SettingsReason, SettingsTarget&)> onSettings;
  // What the modal 历史 list does while it is open.
  std::function<void(HistorySource&)> onHistory;
  int historyOpened = 0;

  std::array<std::u16string, 7> boxes{};  // 1..6
  std::map<std::string, std::u16string, std::less<>> controlTexts;
  std::u16string caption = U16("Sorvel");
  std::optional<std::u16string> sourceNotice;
  std::array<std::vector<text::SharedRun>, 7> marks{};
  std::array<int, 7> textsSet{};           // how often each box's text was replaced
  std::array<int, 7> marksSet{};           // how often each box's marks were replaced
  std::vector<text::SharedRun> keptMarks;  // the source box's underlined kept items
  std::optional<std::u16string> clipboard;
  std::map<int, std::chrono::milliseconds> timers;
  std::vector<SettingsReason> settingsOpened;
  std::vector<std::string> openedUrls;
  std::vector<std::u16string> messages;
  int theme = 0;
  bool fifthResultHidden = false;
  // The chapter's side: what the open dialog gives, how the question box is answered (and the
  // questions it showed), the progress bar and whether the source box is read-only.
  std::optional<std::u16string> chosenDocument;
  bool startAnswer = true;
  std::vector<std::string> questions;
  std::pair<int, int> progress{0, 0};
  bool sourceReadOnly = false;

  FakeMainView() { boxes[1] = U16(kWelcomeText); }

  // The user edits a box: its text changes and the change event follows.
  // The box's text replaced, then a pause in typing: what follows a key has followed.
  void Type(int box, std::string_view utf8) {
    Key(box, utf8);
    Pause();
  }
  // The box's text replaced as a key would, with no pause after it.
  void Key(int box, std::string_view utf8) { SetBoxText(box, U16(utf8)); }
  // Typing pauses: the pause's timer, when it was started, elapses.
  void Pause() {
    if (timers.erase(kTypingPauseTimer) > 0 && presenter != nullptr)
      presenter->TimerElapsed(kTypingPauseTimer);
  }
  std::string Box(int box) const { return U8(boxes[static_cast<std::size_t>(box)]); }
  std::string Text(std::string_view name) const {
    const auto found = controlTexts.find(name);
    return found == controlTexts.end() ? std::string() : U8(found->second);
  }

  std::u16string BoxText(int box) const override { return boxes[static_cast<std::size_t>(box)]; }
  void SetBoxText(int box, std::u16string_view text) override {
    boxes[static_cast<std::size_t>(box)] = text;
    ++textsSet[static_cast<std::size_t>(box)];
    if (presenter != nullptr)
      presenter->BoxChanged(box);
  }
  void SetControlText(std::string_view name, std::u16string_view text) override {
    controlTexts.insert_or_assign(std::string(name), std::u16string(text));
  }
  void SetCaption(std::u16string_view text) override { caption = text; }
  void ShowSourceNotice(std::u16string_view notice) override { sourceNotice = notice; }
  void HideSourceNotice() override { sourceNotice.reset(); }
  void MarkKeptItems(std::span<const text::SharedRun> runs) override {
    keptMarks.assign(runs.begin(), runs.end());
  }
  void MarkRuns(int box, std::span<const text::SharedRun> runs) override {
    marks[static_cast<std::size_t>(box)].assign(runs.begin(), runs.end());
    ++marksSet[static_cast<std::size_t>(box)];
  }
  bool CopyBox(int box) override {
    const std::u16string& text = boxes[static_cast<std::size_t>(box)];
    if (text.empty())
      return false;
    clipboard = text;
    return true;
  }
  void StartTimer(int timer, std::chrono::milliseconds after) override { timers[timer] = after; }
  void ApplyTheme(int style) override { theme = style; }
  void HideFifthResult() override { fifthResultHidden = true; }
  void OpenHistory(HistorySource& source) override {
    ++historyOpened;
    if (onHistory)
      onHistory(source);
  }
  void OpenSettings(SettingsReason reason, SettingsTarget& target) override {
    settingsOpened.push_back(reason);
    if (onSettings)
      onSettings(reason, target);
  }
  void OpenUrl(std::string_view url) override { openedUrls.emplace_back(url); }
  void ShowMessage(std::u16string_view message) override { messages.emplace_back(message); }
  std::optional<std::u16string> ChooseDocument() override { return chosenDocument; }
  bool AskToStart(std::u16string_view question) override {
    questions.push_back(U8(question));
    return startAnswer;
  }
  void SetProgress(int done, int all) override { progress = {done, all}; }
  void SetSourceReadOnly(bool readOnly) override { sourceReadOnly = readOnly; }
  void WakeForBridge() override {
    {
      std::lock_guard lock(mutex_);
      ++wakes_;
    }
    woken_.notify_all();
  }

  // Stands in for the UI thread's event loop until `done` holds or the limit passes: every
  // wake is answered with the presenter's BridgeWoken(). The result of `done`.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (done())
        return true;
      {
        std::unique_lock lock(mutex_);
        if (!woken_.wait_until(
                lock,
                std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                [&] { return wakes_ > 0; })) {
          if (std::chrono::steady_clock::now() >= end)
            return done();
          continue;
        }
        wakes_ = 0;
      }
      presenter->BridgeWoken();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

// A settings window's fields and what the form told it.
class FakeSettingsView final : public SettingsView {
 public:
  std::map<std::string, std::u16string, std::less<>> fields;
  std::map<std::string, int, std::less<>> choices;
  std::map<std::string, bool, std::less<>> checks;
  std::map<std::string, bool, std::less<>> secretsShown;  // by field, as ShowSecret last set it
  std::vector<std::string> warnings;
  std::vector<std::string> informations;
  std::vector<std::string> questions;
  bool answerYes = false;  // how the user answers a question box
  std::vector<std::string> openedUrls;
  bool closed = false;
  bool closedUnsaved = false;

  void Type(std::string_view name, std::string_view utf8) {
    fields.insert_or_assign(std::string(name), U16(utf8));
  }
  std::string Field(std::string_view name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : U8(found->second);
  }

  std::u16string FieldText(std::string_view name) const override {
    const auto found = fields.find(name);
    return found == fields.end() ? std::u16string() : found->second;
  }
  void SetFieldText(std::string_view name, std::u16string_view text) override {
    fields.insert_or_assign(std::string(name), std::u16string(text));
  }
  int Choice(std::string_view name) const override {
    const auto found = choices.find(name);
    return found == choices.end() ? 0 : found->second;
  }
  void SetChoice(std::string_view name, int item) override {
    choices.insert_or_assign(std::string(name), item);
  }
  bool Checked(std::string_view name) const override {
    const auto found = checks.find(name);
    return found != checks.end() && found->second;
  }
  void SetChecked(std::string_view name, bool checked) override {
    checks.insert_or_assign(std::string(name), checked);
  }
  void ShowSecret(std::string_view field, bool shown) override {
    secretsShown.insert_or_assign(std::string(field), shown);
  }
  void ShowWarning(std::u16string_view message) override { warnings.push_back(U8(message)); }
  void ShowInformation(std::u16string_view message) override {
    informations.push_back(U8(message));
  }
  bool AskYesNo(std::u16string_view question) override {
    questions.push_back(U8(question));
    return answerYes;
  }
  void OpenUrl(std::string_view url) override { openedUrls.emplace_back(url); }
  void Close() override { closed = true; }
  void CloseUnsaved() override { closedUnsaved = true; }
};

}  // namespace sorvel::app::testing
