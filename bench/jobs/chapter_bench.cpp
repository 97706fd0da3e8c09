// A chapter's press at the standard edition: a 20 000-character chapter of 50 paragraphs
// through the chapter's job, against zero-delay fake services on 127.0.0.1 with the real
// Baidu pacer (1 request a second), next to the ideal schedule: the Baidu requests that the
// packing makes, one interval apart, the first at once. Target: the press within a few
// per cent of the ideal.
//
// Into English a Chinese character becomes three letters and a space now and then; back into
// Chinese three letters become one character, so the English is about three times as long as
// the Chinese and the second legs pack as they would with a real service.
//
// Usage: chapter_bench

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "../sample_prose.h"
#include "accounts/baidu_edition.h"
#include "jobs/chapter_plan.h"
#include "jobs/chapter_progress.h"
#include "jobs/chapter_run.h"
#include "jobs/paraphrase_job.h"
#include "services/baidu/baidu_pace.h"
#include "support/eventually.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/leg_test_support.h"
#include "support/recording_boxes.h"
#include "text/encoding.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Chapter() {
  std::mt19937 random(35);
  std::string chapter;
  for (int paragraph = 0; paragraph < 50; ++paragraph) {
    if (paragraph > 0)
      chapter += "\r\n";
    chapter += sorvel::text::Utf16ToUtf8(sorvel::bench::Prose(random, 400, u""));
  }
  return chapter;
}

// Three letters for a character into English (a space after every fifth), one character for
// three letters back; line breaks stay.
std::string Translate(std::string_view, std::string_view to, std::string_view line) {
  std::string out;
  if (to == "en") {
    const std::u16string chinese = sorvel::text::Utf8ToUtf16(line);
    for (std::size_t k = 0; k < chinese.size(); ++k)
      out += (k % 5 == 4) ? "abc " : "abc";
    return out;
  }
  std::size_t letters = 0;
  for (const char c : line)
    letters += c != ' ' ? 1 : 0;
  for (std::size_t k = 0; k < letters / 3; ++k)
    out += "改";
  return out;
}

}  // namespace

int main() {
  using namespace sorvel;
  testing::FakeBaiduService baidu;
  testing::FakeSogouService sogou;
  baidu.SetTranslation(Translate);
  sogou.SetTranslation(Translate);
  jobs::JobSettings settings = testing::FastSettings(baidu.Url(), sogou.Url());
  settings.baiduAccount = std::make_shared<services::LockedValue<accounts::BaiduAccount>>();
  settings.baiduPacer =
      services::EditionPacer(accounts::BaiduEdition::kStandard, services::SteadyPacerClock());

  const std::string chapter = Chapter();
  auto progress = std::make_shared<jobs::ChapterProgress>(50);
  const jobs::ChapterRun run{{}, progress};
  const jobs::ChapterCost cost = jobs::PlanChapter(chapter, run, settings);
  testing::RecordingBoxes boxes(chapter);
  services::CredentialStore credentials;
  credentials.Set(testing::FakeCredentials());

  const auto start = Clock::now();
  {
    jobs::ParaphraseJob job(1, jobs::ChapterSettings(settings, run), credentials, boxes);
    job.Start();
    testing::Eventually([&] { return !job.Running(); }, std::chrono::minutes(30));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::size_t requests = baidu.RequestCount();
  const auto interval = accounts::PaceIntervalOf(accounts::BaiduEdition::kStandard) +
                        accounts::PaceMarginOf(accounts::BaiduEdition::kStandard);
  const double ideal =
      std::chrono::duration<double>(interval * (requests > 0 ? requests - 1 : 0)).count();
  std::printf("chapter: %zu paragraphs, %zu characters\n", cost.paragraphs, cost.characters);
  std::printf("Baidu requests: %zu made (%zu estimated before sending), Sogou requests: %zu\n",
              requests, cost.baiduRequests, sogou.RequestCount());
  std::printf("estimated time before sending: %lld s\n",
              static_cast<long long>(cost.baiduTime.count()));
  std::printf("press: %.2f s; ideal schedule (%zu requests, %lld ms apart): %.2f s; ratio %.3f\n",
              seconds, requests, static_cast<long long>(interval.count()), ideal,
              ideal > 0 ? seconds / ideal : 0.0);
  std::printf("progress at the end: %zu/%zu paragraphs\n", progress->Done(),
              progress->Paragraphs());
  return 0;
}
