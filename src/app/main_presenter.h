#pragma once
// What the main window does, whatever it is drawn with: the start-up steps, the live counters
// and overlap shares of the boxes, 修改, 复制 with its confirmation, 参数设置, the engine's
// reads and writes of the boxes, 参考五（逐句择优） and the order of things at shut-down. The Qt
// and the Win32 window are views (main_view.h) that forward their events here.

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/baidu_edition.h"
#include "accounts/usage_ledger.h"
#include "app/box_bridge.h"
#include "app/chapter_document.h"
#include "app/control_table.h"
#include "app/history_list.h"
#include "app/history_recorder.h"
#include "app/main_view.h"
#include "app/settings_form.h"
#include "jobs/chapter_progress.h"
#include "jobs/paraphraser.h"
#include "services/common/credentials.h"
#include "services/common/request_pacer.h"
#include "store/local_store.h"
#include "store/store_translation_cache.h"
#include "text/best_of_sentences.h"
#include "text/kept_items.h"
#include "text/overlap.h"

namespace sorvel::app {

// How long a copy button says "已复制".
inline constexpr std::chrono::milliseconds kCopiedShownFor{1000};
// After a key, how long typing must pause before the shares, marks and 参考五 follow; and the
// largest change of a box's length that counts as typing (a paste or a cut goes at once).
inline constexpr std::chrono::milliseconds kTypingPause{150};
inline constexpr std::size_t kTypedChange = 4;
// The timer of that pause (the copy buttons' timers carry their box's number).
inline constexpr int kTypingPauseTimer = 100;

class MainPresenter final : public SettingsTarget, public HistorySource {
 public:
  // The engine's service addresses and the shortest marked run come from Config.ini. The
  // requests to each service are paced on `pacerClock` (tests give a clock of their own).
  explicit MainPresenter(MainView& view, std::shared_ptr<services::PacerClock> pacerClock =
                                             services::SteadyPacerClock());
  ~MainPresenter() override;  // ShutDown()
  MainPresenter(const MainPresenter&) = delete;
  MainPresenter& operator=(const MainPresenter&) = delete;

  // The window and its controls exist (编辑框1 holds the welcome text): themed look 3, the
  // stored settings, the caption with the stored title, the first counts and shares.
  void Start();

  // Events the view forwards.
  void BoxChanged(int box);
  // A click on a button, by its layout name (按钮1..6): what it does comes from MainButtons().
  void ButtonClicked(std::string_view name);
  // 修改: a notice over the source box and nothing else when it holds no text (white space
  // only counts as none); else the settings window when both credentials are empty; else a
  // new job, with the waiting notice in all four result boxes at once.
  void ModifyClicked();
  void CopyClicked(int box);
  // 参数设置: the settings window, modal; returns when it has closed.
  void SettingsClicked();
  // 历史: the list of kept presses, modal; returns when it has closed.
  void HistoryClicked();
  void TimerElapsed(int timer);
  // F1: the user guide, opened by the desktop (the browser) from where the program was
  // installed; a message says so when it is not there.
  void GuideRequested();
  // The UI thread's turn to carry out what workers asked of the boxes.
  void BridgeWoken();
  // A chapter (main_presenter_chapter.cpp). 打开文档…: the open dialog, then OpenDocument().
  void OpenDocumentClicked();
  // Opens a document (the dialog's choice, a file dropped on the window, the command line):
  // the source box shows its paragraphs one per line, read-only, and the caption names it. A
  // document that cannot be opened only says why; nothing changes and nothing is sent.
  void OpenDocument(const std::filesystem::path& path);
  // 关闭文档: back to the passage the source box held before.
  void CloseDocument();
  // 保存文档: writes the copy again from 参考五 as the user edited it (one line a paragraph).
  void SaveDocument();
  bool HasDocument() const { return chapter_ != nullptr; }

  // True while a key's shares, marks or 参考五 wait for typing to pause.
  bool AwaitsTypingPause() const;
  // True once the last press's job has ended and the UI thread has handled its end (参考五
  // composed, the press handed to the store); a worker's last write alone is not that.
  bool JobSettled() const;
  // What a tooltip over 参考五 says at the UTF-16 offset of its text: the result the sentence
  // there came from ("来自参考二"); empty where none did or after the user edited the box.
  std::u16string BestOfOriginAt(std::size_t offset) const;

  // Before the window goes: first every worker waiting on a box is released, then every job
  // is stopped and its workers are joined, and this month's use is saved. Afterwards no
  // worker runs and nothing reaches the view. Safe to call more than once.
  void ShutDown();
  // The system is about to end the program: a termination signal, or the desktop session
  // ending (log-off, shut-down). This month's use is saved at once, since the program may be
  // ended without its window closing; the jobs run on until the view closes the window or
  // the program is ended. Safe to call at any time, also more than once.
  void SessionEnding();

