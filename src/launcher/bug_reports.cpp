/*
 * Turns a chosen game log and the player's description into a filtered report package, and keeps
 * the list of sent reports in a JSON store. ListGameLogs offers the logs, BuildPrivacyFilter
 * collects the texts to take out, and BuildBugReportPackage reads the end of one log and passes it
 * through RedactText, which works line by line. Once a receipt exists, MakeTrackedReport copies
 * the package's fields into a TrackedReport, which SaveReports writes, LoadReports reads back and
 * ApplyReportStatuses updates. The functions share no changing state: filter, package and report
 * list belong to the caller and are handed in. Field keys and status keys are plain strings that
 * several functions must spell alike.
 */
#include "src/launcher/bug_reports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "launcher_kit/file_helpers.h"
#include "launcher_kit/json_reader.h"
#include "src/localization/ui_text.h"
#include "src/online/requests.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLogPrefix = "pugil_hd_port_";
// Only this much of the start of each log is searched for the two marker texts, so a marker that
// first appears later in the file does not count.
constexpr size_t kLogScanBytes = 128 * 1024;

// Returns the bytes actually read, which may be fewer than `count`. Reaching the end of the file
// early sets the stream's eof and fail bits but not its bad bit, so a short read still reports
// `*ok` as true. `ok` may be null when the caller does not care.
std::string ReadFilePart(const fs::path& path, uint64_t offset, size_t count, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (ok) *ok = false;
    return {};
  }
  in.seekg(static_cast<std::streamoff>(offset));
  std::string data(count, '\0');
  in.read(data.data(), static_cast<std::streamsize>(count));
  data.resize(static_cast<size_t>(in.gcount()));
  if (ok) *ok = !in.bad();
  return data;
}

// Works byte by byte and keeps the length, which ReplaceLiteral needs to use positions found in
// the lowered copy on the original line. The cast to unsigned char matters because std::tolower is
// undefined for negative values, which bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// --- Logs ------------------------------------------------------------------------------------------------------

bool IsListedLogName(std::string_view name) {
  // The length test comes first so that prefix and extension cannot overlap and the digit count
  // below cannot wrap around. The prefix has 14 characters, so "pugil_hd_port_007.log" with its 21
  // leaves 21 - 14 - 4 = 3 digits and passes.
  if (name.size() < kLogPrefix.size() + 4 || name.substr(0, kLogPrefix.size()) != kLogPrefix) return false;
  if (name.substr(name.size() - 4) != ".log") return false;
  const std::string_view digits = name.substr(kLogPrefix.size(), name.size() - kLogPrefix.size() - 4);
  if (digits.size() < 3 || digits.size() > 9) return false;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<GameLogEntry> ListGameLogs(const fs::path& logs_folder, const fs::path& current_log, size_t maximum) {
  std::vector<GameLogEntry> logs;
  std::error_code ec;
  fs::directory_iterator it(logs_folder, ec);
  if (ec) return logs;
  std::error_code eq;
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (!IsListedLogName(name)) continue;
    GameLogEntry log;
    log.path = entry.path();
    log.file_name = name;
    log.size = static_cast<int64_t>(entry.file_size(ec));
    const auto written = entry.last_write_time(ec);
    // The file clock's epoch need not be the Unix one, hence the conversion to system time first.
    // Fractions of a second are dropped, so two logs written within the same second can compare as
    // equal in the sort below.
    log.last_written = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::file_clock::to_sys(written).time_since_epoch())
                           .count();
    const std::string head = ReadFilePart(log.path, 0, kLogScanBytes, nullptr);
    log.has_gameplay = head.find("Guest memory arena mapped") != std::string::npos ? 1 : 0;
    const bool closed = head.find("Launcher closed") != std::string::npos;
    // An error in the comparison, such as a current log that does not exist, gives false and
    // leaves the entry an ordinary log. The empty check skips the comparison when there is no
    // current log.
    const bool current = !current_log.empty() && fs::equivalent(log.path, current_log, eq);
    // Leaves out a log only if it was closed normally and shows no gameplay. A log with neither
    // marker stays and becomes kind 4, so a launcher session that ended without its closing line
    // can still be reported.
    if (closed && !log.has_gameplay && !current) continue;
    log.kind = current ? 1 : 0;
    logs.push_back(std::move(log));
  }
  // Equal times fall back to the file name in descending order, so of two names with equally many
  // digits the higher number comes first.
  std::stable_sort(logs.begin(), logs.end(), [](const GameLogEntry& a, const GameLogEntry& b) {
    if (a.last_written != b.last_written) return a.last_written > b.last_written;
    return a.file_name > b.file_name;
  });
  // The cut comes after the sort, so the oldest logs go. Kinds 2 to 4 are given out afterwards, so
  // they describe the shortened list.
  if (logs.size() > maximum) logs.resize(maximum);
  // Relies on the newest-first order: the first gameplay log met that is not the current one gets
  // 2, later ones get 3. A list of current, gameplay, launcher only, gameplay becomes 1, 2, 4, 3.
  bool newest_gameplay_seen = false;
  for (GameLogEntry& log : logs) {
    if (log.kind == 1) continue;
    if (log.has_gameplay) {
      log.kind = newest_gameplay_seen ? 3 : 2;
      newest_gameplay_seen = true;
    } else {
      log.kind = 4;
    }
  }
  return logs;
}

