/*
 * Orders and spaces requests to one service. Join hands out increasing tickets wrapped in a Turn.
 * Each Turn::Wait queues its ticket and sleeps until the ticket heads the queue and SlotFor allows
 * it, then moves it in flight and records the send. Answered, Refused and Leave report back
 * through Outcome, which may change the pace or the interval. Every change calls Changed, which
 * bumps a generation counter and wakes all waiters to check again under the one mutex.
 */
#include "services/common/request_pacer.h"

#include <algorithm>
#include <utility>

namespace sorvel::services {
namespace {

class SteadyClock : public PacerClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void WaitUntil(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock,
                 std::stop_token stop, TimePoint deadline,
                 const std::function<bool()>& woken) override {
    // TimePoint::max() means no deadline: only a change or the stop ends the wait.
    if (deadline == TimePoint::max())
      wake.wait(lock, stop, woken);
    else
      wake.wait_until(lock, stop, deadline, woken);
  }
};

}  // namespace

std::shared_ptr<PacerClock> SteadyPacerClock() {
  return std::make_shared<SteadyClock>();
}

RequestPacer::RequestPacer(std::chrono::milliseconds interval, std::chrono::milliseconds margin,
                           std::shared_ptr<PacerClock> clock)
    : RequestPacer(Pace::kUnknown, interval, margin, std::move(clock)) {}

RequestPacer::RequestPacer(Pace initial, std::chrono::milliseconds interval,
                           std::chrono::milliseconds margin, std::shared_ptr<PacerClock> clock)
    : interval_(interval), margin_(margin), clock_(std::move(clock)), pace_(initial) {}

RequestPacer::Turn RequestPacer::Join() {
  std::lock_guard lock(mutex_);
  // Tickets only grow, so the ordered queue_ set serves them in the order they joined.
  return Turn(this, nextTicket_++);
}

void RequestPacer::UseKnownRate(std::chrono::milliseconds interval,
                                std::chrono::milliseconds margin) {
  std::lock_guard lock(mutex_);
  // Telling the same rate again returns here, so a spacing already lengthened by refusals is not
  // reset.
  if (knownInterval_ == interval && margin_ == margin)
    return;
  knownInterval_ = interval;
  interval_ = interval;
  margin_ = margin;
  pace_ = Pace::kPaced;
  probe_.reset();
  // Refusals of sends made before this call do not lengthen the new interval.
  lengthenedThrough_ = sends_;
  Changed();
}

std::chrono::milliseconds RequestPacer::Interval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

RequestPacer::Pace RequestPacer::CurrentPace() const {
  std::lock_guard lock(mutex_);
  return pace_;
}

std::size_t RequestPacer::Queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t RequestPacer::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_.size();
}

bool RequestPacer::WaitForSlot(std::uint64_t ticket, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // A new try of a ticket still in flight, whose last try told no outcome, is closed first without
  // any effect on the pace.
  if (inFlight_.contains(ticket))
    Outcome(ticket, std::nullopt);
  // A refused ticket is already queued; inserting it again changes nothing, and it keeps its
  // place.
  queue_.insert(ticket);
  while (true) {
    if (stop.stop_requested()) {
      queue_.erase(ticket);
      Changed();
      return false;
    }
    const TimePoint now = clock_->Now();
    if (probe_ && now >= probeSentAt_ + interval_ + margin_)
      probe_.reset();  // no answer yet: it holds nobody longer
    TimePoint deadline = TimePoint::max();
    if (*queue_.begin() == ticket) {
      const TimePoint slot = SlotFor(now);
      if (slot <= now) {
        if (pace_ == Pace::kUnknown) {
          const auto last = LastCountedSend();
          // Only a send within one interval of the previous one becomes the probe; a later send
          // goes without holding anyone.
          if (last && now - *last < interval_) {
            probe_ = ticket;
            probeSentAt_ = now;
          }
        }
        queue_.erase(ticket);
        inFlight_.insert(ticket);
        // Only the latest send sets the next slot; older ones are kept while a refusal of a
        // later one may still take that one back.
        std::erase_if(recentSends_, [&](const Send& send) {
          // With an interval of 1000 ms and a margin of 50 ms, a finished send drops out once it
          // is more than 2100 ms old.
          return send.at + 2 * (interval_ + margin_) < now && !inFlight_.contains(send.ticket);
        });
        recentSends_.push_back({ticket, now, ++sends_});
        Changed();
        return true;
      }
      deadline = slot;
    }
    // The predicate lets through only wake-ups that follow a Changed call. A stop or the deadline
    // also ends the wait, and the loop then checks everything again.
    const std::uint64_t seen = generation_;
    clock_->WaitUntil(wake_, lock, stop, deadline, [&] { return generation_ != seen; });
  }
}

