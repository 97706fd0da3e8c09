#pragma once
// gzip members built with zlib, with the header fields and faults the decoder must handle.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvel::testing {

// The raw deflate stream of `data`.
std::string RawDeflate(std::string_view data);

struct GzipHeaderFields {
  std::string extra;    // FEXTRA payload when not empty
  std::string name;     // FNAME when not empty
  std::string comment;  // FCOMMENT when not empty
  bool headerCrc = false;
};

// One complete gzip member of `data` with the given optional header fields.
std::string GzipMember(std::string_view data, const GzipHeaderFields& fields = {});

// A gzip member of `size` zero bytes, built without holding them all in memory twice, at
// zlib compression level `level` (1 is fastest; 9 gives the smallest member).
std::string GzipOfZeros(std::size_t size, int level = 1);

}  // namespace sorvel::testing
