// Two figures of the paraphrase engine against zero-delay fake services on 127.0.0.1:
//
// 1. A whole job, from the start of its workers to the fourth result written, next to the
//    critical path of the same job done with bare libcurl requests in the same run: the
//    longest of the four two-request paths (Baidu then Baidu, Sogou then Sogou, Baidu then
//    Sogou, Sogou then Baidu). Target: ratio at most 1.5.
// 2. Cancellation: from the stop of a job whose requests hang to its workers having ended,
//    median over 20 runs. Target: at most 50 ms.
//
// Usage: job_bench [job runs, default 40]

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "jobs/paraphrase_job.h"
#include "services/baidu/baidu_leg.h"
#include "services/common/leg_context.h"
#include "services/common/leg_notices.h"
#include "services/sogou/sogou_leg.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::jobs::BoxAccess;
using sorvel::jobs::JobId;
using sorvel::jobs::ResultBox;
using sorvel::services::Direction;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;

// Notes the moment every result box has received a text that is no notice.
class ResultClock : public BoxAccess {
 public:
  explicit ResultClock(std::string source) : source_(std::move(source)) {}

  std::optional<std::string> ReadSource(JobId, std::stop_token) override { return source_; }

  void WriteResult(JobId, ResultBox box, std::string text, std::stop_token) override {
    if (text == sorvel::services::WaitingNotice() || text == sorvel::services::LoadFailedNotice() ||
        text == sorvel::services::ModifyFailedNotice()) {
      return;
    }
    std::lock_guard lock(mutex_);
    done_.insert(box);
    if (done_.size() == 4) {
      allDone_ = Clock::now();
      changed_.notify_all();
    }
  }

  // Waits for the fourth result and gives its moment.
  Clock::time_point WaitForAll() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, 30s, [&] { return done_.size() == 4; })) {
      std::fprintf(stderr, "the job did not finish\n");
      std::exit(1);
    }
    return allDone_;
  }

 private:
  const std::string source_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<ResultBox> done_;
  Clock::time_point allDone_;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One POST with a fresh easy handle, as bare as libcurl allows.
