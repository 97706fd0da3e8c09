#pragma once
// One translation through Tencent Cloud machine translation (TextTranslate), tried until the
// service answers, refuses for good, or the job is stopped.

#include <string>
#include <string_view>

#include "services/common/direction.h"
#include "services/common/leg_context.h"
#include "services/common/leg_result.h"

namespace sorvel::services {

// The host of an http(s) URL as the Host header carries it: lower case, with the port only
// when it is not the scheme's default.
std::string HostOfUrl(std::string_view url);

// Translates `text`. The key pair is read once from the settings' store; without both keys
// nothing is sent and the leg ends with a message. Each request is signed anew (the signature
// holds the time), waits for its slot in the settings' pacer, and carries at most the
// settings' piece limit of characters. A rate refusal keeps the request's place in the pacer;
// an internal error is retried after the busy pause; no answer, or one the leg cannot read,
// after the growing pause. Any other error code ends the leg with a message for the box. An
// empty text gives an empty translation at once, without a request.
LegResult TencentLeg(Direction direction, const std::string& text, const LegContext& context);

}  // namespace sorvel::services
