// Start-up and memory of the program side by side with a minimal Qt program, same run:
// each probe is started in turn (offscreen), timed from just before it is spawned until it
// reports its window shown, and its peak resident memory is read when it has ended.
// Usage: bench_ui_startup [runs, default 15]

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double startupMs = 0;
  double peakMiB = 0;
};

bool RunProbe(const char* path, Sample& sample) {
  int out[2];
  if (::pipe(out) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(path), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return false;
  }
  std::string seen;
  char buffer[64];
  bool shown = false;
  while (!shown) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    seen.append(buffer, static_cast<std::size_t>(n));
    shown = seen.find("shown\n") != std::string::npos;
  }
  const auto end = std::chrono::steady_clock::now();
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  sample.startupMs = std::chrono::duration<double, std::milli>(end - start).count();
  sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* probes[2] = {SORVEL_STARTUP_PROBE, SORVEL_MINIMAL_PROBE};
  std::vector<double> times[2], peaks[2];
  // One warm-up run each, so both start from a warm page cache.
  for (const char* probe : probes) {
    Sample ignored;
    if (!RunProbe(probe, ignored)) {
      std::fprintf(stderr, "probe failed: %s\n", probe);
      return 1;
    }
  }
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 2; ++i) {
      Sample sample;
      if (!RunProbe(probes[i], sample)) {
        std::fprintf(stderr, "probe failed: %s\n", probes[i]);
        return 1;
      }
      times[i].push_back(sample.startupMs);
      peaks[i].push_back(sample.peakMiB);
    }
  }
  const double sorvelMs = Median(times[0]), minimalMs = Median(times[1]);
  const double sorvelMiB = Median(peaks[0]), minimalMiB = Median(peaks[1]);
  std::printf("runs: %d each, alternating, offscreen, medians\n", runs);
  std::printf(
      "start-up to window shown: sorvel %.1f ms, minimal Qt %.1f ms, ratio %.2f (target <= 1.5)\n",
      sorvelMs, minimalMs, sorvelMs / minimalMs);
  std::printf(
      "peak memory, idle:        sorvel %.1f MiB, minimal Qt %.1f MiB, ratio %.2f (target <= "
      "1.3)\n",
      sorvelMiB, minimalMiB, sorvelMiB / minimalMiB);
  return 0;
}