std::string FormatReportTime(int64_t seconds, bool numeric) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  char text[64];
  if (numeric) {
    // std::tm counts months from 0 and years from 1900, so both are shifted here. The month table
    // below is indexed by the unshifted month.
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
  } else {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(text, sizeof(text), "%s %d, %04d %02d:%02d", kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
  }
  return text;
}

std::string FormatLogSize(uint64_t bytes) {
  char text[48];
  if (bytes > 1048575) {
    std::snprintf(text, sizeof(text), "%.1f MB", static_cast<double>(bytes) / 1048576.0);
  } else {
    // Adding 512 before the division rounds to the nearest KB: 1535 bytes give 2047 / 1024 = 1,
    // and 1536 give 2048 / 1024 = 2. Sizes under 512 bytes, zero included, would give 0 and are
    // raised to 1. Just below the MB limit, 1048575 bytes show as "1024 KB".
    std::snprintf(text, sizeof(text), "%llu KB", static_cast<unsigned long long>(std::max<uint64_t>((bytes + 512) / 1024, 1)));
  }
  return text;
}

std::string TrimText(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

size_t CountUtf8Characters(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Continuation bytes are 0x80 to 0xBF, so each character is counted once, at its first byte:
    // the pair 0xC3 0xA9 adds 1, not 2.
    return b < 0x80 || b > 0xBF;
  }));
}

std::string ShortenReportText(std::string_view text) {
  std::string out;
  size_t characters = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool starts = b < 0x80 || b > 0xBF;
    // Stops at the first byte of the 61st character, after the continuation bytes of the 60th have
    // been copied, so no character is split. With exactly 60 characters the loop runs to the end
    // and `i` equals the size, so no dots are added.
    if (starts && characters == 60) break;
    if (starts) ++characters;
    out.push_back(text[i] == '\n' ? ' ' : text[i]);
  }
  if (i < text.size()) out += "...";
  return out;
}

// --- Privacy filter --------------------------------------------------------------------------------------------

namespace {

void AddLiteral(PrivacyFilter& filter, std::string text, std::string label, bool whole_word) {
  if (text.size() < 3) return;  // shorter texts would take ordinary words out of the log
  // The first entry for a text wins, compared without regard to case, and its label is the one
  // shown. The order of the calls in BuildPrivacyFilterFrom therefore decides between two labels
  // for the same text.
  for (const PrivacyFilter::Literal& known : filter.literals) {
    if (Lower(known.text) == Lower(text)) return;
  }
  filter.literals.push_back({std::move(text), std::move(label), whole_word});
}

// Adds the folder in two spellings, as given and with slashes and backslashes exchanged, because a
// log may hold either: "/home/sam" also adds "\home\sam". Trailing separators are removed first so
// that the path matches with or without one behind it. The root folder and other texts under three
// bytes are skipped, since they would match all over the log.
void AddFolder(PrivacyFilter& filter, const fs::path& folder, const std::string& label) {
  if (folder.empty()) return;
  std::string text = folder.string();
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  if (text == "/" || text.size() < 3) return;
  std::string other = text;
  for (char& c : other) c = c == '/' ? '\\' : (c == '\\' ? '/' : c);
  AddLiteral(filter, text, label, false);
  AddLiteral(filter, other, label, false);
}

// Case-insensitive replacement of `needle` (already lower-case) in `line`.
std::string ReplaceLiteral(const std::string& line, const PrivacyFilter::Literal& literal) {
  const std::string needle = Lower(literal.text);
  const std::string lower = Lower(line);
  std::string out;
  size_t from = 0;
  // The search moves on by one byte after each hit, so a hit refused by the whole-word test does
  // not hide a later one; hits inside text already replaced are skipped through `from`. With the
  // whole word "sam" labelled "<user>", "sam_1 sam" becomes "sam_1 <user>", because the underscore
  // counts as a word byte. The needle must not be empty, as it would match at every position;
  // AddLiteral's minimum length sees to that.
  for (size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, at + 1)) {
    if (at < from) continue;
    const size_t end = at + needle.size();
    if (literal.whole_word && ((at > 0 && IsWordByte(line[at - 1])) || (end < line.size() && IsWordByte(line[end])))) {
      continue;
    }
    out.append(line, from, at - from);
    out += literal.label;
    from = end;
  }
  out.append(line, from, std::string::npos);
  return out;
}

