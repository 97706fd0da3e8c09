#pragma once
// The set-up that the job tests share: both fake services, settings that point at them with
// short pauses, the fake credentials and boxes that record every write. The pacers a
// Paraphraser makes run on a clock of the test's own, so their pace costs no waiting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "jobs/job_settings.h"
#include "jobs/paraphrase_job.h"
#include "services/common/credentials.h"
#include "support/eventually.h"
#include "support/leg_test_support.h"
#include "support/test_pacer_clock.h"

namespace sorvel::testing {

using sorvel::jobs::JobId;
using sorvel::jobs::JobSettings;
using sorvel::jobs::ParaphraseJob;
using sorvel::services::CredentialStore;

class JobFixture : public ::testing::Test {
 protected:
  JobFixture() : settings(FastSettings(baidu.Url(), sogou.Url())) {
    credentials.Set(FakeCredentials());
    settings.pacerClock = std::make_shared<sorvel::testing::TestPacerClock>(true);
  }

  // Runs one job over `source` to its end.
  void RunJob(JobId id, const std::string& source, ParaphraseJob::WorkerLauncher launcher = {}) {
    boxes.SetSource(source);
    ParaphraseJob job(id, settings, credentials, boxes, std::move(launcher));
    job.Start();
    ASSERT_TRUE(WaitUntilEnded(job));
  }

  static bool WaitUntilEnded(const ParaphraseJob& job,
                             std::chrono::milliseconds limit = sorvel::testing::kGenerousWait) {
    return sorvel::testing::Eventually([&] { return !job.Running(); }, limit);
  }

  sorvel::testing::FakeBaiduService baidu;
  sorvel::testing::FakeSogouService sogou;
  JobSettings settings;
  CredentialStore credentials;
  RecordingBoxes boxes;
};

}  // namespace sorvel::testing
