#pragma once
// How long a translation may sensibly be. A service answer far longer than its source is no
// translation of it (a broken or hostile answer); taken as one it would freeze the window that
// shows it and hand the next leg a huge request.

#include <cstddef>
#include <string_view>

namespace sorvel::text {

// The longest translation a leg hands on for a source of `sourceLength` bytes: 16 bytes for
// each source byte plus 4 KiB, and never more than 4 MiB.
std::size_t LongestTranslation(std::size_t sourceLength);

// True when `translation` is no longer than LongestTranslation(source.size()). A leg treats
// a longer one as a failed try.
bool FitsSource(std::string_view source, std::string_view translation);

}  // namespace sorvel::text
