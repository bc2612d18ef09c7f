// The package a bug report sends: the player's description, five facts about the installation, the name of the
// chosen session log and the end of that log, the texts cut to their limits and run through the redaction pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/reports/redaction_terms.h"
#include "src/reports/session_logs.h"

namespace pugil {

struct BugReportField {
  std::string_view key;    // names the field to the online service and in stored reports
  std::string_view label;  // English; translated when shown
  std::string value;       // UTF-8
};

struct BugReportPackage {
  std::vector<BugReportField> fields;  // nine, in the order of BugReportFieldTable
};

struct BugReportFieldName {
  std::string_view key;
  std::string_view label;
};
inline constexpr std::array<BugReportFieldName, 9> BugReportFieldTable = {{
    {"description", "Description"},
    {"launcher_version", "Port version"},
    {"guest", "Game image"},
    {"platform", "Platform"},
    {"operating_system", "Operating system"},
    {"runtime", "Runtime"},
    {"log_file", "Selected log"},
    {"log_clipped", "Log shortened to its end"},
    {"log_text", "Log after privacy filtering"},
}};

// The installation facts a report carries, the first five members of the launcher's report context.
struct BuildFacts {
  std::string launcher_version;
  std::string guest;
  std::string platform;
  std::string operating_system;
  std::string runtime;
};

enum class BugReportBuildError : int32_t {
  None = 0,
  LogUnreadable = 1,        // no size, empty, nothing read, or nothing but blanks in the excerpt
  DescriptionTooShort = 2,  // fewer than 10 characters after the privacy filter
};

struct BugReportBuild {
  std::optional<BugReportPackage> package;
  BugReportBuildError error = BugReportBuildError::None;
};

inline constexpr uint64_t kReportLogReadBytes = 262144;
inline constexpr size_t kReportLogKeptBytes = 65536;
inline constexpr size_t kReportDescriptionMinimum = 10;
inline constexpr size_t kReportDescriptionMaximum = 500;
inline constexpr size_t kReportContextMaximum = 64;

// The log is checked before the description, so a log problem is reported first.
BugReportBuild BuildBugReportPackage(std::string_view description, const SessionLogEntry& log,
                                     const BuildFacts& context, const RedactionTerms& terms);
// Cut to 64 characters, then trimmed.
std::string ClipContextValue(std::string value);

// Characters counted as UTF-8 code points by their first bytes.
size_t CountCodePoints(std::string_view text);
// The bytes before the one that would start code point `count` + 1.
std::string_view CutToCodePoints(std::string_view text, size_t count);

}  // namespace pugil
