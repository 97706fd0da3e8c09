#include "app/main_presenter.h"

#include <cstddef>
#include <utility>

#include "app/box_notices.h"
#include "app/box_text.h"
#include "app/kept_item_marks.h"
#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "config/config.h"
#include "config/options.h"
#include "jobs/paraphraser.h"
#include "services/baidu/baidu_pace.h"
#include "services/common/diagnostics.h"
#include "services/common/engine_texts.h"
#include "text/count_characters.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

constexpr int kSourceBox = 1;
constexpr int kFirstResultBox = 2;
constexpr int kLastResultBox = 5;

bool IsBox(int box) {
  return box >= kSourceBox && box <= kLastResultBox;
}

bool IsResultBox(int box) {
  return box >= kFirstResultBox && box <= kLastResultBox;
}

std::u16string Utf16(std::string_view utf8) {
  return text::Utf8ToUtf16(utf8);
}

engine::EngineSettings SettingsFromConfig(std::shared_ptr<engine::SecondServiceStore> second) {
  const config::Endpoints endpoints = config::LoadEndpoints();
  engine::EngineSettings settings;
  settings.baiduUrl = endpoints.baidu;
  settings.sogouUrl = endpoints.sogou;
  settings.tencentUrl = endpoints.tencent;
  settings.joinBrokenLines = config::LoadJoinBrokenLines();
  const config::SecondServiceSettings stored = config::LoadSecondService();
  settings.tencentRegion = stored.region;
  second->Set({stored.useTencent ? engine::SecondService::kTencent : engine::SecondService::kSogou,
               {stored.secretId, stored.secretKey}});
  settings.secondService = std::move(second);
  return settings;
}

}  // namespace

MainPresenter::MainPresenter(MainView& view) : view_(view), matchRun_(config::LoadMatchRun()) {
  bridge_ = std::make_unique<BoxBridge>(BoxBridge::Hooks{
      .readSource = [this] { return CoreText(view_.BoxText(kSourceBox)); },
      .writeResult =
          [this](engine::ResultBox box, const std::string& text) {
            view_.SetBoxText(static_cast<int>(box), WindowText(text));
          },
      .currentJob = [this] { return paraphraser_->CurrentJob(); },
      .wake = [this] { view_.WakeForBridge(); },
  });
  paraphraser_ =
      std::make_unique<engine::Paraphraser>(EngineSettingsFromConfig(), credentials_, *bridge_);
}

