#include "jobs/paraphrase_job.h"

#include <exception>
#include <new>
#include <utility>

#include "services/baidu/baidu_leg.h"
#include "services/common/diagnostics.h"
#include "services/common/engine_texts.h"
#include "services/common/leg_context.h"
#include "services/common/retry_pause.h"
#include "services/sogou/sogou_leg.h"
#include "services/tencent/tencent_leg.h"
#include "text/broken_lines.h"
#include "util/unix_time.h"

namespace sorvel::engine {
namespace {

std::jthread LaunchThread(WorkerSlot /*slot*/, std::function<void()> body) {
  return std::jthread(std::move(body));
}

// The index of a slot in the job's per-slot arrays.
SecondService ChosenService(const EngineSettings& settings) {
  return settings.secondService ? settings.secondService->Get().service : SecondService::kSogou;
}

std::size_t SlotIndex(WorkerSlot slot) {
  return static_cast<std::size_t>(static_cast<int>(slot) - 1);
}

bool IsFirstSlot(WorkerSlot slot) {
  return slot == WorkerSlot::BaiduBaidu || slot == WorkerSlot::SogouSogou;
}

// The slot that continues from a first slot's English.
WorkerSlot ContinuingSlot(WorkerSlot first) {
  return first == WorkerSlot::BaiduBaidu ? WorkerSlot::BaiduSogou : WorkerSlot::SogouBaidu;
}

// The box each slot's worker writes.
ResultBox BoxOfSlot(WorkerSlot slot) {
  switch (slot) {
    case WorkerSlot::BaiduBaidu:
      return ResultBox::Reference1;
    case WorkerSlot::SogouSogou:
      return ResultBox::Reference2;
    case WorkerSlot::BaiduSogou:
      return ResultBox::Reference4;
    case WorkerSlot::SogouBaidu:
      break;
  }
  return ResultBox::Reference3;
}

// Writes a diagnostic line unless even building it fails.
void TryDiagnostic(JobId job, WorkerSlot slot, const char* what) noexcept {
  try {
    WriteDiagnostic("job " + std::to_string(job) + " worker " +
                    std::to_string(static_cast<int>(slot)) + " " + what);
  } catch (...) {
    // A diagnostic line is never worth ending the program for.
  }
}

// A second leg's translation with the line that says the version cost nothing, when it and
// the first leg it continues from both came from the translation cache.
LegResult NotedIfCached(LegResult second, const LegResult& first) {
  if (second.status == LegResult::Status::kTranslated && second.fromCache && first.fromCache &&
      !second.text.empty())
    second.text += "\r\n" + FromHistoryLine();
  return second;
}

}  // namespace

ParaphraseJob::ParaphraseJob(JobId id, EngineSettings settings, const CredentialStore& credentials,
                             BoxAccess& boxes, WorkerLauncher launcher)
    : id_(id),
      settings_(std::move(settings)),
      secondService_(ChosenService(settings_)),
      keepRules_(KeepRulesOf(settings_)),
      credentials_(credentials),
      boxes_(boxes),
      launcher_(launcher ? std::move(launcher) : WorkerLauncher(LaunchThread)) {}

ParaphraseJob::~ParaphraseJob() {
  RequestStop();
  Join();
}

void ParaphraseJob::Start() {
  started_ = std::chrono::steady_clock::now();
  ++running_;  // held until both starts were tried, so the job cannot end in between
  {
    // One lock over both starts: a first pipeline that asks whether the other one could
    // start gets the answer only after it was tried.
    std::lock_guard lock(mutex_);
    StartWorkerLocked(WorkerSlot::BaiduBaidu, &ParaphraseJob::BaiduBaiduPipeline);
    StartWorkerLocked(WorkerSlot::SogouSogou, &ParaphraseJob::SogouSogouPipeline);
  }
  WorkerEnded();
}

void ParaphraseJob::RequestStop() {
  stop_.request_stop();
}

void ParaphraseJob::Join() {
  // The continuing slots are filled by the workers of the first slots, which come first in
  // the array: once those have ended, nothing fills a slot any more.
  for (auto& slot : slots_) {
    if (slot.joinable())
      slot.join();
  }
}

void ParaphraseJob::StartWorker(WorkerSlot slot, Pipeline pipeline,
                                const std::function<void()>& publish) {
  {
    std::lock_guard lock(mutex_);
    if (stop_.stop_requested())
      return;
    if (publish)
      publish();
    StartWorkerLocked(slot, pipeline);
    if (!launchFailed_[SlotIndex(slot)])
      return;
  }
  // Called by a worker: it can wait for the box write itself.
  ShowWorkerError(slot, WorkerStartFailedText());
}

void ParaphraseJob::StartWorkerLocked(WorkerSlot slot, Pipeline pipeline) {
  if (stop_.stop_requested())
    return;
  attempted_[SlotIndex(slot)] = true;
  ++running_;
  try {
    slots_[SlotIndex(slot)] =
        launcher_(slot, [this, slot, pipeline] { RunWorker(slot, pipeline); });
  } catch (const std::exception&) {
    // No thread: the slot stays empty, the pipeline does not run, the starter carries on.
    slots_[SlotIndex(slot)] = std::jthread();
    launchFailed_[SlotIndex(slot)] = true;
    ++tally_.errors;
    --running_;
    TryDiagnostic(id_, slot, "could not be started");
  }
}

void ParaphraseJob::RunWorker(WorkerSlot slot, Pipeline pipeline) {
  // Whatever ends a worker early (out of memory, a fault anywhere below), its box must not
  // keep the waiting notice for ever.
  bool failed = false;
  bool outOfMemory = false;
  try {
    (this->*pipeline)();
  } catch (const std::bad_alloc&) {
    failed = outOfMemory = true;
  } catch (...) {
    failed = true;
  }
  if (failed) {
    ++tally_.errors;
    TryDiagnostic(id_, slot, outOfMemory ? "ran out of memory" : "ended by an exception");
    ShowWorkerError(slot, WorkerFailedText(outOfMemory));
  }
  WorkerEnded();
}

void ParaphraseJob::WorkerEnded() {
  if (--running_ != 0)
    return;
  JobEnd end;
  end.job = id_;
  end.stopped = stop_.stop_requested();
  end.failedTries = tally_.failedTries.load();
  end.errors = tally_.errors.load();
  end.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  // A job that simply finished says nothing.
  if (end.stopped || end.failedTries > 0 || end.errors > 0) {
    try {
      WriteDiagnostic(JobEndLine(end));
    } catch (...) {
      // A diagnostic line is never worth ending the program for.
    }
  }
  if (settings_.jobEnded) {
    try {
      settings_.jobEnded(id_);
    } catch (...) {
      // The hook only asks for a later look; a failure here changes nothing of the job.
    }
  }
}

void ParaphraseJob::ShowWorkerError(WorkerSlot slot, const std::string& message) {
  // A first slot's English goes on in its continuing slot.
  bool continuingStarted = true;
  if (IsFirstSlot(slot)) {
    std::lock_guard lock(mutex_);
    continuingStarted = attempted_[SlotIndex(ContinuingSlot(slot))];
  }
  try {
    Write(BoxOfSlot(slot), message);
    if (!continuingStarted)
      Write(BoxOfSlot(ContinuingSlot(slot)), message);
  } catch (...) {
    // Nothing more can be shown; the job's line on standard error still tells.
  }
}

void ParaphraseJob::ShowLaunchFailure(WorkerSlot otherSlot) {
  {
    std::lock_guard lock(mutex_);
    if (!launchFailed_[SlotIndex(otherSlot)])
      return;
  }
  ShowWorkerError(otherSlot, WorkerStartFailedText());
}

bool ParaphraseJob::Write(ResultBox box, const std::string& text) {
  if (stop_.stop_requested())
    return false;
  boxes_.WriteResult(id_, box, text, stop_.get_token());
  return !stop_.stop_requested();
}

bool ParaphraseJob::WriteOutcome(ResultBox box, const LegResult& result) {
  if (result.status == LegResult::Status::kStopped)
    return false;
  return Write(box, result.text);
}

std::optional<std::string> ParaphraseJob::ReadSource() {
  if (stop_.stop_requested())
    return std::nullopt;
  auto source = boxes_.ReadSource(id_, stop_.get_token());
  if (stop_.stop_requested() || !source)
    return std::nullopt;
  // The box keeps what was pasted; the services get the lines a PDF's page broke joined, so
  // that no sentence is translated as two fragments.
  if (settings_.joinBrokenLines)
    return text::JoinBrokenLines(*source);
  return source;
}

bool ParaphraseJob::WaitStartDelay() {
  return SleepUnlessStopped(settings_.startDelay, stop_.get_token());
}

void ParaphraseJob::BaiduBaiduPipeline() {
  constexpr ResultBox kBox = ResultBox::Reference1;
  if (!WaitStartDelay() || !Write(kBox, WaitingNotice()))
    return;
  ShowLaunchFailure(WorkerSlot::SogouSogou);
  const std::string salt = std::to_string(util::UnixTimeNow());
  const auto source = ReadSource();
  if (!source)
    return;
  const KeptTravel travel(*source, keepRules_);
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token(), &tally_};
  KeptTravel::English english = travel.AfterFirstLeg(
      BaiduLeg(Direction::ChineseToEnglish, travel.Outgoing(), salt, credentials_, context), id_,
      kBox);
  if (english.result.status == LegResult::Status::kStopped)
    return;

