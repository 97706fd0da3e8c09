#pragma once
// How workers reach the main window's boxes. The window implements this on the UI thread;
// tests implement it with a fake. Text is UTF-8 with CR LF line breaks.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "services/common/leg_context.h"

namespace sorvel::jobs {

using JobId = std::uint64_t;

// The result boxes by their box number in the main window.
enum class ResultBox : int { Reference1 = 2, Reference2 = 3, Reference3 = 4, Reference4 = 5 };

class BoxAccess {
 public:
  virtual ~BoxAccess() = default;
  // The whole text of the source box, read on the UI thread while the worker waits.
  // Gives nullopt when the stop was requested before the read was carried out.
  virtual std::optional<std::string> ReadSource(JobId job, std::stop_token stop) = 0;
  // Replaces the whole text of a result box. The UI thread drops the write when `job` is no
  // longer the current job. Returns once it is carried out or the stop was requested.
  virtual void WriteResult(JobId job, ResultBox box, std::string text, std::stop_token stop) = 0;
};

// A leg's notices, shown in the box its pipeline fills.
class BoxNotices : public services::LegNotices {
 public:
  BoxNotices(BoxAccess& boxes, JobId job, ResultBox box) : boxes_(boxes), job_(job), box_(box) {}
  void Show(const std::string& notice, std::stop_token stop) const override {
    boxes_.WriteResult(job_, box_, notice, stop);
  }

 private:
  BoxAccess& boxes_;
  JobId job_;
  ResultBox box_;
};

}  // namespace sorvel::jobs