engine::EngineSettings MainPresenter::EngineSettingsFromConfig() {
  engine::EngineSettings settings = SettingsFromConfig(secondService_);
  const engine::BaiduAccount account = config::LoadBaiduAccount();
  baiduAccount_ = std::make_shared<engine::LockedValue<engine::BaiduAccount>>();
  baiduAccount_->Set(account);
  settings.baiduAccount = baiduAccount_;
  const config::StoredUsage stored = config::LoadUsage();
  usage_ = std::make_shared<engine::UsageLedger>(
      engine::MonthlyUse{stored.month, stored.baidu, stored.tencent});
  settings.usage = usage_;
  // Spaced at the edition's rate from the first request.
  baiduPacer_ = engine::EditionPacer(account.edition);
  settings.baiduPacer = baiduPacer_;
  keepRules_->Set(config::LoadKeepRules());
  settings.keepRules = keepRules_;
  // Baidu's characters are counted by its legs; Tencent's are reported.
  settings.usageReport = [usage = usage_](engine::Service service, std::size_t characters) {
    if (service == engine::Service::kTencent)
      usage->Add(service, characters);
  };
  settings.jobEnded = [this](engine::JobId) {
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
  const config::Settings stored = config::LoadConfig();
  credentials_.Set({stored.appId, stored.appKey});
  if (!stored.title.empty())
    view_.SetCaption(Utf16(CaptionWithTitle(stored.title)));
  started_ = true;
  // The layout's own text raised no change event: the first count and shares come now.
  BoxChanged(kSourceBox);
}

void MainPresenter::BoxChanged(int box) {
  // Until the start-up steps have run, the layout is still being built.
  if (!started_ || !IsBox(box))
    return;
  const std::u16string text = view_.BoxText(box);
  // Counted at once, without dispatching events, so the label always shows the count of the
  // box's latest text.
  view_.SetControlText(CounterName(box), Utf16(CounterText(text::CountCharacters(text))));
  if (IsResultBox(box)) {
    RefreshShare(box, text);
    return;
  }
  // Any edit of the source takes the notice and the kept items' marks away and changes every
  // share.
  view_.HideSourceNotice();
  if (keptItemsShown_) {
    view_.MarkKeptItems({});
    keptItemsShown_ = false;
  }
  sources_.Index(text);
  for (int result = kFirstResultBox; result <= kLastResultBox; ++result)
    RefreshShare(result, view_.BoxText(result));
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
  // What the replaced job counted so far is saved; what it still counts is saved when it ends.
  SaveUsage();
  // The engine stops the running job, waits its start delay on its own and starts the new
  // workers; the UI thread goes straight back to its events.
  paraphraser_->Modify();
  // From now on no box may show a result of the previous passage: the old job's writes are
  // dropped, and the new one's replace this notice.
  const std::u16string waiting = WindowText(engine::WaitingNotice());
  for (int box = kFirstResultBox; box <= kLastResultBox; ++box)
    view_.SetBoxText(box, waiting);
  ShowKeptItems();
}

void MainPresenter::ShowKeptItems() {
  // The same rules the new job started with: which stretches of the source go as typed.
  const std::vector<text::SharedRun> kept =
      KeptItemRuns(view_.BoxText(kSourceBox), keepRules_->Get());
  if (kept.empty() && !keptItemsShown_)
    return;
  view_.MarkKeptItems(kept);
  keptItemsShown_ = !kept.empty();
  if (!kept.empty())
    view_.ShowSourceNotice(Utf16(KeptItemsNotice(kept.size())));
}

std::vector<std::string> MainPresenter::LostItems(int box) const {
  if (!IsResultBox(box))
    return {};
  return LostItemsOfBox(view_.BoxText(box));
}

void MainPresenter::CopyClicked(int box) {
  // The whole text selected and copied as the box's own copy command does; an empty box
  // copies nothing and says nothing.
  if (!IsResultBox(box) || !view_.CopyBox(box))
    return;
  // The button says "已复制" for about a second, then its own text again; another copy
  // meanwhile starts the second anew.
  // 按钮2..5 copy 编辑框2..5; the timer carries the number.
  view_.SetControlText(ButtonName(box), Utf16(kCopiedCaption));
  view_.StartTimer(box, kCopiedShownFor);
}

void MainPresenter::TimerElapsed(int timer) {
  if (!IsResultBox(timer))
    return;
  if (const ControlEntry* entry = FindControl(MainControls(), ButtonName(timer)))
    view_.SetControlText(entry->name, Utf16(entry->text));
}

void MainPresenter::SettingsClicked() {
  view_.OpenSettings(SettingsReason::kAsked, *this);
}

void MainPresenter::BridgeWoken() {
  if (bridge_)
    bridge_->Drain();
  if (usageDue_.exchange(false))
    SaveUsage();
}

void MainPresenter::SaveUsage() {
  if (!usage_)
    return;
  const std::optional<engine::MonthlyUse> use = usage_->TakeUnsaved();
  if (!use)
    return;
  if (!config::SaveUsage({use->month, use->baidu, use->tencent})) {
    // Kept for the next save; the settings window's own save tells the user why files fail.
    usage_->KeepUnsaved();
    try {
      engine::WriteDiagnostic("this month's use could not be saved to Config.ini");
    } catch (...) {
      // A diagnostic line is never worth ending the program for.
    }
  }
}

void MainPresenter::ShutDown() {
  // Workers waiting on a box are released first, so none is left waiting for the UI thread
  // that is about to join it; then every job is stopped and its workers joined, before the
  // engine, the bridge and the credentials go away.
  if (bridge_)
    bridge_->Close();
  if (paraphraser_)
    paraphraser_->StopAll();
  // Requests the services accepted before the stop count too.
  SaveUsage();
}

void MainPresenter::ApplySettings(const config::Settings& settings) {
  credentials_.Set({settings.appId, settings.appKey});
  // After a save the caption carries the title even when it is empty.
  view_.SetCaption(Utf16(CaptionWithTitle(settings.title)));
}

void MainPresenter::ApplyBaiduAccount(const config::BaiduAccountSettings& account) {
  baiduAccount_->Set(account);
  // The same edition again keeps a pace that a refusal has slowed.
  engine::UseEditionRate(*baiduPacer_, account.edition);
}

config::StoredUsage MainPresenter::MonthlyUse() {
  const engine::MonthlyUse use = usage_->Current();
  return {use.month, use.baidu, use.tencent};
}

void MainPresenter::ApplyKeepRules(const text::KeepRules& rules) {
  // The next press keeps what was just saved; a running job keeps what it started with.
  keepRules_->Set(rules);
}

void MainPresenter::ApplySecondService(const engine::SecondServiceChoice& choice) {
  // A running job keeps the service it started with; its Tencent legs that have not begun
  // yet read the new keys.
  secondService_->Set(choice);
}

}  // namespace sorvel::app