  if (english.result.status == LegResult::Status::kFailed) {
    // The message is no English: BaiduSogou shows it instead of translating it.
    StartWorker(WorkerSlot::BaiduSogou, &ParaphraseJob::BaiduSogouPipeline,
                [&] { baiduFailure_ = english.result.text; });
    Write(kBox, english.result.text);
    return;
  }
  StartWorker(WorkerSlot::BaiduSogou, &ParaphraseJob::BaiduSogouPipeline, [&] {
    baiduTravel_ = travel;
    baiduEnglish_ = english;
  });
  WriteOutcome(kBox, travel.AfterSecondLeg(
                         NotedIfCached(BaiduLeg(Direction::EnglishToChinese, english.result.text,
                                                salt, credentials_, context),
                                       english.result),
                         english, id_, kBox));
}

void ParaphraseJob::SogouSogouPipeline() {
  constexpr ResultBox kBox = ResultBox::Reference2;
  if (!WaitStartDelay() || !Write(kBox, WaitingNotice()))
    return;
  ShowLaunchFailure(WorkerSlot::BaiduBaidu);
  const auto source = ReadSource();
  if (!source)
    return;
  const KeptTravel travel(*source, keepRules_);
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token(), &tally_};
  KeptTravel::English english = travel.AfterFirstLeg(
      SecondLeg(Direction::ChineseToEnglish, travel.Outgoing(), context), id_, kBox);
  if (english.result.status == LegResult::Status::kStopped)
    return;

  if (english.result.status == LegResult::Status::kFailed) {
    // The message is no English: SogouBaidu shows it instead of translating it.
    StartWorker(WorkerSlot::SogouBaidu, &ParaphraseJob::SogouBaiduPipeline,
                [&] { sogouFailure_ = english.result.text; });
    Write(kBox, english.result.text);
    return;
  }
  StartWorker(WorkerSlot::SogouBaidu, &ParaphraseJob::SogouBaiduPipeline, [&] {
    sogouTravel_ = travel;
    sogouEnglish_ = english;
  });
  WriteOutcome(kBox, travel.AfterSecondLeg(NotedIfCached(SecondLeg(Direction::EnglishToChinese,
                                                                   english.result.text, context),
                                                         english.result),
                                           english, id_, kBox));
}

