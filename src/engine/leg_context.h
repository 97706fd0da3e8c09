#pragma once
// What a service leg needs from the job that runs it.

#include <stop_token>
#include <string>

#include "engine/box_access.h"
#include "engine/engine_settings.h"

namespace sorvel::engine {

struct LegContext {
  const EngineSettings& settings;
  BoxAccess& boxes;
  JobId job;
  ResultBox box;  // where the leg's retry notices go
  std::stop_token stop;

  // Writes a notice into the leg's box, unless the job was stopped.
  void Notify(const std::string& notice) const;
};

}  // namespace sorvel::engine
