/*
 * Tests how friend codes, online names and log masks are formed, and how a friend code gets into
 * the entry field and out to the clipboard. The field tests run real ImGui frames: the fixture
 * sets mouse and key state, draws a frame, then checks the shared text buffer and the collected
 * log lines. A paste reaches the field through its replaceable clipboard reader, so each test
 * decides what the clipboard answers. The copy tests need no frames and check the return value,
 * the copied text and the log. Throughout, the log may show a code's length and shape but not its
 * characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/clipboard.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_seams.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

using pugil::ClipboardRead;
using pugil::FriendCodeField;
using Status = lumo::ClipboardReadStatus;

TEST(LauncherOnlineFriendCode, NormalizeAcceptsOnlyEightFriendCodeSymbols) {
  const struct {
    const char* text;
    // An empty string means the text is refused. Spaces, tabs and hyphens are dropped wherever
    // they stand, and the hyphen is put back after the fourth symbol, while I, O, 0, 1 and the
    // underscore make the whole text invalid.
    const char* expected;
  } cases[] = {
      {"abcd-efgh", "ABCD-EFGH"},  {" ABCDEFGH ", "ABCD-EFGH"},   {"ab cd\tef-gh", "ABCD-EFGH"},
      {"2345-6789", "2345-6789"},  {"ABCD-EFGI", ""},             {"ABCD-EFG0", ""},
      {"ABCD-EFGO", ""},           {"ABCD-EFG1", ""},             {"ABCD-EFG", ""},
      {"ABCD-EFGHJ", ""},          {"", ""},                      {"ABCD_EFGH", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pugil::online::NormalizeFriendCode(c.text), c.expected) << c.text;
}

TEST(LauncherOnlineFriendCode, SanitizeOnlineNameKeepsSixteenServiceCharacters) {
  // The space and the exclamation mark are dropped, the 21 letters of the next case are cut to 16,
  // and a name with nothing left becomes "Player".
  EXPECT_EQ(pugil::online::SanitizeOnlineName("Big Boss!"), "BigBoss");
  EXPECT_EQ(pugil::online::SanitizeOnlineName("abcdefghijklmnopqrstu"), "abcdefghijklmnop");
  EXPECT_EQ(pugil::online::SanitizeOnlineName("  "), "Player");
  EXPECT_EQ(pugil::online::SanitizeOnlineName("a_b-c"), "a_b-c");
}

TEST(LauncherOnlineFriendCode, MaskKeepsShapeAndLengthButNoLetterOrDigit) {
  // Tab, newline and carriage return appear as visible escapes and the other control character as
  // a question mark, so one value cannot break a log line. The length counts the nine original
  // characters, not the longer shape.
  EXPECT_EQ(pugil::MaskForLog("ab1-Z\t\n\r\x01"), "len=9 shape=***-*\\t\\n\\r?");
  // The shape stops at 64 characters while len still gives the full 100.
  EXPECT_EQ(pugil::MaskForLog(std::string(100, 'x')), "len=100 shape=" + std::string(64, '*'));
}

// A field drawn in a window of its own, driven by mouse and keys between frames.
class FriendCodeFieldTest : public ::testing::Test {
 protected:
  void Frame() {
    harness_.Run([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(600, 200));
      ImGui::Begin("Online");
      field_.Draw(buffer_, sizeof(buffer_), log_, 300.0f);
      // Taken right after Draw, while the field's item is still the last one; Focus aims its click
      // at this rectangle.
      input_ = lumo_test::LastItem();
      ImGui::End();
    });
  }
  void Focus() {
    // The first frame only supplies the rectangle. Press and release then need a frame each,
    // because ImGui detects a click by comparing the button with the frame before.
    Frame();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = input_.GetCenter();
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frame();
  }
  // Ctrl+V for one frame, as the system and ImGui see it: ImGui pastes its own clipboard too.
  void PasteKeys(const std::string& clipboard) {
    ImGui::SetClipboardText(clipboard.c_str());
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    io.KeysDown[0xA2] = true;
    io.KeysDown[86] = true;
    Frame();
    io.KeyCtrl = false;
    io.KeysDown[0xA2] = false;
    io.KeysDown[86] = false;
    // The frame with the keys up lets a second call in the same test count as a new key press.
    Frame();
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : lines_) {
      if (l == line) return true;
    }
    return false;
  }
  void ExpectNoLineContains(const std::string& text) const {
    for (const std::string& l : lines_) EXPECT_EQ(l.find(text), std::string::npos) << l;
  }

  lumo_test::Harness harness_;
  FriendCodeField field_;
  // Starts zeroed, so it is a valid empty string, and has room for the 32 symbols a paste may
  // leave.
  char buffer_[64] = {};
  ImRect input_;
  std::vector<std::string> lines_;
  // Appends to lines_ for the whole test; nothing clears it, so Logged also finds lines from
  // earlier frames.
  pugil::FriendLog log_ = [this](const std::string& line) { lines_.push_back(line); };
};

TEST_F(FriendCodeFieldTest, PasteOfAFriendCodeLeavesTheNormalisedCodeAndLogsNoContent) {
  int reads = 0;
  field_.clipboard_reader = [&](const pugil::FriendLog&) {
    ++reads;
    return ClipboardRead{Status::Text, " abcd-efgh "};
  };
  Focus();
  EXPECT_TRUE(Logged("online friend field focused"));
  PasteKeys(" abcd-efgh ");
  // PasteKeys draws two frames, yet one key press must read the clipboard once.
  EXPECT_EQ(reads, 1);
  EXPECT_STREQ(buffer_, "ABCD-EFGH");
  EXPECT_TRUE(Logged("online friend ctrl-v detected left_ctrl=1 right_ctrl=0"));
  // The raw length is 11: nine characters of code plus a space at each end, which the shape keeps.
  // After normalising it is 9.
  EXPECT_TRUE(Logged("online friend paste raw len=11 shape= ****-**** "));
  EXPECT_TRUE(Logged("online friend paste normalized len=9 shape=****-****"));
  EXPECT_TRUE(Logged("online friend field value len=9 shape=****-****"));
  ExpectNoLineContains("abcd");
  ExpectNoLineContains("ABCD");
  ExpectNoLineContains("EFGH");
  EXPECT_FALSE(field_.paste_pending);
}

TEST_F(FriendCodeFieldTest, PasteWithoutHyphenGivesTheSameCode) {
  field_.clipboard_reader = [](const pugil::FriendLog&) { return ClipboardRead{Status::Text, "abcdefgh"}; };
  Focus();
  PasteKeys("abcdefgh");
  EXPECT_STREQ(buffer_, "ABCD-EFGH");
}

TEST_F(FriendCodeFieldTest, PasteOfOtherTextShowsItsVisibleCharactersUpperCased) {
  const std::string text = " hello wor-ld IO " + std::string(40, 'z');
  field_.clipboard_reader = [&](const pugil::FriendLog&) { return ClipboardRead{Status::Text, text}; };
  Focus();
  PasteKeys(text);
  const std::string expected = "HELLOWOR-LDIO" + std::string(19, 'Z');  // 32 symbols at most
  EXPECT_EQ(std::string(buffer_), expected);
  EXPECT_TRUE(Logged("online friend paste normalized=<not a friend code> shown len=32 shape=********-" +
                     std::string(23, '*')));
  ExpectNoLineContains("hello");
  ExpectNoLineContains("HELLO");
}

TEST_F(FriendCodeFieldTest, EmptyOrFailedClipboardChangesNothing) {
  // Text placed beforehand shows that the field was neither cleared nor overwritten.
  std::strcpy(buffer_, "AB");
  ClipboardRead answer{Status::NoText, ""};
  field_.clipboard_reader = [&](const pugil::FriendLog&) { return answer; };
  Focus();
  PasteKeys("");
  EXPECT_STREQ(buffer_, "AB");
  EXPECT_TRUE(Logged("online friend paste empty"));
  // The reader holds answer by reference, so this changes what the next paste gets. For a failure
  // the text names the failed step, which ends up in the log.
  answer = {Status::Failed, "open"};
  PasteKeys("");
  EXPECT_STREQ(buffer_, "AB");
  EXPECT_TRUE(Logged("online friend paste failed step=open"));
  EXPECT_FALSE(field_.paste_pending);
}

TEST_F(FriendCodeFieldTest, WithoutAReaderAPasteCountsAsEmpty) {
  Focus();
  PasteKeys("");
  EXPECT_TRUE(Logged("online friend paste empty"));
}

TEST_F(FriendCodeFieldTest, CtrlVWhileTheFieldWasNotActiveIsNotRead) {
  int reads = 0;
  field_.clipboard_reader = [&](const pugil::FriendLog&) {
    ++reads;
    return ClipboardRead{Status::Text, "abcdefgh"};
  };
  // Drawn but never clicked, so the field is not active when the keys go down.
  Frame();
  PasteKeys("abcdefgh");
  EXPECT_EQ(reads, 0);
  EXPECT_STREQ(buffer_, "");
}

TEST_F(FriendCodeFieldTest, TypedLettersBecomeUpperCaseAndLeavingDropsAPendingPaste) {
  Focus();
  ImGui::GetIO().AddInputCharacter('k');
  Frame();
  EXPECT_STREQ(buffer_, "K");
  EXPECT_TRUE(Logged("online friend input changed value len=1 shape=*"));
  // Leaving the field is logged once, and a paste that waits while the field is not active is dropped.
  ImGuiIO& io = ImGui::GetIO();
  // Inside the 600 by 200 window but away from the field, so the click takes the focus from it.
  io.MousePos = ImVec2(580, 190);
  io.MouseDown[0] = true;
  Frame();
  io.MouseDown[0] = false;
  Frame();
  // Set by hand to imitate a paste still waiting after the focus has gone; the next frame must
  // discard it and leave "K" in place.
  field_.paste_pending = true;
  field_.pending_text = "ZZZZ-ZZZZ";
  Frame();
  EXPECT_FALSE(field_.paste_pending);
  EXPECT_STREQ(buffer_, "K");
  int unfocused = 0;
  for (const std::string& l : lines_) unfocused += l == "online friend field unfocused";
  EXPECT_EQ(unfocused, 1);
}

TEST(LauncherOnlineCopyFriendCode, ReportsTheCopierAndMasksTheCode) {
  std::vector<std::string> lines;
  const pugil::FriendLog log = [&](const std::string& line) { lines.push_back(line); };
  // Without a copier the call returns false, but the click is still logged first; that is the line
  // lines.front() finds below.
  EXPECT_FALSE(pugil::CopyFriendCode("ABCD-EFGH", nullptr, log));
  EXPECT_EQ(lines.back(), "online friend copy failed code len=9 shape=****-****");
  std::string copied;
  EXPECT_TRUE(pugil::CopyFriendCode(
      "ABCD-EFGH",
      [&](const std::string& code, const pugil::FriendLog&) {
        copied = code;
        return true;
      },
      log));
  EXPECT_EQ(copied, "ABCD-EFGH");
  EXPECT_EQ(lines.front(), "online friend copy clicked code len=9 shape=****-****");
  EXPECT_EQ(lines.back(), "online friend copy success code len=9 shape=****-****");
}

TEST(LauncherOnlineCopyFriendCode, ClipboardLinesNeverCarryTheCode) {
  pugil::os::MemoryClipboard clipboard;
  std::vector<std::string> lines;
  EXPECT_TRUE(pugil::CopyToClipboard(clipboard, "WXYZ-2345", [&](const std::string& line) { lines.push_back(line); }));
  EXPECT_EQ(clipboard.text, "WXYZ-2345");
  // Without any lines the loop below would pass while checking nothing.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find("WXYZ"), std::string::npos) << line;
  clipboard.refuse_set = true;
  EXPECT_FALSE(pugil::CopyToClipboard(clipboard, "WXYZ-2345", [](const std::string&) {}));
}

}  // namespace
