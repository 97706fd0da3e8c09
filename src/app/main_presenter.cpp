#include "app/main_presenter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/box_notices.h"
#include "app/box_text.h"
#include "app/button_commands.h"
#include "app/control_names.h"
#include "app/kept_item_marks.h"
#include "app/reason_lines.h"
#include "app/user_guide.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "config/config_location.h"
#include "config/options.h"
#include "config/usage_file.h"
#include "jobs/job_texts.h"
#include "jobs/paraphraser.h"
#include "services/baidu/baidu_pace.h"
#include "services/common/diagnostics.h"
#include "services/common/leg_notices.h"
#include "text/count_characters.h"
#include "text/encoding.h"
#include "text/travelled_text.h"
#include "util/unix_time.h"

namespace sorvel::app {
namespace {

// 参考一..四 come from the job; 参考五 is composed from them.
constexpr int kFirstResultBox = kFirstVersionBox;
constexpr int kLastResultBox = kBestOfSentencesBox;

bool IsBox(int box) {
  return box >= kSourceBox && box <= kLastResultBox;
}

bool IsResultBox(int box) {
  return box >= kFirstResultBox && box <= kLastResultBox;
}

std::u16string Utf16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}

jobs::JobSettings SettingsFromConfig(std::shared_ptr<services::SecondServiceStore> second) {
  const config::Endpoints endpoints = config::LoadEndpoints();
  jobs::JobSettings settings;
  settings.baiduUrl = endpoints.baidu;
  settings.sogouUrl = endpoints.sogou;
  settings.tencentUrl = endpoints.tencent;
  settings.joinBrokenLines = config::LoadJoinBrokenLines();
  const config::SecondServiceSettings stored = config::LoadSecondService();
  settings.tencentRegion = stored.region;
  second->Set(
      {stored.useTencent ? services::SecondService::kTencent : services::SecondService::kSogou,
       {stored.secretId, stored.secretKey}});
  settings.secondService = std::move(second);
  return settings;
}

// Empties the store file that no store of this run has open. True when nothing is kept in it
// afterwards: also when there is no file at all.
bool ClearStoreFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error))
    return !error;
  store::OpenReport report;
  const std::unique_ptr<store::LocalStore> store =
      store::LocalStore::Open(file, store::StoreOptions{}, &report);
  if (!store || !store->Clear())
    return false;
  // A broken file was renamed aside on the way: the texts in it go too.
  if (report.setAside.empty())
    return true;
  for (const char* journal : {"-wal", "-shm"}) {
    std::filesystem::path part = report.setAside;
    part += journal;
    std::filesystem::remove(part, error);
  }
  return std::filesystem::remove(report.setAside, error) && !error;
}

}  // namespace

MainPresenter::MainPresenter(MainView& view, std::shared_ptr<services::PacerClock> pacerClock)
    : view_(view),
      pacerClock_(std::move(pacerClock)),
      matchRun_(config::LoadMatchRun()),
      bestOfSentences_(config::LoadBestOfSentences()),
      // A build without a store keeps no history, and says nothing of it at each press.
      historyOn_(store::LocalStore::Available() && config::LoadHistory()) {
  if (historyOn_)
    OpenStore();
  bridge_ = std::make_unique<BoxBridge>(BoxBridge::Hooks{
      .readSource = [this] { return CoreText(view_.BoxText(kSourceBox)); },
      .writeResult =
          [this](jobs::ResultBox box, const std::string& text) {
            ShowResult(static_cast<int>(box), WindowText(text));
          },
      .currentJob = [this] { return paraphraser_->CurrentJob(); },
      .wake = [this] { view_.WakeForBridge(); },
  });
  paraphraser_ =
      std::make_unique<jobs::Paraphraser>(JobSettingsFromConfig(), credentials_, *bridge_);
}

