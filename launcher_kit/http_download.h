// The launcher kit's HTTP GET: release descriptions, checksum files and update packages. Runs on a task's
// worker thread, reports progress through the task's done/total and stops between blocks when the task's cancel
// flag is set. Every result is a sentence for the user, empty on success.
//
// With an address check the routine follows redirects itself, one hop at a time, and puts every address, the
// first one included, to the check before a request goes there. Without one it follows redirects on its own
// too, but never from https to plain http. TLS peers are always verified.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

class Task;

struct DownloadOptions {
  std::vector<std::pair<std::string, std::string>> headers;  // sent in list order
  std::string user_agent = "LUMO-Launcher/1.1";
  int32_t connect_timeout_ms = 15000;  // resolving the name and connecting
  int32_t receive_timeout_ms = 30000;  // sending the request and each wait for more data
  int32_t max_duration_ms = 0;         // limit on reading the body; 0 or less: none
  int64_t max_bytes = 0;               // limit on the size of the body; 0 or less: none
  int64_t expected_bytes = 0;          // reported as the task's total when above 0
  std::function<bool(const std::string&)> is_url_allowed;  // address check; empty: none
  std::string ca_file;  // PEM file of the authorities to trust instead of the system's; empty: the system's
};

// Fetches the address into body (byte for byte, nothing decoded).
std::string DownloadToString(const std::string& url, std::string& body, Task* task, const DownloadOptions& options);

// Fetches the address and stores it at destination through destination + ".part"; on failure the destination is
// untouched and no ".part" file is left.
std::string DownloadToFile(Task* task, const std::string& url, const std::string& destination,
                           const DownloadOptions& options);

// Exactly one request (with follow_redirects: one request and the redirects it leads to). With follow_redirects
// off a redirect answer leaves its Location in location and an empty body.
std::string SendGetRequest(const std::string& url, std::string& body, Task* task, const DownloadOptions& options,
                           bool follow_redirects, std::string& location);

// The address a Location leads to from the current address, by the kit's strict rules: absolute "https://" and
// "http://" addresses (in lower case), "//host/..." and "/path..."; anything else gives nothing.
std::optional<std::string> NextRedirectAddress(const std::string& current, const std::string& location);

// The updater's names for the same routines.
using HttpOptions = DownloadOptions;
inline std::string HttpGet(const std::string& url, std::string& body, Task* task, const HttpOptions& options) {
  return DownloadToString(url, body, task, options);
}
inline std::string HttpDownloadFile(Task* task, const std::string& url, const std::string& destination,
                                    const HttpOptions& options) {
  return DownloadToFile(task, url, destination, options);
}

}  // namespace lumo
