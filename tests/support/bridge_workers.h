#pragma once
// Four workers that each read the source and write their own box `rounds` times through a
// window's box bridge, while the window's thread (the caller) runs its loop in `pumpUntil`.
// Both windows' bridge tests use it to show that only the window's loop carries requests out.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/box_access.h"

namespace sorvel::testing {

// `pumpUntil(condition)` runs the window thread's loop until the condition holds (true) or a
// generous limit passes (false).
template <typename PumpUntil>
void RunFourWorkersThroughTheBridge(jobs::BoxAccess& bridge, int rounds, PumpUntil pumpUntil,
                                    const std::string& expectedSource) {
  std::atomic<int> finished = 0;
  std::vector<std::optional<std::string>> reads(4);
  std::vector<std::jthread> workers;
  const jobs::ResultBox boxes[4] = {jobs::ResultBox::Reference1, jobs::ResultBox::Reference2,
                                    jobs::ResultBox::Reference3, jobs::ResultBox::Reference4};
  for (std::size_t worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&, worker](std::stop_token stop) {
      for (int i = 0; i < rounds; ++i) {
        reads[worker] = bridge.ReadSource(7, stop);
        bridge.WriteResult(7, boxes[worker], "result " + std::to_string(i), stop);
      }
      ++finished;
    });
  }
  ASSERT_TRUE(pumpUntil([&] { return finished == 4; }));
  workers.clear();
  for (const auto& read : reads)
    EXPECT_EQ(read, expectedSource);
}

}  // namespace sorvel::testing
