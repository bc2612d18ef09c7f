/*
 * Checks how the list of tracked bug reports is kept on disk as one JSON file. Most tests write a
 * store by hand, load it and look at both the resulting list and the folder, since a damaged store
 * is moved to a ".damaged" name instead of being deleted. Others save a list and inspect the
 * bytes, the mode and what became of the ".new" file a save goes through. The loads and saves that
 * might block on a pipe run on a second thread with a time limit.
 */
#include "src/reports/report_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::TrackedReport;
using pugil::testing::ReadFile;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;

// A receipt passes the load's check with 64 lower-case characters like these;
// InvalidReportsAreDroppedAlone shows 63, 65 and upper case being refused.
const std::string kStoreReceipt(64, 'a');

// Builds the smallest report the load accepts. The extra members are raw JSON without a leading
// comma, so Report("\"unseen\":true") ends in "status":"new","unseen":true}. Nothing is escaped or
// checked here, which lets the tests pass in broken members on purpose.
std::string Report(const std::string& members) {
  return "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + kStoreReceipt + "\",\"status\":\"new\"" +
         (members.empty() ? "" : "," + members) + "}";
}
// The reports are joined by the caller with commas. Store("") must stay byte for byte what a save
// of an empty list writes, because several tests compare a saved file with it.
std::string Store(const std::string& reports) { return "{\"version\":1,\"reports\":[" + reports + "]}"; }

// GoogleTest builds a new fixture for each test, so no test sees the store or the damaged copies
// of another.
class StoreTest : public ::testing::Test {
 protected:
  std::vector<TrackedReport> Load(const std::string& text) {
    WriteFile(store_, text);
    // The list starts with one default report, so an empty result proves that the load cleared it
    // and did not merely leave it alone.
    std::vector<TrackedReport> reports = {TrackedReport{}};
    pugil::BugReportHistory_Load(store_, reports);
    return reports;
  }

  // Has to be declared before the two paths below, whose initializers call dir_.path(); members
  // are initialized in the order of declaration.
  TempDir dir_;
  fs::path store_ = dir_.path() / "bug_reports.json";
  fs::path damaged_ = dir_.path() / "bug_reports.json.damaged";
};

TEST_F(StoreTest, NoStoreIsAnEmptyListAndCreatesNothing) {
  std::vector<TrackedReport> reports = {TrackedReport{}};
  pugil::BugReportHistory_Load(store_, reports);
  EXPECT_TRUE(reports.empty());
  // The folder must be empty too: a missing store leads to neither a new store nor a damaged copy.
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(StoreTest, EmptyListAndNewRecordAreWrittenExactly) {
  ASSERT_TRUE(pugil::BugReportHistory_Save(store_, {}));
  EXPECT_EQ(ReadFile(store_), "{\"version\":1,\"reports\":[]}");
  EXPECT_TRUE(Load(ReadFile(store_)).empty());
  EXPECT_FALSE(fs::exists(damaged_));
  // Pins the order of the members and their defaults. A change to either alters the format on disk
  // and has to be made here as well.
  EXPECT_EQ(pugil::BugReportHistoryDocument({TrackedReport{}}),
            "{\"version\":1,\"reports\":[{\"ticket\":\"\",\"receipt\":\"\",\"submitted_at\":0,\"description\":\"\","
            "\"log_file\":\"\",\"launcher_version\":\"\",\"guest\":\"\",\"platform\":\"\",\"operating_system\":\"\","
            "\"status\":\"new\",\"status_updated_at\":0,\"fixed_version\":\"\",\"player_message\":\"\","
            "\"unseen\":false,\"message_unseen\":false}]}");
  // The save does not apply the load's checks: it succeeds with a record that the next load drops.
  ASSERT_TRUE(pugil::BugReportHistory_Save(store_, {TrackedReport{}}));
  EXPECT_TRUE(Load(ReadFile(store_)).empty());  // its empty ticket fails the check
}

TEST_F(StoreTest, UnusableStoresAreSetAside) {
  // In turn: no report list, a list as the root, an object in place of the list, a version alone,
  // an empty file, text after the end, a UTF-8 sequence cut after its first byte, and a key given
  // twice in one report. The last two show that a fault inside a single report condemns the whole
  // store.
  for (const std::string& text : {std::string("{}"), std::string("[]"), std::string("{\"reports\":{}}"),
                                  std::string("{\"version\":1}"), std::string(), Store("") + " x",
                                  Store(Report("\"description\":\"\xC3\"")), Store(Report("\"a\":1,\"a\":2"))}) {
    // An earlier damaged copy is already in place in each round, and the plain name must still end
    // up with the newest text.
    WriteFile(damaged_, "older");
    EXPECT_TRUE(Load(text).empty()) << text;
    EXPECT_FALSE(fs::exists(store_)) << text;
    EXPECT_EQ(ReadFile(damaged_), text) << text;
  }
  // Trailing white space is no damage, unlike the " x" above, so the store stays where it is.
  EXPECT_TRUE(Load(Store("") + " \t\r\n").empty());
  EXPECT_TRUE(fs::exists(store_));
}

// Each damaged store keeps its own copy: the receipts of the first are still there after the third.
TEST_F(StoreTest, EveryDamagedStoreIsKeptUnderItsOwnName) {
  // The three texts are broken in different ways (a word after the end, a missing closing brace, a
  // repeated key) and differ in content, so each copy can be told apart below.
  const std::string first = Store(Report("\"description\":\"first\"")) + " cut";
  const std::string second = "{\"reports\":" + Report("\"description\":\"second\"");
  const std::string third = Store(Report("\"a\":1,\"a\":2"));
  for (const std::string& text : {first, second, third}) {
    EXPECT_TRUE(Load(text).empty()) << text;
    EXPECT_FALSE(fs::exists(store_)) << text;
  }
  // The newest copy has the plain name, and the older ones are numbered in the order they came:
  // first is ".1", second is ".2".
  EXPECT_EQ(ReadFile(damaged_), third);
  // The += works on a temporary copy, so damaged_ keeps its value, and it appends to the file name
  // without adding a separator as / would.
  EXPECT_EQ(ReadFile(fs::path(damaged_) += ".1"), first);
  EXPECT_EQ(ReadFile(fs::path(damaged_) += ".2"), second);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);
}

