// The bug-report page's incident calls answered from the test: what it was given is kept, the answers are the
// test's, and a status check can be held running until the test lets it end.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "src/launcher/online_seams.h"

namespace launcher_page_test {

inline const std::string kReceipt(64, 'a');

// Answers the incident calls from the test and keeps what it was given.
class FakeIncidentService : public pugil::online::IncidentService {
 public:
  pugil::online::Identity LoadOrCreateIdentity(const std::filesystem::path& folder) override {
    std::lock_guard lock(mutex);
    identity_folders.push_back(folder);
    return {std::string(64, 'c'), "ABCD-EFGH"};
  }
  pugil::BugReportReceipt FileBugReport(const pugil::online::IncidentServiceConfig& config,
                                        const pugil::online::Identity&,
                                        const pugil::BugReportPackage& package) override {
    std::lock_guard lock(mutex);
    sent.push_back(package);
    configs.push_back(config);
    return receipt;
  }
  pugil::online::StatusCheck FetchReportStatuses(const pugil::online::IncidentServiceConfig&,
                                                 const pugil::online::Identity& identity,
                                                 const std::vector<pugil::TrackedReport>& reports) override {
    std::unique_lock lock(mutex);
    asked.push_back(reports.size());
    fetch_identities.push_back(identity.friend_code);
    released.wait(lock, [this] { return !hold_checks; });
    return status_check;
  }
  // While held, a status check stays running until Release.
  void HoldChecks() {
    std::lock_guard lock(mutex);
    hold_checks = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      hold_checks = false;
    }
    released.notify_all();
  }
  pugil::online::SentReportRead FetchSentReport(const pugil::online::IncidentServiceConfig&,
                                                const pugil::online::Identity& identity,
                                                const pugil::TrackedReport& report) override {
    std::lock_guard lock(mutex);
    read_tickets.push_back(report.ticket);
    fetch_identities.push_back(identity.friend_code);
    return sent_read;
  }

  std::mutex mutex;
  std::condition_variable released;
  bool hold_checks = false;
  pugil::BugReportReceipt receipt{pugil::BugReportOutcome::Sent, "PUGL-ABC234", kReceipt, 1700000000000};
  pugil::online::StatusCheck status_check;
  pugil::online::SentReportRead sent_read;
  std::vector<pugil::BugReportPackage> sent;
  std::vector<pugil::online::IncidentServiceConfig> configs;
  std::vector<std::filesystem::path> identity_folders;
  std::vector<size_t> asked;
  std::vector<std::string> read_tickets;
  // The friend codes the status checks and read-backs signed in with.
  std::vector<std::string> fetch_identities;
};

}  // namespace launcher_page_test