jobs::JobSettings MainPresenter::JobSettingsFromConfig() {
  jobs::JobSettings settings = SettingsFromConfig(secondService_);
  // What the job sends is what 参考五 and the kept items are worked out on.
  joinBrokenLines_ = settings.joinBrokenLines;
  const accounts::BaiduAccount account = config::LoadBaiduAccount();
  baiduAccount_ = std::make_shared<services::LockedValue<accounts::BaiduAccount>>();
  baiduAccount_->Set(account);
  settings.baiduAccount = baiduAccount_;
  // One month's use for every running copy: the ledger counts into Config.ini's [Usage].
  usage_ = std::make_shared<accounts::UsageLedger>(std::make_shared<config::UsageFile>());
  settings.usage = usage_;
  // Spaced at the edition's rate from the first request.
  baiduPacer_ = services::EditionPacer(account.edition, pacerClock_);
  settings.baiduPacer = baiduPacer_;
  settings.pacerClock = pacerClock_;  // for the Tencent pacer the engine makes
  keepRules_->Set(config::LoadKeepRules());
  settings.keepRules = keepRules_;
  // Switched on and off with the history; empty while it is off.
  settings.translationCache = cache_;
  // Baidu's characters are counted by its legs; Tencent's are reported.
  settings.usageReport = [usage = usage_](accounts::Service service, std::size_t characters) {
    if (service == accounts::Service::kTencent)
      usage->Add(service, characters);
  };
  settings.jobEnded = [this](jobs::JobId job) {
    // Ids grow with every 修改: the highest one ended is all the UI thread needs.
    jobs::JobId ended = endedJob_.load();
    while (ended < job && !endedJob_.compare_exchange_weak(ended, job)) {
    }
    usageDue_.store(true);
    view_.WakeForBridge();
  };
  return settings;
}

MainPresenter::~MainPresenter() {
  ShutDown();
}

void MainPresenter::Start() {
  view_.ApplyTheme(3);
  if (!bestOfSentences_)
    view_.HideFifthResult();
  const config::Settings stored = config::LoadConfig();
  credentials_.Set({stored.appId, stored.appKey});
  if (!stored.title.empty()) {
    caption_ = Utf16(CaptionWithTitle(stored.title));
    view_.SetCaption(caption_);
  }
  started_ = true;
  // The layout's own text raised no change event: the first count and shares come now.
  writingBox_ = true;
  BoxChanged(kSourceBox);
  writingBox_ = false;
  // The last press as it was left; the welcome text only when there is none.
  if (store_) {
    if (const std::optional<store::PressRecord> latest = store_->LatestPress())
      RestorePress(*latest);
  }
  // Only now the store's own thread starts (and with it the whole-file check), so the restore
  // above never waited for it.
  StartRecorder();
  TellStoreSetAside();
}

void MainPresenter::StartRecorder() {
  if (!store_ || recorder_)
    return;
  const auto check = [this, store = store_] {
    store::OpenReport report;
    store->CheckAndRenew(report);
    if (report.setAside.empty())
      return;
    {
      std::lock_guard lock(renewedMutex_);
      renewedName_ = text::ValidUtf8(report.setAside.filename().string());
    }
    if (!closing_.load())
      view_.WakeForBridge();
  };
  recorder_ = std::make_unique<HistoryRecorder>(
      store_,
      [this](bool saved) {
        if (saved)
          return;
        historyFailed_.store(true);
        if (!closing_.load())
          view_.WakeForBridge();
      },
      check);
}

void MainPresenter::OpenStore() {
  if (store_)
    return;
  // The whole-file check reads every page: the recorder runs it after start-up, so that a
  // large history costs the window's start nothing.
  store::StoreOptions options;
  options.checkLater = true;
  store_ = store::LocalStore::Open(store::StoreFilePath(), options, &storeReport_);
  if (!store_)
    return;
  cache_->Use(store_);
}

store::LocalStore* MainPresenter::Store() {
  if (recorder_)
    recorder_->Flush();
  return historyOn_ ? store_.get() : nullptr;
}

