// The 修改 command's engine side: one job after another, never waiting for the old one.

#include "jobs/paraphraser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/common/leg_notices.h"
#include "support/job_fixture.h"

using sorvel::services::WaitingNotice;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;

bool WaitUntilIdle(const Paraphraser& paraphraser,
                   std::chrono::milliseconds limit = sorvel::testing::kGenerousWait) {
  return sorvel::testing::Eventually([&] { return !paraphraser.Busy(); }, limit);
}

class ParaphraserTest : public testing::JobFixture {
 protected:
  ParaphraserTest() { boxes.SetSource("ok"); }

  void Hang() {
    baidu.SetMode(FakeBaiduService::Mode::kHang);
    sogou.SetMode(FakeSogouService::Mode::kHang);
  }
};

TEST_F(ParaphraserTest, ASecondModifyReplacesAHangingJob) {
  Paraphraser paraphraser(settings, credentials, boxes);
  EXPECT_EQ(paraphraser.CurrentJob(), 0u);
  Hang();
  const JobId first = paraphraser.Modify();
  EXPECT_EQ(paraphraser.CurrentJob(), first);
  ASSERT_TRUE(baidu.WaitForRequests(1));
  ASSERT_TRUE(sogou.WaitForRequests(1));

  baidu.SetMode(FakeBaiduService::Mode::kTranslate);
  sogou.SetMode(FakeSogouService::Mode::kTranslate);
  const auto pressed = Clock::now();
  const JobId second = paraphraser.Modify();
  EXPECT_LT(Clock::now() - pressed, 1s);  // never waits for the old workers
  EXPECT_NE(second, first);
  EXPECT_EQ(paraphraser.CurrentJob(), second);
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference1, "[Baidu en>zh] [Baidu zh>en] ok", second));
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference2, "[Sogou en>zh] [Sogou zh>en] ok", second));
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference3, "[Baidu en>zh] [Sogou zh>en] ok", second));
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference4, "[Sogou en>zh] [Baidu zh>en] ok", second));
  ASSERT_TRUE(WaitUntilIdle(paraphraser, 5s));

  // The old job wrote its waiting notices and nothing after the new job began.
  const auto writes = boxes.Writes();
  std::size_t firstOfNew = writes.size();
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writes[i].job == second) {
      firstOfNew = std::min(firstOfNew, i);
    } else {
      EXPECT_EQ(writes[i].job, first);
      EXPECT_LT(i, firstOfNew) << "old job wrote after the new one began";
      EXPECT_EQ(writes[i].text, WaitingNotice());
    }
  }
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference1, first).size(), 1u);
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference2, first).size(), 1u);
}

TEST_F(ParaphraserTest, TheNewJobWaitsTheStartDelayAndAnEarlyModifyCancelsTheOldOne) {
  // A delay long enough that two presses fit into it on a busy machine under sanitizers.
  settings.startDelay = 1s;
  Paraphraser paraphraser(settings, credentials, boxes);
  const auto pressed = Clock::now();
  const JobId first = paraphraser.Modify();
  const JobId second = paraphraser.Modify();
  EXPECT_LT(Clock::now() - pressed, 750ms);  // the presses do not sleep the delay themselves
  ASSERT_TRUE(boxes.WaitForWrites(ResultBox::Reference1, 1, second));
  EXPECT_GE(Clock::now() - pressed, 1s);
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference4, "[Sogou en>zh] [Baidu zh>en] ok", second));
  ASSERT_TRUE(WaitUntilIdle(paraphraser));
  EXPECT_TRUE(boxes.TextsOf(ResultBox::Reference1, first).empty());
  EXPECT_TRUE(boxes.TextsOf(ResultBox::Reference2, first).empty());
  EXPECT_EQ(baidu.RequestCount(), 3u);
  EXPECT_EQ(sogou.RequestCount(), 3u);
}

TEST_F(ParaphraserTest, StopAllEndsEveryJobPromptlyWhileRequestsHang) {
  Hang();
  auto paraphraser = std::make_unique<Paraphraser>(settings, credentials, boxes);
  paraphraser->Modify();
  ASSERT_TRUE(baidu.WaitForRequests(1));
  ASSERT_TRUE(sogou.WaitForRequests(1));
  paraphraser->Modify();
  ASSERT_TRUE(baidu.WaitForRequests(2));
  ASSERT_TRUE(sogou.WaitForRequests(2));
  ASSERT_TRUE(paraphraser->Busy());

  const auto start = Clock::now();
  paraphraser->StopAll();
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_FALSE(paraphraser->Busy());
  const std::size_t written = boxes.Writes().size();
  paraphraser.reset();  // the destructor has nothing left to wait for
  EXPECT_EQ(boxes.Writes().size(), written);
}

TEST_F(ParaphraserTest, AModifyAfterAFinishedJobRunsAsUsual) {
  Paraphraser paraphraser(settings, credentials, boxes);
  const JobId first = paraphraser.Modify();
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference3, "[Baidu en>zh] [Sogou zh>en] ok", first));
  ASSERT_TRUE(WaitUntilIdle(paraphraser));
  boxes.SetSource("再来");
  const JobId second = paraphraser.Modify();
  EXPECT_TRUE(boxes.WaitForText(ResultBox::Reference3, "[Baidu en>zh] [Sogou zh>en] 再来", second));
  EXPECT_TRUE(WaitUntilIdle(paraphraser));
}

}  // namespace
}  // namespace sorvel::jobs
