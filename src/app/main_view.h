#pragma once
// What the main window's presenter asks of a window toolkit: the Qt and the Win32 window
// each implement this, build their controls from MainControls() and forward their events to
// the presenter. Everything here runs on the UI thread, except WakeForBridge().
//
// Texts cross this interface in UTF-16, the windows' own encoding. Boxes are numbered as
// their layout names (1 for 编辑框1 .. 6 for 编辑框6); other controls are named by their
// layout names.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/control_table.h"
#include "text/overlap.h"

namespace sorvel::app {

class SettingsTarget;
class HistorySource;

class MainView {
 public:
  virtual ~MainView() = default;

  // The whole text of a box as the box holds it: its own line breaks (LF or CR LF).
  virtual std::u16string BoxText(int box) const = 0;
  // Replaces the whole text of a box. The text has CR LF (or a lone CR or LF) for each line
  // break. The box raises its change event as for any other change.
  virtual void SetBoxText(int box, std::u16string_view text) = 0;
  // The text of a label, a button or another control that shows one.
  virtual void SetControlText(std::string_view name, std::u16string_view text) = 0;
  virtual void SetCaption(std::u16string_view caption) = 0;

  // The notice that lies over the source box, moving no control, until hidden.
  virtual void ShowSourceNotice(std::u16string_view notice) = 0;
  virtual void HideSourceNotice() = 0;

  // Marks (light amber) the given stretches of a result box, UTF-16 offsets into the text as
  // BoxText gave it, replacing the marks it had. Formatting only: the text, its undo history,
  // the caret and the selection stay as they are.
  virtual void MarkRuns(int box, std::span<const text::SharedRun> runs) = 0;
  // Underlines (lightly, not in the amber of the overlap marking) the stretches of the source
  // box that the last press kept as typed, UTF-16 offsets as for MarkRuns, replacing the ones
  // before; formatting only, like MarkRuns.
  virtual void MarkKeptItems(std::span<const text::SharedRun> runs) = 0;

  // Copies the whole text of the box to the clipboard as the box's own copy command does,
  // leaving the caret and the selection as they were. False when the box was empty and
  // nothing was copied.
  virtual bool CopyBox(int box) = 0;

  // Calls the presenter's TimerElapsed(timer) once, after `after`; a timer started again
  // before then starts anew.
  virtual void StartTimer(int timer, std::chrono::milliseconds after) = 0;

  // The window theming, switched on once at start-up with a style number (the program uses 3).
  virtual void ApplyTheme(int style) = 0;

  // At start-up, when 参考五 is switched off: its row (InFifthResultRow) is hidden and the
  // window takes the first size, smallest size and places of the four results' layout
  // (MainFirstClient(false), MainPlace(..., false)).
  virtual void HideFifthResult() = 0;

  // Opens the settings window modally over this one and returns when it has closed; its save
  // puts the settings into force through `target`.
  virtual void OpenSettings(SettingsReason reason, SettingsTarget& target) = 0;

  // Opens an address (UTF-8: a web or file: address) through app::OpenUrl with the desktop's
  // or the shell's "open" as the system's opener.
  virtual void OpenUrl(std::string_view url) = 0;
  // A message box over the window with the program's name as its caption; returns when the
  // user has closed it.
  virtual void ShowMessage(std::u16string_view message) = 0;
  // Opens the 历史 list modally over this one (a HistoryList over `source`) and returns when it
  // has closed.
  virtual void OpenHistory(HistorySource& source) = 0;

  // The chapter's side. The open dialog for a .docx or .txt: the path chosen, nullopt when the
  // user cancelled.
  virtual std::optional<std::u16string> ChooseDocument() = 0;
  // A question box over the window: true when the user starts (its default button, Enter),
  // false when they cancel (its other button, Esc, closing it).
  virtual bool AskToStart(std::u16string_view question) = 0;
  // The progress bar: `done` of `all` (all 0: empty).
  virtual void SetProgress(int done, int all) = 0;
  // Whether the user may edit the source box (not while it shows a document's paragraphs).
  virtual void SetSourceReadOnly(bool readOnly) = 0;

  // Called on a worker thread: has the UI thread call the presenter's BridgeWoken() soon.
  // Must not block.
  virtual void WakeForBridge() = 0;
};

}  // namespace sorvel::app