void MainPresenter::RecordPress() {
  if (!historyOn_)
    return;
  store::PressRecord press;
  press.time = util::UnixTimeNow();
  press.source = CoreText(view_.BoxText(kSourceBox));
  // Only a press that produced versions is kept: not one that ended in notices only.
  bool anyVersion = false;
  std::array<std::string, store::kStoredVersions> reasons;
  for (int box = kFirstResultBox; box <= kBestOfSentencesBox; ++box) {
    const std::u16string text = view_.BoxText(box);
    if (box <= kLastVersionBox && !text.empty() && !IsBoxNotice(text))
      anyVersion = true;
    const auto index = static_cast<std::size_t>(box - kFirstResultBox);
    press.versions[index] = CoreText(text);
    press.shares[index] = shares_[static_cast<std::size_t>(box)];
    reasons[index] = text::Utf16ToUtf8(reasons_[static_cast<std::size_t>(box)]);
  }
  press.reasons = std::move(reasons);
  if (!anyVersion)
    return;
  press.services = secondService_->Get().service == services::SecondService::kTencent
                       ? "百度+腾讯云"
                       : "百度+搜狗";
  switch (baiduAccount_->Get().edition) {
    case accounts::BaiduEdition::kStandard:
      press.edition = "standard";
      break;
    case accounts::BaiduEdition::kAdvanced:
      press.edition = "advanced";
      break;
    case accounts::BaiduEdition::kPremium:
      press.edition = "premium";
      break;
  }
  for (const text::SharedRun& run : keptRuns_)
    press.keptRuns.push_back({run.start, run.end});
  if (!recorder_) {
    // History is kept but no store could be had: the press stands, its history is lost.
    view_.ShowSourceNotice(Utf16(kHistoryNotSavedNotice));
    return;
  }
  recorder_->Record(std::move(press));
}

void MainPresenter::RestorePress(const store::PressRecord& press) {
  // A press restored is a passage: an open document is closed first.
  if (chapter_)
    CloseDocument();
  // A running job would write over what is restored: it is stopped, and its end composes
  // and records nothing.
  StopAwaitedJob();
  // The lines beside the versions first: 参考五's composition weighs a version by them. A
  // press kept without them shows none (what is beside the boxes now belongs to another).
  for (int box = kFirstResultBox; box <= kLastVersionBox; ++box) {
    const auto index = static_cast<std::size_t>(box - kFirstResultBox);
    SetReason(box, press.reasons ? Utf16((*press.reasons)[index]) : std::u16string());
  }
  // The versions next, without composing; the source then measures them all and composes
  // 参考五, which then takes what it held.
  restoring_ = true;
  for (int box = kFirstResultBox; box <= kLastVersionBox; ++box)
    WriteBox(box, WindowText(press.versions[static_cast<std::size_t>(box - kFirstResultBox)]));
  restoring_ = false;
  WriteBox(kSourceBox, WindowText(press.source));
  if (bestOfSentences_) {
    WriteBox(kBestOfSentencesBox,
             WindowText(press.versions[kBestOfSentencesBox - kFirstResultBox]));
    // 参考五's line as it was shown; without one stored, the composition's own stands.
    if (press.reasons)
      SetReason(kBestOfSentencesBox,
                Utf16((*press.reasons)[kBestOfSentencesBox - kFirstResultBox]));
  }
  std::vector<text::SharedRun> runs;
  for (const store::KeptRun& run : press.keptRuns)
    runs.push_back({run.start, run.end});
  keptRuns_ = runs;
  if (!runs.empty()) {
    view_.MarkKeptItems(runs);
    view_.SetControlText(kKeptItemsLabel, Utf16(KeptItemsNotice(runs.size())));
    keptItemsShown_ = true;
  }
}

std::vector<store::PressSummary> MainPresenter::ListHistory(std::string_view search) {
  store::LocalStore* store = Store();
  return store ? store->ListPresses(search) : std::vector<store::PressSummary>{};
}

bool MainPresenter::RestoreHistory(std::int64_t id) {
  store::LocalStore* store = Store();
  if (!store)
    return false;
  const std::optional<store::PressRecord> press = store->Press(id);
  if (!press)
    return false;
  RestorePress(*press);
  return true;
}

bool MainPresenter::RemoveHistory(std::int64_t id) {
  store::LocalStore* store = Store();
  return store && store->RemovePress(id);
}

bool MainPresenter::ClearHistory() {
  // The store of this run, also when history was switched off since: presses still being
  // written go first.
  if (recorder_)
    recorder_->Flush();
  if (store_)
    return store_->Clear();
  // No store open (history off, or none could be had): what earlier runs kept is still in
  // the file, if there is one.
  return ClearStoreFile(store::StoreFilePath());
}

void MainPresenter::ApplyHistoryKept(bool keep) {
  historyOn_ = keep && store::LocalStore::Available();
  if (historyOn_) {
    OpenStore();
    if (started_) {
      StartRecorder();
      TellStoreSetAside();
    }
  }
  cache_->Use(historyOn_ ? store_ : nullptr);
}

