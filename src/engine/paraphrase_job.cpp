#include "engine/paraphrase_job.h"

#include <exception>
#include <utility>

#include "engine/baidu_leg.h"
#include "engine/engine_texts.h"
#include "engine/leg_context.h"
#include "engine/retry_pause.h"
#include "engine/sogou_leg.h"
#include "engine/unix_time.h"

namespace sorvel::engine {
namespace {

std::jthread LaunchThread(int /*slot*/, std::function<void()> body) {
  return std::jthread(std::move(body));
}

}  // namespace

ParaphraseJob::ParaphraseJob(JobId id, EngineSettings settings, const CredentialStore& credentials,
                             BoxAccess& boxes, WorkerLauncher launcher)
    : id_(id),
      settings_(std::move(settings)),
      credentials_(credentials),
      boxes_(boxes),
      launcher_(launcher ? std::move(launcher) : WorkerLauncher(LaunchThread)) {}

ParaphraseJob::~ParaphraseJob() {
  RequestStop();
  Join();
}

void ParaphraseJob::Start() {
  StartWorker(1, &ParaphraseJob::Pipeline1);
  StartWorker(2, &ParaphraseJob::Pipeline2);
}

void ParaphraseJob::RequestStop() {
  stop_.request_stop();
}

void ParaphraseJob::Join() {
  // Slots 3 and 4 are written by the workers of slots 1 and 2: once those have ended, nothing
  // writes a slot any more.
  for (int slot : {0, 1, 2, 3}) {
    if (slots_[slot].joinable())
      slots_[slot].join();
  }
}

void ParaphraseJob::StartWorker(int slot, void (ParaphraseJob::*pipeline)(),
                                const std::function<void()>& publish) {
  std::lock_guard lock(mutex_);
  if (stop_.stop_requested())
    return;
  if (publish)
    publish();
  ++running_;
  try {
    slots_[slot - 1] = launcher_(slot, [this, pipeline] { RunWorker(pipeline); });
  } catch (const std::exception&) {
    // No thread: the slot stays empty, the pipeline does not run, the starter carries on.
    slots_[slot - 1] = std::jthread();
    --running_;
  }
}

void ParaphraseJob::RunWorker(void (ParaphraseJob::*pipeline)()) {
  try {
    (this->*pipeline)();
  } catch (const std::exception&) {
    // A worker that cannot go on (out of memory) ends quietly; its box keeps its text.
  }
  --running_;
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
  if (stop_.stop_requested())
    return std::nullopt;
  return source;
}

bool ParaphraseJob::WaitStartDelay() {
  return SleepUnlessStopped(settings_.startDelay, stop_.get_token());
}

void ParaphraseJob::Pipeline1() {
  constexpr ResultBox kBox = ResultBox::Reference1;
  if (!WaitStartDelay() || !Write(kBox, WaitingNotice()))
    return;
  const std::string salt = std::to_string(UnixTimeNow());
  const auto source = ReadSource();
  if (!source)
    return;
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token()};
  const LegResult english =
      BaiduLeg(Direction::ChineseToEnglish, *source, salt, credentials_, context);
  if (english.status == LegResult::Status::kStopped)
    return;

  if (english.status == LegResult::Status::kFailed) {
    // The message is no English: pipeline 4 shows it instead of translating it.
    StartWorker(3, &ParaphraseJob::Pipeline4, [&] { baiduFailure_ = english.text; });
    Write(kBox, english.text);
    return;
  }
  StartWorker(3, &ParaphraseJob::Pipeline4, [&] { baiduEnglish_ = english.text; });
  WriteOutcome(kBox,
               BaiduLeg(Direction::EnglishToChinese, english.text, salt, credentials_, context));
}

void ParaphraseJob::Pipeline2() {
  constexpr ResultBox kBox = ResultBox::Reference2;
  if (!WaitStartDelay() || !Write(kBox, WaitingNotice()))
    return;
  const auto source = ReadSource();
  if (!source)
    return;
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token()};
  const LegResult english = SogouLeg(Direction::ChineseToEnglish, *source, context);
  if (english.status == LegResult::Status::kStopped)
    return;
  StartWorker(4, &ParaphraseJob::Pipeline3, [&] { sogouEnglish_ = english.text; });
  WriteOutcome(kBox, SogouLeg(Direction::EnglishToChinese, english.text, context));
}

void ParaphraseJob::Pipeline3() {
  constexpr ResultBox kBox = ResultBox::Reference3;
  if (!Write(kBox, WaitingNotice()))
    return;
  const std::string salt = std::to_string(UnixTimeNow());
  // Published before this worker was started and never written again.
  const std::string& english = sogouEnglish_;
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token()};
  WriteOutcome(kBox, BaiduLeg(Direction::EnglishToChinese, english, salt, credentials_, context));
}

void ParaphraseJob::Pipeline4() {
  constexpr ResultBox kBox = ResultBox::Reference4;
  if (!Write(kBox, WaitingNotice()))
    return;
  // Published before this worker was started and never written again.
  if (baiduFailure_) {
    Write(kBox, *baiduFailure_);
    return;
  }
  const LegContext context{settings_, boxes_, id_, kBox, stop_.get_token()};
  WriteOutcome(kBox, SogouLeg(Direction::EnglishToChinese, baiduEnglish_, context));
}

}  // namespace sorvel::engine
