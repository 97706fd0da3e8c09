// The window against service answers just under the 32 MiB body cap: the real main window on
// the offscreen platform, the fake services on 127.0.0.1 answering every request of one
// service with the same oversized body. A 10 ms timer on the UI thread records the longest
// gap between its ticks from the press of 修改 until a notice or result has arrived and for
// a few seconds after (more tries of the same answer arrive meanwhile); only the boxes that
// the oversized service feeds count as arrivals. The fakes run in a process of their own.; the
// process's peak resident memory is read at the end.
//
// Scenarios (each in a process of its own, so that each peak is its own):
//   sogou-dit      a Sogou answer whose "dit" holds 30 MiB
//   baidu-dst      a Baidu answer whose one "dst" holds 30 MiB
//   baidu-markers  a Baidu answer of 30 MiB of empty {"dst":""} entries
// Targets: no gap over 100 ms; peak memory within a small multiple of the 32 MiB answer.
//
// Usage: bench_qt_oversized [scenario]   (without one: every scenario in turn)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_location.h"
#include "qt/main_window.h"
#include "qt/text_box.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/encoding.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;

constexpr std::size_t kAnswerBytes = 30u << 20;
constexpr auto kAfterArrival = 3s;
constexpr auto kLimit = 120s;
const char kWaitingNotice[] = "正在进行云修改，请稍等……";

const char* const kScenarios[] = {"sogou-dit", "baidu-dst", "baidu-markers"};

std::string Filler(std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() + 6 <= bytes)
    out += "words ";
  out.append(bytes - out.size(), 'x');
  return out;
}

std::string SogouDit() {
  return R"({"dit":")" + Filler(kAnswerBytes) + R"(","from":"zh-CHS","to":"en"})";
}

std::string BaiduDst() {
  return R"({"from":"zh","to":"en","trans_result":[{"src":"x","dst":")" + Filler(kAnswerBytes) +
         R"("}]})";
}

std::string BaiduMarkers() {
  const std::string entry = R"({"dst":""},)";
  std::string out = R"({"from":"zh","to":"en","trans_result":[)";
  out.reserve(kAnswerBytes + 64);
  while (out.size() + entry.size() < kAnswerBytes)
    out += entry;
  out += R"({"dst":""}]})";
  return out;
}

long PeakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The fake services run in a forked process of their own, so that the memory they use to
// build and send the answers does not count in the window's peak. It writes its two
// addresses, serves until its pipe closes, then writes how many requests each served.
struct FakeProcess {
  pid_t pid = -1;
  FILE* from = nullptr;  // the fakes' lines
  int stop = -1;         // closed to end the fakes
  std::string baiduUrl, sogouUrl;
  std::size_t answerBytes = 0;
};

void ServeFakes(const std::string& name, FILE* to, int stop) {
  FakeBaiduService baidu;
  FakeSogouService sogou;
  std::string body;
  if (name == "sogou-dit") {
    body = SogouDit();
    sogou.SetCustomAnswer(body);
    sogou.SetMode(FakeSogouService::Mode::kCustom);
  } else {
    body = name == "baidu-dst" ? BaiduDst() : BaiduMarkers();
    baidu.SetCustomAnswer(body);
    baidu.SetMode(FakeBaiduService::Mode::kCustom);
  }
  std::fprintf(to, "%s %s %zu\n", baidu.Url().c_str(), sogou.Url().c_str(), body.size());
  std::fflush(to);
  char ignored = 0;
  while (::read(stop, &ignored, 1) > 0) {
  }
  std::fprintf(to, "%zu %zu\n", baidu.RequestCount(), sogou.RequestCount());
  std::fflush(to);
}

bool StartFakes(const std::string& name, FakeProcess& fakes) {
  int up[2], down[2];
  if (::pipe(up) != 0 || ::pipe(down) != 0)
    return false;
  fakes.pid = ::fork();
  if (fakes.pid < 0)
    return false;
  if (fakes.pid == 0) {
    ::close(up[0]);
    ::close(down[1]);
    ServeFakes(name, ::fdopen(up[1], "w"), down[0]);
    ::_exit(0);
  }
  ::close(up[1]);
  ::close(down[0]);
  fakes.from = ::fdopen(up[0], "r");
  fakes.stop = down[1];
  char baidu[256] = {}, sogou[256] = {};
  if (std::fscanf(fakes.from, "%255s %255s %zu", baidu, sogou, &fakes.answerBytes) != 3)
    return false;
  fakes.baiduUrl = baidu;
  fakes.sogouUrl = sogou;
  return true;
}

