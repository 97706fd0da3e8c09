#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/baidu_pacer.h"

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
  // (error codes 52001, 52002, and 54003 when no pacer spaces the requests), and one that
  // reports too many long texts (54005).
  std::chrono::milliseconds baiduBusyPause{1000};
  std::chrono::milliseconds baiduLongQueryPause{3000};
  // The spacing of Baidu requests once the service has refused one for the account's rate,
  // and the margin added to it so that a send never reaches the service early.
  std::chrono::milliseconds baiduPaceInterval{1000};
  std::chrono::milliseconds baiduPaceMargin{25};
  // The queue every Baidu request of the process passes: shared by all jobs and legs, made by
  // the Paraphraser when absent. Without one (a leg run on its own) requests are not paced.
  std::shared_ptr<BaiduPacer> baiduPacer;
  // The longest text one request carries: Baidu counts the UTF-8 bytes of q, Sogou characters.
  // A longer text goes in pieces. 0 sends any text whole.
  std::size_t baiduPieceLimit = 6000;
  std::size_t sogouPieceLimit = 5000;
};

}  // namespace sorvel::engine
