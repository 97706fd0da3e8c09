// The four boxes with Tencent Cloud machine translation chosen as the second service, against
// the fake Baidu, Sogou and Tencent services.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "jobs/paraphrase_job.h"
#include "jobs/paraphraser.h"
#include "services/common/leg_notices.h"
#include "services/tencent/tencent_answer.h"
#include "support/fake_tencent_service.h"
#include "support/job_fixture.h"

using sorvel::services::SecondService;
using sorvel::services::SecondServiceStore;
using sorvel::services::TencentCredentials;
using sorvel::services::TencentErrorMessage;
using sorvel::services::TencentMissingKeysMessage;
using sorvel::services::WaitingNotice;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeTencentService;

constexpr JobId kJob = 43;

class TencentJobTest : public testing::JobFixture {
 protected:
  TencentJobTest() {
    settings.tencentUrl = tencent.Url();
    settings.tencentBusyPause = 10ms;
    settings.secondService = store;
    Choose(SecondService::kTencent,
           {FakeTencentService::kSecretId, FakeTencentService::kSecretKey});
  }

  void Choose(SecondService service, TencentCredentials keys) {
    store->Set({service, std::move(keys)});
  }

  std::vector<std::string> Texts(ResultBox box) const { return boxes.TextsOf(box, kJob); }

  FakeTencentService tencent;
  std::shared_ptr<SecondServiceStore> store = std::make_shared<SecondServiceStore>();
};

TEST_F(TencentJobTest, TencentTakesSogousPlaceInTheThreeBoxesBesideBaidu) {
  RunJob(kJob, "你好\r\n世界");
  const auto tagged = [](const std::string& tags) { return tags + "你好\r\n" + tags + "世界"; };
  const std::map<ResultBox, std::string> expected = {
      {ResultBox::Reference1, tagged("[Baidu en>zh] [Baidu zh>en] ")},
      {ResultBox::Reference2, tagged("[Tencent en>zh] [Tencent zh>en] ")},
      {ResultBox::Reference3, tagged("[Baidu en>zh] [Tencent zh>en] ")},
      {ResultBox::Reference4, tagged("[Tencent en>zh] [Baidu zh>en] ")},
  };
  for (const auto& [box, result] : expected)
    EXPECT_EQ(Texts(box), (std::vector<std::string>{WaitingNotice(), result})) << int(box);
  EXPECT_EQ(sogou.RequestCount(), 0u);
  EXPECT_EQ(tencent.RequestCount(), 3u);
  EXPECT_EQ(baidu.RequestCount(), 3u);
}

TEST_F(TencentJobTest, ATencentRefusalShowsItsMessageWhereverTencentWouldHaveTranslated) {
  Choose(SecondService::kTencent, {FakeTencentService::kSecretId, "wrong key"});
  RunJob(kJob, "你好");
  const std::string message = TencentErrorMessage("AuthFailure.SignatureFailure");
  const std::vector<std::string> failed = {WaitingNotice(), message};
  EXPECT_EQ(Texts(ResultBox::Reference2), failed);
  EXPECT_EQ(Texts(ResultBox::Reference3), failed);  // never translates the message
  EXPECT_EQ(Texts(ResultBox::Reference4), failed);  // its own Tencent leg
  EXPECT_EQ(Texts(ResultBox::Reference1),
            (std::vector<std::string>{WaitingNotice(), "[Baidu en>zh] [Baidu zh>en] 你好"}));
  EXPECT_EQ(tencent.RequestCount(), 2u);  // 参考二's first leg and 参考四
  EXPECT_EQ(baidu.RequestCount(), 2u);    // 参考一 only
  EXPECT_EQ(sogou.RequestCount(), 0u);
}

TEST_F(TencentJobTest, WithoutTheKeysTheBoxesSayWhatToDoAndNothingIsSent) {
  Choose(SecondService::kTencent, {});
  RunJob(kJob, "ok");
  for (const ResultBox box : {ResultBox::Reference2, ResultBox::Reference3, ResultBox::Reference4})
    EXPECT_EQ(Texts(box), (std::vector<std::string>{WaitingNotice(), TencentMissingKeysMessage()}));
  EXPECT_EQ(tencent.RequestCount() + sogou.RequestCount(), 0u);
}

TEST_F(TencentJobTest, AChoiceSavedBetweenPressesServesTheNextPress) {
  boxes.SetSource("ok");
  Paraphraser paraphraser(settings, credentials, boxes);
  Choose(SecondService::kSogou, {});
  const JobId sogouJob = paraphraser.Modify();
  ASSERT_TRUE(boxes.WaitForText(ResultBox::Reference2, "[Sogou en>zh] [Sogou zh>en] ok", sogouJob));
  ASSERT_TRUE(sorvel::testing::Eventually([&] { return !paraphraser.Busy(); }));
  EXPECT_EQ(tencent.RequestCount(), 0u);

  Choose(SecondService::kTencent, {FakeTencentService::kSecretId, FakeTencentService::kSecretKey});
  const JobId tencentJob = paraphraser.Modify();
  ASSERT_TRUE(
      boxes.WaitForText(ResultBox::Reference2, "[Tencent en>zh] [Tencent zh>en] ok", tencentJob));
  ASSERT_TRUE(
      boxes.WaitForText(ResultBox::Reference4, "[Tencent en>zh] [Baidu zh>en] ok", tencentJob));
  ASSERT_TRUE(sorvel::testing::Eventually([&] { return !paraphraser.Busy(); }));
  EXPECT_EQ(sogou.RequestCount(), 3u);  // the first press only
}

}  // namespace
}  // namespace sorvel::jobs
