/*
 * Fetches a web address with GET into a string or a file and answers with an error sentence or an
 * empty string. The entry points wrap the destination in a BodySink; DownloadTo and
 * SendGetRequestTo decide what happens with redirects, and RequestOnce carries out each single
 * request. It restarts the sink first, so the body belongs to the last answer alone. For a file,
 * the data collects in a ".part" file that takes the destination's name only after the download
 * and the close have succeeded.
 */
#include "launcher_kit/http_download.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "launcher_kit/file_helpers.h"
#include "launcher_kit/task.h"
#include "os/http.h"

namespace lumo {

namespace {

constexpr char kHeadersInvalid[] = "The request headers are not valid.";
constexpr char kNotAllowed[] = "The download address is not allowed.";
constexpr char kTooManyRedirects[] = "The server redirected too many times.";
constexpr char kInvalidRedirect[] = "The server sent an invalid redirect.";
constexpr char kNotAnAddress[] = "Not a valid web address.";
constexpr char kNotWeb[] = "Only web addresses can be downloaded.";
constexpr char kCannotStart[] = "Could not start the download.";
constexpr char kUnreachable[] = "Could not reach the server. Check your internet connection and try again.";
constexpr char kCancelled[] = "Cancelled.";
constexpr char kTooSlow[] = "The server took too long to answer.";
constexpr char kTooMuch[] = "The server sent more data than expected.";
constexpr char kInterrupted[] = "The download was interrupted.";

// Requests with a check make at most this many requests: the first and five redirects.
constexpr int kCheckedRequests = 6;
// Without a check, redirects are followed as a web client would, up to this many.
constexpr int kFollowedRedirects = 10;

// Other 3xx answers, such as 304, are not redirects here and end as "The server answered 304."
bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Searching backwards from position 0 can match at the very start only, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Narrower than HTTP itself: ASCII letters, digits, '_' and '-' only, which keeps colons, spaces
// and line breaks out of the name.
bool HeaderNameValid(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

bool RequestTextValid(const DownloadOptions& options) {
  if (options.user_agent.find_first_of("\r\n") != std::string::npos) return false;
  for (const auto& [name, value] : options.headers) {
    if (!HeaderNameValid(name)) return false;
    // A line break would end the header and begin another one. The length 3 is needed because the
    // literal starts with a zero byte, at which a plain conversion to string would stop.
    if (value.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return false;
  }
  return true;
}

// Where the body of an answer goes as it arrives: a text in memory or a file on the disk.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Drops what an earlier answer left (a redirect's). False when that cannot be done.
  virtual bool Restart() = 0;
  // Keeps one block; false when it cannot, with the reason in error.
  virtual bool Append(std::string_view block) = 0;
  // Bytes kept from the current answer; RequestOnce measures max_bytes and the task's progress by
  // it, so Restart has to reset it.
  int64_t size = 0;
  std::string error;
};

// Appends to the caller's string directly, so a download that fails part way can leave text there;
// the returned message decides whether the body counts.
class TextSink : public BodySink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  bool Restart() override {
    text_.clear();
    size = 0;
    return true;
  }
  bool Append(std::string_view block) override {
    text_.append(block);
    size += static_cast<int64_t>(block.size());
    return true;
  }

 private:
  std::string& text_;
};

// Writes each block to the file at once, so that the body is never held in memory whole.
class FileSink : public BodySink {
 public:
  // The stream stays the caller's: DownloadToFile opens it and closes it after the last request.
  FileSink(std::FILE* file, std::string cannot_write) : file_(file), cannot_write_(std::move(cannot_write)) {}
  bool Restart() override {
    size = 0;
    // The order matters: buffered bytes must go out before the cut or they would be written after
    // it, and without the seek the next block would land at the old position, behind a gap of
    // zeros.
    if (std::fflush(file_) == 0 && ::ftruncate(::fileno(file_), 0) == 0 && std::fseek(file_, 0, SEEK_SET) == 0) {
      return true;
    }
    error = cannot_write_;
    return false;
  }
  bool Append(std::string_view block) override {
    // Success may only mean that the block is in the stream's buffer; a full disk can show up as
    // late as the fclose in DownloadToFile.
    if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) {
      error = cannot_write_;
      return false;
    }
    size += static_cast<int64_t>(block.size());
    return true;
  }