void MainPresenter::TellStoreSetAside() {
  if (storeReport_.setAside.empty())
    return;
  view_.ShowSourceNotice(
      Utf16(StoreSetAsideNotice(text::ValidUtf8(storeReport_.setAside.filename().string()))));
  storeReport_.setAside.clear();  // told once
}

void MainPresenter::HistoryClicked() {
  view_.OpenHistory(*this);
}

void MainPresenter::BoxChanged(int box) {
  // Until the start-up steps have run, the layout is still being built.
  if (!started_ || !IsBox(box))
    return;
  const std::u16string text = view_.BoxText(box);
  // Counted at once, without dispatching events, so the label always shows the count of the
  // box's latest text.
  view_.SetControlText(CounterName(box), Utf16(CounterText(text::CountCharacters(text))));
  const std::size_t index = static_cast<std::size_t>(box - kSourceBox);
  const std::size_t before = std::exchange(lengths_[index], text.size());
  if (box == kBestOfSentencesBox && text != composed_) {
    // An edit of 参考五 is kept until the next composition; its sentences' origins no longer
    // hold.
    composed_.clear();
    origins_.clear();
  }
  if (box == kSourceBox) {
    // Any edit of the source takes the notice and the kept items' marks away at once.
    view_.HideSourceNotice();
    if (keptItemsShown_) {
      view_.MarkKeptItems({});
      view_.SetControlText(kKeptItemsLabel, u"");
      keptItemsShown_ = false;
    }
    keptRuns_.clear();
  }
  const std::size_t change = text.size() > before ? text.size() - before : before - text.size();
  if (!writingBox_)
    bestOfEditedLast_ = box == kBestOfSentencesBox;
  if (!writingBox_ && change <= kTypedChange) {
    // A key (or an input method's few characters): the shares, marks and 参考五 follow when
    // typing pauses, so that a long source costs a key no more than its counter.
    pendingRefresh_[index] = true;
    view_.StartTimer(kTypingPauseTimer, kTypingPause);
    return;
  }
  pendingRefresh_[index] = true;
  // A restore measures and composes once, when it writes the source (after the versions).
  if (restoring_)
    return;
  RefreshPending();
}

void MainPresenter::RefreshPending() {
  const auto pending = std::exchange(pendingRefresh_, {});
  // The user's own edit of 参考五, when it is the latest change, stays: what the changes before
  // it would have composed is not put over it.
  const bool keepBestOf = bestOfEditedLast_;
  if (pending[0]) {
    // The source changed: every share changes, and 参考五 may.
    sources_.Index(view_.BoxText(kSourceBox));
    VersionTexts versions = ReadVersions();
    for (int result = kFirstResultBox; result <= kLastVersionBox; ++result)
      RefreshShare(result, versions[static_cast<std::size_t>(result - kFirstResultBox)]);
    // A new composition shows its own share; any other 参考五 is measured anew.
    const std::u16string bestOf = view_.BoxText(kBestOfSentencesBox);
    if (keepBestOf ||
        !ComposeBestOfSentences(view_.BoxText(kSourceBox), std::move(versions), bestOf))
      RefreshShare(kBestOfSentencesBox, bestOf);
    return;
  }
  bool versionChanged = false;
  for (int box = kFirstResultBox; box <= kLastVersionBox; ++box) {
    if (!pending[static_cast<std::size_t>(box - kSourceBox)])
      continue;
    RefreshShare(box, view_.BoxText(box));
    versionChanged = true;
  }
  const bool bestOfEdited = pending[static_cast<std::size_t>(kBestOfSentencesBox - kSourceBox)];
  if (versionChanged && !keepBestOf && ComposeBestOfSentences())
    return;  // the new composition measured itself
  if (bestOfEdited)
    RefreshShare(kBestOfSentencesBox, view_.BoxText(kBestOfSentencesBox));
}

bool MainPresenter::AwaitsTypingPause() const {
  return std::find(pendingRefresh_.begin(), pendingRefresh_.end(), true) != pendingRefresh_.end();
}

bool MainPresenter::JobSettled() const {
  return !awaitingJob_ && !paraphraser_->Busy();
}

