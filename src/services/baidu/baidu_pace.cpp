/*
 * Builds and retunes the Baidu request pacer from the edition's interval and margin. EditionPacer
 * passes the same pair to the constructor and then to UseEditionRate, so a new pacer and a retuned
 * one both go through UseKnownRate.
 */
#include "services/baidu/baidu_pace.h"

#include <utility>

namespace sorvel::services {

std::shared_ptr<RequestPacer> EditionPacer(accounts::BaiduEdition edition,
                                           std::shared_ptr<PacerClock> clock) {
  auto pacer =
      std::make_shared<RequestPacer>(RequestPacer::Pace::kPaced, accounts::PaceIntervalOf(edition),
                                     accounts::PaceMarginOf(edition), std::move(clock));
  UseEditionRate(*pacer, edition);
  return pacer;
}

void UseEditionRate(RequestPacer& pacer, accounts::BaiduEdition edition) {
  pacer.UseKnownRate(accounts::PaceIntervalOf(edition), accounts::PaceMarginOf(edition));
}

}  // namespace sorvel::services