// Copies the text between matches unchanged and puts the callback's result in place of each match.
// The callback sees the whole match with its groups, so it can keep part of it or return it as it
// was. The match refers into `line`, which must stay unchanged until the function returns.
template <typename Replace>
std::string ReplaceMatches(const std::string& line, const std::regex& pattern, Replace replace) {
  std::string out;
  size_t from = 0;
  for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(line, from, static_cast<size_t>(m.position(0)) - from);
    out += replace(m);
    from = static_cast<size_t>(m.position(0) + m.length(0));
  }
  out.append(line, from, std::string::npos);
  return out;
}

// Decides whether four dotted numbers count as an address. A part above 255 or one with a leading
// zero, such as "01", rules it out, while a single "0" is accepted. The pattern allows at most
// three digits for each part, so std::atoi cannot overflow.
bool IsPublicOrPrivateIpv4(const std::smatch& m) {
  int octets[4];
  for (int i = 0; i < 4; ++i) {
    const std::string part = m[i + 1].str();
    if (part.size() > 1 && part[0] == '0') return false;
    octets[i] = std::atoi(part.c_str());
    if (octets[i] > 255) return false;
  }
  // Version numbers ("0.0.2.3") and the loopback range say nothing about the player.
  return octets[0] != 0 && octets[0] != 127;
}

}  // namespace

PrivacyFilter BuildPrivacyFilterFrom(const PrivacyInputs& inputs, const std::vector<std::string>& secrets,
                                     const std::vector<std::string>& user_names, const std::string& home) {
  PrivacyFilter filter;
  // Secrets are added first, then the folders, then the names, so a text found in several groups
  // keeps the label of the earliest. A home folder that is also the user-data folder is shown as
  // "<user_data>".
  for (const std::string& secret : secrets) AddLiteral(filter, secret, "<secret>", false);
  AddFolder(filter, inputs.user_data_folder, "<user_data>");
  for (const fs::path& folder : inputs.private_folders) AddFolder(filter, folder, "<folder>");
  if (!home.empty()) AddFolder(filter, home, "<home>");
  for (const std::string& name : user_names) AddLiteral(filter, name, "<user>", true);
  // Matching ignores case, so taking "Player" as a name would replace that ordinary word wherever
  // it stands alone in the log. An empty name needs no check here because AddLiteral drops it.
  if (inputs.online_name != "Player") AddLiteral(filter, inputs.online_name, "<player>", true);
  for (const std::string& name : inputs.local_names) AddLiteral(filter, name, "<player>", true);
  std::stable_sort(filter.literals.begin(), filter.literals.end(),
                   [](const auto& a, const auto& b) { return a.text.size() > b.text.size(); });
  return filter;
}

