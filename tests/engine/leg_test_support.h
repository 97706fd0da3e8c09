#pragma once
// Shared set-up of the leg and job tests: settings that point at the fake services with
// short pauses, and a context for running one leg.

#include <chrono>
#include <stop_token>
#include <string>

#include "engine/credentials.h"
#include "engine/engine_settings.h"
#include "engine/leg_context.h"
#include "recording_boxes.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace sorvel::engine::testing {

inline EngineSettings FastSettings(const std::string& baiduUrl, const std::string& sogouUrl) {
  using namespace std::chrono_literals;
  EngineSettings settings;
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

inline Credentials FakeCredentials() {
  return {sorvel::testing::FakeBaiduService::kAppId, sorvel::testing::FakeBaiduService::kAppKey};
}

// The job, box and stop a leg under test runs with.
struct LegRun {
  explicit LegRun(EngineSettings s) : settings(std::move(s)) {}
  EngineSettings settings;
  RecordingBoxes boxes;
  std::stop_source stop;
  static constexpr JobId kJob = 7;

  LegContext Context(ResultBox box) { return {settings, boxes, kJob, box, stop.get_token()}; }
};

}  // namespace sorvel::engine::testing
