// The four pipelines of a job against the fake Baidu and Sogou services, with a recording
// box interface in place of the main window.

#include "jobs/paraphrase_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "jobs/job_texts.h"
#include "services/baidu/baidu_answer.h"
#include "services/common/leg_notices.h"
#include "support/beyond_gbk.h"
#include "support/job_fixture.h"
#include "text/byte_text.h"

using sorvel::services::BaiduErrorMessage;
using sorvel::services::LoadFailedNotice;
using sorvel::services::ModifyFailedNotice;
using sorvel::services::WaitingNotice;

namespace sorvel::jobs {
namespace {

using namespace std::chrono_literals;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::RawRequest;
using testing::NoticeLine;
using testing::RecordingBoxes;

constexpr JobId kJob = 41;

// Every line of the text with the tags put before it, joined by CR LF again.
std::string Tagged(const std::string& tags, const std::string& text) {
  std::string out;
  for (const auto& line : text::SplitText(text, "\r\n")) {
    if (!out.empty())
      out += "\r\n";
    out += tags + line;
  }
  return out;
}

const RawRequest* FindRequest(const std::vector<RawRequest>& requests, const std::string& key,
                              const std::string& value) {
  for (const auto& request : requests) {
    if (request.FormField(key) == value)
      return &request;
  }
  return nullptr;
}

class ParaphraseJobTest : public testing::JobFixture {
 protected:
  using JobFixture::RunJob;
  // Runs one job of id kJob over `source` to its end.
  void RunJob(const std::string& source, ParaphraseJob::WorkerLauncher launcher = {}) {
    RunJob(kJob, source, std::move(launcher));
  }
};

TEST_F(ParaphraseJobTest, EachBoxGetsTheRewordingOfItsOwnCombination) {
  // Line breaks, form characters, Chinese and characters GBK lacks (beyond the Basic
  // Multilingual Plane too) all travel through both services; the fake Baidu service answers
  // only requests whose sign it computes itself from the UTF-8 of q.
  for (const std::string& source :
       {std::string("第一行，中文。\r\n第二行"), std::string("a&b+c%41d 100%\r\ne=f?g"),
        std::string(sorvel::testing::kBeyondGbkPassage) + "\r\n" +
            std::string(sorvel::testing::kBeyondGbkPassage)}) {
    SCOPED_TRACE(source);
    boxes.Clear();
    const std::size_t baiduBefore = baidu.RequestCount();
    const std::size_t sogouBefore = sogou.RequestCount();
    RunJob(source);

    const std::string baiduEnglish = Tagged("[Baidu zh>en] ", source);
    const std::string sogouEnglish = Tagged("[Sogou zh>en] ", source);
    const std::map<ResultBox, std::string> expected = {
        {ResultBox::Reference1, Tagged("[Baidu en>zh] [Baidu zh>en] ", source)},
        {ResultBox::Reference2, Tagged("[Sogou en>zh] [Sogou zh>en] ", source)},
        {ResultBox::Reference3, Tagged("[Baidu en>zh] [Sogou zh>en] ", source)},
        {ResultBox::Reference4, Tagged("[Sogou en>zh] [Baidu zh>en] ", source)},
    };
    for (const auto& [box, result] : expected) {
      EXPECT_EQ(boxes.TextsOf(box, kJob), (std::vector<std::string>{WaitingNotice(), result}))
          << static_cast<int>(box);
    }
    for (const auto& write : boxes.Writes())
      EXPECT_EQ(write.job, kJob);

    // SogouBaidu and BaiduSogou were sent exactly the English of this job's first legs.
    const auto baiduRequests = baidu.Requests();
    const auto sogouRequests = sogou.Requests();
    ASSERT_EQ(baiduRequests.size(), baiduBefore + 3);
    ASSERT_EQ(sogouRequests.size(), sogouBefore + 3);
    const std::vector<RawRequest> newBaidu(
        baiduRequests.begin() + static_cast<std::ptrdiff_t>(baiduBefore), baiduRequests.end());
    const std::vector<RawRequest> newSogou(
        sogouRequests.begin() + static_cast<std::ptrdiff_t>(sogouBefore), sogouRequests.end());
    const RawRequest* baiduFirst = FindRequest(newBaidu, "q", source);
    const RawRequest* baiduSecond = FindRequest(newBaidu, "q", baiduEnglish);
    ASSERT_NE(baiduFirst, nullptr);
    ASSERT_NE(baiduSecond, nullptr);
    EXPECT_NE(FindRequest(newBaidu, "q", sogouEnglish), nullptr);
    EXPECT_NE(FindRequest(newSogou, "text", source), nullptr);
    EXPECT_NE(FindRequest(newSogou, "text", sogouEnglish), nullptr);
    EXPECT_NE(FindRequest(newSogou, "text", baiduEnglish), nullptr);
    // Both legs of BaiduBaidu carry the same salt.
    EXPECT_EQ(baiduFirst->FormField("salt"), baiduSecond->FormField("salt"));
  }
}

// A passage copied from a PDF: the services get each paragraph whole, and every box gets it
// back in whole paragraphs, the author's break and indentation kept; switched off, the lines
// go as they were pasted.
TEST_F(ParaphraseJobTest, LinesAPdfPageBrokeAreJoinedBeforeTheyAreSent) {
  const std::string pasted =
      "\u3000\u3000随着人工智能技术的迅速发展，机器翻译在学术写作中的\r\n"
      "应用越来越广泛，许多研究者开始借助在线翻译服务改写\r\n"
      "论文中的句子。\r\n"
      "\u3000\u3000然而，这种做法也带来了新的问题。";
  const std::string joined =
      "\u3000\u3000随着人工智能技术的迅速发展，机器翻译在学术写作中的"
      "应用越来越广泛，许多研究者开始借助在线翻译服务改写论文中的句子。\r\n"
      "\u3000\u3000然而，这种做法也带来了新的问题。";
  for (const bool join : {true, false}) {
    SCOPED_TRACE(join ? "joined" : "as pasted");
    settings.joinBrokenLines = join;
    boxes.Clear();
    const std::size_t baiduBefore = baidu.RequestCount();
    const std::size_t sogouBefore = sogou.RequestCount();
    RunJob(pasted);
    const std::string sent = join ? joined : pasted;
    const auto baiduRequests = baidu.Requests();
    const auto sogouRequests = sogou.Requests();
    EXPECT_NE(FindRequest({baiduRequests.begin() + static_cast<std::ptrdiff_t>(baiduBefore),
                           baiduRequests.end()},
                          "q", sent),
              nullptr);
    EXPECT_NE(FindRequest({sogouRequests.begin() + static_cast<std::ptrdiff_t>(sogouBefore),
                           sogouRequests.end()},
                          "text", sent),
              nullptr);
    EXPECT_EQ(boxes.Shown(ResultBox::Reference1), Tagged("[Baidu en>zh] [Baidu zh>en] ", sent));
    EXPECT_EQ(boxes.Shown(ResultBox::Reference4), Tagged("[Sogou en>zh] [Baidu zh>en] ", sent));
  }
}

TEST_F(ParaphraseJobTest, RetryNoticesShowUntilTheResultArrives) {
  baidu.FailNext(2, FakeBaiduService::Mode::kEmptyBody);
  sogou.FailNext(2, FakeSogouService::Mode::kEmptyDit);
  RunJob("ok");

  const std::map<ResultBox, std::string> results = {
      {ResultBox::Reference1, "[Baidu en>zh] [Baidu zh>en] ok"},
      {ResultBox::Reference2, "[Sogou en>zh] [Sogou zh>en] ok"},
      {ResultBox::Reference3, "[Baidu en>zh] [Sogou zh>en] ok"},
      {ResultBox::Reference4, "[Sogou en>zh] [Baidu zh>en] ok"},
  };
  std::size_t notices = 0;
  for (const auto& [box, result] : results) {
    const auto texts = boxes.TextsOf(box);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), WaitingNotice());
    EXPECT_EQ(texts.back(), result);
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
      const std::string notice = NoticeLine(texts[i]);
      EXPECT_TRUE(notice == LoadFailedNotice() || notice == ModifyFailedNotice());
      ++notices;
    }
  }
  EXPECT_EQ(notices, 4u);
}

