#pragma once
// The kept items of a passage on their way through a pipeline's two legs: the passage goes
// with stand-ins (text/stand_ins.h); after the first leg every stand-in is read back, counted
// and written in its canonical form for the second leg (of this pipeline and of the one that
// continues from the same English); after the second leg the items are put back where the
// engine left their stand-ins, and each item's count is checked. A version that lost an item,
// or got one twice, is still shown, with a reason line naming the items.
//
// A passage without kept items travels exactly as it stands.

#include <memory>
#include <string>
#include <vector>

#include "jobs/box_access.h"
#include "jobs/job_settings.h"
#include "services/common/leg_result.h"
#include "text/stand_ins.h"

namespace sorvel::jobs {

class KeptTravel {
 public:
  // Nothing kept: every text passes unchanged.
  KeptTravel() = default;
  // The passage with its kept items (by the job's rules) replaced by stand-ins.
  KeptTravel(const std::string& passage, const text::KeepRules& rules);

  // What the first leg translates.
  const std::string& Outgoing() const { return sent_->text; }
  std::size_t ItemCount() const { return sent_->items.size(); }

  // The first leg's translation read back: its stand-ins canonical, their counts kept for the
  // check of the second leg. Failures and stops pass as they are.
  struct English {
    services::LegResult result;
    std::vector<std::size_t> counts;  // by item, how often its stand-in came back
  };
  English AfterFirstLeg(services::LegResult english, JobId job, ResultBox box) const;
  // The second leg's translation with the items back and, when an item did not come back
  // exactly once, the reason line. `english` is what the second leg was given.
  services::LegResult AfterSecondLeg(services::LegResult chinese, const English& english, JobId job,
                                     ResultBox box) const;

 private:
  std::shared_ptr<const text::StandIns> sent_ = std::make_shared<const text::StandIns>();
};

// The rules in force for a job: none when the settings carry none.
text::KeepRules KeepRulesOf(const JobSettings& settings);

}  // namespace sorvel::jobs
