#pragma once
// The settings a press's job runs with: the legs' own (leg_settings.h) and what the job adds
// around them.

#include <chrono>
#include <functional>
#include <memory>

#include "jobs/box_access.h"
#include "services/common/credentials.h"
#include "services/common/leg_settings.h"
#include "services/common/request_pacer.h"
#include "text/kept_items.h"

namespace sorvel::jobs {

struct JobSettings : services::LegSettings {
  // Pause between a press of 修改 and the start of the new job's first workers.
  std::chrono::milliseconds startDelay{100};
  // Whether the line breaks a PDF's page made are dropped from the source before it is sent
  // (text/broken_lines.h); [Options] JoinBrokenLines=0 switches it off.
  bool joinBrokenLines = true;
  // What must come back from the round trips as typed (the technical items and the user's
  // terms), as the settings window last saved it; a job reads it when it starts. None: the
  // passage travels as it stands.
  std::shared_ptr<services::LockedValue<text::KeepRules>> keepRules;
  // The clock of the pacers the Paraphraser makes; none means the steady clock. Tests give
  // one of their own, so that a pace costs them no waiting.
  std::shared_ptr<services::PacerClock> pacerClock;
  // Told, on the thread of a job's last worker, once every worker of the job has ended (for
  // instance so that the UI thread saves this month's use). Must not block. Empty: not told.
  std::function<void(JobId job)> jobEnded;
};

}  // namespace sorvel::jobs
