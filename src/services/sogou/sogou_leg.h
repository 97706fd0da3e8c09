#pragma once
// One translation through the Sogou web translation endpoint, tried until the endpoint gives
// a usable answer or the job is stopped.

#include <string>

#include "services/common/direction.h"
#include "services/common/leg_context.h"
#include "services/common/leg_result.h"

namespace sorvel::services {

// The form body: the direction's prefix and the text percent-encoded as UTF-8, so that "&",
// "+", "%" and line breaks reach the service as they are.
std::string SogouRequestBody(Direction direction, const std::string& text);

// Translates `text`. A try without a usable "dit" value writes the direction's retry
// notice into the leg's box and is repeated after a growing pause. An empty text gives an
// empty translation at once, without a request.
LegResult SogouLeg(Direction direction, const std::string& text, const LegContext& context);

}  // namespace sorvel::services
