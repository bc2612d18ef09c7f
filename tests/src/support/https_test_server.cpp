/*
 * Runs a Python HTTPS server as a child process and exchanges data with it through files in one
 * temporary folder. Start makes the certificate and key, empties the request log, launches the
 * script and polls for the port file. Url needs the port found there, so it is of use only after
 * Start has succeeded. Requests reads the log back, one path per line.
 */
#include "tests/src/support/https_test_server.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace pugil::testing {

namespace {

std::string ServerScript() {
  // The variable counts only if the script exists below it; otherwise the folder of this source
  // file, as compiled in, is used.
  if (const char* source = std::getenv("PUGIL_TEST_SOURCE_DIR")) {
    const auto script = std::filesystem::path(source) / "tests/src/support/https_test_server.py";
    if (std::filesystem::exists(script)) return script.string();
  }
  return (std::filesystem::path(__FILE__).parent_path() / "https_test_server.py").string();
}

}  // namespace

bool MakeTestCertificate(const std::string& cert_file, const std::string& key_file) {
  // -nodes leaves the key unencrypted, so it loads without a passphrase.
  const os::ProcessResult made = os::RunProcess(
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", key_file, "-out", cert_file, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
       "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=critical,CA:TRUE"},
      true);
  return made.started && made.exit_code == 0;
}

std::string HttpsTestServer::Start() {
  const std::string cert = folder_.File("cert.pem");
  const std::string key = folder_.File("key.pem");
  if (!MakeTestCertificate(cert, key)) return "openssl could not make the test certificate";

  const std::string port_file = folder_.File("port");
  ClearRequests();
  if (!process_.Start({"python3", ServerScript(), cert, key, port_file, folder_.File("requests.log")})) {
    return "python3 could not be started";
  }
  // 1500 rounds of 10 ms allow about 15 seconds.
  for (int i = 0; i < 1500; ++i) {
    std::string text = TempFolder::Read(port_file);
    if (!text.empty()) {
      // atoi gives 0 for text that is no number, which becomes an error below.
      port_ = std::atoi(text.c_str());
      return port_ > 0 ? std::string() : "the server wrote no port";
    }
    // Ends the wait early when the child has died.
    if (!process_.Alive()) return "the test server ended at start";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "the test server did not start in time";
}

std::string HttpsTestServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpsTestServer::Requests() const {
  std::vector<std::string> paths;
  std::istringstream lines(TempFolder::Read(folder_.File("requests.log")));
  for (std::string line; std::getline(lines, line);) paths.push_back(line);
  return paths;
}

void HttpsTestServer::ClearRequests() const { TempFolder::Write(folder_.File("requests.log"), ""); }

}  // namespace pugil::testing