void MainPresenter::WriteBox(int box, std::u16string_view text) {
  // The program's own writes (a job's, a composition's, the waiting notice) are no typing:
  // their box is measured at once.
  const bool outer = !std::exchange(writingBox_, true);
  view_.SetBoxText(box, text);
  if (outer)
    writingBox_ = false;
}

void MainPresenter::ShowResult(int box, const std::u16string& result) {
  // The reason line goes beside the box, never into it: 复制, 重合 and the marking see the
  // version alone, and an edit of the box never has to step around it. Shown first, so that
  // the box's change event composes 参考五 knowing it.
  const BoxVersion version = SplitReasonLine(result);
  SetReason(box, std::u16string(version.reason));
  WriteBox(box, version.text);
}

void MainPresenter::SetReason(int box, const std::u16string& reason) {
  if (!IsResultBox(box))
    return;
  std::u16string& shown = reasons_[static_cast<std::size_t>(box)];
  if (shown == reason)
    return;
  shown = reason;
  view_.SetControlText(ReasonName(box), reason);
}

MainPresenter::VersionTexts MainPresenter::ReadVersions() const {
  static_assert(std::tuple_size_v<VersionTexts> == kLastVersionBox - kSourceBox);
  VersionTexts versions;
  for (int box = kFirstResultBox; box <= kLastVersionBox; ++box)
    versions[static_cast<std::size_t>(box - kFirstResultBox)] = view_.BoxText(box);
  return versions;
}

bool MainPresenter::ComposeBestOfSentences() {
  // While a job writes the versions, each write would read every box for nothing.
  if (!ComposesBestOf())
    return false;
  return ComposeBestOfSentences(view_.BoxText(kSourceBox), ReadVersions(),
                                view_.BoxText(kBestOfSentencesBox));
}

bool MainPresenter::ComposeBestOfSentences(const std::u16string& source, VersionTexts versions,
                                           const std::u16string& shown) {
  if (!ComposesBestOf())
    return false;
  // Notices and empty boxes take no part; 参考一 is version 1.
  std::vector<text::SentenceCandidate> candidates;
  for (int box = kFirstResultBox; box <= kLastVersionBox; ++box) {
    const std::u16string& text = versions[static_cast<std::size_t>(box - kFirstResultBox)];
    if (IsBoxNotice(text))
      continue;
    // A version that lost a kept item (its reason line says so) is used only as a last
    // resort.
    candidates.push_back(
        {box - kSourceBox, text, !reasons_[static_cast<std::size_t>(box)].empty()});
  }
  // Lined up with the passage as it travelled, whose paragraphs the versions have; the finder
  // indexed the box's text, which differs from it only in line breaks and spaces, which the
  // shares skip.
  const text::TravelledText travelled = text::TextAsTravelled(source, JoinsBrokenLines());
  const text::KeepRules rules = RulesInForce();
  text::Composition composition = text::ComposeBestOfSentences(
      sources_, travelled.text, candidates, static_cast<std::size_t>(matchRun_), rules);
  composed_ = std::move(composition.text);
  origins_ = std::move(composition.origins);
  // 参考五's own check, by the same label as the versions': the source's kept items, each as
  // often.
  const KeptItemsAmiss amiss = CompareKeptItems(travelled.text, composed_, rules);
  SetReason(kBestOfSentencesBox,
            composed_.empty() ? std::u16string()
                              : Utf16(jobs::KeptItemsReasonLine(amiss.lost, amiss.repeated)));
  // A composition that comes out as the box already reads leaves the box alone: replacing a
  // long text costs the box a full layout, on every key typed in the source.
  if (composed_ == shown)
    return false;
  // The box's change event measures it; the origins stay, as the text is the composition.
  const std::u16string newText = composed_;
  WriteBox(kBestOfSentencesBox, newText);
  bestOfEditedLast_ = false;  // the user's edit, if any, is replaced
  return true;
}

bool MainPresenter::ComposesBestOf() const {
  return bestOfSentences_ && !awaitingJob_ && !shutDown_;
}

std::u16string MainPresenter::BestOfOriginAt(std::size_t offset) const {
  const int number = text::OriginAt(origins_, offset);
  if (number == 0)
    return {};
  return Utf16(BestOfOriginText(number));
}

