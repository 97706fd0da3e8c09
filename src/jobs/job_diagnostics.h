#pragma once
// The line a job writes to standard error when its last worker ends.

#include <chrono>
#include <string>

#include "jobs/box_access.h"

namespace sorvel::jobs {

struct JobEnd {
  JobId job = 0;
  bool stopped = false;  // stopped while a worker was still running
  int failedTries = 0;
  int errors = 0;  // workers that ended by an exception or could not be started
  std::chrono::milliseconds elapsed{0};
};
std::string JobEndLine(const JobEnd& end);

}  // namespace sorvel::jobs
