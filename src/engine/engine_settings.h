#pragma once

#include <chrono>
#include <string>

namespace sorvel::engine {

struct EngineSettings {
  std::string baiduUrl;  // the Baidu Translate general text API
  std::string sogouUrl;  // the Sogou web translation endpoint
  std::chrono::milliseconds baiduTimeout{90000};
  int sogouTimeoutSeconds = 5;
  // Pause between a press of 修改 and the start of the new job's first workers.
  std::chrono::milliseconds startDelay{100};
  // Pause after the first failed try; it doubles after each further failure up to maxPause.
  std::chrono::milliseconds firstPause{1};
  std::chrono::milliseconds maxPause{2000};
  // Least pause before retrying a Baidu answer that reports a busy or failing service
  // (error codes 52001, 52002, 54003), and one that reports too many long texts (54005).
  std::chrono::milliseconds baiduBusyPause{1000};
  std::chrono::milliseconds baiduLongQueryPause{3000};
};

}  // namespace sorvel::engine
