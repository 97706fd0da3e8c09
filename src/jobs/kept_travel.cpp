#include "jobs/kept_travel.h"

#include <utility>

#include "jobs/job_texts.h"
#include "services/common/diagnostics.h"

namespace sorvel::jobs {
namespace {

// A line on standard error when a leg did not give every stand-in back once: counts only,
// never the items (they are the user's text).
void ReportLeg(JobId job, ResultBox box, int leg, const text::Shortfall& shortfall) {
  if (shortfall.Empty())
    return;
  try {
    services::WriteDiagnostic(
        "job " + std::to_string(job) + " box " + std::to_string(static_cast<int>(box)) + " leg " +
        std::to_string(leg) + ": kept items lost " + std::to_string(shortfall.lost.size()) +
        ", repeated " + std::to_string(shortfall.duplicated.size()));
  } catch (...) {
    // A diagnostic line is never worth ending the program for.
  }
}

}  // namespace

KeptTravel::KeptTravel(const std::string& passage, const text::KeepRules& rules)
    : sent_(std::make_shared<const text::StandIns>(
          text::ReplaceKeptItems(passage, text::FindKeptItems(passage, rules)))) {}

KeptTravel::English KeptTravel::AfterFirstLeg(services::LegResult english, JobId job,
                                              ResultBox box) const {
  English read{std::move(english), {}};
  if (sent_->items.empty() || read.result.status != services::LegResult::Status::kTranslated)
    return read;
  text::ReadBack back = text::CanonicalStandIns(read.result.text, *sent_);
  ReportLeg(
      job, box, 1,
      text::CompareCounts(*sent_, std::vector<std::size_t>(sent_->items.size(), 1), back.counts));
  read.result.text = std::move(back.text);
  read.counts = std::move(back.counts);
  return read;
}

services::LegResult KeptTravel::AfterSecondLeg(services::LegResult chinese, const English& english,
                                               JobId job, ResultBox box) const {
  if (sent_->items.empty() || chinese.status != services::LegResult::Status::kTranslated)
    return chinese;
  // A leg's own message in place of a translation (Sogou's empty answer) asks for another
  // press; it has no items to count.
  if (IsNoticeInsteadOfVersion(std::string_view(chinese.text).substr(0, chinese.text.find("\r\n"))))
    return chinese;
  text::ReadBack back = text::RestoreKeptItems(chinese.text, *sent_);
  ReportLeg(job, box, 2, text::CompareCounts(*sent_, english.counts, back.counts));
  // The version holds each item as often as the passage did, or the reason line says which.
  const text::Shortfall shortfall =
      text::CompareCounts(*sent_, std::vector<std::size_t>(sent_->items.size(), 1), back.counts);
  chinese.text = std::move(back.text);
  if (!shortfall.Empty())
    chinese.text += "\r\n" + KeptItemsReasonLine(shortfall.lost, shortfall.duplicated);
  return chinese;
}

text::KeepRules KeepRulesOf(const JobSettings& settings) {
  if (!settings.keepRules)
    return {false, {}};
  return settings.keepRules->Get();
}

}  // namespace sorvel::jobs
