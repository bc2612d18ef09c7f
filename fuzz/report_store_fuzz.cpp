// The sent-report store file on any bytes: the load never fails loudly; what it keeps is at most 30 reports,
// newest first, each with a valid ticket, receipt and status; a store it could not use, or one larger than the bound
// on what is read, is set aside; and the list it kept, saved again, loads back as the same list.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/reports/report_store.h"

namespace {

bool Same(const pugil::TrackedReport& a, const pugil::TrackedReport& b) {
  return a.ticket == b.ticket && a.receipt == b.receipt && a.submitted_at == b.submitted_at &&
         a.description == b.description && a.log_file == b.log_file && a.launcher_version == b.launcher_version &&
         a.guest == b.guest && a.platform == b.platform && a.operating_system == b.operating_system &&
         a.status == b.status && a.status_updated_at == b.status_updated_at && a.fixed_version == b.fixed_version &&
         a.player_message == b.player_message && a.unseen == b.unseen && a.message_unseen == b.message_unseen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = pugil::fuzz::ScratchFolder("report_store");
  const fs::path store = folder / "bug_reports.json";
  std::error_code ec;
  fs::remove(fs::path(store) += ".damaged", ec);
  {
    std::ofstream out(store, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::vector<pugil::TrackedReport> reports;
  pugil::BugReportHistory_Load(store, reports);
  FUZZ_CHECK(reports.size() <= 30);
  for (size_t i = 0; i < reports.size(); ++i) {
    FUZZ_CHECK(pugil::IsReportTicket(reports[i].ticket));
    FUZZ_CHECK(pugil::IsReportReceipt(reports[i].receipt));
    FUZZ_CHECK(pugil::ReportStatusLabel(reports[i].status) != nullptr);
    FUZZ_CHECK(!reports[i].message_unseen || !reports[i].player_message.empty());
    if (i > 0) FUZZ_CHECK(reports[i - 1].submitted_at >= reports[i].submitted_at);
  }
  const bool set_aside = fs::exists(fs::path(store) += ".damaged");
  FUZZ_CHECK(set_aside != fs::exists(store));
  FUZZ_CHECK(!set_aside || reports.empty());
  FUZZ_CHECK(size <= pugil::kReportStoreMaxBytes || set_aside);
  FUZZ_CHECK(pugil::BugReportHistory_Save(store, reports));
  std::vector<pugil::TrackedReport> again;
  pugil::BugReportHistory_Load(store, again);
  FUZZ_CHECK(again.size() == reports.size());
  for (size_t i = 0; i < again.size(); ++i) FUZZ_CHECK(Same(again[i], reports[i]));
  return 0;
}
