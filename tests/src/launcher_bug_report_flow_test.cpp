#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "src/install/host_description.h"
#include "src/launcher/bug_report_page.h"
#include "src/launcher/online_seams.h"
#include "tests/src/fake_incident_service.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/support/temp_folder.h"

namespace {

using pugil::testing::TempFolder;

using launcher_page_test::FakeIncidentService;
using launcher_page_test::kReceipt;

// Waits until the worker is done; the bound only ends a test that would otherwise hang.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 12000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class LauncherBugReportFlow : public ::testing::Test {
 protected:
  LauncherBugReportFlow() {
    pugil::online::SetIncidentService(service_);
    std::filesystem::create_directories(folder_ / "logs");
    TempFolder::Write((folder_ / "logs" / "pugil_hd_port_001.log").string(),
                      "Guest memory arena mapped\nBoxerAl joined from 192.168.0.7\nfighting\n");
    store_.values["pugil_online_name"] = "Boxer Al";
    store_.values["pugil_player_1_name"] = "Player 1";
    store_.values["pugil_player_2_name"] = "player 2";  // differs from its hint in case only: listed
    context_ = pugil::MakeBugReportContext({"0.4.0", "base013", "Windows", "Linux", "Vela SDK 0.10.0"}, &store_);
    // A build that names its online service; the fake answers for it and nothing is reached.
    context_.service.endpoint = "ws://127.0.0.1:9/";
  }
  ~LauncherBugReportFlow() override { pugil::online::SetIncidentService(nullptr); }

  std::unique_ptr<pugil::BugReportPage> MakePage() {
    auto page = std::make_unique<pugil::BugReportPage>(folder_ / "logs", std::filesystem::path(), folder_ / "data",
                                                       std::vector<std::filesystem::path>{folder_ / "game"});
    page->ListLogs();
    return page;
  }
  // Waits for the package being built and takes it over, as the page's next frame does.
  static void Prepare(pugil::BugReportPage& page) {
    ASSERT_TRUE(page.preparation);
    ASSERT_TRUE(WaitFor([&] { return page.preparation->done.load(); }));
    EXPECT_TRUE(page.CompletePreparation());
    EXPECT_FALSE(page.preparation);
  }
  void Deliver(pugil::BugReportPage& page) {
    if (page.preparation) Prepare(page);
    ASSERT_TRUE(page.delivery);
    ASSERT_TRUE(WaitFor([&] { return page.delivery->done.load(); }));
    EXPECT_TRUE(page.CompleteDelivery());
  }
  // Frames of the launcher with the page, keeping the texts they translated (launcher_page_test::RecordedTexts).
  static void RecordTexts(lumo_test::Harness& harness, lumo::Launcher& launcher, int frames) {
    lumo::SetTranslator(launcher_page_test::RecordText);
    launcher_page_test::RecordedTexts().clear();
    for (int i = 0; i < frames; ++i) harness.Frame(launcher);
    lumo::SetTranslator(nullptr);
  }
  // Two frames of the page drawn for the context, keeping their texts.
  void DrawRecordingTexts(pugil::BugReportPage& page, const pugil::BugReportContext& context) {
    lumo_test::Harness harness;
    std::function<void(lumo::Ui&)> draw = [&](lumo::Ui& ui) { page.Draw(ui, context); };
    lumo::Launcher launcher(lumo_test::OnePage(&store_, &draw));
    RecordTexts(harness, launcher, 2);
  }
  void CollectCheck(pugil::MyReports& reports) {
    ASSERT_TRUE(WaitFor([&] { return !reports.check || reports.check->done.load(); }));
    reports.CollectResults();
  }

  TempFolder folder_;
  std::shared_ptr<FakeIncidentService> service_ = std::make_shared<FakeIncidentService>();
  lumo_test::MemoryStore store_;
  pugil::BugReportContext context_;
};

TEST_F(LauncherBugReportFlow, ContextCarriesTheCleanedNamesAndTheIncidentSettings) {
  EXPECT_EQ(context_.online_name, "BoxerAl");
  EXPECT_EQ(context_.service.player_name, "BoxerAl");
  EXPECT_EQ(context_.local_player_names, std::vector<std::string>{"player 2"});
  EXPECT_EQ(context_.service.build, 3);
  EXPECT_EQ(context_.service.sign_in_timeout_ms, 8000);
  EXPECT_EQ(context_.service.request_timeout_ms, 20000);
  EXPECT_EQ(context_.service.guest, "base013");
  EXPECT_FALSE(context_.takes_reports);
  EXPECT_EQ(pugil::GatherBuildFacts(1).guest, "tu023");
  EXPECT_EQ(pugil::GatherBuildFacts(0).guest, "base013");
}

