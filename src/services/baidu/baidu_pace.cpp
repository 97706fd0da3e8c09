#include "services/baidu/baidu_pace.h"

#include <utility>

namespace sorvel::engine {

std::shared_ptr<RequestPacer> EditionPacer(BaiduEdition edition,
                                           std::shared_ptr<PacerClock> clock) {
  auto pacer = std::make_shared<RequestPacer>(RequestPacer::Pace::kPaced, PaceIntervalOf(edition),
                                              PaceMarginOf(edition), std::move(clock));
  UseEditionRate(*pacer, edition);
  return pacer;
}

void UseEditionRate(RequestPacer& pacer, BaiduEdition edition) {
  pacer.UseKnownRate(PaceIntervalOf(edition), PaceMarginOf(edition));
}

}  // namespace sorvel::engine
