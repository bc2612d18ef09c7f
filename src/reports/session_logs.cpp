/*
 * Finds the session logs of a folder and labels each by what its session did. The listing works in
 * stages: directory entries are filtered by name and file type, the survivors are sorted and
 * capped, the start of each is searched for marker texts, and a last pass over the finished list
 * gives out the kinds. The listing and the check of a single log share one test, so both judge a
 * log alike. File errors shorten or empty a result and are not passed on.
 */
#include "src/reports/session_logs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "pugil_hd_port_";
constexpr uint64_t kScanBytes = 131072;
constexpr size_t kMaxCandidates = 200;
constexpr std::string_view kGameStarted = "Guest memory arena mapped";
constexpr std::string_view kLauncherClosed = "Launcher closed";
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Holds what the scan learns without opening the file, so sorting and capping cost no reads; the
// time stays in the file clock's own unit until an entry is made from it.
struct SessionLogCandidate {
  fs::path path;
  std::string file_name;
  fs::file_time_type raw_time;
  uint64_t size = 0;
  bool is_current = false;
};

bool IsCurrent(const fs::path& path, const fs::path& current_log) {
  if (current_log.empty()) return false;
  if (path == current_log) return true;
  std::error_code ec;
  // The same file can be reached under two spellings, such as a relative and an absolute path,
  // which the comparison above misses. If the check itself fails, the log counts as another
  // session's.
  return fs::equivalent(path, current_log, ec) && !ec;
}

bool StartedGame(std::string_view head) { return head.find(kGameStarted) != std::string_view::npos; }

int64_t SecondsSince1970(fs::file_time_type raw) {
  const auto system = std::chrono::file_clock::to_sys(raw);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

bool IsSessionLogName(std::string_view name) {
  // The length test comes first because the cuts below count back from the end: 14 characters of
  // prefix and 4 of ".log" must both fit. "pugil_hd_port_007.log" leaves "007" and passes;
  // "pugil_hd_port_07.log" leaves two digits and fails.
  if (name.size() < kPrefix.size() + 4 || name.substr(0, kPrefix.size()) != kPrefix) return false;
  if (name.substr(name.size() - 4) != ".log") return false;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 4);
  return digits.size() >= 3 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<SessionLogEntry> ListSessionLogs(const fs::path& folder, const fs::path& current_log, uint64_t limit) {
  std::vector<SessionLogEntry> result;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return result;
  std::vector<SessionLogCandidate> candidates;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error midway ends the scan but keeps the logs found so far.
    if (ec) break;
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!IsSessionLogName(name)) continue;
    std::error_code status_error;
    if (!fs::is_regular_file(entry.status(status_error)) || status_error) continue;
    // The status above follows links, so a link to a regular file gets past it; this second look
    // at the entry itself drops it.
    if (fs::is_symlink(entry.symlink_status(status_error))) continue;
    SessionLogCandidate candidate{entry.path(), name, {}, 0, IsCurrent(entry.path(), current_log)};
    std::error_code size_error, time_error;
    // The running session's log grows while it is scanned: its size and time are asked for afresh.
    const uintmax_t size = candidate.is_current ? fs::file_size(entry.path(), size_error) : entry.file_size(size_error);
    candidate.raw_time =
        candidate.is_current ? fs::last_write_time(entry.path(), time_error) : entry.last_write_time(time_error);
    if (time_error) continue;
    // A size that cannot be read becomes the largest value, not 0, so the log is not taken for an
    // empty one by the next test.
    candidate.size = size_error ? std::numeric_limits<uint64_t>::max() : uint64_t(size);
    if (candidate.size == 0 && !candidate.is_current) continue;
    candidates.push_back(std::move(candidate));
  }
  // The file name settles equal times, which keeps the order the same from one call to the next:
  // "..._011.log" comes before "..._010.log".
  std::sort(candidates.begin(), candidates.end(), [](const SessionLogCandidate& a, const SessionLogCandidate& b) {
    if (a.is_current != b.is_current) return a.is_current;
    if (a.raw_time != b.raw_time) return a.raw_time > b.raw_time;
    return a.file_name > b.file_name;
  });
  // Cut after sorting, so the oldest logs go, and before the reads below, which bounds them to 200
  // files of at most 128 KiB each.
  if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);
  for (const SessionLogCandidate& candidate : candidates) {
    // The limit counts logs that were kept, not logs looked at, so those skipped below use up no
    // place.
    if (result.size() >= limit) break;
    const std::string head = ReadFileRange(candidate.path, 0, kScanBytes);
    const bool started = StartedGame(head);
    if (!started && head.find(kLauncherClosed) != std::string::npos && !candidate.is_current) continue;
    SessionLogEntry entry;
    entry.path = candidate.path;
    entry.file_name = candidate.file_name;
    entry.last_written = SecondsSince1970(candidate.raw_time);
    entry.size = candidate.size;
    entry.game_started = started ? 1 : 0;
    // 0 is none of the named kinds: it marks an entry whose kind the pass below still has to
    // decide, and none leaves the function with it.
    entry.kind = candidate.is_current ? SessionLogKind::Current : SessionLogKind{0};
    result.push_back(std::move(entry));
  }
  bool last_gameplay_given = false;
  for (SessionLogEntry& entry : result) {
    if (entry.kind != SessionLogKind{0}) continue;
    // The list is newest first, so the first game session met here is the latest. With the current
    // log, then a game, a launcher and a game session, the kinds are Current, LastGameplay,
    // LauncherOnly and GameplaySession; the current log does not use up LastGameplay even if it
    // started the game.
    if (entry.game_started == 1) {
      entry.kind = last_gameplay_given ? SessionLogKind::GameplaySession : SessionLogKind::LastGameplay;
      last_gameplay_given = true;
    } else {
      entry.kind = SessionLogKind::LauncherOnly;
    }
  }
  return result;
}

