/*
 * Tests the texts and the on-screen banner that tell the player about an update. The text tests
 * install a translator that replaces known phrases with marks, which shows what part of a message
 * was looked up and what was kept. The banner tests draw a status into a headless ImGui frame,
 * then read the window's place and size or click near its lower edge. A click yields a number for
 * the button that was hit, and 0 when there was none.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <string>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/update_controller.h"
#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"
#include "tests/src/lumo_kit_harness.h"

namespace lumo::update {
namespace {

// A translator that knows a few texts, marking them so the test sees what was translated.
const char* MarkingTranslator(const char* text) {
  // Static, so the pointers handed out below stay valid after the call returns. The keys must
  // match to the last space or bracket: they are the fixed parts of messages, cut where a name or
  // number begins.
  static const std::map<std::string, std::string> known = {
      {"Cannot read ", "[read] "},
      {"Could not start the program (", "[start] ("},
      {"Cannot write the update file ", "[file] "},
      {"Cannot write ", "[write] "},
      {"path traversal", "[traversal]"},
      {"The update download failed.", "[whole]"},
      {" The previous AppImage could not be restored.", " [appimage]"},
      {"Downloading update ", "[down] "},
      {"The update could not be installed and the program is as it was. Press RETRY to try again.", "[not applied]"},
      {kLostBackupsMessage, "[lost]"},
      {kForeignBackupMessage, "[foreign]"},
      {kInstallationDiskFullMessage, "[full] "},
  };
  // An unknown text comes back as the same pointer, so it appears unchanged in the result.
  const auto it = known.find(text);
  return it == known.end() ? text : it->second.c_str();
}

// The translator is set for the whole process. The destructor takes it away again so that later
// tests see plain English texts.
class WithTranslator : public ::testing::Test {
 protected:
  WithTranslator() { SetTranslator(&MarkingTranslator); }
  ~WithTranslator() override { SetTranslator(nullptr); }
};

TEST_F(WithTranslator, UpdateMessagesKeepTheirNamesAndNumbers) {
  // These two strings are named variables because the table below keeps only pointers into them. A
  // temporary would be gone before the loop reads it.
  const std::string lost = std::string(kLostBackupsMessage) + " (data.txt and 101 more)";
  const std::string foreign = std::string(kForeignBackupMessage) + " (a link at lumo-update-recovery/backup/a)";
  // Two file messages begin with "Cannot write ", and the row for a/b.txt expects "[file]": the
  // longer phrase must win over the shorter one. In the unsafe path row only the reason in
  // brackets is known to the translator, so the words around it stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"The update download failed.", "[whole]"},
      {"Cannot read /tmp/x/update.zip.", "[read] /tmp/x/update.zip."},
      {"Could not start the program (13).", "[start] (13)."},
      {"Cannot write the update file a/b.txt.", "[file] a/b.txt."},
      {"Cannot write /tmp/update.zip.", "[write] /tmp/update.zip."},
      {"The update archive contains an unsafe path (path traversal).",
       "The update archive contains an unsafe path ([traversal])."},
      {"The update download failed. The previous AppImage could not be restored.", "[whole] [appimage]"},
      {"Something no one knows.", "Something no one knows."},
      {"Could not start the program ().", "[start] ()."},
      // An update the helper did not apply: its fixed words and its reason, each translated.
      {"The update could not be installed and the program is as it was. Press RETRY to try again. (Cannot write "
       "a/b.txt.)",
       "[not applied] ([write] a/b.txt.)"},
      {"The update could not be installed and the program is as it was. Press RETRY to try again.", "[not applied]"},
      // The installation's disk too full for it: the room still needed is kept as it stands.
      {"The update could not be installed and the program is as it was. Press RETRY to try again. (The "
       "installation's disk is full. Free space still needed: 1.2 MB.)",
       "[not applied] ([full] 1.2 MB.)"},
      // An earlier update left unsettled: the fixed words translated, what stands in the way kept.
      {lost.c_str(), "[lost] (data.txt and 101 more)"},
      {foreign.c_str(), "[foreign] (a link at lumo-update-recovery/backup/a)"},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(LocalizeUpdateMessage(message), shown) << message;
}

TEST_F(WithTranslator, TheDownloadLineRoundsHalfUpAndCapsAtAHundred) {
  EXPECT_EQ(DownloadingText(0.999f), "[down] 100%");
  // 0.125 is exact in binary, so this is a true half: 12.5 percent becomes 13, where rounding to
  // even would give 12.
  EXPECT_EQ(DownloadingText(0.125f), "[down] 13%");
  EXPECT_EQ(DownloadingText(1.5f), "[down] 100%");
  EXPECT_EQ(DownloadingText(0.0f), "[down] 0%");
  // A negative fraction gives the line without any percentage. That text lacks the final space of
  // the translator's key, so it comes out unmarked.
  EXPECT_EQ(DownloadingText(-1.0f), "Downloading update");
}

TEST(UpdateBanner, WidthFollowsTheViewportWithinItsBounds) {
  // The rows fit 42 percent of the viewport held between two bounds. A width of 1280 gives 537.6
  // and is cut to 400, 600 gives 252 and is raised to 260, and 800 gives 336 and is kept. At scale
  // 2 the upper bound has risen as well, so the 537.6 stands.
  EXPECT_FLOAT_EQ(UpdateBannerWidth(1280.0f, 1.0f), 400.0f);
  EXPECT_FLOAT_EQ(UpdateBannerWidth(600.0f, 1.0f), 260.0f);
  EXPECT_FLOAT_EQ(UpdateBannerWidth(800.0f, 1.0f), 336.0f);
  EXPECT_FLOAT_EQ(UpdateBannerWidth(1280.0f, 2.0f), 537.6f);
}

TEST(UpdateBanner, ShowsFromAvailableToErrorAndForThePlayersCheck) {
  UpdateStatus status;
  const std::pair<UpdateState, bool> shown[] = {
      {UpdateState::Idle, false},     {UpdateState::Checking, false}, {UpdateState::UpToDate, false},
      {UpdateState::Available, true}, {UpdateState::Downloading, true}, {UpdateState::Verifying, true},
      {UpdateState::Ready, true},     {UpdateState::Error, true}};
  for (const auto& [state, visible] : shown) {
    status.state = state;
    EXPECT_EQ(status.BannerVisible(), visible) << static_cast<int>(state);
  }
  // The same state is hidden in the table above. Only the flag for a check the player asked for
  // makes it visible.
  status.state = UpdateState::Checking;
  status.userInitiated = true;
  EXPECT_TRUE(status.BannerVisible());
}

// The banner in a headless frame: where it is, what it says and which button it answers.
class UpdateBannerFrame : public ::testing::Test {
 protected:
  // Draws one frame and returns the banner's answer: 0 for none, 1 for the button of an available
  // update, 2 for retry and 3 for the button of a ready one.
  int Draw() {
    int result = 0;
    harness_.Run([&] { result = status_.DrawUpdateBanner(theme_, fonts_); });
    return result;
  }
  // Null until the banner has been drawn once. ImGui keeps a window after it stops being drawn, so
  // a pointer alone does not mean that the banner is visible.
  ImGuiWindow* Banner() const { return ImGui::FindWindowByName("##lumo_update_banner"); }
  // Hovers and clicks the point over three frames; the first button answer.
  int Click(ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    int answer = 0;
    io.MousePos = point;
    for (int frame = 0; frame < 3; ++frame) {
      // Frame 0 only hovers, frame 1 presses and frame 2 releases. An ImGui button normally
      // answers on the release and only if it was hovered when pressed, so fewer frames would miss
      // it.
      io.MouseDown[0] = frame == 1;
      const int result = Draw();
      if (!answer) answer = result;
    }
    return answer;
  }
  // Draws twice because ImGui fits an automatic window size from the contents of the frame before.
  // The point 14 pixels above the lower edge falls on the button. The status must be a visible
  // one, since the window is used without a null check.
  ImVec2 BottomCentre() {
    Draw();
    Draw();
    ImGuiWindow* window = Banner();
    return ImVec2(window->Pos.x + window->Size.x / 2.0f, window->Pos.y + window->Size.y - 14.0f);
  }

  lumo_test::Harness harness_{1280.0f, 720.0f};
  Theme theme_ = DefaultTheme();
  Fonts fonts_;
  UpdateStatus status_;
};

TEST_F(UpdateBannerFrame, SitsInTheTopRightCorner) {
  status_.state = UpdateState::Available;
  status_.helperAvailable = true;
  Draw();
  Draw();
  ImGuiWindow* window = Banner();
  ASSERT_NE(window, nullptr);
  // The regular font pushed at the base size gives the scale: 1 here.
  const float s = 1.0f;
  EXPECT_FLOAT_EQ(window->Size.x, UpdateBannerWidth(1280.0f, s));
  // With the width of 400 this is 1280 - 400 - 22 = 858.
  EXPECT_FLOAT_EQ(window->Pos.x, 1280.0f - window->Size.x - 22.0f * s);
  EXPECT_FLOAT_EQ(window->Pos.y, 8.0f * s);
}

TEST_F(UpdateBannerFrame, EachStateOffersItsButton) {
  status_.state = UpdateState::Available;
  status_.helperAvailable = true;
  Draw();
  EXPECT_EQ(Click(BottomCentre()), 1);

  // The state still says available, yet no button answers: without the helper the update cannot be
  // started from here.
  status_.helperAvailable = false;
  status_.helperMessage = "The update helper is missing from this installation.";
  EXPECT_EQ(Click(BottomCentre()), 0);

  status_.state = UpdateState::Ready;
  Draw();
  EXPECT_EQ(Click(BottomCentre()), 3);

  status_.state = UpdateState::Error;
  status_.message = "The update download failed.";
  status_.retryOffered = true;
  Draw();
  EXPECT_EQ(Click(BottomCentre()), 2);
  // An error alone does not offer the retry button; the flag decides.
  status_.retryOffered = false;
  Draw();
  EXPECT_EQ(Click(BottomCentre()), 0);

  for (const UpdateState state : {UpdateState::Downloading, UpdateState::Verifying}) {
    status_.state = state;
    Draw();
    EXPECT_EQ(Click(BottomCentre()), 0);
  }
}

TEST_F(UpdateBannerFrame, AHugeVersionOrMessageIsCutSoTheFrameStaysDrawable) {
  // A release tag of 20,000 characters that is still a version (its build text is free), and a message as long.
  const std::string version = "1.0.1+" + std::string(20000, 'b');
  const std::string message = "Cannot read " + std::string(20000, 'm') + ".";
  for (const UpdateState state : {UpdateState::Available, UpdateState::Ready, UpdateState::Error}) {
    // Starts from a fresh status so that nothing set for the previous state carries over.
    status_ = UpdateStatus();
    status_.state = state;
    status_.helperAvailable = false;
    status_.helperMessage = message;
    status_.newVersionText = version;
    status_.currentVersionText = version;
    status_.message = message;
    Draw();
    Draw();
    const ImDrawData* data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < data->CmdListsCount; ++i) {
      // Within what 16-bit indices reach: the library's own check passes.
      EXPECT_LT(data->CmdLists[i]->VtxBuffer.Size, 1 << 16) << static_cast<int>(state);
    }
    ASSERT_NE(Banner(), nullptr);
    EXPECT_LT(Banner()->Size.y, 720.0f) << static_cast<int>(state);
  }
}

TEST(BannerText, CutsALongTextBeforeAWholeCharacter) {
  EXPECT_EQ(BannerText("0.5.0"), "0.5.0");
  const std::string exact(kMaxBannerTextBytes, 'a');
  EXPECT_EQ(BannerText(exact), exact);
  const std::string cut = BannerText(exact + "a");
  // The three dots count towards the limit, so a text one byte too long loses four bytes and ends
  // up exactly at the limit.
  EXPECT_EQ(cut, std::string(kMaxBannerTextBytes - 3, 'a') + "...");
  // Two-byte characters: the cut never splits one.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  const std::string shown = BannerText(accents);
  EXPECT_LE(shown.size(), kMaxBannerTextBytes);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // Each character takes two bytes, so an even count before the dots means that no half character
  // is left.
  EXPECT_EQ((shown.size() - 3) % 2, 0u);
}

TEST_F(UpdateBannerFrame, NothingIsDrawnWhileHidden) {
  status_.state = UpdateState::Checking;
  Draw();
  // Both outcomes count as hidden: the window was never made, or ImGui remembers it but did not
  // draw it this frame.
  EXPECT_TRUE(Banner() == nullptr || !Banner()->Active);
  status_.state = UpdateState::UpToDate;
  Draw();
  EXPECT_TRUE(Banner() == nullptr || !Banner()->Active);
}

}  // namespace
}  // namespace lumo::update
