#include "jobs/paraphrase_job.h"

#include <array>
#include <exception>
#include <new>
#include <utility>

#include "jobs/job_diagnostics.h"
#include "jobs/job_texts.h"
#include "services/baidu/baidu_leg.h"
#include "services/common/diagnostics.h"
#include "services/common/leg_context.h"
#include "services/common/leg_notices.h"
#include "services/common/retry_pause.h"
#include "services/sogou/sogou_leg.h"
#include "services/tencent/tencent_leg.h"
#include "text/broken_lines.h"
#include "util/unix_time.h"

namespace sorvel::jobs {
namespace {

std::jthread LaunchThread(WorkerSlot /*slot*/, std::function<void()> body) {
  return std::jthread(std::move(body));
}

services::SecondService ChosenService(const JobSettings& settings) {
  return settings.secondService ? settings.secondService->Get().service
                                : services::SecondService::kSogou;
}

// The four pipelines: which service each leg goes to and the box the result goes into. The
// first two start together; each of the other two continues from the English of the first
// one whose first leg it shares.
using LegService = ParaphraseJob::LegService;
constexpr std::array<ParaphraseJob::Route, 4> kRoutes = {{
    {WorkerSlot::BaiduBaidu, LegService::kBaidu, LegService::kBaidu, ResultBox::Reference1},
    {WorkerSlot::SogouSogou, LegService::kSecond, LegService::kSecond, ResultBox::Reference2},
    {WorkerSlot::BaiduSogou, LegService::kBaidu, LegService::kSecond, ResultBox::Reference4},
    {WorkerSlot::SogouBaidu, LegService::kSecond, LegService::kBaidu, ResultBox::Reference3},
}};

// The index of a slot in the job's per-slot arrays (and in kRoutes).
std::size_t SlotIndex(WorkerSlot slot) {
  return static_cast<std::size_t>(static_cast<int>(slot) - 1);
}

const ParaphraseJob::Route& RouteOf(WorkerSlot slot) {
  return kRoutes[SlotIndex(slot)];
}

bool IsFirstSlot(WorkerSlot slot) {
  return RouteOf(slot).first == RouteOf(slot).second;
}

// The slot that continues from a first slot's English: same first leg, the other second leg.
WorkerSlot ContinuingSlot(WorkerSlot first) {
  for (const auto& route : kRoutes) {
    if (route.first == RouteOf(first).first && route.second != RouteOf(first).second)
      return route.slot;
  }
  return first;
}

WorkerSlot OtherFirstSlot(WorkerSlot first) {
  return first == WorkerSlot::BaiduBaidu ? WorkerSlot::SogouSogou : WorkerSlot::BaiduBaidu;
}

ResultBox BoxOfSlot(WorkerSlot slot) {
  return RouteOf(slot).box;
}

std::size_t HandOffIndex(LegService firstLeg) {
  return firstLeg == LegService::kBaidu ? 0 : 1;
}

// Writes a diagnostic line unless even building it fails.
void TryDiagnostic(JobId job, WorkerSlot slot, const char* what) noexcept {
  try {
    services::WriteDiagnostic("job " + std::to_string(job) + " worker " +
                              std::to_string(static_cast<int>(slot)) + " " + what);
  } catch (...) {
    // A diagnostic line is never worth ending the program for.
  }
}

// A second leg's translation with the line that says the version cost nothing, when it and
// the first leg it continues from both came from the translation cache.
services::LegResult NotedIfCached(services::LegResult second, const services::LegResult& first) {
  if (second.status == services::LegResult::Status::kTranslated && second.fromCache &&
      first.fromCache && !second.text.empty())
    second.text += "\r\n" + FromHistoryLine();
  return second;
}

}  // namespace

ParaphraseJob::ParaphraseJob(JobId id, JobSettings settings,
                             const services::CredentialStore& credentials, BoxAccess& boxes,
                             WorkerLauncher launcher)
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
    StartWorkerLocked(WorkerSlot::BaiduBaidu);
    StartWorkerLocked(WorkerSlot::SogouSogou);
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

void ParaphraseJob::StartWorker(WorkerSlot slot, const std::function<void()>& publish) {
  {
    std::lock_guard lock(mutex_);
    if (stop_.stop_requested())
      return;
    if (publish)
      publish();
    StartWorkerLocked(slot);
    if (!launchFailed_[SlotIndex(slot)])
      return;
  }
  // Called by a worker: it can wait for the box write itself.
  ShowWorkerError(slot, WorkerStartFailedText());
}

void ParaphraseJob::StartWorkerLocked(WorkerSlot slot) {
  if (stop_.stop_requested())
    return;
  attempted_[SlotIndex(slot)] = true;
  ++running_;
  try {
    slots_[SlotIndex(slot)] = launcher_(slot, [this, slot] { RunWorker(slot); });
  } catch (const std::exception&) {
    // No thread: the slot stays empty, the pipeline does not run, the starter carries on.
    slots_[SlotIndex(slot)] = std::jthread();
    launchFailed_[SlotIndex(slot)] = true;
    ++tally_.errors;
    --running_;
    TryDiagnostic(id_, slot, "could not be started");
  }
}

void ParaphraseJob::RunWorker(WorkerSlot slot) {
  // Whatever ends a worker early (out of memory, a fault anywhere below), its box must not
  // keep the waiting notice for ever.
  bool failed = false;
  bool outOfMemory = false;
  try {
    if (IsFirstSlot(slot))
      FirstPipeline(RouteOf(slot));
    else
      ContinuingPipeline(RouteOf(slot));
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
      services::WriteDiagnostic(JobEndLine(end));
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

bool ParaphraseJob::WriteOutcome(ResultBox box, const services::LegResult& result) {
  if (result.status == services::LegResult::Status::kStopped)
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
  return services::SleepUnlessStopped(settings_.startDelay, stop_.get_token());
}

void ParaphraseJob::FirstPipeline(const Route& route) {
  if (!WaitStartDelay() || !Write(route.box, services::WaitingNotice()))
    return;
  ShowLaunchFailure(OtherFirstSlot(route.slot));
  // One salt for both Baidu requests of the pipeline; other services ignore it.
  const std::string salt = std::to_string(util::UnixTimeNow());
  const auto source = ReadSource();
  if (!source)
    return;
  const KeptTravel travel(*source, keepRules_);
  const BoxNotices notices(boxes_, id_, route.box);
  const services::LegContext context{settings_, notices, stop_.get_token(), &tally_};
  KeptTravel::English english = travel.AfterFirstLeg(
      Leg(route.first, services::Direction::ChineseToEnglish, travel.Outgoing(), salt, context),
      id_, route.box);
  if (english.result.status == services::LegResult::Status::kStopped)
    return;

  const WorkerSlot next = ContinuingSlot(route.slot);
  HandOff& handOff = handOffs_[HandOffIndex(route.first)];
  if (english.result.status == services::LegResult::Status::kFailed) {
    // The message is no English: the continuing pipeline shows it instead of translating it.
    StartWorker(next, [&] { handOff.failure = english.result.text; });
    Write(route.box, english.result.text);
    return;
  }
  StartWorker(next, [&] {
    handOff.travel = travel;
    handOff.english = english;
  });
  WriteOutcome(route.box, travel.AfterSecondLeg(
                              NotedIfCached(Leg(route.second, services::Direction::EnglishToChinese,
                                                english.result.text, salt, context),
                                            english.result),
                              english, id_, route.box));
}

void ParaphraseJob::ContinuingPipeline(const Route& route) {
  if (!Write(route.box, services::WaitingNotice()))
    return;
  // Published before this worker was started and never written again.
  const HandOff& handOff = handOffs_[HandOffIndex(route.first)];
  if (handOff.failure) {
    Write(route.box, *handOff.failure);
    return;
  }
  const std::string salt = std::to_string(util::UnixTimeNow());
  const BoxNotices notices(boxes_, id_, route.box);
  const services::LegContext context{settings_, notices, stop_.get_token(), &tally_};
  WriteOutcome(route.box, handOff.travel.AfterSecondLeg(
                              NotedIfCached(Leg(route.second, services::Direction::EnglishToChinese,
                                                handOff.english.result.text, salt, context),
                                            handOff.english.result),
                              handOff.english, id_, route.box));
}

services::LegResult ParaphraseJob::Leg(LegService service, services::Direction direction,
                                       const std::string& text, const std::string& salt,
                                       const services::LegContext& context) {
  if (service == LegService::kBaidu)
    return services::BaiduLeg(direction, text, salt, credentials_, context);
  if (secondService_ == services::SecondService::kTencent)
    return services::TencentLeg(direction, text, context);
  return services::SogouLeg(direction, text, context);
}

}  // namespace sorvel::jobs