 private:
  std::FILE* file_;
  std::string cannot_write_;
};

// One request, no following. head receives the answer's head when one came.
std::string RequestOnce(const std::string& url, BodySink& body, Task* task, const DownloadOptions& options,
                        pugil::os::HttpResponseHead& head) {
  // Cleared so that a failed request cannot leave the previous answer's status or redirect address
  // behind.
  head = {};
  if (!body.Restart()) return body.error;
  // An empty user agent is refused with the same sentence as an empty address.
  if (url.empty() || options.user_agent.empty()) return kNotAnAddress;

  pugil::os::HttpRequest request;
  request.url = url;
  request.headers = options.headers;
  request.user_agent = options.user_agent;
  request.connect_timeout_ms = options.connect_timeout_ms;
  request.receive_timeout_ms = options.receive_timeout_ms;
  request.ca_file = options.ca_file;

  // Tells the stops made in on_data from the one in on_head, since both end as kStopped; it stays
  // empty when the status alone ended the request.
  std::string stop_message;
  std::chrono::steady_clock::time_point start;
  pugil::os::HttpHandlers handlers;
  handlers.on_head = [&](const pugil::os::HttpResponseHead& answer) {
    head = answer;
    // The clock starts with the answer's head, so connecting and waiting for the answer do not
    // count towards max_duration_ms.
    start = std::chrono::steady_clock::now();
    return answer.status == 200;  // any other answer is judged by its status alone; its body is not read
  };
  // Runs once per block, so cancelling and the duration limit take effect when data arrives; a
  // silent server is left to the receive timeout.
  handlers.on_data = [&](std::string_view block) {
    if (task && task->cancel_requested.load()) {
      stop_message = kCancelled;
      return false;
    }
    if (options.max_duration_ms > 0) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > options.max_duration_ms) {
        stop_message = kTooSlow;
        return false;
      }
    }
    // Tested before the block is kept, so the sink never holds more than the limit: with 900 bytes
    // kept and a limit of 1000, a block of 200 is refused and one of 100 still fits.
    if (options.max_bytes > 0 && body.size + static_cast<int64_t>(block.size()) > options.max_bytes) {
      stop_message = kTooMuch;
      return false;
    }
    if (!body.Append(block)) {
      stop_message = body.error;
      return false;
    }
    if (task) {
      task->done.exchange(body.size);
      // The caller's expected size wins over the server's content length; -1 stands for an unknown
      // total.
      task->total.exchange(options.expected_bytes > 0 ? options.expected_bytes
                           : head.content_length >= 0 ? head.content_length
                                                      : -1);
    }
    return true;
  };

  const pugil::os::HttpResult result = pugil::os::HttpGet(request, handlers);
  switch (result.outcome) {
    case pugil::os::HttpOutcome::kBadUrl: return kNotAnAddress;
    case pugil::os::HttpOutcome::kUnsupportedScheme: return kNotWeb;
    case pugil::os::HttpOutcome::kCannotStart: return kCannotStart;
    case pugil::os::HttpOutcome::kUnreachable: return kUnreachable;
    case pugil::os::HttpOutcome::kInterrupted:
      // Anything that breaks the body part way, a time-out included: never a silently short download.
      return kInterrupted;
    case pugil::os::HttpOutcome::kStopped:
      // Without a message it was on_head that stopped, because the status was not 200; the status
      // is judged below.
      if (!stop_message.empty()) return stop_message;
      break;
    case pugil::os::HttpOutcome::kComplete:
      break;
  }
  if (head.status == 200) return {};
  if (IsRedirectStatus(head.status)) return {};  // the caller decides what a redirect means
  return "The server answered " + std::to_string(head.status) + ".";
}

}  // namespace

std::optional<std::string> NextRedirectAddress(const std::string& current, const std::string& location) {
  // Tested first because an absolute address needs nothing from the current one.
  if (StartsWith(location, "https://") || StartsWith(location, "http://")) return location;
  const size_t scheme_end = current.find("://");
  if (current.size() < 3 || scheme_end == std::string::npos) return std::nullopt;
  // Must come before the test for a single "/", which would match as well. For https, scheme_end
  // is 5, so the first 6 characters, "https:", are put in front.
  if (StartsWith(location, "//")) return current.substr(0, scheme_end + 1) + location;
  if (StartsWith(location, "/")) {
    // The search starts behind the "://", or it would find the scheme's own slashes. An address
    // without a path is kept whole.
    const size_t path = current.find('/', scheme_end + 3);
    return (path == std::string::npos ? current : current.substr(0, path)) + location;
  }
  return std::nullopt;
}

