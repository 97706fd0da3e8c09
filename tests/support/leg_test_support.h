#pragma once
// Shared set-up of the leg and job tests: settings that point at the fake services with
// short pauses, and a context for running one leg.

#include <chrono>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "jobs/job_settings.h"
#include "services/common/credentials.h"
#include "services/common/diagnostics.h"
#include "services/common/leg_context.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/recording_boxes.h"

namespace sorvel::testing {

using sorvel::jobs::JobId;
using sorvel::jobs::JobSettings;
using sorvel::jobs::ResultBox;
using sorvel::services::Credentials;
using sorvel::services::DiagnosticSink;
using sorvel::services::LegContext;
using sorvel::services::SetDiagnosticSink;

inline JobSettings FastSettings(const std::string& baiduUrl, const std::string& sogouUrl) {
  using namespace std::chrono_literals;
  JobSettings settings;
  settings.baiduUrl = baiduUrl;
  settings.sogouUrl = sogouUrl;
  settings.baiduTimeout = 20s;  // never reached: hanging requests are stopped
  settings.sogouTimeoutSeconds = 20;
  settings.startDelay = 0ms;
  settings.firstPause = 1ms;
  settings.maxPause = 10ms;
  settings.baiduBusyPause = 10ms;
  settings.baiduLongQueryPause = 10ms;
  return settings;
}

// The first line of a box text: a retry notice without the line that gives its reason.
inline std::string NoticeLine(const std::string& text) {
  return text.substr(0, text.find("\r\n"));
}
inline std::vector<std::string> NoticeLines(std::vector<std::string> texts) {
  for (auto& text : texts)
    text = NoticeLine(text);
  return texts;
}

inline Credentials FakeCredentials() {
  return {sorvel::testing::FakeBaiduService::kAppId, sorvel::testing::FakeBaiduService::kAppKey};
}

// The job, box and stop a leg under test runs with.
struct LegRun {
  explicit LegRun(JobSettings s) : settings(std::move(s)) {}
  JobSettings settings;
  RecordingBoxes boxes;
  std::stop_source stop;
  static constexpr JobId kJob = 7;

  // A context whose notices go into the box; it lives as long as the run.
  LegContext Context(ResultBox box) {
    return {settings, notices.emplace_back(boxes, kJob, box), stop.get_token()};
  }
  std::deque<jobs::BoxNotices> notices;
};

// Catches the diagnostic lines written while it lives, instead of standard error.
class CapturedDiagnostics {
 public:
  CapturedDiagnostics()
      : previous_(SetDiagnosticSink([this](const std::string& line) {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
        })) {}
  ~CapturedDiagnostics() { SetDiagnosticSink(std::move(previous_)); }
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  DiagnosticSink previous_;
};

}  // namespace sorvel::testing
