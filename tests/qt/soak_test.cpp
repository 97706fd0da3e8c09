// Soak: many presses of 修改 at random moments against fake services that answer after
// random delays and fail at random. Now and then a press waits for its job to end, which must
// then have filled all four boxes in spite of the faults. Afterwards only the latest job's
// results are in the boxes, every label matches its box, no worker is left and memory has not
// crept up. The Baidu account is at the premium edition, so that the pace lets Baidu's legs
// finish within the moments between presses.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <string>

#include "app/window_texts.h"
#include "config/baidu_account_config.h"
#include "jobs/job_texts.h"
#include "qt/main_window.h"
#include "qt/text_box.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "text/count_characters.h"
#include "text/encoding.h"
#include "ui_fixture.h"

namespace sorvel::qt {
namespace {

using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::Fault;
using testing::Child;
using testing::WaitUntil;
using namespace std::chrono_literals;

int Presses() {
  const char* value = std::getenv("SORVEL_SOAK_PRESSES");
  return value != nullptr ? std::max(60, std::atoi(value)) : 500;
}

// SORVEL_SOAK_SEED replays a run whose seed a log printed; otherwise each run draws its own.
unsigned Seed() {
  const char* value = std::getenv("SORVEL_SOAK_SEED");
  if (value != nullptr && *value != '\0') {
    char* end = nullptr;
    const unsigned long seed = std::strtoul(value, &end, 10);
    if (*end == '\0' && seed <= std::numeric_limits<unsigned>::max())
      return static_cast<unsigned>(seed);
    ADD_FAILURE() << "SORVEL_SOAK_SEED is not a whole number: " << value;
  }
  return std::random_device{}();
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return 0;
}

// Faults that end a try at once; hanging ones would hold the last job for a whole time-out.
class RandomFaults {
 public:
  explicit RandomFaults(unsigned seed) : random_(seed) {}
  Fault Next() {
    static constexpr Fault kQuick[] = {Fault::kResetBeforeAnswer, Fault::kResetMidBody,
                                       Fault::kHtml502,           Fault::kCutMarkers,
                                       Fault::kCorruptGzip,       Fault::kRedirectLoop};
    std::lock_guard lock(mutex_);
    if (!enabled_ || std::uniform_int_distribution<int>(0, 3)(random_) != 0)
      return Fault::kNone;
    return kQuick[std::uniform_int_distribution<std::size_t>(0, std::size(kQuick) - 1)(random_)];
  }
  void Disable() {
    std::lock_guard lock(mutex_);
    enabled_ = false;
  }

