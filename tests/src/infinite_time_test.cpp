/*
 * Follows the Infinite Time option from the F10 key through the toggle and its notice to the
 * overlay that draws it, and checks the test for the exact game build. The key tests send events
 * to headless windows, the notice tests read the global InfiniteTimeNotice, and the overlay tests
 * draw single frames at chosen times. Notice, clock, expected files and digests are shared by the
 * whole process, so the fixtures reset them before and after a test. The build tests put small
 * files into a temporary folder and change which digests are expected.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/ui/keys.h"
#include "src/install/game_files.h"
#include "src/infinite_time.h"
#include "src/settings.h"
#include "os/sha256.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/game_folder.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using testing::FlagValuesGuard;
using testing::ScopedFlag;

// --- The key ----------------------------------------------------------------------------------------------------

class InfiniteTimeKeyTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  InfiniteTimeKeyTest() { ResetInfiniteTimeForTesting(); }
  // The bases are destroyed after this body, so window_ still exists during the reset.
  ~InfiniteTimeKeyTest() override { ResetInfiniteTimeForTesting(); }
  int presses_ = 0;
};

// A press counts if it is no repeat and the window has the focus. Of the five F10 and F11 events
// here, the first and the last qualify, which gives 2.
TEST_F(InfiniteTimeKeyTest, F10CallsTheToggleOncePerPressOnTheOpenFocusedWindow) {
  InstallInfiniteTimeKey(&window_, [this] { ++presses_; });
  const vela::ui::KeyEvent event = window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 1);
  EXPECT_FALSE(event.handled) << "the key leaves F10 to the listeners below it";
  window_.InjectKeyDown(vela::ui::vk::kF10, /*repeat=*/true);
  EXPECT_EQ(presses_, 1) << "held down";
  window_.InjectKeyDown(vela::ui::vk::kF11);
  EXPECT_EQ(presses_, 1) << "another key";
  window_.InjectFocus(false);
  window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 1) << "not focused";
  window_.InjectFocus(true);
  window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 2);
}

TEST_F(InfiniteTimeKeyTest, InstallingAgainReplacesTheKeyAndRemovalEndsIt) {
  int first = 0;
  InstallInfiniteTimeKey(&window_, [&] { ++first; });
  InstallInfiniteTimeKey(&window_, [this] { ++presses_; });
  window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(first, 0) << "the previous key left its window";
  EXPECT_EQ(presses_, 1);

  // A second window gets the key; the first window no longer has one.
  vela::ui::HeadlessWindow other(&context_, "other", 640, 480);
  // The key works on an open, focused window, so the new one needs both before it can take a
  // press.
  other.Open();
  other.InjectFocus(true);
  InstallInfiniteTimeKey(&other, [this] { ++presses_; });
  window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 1);
  other.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 2);

  // Comes before `other` goes out of scope, so no key is left on a destroyed window.
  RemoveInfiniteTimeKey();
  other.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 2);
  RemoveInfiniteTimeKey();  // nothing left to remove
}

// Installing takes the old key away even when the new window or toggle is missing, so such a call
// has the effect of a removal.
TEST_F(InfiniteTimeKeyTest, NoWindowOrNoToggleInstallsNothing) {
  InstallInfiniteTimeKey(&window_, [this] { ++presses_; });
  InstallInfiniteTimeKey(nullptr, [this] { ++presses_; });
  window_.InjectKeyDown(vela::ui::vk::kF10);
  EXPECT_EQ(presses_, 0) << "the old key went, no new one came";
  InstallInfiniteTimeKey(&window_, {});
  window_.InjectKeyDown(vela::ui::vk::kF10);  // an empty toggle would throw here
  EXPECT_EQ(presses_, 0);
}

// --- The toggle and the notices ---------------------------------------------------------------------------------

class InfiniteTimeNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInfiniteTimeForTesting();
    // The clock reads now_ through the fixture, so it must not outlive it. TearDown resets it
    // while now_ still exists.
    SetNoticeClockForTesting([this] { return now_; });
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "false"));
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", "false"));
    store_.Initialize(folder_.path() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
  }
  void TearDown() override { ResetInfiniteTimeForTesting(); }

  // Exact comparison of doubles works because the values are passed on without arithmetic, and
  // 100.0 and 104.5 have exact binary forms.
  void ExpectNotice(const std::string& text, double duration, double start, int32_t state) {
    EXPECT_EQ(InfiniteTimeNotice.text, text);
    EXPECT_EQ(InfiniteTimeNotice.duration, duration);
    EXPECT_EQ(InfiniteTimeNotice.start_time, start);
    EXPECT_EQ(InfiniteTimeNotice.state, state);
  }

  // Declared before folder_ and store_, so it is destroyed after them; folder_ in turn outlives
  // the store that keeps its files there.
  FlagValuesGuard flags_;
  testing::TempFolder folder_;
  GameSettings store_;
  double now_ = 100.0;
};

TEST_F(InfiniteTimeNoticeTest, F10FlipsTheOptionAndShowsTheNewStateForTwoSeconds) {
  ToggleInfiniteTimeFromKey(store_);
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_infinite_time"), "true");
  ExpectNotice("Infinite Time: On", 2.0, 100.0, kNoticeStarted);
  // The second press comes after the first notice has run out at 102. Its own notice has to start
  // at 104.5, not at the old time.
  now_ = 104.5;
  ToggleInfiniteTimeFromKey(store_);
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_infinite_time"), "false");
  ExpectNotice("Infinite Time: Off", 2.0, 104.5, kNoticeStarted);
  EXPECT_TRUE(fs::exists(store_.settings_path())) << "the option was saved";
}

// Online play blocks the toggle in both directions: the stored value stays, whether on or off, and
// no settings file is written.
TEST_F(InfiniteTimeNoticeTest, F10InOnlinePlayOnlyTellsThatTheOptionIsOff) {
  for (const char* stored : {"false", "true"}) {
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", stored));
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "true"));
    ToggleInfiniteTimeFromKey(store_);
    EXPECT_EQ(vela::cvar::GetFlagByName("pugil_infinite_time"), stored);
    ExpectNotice("Infinite Time is disabled while Online play is enabled.", 2.0, 100.0, kNoticeStarted);
  }
  EXPECT_FALSE(fs::exists(store_.settings_path())) << "nothing saved";
}

TEST_F(InfiniteTimeNoticeTest, TheLaunchNoticeNeedsTheOptionOnAndOnlinePlayOff) {
  struct Case {
    const char* infinite;
    const char* online;
    bool shown;
  };
  for (const Case& c : {Case{"true", "false", true}, Case{"true", "true", false}, Case{"false", "false", false},
                        Case{"false", "true", false}}) {
    SCOPED_TRACE(std::string(c.infinite) + " " + c.online);
    // Allows the launch notice again. It also clears what the first case leaves behind, which
    // would fail the idle check in the cases after it.
    ResetInfiniteTimeForTesting();
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", c.infinite));
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", c.online));
    EXPECT_EQ(ShowInfiniteTimeLaunchNotice(), c.shown);
    if (c.shown) {
      // The start time of 0.0 has no meaning yet; the first draw replaces it.
      ExpectNotice("Infinite Time: On", 5.0, 0.0, kNoticeStartAtFirstDraw);
    } else {
      EXPECT_EQ(InfiniteTimeNotice.state, kNoticeIdle);
    }
  }
}

TEST_F(InfiniteTimeNoticeTest, TheLaunchNoticeComesOncePerProcess) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_infinite_time", "true"));
  EXPECT_TRUE(ShowInfiniteTimeLaunchNotice());
  // Empties the notice but not the memory of having shown it, so the second call returns false and
  // leaves the state idle.
  InfiniteTimeNotice = {};
  EXPECT_FALSE(ShowInfiniteTimeLaunchNotice());
  EXPECT_EQ(InfiniteTimeNotice.state, kNoticeIdle);
}