TEST_F(ParaphraseJobTest, ABaiduErrorShowsItsMessageInsteadOfAnyBaiduResult) {
  credentials.Set({FakeBaiduService::kAppId, "wrong key"});
  RunJob("你好");

  const std::string message = BaiduErrorMessage("54001");
  const std::vector<std::string> failed = {WaitingNotice(), message};
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference1), failed);
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference4), failed);  // BaiduSogou never translates it
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference3), failed);  // SogouBaidu's own Baidu leg
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference2),
            (std::vector<std::string>{WaitingNotice(), "[Sogou en>zh] [Sogou zh>en] 你好"}));
  EXPECT_EQ(baidu.RequestCount(), 2u);  // BaiduBaidu's first leg and SogouBaidu
  EXPECT_EQ(sogou.RequestCount(), 2u);  // SogouSogou only
}

TEST_F(ParaphraseJobTest, AnEmptySourceSendsNothingAndEmptiesTheBoxes) {
  RunJob("");
  for (const ResultBox box : {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                              ResultBox::Reference4}) {
    EXPECT_EQ(boxes.TextsOf(box), (std::vector<std::string>{WaitingNotice(), ""}));
  }
  EXPECT_EQ(baidu.RequestCount(), 0u);
  EXPECT_EQ(sogou.RequestCount(), 0u);
}

