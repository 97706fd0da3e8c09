#pragma once
// What a leg reads of the settings: the services' addresses, time-outs and pauses, the
// accounts, the pacers and the month's use. A job's own settings add to these (job_settings.h).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "accounts/baidu_edition.h"
#include "accounts/service.h"
#include "accounts/usage_ledger.h"
#include "services/common/credentials.h"
#include "services/common/request_pacer.h"
#include "services/common/second_service.h"
#include "services/common/translation_cache.h"

namespace sorvel::services {

struct LegSettings {
  std::string baiduUrl;  // the Baidu Translate general text API
  std::string sogouUrl;  // the Sogou web translation endpoint
  std::chrono::milliseconds baiduTimeout{90000};
  int sogouTimeoutSeconds = 5;
  // Pause after the first failed try; it doubles after each further failure up to maxPause.
  std::chrono::milliseconds firstPause{1};
  std::chrono::milliseconds maxPause{2000};
  // Least pause before retrying a Baidu answer that reports a busy or failing service
  // (error codes 52001, 52002, and 54003 when no pacer spaces the requests), and one that
  // reports too many long texts (54005).
  std::chrono::milliseconds baiduBusyPause{1000};
  std::chrono::milliseconds baiduLongQueryPause{3000};
  // The Baidu account's edition and whether requests may pass this month's free amount, as
  // the settings window last saved them; none means the standard edition with the guard on.
  // A leg reads it when it starts, so a save takes effect with the next leg.
  std::shared_ptr<LockedValue<accounts::BaiduAccount>> baiduAccount;
  // The queue every Baidu request of the process passes: shared by all jobs and legs, made by
  // the Paraphraser when absent (spaced at the edition's rate). Without one (a leg run on its
  // own) requests are not paced.
  std::shared_ptr<RequestPacer> baiduPacer;
  // This month's use of the services: the characters of every Baidu request that went out
  // (and may have been billed) are counted here, and a Baidu request that would pass the
  // edition's free amount is not sent unless the account allows it. None: nothing is counted
  // or guarded.
  std::shared_ptr<accounts::UsageLedger> usage;
  // The longest text one request carries, in characters as the service counts them; a longer
  // text goes in pieces. Baidu: 0 means the edition's longest request (1000 or 6000).
  std::size_t baiduPieceLimit = 0;
  std::size_t sogouPieceLimit = 5000;

  // Tencent Cloud machine translation: the API address, the region named in X-TC-Region, the
  // bound on each phase of an exchange, and the pause before retrying an internal error.
  std::string tencentUrl;
  std::string tencentRegion = "ap-beijing";
  std::chrono::milliseconds tencentTimeout{15000};
  std::chrono::milliseconds tencentBusyPause{1000};
  // The service takes 5 requests a second: every Tencent request of the process is spaced by
  // the interval (plus the margin) from the first one on. Made by the Paraphraser when absent.
  std::chrono::milliseconds tencentPaceInterval{200};
  std::chrono::milliseconds tencentPaceMargin{25};
  std::shared_ptr<RequestPacer> tencentPacer;
  std::size_t tencentPieceLimit = 2000;
  // Which service runs beside Baidu and the Tencent keys, as the settings window last saved
  // them; none means Sogou. A job reads the service when it starts.
  std::shared_ptr<SecondServiceStore> secondService;
  // The clock of the Tencent signature, in Unix seconds; empty means UnixTimeNow.
  std::function<std::int64_t()> unixClock;
  // Told, on the worker's thread, how many characters each Tencent request that may have been
  // charged carried (a translation, also one that arrives with a stop or is too long to use,
  // and a try whose answer was lost). Empty: not told.
  std::function<void(accounts::Service service, std::size_t characters)> usageReport;
  // The translations kept from earlier presses: a piece found here is not sent. None: every
  // piece is sent and nothing is kept ([Options] History=0, or no store).
  std::shared_ptr<TranslationCache> translationCache;
  // Told, on the worker's thread, each time a leg has the translation of a piece (sent or from
  // the cache), with the number of the text's paragraphs that are now translated whole: over a
  // whole leg the counts add up to the text's paragraphs. Empty: not told (a passage).
  std::function<void(std::size_t paragraphs)> paragraphsTranslated;
};

}  // namespace sorvel::services