PrivacyFilter BuildPrivacyFilter(const PrivacyInputs& inputs) {
  std::vector<std::string> names;
  for (const char* variable : {"USER", "USERNAME", "LOGNAME", "COMPUTERNAME", "HOSTNAME", "USERDOMAIN"}) {
    if (const char* value = std::getenv(variable); value && *value) names.emplace_back(value);
  }
  // One byte less than the buffer is offered, so the last byte stays zero and the name is
  // terminated even if gethostname cuts it short without adding a terminator.
  char host[256] = {};
  if (gethostname(host, sizeof(host) - 1) == 0 && host[0]) names.emplace_back(host);
  std::string home;
  if (const char* value = std::getenv("HOME"); value && *value) home = value;
  // USERPROFILE counts only when HOME gave nothing.
  if (const char* value = std::getenv("USERPROFILE"); home.empty() && value && *value) home = value;
  // The saved online identity: every value of the file is a secret. The file is read, never created.
  std::vector<std::string> secrets;
  if (!inputs.user_data_folder.empty()) {
    // A missing file makes the first std::getline fail and leaves the list of secrets empty. Each
    // line is split at its first '=', so further ones stay in the value, and one pair of enclosing
    // quotes is removed because the value may appear in a log without them: `key = "ab=c"` yields
    // `ab=c`.
    std::ifstream in(inputs.user_data_folder / "online_identity.ini");
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string value = TrimText(std::string_view(line).substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (!value.empty()) secrets.push_back(std::move(value));
    }
  }
  return BuildPrivacyFilterFrom(inputs, secrets, names, home);
}

std::string RedactLine(const PrivacyFilter& filter, std::string_view input) {
  // The patterns are static so that they are compiled once, on the first call, and not for every
  // log line. In this one, group 1 holds the key, the separator and an opening quote, and group 2
  // the value up to a space, quote, comma, semicolon or ampersand. Only group 1 is put back:
  // `token: "abc123"` becomes `token: "<secret>"`.
  static const std::regex kKeyValue(
      R"((\b(?:password|passwd|pwd|token|secret|receipt|api[_-]?key|authorization|auth|session[_-]?id|cookie)\s*[=:]\s*"?)([^\s",;&]+))",
      std::regex::icase | std::regex::optimize);
  static const std::regex kEmail(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})",
                                 std::regex::optimize);
  static const std::regex kHex(R"(\b[0-9A-Fa-f]{32,}\b)", std::regex::optimize);
  static const std::regex kFriendCode(R"(\b[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}\b)", std::regex::optimize);
  static const std::regex kIpv4(R"(\b(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})\b)", std::regex::optimize);

  std::string line(input);
  // The known texts go first, while the line is still as it was logged; a pattern replacing part
  // of a folder or name beforehand would keep the literal from matching.
  for (const PrivacyFilter::Literal& literal : filter.literals) line = ReplaceLiteral(line, literal);
  line = ReplaceMatches(line, kKeyValue, [](const std::smatch& m) { return m[1].str() + "<secret>"; });
  line = ReplaceMatches(line, kEmail, [](const std::smatch&) { return std::string("<email>"); });
  line = ReplaceMatches(line, kHex, [](const std::smatch&) { return std::string("<secret>"); });
  line = ReplaceMatches(line, kFriendCode, [](const std::smatch&) { return std::string("<friend code>"); });
  line = ReplaceMatches(line, kIpv4,
                        [](const std::smatch& m) { return IsPublicOrPrivateIpv4(m) ? std::string("<address>") : m.str(); });
  return line;
}

