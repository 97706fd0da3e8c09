#include "jobs/paraphraser.h"

#include <algorithm>

#include "jobs/paraphrase_job.h"
#include "services/baidu/baidu_pace.h"

namespace sorvel::jobs {

Paraphraser::Paraphraser(JobSettings settings, const services::CredentialStore& credentials,
                         BoxAccess& boxes)
    : settings_(std::move(settings)), credentials_(credentials), boxes_(boxes) {
  // One queue for the Baidu requests, and one for the Tencent requests, of every job this
  // Paraphraser starts.
  if (!settings_.pacerClock)
    settings_.pacerClock = services::SteadyPacerClock();
  if (!settings_.baiduPacer) {
    // Spaced at the account's rate from the first request: no refusal needed to learn it.
    const accounts::BaiduEdition edition = settings_.baiduAccount
                                               ? settings_.baiduAccount->Get().edition
                                               : accounts::BaiduEdition::kStandard;
    settings_.baiduPacer = services::EditionPacer(edition, settings_.pacerClock);
  }
  if (!settings_.tencentPacer) {
    settings_.tencentPacer = std::make_shared<services::RequestPacer>(
        services::RequestPacer::Pace::kPaced, settings_.tencentPaceInterval,
        settings_.tencentPaceMargin, settings_.pacerClock);
  }
}

Paraphraser::~Paraphraser() {
  StopAll();
}

JobId Paraphraser::Modify() {
  return StartJob(settings_);
}

JobId Paraphraser::ModifyChapter(const ChapterRun& chapter) {
  return StartJob(ChapterSettings(settings_, chapter));
}

JobId Paraphraser::StartJob(const JobSettings& settings) {
  std::lock_guard lock(mutex_);
  ReapFinished();
  if (current_) {
    current_->RequestStop();
    retired_.push_back(std::move(current_));
  }
  const JobId id = nextId_++;
  current_ = std::make_unique<ParaphraseJob>(id, settings, credentials_, boxes_);
  current_->Start();
  return id;
}

void Paraphraser::StopCurrent() {
  std::lock_guard lock(mutex_);
  ReapFinished();
  if (current_) {
    current_->RequestStop();
    retired_.push_back(std::move(current_));
  }
}

JobId Paraphraser::CurrentJob() const {
  std::lock_guard lock(mutex_);
  return current_ ? current_->Id() : 0;
}

bool Paraphraser::Busy() const {
  std::lock_guard lock(mutex_);
  if (current_ && current_->Running())
    return true;
  return std::any_of(retired_.begin(), retired_.end(),
                     [](const auto& job) { return job->Running(); });
}

void Paraphraser::StopAll() {
  // Every stop first, so all the jobs wind down side by side; then each is joined without the
  // lock held, so a worker that asks anything of this object meanwhile is not held up. The
  // jobs stay owned by their ids until they have ended: CurrentJob() keeps answering.
  std::vector<ParaphraseJob*> stopping;
  {
    std::lock_guard lock(mutex_);
    if (current_)
      stopping.push_back(current_.get());
    for (auto& job : retired_)
      stopping.push_back(job.get());
    for (ParaphraseJob* job : stopping)
      job->RequestStop();
  }
  for (ParaphraseJob* job : stopping)
    job->Join();
  std::lock_guard lock(mutex_);
  retired_.clear();
}

void Paraphraser::ReapFinished() {
  // A job whose workers have all returned joins at once.
  std::erase_if(retired_, [](const auto& job) { return !job->Running(); });
}

}  // namespace sorvel::jobs
