// A self-signed certificate made for one test, for the names given (DNS names, or IPv4 addresses in dotted text).
#pragma once

#include <string>
#include <vector>

namespace pugil::online::testing {

struct TestCertificate {
  std::string certificate_pem;
  std::string key_pem;
};

TestCertificate MakeSelfSignedCertificate(const std::vector<std::string>& names);

}  // namespace pugil::online::testing
