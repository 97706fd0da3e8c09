#include "engine/leg_context.h"

namespace sorvel::engine {

void LegContext::Notify(const std::string& notice) const {
  if (stop.stop_requested())
    return;
  boxes.WriteResult(job, box, notice, stop);
}

}  // namespace sorvel::engine