// --- The overlay ------------------------------------------------------------------------------------------------

class InfiniteTimeOverlayTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  InfiniteTimeOverlayTest() {
    ResetInfiniteTimeForTesting();
    SetNoticeClockForTesting([this] { return now_; });
    drawer_ = MakeDrawer();
    new InfiniteTimeNoticeOverlay(drawer_.get());
    probe_ = new testing::DrawProbe(drawer_.get());
  }
  ~InfiniteTimeOverlayTest() override {
    // The drawer goes first, so no frame can be drawn from a notice or clock that has been reset.
    drawer_.reset();
    ResetInfiniteTimeForTesting();
  }
  // Moves the clock, draws one frame and tells whether that frame produced any vertices. The count
  // covers the latest frame alone, so a notice that has ended gives false right after one that was
  // visible.
  bool DrawnAt(double now) {
    now_ = now;
    drawer_->Frame();
    return probe_->vertices > 0;
  }

  // Off by default, because with the counter on the launch notice waits before it starts.
  ScopedFlag counter_{"pugil_show_frame_counter", "false"};
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_;
  testing::DrawProbe* probe_ = nullptr;
  double now_ = 0.0;
};

// The notice is visible from its start up to, but not including, start plus duration: from 10 with
// 2 seconds it still shows at 11.99 and is gone at 12.
TEST_F(InfiniteTimeOverlayTest, AToggleNoticeShowsForItsDurationInTheCorner) {
  EXPECT_FALSE(DrawnAt(10.0)) << "idle";
  SetInfiniteTimeNotice("Infinite Time: Off", 2.0, 10.0, kNoticeStarted);
  EXPECT_TRUE(DrawnAt(10.0));
  // Below the corner badges: three font sizes from the top, one from the right edge (anti-aliasing adds up to a pixel).
  EXPECT_NEAR(probe_->min.y, 3.0f * probe_->font_size, 1.5f);
  EXPECT_NEAR(probe_->max.x, probe_->display_width - probe_->font_size, 1.5f);
  EXPECT_TRUE(DrawnAt(11.99));
  EXPECT_FALSE(DrawnAt(12.0));
  EXPECT_EQ(InfiniteTimeNotice.state, kNoticeStarted) << "an expired notice keeps its state";
  SetInfiniteTimeNotice("Infinite Time: On", 2.0, 20.0, kNoticeStarted);
  EXPECT_FALSE(DrawnAt(19.0)) << "not before its start";
}

// The first frame at 50 turns the state to started and writes 50 as the start, so the 5 seconds
// end at 55.
TEST_F(InfiniteTimeOverlayTest, TheLaunchNoticeStartsAtTheFirstDrawWhileTheFrameCounterIsOff) {
  SetInfiniteTimeNotice("Infinite Time: On", 5.0, 0.0, kNoticeStartAtFirstDraw);
  EXPECT_TRUE(DrawnAt(50.0));
  EXPECT_EQ(InfiniteTimeNotice.state, kNoticeStarted);
  EXPECT_EQ(InfiniteTimeNotice.start_time, 50.0);
  EXPECT_TRUE(DrawnAt(54.9));
  EXPECT_FALSE(DrawnAt(55.0));
}

