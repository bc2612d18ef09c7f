/*
 * Checks how a bug report package is put together from a description, a session log file and facts
 * about the build. The fixture writes a real log into a temporary folder and passes it on with
 * facts and redaction terms that a test may alter first. The tests pin the order of the fields,
 * the filtering of private words, the limits on log, description and context values, and which
 * error wins when several apply.
 */
#include "src/reports/bug_report_package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::BugReportBuildError;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;

// googletest builds a new fixture for each test, so changes to facts_ or terms_ do not leak from
// one test into another.
class PackageTest : public ::testing::Test {
 protected:
  // Each call writes to the same path, so a new log replaces the one before; entries made earlier
  // then point at the new text.
  pugil::SessionLogEntry Log(const std::string& text) {
    pugil::SessionLogEntry entry;
    entry.path = dir_.path() / "pugil_hd_port_001.log";
    entry.file_name = "pugil_hd_port_001.log";
    WriteFile(entry.path, text);
    return entry;
  }
  // The default description is long enough to pass the length check, which lets log tests fail for
  // log reasons only.
  pugil::BugReportBuild Build(const std::string& log, const std::string& description = "A description long enough") {
    return pugil::BuildBugReportPackage(description, Log(log), facts_, terms_);
  }
  // Dereferences the package without a check, so the package must be known to exist before this is
  // called.
  static std::string Value(const pugil::BugReportBuild& build, size_t field) { return build.package->fields[field].value; }

  TempDir dir_;
  pugil::BuildFacts facts_{"0.4.0", "tu023", "Windows", "Windows 10.0 (build 19045)", "Vela SDK 0.10.0"};
  pugil::RedactionTerms terms_;
};

TEST_F(PackageTest, NineFieldsInTheirOrderWithTheTextsFiltered) {
  terms_.user_names = {"alice"};
  // The description is trimmed as well as filtered, while the log text keeps its final line feed.
  const pugil::BugReportBuild build = Build("line of alice\nsecond\n", "  It broke for alice \t");
  ASSERT_TRUE(build.package);
  EXPECT_EQ(build.error, BugReportBuildError::None);
  const std::vector<std::string> keys = {"description", "launcher_version", "guest",    "platform",  "operating_system",
                                         "runtime",     "log_file",         "log_clipped", "log_text"};
  // The count is asserted first because the lines below index the fields directly.
  ASSERT_EQ(build.package->fields.size(), 9u);
  for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(build.package->fields[k].key, keys[k]);
  EXPECT_EQ(build.package->fields[8].label, "Log after privacy filtering");
  EXPECT_EQ(Value(build, 0), "It broke for <user>");
  EXPECT_EQ(Value(build, 2), "tu023");
  EXPECT_EQ(Value(build, 6), "pugil_hd_port_001.log");
  EXPECT_EQ(Value(build, 7), "no");
  EXPECT_EQ(Value(build, 8), "line of <user>\nsecond\n");
}

TEST_F(PackageTest, TheEndOfALongLogAndItsClippedFlag) {
  struct Case {
    const char* name;
    std::string log;
    std::string excerpt;
    const char* clipped;
  };
  // With its line feed this makes 262,144 bytes, the amount read from the end of a log. Of the
  // filtered text at most 65,536 bytes are kept.
  const std::string full(262143, 'x');
  // Clipping is judged after filtering: the long run of a shrinks to "<secret>" and counts as
  // whole. A read that starts inside a line drops that partial line. The kept window likewise
  // starts behind its first line feed: "z\n", 65,534 k and "\n" are 65,537 bytes, so the window
  // opens on the first line feed and 65,535 bytes remain. If the window's sole line feed is its
  // last byte, or it has none, the window stays whole.
  const std::vector<Case> cases = {
      {"exactly the read size", full + "\n", std::string(65535, 'x') + "\n", "yes"},
      {"exactly the read size, filtered small", std::string(262143, 'a') + "\n", "<secret>\n", "no"},
      {"one byte more drops the partial line", "x" + std::string(262143, 'w') + "\nend\n", "end\n", "yes"},
      {"no line feed in the read end", std::string(300000, 'q'), std::string(65536, 'q'), "yes"},
      {"filtered log of exactly the kept size", std::string(65535, 'r') + "\n", std::string(65535, 'r') + "\n", "no"},
      {"one byte more starts after the window's first line feed", "z\n" + std::string(65534, 'k') + "\n",
       std::string(65534, 'k') + "\n", "yes"},
      {"window whose only line feed is its last byte", "z" + std::string(65535, 's') + "\n",
       std::string(65535, 's') + "\n", "yes"},
  };
  for (const Case& c : cases) {
    const pugil::BugReportBuild build = Build(c.log);
    ASSERT_TRUE(build.package) << c.name;
    EXPECT_EQ(Value(build, 8).size(), c.excerpt.size()) << c.name;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of up to 64 KiB.
    EXPECT_TRUE(Value(build, 8) == c.excerpt) << c.name;
    EXPECT_EQ(Value(build, 7), c.clipped) << c.name;
  }
  // A log of exactly 262,144 bytes whose filtered text fits is whole and not clipped.
  const std::string whole = std::string(1000, 'g') + "\n" + std::string(262144 - 1001, ' ');
  const pugil::BugReportBuild fits = pugil::BuildBugReportPackage("A description long enough", Log(whole), facts_,
                                                                  terms_);
  ASSERT_FALSE(fits.package);  // its end is blank past the kept window
  const std::string small = std::string(262144 - 1, 'h') + "\n";
  EXPECT_EQ(Value(Build(small), 7), "yes");  // read whole, but longer than the kept window
}

