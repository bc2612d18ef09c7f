/*
 * Builds the contents of a bug report from a session log, a description and the installation
 * facts. The log's tail is read, cut to whole lines where it can be, filtered and shortened, and
 * the description is then filtered and cut by code points. Either stage can end the build early
 * with an error and no package. What passes is paired by position with the field table.
 */
#include "src/reports/bug_report_package.h"

#include <algorithm>
#include <system_error>

#include "src/reports/redaction_pass.h"

namespace pugil {

namespace {

// Bytes 0x80 to 0xBF continue a code point; every other byte counts as a start, even in malformed
// UTF-8.
bool StartsCodePoint(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 || b > 0xBF;
}

bool OnlyBlanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

}  // namespace

size_t CountCodePoints(std::string_view text) {
  return size_t(std::count_if(text.begin(), text.end(), StartsCodePoint));
}

std::string_view CutToCodePoints(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The counter moves only on start bytes. With count 2, "aéb" has starts at 0, 1 and 3, so the
    // cut falls at 3 and keeps "aé" whole.
    if (StartsCodePoint(text[i]) && seen++ == count) return text.substr(0, i);
  }
  return text;
}

std::string ClipContextValue(std::string value) {
  return TrimWhitespace(CutToCodePoints(value, kReportContextMaximum));
}

BugReportBuild BuildBugReportPackage(std::string_view description, const SessionLogEntry& log,
                                     const BuildFacts& context, const RedactionTerms& terms) {
  BugReportBuild build;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(log.path, ec);
  if (ec || size == 0) {
    build.error = BugReportBuildError::LogUnreadable;
    return build;
  }
  const uint64_t file_size = uint64_t(size);
  const bool from_start = file_size <= kReportLogReadBytes;
  // A file of 300000 bytes is read from offset 37856, which leaves exactly 262144 bytes.
  const uint64_t offset = from_start ? 0 : file_size - kReportLogReadBytes;
  std::string text = ReadFileRange(log.path, offset, file_size - offset);
  if (text.empty()) {
    build.error = BugReportBuildError::LogUnreadable;
    return build;
  }
  if (!from_start) {
    // The read began inside a line: that partial line goes.
    if (const size_t feed = text.find('\n'); feed != std::string::npos) text.erase(0, feed + 1);
  }
  // Filtering runs before the 65536-byte cut, so that cut cannot split a text the filter would
  // have recognised whole.
  const std::string filtered = RedactLogText(text, terms);
  std::string_view excerpt = filtered;
  if (filtered.size() > kReportLogKeptBytes) {
    const std::string_view window = excerpt.substr(filtered.size() - kReportLogKeptBytes);
    const size_t feed = window.find('\n');
    // If the only line feed is the window's last byte, the window stays whole, since cutting
    // behind it would leave nothing.
    excerpt = feed != std::string_view::npos && feed + 1 < window.size() ? window.substr(feed + 1) : window;
  }
  if (OnlyBlanks(excerpt)) {
    build.error = BugReportBuildError::LogUnreadable;
    return build;
  }
  const bool clipped = !from_start || excerpt.size() < filtered.size();

  std::string cleaned = TrimWhitespace(RedactLogText(TrimWhitespace(description), terms));
  // The cut may end on a blank, hence another trim before the minimum is checked.
  cleaned = TrimWhitespace(CutToCodePoints(cleaned, kReportDescriptionMaximum));
  if (CountCodePoints(cleaned) < kReportDescriptionMinimum) {
    build.error = BugReportBuildError::DescriptionTooShort;
    return build;
  }

  // The order must match BugReportFieldTable, and a new table entry needs a value here too,
  // because the loop indexes both by k.
  const std::string values[9] = {std::move(cleaned),
                                 ClipContextValue(context.launcher_version),
                                 ClipContextValue(context.guest),
                                 ClipContextValue(context.platform),
                                 ClipContextValue(context.operating_system),
                                 ClipContextValue(context.runtime),
                                 log.file_name,
                                 clipped ? "yes" : "no",
                                 std::string(excerpt)};
  BugReportPackage package;
  for (size_t k = 0; k < BugReportFieldTable.size(); ++k) {
    package.fields.push_back({BugReportFieldTable[k].key, BugReportFieldTable[k].label, values[k]});
  }
  build.package = std::move(package);
  return build;
}

}  // namespace pugil
