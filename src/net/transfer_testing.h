#pragma once
// Seams of the transfer backend that only tests use. Every backend implements them; one that
// cannot honour a seam ignores it, and the tests that need it fail there visibly.

#include <string>

namespace sorvel::net {

// Makes every later transfer trust the certificates in this PEM file besides the system's
// own authorities, so that tests can talk to an HTTPS fake with a certificate of their own
// without touching the machine's trust store. An empty path switches it off again.
void SetCaFileForTesting(std::string path);

}  // namespace sorvel::net
