#pragma once
// One translation through the Baidu Translate general text API, tried until the service
// answers, the service refuses for good, or the job is stopped.

#include <string>

#include "services/common/credentials.h"
#include "services/common/direction.h"
#include "services/common/leg_context.h"
#include "services/common/leg_result.h"

namespace sorvel::services {

// The signed form body: q (UrlEncode of the text), appid, salt, from, to and sign, where sign
// is Md5Hex of appId + the text (its UTF-8 bytes) + salt + appKey. The key itself is never sent.
std::string BaiduRequestBody(Direction direction, const std::string& text, const std::string& salt,
                             const Credentials& credentials);

// Translates `text`. The credentials are read once as a pair. A text over the settings'
// piece limit goes in pieces, one request each. The body of a request is built once and each
// try sends it unchanged after its slot in the settings' pacer.
// A try without a usable answer writes the retry notice into
// the leg's box and is repeated after a growing pause; transient service errors are retried
// after a longer one. Other service errors end the leg with a message for the box. An empty
// text gives an empty translation at once, without a request.
LegResult BaiduLeg(Direction direction, const std::string& text, const std::string& salt,
                   const CredentialStore& credentials, const LegContext& context);

}  // namespace sorvel::services
