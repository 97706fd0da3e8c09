#include "services/common/billed_try.h"

namespace sorvel::services {

bool MayHaveBeenBilled(const net::FailureReason& failure) {
  switch (failure.kind) {
    case net::FailureKind::kResolve:
    case net::FailureKind::kConnect:
    case net::FailureKind::kCertificate:
    case net::FailureKind::kRedirectRefused:
    case net::FailureKind::kHttpStatus:
      return false;
    case net::FailureKind::kNone:
      // An answer arrived whole but the leg could not read it: unless its status is an error,
      // the service may have translated.
      return failure.httpStatus == 0 || (failure.httpStatus >= 200 && failure.httpStatus < 300);
    case net::FailureKind::kStopped:
    case net::FailureKind::kTimeout:
    case net::FailureKind::kTooLarge:
    case net::FailureKind::kBadAnswer:
    case net::FailureKind::kOther:
      break;
  }
  return true;
}

}  // namespace sorvel::services