  // The history, for the 历史 list. Restoring stops a running job first, so that nothing
  // of it lands in the boxes afterwards; nothing is sent.
  std::vector<store::PressSummary> ListHistory(std::string_view search) override;
  bool RestoreHistory(std::int64_t id) override;
  bool RemoveHistory(std::int64_t id) override;
  // Every press and every kept translation, and the store file's free pages; with history
  // off too (the settings' 清空历史), what earlier runs kept in the file beside Config.ini.
  bool ClearHistory() override;
  // Whether presses and translations are kept from now on (the settings' 保存历史记录; the
  // caller saves [Options] History). Off: nothing more is written or read.
  void ApplyHistoryKept(bool keep) override;
  bool HistoryKept() const { return historyOn_; }
  // The store in use; null when history is off or no store could be had. Waits for the presses
  // still being written.
  store::LocalStore* Store();

  void ApplySettings(const config::Settings& settings) override;
  void ApplySecondService(const services::SecondServiceChoice& choice) override;
  // The edition's pace and request length, and the guard, go into force at once.
  void ApplyBaiduAccount(const config::BaiduAccountSettings& account) override;
  void ApplyKeepRules(const text::KeepRules& rules) override;
  config::StoredUsage MonthlyUse() override;

  // This month's use as counted so far. Baidu reservations reach Config.ini at once; the rest
  // when a job ends or is replaced, at shut-down, and when the system ends the program.
  accounts::UsageLedger& Usage() { return *usage_; }
  accounts::BaiduAccount BaiduAccount() const { return baiduAccount_->Get(); }
  services::RequestPacer& BaiduPacer() { return *baiduPacer_; }

  jobs::Paraphraser& Engine() { return *paraphraser_; }
  // The engine's way into the boxes (for tests of a window's wake).
  jobs::BoxAccess& Bridge() { return *bridge_; }
  const services::CredentialStore& Credentials() const { return credentials_; }
  services::SecondServiceChoice SecondServiceInForce() const { return secondService_->Get(); }
  int MatchRun() const { return matchRun_; }
  bool ShowsBestOfSentences() const { return bestOfSentences_; }
  text::KeepRules KeepRules() const { return keepRules_->Get(); }
  // The kept items the version in a result box lost, as its reason line names them.
  std::vector<std::string> LostItems(int box) const;
  // The reason line beside a result box ("未能保留：…"), empty when there is none.
  const std::u16string& Reason(int box) const { return reasons_.at(static_cast<std::size_t>(box)); }

 private:
  // The marks and share of a result box's current text.
  void RefreshShare(int box, const std::u16string& text);
  // A job's write: the version into the box, its reason line beside it.
  void ShowResult(int box, const std::u16string& result);
  void SetReason(int box, const std::u16string& reason);
  // The shares, marks and 参考五 of the boxes changed since the last refresh.
  void RefreshPending();
  // Replaces a box's text as the program's own write (measured at once, never as typing).
  void WriteBox(int box, std::u16string_view text);
  // What 参考一..四 hold, read once for each change.
  using VersionTexts = std::array<std::u16string, 4>;
  VersionTexts ReadVersions() const;
  // 参考五 composed again from what the source and 参考一..四 hold now, `shown` being what 参考五
  // holds; nothing while a job still writes them (its end composes) or when the box is switched
  // off. True when the box took a new text (its change event has measured it); otherwise its
  // share is the caller's.
  bool ComposeBestOfSentences(const std::u16string& source, VersionTexts versions,
                              const std::u16string& shown);
  bool ComposeBestOfSentences();  // with what the boxes hold
  // Whether 参考五 is composed now: switched on, no job writing the versions, not shut down.
  bool ComposesBestOf() const;
  // After a press: the source box's kept items underlined and counted in the notice over it.
  void ShowKeptItems();
  // Writes this month's use to Config.ini when it changed since the last save.
  void SaveUsage();
  // The store beside Config.ini, opened when history is kept (and the cache put to use), and
  // the thread that checks it and writes presses into it.
  void OpenStore();
  void StartRecorder();
  // The notice that opening the store set a broken file aside, once.
  void TellStoreSetAside();
  // After a job ended: the press, as the boxes show it, goes to the store off this thread.
  void RecordPress();
  // Fills the boxes, the shares and the kept items' marks as the press left them.
  void RestorePress(const store::PressRecord& press);
  jobs::JobSettings JobSettingsFromConfig();
  // 修改 with a document open: the cost question, then the chapter's job.
  void ModifyChapter();
  // The line and bar of the chapter's progress as the job has it now.
  void ShowChapterProgress();
  // After the chapter's job ended: the copy written from 参考五 (or 参考一 when it is hidden).
  void FinishChapter();
  // Writes the copy from `text`, one line a paragraph, and says where it went.
  void WriteChapter(const std::u16string& text);
  // Empties the result boxes shown (or puts `shown` in each) and clears their reason lines.
  void ClearResults(const std::u16string& shown = {});
  // Stops the job whose end the window still waits for; its end then writes nothing.
  void StopAwaitedJob();
  // The waiting notice in every result box shown, their reason lines cleared: a job started.
  void ShowWaitingNotices();
  void ShowCaption();
  // What the source box's kept items are found by: the user's rules, and with a document open
  // its own kept items too.
  text::KeepRules RulesInForce() const;
  // Whether a PDF's broken lines are joined: never in a chapter, whose lines are paragraphs.
  bool JoinsBrokenLines() const { return joinBrokenLines_ && chapter_ == nullptr; }

