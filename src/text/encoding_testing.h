#pragma once
// A seam of the GB18030 conversions that only tests use: it makes the platform's converter
// look unavailable, as on a C library installed without its conversion modules.

namespace sorvel::text {

void SetGb18030ConverterMissingForTesting(bool missing);

}  // namespace sorvel::text
