#pragma once
// Decoding of gzip members, the way zlib's gzip file reader decodes a file. FormPost runs it
// over bodies labelled "gzip" or "deflate"; a zlib or raw deflate stream (no gzip magic bytes)
// is not decoded, it passes unchanged.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::net {

// Decodes every gzip member in `data` in turn: the header is checked (compression method 8,
// reserved flags zero) and its optional fields skipped, the raw deflate stream inflated and
// the CRC-32 of the trailer compared. Data that does not begin with the gzip magic bytes,
// at the start or after a member, passes unchanged. Decoding stops at the first error and
// keeps what was decoded until then; a faulty first header therefore gives the empty text.
// Gives nullopt when the result would be larger than `limit` bytes (nothing is inflated
// beyond that bound).
std::optional<std::string> GzipDecode(std::string_view data, std::size_t limit);

}  // namespace sorvel::net