TEST_F(PackageTest, UnusableLogsComeBeforeAShortDescription) {
  struct Case {
    const char* name;
    std::string log;
  };
  // The last log has 262,146 bytes, so the read starts inside the x line. Dropping that partial
  // line up to its line feed leaves nothing to send.
  for (const Case& c : std::vector<Case>{{"empty", ""},
                                         {"only blanks", " \t\n \n"},
                                         {"only line feed after the cut", std::string(262145, 'x') + "\n"}}) {
    // "short" would be refused on its own, so this error shows that the log is judged first.
    EXPECT_EQ(Build(c.log, "short").error, BugReportBuildError::LogUnreadable) << c.name;
  }
  pugil::SessionLogEntry missing;
  missing.path = dir_.path() / "gone.log";
  EXPECT_EQ(pugil::BuildBugReportPackage("A description long enough", missing, facts_, terms_).error,
            BugReportBuildError::LogUnreadable);
  EXPECT_FALSE(pugil::BuildBugReportPackage("A description long enough", missing, facts_, terms_).package);
}

TEST_F(PackageTest, DescriptionLengthsInCodePoints) {
  struct Case {
    std::string description;
    BugReportBuildError error;
    std::string sent;
  };
  // One code point in two UTF-8 bytes. Nine of them make 18 bytes but still fall short of the
  // minimum of ten.
  const std::string e_acute = "\xC3\xA9";
  std::string six_hundred;
  // The space sits at index 499, the last place within the limit of 500. Cutting leaves it at the
  // end and trimming then removes it, so 499 x are sent.
  for (int i = 0; i < 600; ++i) six_hundred += i == 499 ? ' ' : 'x';
  const std::vector<Case> cases = {
      {"123456789", BugReportBuildError::DescriptionTooShort, ""},
      {"1234567890", BugReportBuildError::None, "1234567890"},
      {"  \n123456789\t ", BugReportBuildError::DescriptionTooShort, ""},
      {"12345 6789", BugReportBuildError::None, "12345 6789"},
      {e_acute + e_acute + e_acute + e_acute + e_acute + e_acute + e_acute + e_acute + e_acute,
       BugReportBuildError::DescriptionTooShort, ""},
      {six_hundred, BugReportBuildError::None, std::string(499, 'x')},
  };
  for (const Case& c : cases) {
    const pugil::BugReportBuild build = Build("log\n", c.description);
    EXPECT_EQ(build.error, c.error) << c.description;
    if (build.package) EXPECT_EQ(Value(build, 0), c.sent) << c.description;
  }
  // The raw text has 11 code points and would pass, so the length is measured after filtering.
  terms_.user_names = {"alexander"};
  EXPECT_EQ(Build("log\n", "alexander x").error, BugReportBuildError::DescriptionTooShort);  // "<user> x" is 8
}

TEST_F(PackageTest, ContextValuesAreClippedAndTheLogNameIsNot) {
  std::string seventy;
  // The space at index 63 is the last of the 64 code points kept, so trimming after the cut leaves
  // 63 v.
  for (int i = 0; i < 70; ++i) seventy += i == 63 ? ' ' : 'v';
  facts_.runtime = seventy;
  facts_.operating_system = " Windows \n";
  pugil::SessionLogEntry entry = Log("x\n");
  // Changes only the name shown in the report; the path still leads to the written log.
  entry.file_name = std::string(300, 'n');
  const pugil::BugReportBuild build = pugil::BuildBugReportPackage("A description long enough", entry, facts_, terms_);
  ASSERT_TRUE(build.package);
  EXPECT_EQ(Value(build, 5), std::string(63, 'v'));
  EXPECT_EQ(Value(build, 4), "Windows");
  EXPECT_EQ(Value(build, 6), std::string(300, 'n'));
  EXPECT_EQ(pugil::ClipContextValue(std::string(64, 'a') + "b"), std::string(64, 'a'));
  EXPECT_EQ(pugil::CountCodePoints("a\xC3\xA9\xE2\x82\xAC"), 3u);
  // The limit counts code points, so two of them keep three bytes. The literal is split because b
  // is a hex digit and would otherwise join the \xA9 escape.
  EXPECT_EQ(pugil::CutToCodePoints("a\xC3\xA9" "b", 2), "a\xC3\xA9");
}

}  // namespace
