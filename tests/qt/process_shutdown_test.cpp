// Closing the main window while host-name look-ups hang ends the real program promptly; a
// termination signal during a job ends it in order, with this month's use saved. The program
// is started as a child process from a copy beside a Config.ini of the test's own
// (credentials, and [Endpoints] at the hanging host name or at fake services on 127.0.0.1),
// with a driver preloaded that presses 修改 (close_driver.cpp) and, for the close, the hanging
// look-up library. Nothing leaves the machine.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/baidu_account_config.h"
#include "config/config.h"
#include "support/fake_baidu_service.h"
#include "support/fake_sogou_service.h"
#include "support/fake_tencent_service.h"
#include "support/hanging_lookup.h"

extern char** environ;

namespace sorvel::qt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sorvel::testing::FakeBaiduService;
using sorvel::testing::FakeSogouService;
using sorvel::testing::FakeTencentService;
using sorvel::testing::kHangingHostName;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "sorvel-close-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty())
      fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The environment of this process with the entries the child needs put in place of any
// earlier ones of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const auto& mine : entries)
      replaced = replaced || mine.compare(0, name.size(), name) == 0;
    if (!replaced)
      out.push_back(text);
  }
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

// A started child and the read end of its standard output.
struct Child {
  pid_t pid = -1;
  int output = -1;
};

std::optional<Child> Spawn(const fs::path& program, const std::vector<std::string>& environment) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  const std::string path = program.string();
  std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};
  std::vector<char*> envp;
  for (const auto& entry : environment)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (error != 0) {
    ::close(pipeEnds[0]);
    return std::nullopt;
  }
  return Child{pid, pipeEnds[0]};
}

