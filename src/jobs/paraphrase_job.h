#pragma once
// One press of 修改: four workers that reword the source text through the four combinations of
// Baidu and Sogou legs and write the results into the four result boxes. A pipeline is named
// by its route (first leg, second leg); its worker slot carries the same name:
//
//   slot  WorkerSlot   pipeline  route                                      box
//   1     BaiduBaidu   1         Baidu zh->en, then Baidu en->zh            2 参考一 (Reference1)
//   2     SogouSogou   2         Sogou zh->en, then Sogou en->zh            3 参考二 (Reference2)
//   3     BaiduSogou   4         BaiduBaidu's English, then Sogou en->zh    5 参考四 (Reference4)
//   4     SogouBaidu   3         SogouSogou's English, then Baidu en->zh    4 参考三 (Reference3)
//
// The two first pipelines start together; each starts the pipeline that continues from its
// English once it has it (the hand-offs).
//
// The second service is Sogou unless the settings choose Tencent Cloud machine translation:
// then every "Sogou" leg of the table is a Tencent leg (参考二 Tencent -> Tencent, 参考三
// Tencent -> Baidu, 参考四 Baidu -> Tencent) and no request goes to Sogou. The slots keep
// their names. A job keeps the service it started with.
//
// What must come back as typed (the technical items and the user's terms, by the rules the
// job started with) travels as stand-ins through both legs of every pipeline; the English that
// a first pipeline hands on carries them with their counts (kept_travel.h).
//
// Workers are stopped cooperatively through the job's stop source: once it is requested,
// nothing of the job writes into a box, publishes an English text or starts a worker, and
// in-flight requests are aborted.

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "jobs/box_access.h"
#include "jobs/job_settings.h"
#include "jobs/kept_travel.h"
#include "services/common/credentials.h"
#include "services/common/leg_context.h"
#include "services/common/leg_result.h"
#include "services/common/second_service.h"

namespace sorvel::jobs {

// A job's worker slots, numbered in the order they are filled; see the table above.
enum class WorkerSlot : int { BaiduBaidu = 1, SogouSogou = 2, BaiduSogou = 3, SogouBaidu = 4 };

class ParaphraseJob {
 public:
  // Where a leg goes: Baidu, or the second service (Sogou or Tencent) the job runs.
  enum class LegService { kBaidu, kSecond };
  struct Route {
    WorkerSlot slot;
    LegService first;
    LegService second;
    ResultBox box;
  };

  // Starts a thread running `body` for the worker slot. Throws like std::jthread when no
  // thread can be started; tests replace it to see how a job copes with that.
  using WorkerLauncher = std::function<std::jthread(WorkerSlot slot, std::function<void()> body)>;

  ParaphraseJob(JobId id, JobSettings settings, const services::CredentialStore& credentials,
                BoxAccess& boxes, WorkerLauncher launcher = {});
  ~ParaphraseJob();  // RequestStop() and Join()
  ParaphraseJob(const ParaphraseJob&) = delete;
  ParaphraseJob& operator=(const ParaphraseJob&) = delete;

  JobId Id() const { return id_; }
  // Starts the two first pipelines; they begin after the settings' start delay.
  void Start();
  void RequestStop();
  // True while a worker of this job is running.
  bool Running() const { return running_.load() > 0; }
  // Waits until every worker has ended. Call it from one thread only, never from a worker.
  void Join();

 private:
  static constexpr int kSlots = 4;

  // Starts a worker into the slot unless the job is stopped. With `publish`, first runs it
  // under the same lock, so a stopped job never publishes either. A worker that cannot be
  // started leaves a message in its box (the continuing slots here; the first slots through
  // the other first pipeline, as Start() runs on the thread that carries out box writes).
  void StartWorker(WorkerSlot slot, const std::function<void()>& publish = {});
  void StartWorkerLocked(WorkerSlot slot);
  void RunWorker(WorkerSlot slot);
  // Counts a worker out; the last one writes the job's diagnostic line when it has one.
  void WorkerEnded();

  // Puts `message` where the worker of `slot` would have written its result, and into the
  // box of the pipeline that would have continued from it when that was never started.
  void ShowWorkerError(WorkerSlot slot, const std::string& message);
  // In a first pipeline: the message of the other first pipeline if it could not start.
  void ShowLaunchFailure(WorkerSlot otherSlot);

  // A first pipeline: its first leg, the English handed on to the pipeline that continues
  // from it, then its own second leg.
  void FirstPipeline(const Route& route);
  // A pipeline that continues from the English of the first one with the same first leg.
  void ContinuingPipeline(const Route& route);
  // A leg of Baidu or of the second service this job runs.
  services::LegResult Leg(LegService service, services::Direction direction,
                          const std::string& text, const std::string& salt,
                          const services::LegContext& context);

  // Replaces the box's text unless the job is stopped; false once it is.
  bool Write(ResultBox box, const std::string& text);
  // Writes a finished leg's text; false when the leg was stopped.
  bool WriteOutcome(ResultBox box, const services::LegResult& result);
  // The text the first legs translate: the source box's text, with the line breaks a PDF's
  // page made dropped unless the settings say otherwise; nullopt once stopped.
  std::optional<std::string> ReadSource();
  bool WaitStartDelay();

  const JobId id_;
  const JobSettings settings_;
  const services::SecondService secondService_;
  const text::KeepRules keepRules_;  // as they were when the job started
  const services::CredentialStore& credentials_;
  BoxAccess& boxes_;
  WorkerLauncher launcher_;
  std::stop_source stop_;
  std::atomic<int> running_{0};
  services::JobTally tally_;
  std::chrono::steady_clock::time_point started_;

  std::mutex mutex_;  // guards the slots and the hand-off texts while workers are started
  std::array<std::jthread, kSlots> slots_;
  // Indexed by SlotIndex().
  std::array<bool, kSlots> attempted_{};     // a start into the slot was tried
  std::array<bool, kSlots> launchFailed_{};  // ... and no thread could be started
  // Hand-off texts, by first leg: written once by a first pipeline before the continuing one
  // is started, with the kept items their stand-ins stand for, or the first leg's message
  // instead of English.
  struct HandOff {
    KeptTravel travel;
    KeptTravel::English english;
    std::optional<std::string> failure;
  };
  std::array<HandOff, 2> handOffs_;
};

}  // namespace sorvel::jobs