 private:
  std::mutex mutex_;
  std::mt19937 random_;
  bool enabled_ = true;
};

std::string BoxUtf8(const MainWindow& window, int number) {
  return text::Utf16ToUtf8(window.BoxText(number));
}

// What 参考一..四 show when the job for `source` has ended.
std::array<std::string, 4> Results(const std::string& source) {
  return {"[Baidu en>zh] [Baidu zh>en] " + source, "[Sogou en>zh] [Sogou zh>en] " + source,
          "[Baidu en>zh] [Sogou zh>en] " + source, "[Sogou en>zh] [Baidu zh>en] " + source};
}

// A press of a source pressed before may be answered from the history: its version then
// carries the line that says so.
bool ShowsResults(const MainWindow& window, const std::array<std::string, 4>& results) {
  for (int i = 0; i < 4; ++i) {
    const std::string shown = BoxUtf8(window, i + 2);
    const std::string& result = results[static_cast<std::size_t>(i)];
    if (shown != result && shown != result + "\n" + jobs::FromHistoryLine() &&
        shown != result + "\r\n" + jobs::FromHistoryLine())
      return false;
  }
  return true;
}

std::string Boxes(const MainWindow& window) {
  return BoxUtf8(window, 2) + " | " + BoxUtf8(window, 3) + " | " + BoxUtf8(window, 4) + " | " +
         BoxUtf8(window, 5);
}

TEST(Soak, ManyPressesLeaveOnlyTheLatestJobsResults) {
  FakeBaiduService baidu;
  FakeSogouService sogou;
  testing::TempProgramFolder folder;
  folder.Store("", FakeBaiduService::kAppId, FakeBaiduService::kAppKey);
  folder.StoreEndpoints(baidu.Url(), sogou.Url());
  ASSERT_TRUE(config::SaveBaiduAccount({accounts::BaiduEdition::kPremium, false}));

  const unsigned seed = Seed();
  std::printf("Soak seed %u (replay with SORVEL_SOAK_SEED=%u)\n", seed, seed);
  std::fflush(stdout);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (SORVEL_SOAK_SEED)");
  std::mt19937 random(seed);
  RandomFaults baiduFaults(seed + 1);
  RandomFaults sogouFaults(seed + 2);
  baidu.Faults().SetChooser([&] { return baiduFaults.Next(); });
  sogou.Faults().SetChooser([&] { return sogouFaults.Next(); });

  MainWindow window;
  window.show();
  auto* modify = Child<QPushButton>(window, QStringLiteral("按钮1"));

  const int presses = Presses();
  long memoryAfterWarmUp = 0;
  int waitedForTheEnd = 0;
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_int_distribution<int> shortPause(0, 20);
  std::uniform_int_distribution<int> longPause(100, 250);
  std::uniform_int_distribution<int> answerDelay(0, 40);
  for (int press = 1; press <= presses; ++press) {
    if (press == presses) {
      // The last job meets well-behaved services.
      baiduFaults.Disable();
      sogouFaults.Disable();
    }
    baidu.SetAnswerDelay(std::chrono::milliseconds(answerDelay(random)));
    sogou.SetAnswerDelay(std::chrono::milliseconds(answerDelay(random)));
    const std::string source = "第" + std::to_string(press) + "次";
    window.SetBoxText(1, text::Utf8ToUtf16(source));
    modify->click();
    // Mostly quick presses (jobs stopped in their start delay or first requests), now and
    // then long enough for a job to get far, and now and then to its end: the faults cost
    // retries, never a result.
    const int next = kind(random);
    if (next == 0 || press == presses) {
      ++waitedForTheEnd;
      const auto results = Results(source);
      ASSERT_TRUE(
          WaitUntil([&] { return ShowsResults(window, results) && !window.Engine().Busy(); }, 60s))
          << "press " << press << ": " << Boxes(window);
    } else {
      QTest::qWait(next <= 4 ? longPause(random) : shortPause(random));
    }
    if (press == 50)
      memoryAfterWarmUp = ResidentKib();
  }
  std::printf("  %d presses, %d of them waited for their job's end\n", presses, waitedForTheEnd);

  // Every worker has ended: carry out the writes still queued for the UI thread. None may
  // change a box.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const auto last = Results("第" + std::to_string(presses) + "次");
  for (int number = 1; number <= 5; ++number) {
    const std::u16string text = text::Utf8ToUtf16(BoxUtf8(window, number));
    EXPECT_EQ(Child<QLabel>(window, QStringLiteral("标签%1").arg(number))->text(),
              QString::fromStdString(app::CounterText(text::CountCharacters(text))))
        << number;
    if (number >= 2) {
      const std::string& result = last[static_cast<std::size_t>(number - 2)];
      const std::string shown = BoxUtf8(window, number);
      EXPECT_TRUE(shown == result || shown == result + "\n" + jobs::FromHistoryLine() ||
                  shown == result + "\r\n" + jobs::FromHistoryLine())
          << shown;
    }
  }

  const long memoryAtEnd = ResidentKib();
  std::printf("  %d presses: resident memory %ld KiB after 50, %ld KiB at the end (%.1f%%)\n",
              presses, memoryAfterWarmUp, memoryAtEnd,
              100.0 * static_cast<double>(memoryAtEnd - memoryAfterWarmUp) /
                  static_cast<double>(memoryAfterWarmUp));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LE(memoryAtEnd, memoryAfterWarmUp * 11 / 10);
#endif
}

}  // namespace
}  // namespace sorvel::qt
