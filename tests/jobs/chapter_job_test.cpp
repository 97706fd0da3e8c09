// A chapter's press against the fake services: its paragraphs go packed into requests up to the
// service's length, the progress counts them through every leg, and a press stopped half-way
// resumes through the translation cache without asking any service for a translation twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "accounts/baidu_edition.h"
#include "accounts/usage_ledger.h"
#include "jobs/chapter_plan.h"
#include "jobs/chapter_progress.h"
#include "jobs/chapter_run.h"
#include "services/common/translation_cache.h"
#include "support/job_fixture.h"

using sorvel::accounts::Service;
using sorvel::accounts::UsageLedger;
using sorvel::services::Direction;

namespace sorvel::jobs {
namespace {

using testing::JobFixture;

constexpr ResultBox kBoxes[] = {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                                ResultBox::Reference4};

class MapCache final : public services::TranslationCache {
 public:
  std::optional<std::string> Find(Service service, Direction direction,
                                  const std::string& sent) override {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find({service, direction, sent});
    if (found == kept_.end())
      return std::nullopt;
    return found->second;
  }
  void Keep(Service service, Direction direction, const std::string& sent,
            const std::string& translation) override {
    std::lock_guard lock(mutex_);
    kept_[{service, direction, sent}] = translation;
  }

