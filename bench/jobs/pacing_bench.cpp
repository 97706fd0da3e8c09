// Two figures of the Baidu pacer and of long texts in pieces, against fake services on
// 127.0.0.1 that add a round trip of L seconds to every answer and keep an edition's rate (one
// request per 1/rate s per APPID, refusing the others with 54003) and longest request:
//
// 1. A whole press (Start() of a job to its fourth result) at each edition next to the ideal
//    schedule: Baidu requests at t1 = 0.1 s (the start delay), t2 = max(0.1 + L, t1 + I) and
//    t3 = max(0.1 + L, t2 + I), with I = 1/rate; ideal = max(t3 + L, 0.1 + 2L). Each run is a
//    fresh pacer (a fresh program) and fresh fakes, with a few presses 1.2 s apart. Printed:
//    each press's ratio and the requests refused in the run. Targets: the first press <= 1.03,
//    no request refused.
// 2. A 20 000-character passage in several paragraphs at the standard edition: job time /
//    (Baidu requests taken x 1 s + L), no request over 1000 characters, the four results
//    complete with their paragraph breaks. Target: ratio <= 1.05.
//
// Usage: pacing_bench [presses per run, default 3]

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts/baidu_edition.h"
#include "jobs/paraphrase_job.h"
#include "services/baidu/baidu_pace.h"
#include "services/common/leg_notices.h"
#include "services/common/request_pacer.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"

using sorvel::services::LoadFailedNotice;
using sorvel::services::ModifyFailedNotice;
using sorvel::services::WaitingNotice;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::jobs::BoxAccess;
using sorvel::jobs::JobId;
using sorvel::jobs::ResultBox;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;

bool IsNotice(const std::string& text) {
  using namespace sorvel::services;
  return text == WaitingNotice() || text == LoadFailedNotice() || text == ModifyFailedNotice() ||
         text.starts_with(WaitingNotice() + "\r\n") || text.starts_with(LoadFailedNotice()) ||
         text.starts_with(ModifyFailedNotice());
}

// Notes each box's result and the moment the fourth one arrived.
class ResultClock : public BoxAccess {
 public:
  explicit ResultClock(std::string source) : source_(std::move(source)) {}

  std::optional<std::string> ReadSource(JobId, std::stop_token) override { return source_; }

  void WriteResult(JobId, ResultBox box, std::string text, std::stop_token) override {
    if (IsNotice(text))
      return;
    std::lock_guard lock(mutex_);
    results_[box] = std::move(text);
    if (results_.size() == 4) {
      allDone_ = Clock::now();
      changed_.notify_all();
    }
  }

  Clock::time_point WaitForAll() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, 600s, [&] { return results_.size() == 4; })) {
      std::fprintf(stderr, "the job did not finish\n");
      std::exit(1);
    }
    return allDone_;
  }

  std::map<ResultBox, std::string> Results() {
    std::lock_guard lock(mutex_);
    return results_;
  }

 private:
  const std::string source_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<ResultBox, std::string> results_;
  Clock::time_point allDone_;
};

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

using sorvel::accounts::BaiduEdition;

const char* EditionName(BaiduEdition edition) {
  switch (edition) {
    case BaiduEdition::kAdvanced:
      return "advanced (10/s, 6000)";
    case BaiduEdition::kPremium:
      return "premium (100/s, 6000)";
    case BaiduEdition::kStandard:
      break;
  }
  return "standard (1/s, 1000)";
}

struct Fakes {
  Fakes(std::chrono::milliseconds roundTrip, BaiduEdition edition) {
    baidu.SetAnswerDelay(roundTrip);
    sogou.SetAnswerDelay(roundTrip);
    baidu.SetRateLimit(sorvel::accounts::PaceIntervalOf(edition));
    baidu.SetQueryLimit(sorvel::accounts::LimitsOf(edition).longestQuery);
    sogou.SetTextLimit(5000);
  }
  FakeBaiduService baidu;
  FakeSogouService sogou;
};

sorvel::jobs::JobSettings Settings(const Fakes& fakes, BaiduEdition edition) {
  sorvel::jobs::JobSettings settings;  // the program's own pauses, limits and start delay
  settings.baiduUrl = fakes.baidu.Url();
  settings.sogouUrl = fakes.sogou.Url();
  settings.baiduAccount =
      std::make_shared<sorvel::services::LockedValue<sorvel::accounts::BaiduAccount>>();
  settings.baiduAccount->Set({edition, false});
  settings.baiduPacer = sorvel::services::EditionPacer(edition);
  return settings;
}

Clock::duration RunPress(const sorvel::jobs::JobSettings& settings,
                         const sorvel::services::CredentialStore& credentials, JobId id,
                         ResultClock& boxes) {
  sorvel::jobs::ParaphraseJob job(id, settings, credentials, boxes);
  const auto start = Clock::now();
  job.Start();
  const auto end = boxes.WaitForAll();
  job.Join();
  return end - start;
}