int RunScenario(const std::string& name) {
  // The result boxes the oversized service feeds (编辑框2..5): the first leg's and the box of
  // the pipeline that continues with the other service's English.
  std::vector<int> watched;
  if (name == "sogou-dit") {
    watched = {3, 5};
  } else if (name == "baidu-dst" || name == "baidu-markers") {
    watched = {2, 4};
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", name.c_str());
    return 2;
  }
  FakeProcess fakes;  // before any thread of this process exists
  if (!StartFakes(name, fakes)) {
    std::fprintf(stderr, "cannot start the fake services\n");
    return 2;
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char program[] = "bench_qt_oversized";
  char* qtArgv[] = {program, nullptr};
  QApplication app(qtArgc, qtArgv);

  QTemporaryDir folder;
  const std::filesystem::path programFolder = folder.path().toStdString();
  sorvel::config::SetProgramFolderForTesting(programFolder);
  const std::filesystem::path config = programFolder / "Config.ini";
  if (!sorvel::config::SaveConfig(config, "", FakeBaiduService::kAppId,
                                  FakeBaiduService::kAppKey)) {
    std::fprintf(stderr, "cannot write %s\n", config.string().c_str());
    return 2;
  }
  {
    std::ofstream file(config, std::ios::binary | std::ios::app);
    file << "[Endpoints]\r\nBaidu=" << fakes.baiduUrl << "\r\nSogou=" << fakes.sogouUrl << "\r\n";
  }

  const long rssBefore = PeakRssKiB();
  double longestGap = 0;
  double arrivalMs = -1;
  std::string arrived;
  bool timedOut = false;
  {
    sorvel::qt::MainWindow window;
    window.show();
    std::vector<sorvel::qt::TextBox*> results;
    for (const int number : watched) {
      results.push_back(
          window.findChild<sorvel::qt::TextBox*>(QStringLiteral("编辑框%1").arg(number)));
    }

    auto lastTick = Clock::now();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const auto now = Clock::now();
      longestGap = std::max(longestGap, Ms(now - lastTick));
      lastTick = now;
    });

    const auto pressedAt = Clock::now();
    Clock::time_point arrivedAt{};
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      const auto now = Clock::now();
      if (arrivedAt == Clock::time_point{}) {
        for (std::size_t i = 0; i < results.size(); ++i) {
          const std::string shown = sorvel::text::Utf16ToUtf8(results[i]->Text());
          if (!shown.empty() && shown != kWaitingNotice) {
            arrivedAt = now;
            arrivalMs = Ms(now - pressedAt);
            arrived =
                "编辑框" + std::to_string(watched[i]) + ": " + shown.substr(0, shown.find('\n'));
            break;
          }
        }
      }
      if (arrivedAt != Clock::time_point{} && now - arrivedAt > kAfterArrival)
        QApplication::quit();
      if (now - pressedAt > kLimit) {
        timedOut = true;
        QApplication::quit();
      }
    });

    ticker.start(10);
    watcher.start(10);
    window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    lastTick = Clock::now();
    QApplication::exec();
    ticker.stop();
    watcher.stop();
  }
  sorvel::config::SetProgramFolderForTesting({});
  ::close(fakes.stop);
  std::size_t baiduTries = 0, sogouTries = 0;
  if (std::fscanf(fakes.from, "%zu %zu", &baiduTries, &sogouTries) != 2)
    std::fprintf(stderr, "the fake services did not report\n");
  std::fclose(fakes.from);
  ::waitpid(fakes.pid, nullptr, 0);

  std::printf(
      "%-14s answer %.1f MiB | first notice or result after %.0f ms (%s) | longest UI stall "
      "%.1f ms | tries served: Baidu %zu, Sogou %zu | peak RSS %.1f MiB (%.1f MiB before the "
      "press)%s\n",
      name.c_str(), static_cast<double>(fakes.answerBytes) / (1 << 20), arrivalMs, arrived.c_str(),
      longestGap, baiduTries, sogouTries, static_cast<double>(PeakRssKiB()) / 1024,
      static_cast<double>(rssBefore) / 1024, timedOut ? " | TIMED OUT" : "");
  std::fflush(stdout);
  return timedOut ? 1 : 0;
}

// Runs every scenario in a process of its own.
int RunAll(const char* self) {
  int failures = 0;
  for (const char* scenario : kScenarios) {
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(scenario), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", self);
      return 2;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2)
    return RunScenario(argv[1]);
  return RunAll("/proc/self/exe");
}
