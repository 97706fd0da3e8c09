#pragma once
// Self-signed certificates made at test time for HTTPS fakes on 127.0.0.1, so that no key or
// certificate is kept in the tree and the machine's trust store is never touched.

#include <string>

namespace sorvel::testing {

struct TestCertificate {
  std::string certificatePem;
  std::string keyPem;
  // The certificate alone in a PEM file of its own, for a client's CA-file option.
  std::string caFile;

  // Made once per process, for 127.0.0.1 and localhost. Tests hand Trusted().caFile to the
  // client; Untrusted() is one the client has never been told about.
  static const TestCertificate& Trusted();
  static const TestCertificate& Untrusted();
};

}  // namespace sorvel::testing