TEST_F(ParaphraseJobTest, AnAnswerWithoutTranslationHandsOnAnEmptyEnglish) {
  baidu.SetMode(FakeBaiduService::Mode::kCustom);
  baidu.SetCustomAnswer(R"({"from":"zh","to":"en"})");
  RunJob("ok");
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference1), (std::vector<std::string>{WaitingNotice(), ""}));
  EXPECT_EQ(boxes.TextsOf(ResultBox::Reference4), (std::vector<std::string>{WaitingNotice(), ""}));
  EXPECT_EQ(baidu.RequestCount(), 2u);  // BaiduBaidu's first leg and SogouBaidu
  EXPECT_EQ(sogou.RequestCount(), 2u);  // the empty English is not sent on by BaiduSogou
}

TEST_F(ParaphraseJobTest, AWorkerThatCannotStartLeavesAMessageInsteadOfTheWaitingNotice) {
  // The window shows the waiting notice in all four boxes at a press: a pipeline that never
  // runs must replace it. The first slots are started on the window's thread, so the other
  // first pipeline writes their message; each first slot feeds its continuing slot.
  const std::map<WorkerSlot, std::vector<ResultBox>> failed = {
      {WorkerSlot::BaiduBaidu, {ResultBox::Reference1, ResultBox::Reference4}},
      {WorkerSlot::SogouSogou, {ResultBox::Reference2, ResultBox::Reference3}},
      {WorkerSlot::BaiduSogou, {ResultBox::Reference4}},
      {WorkerSlot::SogouBaidu, {ResultBox::Reference3}},
  };
  for (const auto& [failingSlot, messageBoxes] : failed) {
    SCOPED_TRACE(static_cast<int>(failingSlot));
    boxes.Clear();
    testing::CapturedDiagnostics diagnostics;
    RunJob("ok", [slot = failingSlot](WorkerSlot s, std::function<void()> body) {
      if (s == slot) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::jthread(std::move(body));
    });
    for (const ResultBox box : {ResultBox::Reference1, ResultBox::Reference2, ResultBox::Reference3,
                                ResultBox::Reference4}) {
      const bool hasMessage =
          std::find(messageBoxes.begin(), messageBoxes.end(), box) != messageBoxes.end();
      const auto shown = boxes.Shown(box);
      ASSERT_TRUE(shown.has_value()) << static_cast<int>(box);
      if (hasMessage) {
        EXPECT_EQ(*shown, WorkerStartFailedText()) << static_cast<int>(box);
      } else {
        EXPECT_NE(shown->find("ok"), std::string::npos) << static_cast<int>(box);
      }
    }
    const auto lines = diagnostics.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "job 41 worker " + std::to_string(static_cast<int>(failingSlot)) +
                            " could not be started");
    EXPECT_NE(lines[1].find("0 failed tries, 1 worker errors"), std::string::npos) << lines[1];
  }
}