void ParaphraseJob::SogouBaiduPipeline() {
  constexpr ResultBox kBox = ResultBox::Reference3;
  if (!Write(kBox, WaitingNotice()))
    return;
  // Published before this worker was started and never written again.
  if (sogouFailure_) {
    Write(kBox, *sogouFailure_);
    return;
  }
  const std::string salt = std::to_string(util::UnixTimeNow());
  const std::string& english = sogouEnglish_.result.text;
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token(), &tally_};
  WriteOutcome(
      kBox, sogouTravel_.AfterSecondLeg(NotedIfCached(BaiduLeg(Direction::EnglishToChinese, english,
                                                               salt, credentials_, context),
                                                      sogouEnglish_.result),
                                        sogouEnglish_, id_, kBox));
}

void ParaphraseJob::BaiduSogouPipeline() {
  constexpr ResultBox kBox = ResultBox::Reference4;
  if (!Write(kBox, WaitingNotice()))
    return;
  // Published before this worker was started and never written again.
  if (baiduFailure_) {
    Write(kBox, *baiduFailure_);
    return;
  }
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token(), &tally_};
  WriteOutcome(
      kBox, baiduTravel_.AfterSecondLeg(NotedIfCached(SecondLeg(Direction::EnglishToChinese,
                                                                baiduEnglish_.result.text, context),
                                                      baiduEnglish_.result),
                                        baiduEnglish_, id_, kBox));
}

LegResult ParaphraseJob::SecondLeg(Direction direction, const std::string& text,
                                   const LegContext& context) {
  if (secondService_ == SecondService::kTencent)
    return TencentLeg(direction, text, context);
  return SogouLeg(direction, text, context);
}

}  // namespace sorvel::engine
