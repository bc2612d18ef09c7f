/*
 * Performs one blocking HTTP or HTTPS GET with libcurl and hands the answer to the caller's
 * handlers as it arrives. HttpGet checks the address, sets the options and runs the transfer;
 * during it, OnHeader gathers the head and delivers it once, and OnData passes on the body. Both
 * callbacks share a Transfer on HttpGet's stack, and HttpGet reads its flags afterwards to choose
 * the outcome. Redirects are reported through the head, not followed.
 */
#include "os/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pugil::os {

namespace {

void GlobalInit() {
  // libcurl's global setup must be done before other use, and call_once makes concurrent first
  // requests wait for it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The pointers are borrowed from HttpGet and stay valid while the transfer runs. The flags tell a
// handler's refusal from a network failure, and a failure before the head from one after it.
struct Transfer {
  CURL* curl = nullptr;
  CURLU* url = nullptr;
  const HttpHandlers* handlers = nullptr;
  std::string location;
  bool head_delivered = false;
  bool stopped = false;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The casts matter: tolower is undefined for negative char values, which header bytes above
    // 127 can give.
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The absolute address a reference (a Location) names, seen from the address of the request.
std::string ResolveReference(CURLU* base, const std::string& reference) {
  // Setting a relative reference on a handle resolves it against the address already there, so a
  // copy is used to keep the request's address unchanged. From path /a/b, the reference c gives
  // /a/c.
  std::unique_ptr<CURLU, UrlDeleter> resolved(curl_url_dup(base));
  if (!resolved) return {};
  if (curl_url_set(resolved.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return {};
  }
  char* text = nullptr;
  if (curl_url_get(resolved.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return {};
  std::string result = text;
  curl_free(text);
  return result;
}

// The value of a Location header line, trimmed; nothing for any other line.
std::optional<std::string> ReadLocationHeader(std::string_view line) {
  if (!StartsWithNoCase(line, "location:")) return std::nullopt;
  // 9 is the length of "location:".
  return std::string(Trim(line.substr(9)));
}

// libcurl calls this for each header line, the status line and closing blank line included.
// Returning anything but the line's length aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  const std::string_view line(data, length);
  if (StartsWithNoCase(line, "HTTP/")) {
    t->location.clear();  // the status line of a new answer
    return length;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // The head_delivered test keeps on_head to a single call. With a 100 followed by a 200, the
    // first blank line is passed over and the second delivers the head.
    if (status < 200 || t->head_delivered) return length;  // an interim (1xx) answer
    HttpResponseHead head;
    head.status = static_cast<int>(status);
    // An unknown length is reported as -1, and content_length is then left unset.
    curl_off_t declared = -1;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK && declared >= 0) {
      head.content_length = declared;
    }
    head.location = t->location;
    if (!head.location.empty()) head.redirect_url = ResolveReference(t->url, head.location);
    t->head_delivered = true;
    if (t->handlers->on_head && !t->handlers->on_head(head)) {
      // Set before the abort, so that HttpGet reports kStopped and not the write error libcurl
      // returns.
      t->stopped = true;
      return 0;
    }
    return length;
  }
  if (std::optional<std::string> location = ReadLocationHeader(line)) t->location = std::move(*location);
  return length;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  // Without an on_data handler the body is read and dropped.
  if (t->handlers->on_data && !t->handlers->on_data(std::string_view(data, length))) {
    t->stopped = true;
    return 0;
  }
  return length;
}

}  // namespace

HttpResult HttpGet(const HttpRequest& request, const HttpHandlers& handlers) {
  GlobalInit();
  HttpResult result;

  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return result;
  // The flag lets an unknown scheme parse, so that it is answered below as kUnsupportedScheme and
  // not as a bad address.
  if (curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    result.outcome = HttpOutcome::kBadUrl;
    return result;
  }
  char* scheme_text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme_text, 0) != CURLUE_OK || !scheme_text) {
    result.outcome = HttpOutcome::kBadUrl;
    return result;
  }
  const std::string scheme = scheme_text;
  curl_free(scheme_text);
  if (scheme != "http" && scheme != "https") {
    result.outcome = HttpOutcome::kUnsupportedScheme;
    return result;
  }
  char* host = nullptr;
  if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host) {
    if (host) curl_free(host);
    result.outcome = HttpOutcome::kBadUrl;
    return result;
  }
  curl_free(host);

  // The address handle is declared earlier and so is destroyed later, which keeps it alive for as
  // long as this handle refers to it.
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return result;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    // A failed append leaves the old list intact, still owned by headers.
    if (!grown) return result;
    // Appending returns the same head once the list has one, so a reset without this release would
    // free the list just grown.
    headers.release();
    headers.reset(grown);
  }

  Transfer transfer;
  transfer.curl = curl.get();
  transfer.url = url.get();
  transfer.handlers = &handlers;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  // Each result is gathered in ok, and no transfer starts if one option was refused, such as the
  // protocol limit or certificate checks.
  bool ok = curl_easy_setopt(c, CURLOPT_CURLU, url.get()) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  ok &= curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  if (!request.ca_file.empty()) ok &= curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str()) == CURLE_OK;
  // At least 1, because libcurl takes 0 as its own default time-out.
  ok &= curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, request.connect_timeout_ms))) ==
        CURLE_OK;
  // libcurl has no per-receive time-out: a transfer that moves nothing for that long is ended instead.
  const long stall_seconds = std::max(1L, (static_cast<long>(request.receive_timeout_ms) + 999) / 1000);
  // Milliseconds are rounded up to whole seconds: 2500 gives 3, and 0 gives 1, since a time of 0
  // would turn the stall check off.
  ok &= curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall_seconds) == CURLE_OK;
  // Keeps a proxy's reply to CONNECT away from OnHeader, which expects only the server's answer.
  ok &= curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData) == CURLE_OK;
  ok &= curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  if (!ok) return result;

  const CURLcode code = curl_easy_perform(c);
  result.detail = error_text[0] ? error_text : curl_easy_strerror(code);
  // The order matters: a stop by a handler also makes code an error, so it is tested first. A
  // failure counts as kInterrupted only once the head was delivered.
  if (transfer.stopped) {
    result.outcome = HttpOutcome::kStopped;
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    result.outcome = HttpOutcome::kUnsupportedScheme;
  } else if (!transfer.head_delivered) {
    result.outcome = HttpOutcome::kUnreachable;
  } else if (code != CURLE_OK) {
    result.outcome = HttpOutcome::kInterrupted;
  } else {
    // Complete says nothing about the status: a 404 whose body arrived in full ends here too.
    result.outcome = HttpOutcome::kComplete;
    result.detail.clear();
  }
  return result;
}

}  // namespace pugil::os
