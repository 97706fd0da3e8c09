// Time and peak memory of one try of a leg whose service sends a huge answer (30 MiB, under
// the 32 MiB body cap), and of reading such answers without the network:
//
// - Baidu: 30 MiB of bare "dst markers, 30 MiB of "dst":"" entries, one 30 MiB "dst" value;
// - Sogou: one 30 MiB "dit" value.
//
// Each case runs in a child process of its own. Peak memory is the child's peak resident set
// above its resident set once the answer was prepared (the fake service's copy included), so it
// is what the try itself costs. CPU time counts every thread of the child, the fake's too. Target:
// every try ends in well under a second and a small multiple of the answer's size; no huge text
// reaches a result box.
//
// Usage: answer_bench

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "services/baidu/baidu_answer.h"
#include "services/baidu/baidu_leg.h"
#include "services/common/credentials.h"

#include "jobs/box_access.h"
#include "jobs/job_settings.h"
#include "services/common/leg_context.h"
#include "services/sogou/sogou_answer.h"
#include "services/sogou/sogou_leg.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/translation_bound.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::jobs::JobId;
using sorvel::jobs::ResultBox;
using sorvel::services::Direction;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;

constexpr std::size_t kAnswerSize = std::size_t{30} << 20;
constexpr char kSource[] = "ok";

// Stops the leg at its first retry notice and notes the longest text written.
class FirstNotice : public sorvel::jobs::BoxAccess {
 public:
  explicit FirstNotice(std::stop_source& stop) : stop_(stop) {}
  std::optional<std::string> ReadSource(JobId, std::stop_token) override { return kSource; }
  void WriteResult(JobId, ResultBox, std::string text, std::stop_token) override {
    std::lock_guard lock(mutex_);
    longest_ = std::max(longest_, text.size());
    stop_.request_stop();
  }
  std::size_t Longest() {
    std::lock_guard lock(mutex_);
    return longest_;
  }

 private:
  std::stop_source& stop_;
  std::mutex mutex_;
  std::size_t longest_ = 0;
};

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0)
      return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Forgets the peak so far: from here VmHWM measures what follows.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Figures {
  double ms;
  long peakKiB;
  std::size_t result;  // bytes of the leg's result or of the text read
  std::size_t longestWrite;
};

// Runs `measured` in a child and prints its figures.
void Case(const char* name, const std::function<void()>& prepare,
          const std::function<Figures()>& measured) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    const double cpuBefore = CpuMs();
    Figures f = measured();
    const double cpu = CpuMs() - cpuBefore;
    f.peakKiB = StatusKiB("VmHWM:") - before;
    std::printf("%-40s %6.0f ms (CPU %6.0f ms) %7.1f MiB  result %zu B, longest box text %zu B\n",
                name, f.ms, cpu, static_cast<double>(f.peakKiB) / 1024, f.result, f.longestWrite);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("%-40s failed\n", name);
}

std::string Repeated(std::string_view unit, std::size_t total) {
  std::string out;
  out.reserve(total + unit.size());
  while (out.size() + unit.size() <= total)
    out += unit;
  return out;
}

std::string BareMarkers() {
  return "{" + Repeated("\"dst", kAnswerSize - 2) + "}";
}
std::string EmptyEntries() {
  return "{\"trans_result\":[" + Repeated("{\"dst\":\"\"},", kAnswerSize - 32) + "{}]}";
}
std::string OneValue() {
  return FakeBaiduService::TranslationAnswer("zh", "en", {"ok"}, {std::string(kAnswerSize, 'a')});
}

sorvel::jobs::JobSettings Settings(const std::string& baiduUrl, const std::string& sogouUrl) {
  sorvel::jobs::JobSettings settings;
  settings.baiduUrl = baiduUrl;
  settings.sogouUrl = sogouUrl;
  settings.sogouTimeoutSeconds = 30;
  return settings;
}

