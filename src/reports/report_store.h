// The local store of sent reports, "bug_reports.json" in the user-data folder: one line of JSON with a version and
// the list of reports. A save writes "<store>.new" and moves it over the store, so the store always holds a whole
// list; a store that cannot be used is set aside as "<store>.damaged".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/json_reader.h"
#include "src/reports/sent_reports.h"

namespace pugil {

inline constexpr const char* kBugReportStoreName = "bug_reports.json";
// The largest store that is read: thirty reports with their descriptions and the developer's replies take a small
// part of it. A larger store counts as damaged and is set aside unread, and no save writes one.
inline constexpr uint64_t kReportStoreMaxBytes = 8u * 1024 * 1024;

// Replaces the list with the valid reports of the store (newest first, at most 30), or empties it. Reads at most
// kReportStoreMaxBytes of the store.
void BugReportHistory_Load(const std::filesystem::path& store, std::vector<TrackedReport>& reports);
// True when the store now holds the whole list; false when it still holds what it held before (also for a list
// whose document would be larger than kReportStoreMaxBytes).
bool BugReportHistory_Save(const std::filesystem::path& store, const std::vector<TrackedReport>& reports);
// The store's document for the list, on one line.
std::string BugReportHistoryDocument(const std::vector<TrackedReport>& reports);

// `"key":` and the quoted value, then a comma.
void WriteJsonStringMember(std::string& out, const char* key, std::string_view value);
// The string member of that key, or empty when the value is no object or the member is no string.
std::string ReadJsonStringMember(const lumo::update::json::Value& value, std::string_view key);

}  // namespace pugil