void MainPresenter::RefreshShare(int box, const std::u16string& text) {
  // Notices and empty boxes are neither marked nor measured.
  int percent = -1;
  if (IsBoxNotice(text)) {
    view_.MarkRuns(box, {});
  } else {
    const text::Overlap overlap = sources_.Find(text, static_cast<std::size_t>(matchRun_));
    percent = text::SharePercent(overlap);
    view_.MarkRuns(box, overlap.runs);
  }
  shares_[static_cast<std::size_t>(box)] = percent;
  view_.SetControlText(ShareName(box), Utf16(OverlapShareText(percent)));
}

void MainPresenter::ModifyClicked() {
  // Checked before the credentials: a press with nothing to reword could not start a job
  // whatever the settings say, and a notice says so without a modal window in the way. The
  // results stay, and so does the running job.
  if (text::IsBlank(view_.BoxText(kSourceBox))) {
    view_.ShowSourceNotice(Utf16(kEmptySourceNotice));
    return;
  }
  view_.HideSourceNotice();
  if (credentials_.Get().BothEmpty()) {
    // No job is started, not when the window closes either.
    view_.OpenSettings(SettingsReason::kCredentialsMissing, *this);
    return;
  }
  if (chapter_) {
    ModifyChapter();
    return;
  }
  // What the replaced job counted so far is saved; what it still counts is saved when it ends.
  SaveUsage();
  // The engine stops the running job, waits its start delay on its own and starts the new
  // workers; the UI thread goes straight back to its events.
  runningJob_ = paraphraser_->Modify();
  awaitingJob_ = true;
  ShowWaitingNotices();
  ShowKeptItems();
}

void MainPresenter::StopAwaitedJob() {
  if (awaitingJob_) {
    paraphraser_->StopCurrent();
    awaitingJob_ = false;
  }
}

void MainPresenter::ShowWaitingNotices() {
  // From now on no box may show a result of the previous text: the old job's writes are
  // dropped, and the new one's replace this notice. 参考五 waits for the job's end.
  ClearResults(WindowText(services::WaitingNotice()));
}

void MainPresenter::ShowKeptItems() {
  // The same rules the new job started with: which stretches of the source go as typed, found
  // in the text as it travelled and underlined where the box shows them.
  const text::KeepRules rules = RulesInForce();
  const text::TravelledText travelled =
      text::TextAsTravelled(view_.BoxText(kSourceBox), JoinsBrokenLines());
  const std::vector<text::SharedRun> kept = KeptItemRuns(travelled, rules);
  const std::vector<std::string> missing =
      text::TermsNotFound(text::Utf16ToUtf8(travelled.text), rules.terms);
  keptRuns_ = kept;
  if (kept.empty() && missing.empty() && !keptItemsShown_)
    return;
  view_.MarkKeptItems(kept);
  keptItemsShown_ = !kept.empty() || !missing.empty();
  view_.SetControlText(kKeptItemsLabel, Utf16(KeptItemsNotice(kept.size(), missing)));
}

std::vector<std::string> MainPresenter::LostItems(int box) const {
  if (!IsResultBox(box))
    return {};
  // The reason line may follow the line that says the version came from the cache.
  const std::string reason = text::Utf16ToUtf8(reasons_[static_cast<std::size_t>(box)]);
  const std::size_t lost = reason.find(jobs::kLostHeading);
  return LostKeptItems(lost == std::string::npos ? std::string() : reason.substr(lost));
}

void MainPresenter::CopyClicked(int box) {
  // The whole text selected and copied as the box's own copy command does; an empty box
  // copies nothing and says nothing.
  if (!IsResultBox(box) || !view_.CopyBox(box))
    return;
  // The button says "已复制" for about a second, then its own text again; another copy
  // meanwhile starts the second anew.
  // 按钮2..5 copy 编辑框2..5, 按钮7 编辑框6; the timer carries the box's number.
  view_.SetControlText(CopyButtonName(box), Utf16(kCopiedCaption));
  view_.StartTimer(box, kCopiedShownFor);
}

void MainPresenter::TimerElapsed(int timer) {
  if (timer == kTypingPauseTimer) {
    RefreshPending();
    return;
  }
  if (!IsResultBox(timer))
    return;
  if (const ControlEntry* entry = FindControl(MainControls(), CopyButtonName(timer)))
    view_.SetControlText(entry->name, Utf16(entry->text));
}