Figures BaiduTry(const std::string& url) {
  std::stop_source stop;
  FirstNotice boxes(stop);
  const sorvel::jobs::JobSettings settings = Settings(url, "");
  sorvel::services::CredentialStore credentials;
  credentials.Set({FakeBaiduService::kAppId, FakeBaiduService::kAppKey});
  const sorvel::jobs::BoxNotices notices(boxes, 1, ResultBox::Reference1);
  const sorvel::services::LegContext context{settings, notices, stop.get_token()};
  const auto start = Clock::now();
  const auto result =
      sorvel::services::BaiduLeg(Direction::ChineseToEnglish, kSource, "1", credentials, context);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {ms, 0, result.text.size(), boxes.Longest()};
}

Figures SogouTry(const std::string& url) {
  std::stop_source stop;
  FirstNotice boxes(stop);
  const sorvel::jobs::JobSettings settings = Settings("", url);
  const sorvel::jobs::BoxNotices notices(boxes, 1, ResultBox::Reference2);
  const sorvel::services::LegContext context{settings, notices, stop.get_token()};
  const auto start = Clock::now();
  const auto result = sorvel::services::SogouLeg(Direction::EnglishToChinese, kSource, context);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {ms, 0, result.text.size(), boxes.Longest()};
}

template <typename F>
Figures Timed(F read) {
  const auto start = Clock::now();
  const std::size_t size = read();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), 0, size, 0};
}

}  // namespace

int main() {
  const std::size_t limit = sorvel::text::LongestTranslation(sizeof kSource - 1);
  std::printf("One try of a leg against a fake service on 127.0.0.1 (30 MiB answers):\n");
  const std::pair<const char*, std::string (*)()> baiduCases[] = {
      {"Baidu leg, bare \"dst markers", BareMarkers},
      {"Baidu leg, \"dst\":\"\" entries", EmptyEntries},
      {"Baidu leg, one value", OneValue},
  };
  for (const auto& [name, answer] : baiduCases) {
    std::unique_ptr<FakeBaiduService> baidu;
    Case(
        name,
        [&] {
          baidu = std::make_unique<FakeBaiduService>();
          baidu->SetMode(FakeBaiduService::Mode::kCustom);
          baidu->SetCustomAnswer(answer());
        },
        [&] { return BaiduTry(baidu->Url()); });
  }
  {
    std::unique_ptr<FakeSogouService> sogou;
    Case(
        "Sogou leg, one \"dit\" value",
        [&] {
          sogou = std::make_unique<FakeSogouService>();
          sogou->SetMode(FakeSogouService::Mode::kCustom);
          sogou->SetCustomAnswer(FakeSogouService::Answer(std::string(kAnswerSize, 'a'), "en",
                                                          "zh-CHS", kSource,
                                                          FakeSogouService::Layout::kDitThenFrom));
        },
        [&] { return SogouTry(sogou->Url()); });
  }

  std::printf("\nReading alone (bounded as the legs do, then unbounded):\n");
  std::string answer;
  for (const auto& [name, make] : baiduCases) {
    for (const bool bounded : {true, false}) {
      const std::string label =
          std::string(name).replace(0, 9, "Baidu reading") + (bounded ? "" : ", unbounded");
      Case(
          label.c_str(), [&, make = make] { answer = make(); },
          [&] {
            return Timed([&] {
              return sorvel::services::ExtractBaiduTranslation(answer, bounded ? limit : SIZE_MAX)
                  .size();
            });
          });
    }
  }
  for (const bool bounded : {true, false}) {
    Case(
        bounded ? "Sogou reading, one \"dit\" value" : "Sogou reading, unbounded",
        [&] {
          answer = FakeSogouService::Answer(std::string(kAnswerSize, 'a'), "en", "zh-CHS", kSource,
                                            FakeSogouService::Layout::kDitThenFrom);
        },
        [&] {
          return Timed([&] {
            if (bounded) {
              return sorvel::services::ReadSogouAnswer(Direction::EnglishToChinese, answer, limit)
                  .value_or("")
                  .size();
            }
            const std::string extracted = sorvel::services::ExtractSogouTranslation(answer);
            return sorvel::services::CleanSogouTranslation(Direction::EnglishToChinese, extracted)
                .size();
          });
        });
  }
  return 0;
}
