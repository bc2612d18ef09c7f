// The updater's address rule on any address: an address it lets through is one that libcurl, which makes the
// request, reads as https to a listed host on the default port (or the exact host and port of a listed test
// server), without user information. An address that curl cannot read at all is never requested.
#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/update_controller.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// The part of the address curl reads, or empty when it has none.
std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> hosts = {"api.github.com", "github.com", "127.0.0.1:8443"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;  // never a C string that reaches curl

  lumo::update::UpdateConfig config;
  config.allowedHosts = hosts;
  config.downloadUrlPrefix = "https://github.com/pugilon/";
  const bool allowed = lumo::update::IsAllowedUrl(text, hosts);
  const bool download = config.IsAllowedDownloadUrl(text);
  FUZZ_CHECK(!download || (allowed && text.rfind(config.downloadUrlPrefix, 0) == 0));
  if (!allowed) return 0;

  CURLU* url = curl_url();
  FUZZ_CHECK(url != nullptr);
  if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    FUZZ_CHECK(Lower(Part(url, CURLUPART_SCHEME)) == "https");
    FUZZ_CHECK(Part(url, CURLUPART_USER).empty() && Part(url, CURLUPART_PASSWORD).empty());
    const std::string host = Lower(Part(url, CURLUPART_HOST));
    const std::string port = Part(url, CURLUPART_PORT);
    const bool listed = (host == "api.github.com" || host == "github.com") && (port.empty() || port == "443");
    FUZZ_CHECK(listed || (host == "127.0.0.1" && port == "8443"));
  }
  curl_url_cleanup(url);
  return 0;
}