// A store in whose place stands something that cannot be read as a file: the load neither throws nor waits, the
// list is empty, the thing is set aside and the next save writes a new store.
TEST_F(StoreTest, StoresThatCannotBeReadAreSetAsideWithoutWaiting) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything. An ASSERT that fails
    // inside one returns from that lambda alone; the loop goes on.
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"folder with files", [](const fs::path& p) { WriteFile(p / "inside.json", Store("")); }},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"unreadable file",
       [](const fs::path& p) {
         // The content is a valid store, so the missing read permission is the one reason to set
         // it aside. Renaming needs rights on the folder, not on the file, and so still works.
         WriteFile(p, Store(Report("")));
         ::chmod(p.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path store = dir.path() / "bug_reports.json";
    c.make(store);
    if (std::string(c.what) == "unreadable file" && ::geteuid() == 0) continue;  // the owner of every file reads it
    // Opening a pipe for reading normally blocks until a writer comes. On a thread of its own such
    // a load becomes a reported failure instead of a test run that hangs.
    auto load = std::async(std::launch::async, [&] {
      std::vector<TrackedReport> reports = {TrackedReport{}};
      pugil::BugReportHistory_Load(store, reports);
      return reports;
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << c.what << ": the load waits";
      // Without this, load.get() below would wait forever on a blocked load. O_NONBLOCK keeps this
      // open from blocking in its turn when no reader is there.
      const int writer = ::open(store.c_str(), O_WRONLY | O_NONBLOCK);  // lets a waiting open go on
      if (writer >= 0) ::close(writer);
    }
    std::vector<TrackedReport> reports;
    // get() rethrows whatever the load threw on its thread, so this is where an exception would
    // show.
    ASSERT_NO_THROW(reports = load.get()) << c.what;
    EXPECT_TRUE(reports.empty()) << c.what;
    // symlink_status looks at the entry itself, whatever its kind, without opening it or following
    // a link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(store))) << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(store) += ".damaged"))) << c.what;
    EXPECT_TRUE(pugil::BugReportHistory_Save(store, {})) << c.what;
    EXPECT_EQ(ReadFile(store), Store("")) << c.what;
  }
}

// The bytes this process has read through the system so far, or none where the system does not tell.
std::optional<uint64_t> BytesReadSoFar() {
  const std::string io = ReadFile("/proc/self/io");
  const size_t at = io.find("rchar: ");
  if (at == std::string::npos) return std::nullopt;
  // Skips the seven characters of "rchar: "; stoull stops at the line's end, so "rchar: 1234"
  // followed by a newline gives 1234.
  return std::stoull(io.substr(at + 7));
}

// A store up to the bound loads; one past it, and a huge one (sparse, so cheap to make), counts as damaged: it is
// set aside without being read whole, and the next save writes a new store.
TEST_F(StoreTest, AStoreLargerThanTheBoundIsSetAsideUnread) {
  const std::string text = Store(Report(""));
  const auto padded = [&](uint64_t size) {
    std::string padded_text = text;
    // Padding with spaces changes the size and nothing else, as white space after the document is
    // allowed. The two loads below therefore differ by one byte at the bound.
    padded_text.resize(size_t(size), ' ');
    return padded_text;
  };
  EXPECT_EQ(Load(padded(pugil::kReportStoreMaxBytes)).size(), 1u);
  EXPECT_TRUE(fs::exists(store_));
  EXPECT_FALSE(fs::exists(damaged_));

  EXPECT_TRUE(Load(padded(pugil::kReportStoreMaxBytes + 1)).empty());
  EXPECT_FALSE(fs::exists(store_));
  std::error_code ec;
  // With an error code, file_size returns the largest value instead of throwing when the file is
  // missing, so the comparison simply fails.
  EXPECT_EQ(fs::file_size(damaged_, ec), pugil::kReportStoreMaxBytes + 1);  // kept aside whole, not lost
  fs::remove(damaged_, ec);

  const uint64_t huge = 256u * 1024 * 1024;
  {
    const int fd = ::open(store_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
    // Extends the file to 256 MiB with a hole that reads as zero bytes and takes up hardly any
    // disk space.
    ASSERT_EQ(::ftruncate(fd, off_t(huge)), 0);
    ::close(fd);
  }
  const std::optional<uint64_t> before = BytesReadSoFar();
  std::vector<TrackedReport> reports = {TrackedReport{}};
  pugil::BugReportHistory_Load(store_, reports);
  const std::optional<uint64_t> after = BytesReadSoFar();
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(fs::exists(store_));
  EXPECT_EQ(fs::file_size(damaged_, ec), huge);
  // One byte past the bound is enough to know that a file is too large. The counter covers the
  // whole process, so nothing else may read between the two samples.
  if (before && after) EXPECT_LE(*after - *before, pugil::kReportStoreMaxBytes + 1);
  EXPECT_TRUE(pugil::BugReportHistory_Save(store_, {}));
  EXPECT_EQ(ReadFile(store_), Store(""));
}

// A list whose store would be past the bound is not saved (the next load would refuse it): the old store stays.
TEST_F(StoreTest, AListTooLargeForTheStoreIsNotSaved) {
  WriteFile(store_, Store(Report("")));
  std::vector<TrackedReport> reports = Load(ReadFile(store_));
  ASSERT_EQ(reports.size(), 1u);
  // The message alone is as long as the bound, so the JSON around it pushes the document past it.
  reports[0].player_message.assign(size_t(pugil::kReportStoreMaxBytes), 'x');
  EXPECT_FALSE(pugil::BugReportHistory_Save(store_, reports));
  EXPECT_TRUE(ReadFile(store_) == Store(Report("")));  // compared without printing eight megabytes
  EXPECT_FALSE(fs::exists(fs::path(store_) += ".new"));
  // The same list with a short message is saved, which shows that the size was the reason for the
  // refusal.
  reports[0].player_message = "fits";
  EXPECT_TRUE(pugil::BugReportHistory_Save(store_, reports));
  EXPECT_EQ(Load(ReadFile(store_)).at(0).player_message, "fits");
}

TEST_F(StoreTest, VersionIsNotReadAndOtherElementsAreSkipped) {
  for (const char* version : {"2", "\"one\""}) {
    EXPECT_EQ(Load(std::string("{\"version\":") + version + ",\"reports\":[" + Report("") + "]}").size(), 1u) << version;
  }
  // Here the version is missing altogether, and the elements that are not objects are passed over
  // without the store counting as damaged.
  EXPECT_EQ(Load("{\"reports\":[1,\"x\",[],null," + Report("") + "]}").size(), 1u);
}

TEST_F(StoreTest, InvalidReportsAreDroppedAlone) {
  const std::string good = Report("");
  // Receipts of 63 and 65 characters and one in upper case, a missing status, an unknown status,
  // and a ticket with lower-case letters. Each stands before a good report, which must survive it,
  // and the store is not set aside.
  const std::vector<std::string> bad = {
      "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + std::string(63, 'a') + "\",\"status\":\"new\"}",
      "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + std::string(65, 'a') + "\",\"status\":\"new\"}",
      "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + std::string(64, 'A') + "\",\"status\":\"new\"}",
      "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + kStoreReceipt + "\"}",
      "{\"ticket\":\"PUGL-ABC234\",\"receipt\":\"" + kStoreReceipt + "\",\"status\":\"open\"}",
      "{\"ticket\":\"PUGL-abc234\",\"receipt\":\"" + kStoreReceipt + "\",\"status\":\"new\"}",
  };
  for (const std::string& report : bad) {
    EXPECT_EQ(Load(Store(report + "," + good)).size(), 1u) << report;
    EXPECT_FALSE(fs::exists(damaged_));
  }
  EXPECT_EQ(Load(Store(good + "," + good)).size(), 2u);  // the same ticket twice loads twice
}

TEST_F(StoreTest, NumbersAndFlagsAsTheyAreRead) {
  struct Case {
    std::string members;
    int64_t submitted_at;
    bool unseen, message_unseen;
  };
  // A time counts only as a plain integer that fits 64 bits: 5.0, 5e3, "5" and 9223372036854775808
  // (one past INT64_MAX) all give 0. A flag must be a real boolean, so 1 is false. message_unseen
  // needs a player message to be true, and where the member is absent it follows unseen.
  const std::vector<Case> cases = {
      {"\"submitted_at\":5.0", 0, false, false},
      {"\"submitted_at\":5e3", 0, false, false},
      {"\"submitted_at\":\"5\"", 0, false, false},
      {"\"submitted_at\":9223372036854775808", 0, false, false},
      {"\"submitted_at\":-9223372036854775808", INT64_MIN, false, false},
      {"\"submitted_at\":9223372036854775807", INT64_MAX, false, false},
      {"\"unseen\":true,\"player_message\":\"hi\"", 0, true, true},
      {"\"unseen\":true", 0, true, false},
      {"\"message_unseen\":true", 0, false, false},
      {"\"message_unseen\":true,\"player_message\":\"hi\"", 0, false, true},
      {"\"unseen\":1", 0, false, false},
  };
  for (const Case& c : cases) {
    const std::vector<TrackedReport> reports = Load(Store(Report(c.members)));
    ASSERT_EQ(reports.size(), 1u) << c.members;
    EXPECT_EQ(reports[0].submitted_at, c.submitted_at) << c.members;
    EXPECT_EQ(reports[0].unseen, c.unseen) << c.members;
    EXPECT_EQ(reports[0].message_unseen, c.message_unseen) << c.members;
  }
}

TEST_F(StoreTest, ThirtyNewestLoadInFileOrderAtEqualTimes) {
  std::string reports;
  for (int i = 0; i < 31; ++i) {
    if (i) reports += ",";
    // Reports 0 and 1 share time 0 and the others have their index as time; log_file holds the
    // index so that the two can be told apart. Times 30 down to 2 fill 29 places, which leaves one
    // for the pair, and report 1 is dropped.
    reports += Report("\"submitted_at\":" + std::to_string(i < 2 ? 0 : i) + ",\"log_file\":\"" + std::to_string(i) + "\"");
  }
  const std::vector<TrackedReport> loaded = Load(Store(reports));
  ASSERT_EQ(loaded.size(), 30u);
  EXPECT_EQ(loaded.front().submitted_at, 30);
  EXPECT_EQ(loaded.back().log_file, "0");  // of the two with time 0, the first in the file stays
}

TEST_F(StoreTest, StringsRoundTripAndSavesAreWholeAndOwnerOnly) {
  TrackedReport report{"PUGL-ABC234", kStoreReceipt, -5};
  // Covers the characters that need escaping and two that do not: the two-byte UTF-8 letter and
  // the slash are expected unchanged in the file.
  report.description = std::string("quote \" back \\ tab\t nl\n ctl\x01 \xC3\xA9 /");
  report.player_message = "reply";
  report.message_unseen = true;
  const fs::path store = dir_.path() / "new" / "folder" / "bug_reports.json";
  WriteFile(fs::path(store) += ".new", "left by an interrupted run");
  // The leftover is open to everybody, so the 0600 found below shows that its mode was not carried
  // over to the store.
  fs::permissions(fs::path(store) += ".new", fs::perms::all);
  ASSERT_TRUE(pugil::BugReportHistory_Save(store, {report}));
  const std::string text = ReadFile(store);
  // The literal is in three parts because a raw string does not interpret \x escapes; the UTF-8
  // bytes need an ordinary one in the middle.
  EXPECT_NE(text.find(R"("description":"quote \" back \\ tab\t nl\n ctl\u0001 )" "\xC3\xA9" R"( /")"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"submitted_at\":-5,"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(store.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(fs::path(store) += ".new"));
  std::vector<TrackedReport> loaded;
  pugil::BugReportHistory_Load(store, loaded);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].description, report.description);
  EXPECT_EQ(loaded[0].submitted_at, -5);
  EXPECT_TRUE(loaded[0].message_unseen);

  // Invalid UTF-8 is written as it stands; the next load sets the store aside.
  report.description = "\xFF";
  ASSERT_TRUE(pugil::BugReportHistory_Save(store, {report}));
  pugil::BugReportHistory_Load(store, loaded);
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(fs::exists(fs::path(store) += ".damaged"));
}

TEST_F(StoreTest, FailedSaveKeepsTheOldStore) {
  WriteFile(store_, "old");
  // A folder is the exception to the replacing of what stands at the temporary name: here the save
  // gives up, and the old bytes must remain.
  fs::create_directory(fs::path(store_) += ".new");  // the temporary file cannot be made
  EXPECT_FALSE(pugil::BugReportHistory_Save(store_, {}));
  EXPECT_EQ(ReadFile(store_), "old");
}

// Whatever stands at the temporary file's name is replaced, never written through: the receipts go into a new
// file of the owner's alone, a file a link there leads to (or that is a second name of) stays as it was, and a
// pipe there does not hold the save up.
TEST_F(StoreTest, ASaveNeverWritesThroughWhatStandsAtItsTemporaryName) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& temporary, const fs::path& outside);
    bool outside_stays_missing;  // the link leads to nothing, and nothing is made there
  };
  const Case cases[] = {
      {"a link to a file", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }, false},
      {"a dangling link", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }, true},
      {"a second name of a file", [](const fs::path& t, const fs::path& o) { fs::create_hard_link(o, t); }, false},
      {"a named pipe", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The link's target lies in a folder of its own, apart from the files the save handles.
    TempDir elsewhere;
    const fs::path store = dir.path() / "bug_reports.json";
    const fs::path temporary = fs::path(store) += ".new";
    const fs::path outside = elsewhere.path() / "outside.txt";
    // The target has to exist before make runs, since a hard link cannot be made to a missing
    // file. Its 0644 mode would reveal a save that changed permissions through the link.
    if (!c.outside_stays_missing) {
      WriteFile(outside, "not the store's");
      ::chmod(outside.c_str(), 0644);
    }
    c.make(temporary, outside);
    // Opening a pipe for writing blocks until a reader comes, hence the second thread and the time
    // limit, as in the load test above.
    auto save = std::async(std::launch::async, [&] { return pugil::BugReportHistory_Save(store, {}); });
    if (save.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << c.what << ": the save waits";
      const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK);  // lets a waiting open go on
      if (reader >= 0) ::close(reader);
    }
    EXPECT_TRUE(save.get()) << c.what;
    EXPECT_EQ(ReadFile(store), Store("")) << c.what;
    struct stat info {};
    // lstat does not follow links, so a link that had been renamed into the store's place would be
    // caught by the S_ISREG check.
    ASSERT_EQ(::lstat(store.c_str(), &info), 0) << c.what;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << c.what;
    // A count of 2 would mean that the store is still a second name of the outside file.
    EXPECT_EQ(info.st_nlink, 1u) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << c.what;
    if (c.outside_stays_missing) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << c.what;
    } else if (fs::exists(outside)) {
      EXPECT_EQ(ReadFile(outside), "not the store's") << c.what;
      ASSERT_EQ(::stat(outside.c_str(), &info), 0) << c.what;
      EXPECT_EQ(info.st_mode & 0777, 0644u) << c.what;
    }
  }
}

TEST(StoreMembersTest, StringMembers) {
  std::string out;
  pugil::WriteJsonStringMember(out, "key", "v\"");
  // The member is written with a trailing comma, which the caller has to deal with after the last
  // one.
  EXPECT_EQ(out, "\"key\":\"v\\\"\",");
  const auto value = lumo::update::json::JsonParse("{\"a\":\"x\",\"b\":1}");
  ASSERT_TRUE(value);
  // A value of another type and a missing key both read as an empty string, so a caller cannot
  // tell them from a member that is really empty.
  EXPECT_EQ(pugil::ReadJsonStringMember(*value, "a"), "x");
  EXPECT_EQ(pugil::ReadJsonStringMember(*value, "b"), "");
  EXPECT_EQ(pugil::ReadJsonStringMember(*value, "c"), "");
}

}  // namespace
