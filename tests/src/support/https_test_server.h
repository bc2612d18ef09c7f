// A local HTTPS server for download tests: a certificate for 127.0.0.1 made at start with the openssl command,
// and the small Python server beside this file, which answers by path (see https_test_server.py).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/process.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

// Makes, with the openssl command, a certificate for 127.0.0.1 that is its own authority, and its key; false when
// openssl could not.
bool MakeTestCertificate(const std::string& cert_file, const std::string& key_file);

class HttpsTestServer {
 public:
  // Empty on success, else why the server could not be started.
  std::string Start();
  void Stop() { process_.Terminate(); }

  int port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const;
  // The certificate, which is its own authority: what the downloader must be told to trust.
  std::string ca_file() const { return folder_.File("cert.pem"); }

  // The paths requested since the last ClearRequests, in order.
  std::vector<std::string> Requests() const;
  void ClearRequests() const;

 private:
  TempFolder folder_;
  os::ChildProcess process_;
  int port_ = 0;
};

}  // namespace pugil::testing
