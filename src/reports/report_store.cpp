#include "src/reports/report_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "launcher_kit/file_helpers.h"
#include "runtime/vela/logging.h"
#include "src/online/requests.h"

namespace pugil {

namespace fs = std::filesystem;
namespace json = lumo::update::json;

namespace {

int64_t ReadInteger(const json::Value& object, std::string_view key) {
  const json::Value* value = json::JsonFindMember(object, key);
  return value && value->kind == json::Kind::Number && value->isInteger ? value->integer : 0;
}

std::optional<bool> ReadBoolean(const json::Value& object, std::string_view key) {
  const json::Value* value = json::JsonFindMember(object, key);
  if (value && value->kind == json::Kind::Bool) return value->boolean;
  return std::nullopt;
}

void WriteIntegerMember(std::string& out, const char* key, int64_t value) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

// The store's bytes, or none with the reason when it cannot be read. The open never waits: a pipe or a device in
// the store's place is refused, as is anything that is no regular file.
std::optional<std::string> ReadStoreBytes(const fs::path& store, std::string& reason) {
  const int fd = ::open(store.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is no regular file";
    ::close(fd);
    return std::nullopt;
  }
  const std::string too_large = "it is larger than " + std::to_string(kReportStoreMaxBytes) + " bytes";
  if (uint64_t(info.st_size) > kReportStoreMaxBytes) {
    reason = too_large;
    ::close(fd);
    return std::nullopt;
  }
  // Read no more than one byte past the bound, however the file grows meanwhile.
  std::string text;
  text.reserve(size_t(info.st_size));
  char chunk[65536];
  for (;;) {
    const uint64_t room = kReportStoreMaxBytes + 1 - text.size();
    const ssize_t n = ::read(fd, chunk, size_t(std::min<uint64_t>(sizeof(chunk), room)));
    if (n > 0 && text.size() + size_t(n) > kReportStoreMaxBytes) {
      reason = too_large;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    text.append(chunk, size_t(n));
  }
  ::close(fd);
  return text;
}

// Moves an unusable store beside itself, so that the next save writes a new one. The newest copy is always
// ".damaged"; one set aside before it first moves on to ".damaged.1", ".damaged.2", ... (the first free name), so
// that no copy, and none of the receipts it holds, is ever lost.
void SetStoreAside(const fs::path& store) {
  const fs::path damaged = WithSuffix(store, ".damaged");
  std::error_code ec;
  if (fs::exists(fs::symlink_status(damaged, ec))) {
    for (int number = 1; number <= 9999; ++number) {
      const fs::path older = WithSuffix(damaged, ("." + std::to_string(number)).c_str());
      if (::renameat2(AT_FDCWD, damaged.c_str(), AT_FDCWD, older.c_str(), RENAME_NOREPLACE) == 0) break;
      if (errno != EEXIST) return;  // the older copy cannot move: it is not replaced either
    }
    if (fs::exists(fs::symlink_status(damaged, ec))) return;
  }
  ::renameat2(AT_FDCWD, store.c_str(), AT_FDCWD, damaged.c_str(), RENAME_NOREPLACE);
}

}  // namespace

void WriteJsonStringMember(std::string& out, const char* key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  out += online::JsonQuote(value);
  out += ',';
}

std::string ReadJsonStringMember(const json::Value& value, std::string_view key) {
  const json::Value* member = json::JsonFindMember(value, key);
  return member && member->kind == json::Kind::String ? member->string : std::string();
}

std::string BugReportHistoryDocument(const std::vector<TrackedReport>& reports) {
  std::string out = "{\"version\":1,\"reports\":[";
  for (size_t i = 0; i < reports.size(); ++i) {
    const TrackedReport& r = reports[i];
    if (i > 0) out += ',';
    out += '{';
    WriteJsonStringMember(out, "ticket", r.ticket);
    WriteJsonStringMember(out, "receipt", r.receipt);
    WriteIntegerMember(out, "submitted_at", r.submitted_at);
    WriteJsonStringMember(out, "description", r.description);
    WriteJsonStringMember(out, "log_file", r.log_file);
    WriteJsonStringMember(out, "launcher_version", r.launcher_version);
    WriteJsonStringMember(out, "guest", r.guest);
    WriteJsonStringMember(out, "platform", r.platform);
    WriteJsonStringMember(out, "operating_system", r.operating_system);
    WriteJsonStringMember(out, "status", r.status);
    WriteIntegerMember(out, "status_updated_at", r.status_updated_at);
    WriteJsonStringMember(out, "fixed_version", r.fixed_version);
    WriteJsonStringMember(out, "player_message", r.player_message);
    out += std::string("\"unseen\":") + (r.unseen ? "true" : "false") + ",";
    out += std::string("\"message_unseen\":") + (r.message_unseen ? "true" : "false") + "}";
  }
  out += "]}";
  return out;
}

void BugReportHistory_Load(const fs::path& store, std::vector<TrackedReport>& reports) {
  reports.clear();
  std::error_code ec;
  (void)fs::status(store, ec);
  if (ec) return;
  std::string reason;
  const std::optional<std::string> text = ReadStoreBytes(store, reason);
  if (!text) {
    vela::LogFrom("core", spdlog::level::warn, "src/reports", "pugil::BugReportHistory_Load",
                  "The sent-report list {} cannot be read ({}); it is set aside and the list starts empty",
                  store.string(), reason);
    SetStoreAside(store);
    return;
  }
  const std::optional<json::Value> document = json::JsonParse(*text);
  const json::Value* list = document && document->kind == json::Kind::Object
                                ? json::JsonFindMember(*document, "reports")
                                : nullptr;
  if (!list || list->kind != json::Kind::Array) {
    SetStoreAside(store);
    return;
  }
  for (const json::Value& item : list->AsArray()) {
    if (item.kind != json::Kind::Object) continue;
    TrackedReport r;
    r.ticket = ReadJsonStringMember(item, "ticket");
    r.receipt = ReadJsonStringMember(item, "receipt");
    r.submitted_at = ReadInteger(item, "submitted_at");
    r.description = ReadJsonStringMember(item, "description");
    r.log_file = ReadJsonStringMember(item, "log_file");
    r.launcher_version = ReadJsonStringMember(item, "launcher_version");
    r.guest = ReadJsonStringMember(item, "guest");
    r.platform = ReadJsonStringMember(item, "platform");
    r.operating_system = ReadJsonStringMember(item, "operating_system");
    r.status = ReadJsonStringMember(item, "status");
    r.status_updated_at = ReadInteger(item, "status_updated_at");
    r.fixed_version = ReadJsonStringMember(item, "fixed_version");
    r.player_message = ReadJsonStringMember(item, "player_message");
    r.unseen = ReadBoolean(item, "unseen").value_or(false);
    r.message_unseen = ReadBoolean(item, "message_unseen").value_or(r.unseen) && !r.player_message.empty();
    if (!IsReportTicket(r.ticket) || !IsReportReceipt(r.receipt) || !ReportStatusLabel(r.status)) continue;
    reports.push_back(std::move(r));
  }
  SortAndTrimReports(reports);
}

bool BugReportHistory_Save(const fs::path& store, const std::vector<TrackedReport>& reports) {
  std::error_code ec;
  if (store.has_parent_path()) fs::create_directories(store.parent_path(), ec);
  const fs::path temporary = WithSuffix(store, ".new");
  const std::string document = BugReportHistoryDocument(reports);
  // A store the next load would refuse is not written: the one on disk stays readable.
  if (document.size() > kReportStoreMaxBytes) return false;
  // The store holds the receipts that read the reports back: the temporary file is made here, the owner's alone,
  // and never written through. What an earlier run (or anyone) left at its name goes first, so a link there is not
  // followed, a file linked elsewhere is not written into and a pipe does not hold the save up; a folder there
  // fails the save.
  struct stat standing {};
  if (::lstat(temporary.c_str(), &standing) == 0) {
    if (S_ISDIR(standing.st_mode) || ::unlink(temporary.c_str()) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, 0600) == 0;
  for (size_t done = 0; written && done < document.size();) {
    const ssize_t n = ::write(fd, document.data() + done, document.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    done += n > 0 ? size_t(n) : 0;
  }
  written = ::close(fd) == 0 && written;
  if (!written) {
    fs::remove(temporary, ec);
    return false;
  }
  if (!lumo::MoveFileReplacing(temporary.string(), store.string())) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace pugil
