/*
 * Drives the kit's clipboard read, write and close calls against an in-memory clipboard. The
 * fixture owns that clipboard and the collected log: a test first sets the text and the refuse
 * switches, then calls the kit with Logger(), then checks the returned result, the state left
 * behind and the log lines. Log lines and counters add up over the calls of one test, so a test
 * that looks for a line from a later call may have to clear log_ first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_kit/clipboard.h"
#include "launcher_kit/task.h"  // both in one unit: their enumerators must not clash
#include "os/clipboard.h"

namespace {

class LumoClipboard : public ::testing::Test {
 protected:
  // The callback checks the common prefix and stores the rest, so tests compare bare lines.
  // rfind(prefix, 0) tries position 0 alone, which makes it a starts-with check. The lambda keeps
  // this, so it must not outlive the fixture.
  lumo::ClipboardLog Logger() {
    return [this](const std::string& message) {
      EXPECT_EQ(message.rfind(lumo::kClipboardLogPrefix, 0), 0u) << message;
      log_.push_back(message.substr(lumo::kClipboardLogPrefix.size()));
    };
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : log_) {
      if (l == line) return true;
    }
    return false;
  }
  pugil::os::MemoryClipboard clipboard_;
  std::vector<std::string> log_;
};

TEST_F(LumoClipboard, ReadsTheText) {
  clipboard_.text = "PUG-1234";
  clipboard_.has_text = true;
  const auto result = lumo::ReadClipboardText(clipboard_, Logger());
  EXPECT_EQ(result.status, lumo::ClipboardReadStatus::Text);
  EXPECT_EQ(result.text, "PUG-1234");
  // Comparing the whole list also catches added, missing or reordered lines. Both counts are 8
  // because the text is plain ASCII.
  EXPECT_EQ(log_, (std::vector<std::string>{"read begin backend=memory", "open ok attempt=1",
                                            "format text available=1", "handle ok", "read chars=8", "utf8 len=8",
                                            "close ok"}));
  EXPECT_FALSE(clipboard_.is_open);
}

// A close that fails is logged with the system's reason.
TEST_F(LumoClipboard, AFailedCloseIsLoggedWithItsReason) {
  lumo::CloseClipboardLogged(clipboard_, Logger());  // never opened
  EXPECT_EQ(log_, (std::vector<std::string>{"close failed error=the clipboard is not open"}));
}

TEST_F(LumoClipboard, HeldForTheFirstAttemptOnly) {
  clipboard_.refuse_opens = 1;
  clipboard_.text = "x";
  clipboard_.has_text = true;
  EXPECT_EQ(lumo::ReadClipboardText(clipboard_, Logger()).status, lumo::ClipboardReadStatus::Text);
  // Stops the test before the indexing below could run past the end of the log.
  ASSERT_GE(log_.size(), 3u);
  EXPECT_EQ(log_[1], "open failed attempt=1 error=the clipboard is held by another program");
  EXPECT_EQ(log_[2], "open ok attempt=2");
  EXPECT_EQ(clipboard_.sleeps, std::vector<int>{5});
}

TEST_F(LumoClipboard, HeldThroughAllAttempts) {
  clipboard_.refuse_opens = 3;
  const auto result = lumo::ReadClipboardText(clipboard_, Logger());
  EXPECT_EQ(result.status, lumo::ClipboardReadStatus::Failed);
  EXPECT_EQ(result.text, "open");
  // Waiting happens between attempts and not after the last one: three opens, two sleeps.
  EXPECT_EQ(clipboard_.sleeps, (std::vector<int>{5, 5}));
  EXPECT_EQ(clipboard_.opens, 3);
  EXPECT_EQ(clipboard_.closes, 0);  // never opened, so never closed
  EXPECT_TRUE(Logged("open failed attempt=3 error=the clipboard is held by another program"));
  EXPECT_FALSE(Logged("close ok"));

  clipboard_.refuse_opens = 3;
  EXPECT_FALSE(lumo::WriteClipboardText(clipboard_, "PUG-1", Logger()));
  EXPECT_FALSE(clipboard_.has_text);
}

TEST_F(LumoClipboard, ReadOutcomes) {
  // On success result is the text read; on failure it is the name of the step that failed.
  struct Case {
    const char* name;
    bool has_text;
    std::string text;
    bool refuse_get;
    lumo::ClipboardReadStatus status;
    std::string result;
    const char* logged;
  };
  // \xC3 starts a two-byte character that never ends, and ED A0 80 would encode a lone surrogate,
  // which UTF-8 forbids. The last text has 10 bytes but 7 units: five for the letters and the
  // space, two for the emoji.
  const Case cases[] = {
      {"nothing", false, "", false, lumo::ClipboardReadStatus::NoText, "", "format text available=0"},
      {"empty text", true, "", false, lumo::ClipboardReadStatus::NoText, "", "utf8 len=0"},
      {"not utf-8", true, "PUG\xC3", false, lumo::ClipboardReadStatus::Failed, "utf8", "utf8 conversion failed"},
      {"surrogate", true, "\xED\xA0\x80", false, lumo::ClipboardReadStatus::Failed, "utf8", "utf8 conversion failed"},
      {"refused", true, "x", true, lumo::ClipboardReadStatus::Failed, "handle", "handle failed error=the text cannot be read"},
      {"non-ascii", true, "Jo\xC3\xA3o \xF0\x9F\x8E\xAE", false, lumo::ClipboardReadStatus::Text, "Jo\xC3\xA3o \xF0\x9F\x8E\xAE",
       "read chars=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, Logged() could be satisfied by a line from an earlier case.
    log_.clear();
    clipboard_.has_text = c.has_text;
    clipboard_.text = c.text;
    clipboard_.refuse_get = c.refuse_get;
    const auto result = lumo::ReadClipboardText(clipboard_, Logger());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.text, c.result);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(log_.back(), "close ok");
    EXPECT_FALSE(clipboard_.is_open);
  }
}

TEST_F(LumoClipboard, LongTextIsCutAt65536Units) {
  clipboard_.has_text = true;
  clipboard_.text = std::string(70000, 'a');
  auto result = lumo::ReadClipboardText(clipboard_, Logger());
  EXPECT_TRUE(Logged("read chars=65536"));
  EXPECT_EQ(result.text.size(), 65536u);

  // Characters outside the basic plane take two units each and are never split.
  log_.clear();
  std::string emoji;
  for (int i = 0; i < 40000; ++i) emoji += "\xF0\x9F\x8E\xAE";
  // The single "a" puts the pairs at odd offsets: 1 + 2 * 32767 = 65535 units, and one more pair
  // would make 65537. The cut therefore falls one unit short of the limit.
  clipboard_.text = "a" + emoji;
  result = lumo::ReadClipboardText(clipboard_, Logger());
  EXPECT_EQ(result.status, lumo::ClipboardReadStatus::Text);
  EXPECT_TRUE(Logged("read chars=65535"));
  EXPECT_EQ(result.text.size(), 1u + 32767u * 4u);
}

TEST_F(LumoClipboard, WritesText) {
  EXPECT_TRUE(lumo::WriteClipboardText(clipboard_, "PUG-1234", Logger()));
  EXPECT_EQ(clipboard_.text, "PUG-1234");
  EXPECT_TRUE(clipboard_.has_text);
  EXPECT_EQ(log_, (std::vector<std::string>{"copy begin len=8 backend=memory", "open ok attempt=1",
                                            "set ok format=text chars=8", "close ok"}));
  // Writing an empty string succeeds and counts as having text, though reading it back gives
  // NoText.
  EXPECT_TRUE(lumo::WriteClipboardText(clipboard_, "", Logger()));
  EXPECT_EQ(clipboard_.text, "");
  EXPECT_TRUE(clipboard_.has_text);
}

TEST_F(LumoClipboard, WriteFailures) {
  clipboard_.text = "before";
  clipboard_.has_text = true;
  // \xFF cannot occur in UTF-8. The check comes before the open, so the clipboard is never
  // touched.
  EXPECT_FALSE(lumo::WriteClipboardText(clipboard_, "bad\xFF", Logger()));
  EXPECT_TRUE(Logged("utf8 check failed"));
  EXPECT_EQ(clipboard_.opens, 0);
  EXPECT_EQ(clipboard_.text, "before");

  clipboard_.refuse_set = true;
  EXPECT_FALSE(lumo::WriteClipboardText(clipboard_, "PUG-1", Logger()));
  EXPECT_TRUE(Logged("set failed error=the text cannot be stored"));
  // The set fails after a successful open, so the close must still follow.
  EXPECT_EQ(log_.back(), "close ok");
  EXPECT_EQ(clipboard_.text, "before");
}

}  // namespace