// Reads the child's output up to the next line that starts with `prefix`; the rest of that
// line, or nothing when the output ended or the limit passed first.
std::optional<std::string> ReadLineStartingWith(int fd, std::string& buffer,
                                                const std::string& prefix,
                                                std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (true) {
    for (std::size_t at = buffer.find('\n'); at != std::string::npos; at = buffer.find('\n')) {
      const std::string line = buffer.substr(0, at);
      buffer.erase(0, at + 1);
      if (line.compare(0, prefix.size(), prefix) == 0)
        return line.substr(prefix.size());
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left <= 0ms)
      return std::nullopt;
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
      continue;
    char chunk[512];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0)
      return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

TEST(ProcessShutdownTest, ClosingTheWindowDuringHangingLookupsEndsTheProgramWithinOneSecond) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const fs::path program = folder.Path() / "sorvel";
  std::error_code error;
  fs::copy_file(SORVEL_PROGRAM, program, error);
  ASSERT_FALSE(error) << error.message();

  // Config.ini beside the copy: the credentials, and both services at the hanging name.
  const fs::path config = folder.Path() / "Config.ini";
  ASSERT_TRUE(config::SaveConfig(config, "", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
  {
    const std::string host = std::string("http://") + kHangingHostName + ":9";
    std::ofstream file(config, std::ios::binary | std::ios::app);
    file << "[Endpoints]\r\nBaidu=" << host << FakeBaiduService::kPath << "\r\nSogou=" << host
         << FakeSogouService::kPath << "\r\n";
    ASSERT_TRUE(file.good());
  }

  std::string asanOptions = "ASAN_OPTIONS=";
  if (const char* inherited = std::getenv("ASAN_OPTIONS"))
    asanOptions += std::string(inherited) + ":";
  // The preloaded libraries come before the ASan runtime; the look-ups abandoned at the close
  // keep what they hold until the process ends, by design.
  asanOptions += "verify_asan_link_order=0:detect_leaks=0";
  const std::optional<Child> child = Spawn(
      program,
      ChildEnvironment(
          {"QT_QPA_PLATFORM=offscreen",
           std::string("LD_PRELOAD=") + SORVEL_HANGING_LOOKUP_LIBRARY + ":" + SORVEL_CLOSE_DRIVER,
           "XDG_CONFIG_HOME=" + (folder.Path() / "user").string(), asanOptions}));
  ASSERT_TRUE(child.has_value());

  auto exited = std::async(std::launch::async, [pid = child->pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::make_pair(Clock::now(), status);
  });
  std::string buffer;
  const auto pressed = ReadLineStartingWith(child->output, buffer, "pressed", 60s);
  const auto closing = ReadLineStartingWith(child->output, buffer, "closing ", 60s);
  ::close(child->output);
  if (exited.wait_for(30s) != std::future_status::ready) {
    ::kill(child->pid, SIGKILL);  // the child this test started
    exited.wait();
    FAIL() << (closing ? "the program did not end after its window closed"
                       : "the program never pressed 修改 or never reached the look-ups");
  }
  const auto [endedAt, status] = exited.get();
  ASSERT_TRUE(pressed.has_value()) << "the driver did not find the main window";
  ASSERT_TRUE(closing.has_value()) << "the workers never hung in their look-ups";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  const Clock::time_point closedAt{std::chrono::nanoseconds(std::stoll(*closing))};
  const auto elapsed = endedAt - closedAt;
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  std::printf("[ figures  ] close of the window to the end of the process: %.1f ms\n", ms);
  RecordProperty("close_to_exit_ms", static_cast<int>(ms));
  EXPECT_LT(elapsed, 1s) << ms << " ms";
}

std::uint64_t Characters(std::string_view utf8) {
  std::uint64_t count = 0;
  for (const char c : utf8)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The child's ASAN_OPTIONS: the inherited ones, with the preloaded driver allowed before the
// ASan runtime.
std::string AsanOptions() {
  std::string options = "ASAN_OPTIONS=";
  if (const char* inherited = std::getenv("ASAN_OPTIONS"))
    options += std::string(inherited) + ":";
  return options + "verify_asan_link_order=0";
}

TEST(ProcessShutdownTest, ATerminationSignalDuringAJobSavesEveryRequestSent) {
  // Baidu and Tencent take the requests and never answer, so the job never ends by itself:
  // only the signal's orderly end can save what was sent.
  FakeBaiduService baidu;
  FakeTencentService tencent;
  baidu.SetMode(FakeBaiduService::Mode::kHang);
  tencent.SetMode(FakeTencentService::Mode::kHang);
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const fs::path program = folder.Path() / "sorvel";
    std::error_code error;
    fs::copy_file(SORVEL_PROGRAM, program, error);
    ASSERT_FALSE(error) << error.message();
    const fs::path config = folder.Path() / "Config.ini";
    ASSERT_TRUE(
        config::SaveConfig(config, "", FakeBaiduService::kAppId, FakeBaiduService::kAppKey));
    ASSERT_TRUE(config::SaveSecondService(config, true, FakeTencentService::kSecretId,
                                          FakeTencentService::kSecretKey));
    {
      std::ofstream file(config, std::ios::binary | std::ios::app);
      file << "[Endpoints]\r\nBaidu=" << baidu.Url() << "\r\nSogou=http://127.0.0.1:9/\r\n"
           << "Tencent=" << tencent.Url() << "\r\n";
      ASSERT_TRUE(file.good());
    }
    const std::size_t baiduBefore = baidu.RequestCount();
    const std::size_t tencentBefore = tencent.RequestCount();
    const std::optional<Child> child = Spawn(
        program, ChildEnvironment(
                     {"QT_QPA_PLATFORM=offscreen", std::string("LD_PRELOAD=") + SORVEL_CLOSE_DRIVER,
                      "SORVEL_DRIVER_PRESS_ONLY=1",
                      "XDG_CONFIG_HOME=" + (folder.Path() / "user").string(), AsanOptions()}));
    ASSERT_TRUE(child.has_value());
    auto exited = std::async(std::launch::async, [pid = child->pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return status;
    });
    std::string buffer;
    const auto pressed = ReadLineStartingWith(child->output, buffer, "pressed", 60s);
    const bool sent = baidu.WaitForRequests(baiduBefore + 1, 60s) &&
                      tencent.WaitForRequests(tencentBefore + 1, 60s);
    ::kill(child->pid, signalNumber);  // the child this test started
    if (exited.wait_for(30s) != std::future_status::ready) {
      ::kill(child->pid, SIGKILL);
      exited.wait();
      FAIL() << "the program did not end after the signal";
    }
    ::close(child->output);
    const int status = exited.get();
    ASSERT_TRUE(pressed.has_value()) << "the driver did not find the main window";
    ASSERT_TRUE(sent) << "the requests never reached the fake services";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    // Every request that reached a service counts: it may have been billed.
    std::uint64_t baiduSent = 0;
    const auto baiduRequests = baidu.Requests();
    for (std::size_t i = baiduBefore; i < baiduRequests.size(); ++i)
      baiduSent += Characters(baiduRequests[i].FormField("q"));
    std::uint64_t tencentSent = 0;
    const auto tencentRequests = tencent.Requests();
    for (std::size_t i = tencentBefore; i < tencentRequests.size(); ++i)
      tencentSent +=
          Characters(FakeTencentService::BodyFields(tencentRequests[i].body)["SourceText"]);
    const config::StoredUsage stored = config::LoadUsage(config);
    EXPECT_GE(stored.baidu, baiduSent);
    EXPECT_GE(stored.tencent, tencentSent);
    EXPECT_GT(stored.tencent, 0u);
  }
}

}  // namespace
}  // namespace sorvel::qt