void RequestPacer::Outcome(std::uint64_t ticket, std::optional<bool> refused) {
  // Called with the lock held.
  if (!inFlight_.erase(ticket))
    return;
  const bool wasProbe = probe_ == ticket;
  if (wasProbe)
    probe_.reset();
  if (refused == true) {
    if (pace_ != Pace::kPaced) {
      // Refused before the pace was known: the service did not count this send, so the
      // spacing starts from the last send it took and the request goes again at that slot.
      const auto it = std::find_if(recentSends_.rbegin(), recentSends_.rend(),
                                   [&](const Send& send) { return send.ticket == ticket; });
      // Removing the refused send lets SlotFor measure from the send before it.
      if (it != recentSends_.rend())
        recentSends_.erase(std::next(it).base());
      pace_ = Pace::kPaced;
    } else if (knownInterval_) {
      // Refused at the known rate: the service is busy, so the rest of the run goes slower.
      const auto it = std::find_if(recentSends_.rbegin(), recentSends_.rend(),
                                   [&](const Send& send) { return send.ticket == ticket; });
      if (it != recentSends_.rend() && it->number > lengthenedThrough_) {
        // The interval grows by half for each refusal, up to four times the known interval: with
        // 200 ms known, it goes to 300, 450, 675 and then 800.
        interval_ = std::min(interval_ + interval_ / 2, 4 * *knownInterval_);
        lengthenedThrough_ = sends_;
      }
    }
    queue_.insert(ticket);  // its place is kept until it waits again
  } else if (refused == false && wasProbe && pace_ == Pace::kUnknown) {
    pace_ = Pace::kUnlimited;
  }
  Changed();
}

void RequestPacer::Leave(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  Outcome(ticket, std::nullopt);
  if (queue_.erase(ticket))
    Changed();
}

RequestPacer::TimePoint RequestPacer::SlotFor(TimePoint now) const {
  switch (pace_) {
    case Pace::kUnlimited:
      return now;
    case Pace::kUnknown:
      // While a probe is out, the head waits until the probe's send time plus one spacing; with no
      // probe out, it goes at once.
      return probe_ ? probeSentAt_ + interval_ + margin_ : now;
    case Pace::kPaced:
      break;
  }
  const auto last = LastCountedSend();
  return last ? std::max(now, *last + interval_ + margin_) : now;
}

std::optional<RequestPacer::TimePoint> RequestPacer::LastCountedSend() const {
  std::optional<TimePoint> last;
  for (const Send& send : recentSends_) {
    if (!last || send.at > *last)
      last = send.at;
  }
  return last;
}

void RequestPacer::Changed() {
  ++generation_;
  wake_.notify_all();
}

RequestPacer::Turn::Turn(Turn&& other) noexcept
    : pacer_(std::exchange(other.pacer_, nullptr)), ticket_(other.ticket_) {}

RequestPacer::Turn& RequestPacer::Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    // The turn gives up its own place before it takes the other turn's place.
    Leave();
    pacer_ = std::exchange(other.pacer_, nullptr);
    ticket_ = other.ticket_;
  }
  return *this;
}

RequestPacer::Turn::~Turn() {
  Leave();
}

void RequestPacer::Turn::Leave() {
  if (pacer_)
    pacer_->Leave(ticket_);
  pacer_ = nullptr;
}

bool RequestPacer::Turn::Wait(std::stop_token stop) {
  // A turn with no pacer never waits; it only reports whether the stop has come.
  if (!pacer_)
    return !stop.stop_requested();
  return pacer_->WaitForSlot(ticket_, stop);
}

void RequestPacer::Turn::Answered() {
  if (!pacer_)
    return;
  std::lock_guard lock(pacer_->mutex_);
  pacer_->Outcome(ticket_, false);
}

void RequestPacer::Turn::Refused() {
  if (!pacer_)
    return;
  std::lock_guard lock(pacer_->mutex_);
  pacer_->Outcome(ticket_, true);
}

}  // namespace sorvel::services