TEST_F(InfiniteTimeOverlayTest, WithTheFrameCounterOnTheLaunchNoticeWaitsForTheFirstMeasuredSecond) {
  counter_.Set("true");
  SetInfiniteTimeNotice("Infinite Time: On", 5.0, 0.0, kNoticeStartAtFirstDraw);
  EXPECT_FALSE(DrawnAt(50.0));
  // Eight seconds after the first frame, longer than the notice lasts. The unchanged state below
  // shows that it is still waiting and has not run out.
  EXPECT_FALSE(DrawnAt(58.0));
  EXPECT_EQ(InfiniteTimeNotice.state, kNoticeStartAtFirstDraw);
  InstallWindowHost(&window_, &context_, {});
  CountGuestFrame(0);
  // The two frames lie 1'000'000'000 apart, which completes the first measured second. The notice
  // then starts at the next draw, at 60, and is still visible at 64.
  CountGuestFrame(1'000'000'000);
  EXPECT_TRUE(DrawnAt(60.0));
  EXPECT_EQ(InfiniteTimeNotice.start_time, 60.0);
  EXPECT_TRUE(DrawnAt(64.0));
}

// --- The exact game build ---------------------------------------------------------------------------------------

class GameBuildMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes small test files count as the expected game, so a folder can become ready without the
    // real data.
    SetExpectedGameFiles(testing::SmallGameFiles());
    ResetExpectedBuildDigests();
  }
  void TearDown() override {
    ResetExpectedGameFiles();
    ResetExpectedBuildDigests();
  }

  std::string Digest(const std::string& name) {
    std::string error;
    return HashFileSha256(folder_.path() / name, error);
  }

  testing::TempFolder folder_;
};

// The digests are taken from the files in the folder and therefore match. What refuses the build
// is the state of the folder: first a missing package, then an update with an unsupported version.
TEST_F(GameBuildMatchTest, AFolderThatIsNotReadyNeverMatchesEvenWithMatchingDigests) {
  EXPECT_FALSE(CheckGameBuildMatch(folder_.path()));
  testing::WriteFile(folder_.path() / "default.xex", testing::XexBytes(0x00040006, 0x00000103, 64));
  SetExpectedBuildDigests({Digest("default.xex"), std::nullopt});
  EXPECT_FALSE(CheckGameBuildMatch(folder_.path())) << "the package file is missing";
  testing::PutSmallGame(folder_.path());
  testing::PutSmallTitleUpdate(folder_.path(), 0x00000204);
  // Taken again after the files are put in place, because digests of earlier contents could cause
  // the refusal themselves.
  SetExpectedBuildDigests({Digest("default.xex"), Digest("default.xexp")});
  EXPECT_FALSE(CheckGameBuildMatch(folder_.path())) << "an unsupported Title Update";
}

TEST_F(GameBuildMatchTest, KnownDigestsMustMatchUnknownOnesLeaveItToTheReadyState) {
  testing::PutSmallGame(folder_.path());
  testing::PutSmallTitleUpdate(folder_.path());
  const std::string xex = Digest("default.xex");
  const std::string xexp = Digest("default.xexp");
  const std::string other(64, '0');
  std::string upper = xex;
  // Digests compare without regard to case, which the upper-case copy checks. The unsigned char
  // parameter matters because std::toupper is undefined for negative values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  struct Case {
    std::optional<std::string> xex_digest;
    std::optional<std::string> xexp_digest;
    bool with_update;
    bool match;
  };
  // A missing digest leaves that file unchecked. A wrong update digest refuses the build while the
  // update is there, but has no effect without it; a wrong digest for default.xex refuses it
  // either way.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, true},  {xex, std::nullopt, true, true},
      {xex, xexp, true, true},                   {upper, xexp, true, true},
      {other, std::nullopt, true, false},        {xex, other, true, false},
      {std::nullopt, other, true, false},        {std::nullopt, other, false, true},
      {other, xexp, false, false},               {xex, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xex_digest.value_or("-") << " " << c.xexp_digest.value_or("-") << " "
                                      << c.with_update);
    if (c.with_update) {
      // Writes the same bytes each time, so the digest taken before the loop stays valid.
      testing::PutSmallTitleUpdate(folder_.path());
    } else {
      // The last three cases run without the update. Removing a file that is already gone is no
      // error for std::filesystem::remove.
      fs::remove(folder_.path() / "default.xexp");
    }
    SetExpectedBuildDigests({c.xex_digest, c.xexp_digest});
    EXPECT_EQ(CheckGameBuildMatch(folder_.path()), c.match);
  }
}

}  // namespace
}  // namespace pugil
