#pragma once
// A press over a chapter is the passage job over the chapter's paragraphs, one per line: the
// legs pack several paragraphs into one request up to their length and keep every piece in the
// translation cache, so a stopped chapter resumes without sending a piece twice. What the
// chapter changes in the job's settings is here.

#include <memory>
#include <string>
#include <vector>

#include "jobs/chapter_progress.h"
#include "jobs/job_settings.h"
#include "text/kept_items.h"

namespace sorvel::jobs {

struct ChapterRun {
  // The texts of the document's own kept items (footnote references, fields, formulas, runs in
  // another formatting) as the paragraphs show them: they travel as stand-ins like the user's
  // terms.
  std::vector<std::string> keptTexts;
  // Told as the legs get through the paragraphs; none: not told.
  std::shared_ptr<ChapterProgress> progress;
};

// The rules with the document's kept items added to the user's terms.
text::KeepRules ChapterKeepRules(text::KeepRules rules, const std::vector<std::string>& keptTexts);

// The settings of a chapter's job: a paragraph is never joined to the next one (a line break
// in the chapter is a paragraph break, not a PDF's page), the document's kept items go as
// typed, and the progress is told.
JobSettings ChapterSettings(JobSettings settings, const ChapterRun& run);

}  // namespace sorvel::jobs