// A box interface whose reads or writes fail the way a worker can fail anywhere: by an
// exception out of memory or out of some other fault.
class ThrowingBoxes : public RecordingBoxes {
 public:
  std::function<void()> onRead;
  std::function<void(ResultBox, const std::string&)> onWrite;

  std::optional<std::string> ReadSource(JobId job, std::stop_token stop) override {
    if (onRead)
      onRead();
    return RecordingBoxes::ReadSource(job, stop);
  }
  void WriteResult(JobId job, ResultBox box, std::string text, std::stop_token stop) override {
    if (onWrite)
      onWrite(box, text);
    RecordingBoxes::WriteResult(job, box, std::move(text), stop);
  }
};

TEST_F(ParaphraseJobTest, AWorkerEndedByAnExceptionSaysSoInItsBoxes) {
  const std::string oom = WorkerFailedText(true);
  const std::string other = WorkerFailedText(false);
  const std::string waiting = WaitingNotice();
  struct Case {
    const char* name;
    std::function<void(ThrowingBoxes&)> arm;
    std::map<ResultBox, std::vector<std::string>> texts;
  };
  const Case cases[] = {
      {"out of memory before the hand-off",
       [](ThrowingBoxes& b) { b.onRead = [] { throw std::bad_alloc(); }; },
       // SogouBaidu and BaiduSogou never start: their boxes get the message in place of the notice.
       {{ResultBox::Reference1, {waiting, oom}},
        {ResultBox::Reference2, {waiting, oom}},
        {ResultBox::Reference3, {oom}},
        {ResultBox::Reference4, {oom}}}},
      {"something that is no std::exception",
       [](ThrowingBoxes& b) { b.onRead = [] { throw 42; }; },
       {{ResultBox::Reference1, {waiting, other}},
        {ResultBox::Reference2, {waiting, other}},
        {ResultBox::Reference3, {other}},
        {ResultBox::Reference4, {other}}}},
      {"out of memory after the hand-off",
       [](ThrowingBoxes& b) {
         auto thrown = std::make_shared<std::atomic<bool>>(false);
         b.onWrite = [thrown](ResultBox box, const std::string& text) {
           if (box == ResultBox::Reference1 && text.starts_with("[Baidu en>zh]") &&
               !thrown->exchange(true)) {
             throw std::bad_alloc();
           }
         };
       },
       // BaiduSogou had started: it finishes its own result.
       {{ResultBox::Reference1, {waiting, oom}},
        {ResultBox::Reference2, {waiting, "[Sogou en>zh] [Sogou zh>en] ok"}},
        {ResultBox::Reference3, {waiting, "[Baidu en>zh] [Sogou zh>en] ok"}},
        {ResultBox::Reference4, {waiting, "[Sogou en>zh] [Baidu zh>en] ok"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThrowingBoxes throwing;
    throwing.SetSource("ok");
    c.arm(throwing);
    testing::CapturedDiagnostics diagnostics;
    {
      ParaphraseJob job(kJob, settings, credentials, throwing);
      job.Start();
      ASSERT_TRUE(WaitUntilEnded(job));
    }
    for (const auto& [box, texts] : c.texts)
      EXPECT_EQ(throwing.TextsOf(box), texts) << static_cast<int>(box);
    const auto lines = diagnostics.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("worker errors"), std::string::npos) << lines.back();
    EXPECT_EQ(lines.back().find(" 0 worker errors"), std::string::npos) << lines.back();
  }
}

TEST_F(ParaphraseJobTest, DiagnosticLinesTellFailuresButNeverTextOrCredentials) {
  // A source that is easy to find in any form: as typed, and percent-encoded.
  const std::string source = "机密的论文段落 SECRETPASSAGE";
  baidu.FailNext(2, FakeBaiduService::Mode::kEmptyBody);
  sogou.FailNext(2, FakeSogouService::Mode::kErrorPage);
  testing::CapturedDiagnostics diagnostics;
  RunJob(source);

  const auto lines = diagnostics.Lines();
  const auto failedTries = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(" failed after ") != std::string::npos;
  });
  EXPECT_EQ(failedTries, 4);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("job 41 ended after ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find(", 4 failed tries, 0 worker errors"), std::string::npos);

  std::vector<std::string> secrets = {
      source,  "SECRETPASSAGE", FakeBaiduService::kAppId, FakeBaiduService::kAppKey, "q=",
      "text=", "127.0.0.1"};
  for (const auto& request : baidu.Requests())
    secrets.push_back(request.FormField("sign"));
  for (const auto& line : lines) {
    for (const auto& secret : secrets)
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(ParaphraseJobTest, OnlyTroubledJobsWriteDiagnostics) {
  {
    testing::CapturedDiagnostics diagnostics;
    RunJob("ok");
    EXPECT_TRUE(diagnostics.Lines().empty());
  }
  // A job stopped while its requests hang says so once it has wound down.
  baidu.SetMode(FakeBaiduService::Mode::kHang);
  sogou.SetMode(FakeSogouService::Mode::kHang);
  testing::CapturedDiagnostics diagnostics;
  boxes.SetSource("ok");
  {
    ParaphraseJob job(kJob, settings, credentials, boxes);
    job.Start();
    ASSERT_TRUE(baidu.WaitForRequests(1));
    ASSERT_TRUE(sogou.WaitForRequests(1));
    job.RequestStop();
    ASSERT_TRUE(WaitUntilEnded(job, 5s));
  }
  const auto lines = diagnostics.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("job 41 stopped after ", 0), 0u) << lines[0];
}

TEST_F(ParaphraseJobTest, AStopEndsWorkersWithHangingRequestsPromptly) {
  baidu.SetMode(FakeBaiduService::Mode::kHang);
  sogou.SetMode(FakeSogouService::Mode::kHang);
  boxes.SetSource("ok");
  ParaphraseJob job(kJob, settings, credentials, boxes);
  job.Start();
  ASSERT_TRUE(baidu.WaitForRequests(1));
  ASSERT_TRUE(sogou.WaitForRequests(1));
  job.RequestStop();
  EXPECT_TRUE(WaitUntilEnded(job, 5s));
  job.Join();
  EXPECT_EQ(boxes.Writes().size(), 2u);  // the waiting notices of the two first pipelines
}

TEST_F(ParaphraseJobTest, AStopDuringTheStartDelayWritesNothing) {
  settings.startDelay = 60s;
  boxes.SetSource("ok");
  ParaphraseJob job(kJob, settings, credentials, boxes);
  job.Start();
  job.RequestStop();
  EXPECT_TRUE(WaitUntilEnded(job, 5s));
  EXPECT_TRUE(boxes.Writes().empty());
  EXPECT_EQ(baidu.RequestCount() + sogou.RequestCount(), 0u);
}

}  // namespace
}  // namespace sorvel::jobs