  MainView& view_;
  const std::shared_ptr<services::PacerClock> pacerClock_;
  services::CredentialStore credentials_;
  // The service beside Baidu and the Tencent keys, shared with the engine.
  std::shared_ptr<services::SecondServiceStore> secondService_ =
      std::make_shared<services::SecondServiceStore>();
  int matchRun_;
  text::SharedRunFinder sources_;
  bool started_ = false;
  // 参考五: shown, the last composition and where its pieces came from (cleared by an edit of
  // the box), and whether the current job is still to end before it is composed.
  bool bestOfSentences_;
  std::u16string composed_;
  std::vector<text::SentenceOrigin> origins_;
  bool awaitingJob_ = false;
  // By box: the text's length at its last change, and whether its shares await a refresh.
  std::array<std::size_t, kMainBoxes> lengths_{};
  std::array<bool, kMainBoxes> pendingRefresh_{};
  bool writingBox_ = false;
  bool bestOfEditedLast_ = false;  // the user's latest edit was one of 参考五
  bool shutDown_ = false;
  jobs::JobId runningJob_ = 0;
  // The highest job id whose workers have all ended; set by a worker.
  std::atomic<jobs::JobId> endedJob_{0};
  // The Baidu account as last saved, this month's use and the Baidu pacer, shared with the
  // engine's workers.
  std::shared_ptr<services::LockedValue<accounts::BaiduAccount>> baiduAccount_;
  std::shared_ptr<accounts::UsageLedger> usage_;
  std::shared_ptr<services::RequestPacer> baiduPacer_;
  // What must come back as typed, shared with the engine; whether the source box shows the
  // items the last press kept.
  std::shared_ptr<services::LockedValue<text::KeepRules>> keepRules_ =
      std::make_shared<services::LockedValue<text::KeepRules>>();
  bool keptItemsShown_ = false;
  // The reason line beside each result box, by box number.
  std::array<std::u16string, kMainBoxes + 1> reasons_;
  // Whether a job joins the lines a PDF's page broke before sending ([Options] JoinBrokenLines).
  bool joinBrokenLines_ = true;
  // Set by a job's last worker: the use is saved at the UI thread's next turn.
  std::atomic<bool> usageDue_{false};
  // The history: kept unless [Options] History=0; the store (none when off or when it could
  // not be had), what opening it found, the thread that writes presses, the cache the legs
  // see, and what the boxes' shares and the last press's kept items were.
  bool historyOn_;
  std::shared_ptr<store::LocalStore> store_;
  store::OpenReport storeReport_;
  std::shared_ptr<store::StoreTranslationCache> cache_ =
      std::make_shared<store::StoreTranslationCache>();
  std::unique_ptr<HistoryRecorder> recorder_;
  std::atomic<bool> historyFailed_{false};
  // The new name of a store file that failed the check after start-up, for the notice.
  std::mutex renewedMutex_;
  std::string renewedName_;
  std::atomic<bool> closing_{false};
  std::array<int, kMainBoxes + 1> shares_{-1, -1, -1, -1, -1, -1, -1};
  std::vector<text::SharedRun> keptRuns_;
  bool restoring_ = false;
  // The caption as the settings give it (without a document's name).
  std::u16string caption_ = u"Sorvel";
  // The open document, what the source box held before it, and the chapter job's progress,
  // told by its workers.
  std::unique_ptr<ChapterDocument> chapter_;
  // The open document's kept items as their texts, each once: found when it opens, as every
  // key's kept-item marks and every composition go by them.
  std::vector<std::string> chapterKept_;
  std::u16string passageText_;
  std::shared_ptr<jobs::ChapterProgress> progress_;
  std::atomic<bool> progressDue_{false};
  bool chapterJob_ = false;  // the job under way is the chapter's
  // Declared before the engine, which uses it, so it is destroyed after it.
  std::unique_ptr<BoxBridge> bridge_;
  std::unique_ptr<jobs::Paraphraser> paraphraser_;
};

}  // namespace sorvel::app