void BarePost(const std::string& url, const std::string& body) {
  CURL* easy = curl_easy_init();
  curl_slist* headers =
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  std::string answer;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  if (curl_easy_perform(easy) != CURLE_OK || answer.empty()) {
    std::fprintf(stderr, "bare request failed\n");
    std::exit(1);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

sorvel::jobs::JobSettings Settings(const FakeBaiduService& baidu, const FakeSogouService& sogou) {
  sorvel::jobs::JobSettings settings;
  settings.baiduUrl = baidu.Url();
  settings.sogouUrl = sogou.Url();
  settings.startDelay = 0ms;
  settings.baiduTimeout = 20s;
  settings.sogouTimeoutSeconds = 20;
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  FakeBaiduService baidu;
  FakeSogouService sogou;
  const auto settings = Settings(baidu, sogou);
  sorvel::services::CredentialStore credentials;
  credentials.Set({FakeBaiduService::kAppId, FakeBaiduService::kAppKey});

  const std::string source =
      "本文提出了一种基于深度学习的文本改写方法。\r\n实验结果表明，该方法在多个数据集上优于现有方法"
      "。";
  const std::string salt = "1435660288";
  const sorvel::services::Credentials pair = credentials.Get();
  // The texts each leg of the job sends, as the fakes translate them.
  auto tagged = [&](const char* tag) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
      const std::size_t end = source.find("\r\n", pos);
      out += tag + source.substr(pos, end == std::string::npos ? end : end - pos);
      if (end == std::string::npos)
        break;
      out += "\r\n";
      pos = end + 2;
    }
    return out;
  };
  const std::string baiduEnglish = tagged("[Baidu zh>en] ");
  const std::string sogouEnglish = tagged("[Sogou zh>en] ");
  using sorvel::services::BaiduRequestBody;
  using sorvel::services::SogouRequestBody;
  const std::string baiduFirst = BaiduRequestBody(Direction::ChineseToEnglish, source, salt, pair);
  const std::string baiduOfBaidu =
      BaiduRequestBody(Direction::EnglishToChinese, baiduEnglish, salt, pair);
  const std::string baiduOfSogou =
      BaiduRequestBody(Direction::EnglishToChinese, sogouEnglish, salt, pair);
  const std::string sogouFirst = SogouRequestBody(Direction::ChineseToEnglish, source);
  const std::string sogouOfSogou = SogouRequestBody(Direction::EnglishToChinese, sogouEnglish);
  const std::string sogouOfBaidu = SogouRequestBody(Direction::EnglishToChinese, baiduEnglish);

  auto path = [&](const std::string& url1, const std::string& body1, const std::string& url2,
                  const std::string& body2) {
    const auto start = Clock::now();
    BarePost(url1, body1);
    BarePost(url2, body2);
    return Clock::now() - start;
  };
  auto criticalPath = [&] {
    return std::max({path(baidu.Url(), baiduFirst, baidu.Url(), baiduOfBaidu),
                     path(sogou.Url(), sogouFirst, sogou.Url(), sogouOfSogou),
                     path(baidu.Url(), baiduFirst, sogou.Url(), sogouOfBaidu),
                     path(sogou.Url(), sogouFirst, baidu.Url(), baiduOfSogou)});
  };
  // The job's own shape with bare requests: two threads for the first legs, each starting a
  // third thread for its mixed path before its own second request. On a machine with few
  // cores this shows what the concurrency itself costs, engine or not.
  auto bareJobShape = [&] {
    const auto start = Clock::now();
    {
      std::jthread mixedFromBaidu, mixedFromSogou;
      std::jthread first([&] {
        BarePost(baidu.Url(), baiduFirst);
        mixedFromBaidu = std::jthread([&] { BarePost(sogou.Url(), sogouOfBaidu); });
        BarePost(baidu.Url(), baiduOfBaidu);
      });
      std::jthread second([&] {
        BarePost(sogou.Url(), sogouFirst);
        mixedFromSogou = std::jthread([&] { BarePost(baidu.Url(), baiduOfSogou); });
        BarePost(sogou.Url(), sogouOfSogou);
      });
      first.join();
      second.join();
    }
    return Clock::now() - start;
  };

  // The same four paths through the engine's own legs, one leg after the other on this
  // thread: shows how much of the difference is the transport and how much the threads.
  ResultClock legBoxes(source);
  const sorvel::jobs::BoxNotices legNotices(legBoxes, 1, ResultBox::Reference1);
  const sorvel::services::LegContext legContext{settings, legNotices, {}};
  auto baiduLeg = [&](Direction direction, const std::string& text) {
    sorvel::services::BaiduLeg(direction, text, salt, credentials, legContext);
  };
  auto sogouLeg = [&](Direction direction, const std::string& text) {
    sorvel::services::SogouLeg(direction, text, legContext);
  };
  auto legPath = [&](auto first, auto second, const std::string& english) {
    const auto start = Clock::now();
    first(Direction::ChineseToEnglish, source);
    second(Direction::EnglishToChinese, english);
    return Clock::now() - start;
  };
  auto legCriticalPath = [&] {
    return std::max(
        {legPath(baiduLeg, baiduLeg, baiduEnglish), legPath(sogouLeg, sogouLeg, sogouEnglish),
         legPath(baiduLeg, sogouLeg, baiduEnglish), legPath(sogouLeg, baiduLeg, sogouEnglish)});
  };
  auto wholeJob = [&](JobId id) {
    ResultClock boxes(source);
    sorvel::jobs::ParaphraseJob job(id, settings, credentials, boxes);
    const auto start = Clock::now();
    job.Start();
    const auto end = boxes.WaitForAll();
    job.Join();
    return end - start;
  };

  // Figure 1, with a few rounds of warm-up first.
  for (int i = 0; i < 3; ++i) {
    wholeJob(static_cast<JobId>(1000 + i));
    criticalPath();
  }
  std::vector<double> jobMs, bareMs, legMs, shapeMs;
  for (int i = 0; i < runs; ++i) {
    jobMs.push_back(Ms(wholeJob(static_cast<JobId>(i + 1))));
    bareMs.push_back(Ms(criticalPath()));
    legMs.push_back(Ms(legCriticalPath()));
    shapeMs.push_back(Ms(bareJobShape()));
  }
  const double jobMedian = Median(jobMs);
  const double bare = Median(bareMs);
  std::printf("whole job, start of workers to fourth result: median %.2f ms over %d runs\n",
              jobMedian, runs);
  std::printf("bare libcurl critical path (longest two-request path): median %.2f ms\n", bare);
  std::printf("ratio job / critical path: %.2f (target <= 1.5)\n", jobMedian / bare);
  std::printf(
      "for reference, the critical path through the engine's legs on one thread: "
      "median %.2f ms (%.2f x bare)\n",
      Median(legMs), Median(legMs) / bare);
  std::printf(
      "for reference, bare libcurl requests in the job's shape on four threads: "
      "median %.2f ms (job / this: %.2f)\n",
      Median(shapeMs), jobMedian / Median(shapeMs));

  // Figure 2: every request hangs; the stop comes once both first legs are waiting.
  baidu.SetMode(FakeBaiduService::Mode::kHang);
  sogou.SetMode(FakeSogouService::Mode::kHang);
  std::vector<double> stopMs;
  for (int i = 0; i < 20; ++i) {
    ResultClock boxes(source);
    sorvel::jobs::ParaphraseJob job(static_cast<JobId>(5000 + i), settings, credentials, boxes);
    const std::size_t baiduSeen = baidu.RequestCount();
    const std::size_t sogouSeen = sogou.RequestCount();
    job.Start();
    if (!baidu.WaitForRequests(baiduSeen + 1) || !sogou.WaitForRequests(sogouSeen + 1)) {
      std::fprintf(stderr, "the requests did not arrive\n");
      return 1;
    }
    const auto start = Clock::now();
    job.RequestStop();
    job.Join();
    stopMs.push_back(Ms(Clock::now() - start));
  }
  std::printf(
      "cancellation, stop to workers ended: median %.2f ms, max %.2f ms over 20 runs "
      "(target <= 50 ms)\n",
      Median(stopMs), *std::max_element(stopMs.begin(), stopMs.end()));
  curl_global_cleanup();
  return 0;
}
