#pragma once
// The one queue that every request of the process to one service passes before it is sent.
//
// A service allows an account a fixed number of requests per second and refuses the others
// (Baidu with error 54003; 1 a second at its standard edition). A pacer that starts out with
// the pace unknown lets requests go at once until the service refuses one for the rate, and
// from then on, for the rest of the run, spaces the sends at least one interval (plus a small
// margin) apart, measured from the previous send. A pacer that starts out paced (the rate is
// known, as Tencent's 5 a second is) spaces them so from the first request. A request refused
// for the rate keeps its place and goes again at the next free slot.
//
// A pacer told the account's rate (UseKnownRate) spaces the sends by it from the first one, and
// a refusal for the rate then lengthens the spacing by half, for the rest of the run (the
// service does refuse at or below its documented rate at busy times), up to four times the
// rate's interval. Refusals of requests sent before the last lengthening do not lengthen it
// again: they went out at the old spacing.
//
// While the pace is unknown, a request sent within an interval of the one before is a probe:
// until its answer shows whether the service took it, the next request waits, one spacing
// after the probe's send at most (by then the next could not be refused for the rate anyway,
// and a hanging probe holds nobody longer). So an account at the standard edition sees one
// refusal per run, and one that allows more learns it at the first probe and is never held
// again.
//
// Requests go out in the order they joined the queue. A waiting request whose job is stopped
// leaves the queue at once, so a new job never waits behind it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string_view>
#include <vector>

namespace sorvel::services {

// The error code with which the service refuses a request for the account's rate.
inline constexpr std::string_view kBaiduRateRefusalCode = "54003";

// The time source of a pacer, replaceable so tests need not wait in real time.
class PacerClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~PacerClock() = default;
  virtual TimePoint Now() = 0;
  // Waits on `wake` under `lock` until `woken` gives true after a notification, the stop is
  // requested, or `deadline` has passed (never for TimePoint::max()). May return early.
  virtual void WaitUntil(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock,
                         std::stop_token stop, TimePoint deadline,
                         const std::function<bool()>& woken) = 0;
};

// The steady clock and real waits.
std::shared_ptr<PacerClock> SteadyPacerClock();

class RequestPacer {
 public:
  using TimePoint = PacerClock::TimePoint;
  enum class Pace {
    kUnknown,    // no refusal yet, and no probe taken within an interval
    kUnlimited,  // a probe was taken: the account allows more than one request per interval
    kPaced,      // a request was refused for the rate: sends are spaced
  };

  // The pace starts unknown and is learned from the first refusal.
  RequestPacer(std::chrono::milliseconds interval, std::chrono::milliseconds margin,
               std::shared_ptr<PacerClock> clock = SteadyPacerClock());
  // The pace starts as `initial`: kPaced spaces every send from the first one on.
  RequestPacer(Pace initial, std::chrono::milliseconds interval, std::chrono::milliseconds margin,
               std::shared_ptr<PacerClock> clock = SteadyPacerClock());
  RequestPacer(const RequestPacer&) = delete;
  RequestPacer& operator=(const RequestPacer&) = delete;

  // One request's place in the queue, kept over all its tries. Each try calls Wait() before it
  // sends and then tells the outcome; a try with no outcome told (no answer, a stop) tells the
  // pacer nothing about the rate. Destroying the turn leaves the queue.
  class Turn {
   public:
    Turn() = default;  // a turn of no pacer: never waits
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&& other) noexcept;
    ~Turn();

    // Waits for the request's slot; true when it may be sent now, false when the stop came
    // first (the request has then left the queue).
    bool Wait(std::stop_token stop);
    // The service answered and did not refuse the request for the rate.
    void Answered();
    // The service refused the request for the rate: it keeps its place for its next Wait().
    void Refused();

   private:
    friend class RequestPacer;
    Turn(RequestPacer* pacer, std::uint64_t ticket) : pacer_(pacer), ticket_(ticket) {}
    void Leave();

    RequestPacer* pacer_ = nullptr;
    std::uint64_t ticket_ = 0;
  };

  // Joins the queue; the request's order is taken now.
  Turn Join();

  // The account's rate is known: from now on sends are spaced `interval` plus `margin`
  // apart, and a refusal for the rate lengthens the spacing. Telling the same interval again
  // changes nothing, so a lengthened spacing stays; another interval replaces it.
  void UseKnownRate(std::chrono::milliseconds interval, std::chrono::milliseconds margin);
  // The spacing now, without the margin.
  std::chrono::milliseconds Interval() const;

  Pace CurrentPace() const;
  // Requests waiting for their slot or holding their place after a refusal.
  std::size_t Queued() const;
  // Requests sent whose outcome has not been told yet.
  std::size_t InFlight() const;

 private:
  struct Send {
    std::uint64_t ticket;
    TimePoint at;
    std::uint64_t number;  // sends are numbered in the order they went
  };

  bool WaitForSlot(std::uint64_t ticket, std::stop_token stop);
  void Outcome(std::uint64_t ticket, std::optional<bool> refused);
  void Leave(std::uint64_t ticket);
  // When the head of the queue may be sent: now, or later.
  TimePoint SlotFor(TimePoint now) const;
  std::optional<TimePoint> LastCountedSend() const;
  void Changed();  // under the lock: wakes every waiter to look again

  std::chrono::milliseconds interval_;
  std::chrono::milliseconds margin_;
  const std::shared_ptr<PacerClock> clock_;

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::uint64_t generation_ = 0;  // counts changes, so waiters can tell a wake-up from none
  std::uint64_t nextTicket_ = 1;
  Pace pace_ = Pace::kUnknown;
  std::set<std::uint64_t> queue_;       // places in the queue, in the order they were taken
  std::set<std::uint64_t> inFlight_;    // sent, outcome not yet told
  std::optional<std::uint64_t> probe_;  // the probe in flight while the pace is unknown
  TimePoint probeSentAt_{};
  std::vector<Send> recentSends_;  // the sends that count for the spacing
  // The known rate's interval, when told; refusals then lengthen interval_ from it.
  std::optional<std::chrono::milliseconds> knownInterval_;
  std::uint64_t sends_ = 0;
  // Refusals of the sends up to this number do not lengthen the spacing again.
  std::uint64_t lengthenedThrough_ = 0;
};

}  // namespace sorvel::services
