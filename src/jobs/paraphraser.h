#pragma once
// The 修改 command's engine side: owns the current ParaphraseJob and the stopped ones that
// are still winding down. Never blocks the caller on a worker, except in StopAll().

#include <memory>
#include <mutex>
#include <vector>

#include "jobs/box_access.h"
#include "jobs/chapter_run.h"
#include "jobs/job_settings.h"
#include "services/common/credentials.h"

namespace sorvel::jobs {

class ParaphraseJob;

class Paraphraser {
 public:
  Paraphraser(JobSettings settings, const services::CredentialStore& credentials, BoxAccess& boxes);
  ~Paraphraser();  // StopAll()
  Paraphraser(const Paraphraser&) = delete;
  Paraphraser& operator=(const Paraphraser&) = delete;

  // Stops the running job (its workers notice at once and write nothing more) and starts a
  // new one. The caller checks the credentials first. Returns the new job's id.
  JobId Modify();
  // The same for a chapter: the job runs with the chapter's settings (chapter_run.h).
  JobId ModifyChapter(const ChapterRun& chapter);
  // Stops the running job without starting another (its workers write nothing more), for
  // instance when the boxes are filled from the history instead.
  void StopCurrent();
  // The job whose writes are wanted; 0 before the first Modify() and after StopCurrent().
  JobId CurrentJob() const;
  // The settings every job starts from.
  const JobSettings& Settings() const { return settings_; }
  // True while a worker of any job is still running.
  bool Busy() const;
  // Stops every job and waits for all their workers (shut-down). Call it on the thread that
  // calls Modify(), like Modify() itself. A worker that waits on anything else (the box
  // bridge) must be released by its owner first, or the wait lasts until the worker sees
  // its stop.
  void StopAll();

 private:
  void ReapFinished();
  JobId StartJob(const JobSettings& settings);

  JobSettings settings_;
  const services::CredentialStore& credentials_;
  BoxAccess& boxes_;
  mutable std::mutex mutex_;
  JobId nextId_ = 1;
  std::unique_ptr<ParaphraseJob> current_;
  std::vector<std::unique_ptr<ParaphraseJob>> retired_;
};

}  // namespace sorvel::jobs
