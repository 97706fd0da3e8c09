#include "jobs/chapter_run.h"

#include <algorithm>
#include <utility>

#include "jobs/kept_travel.h"

namespace sorvel::jobs {

text::KeepRules ChapterKeepRules(text::KeepRules rules, const std::vector<std::string>& keptTexts) {
  for (const std::string& item : keptTexts) {
    if (!item.empty() &&
        std::find(rules.terms.begin(), rules.terms.end(), item) == rules.terms.end())
      rules.terms.push_back(item);
  }
  return rules;
}

JobSettings ChapterSettings(JobSettings settings, const ChapterRun& run) {
  settings.joinBrokenLines = false;
  auto rules = std::make_shared<services::LockedValue<text::KeepRules>>();
  rules->Set(ChapterKeepRules(KeepRulesOf(settings), run.keptTexts));
  settings.keepRules = std::move(rules);
  if (run.progress) {
    settings.paragraphsTranslated = [progress = run.progress](std::size_t paragraphs) {
      progress->LegTranslated(paragraphs);
    };
  }
  return settings;
}

}  // namespace sorvel::jobs