// Splitting into lines also limits the patterns: `\s` in the key pattern matches a line feed, so
// on the whole text a key at the end of one line could take the first word of the next.
std::string RedactText(const PrivacyFilter& filter, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // The comparison includes the end position: after a final line feed `start` equals the size, and
  // one last empty line is handled before the loop ends. Empty text takes the same path and gives
  // an empty result.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += RedactLine(filter, line);
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

// --- Package ---------------------------------------------------------------------------------------------------

std::string BugReportPackage::Value(std::string_view key) const {
  for (const BugReportField& field : fields) {
    if (field.key == key) return field.value;
  }
  return {};
}

BugReportBuild BuildBugReportPackage(std::string_view description, const GameLogEntry& log, const BuildFacts& facts,
                                     const PrivacyFilter& filter) {
  BugReportBuild build;
  std::error_code ec;
  const uint64_t size = fs::file_size(log.path, ec);
  if (ec || size == 0) {
    build.error = 1;
    return build;
  }
  // Only the end of a long log is read. A log of 300 KiB (307200 bytes) starts at 307200 - 262144
  // = 45056, while one of up to 256 KiB is read from the beginning.
  const uint64_t offset = size > kReportLogReadBytes ? size - kReportLogReadBytes : 0;
  bool ok = false;
  std::string text = ReadFilePart(log.path, offset, static_cast<size_t>(size - offset), &ok);
  bool clipped = offset > 0;
  if (clipped) {
    const size_t line = text.find('\n');
    // The read may have started in the middle of a line, where half a name or secret could no
    // longer be recognised by the filter, so everything up to the first line feed goes. Without a
    // line feed the whole text is one such partial line; it is dropped and the build ends with
    // error 1.
    text.erase(0, line == std::string::npos ? text.size() : line + 1);
  }
  if (!ok || text.empty()) {
    build.error = 1;
    return build;
  }
  // Characters are counted, not bytes, and blanks at both ends do not help to reach the minimum.
  // The log is checked before this, so error 1 wins when both are at fault.
  if (CountUtf8Characters(TrimText(description)) < kReportDescriptionMinimum) {
    build.error = 2;
    return build;
  }
  std::string filtered = RedactText(filter, text);
  // The size is measured after filtering because labels change the length. Cutting only now means
  // the filter has seen whole lines, so nothing it should match is split. Unlike the cut above, a
  // text without any line feed is kept, as it has already been filtered.
  if (filtered.size() > kReportLogKeptBytes) {
    filtered.erase(0, filtered.size() - kReportLogKeptBytes);
    const size_t line = filtered.find('\n');
    filtered.erase(0, line == std::string::npos ? 0 : line + 1);
    clipped = true;
  }
  // The order of the fields is the order in which PackageToText prints them. MakeTrackedReport and
  // PackageToText look for the keys by name, and a key that Value does not find gives an empty
  // string without any error, so a renamed key must be changed there too.
  auto package = std::make_shared<BugReportPackage>();
  package->fields = {
      {"description", "Description", RedactText(filter, description)},
      {"launcher_version", "Port version", facts.launcher_version},
      {"guest", "Game image", facts.guest},
      {"platform", "Platform", facts.platform},
      {"operating_system", "Operating system", RedactText(filter, facts.operating_system)},
      {"runtime", "Runtime", facts.runtime},
      {"log_file", "Selected log", log.file_name},
      {"log_clipped", "Log shortened to its end", clipped ? "yes" : "no"},
      {"log_text", "Log after privacy filtering", std::move(filtered)},
  };
  build.package = std::move(package);
  return build;
}

std::string PackageToText(const BugReportPackage& package) {
  std::string text;
  for (const BugReportField& field : package.fields) {
    const std::string label = LocalizeUiTextString(field.label);
    // The two long fields become blocks with blank lines around them. The description comes first,
    // when `text` is still empty, so no blank line precedes it; the one after it separates it from
    // the single-line fields.
    if (field.key == "description" || field.key == "log_text") {
      if (!text.empty()) text += '\n';
      text += label + ":\n" + field.value + "\n";
      if (field.key == "description") text += '\n';
    } else {
      text += label + ": " + (field.value.empty() ? std::string("-") : field.value) + "\n";
    }
  }
  return text;
}

// --- Stored reports --------------------------------------------------------------------------------------------

bool IsReportTicket(std::string_view ticket) {
  // Five characters of prefix and six of code make 11. The length is tested first so that `begin()
  // + 5` stays inside the text. "PUGL-7KQ2MX" passes, "PUGL-7KO2MX" fails on the O.
  if (ticket.size() != 11 || ticket.substr(0, 5) != "PUGL-") return false;
  return std::all_of(ticket.begin() + 5, ticket.end(), [](char c) {
    return (c >= '2' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O');
  });
}

bool IsReceiptKey(std::string_view receipt) {
  return receipt.size() == 64 &&
         std::all_of(receipt.begin(), receipt.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The status keeps its default "new" and both unseen marks stay false, so a report just sent does
// not show up as news. The description is the filtered one from the package, not the text as
// typed.
TrackedReport MakeTrackedReport(const BugReportPackage& package, const BugReportReceipt& receipt) {
  TrackedReport report;
  report.ticket = receipt.ticket;
  report.receipt = receipt.receipt;
  report.submitted_at = receipt.submitted_at;
  report.status_updated_at = receipt.submitted_at;
  report.description = package.Value("description");
  report.log_file = package.Value("log_file");
  report.launcher_version = package.Value("launcher_version");
  report.guest = package.Value("guest");
  report.platform = package.Value("platform");
  report.operating_system = package.Value("operating_system");
  return report;
}

// Also serves as the test for a known status: LoadReports drops reports and ApplyReportStatuses
// ignores updates whose key is not in this table. A new status must be added here before either
// accepts it.
const char* ReportStatusLabel(std::string_view status) {
  static constexpr std::pair<std::string_view, const char*> kLabels[] = {
      {"new", "Open"},         {"investigating", "Investigating"}, {"fixed", "Fixed"},
      {"cannot_reproduce", "Cannot reproduce"}, {"duplicate", "Duplicate"}, {"not_a_bug", "Not a bug"},
      {"closed", "Closed"},
  };
  for (const auto& [key, label] : kLabels) {
    if (key == status) return label;
  }
  return nullptr;
}

std::string ReportStatusLine(const TrackedReport& report) {
  if (report.status == "fixed" && !report.fixed_version.empty()) {
    return std::string(LocalizeUiText("Fixed in version")) + " " + report.fixed_version;
  }
  const char* label = ReportStatusLabel(report.status);
  return label ? std::string(LocalizeUiText(label)) : report.status;
}

namespace {

// The store's strings are quoted as the online service's requests quote them.
void WriteJsonString(std::string& out, std::string_view text) { out += online::JsonQuote(text); }

// Writes a trailing comma, so it must not be used for the last member of an object.
// SerializeReports ends each report with a hand-written boolean for that reason.
void Member(std::string& out, const char* key, std::string_view value) {
  WriteJsonString(out, key);
  out += ':';
  WriteJsonString(out, value);
  out += ',';
}

std::string StringOf(const lumo::update::json::Value& object, std::string_view key) {
  const auto* value = lumo::update::json::JsonFindMember(object, key);
  return value && value->kind == lumo::update::json::Kind::String ? value->string : std::string();
}

int64_t IntegerOf(const lumo::update::json::Value& object, std::string_view key) {
  const auto* value = lumo::update::json::JsonFindMember(object, key);
  return value && value->kind == lumo::update::json::Kind::Number && value->isInteger ? value->integer : 0;
}

// Keeps "missing or not a boolean" apart from false, which LoadReports needs in order to choose
// its own fallback.
std::optional<bool> BoolOf(const lumo::update::json::Value& object, std::string_view key) {
  const auto* value = lumo::update::json::JsonFindMember(object, key);
  if (value && value->kind == lumo::update::json::Kind::Bool) return value->boolean;
  return std::nullopt;
}

}  // namespace

// The member names must match those LoadReports looks up; a name changed on one side only is read
// back as empty, zero or false.
std::string SerializeReports(const std::vector<TrackedReport>& reports) {
  std::string out = "{\"version\":1,\"reports\":[";
  for (size_t i = 0; i < reports.size(); ++i) {
    const TrackedReport& r = reports[i];
    if (i > 0) out += ',';
    out += '{';
    Member(out, "ticket", r.ticket);
    Member(out, "receipt", r.receipt);
    out += "\"submitted_at\":" + std::to_string(r.submitted_at) + ",";
    Member(out, "description", r.description);
    Member(out, "log_file", r.log_file);
    Member(out, "launcher_version", r.launcher_version);
    Member(out, "guest", r.guest);
    Member(out, "platform", r.platform);
    Member(out, "operating_system", r.operating_system);
    Member(out, "status", r.status);
    out += "\"status_updated_at\":" + std::to_string(r.status_updated_at) + ",";
    Member(out, "fixed_version", r.fixed_version);
    Member(out, "player_message", r.player_message);
    out += std::string("\"unseen\":") + (r.unseen ? "true" : "false") + ",";
    out += std::string("\"message_unseen\":") + (r.message_unseen ? "true" : "false") + "}";
  }
  out += "]}";
  return out;
}

void LoadReports(const fs::path& store, std::vector<TrackedReport>& reports) {
  reports.clear();
  std::ifstream in(store, std::ios::binary);
  // A store that cannot be opened, as before the first report is saved, just leaves the list empty
  // and is not moved aside.
  if (!in) return;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  in.close();
  const std::optional<lumo::update::json::Value> document = lumo::update::json::JsonParse(buffer.str());
  const lumo::update::json::Value* list = document ? lumo::update::json::JsonFindMember(*document, "reports") : nullptr;
  if (!list || list->kind != lumo::update::json::Kind::Array) {
    std::error_code ec;
    fs::path damaged = store;
    damaged += ".damaged";
    // Moving the file keeps its content, which the next SaveReports would otherwise replace. A
    // failed rename is ignored and the list stays empty.
    fs::rename(store, damaged, ec);
    return;
  }
  for (const lumo::update::json::Value& item : list->AsArray()) {
    if (item.kind != lumo::update::json::Kind::Object) continue;
    TrackedReport r;
    r.ticket = StringOf(item, "ticket");
    r.receipt = StringOf(item, "receipt");
    r.submitted_at = IntegerOf(item, "submitted_at");
    r.description = StringOf(item, "description");
    r.log_file = StringOf(item, "log_file");
    r.launcher_version = StringOf(item, "launcher_version");
    r.guest = StringOf(item, "guest");
    r.platform = StringOf(item, "platform");
    r.operating_system = StringOf(item, "operating_system");
    r.status = StringOf(item, "status");
    r.status_updated_at = IntegerOf(item, "status_updated_at");
    r.fixed_version = StringOf(item, "fixed_version");
    r.player_message = StringOf(item, "player_message");
    r.unseen = BoolOf(item, "unseen").value_or(false);
    // An entry without this member takes the value of `unseen`, and an empty message can never be
    // unseen. With `unseen` true and no member, a report with a message gets true and one without
    // gets false.
    r.message_unseen = BoolOf(item, "message_unseen").value_or(r.unseen) && !r.player_message.empty();
    // One bad entry is skipped without losing the others. It is gone from the file after the next
    // SaveReports, which writes only the list in memory.
    if (!IsReportTicket(r.ticket) || !IsReceiptKey(r.receipt) || !ReportStatusLabel(r.status)) continue;
    reports.push_back(std::move(r));
  }
  SortReports(reports);
}

bool SaveReports(const fs::path& store, const std::vector<TrackedReport>& reports) {
  std::error_code ec;
  // The error is not checked here: if the folder is still missing, opening the temporary file
  // fails and the function returns false.
  if (store.has_parent_path()) fs::create_directories(store.parent_path(), ec);
  fs::path temporary = store;
  temporary += ".new";
  // The store holds the keys that read the reports back: only the owner may read it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open counts only when the file is created. A ".new" file left from an
  // earlier run would keep its old rights, so they are set again before the first byte is written.
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  const std::string document = SerializeReports(reports);
  size_t written = 0;
  // A single write may take only part of the data, so the loop goes on from where the last one
  // stopped. If it ends early, `written` falls short and the save counts as failed.
  while (written < document.size()) {
    const ssize_t n = ::write(fd, document.data() + written, document.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // The data is forced to disk before the move, so that after a power cut the store's name does
  // not stand for content that was never written. Until the move the old store is untouched, and a
  // failed write costs only the temporary file.
  const bool ok = written == document.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || !lumo::MoveFileReplacing(temporary.string(), store.string())) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

void SortReports(std::vector<TrackedReport>& reports) {
  std::stable_sort(reports.begin(), reports.end(),
                   [](const TrackedReport& a, const TrackedReport& b) { return a.submitted_at > b.submitted_at; });
  // The sort has put the oldest reports last, so they are the ones dropped.
  if (reports.size() > kMaxStoredReports) reports.resize(kMaxStoredReports);
}

bool RemoveReports(std::vector<TrackedReport>& reports, std::string_view ticket) {
  const size_t before = reports.size();
  std::erase_if(reports, [&](const TrackedReport& r) { return r.ticket == ticket; });
  return reports.size() != before;
}

bool ApplyReportStatuses(std::vector<TrackedReport>& reports, const std::vector<online::ReportStatus>& statuses) {
  bool changed = false;
  for (const online::ReportStatus& status : statuses) {
    if (!ReportStatusLabel(status.status)) continue;
    for (TrackedReport& r : reports) {
      if (r.ticket != status.ticket) continue;
      // An update that repeats what is known must change nothing, otherwise every poll would mark
      // reports as unseen again after the player has looked at them.
      if (r.status == status.status && r.status_updated_at == status.status_updated_at &&
          r.fixed_version == status.fixed_version && r.player_message == status.player_message) {
        continue;
      }
      // Must run before `player_message` is overwritten below. A new text sets the mark, a
      // withdrawn one clears it, and an update that changes only the status leaves it alone while
      // still setting `unseen`.
      if (r.player_message != status.player_message) r.message_unseen = !status.player_message.empty();
      r.status = status.status;
      r.status_updated_at = status.status_updated_at;
      r.fixed_version = status.fixed_version;
      r.player_message = status.player_message;
      r.unseen = true;
      changed = true;
    }
  }
  return changed;
}

}  // namespace pugil