namespace {

std::string SendGetRequestTo(const std::string& url, BodySink& body, Task* task, const DownloadOptions& options,
                             bool follow_redirects, std::string& location) {
  location.clear();
  pugil::os::HttpResponseHead head;
  std::string message = RequestOnce(url, body, task, options, head);
  if (!message.empty()) return message;
  if (!follow_redirects) {
    if (!IsRedirectStatus(head.status)) return {};
    // Handed back as the server sent it; DownloadTo resolves it and checks the result before the
    // next request. An empty location on success means that the body is the final answer.
    location = head.location;
    return location.empty() ? kInvalidRedirect : std::string();
  }
  std::string current = url;
  for (int redirects = 0; IsRedirectStatus(head.status); ++redirects) {
    const std::string& next = head.redirect_url;
    // A redirect that is not followed is the answer: never from https to plain http.
    if (next.empty() || (StartsWith(current, "https://") && !StartsWith(next, "https://"))) {
      return "The server answered " + std::to_string(head.status) + ".";
    }
    // Ten redirects are followed, which makes up to 11 requests; if the eleventh answer is a
    // redirect too, the download fails.
    if (redirects == kFollowedRedirects) return kUnreachable;
    // Has to be a copy: next refers into head, which RequestOnce clears before it reads the
    // address.
    current = next;
    message = RequestOnce(current, body, task, options, head);
    if (!message.empty()) return message;
  }
  return {};
}

std::string DownloadTo(const std::string& url, BodySink& body, Task* task, const DownloadOptions& options) {
  if (!RequestTextValid(options)) return kHeadersInvalid;
  std::string location;
  // With no check to ask, the redirects can be followed inside a single call.
  if (!options.is_url_allowed) return SendGetRequestTo(url, body, task, options, true, location);

  std::string current = url;
  for (int request = 1;; ++request) {
    // Sits inside the loop so that redirect targets pass the check as well as the first address.
    if (!options.is_url_allowed(current)) return kNotAllowed;
    std::string message = SendGetRequestTo(current, body, task, options, false, location);
    if (!message.empty()) return message;
    if (location.empty()) return {};
    const std::optional<std::string> next = NextRedirectAddress(current, location);
    if (!next) return kInvalidRedirect;
    // Comes after the request, so the sixth one may still deliver the body; only a sixth redirect
    // ends here.
    if (request == kCheckedRequests) return kTooManyRedirects;
    current = *next;
  }
}

}  // namespace

std::string SendGetRequest(const std::string& url, std::string& body, Task* task, const DownloadOptions& options,
                           bool follow_redirects, std::string& location) {
  TextSink sink(body);
  return SendGetRequestTo(url, sink, task, options, follow_redirects, location);
}

std::string DownloadToString(const std::string& url, std::string& body, Task* task,
                             const DownloadOptions& options) {
  // DownloadTo can return before any request restarts the sink, for invalid headers or a refused
  // address; old text must not survive that.
  body.clear();
  TextSink sink(body);
  return DownloadTo(url, sink, task, options);
}

std::string DownloadToFile(Task* task, const std::string& url, const std::string& destination,
                           const DownloadOptions& options) {
  const std::string temporary = destination + ".part";
  const std::string cannot_write = "Cannot write " + destination + ".";
  std::FILE* file = OpenFileUtf8(temporary, "wb");
  if (!file) return cannot_write;
  FileSink sink(file, cannot_write);
  std::string message = DownloadTo(url, sink, task, options);
  // Closed after a failure too, and before the move, because closing writes out the last buffered
  // bytes and can itself fail.
  const bool closed = std::fclose(file) == 0;
  // The move is tried only after a clean download and close, and an earlier message is kept rather
  // than replaced.
  if (message.empty() && (!closed || !MoveFileReplacing(temporary, destination))) message = cannot_write;
  if (!message.empty()) RemoveFileUtf8(temporary);
  return message;
}

}  // namespace lumo