bool PressFigures(const sorvel::services::CredentialStore& credentials, int presses) {
  const std::string source =
      "本文提出了一种基于深度学习的文本改写方法。\r\n实验结果表明，该方法在多个数据集上优于现有方法"
      "。";
  bool met = true;
  for (const BaiduEdition edition :
       {BaiduEdition::kStandard, BaiduEdition::kAdvanced, BaiduEdition::kPremium}) {
    for (const auto roundTrip : {150ms, 400ms}) {
      Fakes fakes(roundTrip, edition);
      const auto settings = Settings(fakes, edition);
      const double l = Seconds(roundTrip);
      const double interval = Seconds(sorvel::accounts::PaceIntervalOf(edition));
      const double t1 = 0.1;
      const double t2 = std::max(0.1 + l, t1 + interval);
      const double t3 = std::max(0.1 + l, t2 + interval);
      const double ideal = std::max(t3 + l, 0.1 + 2 * l);
      std::printf("%s, L = %.2f s, ideal %.3f s:", EditionName(edition), l, ideal);
      for (int press = 0; press < presses; ++press) {
        if (press > 0)
          std::this_thread::sleep_for(1200ms);  // the user reads the results
        ResultClock boxes(source);
        const double took =
            Seconds(RunPress(settings, credentials, static_cast<JobId>(press + 1), boxes));
        std::printf(" %.3f s (%.3f)", took, took / ideal);
        if (press == 0)
          met = met && took / ideal <= 1.03;
      }
      const std::size_t refused = fakes.baidu.RateRefusals();
      std::printf("; refused in the run: %zu, longest q %zu characters\n", refused,
                  fakes.baidu.LongestQuery());
      met = met && refused == 0 && fakes.baidu.OversizedQueries() == 0;
    }
  }
  return met;
}

// Into English a line stays as it is; back into Chinese its spaces go: a text without spaces
// comes back from every pipeline as it went in, so completeness is a plain comparison.
std::string RoundTrip(std::string_view, std::string_view to, std::string_view line) {
  std::string out(line);
  if (to != "en")
    std::erase(out, ' ');
  return out;
}

bool PassageFigure(const sorvel::services::CredentialStore& credentials) {
  const auto roundTrip = 150ms;
  Fakes fakes(roundTrip, BaiduEdition::kStandard);
  fakes.baidu.SetTranslation(RoundTrip);
  fakes.sogou.SetTranslation(RoundTrip);
  const auto settings = Settings(fakes, BaiduEdition::kStandard);

  // Eight paragraphs of 81 sentences of 31 characters: 20 088 characters.
  const std::string sentence = "本文提出了一种基于深度学习的文本改写方法，实验表明它相当有效。";
  std::string source;
  for (int paragraph = 0; paragraph < 8; ++paragraph) {
    if (paragraph > 0)
      source += paragraph % 3 == 0 ? "\r\n\r\n" : "\r\n";
    for (int i = 0; i < 81; ++i)
      source += sentence;
  }
  ResultClock boxes(source);
  const double took = Seconds(RunPress(settings, credentials, 1, boxes));
  const std::size_t taken = fakes.baidu.TakenArrivals().size();
  const double ideal = static_cast<double>(taken) * 1.0 + Seconds(roundTrip);
  bool complete = true;
  for (const auto& [box, result] : boxes.Results())
    complete = complete && result == source;
  std::printf(
      "20 000-character passage (%zu bytes, 8 paragraphs), standard edition, L = 0.15 s: job "
      "%.3f s, Baidu requests taken %zu, refused %zu, longest q %zu characters, Sogou requests "
      "%zu; ratio %.3f (ideal %.3f s); oversized requests: Baidu %zu, Sogou %zu; four results "
      "complete with their breaks: %s\n",
      source.size(), took, taken, fakes.baidu.RateRefusals(), fakes.baidu.LongestQuery(),
      fakes.sogou.RequestCount(), took / ideal, ideal, fakes.baidu.OversizedQueries(),
      fakes.sogou.OversizedTexts(), complete ? "yes" : "NO");
  return complete && took / ideal <= 1.05 && fakes.baidu.OversizedQueries() == 0 &&
         fakes.baidu.LongestQuery() <= 1000 && fakes.sogou.OversizedTexts() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  sorvel::services::CredentialStore credentials;
  credentials.Set({FakeBaiduService::kAppId, FakeBaiduService::kAppKey});
  std::printf("whole press / ideal schedule, %d presses per run (ratio in brackets):\n", presses);
  const bool pressesMet = PressFigures(credentials, presses);
  const bool passageMet = PassageFigure(credentials);
  std::printf(
      "targets met: presses %s (first press of each run <= 1.03, nothing refused), passage %s\n",
      pressesMet ? "yes" : "no", passageMet ? "yes" : "no");
  curl_global_cleanup();
  return 0;
}
