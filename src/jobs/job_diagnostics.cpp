#include "jobs/job_diagnostics.h"

namespace sorvel::jobs {

std::string JobEndLine(const JobEnd& end) {
  return "job " + std::to_string(end.job) + (end.stopped ? " stopped" : " ended") + " after " +
         std::to_string(end.elapsed.count()) + " ms, " + std::to_string(end.failedTries) +
         " failed tries, " + std::to_string(end.errors) + " worker errors";
}

}  // namespace sorvel::jobs
