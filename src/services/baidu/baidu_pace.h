#pragma once
// The pace of the Baidu requests of the process, set by the account's edition.

#include <memory>

#include "accounts/baidu_edition.h"
#include "services/common/request_pacer.h"

namespace sorvel::services {

// A queue for the Baidu requests of the process, spaced at the edition's rate from the first
// request on; a refusal for the rate slows it.
std::shared_ptr<RequestPacer> EditionPacer(accounts::BaiduEdition edition,
                                           std::shared_ptr<PacerClock> clock = SteadyPacerClock());
// Puts another edition's rate into force; the same edition again keeps a slowed pace.
void UseEditionRate(RequestPacer& pacer, accounts::BaiduEdition edition);

}  // namespace sorvel::services
