// Start-up and memory of the program side by side with a minimal Qt program that shows one
// empty window, same run: each probe is started in turn (offscreen), timed from just
// before it is spawned until it reports its window shown, and its peak resident memory is
// read when it has ended (it idles briefly first). A third probe, the minimal program with
// one line of Chinese text, shows how much of the difference is the cost of showing
// Chinese at all.
// Usage: bench_qt_startup [runs, default 15]

#include <fcntl.h>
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

struct Probe {
  const char* label;
  const char* path;
  std::vector<double> startupMs;
  std::vector<double> peakMiB;
};

bool RunProbe(Probe& probe) {
  int out[2];
  if (::pipe(out) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(probe.path), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, probe.path, &actions, nullptr, argv, environ);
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
  probe.startupMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  probe.peakMiB.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);  // KiB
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
  std::vector<Probe> probes = {
      {"sorvel", SORVEL_STARTUP_PROBE, {}, {}},
      {"minimal Qt, empty window", SORVEL_MINIMAL_PROBE, {}, {}},
      {"minimal Qt, one line of Chinese", SORVEL_MINIMAL_TEXT_PROBE, {}, {}},
  };
  // One warm-up run each, so all start from a warm page cache; then alternate.
  for (int run = -1; run < runs; ++run) {
    for (Probe& probe : probes) {
      if (!RunProbe(probe)) {
        std::fprintf(stderr, "probe failed: %s\n", probe.path);
        return 1;
      }
      if (run < 0) {
        probe.startupMs.clear();
        probe.peakMiB.clear();
      }
    }
  }
  const double baseMs = Median(probes[1].startupMs);
  const double baseMiB = Median(probes[1].peakMiB);
  std::printf("%d runs each, alternating, offscreen; medians; ratios to the empty window\n", runs);
  std::printf("%-34s %10s %7s %12s %7s\n", "", "start-up", "ratio", "peak memory", "ratio");
  for (const Probe& probe : probes) {
    const double ms = Median(probe.startupMs);
    const double mib = Median(probe.peakMiB);
    std::printf("%-34s %7.1f ms %7.2f %8.1f MiB %7.2f\n", probe.label, ms, ms / baseMs, mib,
                mib / baseMiB);
  }
  // Showing Chinese at all costs a Qt program its CJK font and shaping: the memory target is
  // set against the minimal program that shows one line of it.
  const double chineseMiB = Median(probes[2].peakMiB);
  std::printf("sorvel's peak memory against the one line of Chinese: %.2fx (target <= 1.3)\n",
              Median(probes[0].peakMiB) / chineseMiB);
  std::printf("targets for sorvel: start-up ratio <= 1.5, memory ratio <= 1.3\n");
  return 0;
}
