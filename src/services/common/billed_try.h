#pragma once
// Whether a try of a leg may have cost the account its characters. A service bills every
// request it translated, and one whose answer never arrived whole may have been translated all
// the same: such a try counts as used, so that the month's figure never falls short of what
// the service counts.

#include "net/failure_reason.h"

namespace sorvel::services {

// For a try that brought no answer the leg could read: true when the request may have
// reached the service (a stop, a time-out or a broken connection after it went out, an
// unreadable answer with a success status); false when it never did (no name, no connection,
// an untrusted certificate, a refused redirect) or an error status answered it.
bool MayHaveBeenBilled(const net::FailureReason& failure);

}  // namespace sorvel::services