// The report names the platform the program runs on; the incident service's sign-in keeps naming the build as the
// online service does.
TEST_F(LauncherBugReportFlow, TheReportNamesThePlatformItRunsOn) {
  const pugil::BuildFacts facts = pugil::GatherBuildFacts(0);
  EXPECT_EQ(facts.platform, pugil::DescribePlatform());
#ifdef __linux__
  EXPECT_EQ(facts.platform, "Linux");
#endif
  const pugil::BugReportContext context = pugil::MakeBugReportContext(facts, nullptr);
  EXPECT_EQ(context.platform, facts.platform);
  EXPECT_EQ(context.Facts().platform, facts.platform);
  EXPECT_EQ(context.service.platform, "Windows");
}

TEST_F(LauncherBugReportFlow, ComposeSendStoreListAndCheckStatus) {
  auto page = MakePage();
  ASSERT_EQ(page->logs.size(), 1u);
  // Nine characters with blanks around them are refused, ten pass.
  page->SetDescription("  \n123456789 \t");
  EXPECT_FALSE(page->Send(context_, 1.0));
  EXPECT_EQ(page->validation, 1);
  EXPECT_TRUE(page->focus_request);
  page->SetDescription("  \nThe game froze  \t");
  // The preview is what goes out.
  page->TogglePreview(context_, 2.0);
  Prepare(*page);
  ASSERT_TRUE(page->preview_package);
  EXPECT_NE(page->preview_text.find("<name> joined from <ipv4>"), std::string::npos) << page->preview_text;
  EXPECT_EQ(page->preview_text.find("BoxerAl"), std::string::npos);
  const auto previewed = page->preview_package;
  ASSERT_TRUE(page->Send(context_, 3.0));
  EXPECT_EQ(page->delivery->package, previewed);
  EXPECT_TRUE(page->SendingDisabled(context_));
  Deliver(*page);
  ASSERT_EQ(service_->sent.size(), 1u);
  EXPECT_EQ(service_->identity_folders[0], folder_ / "data");
  ASSERT_EQ(service_->sent[0].fields.size(), 9u);
  EXPECT_EQ(service_->sent[0].fields[8].value, "Guest memory arena mapped\n<name> joined from <ipv4>\nfighting\n");
  ASSERT_TRUE(page->last_receipt);
  EXPECT_EQ(page->last_receipt->outcome, pugil::BugReportOutcome::Sent);
  EXPECT_TRUE(page->stored_in_my_reports);
  EXPECT_EQ(page->Description(), "");
  EXPECT_FALSE(page->preview_package);

  // Stored, owner-only, and listed again by a new page.
  const std::filesystem::path store = folder_ / "data" / "bug_reports.json";
  struct stat info {};
  ASSERT_EQ(::stat(store.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data" / "bug_reports.json.new"));
  auto again = MakePage();
  ASSERT_EQ(again->my_reports.reports.size(), 1u);
  const pugil::TrackedReport& stored = again->my_reports.reports[0];
  EXPECT_EQ(stored.ticket, "PUGL-ABC234");
  EXPECT_EQ(stored.status, "new");
  EXPECT_EQ(stored.status_updated_at, 1700000000000);
  EXPECT_EQ(stored.description, "The game froze");
  EXPECT_EQ(stored.log_file, "pugil_hd_port_001.log");

  // A reply comes in with the next check.
  service_->status_check = {true, true, {{"PUGL-ABC234", "fixed", 1700000500000, "0.4.1", "Thanks, fixed."}}};
  pugil::MyReports& mine = again->my_reports;
  service_->HoldChecks();
  ASSERT_TRUE(mine.StartStatusCheck(context_, true));
  EXPECT_FALSE(mine.StartStatusCheck(context_, true));  // one at a time
  service_->Release();
  CollectCheck(mine);
  EXPECT_EQ(service_->asked, std::vector<size_t>{1});
  // The check signs in as the player who sent the report, from the folder of the store.
  EXPECT_EQ(service_->fetch_identities, std::vector<std::string>{"ABCD-EFGH"});
  EXPECT_EQ(service_->identity_folders.back(), folder_ / "data");
  EXPECT_TRUE(mine.reports[0].unseen);
  EXPECT_TRUE(mine.reports[0].message_unseen);
  EXPECT_TRUE(mine.Badge());
  EXPECT_EQ(pugil::ReportStatusLine(mine.reports[0]), "Fixed in version 0.4.1");
  EXPECT_FALSE(mine.check_failed_notice);
  // Saved: a third page sees the reply too.
  auto third = MakePage();
  EXPECT_TRUE(third->my_reports.reports[0].message_unseen);
  // Opening the card marks it seen and remembers the reply for the card.
  mine.ToggleDetails("PUGL-ABC234");
  mine.MarkSeen(mine.reports[0]);
  EXPECT_EQ(mine.reply_marked_ticket, "PUGL-ABC234");
  EXPECT_FALSE(mine.Badge());
}

// Preview and Send build the package on a worker thread: the page's frame goes on meanwhile and says the report is
// being prepared, its inputs cannot change under the build, and a change made anyway drops the late result. The
// build is held at its gate while the test looks, so the worker cannot finish first.
TEST_F(LauncherBugReportFlow, ThePackageIsBuiltOffTheFrameWhileThePageSaysItIsBeingPrepared) {
  auto page = MakePage();
  std::promise<void> open_gate;
  std::shared_future<void> opened = open_gate.get_future().share();
  std::atomic<int> held{0};
  page->build_gate = [opened, &held] {
    ++held;
    opened.wait();
  };
  page->SetDescription("The game froze at round two");
  page->TogglePreview(context_, 1.0);
  ASSERT_TRUE(page->Preparing());
  EXPECT_FALSE(page->preview_package);
  EXPECT_TRUE(page->SendingDisabled(context_));
  EXPECT_FALSE(page->Send(context_, 1.5)) << "one build at a time";
  DrawRecordingTexts(*page, context_);
  const auto seen = &launcher_page_test::TextRecorded;
  EXPECT_TRUE(seen(pugil::kPreparingReportTitle));
  EXPECT_TRUE(seen("Preparing..."));
  EXPECT_TRUE(page->Preparing()) << "the frames did not wait for the build";
  open_gate.set_value();
  Prepare(*page);
  ASSERT_TRUE(page->preview_package);
  EXPECT_NE(page->preview_text.find("<name> joined from <ipv4>"), std::string::npos) << page->preview_text;
  page->ClosePreview();

  // A send builds first and delivers once the package is there.
  std::promise<void> send_gate;
  opened = send_gate.get_future().share();
  page->build_gate = [opened] { opened.wait(); };
  ASSERT_TRUE(page->Send(context_, 2.0));
  EXPECT_TRUE(page->Preparing());
  EXPECT_FALSE(page->delivery);
  DrawRecordingTexts(*page, context_);
  EXPECT_TRUE(seen(pugil::kPreparingReportTitle));
  EXPECT_FALSE(seen("Sending your report..."));
  {
    std::lock_guard lock(service_->mutex);
    EXPECT_TRUE(service_->sent.empty());
  }
  send_gate.set_value();
  Deliver(*page);
  ASSERT_EQ(service_->sent.size(), 1u);
  EXPECT_EQ(service_->sent[0].fields[0].value, "The game froze at round two");

  // A description changed while its package is built drops that build: its result never shows.
  std::promise<void> late_gate;
  opened = late_gate.get_future().share();
  page->build_gate = [opened] { opened.wait(); };
  page->SetDescription("First words of a report");
  page->TogglePreview(context_, 3.0);
  const std::shared_ptr<pugil::BugReportPage::Preparation> dropped = page->preparation;
  ASSERT_TRUE(dropped);
  page->SetDescription("Other words of a report");
  EXPECT_FALSE(page->Preparing());
  late_gate.set_value();
  ASSERT_TRUE(WaitFor([&] { return dropped->done.load(); }));
  EXPECT_FALSE(page->CompletePreparation());
  EXPECT_FALSE(page->preview_package);
  EXPECT_EQ(held.load(), 1);
}

TEST_F(LauncherBugReportFlow, AutomaticChecksWaitThirtySecondsAndFailQuietly) {
  auto page = MakePage();
  pugil::MyReports& mine = page->my_reports;
  EXPECT_FALSE(mine.StartStatusCheck(context_, false));  // nothing stored: no check
  mine.reports.push_back(pugil::TrackedReport{"PUGL-ABC234", kReceipt, 5});
  auto now = std::chrono::steady_clock::now();
  mine.now = [&] { return now; };
  ASSERT_TRUE(mine.StartStatusCheckOnOpen(context_));
  CollectCheck(mine);
  EXPECT_FALSE(mine.check_failed_notice);  // automatic: no notice
  now += std::chrono::seconds(29);
  EXPECT_FALSE(mine.StartStatusCheckOnOpen(context_));
  now += std::chrono::seconds(1);
  ASSERT_TRUE(mine.StartStatusCheckOnOpen(context_));
  CollectCheck(mine);
  ASSERT_TRUE(mine.StartStatusCheck(context_, true));  // Refresh has no time limit
  CollectCheck(mine);
  EXPECT_TRUE(mine.check_failed_notice);
  service_->status_check = {true, false, {}};
  ASSERT_TRUE(mine.StartStatusCheck(context_, true));
  CollectCheck(mine);
  EXPECT_FALSE(mine.check_failed_notice);
  EXPECT_TRUE(mine.statuses_unsupported);
  // A refused status check hides the statuses only: a report can still be sent.
  EXPECT_FALSE(page->SendingDisabled(context_));
  EXPECT_FALSE(page->ServiceCannotTakeReports(context_));
}

// Where Send cannot send a report now, a line at the button says why, and it is drawn; where it can, there is
// none. A send being prepared or delivered says so in its card under the button instead, and a refused status
// check is no reason at all.
TEST_F(LauncherBugReportFlow, WhereSendCannotSendALineAtTheButtonSaysWhy) {
  std::promise<void> gate;
  const std::shared_future<void> opened = gate.get_future().share();
  const struct {
    const char* name;
    std::function<void(pugil::BugReportPage&, pugil::BugReportContext&)> set;
    const char* line;
    bool disabled;
  } cases[] = {
      {"ready to send", [](auto&, auto&) {}, nullptr, false},
      {"no service named", [](auto&, auto& context) { context.service.endpoint.clear(); },
       pugil::kSendUnavailableNoServiceText, false},
      {"no service named, Send pressed",
       [](auto& page, auto& context) {
         context.service.endpoint.clear();
         page.Send(context, 1.0);
       },
       nullptr, false},
      {"the service says it takes no reports", [](auto&, auto& context) { context.takes_reports = false; },
       pugil::kSendUnavailableServiceText, true},
      {"a filing refused for want of reports", [](auto& page, auto&) { page.service_refused_reports = true; },
       pugil::kSendUnavailableServiceText, true},
      {"the status check refused", [](auto& page, auto&) { page.my_reports.statuses_unsupported = true; }, nullptr,
       false},
      {"the preview being prepared",
       [opened](auto& page, auto& context) {
         page.build_gate = [opened] { opened.wait(); };
         page.TogglePreview(context, 1.0);
       },
       pugil::kSendUnavailablePreviewText, true},
      {"the report being prepared for sending",
       [opened](auto& page, auto& context) {
         page.build_gate = [opened] { opened.wait(); };
         page.Send(context, 1.0);
       },
       nullptr, true},
      {"the report being sent",
       [](auto& page, auto&) { page.delivery = std::make_shared<pugil::BugReportPage::Delivery>(); }, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = MakePage();
    page->SetDescription("It does not start at all");
    pugil::BugReportContext context = context_;
    c.set(*page, context);
    const char* line = page->SendUnavailableReason(context);
    EXPECT_STREQ(line, c.line);
    EXPECT_EQ(page->SendingDisabled(context), c.disabled);
    DrawRecordingTexts(*page, context);
    for (const char* text : {pugil::kSendUnavailableNoServiceText, pugil::kSendUnavailableServiceText,
                             pugil::kSendUnavailablePreviewText}) {
      EXPECT_EQ(launcher_page_test::TextRecorded(text), line != nullptr && std::string_view(line) == text) << text;
    }
  }
  gate.set_value();
}

TEST_F(LauncherBugReportFlow, FailedSendsKeepTheTextAndAServiceWithoutReportsStopsSending) {
  auto page = MakePage();
  page->SetDescription("It does not start at all");
  service_->receipt = {pugil::BugReportOutcome::Unreachable, "", "", 0};
  ASSERT_TRUE(page->Send(context_, 1.0));
  Deliver(*page);
  EXPECT_EQ(page->last_receipt->outcome, pugil::BugReportOutcome::Unreachable);
  EXPECT_EQ(page->Description(), "It does not start at all");
  EXPECT_TRUE(page->my_reports.reports.empty());
  EXPECT_FALSE(page->SendingDisabled(context_));
  service_->receipt = {pugil::BugReportOutcome::ServiceWithoutReports, "", "", 0};
  ASSERT_TRUE(page->Send(context_, 2.0));
  Deliver(*page);
  EXPECT_TRUE(page->service_refused_reports);
  EXPECT_FALSE(page->Send(context_, 3.0));
  // A service that said it takes no reports blocks sending too.
  auto other = MakePage();
  other->SetDescription("It does not start at all");
  context_.takes_reports = false;
  EXPECT_FALSE(other->Send(context_, 1.0));
}

// A build that names no online service cannot send any report: Send reaches nothing, says so in the player's
// words instead of blaming the connection, and keeps the text and the chosen log.
TEST_F(LauncherBugReportFlow, WithoutAServiceSendSaysThisBuildHasNoneAndKeepsTheReport) {
  pugil::BugReportContext context =
      pugil::MakeBugReportContext({"0.4.0", "base013", "Windows", "Linux", "Vela SDK 0.10.0"}, &store_);
  ASSERT_EQ(context.service.endpoint, "") << "no lobby is named in the tests' environment";
  auto page = MakePage();
  page->SetDescription("It does not start at all");
  EXPECT_FALSE(page->Send(context, 1.0));
  EXPECT_EQ(page->delivery, nullptr) << "nothing is sent";
  EXPECT_TRUE(page->no_report_service);
  EXPECT_EQ(page->Description(), "It does not start at all");
  ASSERT_FALSE(page->logs.empty());
  EXPECT_EQ(page->logs[page->selected_log].file_name, "pugil_hd_port_001.log");
  {
    std::lock_guard lock(service_->mutex);
    EXPECT_TRUE(service_->sent.empty());
  }

  DrawRecordingTexts(*page, context);
  const auto seen = &launcher_page_test::TextRecorded;
  EXPECT_TRUE(seen("This build has no report service"));
  // The text is in memory only: the card says it lasts until the program ends, and promises nothing else.
  EXPECT_TRUE(seen(pugil::kNoReportServiceDetail));
  EXPECT_NE(std::string_view(pugil::kNoReportServiceDetail).find("until the program ends"), std::string_view::npos);
  EXPECT_EQ(std::string_view(pugil::kNoReportServiceDetail).find("kept on this PC"), std::string_view::npos);
  EXPECT_FALSE(seen("Cannot reach the online service"));
}

TEST_F(LauncherBugReportFlow, AcceptedWithoutReceiptIsNotStoredAndSameTicketReplaces) {
  auto page = MakePage();
  page->SetDescription("First report text");
  service_->receipt = {pugil::BugReportOutcome::Sent, "PUGL-ABC234", "", 10};
  ASSERT_TRUE(page->Send(context_, 1.0));
  Deliver(*page);
  EXPECT_FALSE(page->stored_in_my_reports);
  EXPECT_TRUE(page->my_reports.reports.empty());
  service_->receipt = {pugil::BugReportOutcome::Sent, "PUGL-ABC234", kReceipt, 20};
  page->SetDescription("Second report text");
  ASSERT_TRUE(page->Send(context_, 2.0));
  Deliver(*page);
  page->SetDescription("Third report text");
  service_->receipt = {pugil::BugReportOutcome::Sent, "PUGL-ABC234", kReceipt, 30};
  ASSERT_TRUE(page->Send(context_, 3.0));
  Deliver(*page);
  ASSERT_EQ(page->my_reports.reports.size(), 1u);
  EXPECT_EQ(page->my_reports.reports[0].description, "Third report text");
}

TEST_F(LauncherBugReportFlow, NoLogsMeansNothingIsSent) {
  std::filesystem::remove(folder_ / "logs" / "pugil_hd_port_001.log");
  auto page = MakePage();
  page->SetDescription("A long enough description");
  EXPECT_FALSE(page->Send(context_, 1.0));
  EXPECT_EQ(page->validation, 2);
  EXPECT_TRUE(service_->sent.empty());
}

TEST_F(LauncherBugReportFlow, ReadBackShowsWhatWasSentOnlyForTheOpenReport) {
  auto page = MakePage();
  pugil::MyReports& mine = page->my_reports;
  mine.reports.push_back(pugil::TrackedReport{"PUGL-ABC234", kReceipt, 5});
  const std::vector<pugil::BugReportField> fields = {{"description", "Description", "text"}};
  service_->sent_read = {true, fields};
  ASSERT_TRUE(mine.ToggleSentContent(mine.reports[0], context_));
  EXPECT_FALSE(mine.ToggleSentContent(mine.reports[0], context_));  // loading
  ASSERT_TRUE(WaitFor([&] { return mine.read->done.load(); }));
  mine.CollectResults();
  EXPECT_EQ(mine.sent_text, pugil::FormatBugReportText(fields));
  EXPECT_FALSE(mine.sent_not_available);
  // Hide, then a report the service no longer holds.
  ASSERT_TRUE(mine.ToggleSentContent(mine.reports[0], context_));
  EXPECT_TRUE(mine.sent_ticket.empty());
  service_->sent_read = {true, std::nullopt};
  ASSERT_TRUE(mine.ToggleSentContent(mine.reports[0], context_));
  ASSERT_TRUE(WaitFor([&] { return mine.read->done.load(); }));
  mine.CollectResults();
  EXPECT_TRUE(mine.sent_not_available);
  // A late answer after the card was switched is dropped.
  service_->sent_read = {false, std::nullopt};
  mine.ToggleDetails("PUGL-ABC234");
  ASSERT_TRUE(mine.ToggleSentContent(mine.reports[0], context_));
  mine.ToggleDetails("PUGL-ABC234");  // closed: read-back state reset
  ASSERT_TRUE(WaitFor([&] { return mine.read->done.load(); }));
  mine.CollectResults();
  EXPECT_FALSE(mine.sent_load_failed);
  EXPECT_FALSE(mine.read);
  mine.Remove("PUGL-ABC234");
  EXPECT_TRUE(mine.reports.empty());
}

TEST(LauncherBugReportTexts, DescriptionKeepsFiveHundredCharacters) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "\xC3\xA9";
  char buffer[pugil::BugReportPage::kDescriptionBytes] = {};
  std::memcpy(buffer, text.data(), 1200);
  ImGuiInputTextCallbackData data;
  data.Buf = buffer;
  data.BufSize = sizeof(buffer);
  data.BufTextLen = 1200;
  data.CursorPos = 1200;
  EXPECT_EQ(pugil::LimitDescription(&data), 0);
  EXPECT_EQ(data.BufTextLen, 1000);
  EXPECT_EQ(pugil::CountCodePoints(buffer), 500u);
}

// The page drawn in a launcher frame shows the result card and the list.

TEST_F(LauncherBugReportFlow, DrawnPageShowsTheResultAndMyReports) {
  auto page = MakePage();
  page->SetDescription("Something broke badly");
  ASSERT_TRUE(page->Send(context_, 1.0));
  Prepare(*page);
  ASSERT_TRUE(WaitFor([&] { return page->delivery->done.load(); }));
  lumo_test::Harness harness;
  std::function<void(lumo::Ui&)> draw = [&](lumo::Ui& ui) { page->Draw(ui, context_); };
  lumo::Launcher launcher(lumo_test::OnePage(&store_, &draw));
  RecordTexts(harness, launcher, 2);
  const auto seen = &launcher_page_test::TextRecorded;
  EXPECT_TRUE(seen("Report sent successfully"));
  EXPECT_TRUE(seen("Copy report ID"));
  EXPECT_TRUE(seen("My reports"));
  EXPECT_TRUE(seen("View details"));
  EXPECT_TRUE(seen("Last gameplay"));
  EXPECT_FALSE(seen("The online service you use cannot take reports yet, so this version cannot send one."));
  page->my_reports.ToggleDetails("PUGL-ABC234");
  launcher_page_test::RecordedTexts().clear();
  lumo::SetTranslator(launcher_page_test::RecordText);
  harness.Frame(launcher);
  lumo::SetTranslator(nullptr);
  EXPECT_TRUE(seen("Hide details"));
  EXPECT_TRUE(seen("What was sent"));
  EXPECT_TRUE(seen("Remove from this PC"));
}

// The description box reached with the arrow keys takes what is typed from its first character on, after the text
// it holds; Space opens it and types nothing.
TEST_F(LauncherBugReportFlow, TheFocusedDescriptionBoxTakesWhatIsTyped) {
  struct Case {
    const char* held;
    const char* typed;
    const char* expected;
  };
  for (const Case& c : {Case{"", "abc", "abc"}, Case{"", "def ghi", "def ghi"},
                        Case{"The fight froze", ", again", "The fight froze, again"},
                        Case{"The fight froze", "  at once", "The fight froze at once"}}) {
    SCOPED_TRACE(c.typed);
    auto page = MakePage();
    page->SetDescription(c.held);
    lumo_test::Harness harness;
    ImGuiID box = 0;
    std::function<void(lumo::Ui&)> draw = [&](lumo::Ui& ui) {
      page->Draw(ui, context_);
      box = ImGui::GetID("##description");
    };
    lumo::Launcher launcher(lumo_test::OnePage(&store_, &draw));
    harness.Frame(launcher);
    ASSERT_TRUE(harness.Reach(launcher, box, {40, 39, 40, 40}));  // Down shows the focus, Right enters the page
    harness.Type(launcher, c.typed);
    EXPECT_EQ(page->Description(), c.expected);
    EXPECT_EQ(ImGui::GetActiveID(), box);
  }
}

// In the description box, Escape leaves the box with what was typed, and Tab goes on to the next control.
TEST_F(LauncherBugReportFlow, EscapeKeepsTheTypedDescriptionAndTabMovesOn) {
  auto page = MakePage();
  lumo_test::Harness harness;
  ImGuiID box = 0;
  std::function<void(lumo::Ui&)> draw = [&](lumo::Ui& ui) {
    page->Draw(ui, context_);
    box = ImGui::GetID("##description");
  };
  lumo::Launcher launcher(lumo_test::OnePage(&store_, &draw));
  ImGuiIO& io = ImGui::GetIO();
  harness.Frame(launcher);
  // The box is the page's first control: a click into it starts the edit.
  ImGuiWindow* body = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (std::string_view(window->Name).find("##page_body") != std::string_view::npos) body = window;
  }
  ASSERT_NE(body, nullptr);
  const ImVec2 inside(body->InnerRect.Min.x + 60.0f, body->InnerRect.Min.y + 80.0f);
  const auto type = [&](const char* text) {
    for (const char* c = text; *c; ++c) io.AddInputCharacter(static_cast<unsigned char>(*c));
    harness.Frame(launcher);
  };
  for (int attempt = 0; attempt < 8 && ImGui::GetActiveID() != box; ++attempt) {
    harness.Click(launcher, ImVec2(inside.x, inside.y + 10.0f * float(attempt)));
  }
  ASSERT_EQ(ImGui::GetActiveID(), box);
  type("The fight froze");
  EXPECT_EQ(harness.Tap(launcher, 27), lumo::FrameResult::Running);
  harness.Frame(launcher);
  EXPECT_EQ(page->Description(), "The fight froze");
  EXPECT_NE(ImGui::GetActiveID(), box);

  // Back into the box: Tab leaves it for the next control and keeps the text.
  for (int attempt = 0; attempt < 8 && ImGui::GetActiveID() != box; ++attempt) {
    harness.Click(launcher, ImVec2(inside.x, inside.y + 10.0f * float(attempt)));
  }
  ASSERT_EQ(ImGui::GetActiveID(), box);
  harness.Tap(launcher, 35);  // End: after the text, wherever the click put the cursor
  type(" at round two");
  harness.Tap(launcher, 9);
  harness.Frame(launcher);
  EXPECT_EQ(page->Description(), "The fight froze at round two");
  EXPECT_NE(ImGui::GetActiveID(), box);
  EXPECT_NE(ImGui::GetFocusID(), box);
  EXPECT_NE(ImGui::GetFocusID(), 0u);
}

}  // namespace