 private:
  std::mutex mutex_;
  std::map<std::tuple<Service, Direction, std::string>, std::string> kept_;
};

// Every line a fake service translated, by service and target language. Into English a line
// gains its service's letter, so that the two Englishes differ; back into Chinese the letters and
// spaces go, so the chapter comes back as it went.
class LineLog {
 public:
  auto For(std::string service) {
    return [this, service](std::string_view, std::string_view to, std::string_view line) {
      std::string out(line);
      if (to == "en") {
        out += " " + service.substr(0, 1);
      } else {
        std::erase_if(out, [](char c) { return c == ' ' || c == 'b' || c == 's'; });
      }
      std::lock_guard lock(mutex_);
      lines_.push_back(service + ">" + std::string(to) + ":" + std::string(line));
      return out;
    };
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::size_t Count(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Twelve distinct paragraphs of about 30 characters each, one per line.
std::string Chapter() {
  std::string chapter;
  for (int i = 1; i <= 12; ++i) {
    if (i > 1)
      chapter += "\r\n";
    chapter += "第" + std::to_string(i) + "段讨论了文本改写方法在论文写作中的作用与局限。";
  }
  return chapter;
}

class ChapterJobTest : public JobFixture {
 protected:
  ChapterJobTest() {
    // About three paragraphs a Baidu request, two a Sogou one.
    settings.baiduPieceLimit = 100;
    settings.sogouPieceLimit = 70;
    baidu.SetTranslation(log.For("baidu"));
    sogou.SetTranslation(log.For("sogou"));
  }

  LineLog log;
};

TEST_F(ChapterJobTest, ParagraphsArePackedAndTheProgressCountsEachThroughEveryLeg) {
  const std::string chapter = Chapter();
  auto progress = std::make_shared<ChapterProgress>(12);
  const JobSettings chapterSettings = ChapterSettings(settings, {{}, progress});
  boxes.SetSource(chapter);
  {
    ParaphraseJob job(1, chapterSettings, credentials, boxes);
    job.Start();
    ASSERT_TRUE(WaitUntilEnded(job));
  }
  for (const ResultBox box : kBoxes)
    EXPECT_EQ(boxes.Shown(box), chapter) << static_cast<int>(box);
  EXPECT_EQ(progress->Done(), 12u);
  ASSERT_TRUE(progress->TimeLeft().has_value());
  EXPECT_EQ(*progress->TimeLeft(), std::chrono::seconds(0));
  // Twelve paragraphs went into English through Baidu in fewer requests than paragraphs.
  EXPECT_EQ(log.Count("baidu>en:"), 12u);
  EXPECT_LT(baidu.RequestCount(), 3 * 12u);
}

TEST_F(ChapterJobTest, AChapterStoppedHalfWayResumesWithoutAskingForAnyTranslationTwice) {
  const std::string chapter = Chapter();
  // The reference: the whole chapter at once, on a cache and a month of its own.
  std::uint64_t wholeUse = 0;
  {
    settings.translationCache = std::make_shared<MapCache>();
    settings.usage = std::make_shared<UsageLedger>();
    RunJob(1, chapter);
    wholeUse = settings.usage->Current().baidu;
  }
  const std::vector<std::string> wholeLines = log.Lines();
  ASSERT_GT(wholeUse, 0u);

  settings.translationCache = std::make_shared<MapCache>();
  settings.usage = std::make_shared<UsageLedger>();
  log.Clear();
  // Sogou never answers the first press, so its pipelines wait and Baidu's first leg is the
  // only one under way: stopped once two of its pieces are in, nothing is in flight.
  sogou.SetMode(testing::FakeSogouService::Mode::kHang);
  boxes.SetSource(chapter);
  std::unique_ptr<ParaphraseJob> job;
  std::mutex jobMutex;
  auto progress = std::make_shared<ChapterProgress>(12, [&] {
    if (log.Count("baidu>en:") >= 6) {
      std::lock_guard lock(jobMutex);
      job->RequestStop();
    }
  });
  {
    std::lock_guard lock(jobMutex);
    job = std::make_unique<ParaphraseJob>(2, ChapterSettings(settings, {{}, progress}), credentials,
                                          boxes);
    job->Start();
  }
  ASSERT_TRUE(WaitUntilEnded(*job));
  job.reset();
  const std::size_t firstPressLines = log.Count("baidu>en:");
  EXPECT_GE(firstPressLines, 6u);
  EXPECT_LT(firstPressLines, 12u);

  sogou.SetMode(testing::FakeSogouService::Mode::kTranslate);
  RunJob(3, chapter);
  for (const ResultBox box : kBoxes)
    EXPECT_EQ(boxes.Shown(box), chapter) << static_cast<int>(box);
  // Over both presses every line went to every service in each direction exactly once, as in
  // the uninterrupted press, and this month's use is the same.
  std::vector<std::string> lines = log.Lines();
  std::multiset<std::string> asked(lines.begin(), lines.end());
  std::multiset<std::string> whole(wholeLines.begin(), wholeLines.end());
  std::vector<std::string> difference;
  std::set_symmetric_difference(asked.begin(), asked.end(), whole.begin(), whole.end(),
                                std::back_inserter(difference));
  EXPECT_TRUE(difference.empty()) << ::testing::PrintToString(difference);
  EXPECT_EQ(settings.usage->Current().baidu, wholeUse);
}

TEST_F(ChapterJobTest, TheCostCountsThePackedRequestsAndWhatTheCacheHolds) {
  const std::string chapter = Chapter();
  settings.baiduPieceLimit = 0;  // the edition's length: the whole chapter is one request
  const ChapterCost cost = PlanChapter(chapter, {}, settings);
  EXPECT_EQ(cost.paragraphs, 12u);
  EXPECT_EQ(cost.cachedCharacters, 0u);
  const std::size_t characters = cost.characters;
  EXPECT_GT(characters, 12u * 25);
  EXPECT_EQ(cost.baiduCharacters, characters * (1 + 2 * kEnglishPerChinese));
  // One Chinese request, and the English (three times as long: twelve paragraphs of 75 to 78
  // characters, 931 with the line breaks) packed into one piece of at most 1000 characters,
  // twice over; at the standard pace, 1 s and its margin apart.
  const std::size_t englishPieces = 1;
  EXPECT_EQ(cost.baiduRequests, 1 + 2 * englishPieces);
  EXPECT_EQ(cost.baiduTime, std::chrono::ceil<std::chrono::seconds>(
                                std::chrono::milliseconds(1025) * (cost.baiduRequests - 1)));

  settings.translationCache = std::make_shared<MapCache>();
  RunJob(1, chapter);
  const ChapterCost again = PlanChapter(chapter, {}, settings);
  EXPECT_EQ(again.cachedCharacters, characters);
  EXPECT_EQ(again.baiduRequests, 2 * englishPieces);
}

TEST_F(ChapterJobTest, TheEnglishIsPackedByParagraphAsTheLegsPackIt) {
  settings.baiduPieceLimit = 0;
  // Paragraphs of 400 characters: two go into one Chinese request of at most 1000; in English
  // each is about 1200, so each goes in two pieces.
  std::string paragraph;
  for (int i = 0; i < 400; ++i)
    paragraph += "论";
  std::string chapter;
  for (int i = 0; i < 10; ++i)
    chapter += (i > 0 ? "\r\n" : "") + paragraph;
  const ChapterCost cost = PlanChapter(chapter, {}, settings);
  EXPECT_EQ(cost.paragraphs, 10u);
  EXPECT_EQ(cost.characters, 4000u);
  EXPECT_EQ(cost.baiduRequests, 5u + 2 * 20u);
}

TEST(ChapterKeepRulesTest, TheDocumentsItemsJoinTheUsersTermsOnce) {
  const text::KeepRules rules{true, {"深度学习"}};
  const text::KeepRules chapter = ChapterKeepRules(rules, {"[注1]", "深度学习", "", "[公式]"});
  EXPECT_EQ(chapter.terms, (std::vector<std::string>{"深度学习", "[注1]", "[公式]"}));
  EXPECT_TRUE(chapter.technical);
}

}  // namespace
}  // namespace sorvel::jobs