void MainPresenter::GuideRequested() {
  const std::optional<std::filesystem::path> guide = FindUserGuide(config::ProgramFolder());
  if (!guide) {
    view_.ShowMessage(Utf16(kUserGuideMissing));
    return;
  }
  view_.OpenUrl(FileUrl(*guide));
}

void MainPresenter::ButtonClicked(std::string_view name) {
  const std::optional<MainButton> button = MainButtonNamed(name);
  if (!button)
    return;
  switch (button->command) {
    case MainCommand::kModify:
      ModifyClicked();
      break;
    case MainCommand::kCopy:
      CopyClicked(button->box);
      break;
    case MainCommand::kSettings:
      SettingsClicked();
      break;
    case MainCommand::kHistory:
      HistoryClicked();
      break;
    case MainCommand::kOpenDocument:
      OpenDocumentClicked();
      break;
    case MainCommand::kCloseDocument:
      CloseDocument();
      break;
    case MainCommand::kSaveDocument:
      SaveDocument();
      break;
  }
}

void MainPresenter::SettingsClicked() {
  view_.OpenSettings(SettingsReason::kAsked, *this);
}

void MainPresenter::BridgeWoken() {
  if (bridge_)
    bridge_->Drain();
  if (progressDue_.exchange(false))
    ShowChapterProgress();
  // The job's last write came before its end: the four hold their final texts.
  if (awaitingJob_ && endedJob_.load() >= runningJob_) {
    awaitingJob_ = false;
    ComposeBestOfSentences();
    RecordPress();
    if (std::exchange(chapterJob_, false))
      FinishChapter();
  }
  if (historyFailed_.exchange(false))
    view_.ShowSourceNotice(Utf16(kHistoryNotSavedNotice));
  std::string renamed;
  {
    std::lock_guard lock(renewedMutex_);
    renamed.swap(renewedName_);
  }
  if (!renamed.empty())
    view_.ShowSourceNotice(Utf16(StoreSetAsideNotice(renamed)));
  if (usageDue_.exchange(false))
    SaveUsage();
}

void MainPresenter::SaveUsage() {
  if (!usage_)
    return;
  if (!usage_->Save()) {
    // Kept for the next save; the settings window's own save tells the user why files fail.
    try {
      services::WriteDiagnostic("this month's use could not be saved to Config.ini");
    } catch (...) {
      // A diagnostic line is never worth ending the program for.
    }
  }
}

void MainPresenter::ShutDown() {
  // Workers waiting on a box are released first, so none is left waiting for the UI thread
  // that is about to join it; then every job is stopped and its workers joined, before the
  // engine, the bridge and the credentials go away.
  // A stopped job's end composes nothing either.
  shutDown_ = true;
  if (bridge_)
    bridge_->Close();
  if (paraphraser_)
    paraphraser_->StopAll();
  // Requests the services accepted before the stop count too.
  SaveUsage();
  // Presses already handed to the store are written before the program ends.
  closing_.store(true);
  recorder_.reset();
}

void MainPresenter::SessionEnding() {
  // Nothing may run after this: the use goes to Config.ini before anything else is done.
  SaveUsage();
}

void MainPresenter::ApplySettings(const config::Settings& settings) {
  credentials_.Set({settings.appId, settings.appKey});
  // After a save the caption carries the title even when it is empty.
  caption_ = Utf16(CaptionWithTitle(settings.title));
  ShowCaption();
}

void MainPresenter::ApplyBaiduAccount(const config::BaiduAccountSettings& account) {
  baiduAccount_->Set(account);
  // The same edition again keeps a pace that a refusal has slowed.
  services::UseEditionRate(*baiduPacer_, account.edition);
}

config::StoredUsage MainPresenter::MonthlyUse() {
  // Read afresh: other copies of the program may have counted since.
  return usage_->Refresh();
}

void MainPresenter::ApplyKeepRules(const text::KeepRules& rules) {
  // The next press keeps what was just saved; a running job keeps what it started with.
  keepRules_->Set(rules);
}

void MainPresenter::ApplySecondService(const services::SecondServiceChoice& choice) {
  // A running job keeps the service it started with; its Tencent legs that have not begun
  // yet read the new keys.
  secondService_->Set(choice);
}

}  // namespace sorvel::app
