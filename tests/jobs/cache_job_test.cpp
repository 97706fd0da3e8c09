// Whole presses with a translation cache under the legs, against the fake services: a press
// of a text the cache holds sends nothing, counts nothing and says so in every box; what the
// services did not translate is never kept.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "accounts/baidu_edition.h"
#include "accounts/usage_ledger.h"
#include "jobs/job_texts.h"
#include "services/common/translation_cache.h"
#include "support/job_fixture.h"
#include "util/unix_time.h"

using sorvel::accounts::BaiduEdition;
using sorvel::accounts::MonthlyUse;
using sorvel::accounts::Service;
using sorvel::accounts::UsageLedger;
using sorvel::services::Direction;
using sorvel::services::TranslationCache;

namespace sorvel::jobs {
namespace {

using testing::JobFixture;

constexpr ResultBox kBoxes[] = {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                                ResultBox::Reference4};

// The cache as a map, with what was asked and kept.
class MapCache final : public TranslationCache {
 public:
  using Key = std::tuple<Service, Direction, std::string>;
  std::optional<std::string> Find(Service service, Direction direction,
                                  const std::string& sent) override {
    std::lock_guard lock(mutex_);
    ++finds_;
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
  std::map<Key, std::string> Kept() const {
    std::lock_guard lock(mutex_);
    return kept_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<Key, std::string> kept_;
  int finds_ = 0;
};

class CacheJobTest : public JobFixture {
 protected:
  CacheJobTest() { settings.translationCache = cache; }

  std::string Final(ResultBox box, JobId job) const {
    const auto texts = boxes.TextsOf(box, job);
    return texts.empty() ? std::string() : texts.back();
  }

  std::shared_ptr<MapCache> cache = std::make_shared<MapCache>();
};

const std::string kFromHistory = "\r\n" + FromHistoryLine();

TEST_F(CacheJobTest, ASecondPressOfTheSameTextSendsNothingAndCountsNothing) {
  settings.usage = std::make_shared<UsageLedger>();
  const std::string passage = "我们研究了这个问题。\r\n第二段落。";
  RunJob(1, passage);
  const std::size_t baiduSent = baidu.RequestCount();
  const std::size_t sogouSent = sogou.RequestCount();
  EXPECT_EQ(baiduSent, 3u);  // zh->en, en->zh of 参考一, en->zh of 参考三
  EXPECT_EQ(sogouSent, 3u);
  // Each direction of each service once per distinct text sent.
  EXPECT_EQ(cache->Kept().size(), 6u);
  const MonthlyUse used = settings.usage->Current();
  EXPECT_GT(used.baidu, 0u);

  RunJob(2, passage);
  EXPECT_EQ(baidu.RequestCount(), baiduSent);
  EXPECT_EQ(sogou.RequestCount(), sogouSent);
  EXPECT_EQ(settings.usage->Current(), used);
  for (const ResultBox box : kBoxes) {
    // The same versions, each with the line that says it cost nothing.
    EXPECT_EQ(Final(box, 2), Final(box, 1) + kFromHistory) << static_cast<int>(box);
    EXPECT_EQ(Final(box, 1).find(FromHistoryLine()), std::string::npos);
  }
}

TEST_F(CacheJobTest, ACachedPressGoesThroughWhenTheFreeAmountIsUsedUp) {
  const std::string passage = "额度用完以后再次修改同一段落。";
  RunJob(1, passage);
  const std::size_t baiduSent = baidu.RequestCount();
  // This month's free amount is used up now, and the guard is on.
  const std::uint64_t free = accounts::LimitsOf(BaiduEdition::kStandard).freeCharactersMonth;
  settings.usage = std::make_shared<UsageLedger>(
      MonthlyUse{accounts::BeijingMonth(util::UnixTimeNow()), free, 0, false, false});
  RunJob(2, passage);
  EXPECT_EQ(baidu.RequestCount(), baiduSent);
  for (const ResultBox box : kBoxes)
    EXPECT_EQ(Final(box, 2), Final(box, 1) + kFromHistory) << static_cast<int>(box);
  EXPECT_EQ(settings.usage->Current().baidu, free);
}

TEST_F(CacheJobTest, OnlyTheLegsFoundInTheCacheAreSkippedAndOnlyAWholeHitIsNoted) {
  const std::string passage = "只有一部分来自历史。";
  RunJob(1, passage);
  // Only Baidu's answers are kept for the second press.
  auto baiduOnly = std::make_shared<MapCache>();
  for (const auto& [key, translation] : cache->Kept()) {
    if (std::get<0>(key) == Service::kBaidu)
      baiduOnly->Keep(std::get<0>(key), std::get<1>(key), std::get<2>(key), translation);
  }
  settings.translationCache = baiduOnly;
  const std::size_t baiduSent = baidu.RequestCount();
  const std::size_t sogouSent = sogou.RequestCount();
  RunJob(2, passage);
  EXPECT_EQ(baidu.RequestCount(), baiduSent);
  EXPECT_EQ(sogou.RequestCount(), sogouSent + 3);
  EXPECT_EQ(Final(ResultBox::Reference1, 2), Final(ResultBox::Reference1, 1) + kFromHistory);
  // 参考三's Baidu leg came from the cache, but the Sogou English it continues from did not.
  for (const ResultBox box : {ResultBox::Reference2, ResultBox::Reference3, ResultBox::Reference4})
    EXPECT_EQ(Final(box, 2), Final(box, 1)) << static_cast<int>(box);
}

TEST_F(CacheJobTest, FailuresAndRefusalsAreNeverKept) {
  // Baidu refuses the account for good; Sogou's first answers are error pages.
  baidu.SetMode(sorvel::testing::FakeBaiduService::Mode::kErrorCode);
  baidu.SetErrorCode("52003");
  sogou.FailNext(2, sorvel::testing::FakeSogouService::Mode::kErrorPage);
  RunJob(1, "这段文字不会被缓存。");
  for (const auto& [key, translation] : cache->Kept()) {
    EXPECT_NE(std::get<0>(key), Service::kBaidu) << translation;
    EXPECT_FALSE(translation.empty());
    EXPECT_EQ(translation.find("<html"), std::string::npos);
  }
  baidu.SetMode(sorvel::testing::FakeBaiduService::Mode::kTranslate);
  const std::size_t baiduSent = baidu.RequestCount();
  RunJob(2, "这段文字不会被缓存。");
  EXPECT_GT(baidu.RequestCount(), baiduSent);
  EXPECT_EQ(Final(ResultBox::Reference1, 2).find(FromHistoryLine()), std::string::npos);
}

}  // namespace
}  // namespace sorvel::jobs