bool SessionLogStartedGame(const fs::path& log) { return StartedGame(ReadFileRange(log, 0, kScanBytes)); }

std::string FormatLogTime(int64_t seconds, bool numeric) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  char text[40];
  if (numeric) {
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
  } else {
    std::snprintf(text, sizeof(text), "%s %d, %04d %02d:%02d", kMonthAbbreviations[std::clamp(tm.tm_mon, 0, 11)],
                  tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  }
  return text;
}

std::string FormatLogSize(uint64_t bytes) {
  char text[32];
  // Kilobytes round to the nearest: 1536 bytes give (1536 + 512) / 1024 = 2 KB, while 100 bytes
  // give 0 and are raised to 1 KB. 1572864 bytes give "1.5 MB".
  if (bytes <= 1048575) {
    std::snprintf(text, sizeof(text), "%llu KB",
                  static_cast<unsigned long long>(std::max<uint64_t>((bytes + 512) / 1024, 1)));
  } else {
    std::snprintf(text, sizeof(text), "%.1f MB", static_cast<double>(bytes) / 1048576.0);
  }
  return text;
}

std::string TrimWhitespace(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ReadFileRange(const fs::path& path, uint64_t offset, uint64_t length) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0 || offset >= uint64_t(end)) return {};
  in.seekg(std::streamoff(offset));
  if (!in) return {};
  // The length is cut to what the file holds before memory is set aside, so a huge length is
  // harmless: offset 90 and length 50 in a 100-byte file ask for 10 bytes.
  std::string data(size_t(std::min<uint64_t>(length, uint64_t(end) - offset)), '\0');
  in.read(data.data(), std::streamsize(data.size()));
  // If the file shrank after its end was measured, fewer bytes arrive; the text is cut to those,
  // so no padding zeros are returned.
  data.resize(size_t(in.gcount()));
  return data;
}

}  // namespace pugil
