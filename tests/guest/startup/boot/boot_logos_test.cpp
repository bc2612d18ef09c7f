// The boot logos' state machine: fades, hold times, the end of each logo and the hand-over to the front end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/guest/startup/boot/boot_fixture.h"

namespace {

using namespace boot_test;

// Exercises the logo step one update at a time, with its globals laid out in guest memory and its
// timers answered from a test clock. The state word selects logo A (0), logo B (1), the hand-over
// (2) or finished (other values), while the phase word tracks the fade of the logo on screen. Each
// update sets the view, draws the current logo under a black overlay, tests whether it may end
// and, until the boot is done, chooses the present interval. Globals, timers and user answers
// persist between updates, so cases that share a test reset what the previous one changed.
constexpr uint32_t kFadingIn = 0;
constexpr uint32_t kFadingOut = 1;
constexpr uint32_t kHolding = 2;

class BootLogoTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // The base set-up must run first because it chooses the image whose address is used here.
    Install(p().boot_logo, &guest::BootLogo_Update);
  }

  void Update() { CallGuest(p().boot_logo); }

  // Logo A on screen at `phase`, with the end tests allowed or not.
  void LogoA(uint32_t phase, bool may_end) {
    PutU32(p().state, 0);
    PutU32(p().fade_phase, phase);
    PutLogo(p().logo_a, kResourceA, 1);
    // A positive start-up phase alone allows logo A to end. The front-end-ready byte allows it too
    // and is left untouched here, so passing false blocks the end only while that byte is zero.
    PutU32(p().startup_phase, may_end ? 1 : 0);
  }

  uint32_t Phase() const { return U32(p().fade_phase); }
  uint32_t State() const { return U32(p().state); }
  // True if even one of the three drawing calls was made, so expecting false proves that none was.
  bool Drew() const { return Count(p().bind_texture) + Count(p().quad_scaled) + Count(At(kSpriteQuad)) != 0; }
  // The present interval asked for, or -1 when none.
  int64_t PresentInterval() const {
    const auto calls = CallsTo(p().present_interval);
    // Minus one keeps "no call" apart from a requested interval of 0, which is a real answer while
    // a logo holds.
    return calls.empty() ? -1 : int64_t(calls.back().r3());
  }
};

TEST_F(BootLogoTest, ViewCoversTheScreenAndKeepsTheNarrowBoundsOutsideWidescreen) {
  const struct {
    uint8_t widescreen;
    float top, bottom;
  } cases[] = {{1, kLower, kHeight}, {0, kNarrowTop, kNarrowBottom}, {7, kLower, kHeight}};
  // The byte counts as a flag: 7 must give the same full-height bounds as 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.widescreen));
    ClearCalls();
    views_.clear();
    PutU8(p().widescreen, c.widescreen);
    Update();
    ASSERT_EQ(views_.size(), 1u);
    ASSERT_FALSE(Calls().empty());
    // The view has to be set before anything is drawn, so it must be the first recorded call.
    EXPECT_EQ(Calls().front().target, p().ortho_view);
    const View& v = views_[0];
    EXPECT_EQ(v.f[0], kLower);
    EXPECT_EQ(v.f[1], kWidth);
    EXPECT_EQ(v.f[2], c.top);
    EXPECT_EQ(v.f[3], c.bottom);
    EXPECT_EQ(v.f[4], kUnit);
    EXPECT_EQ(v.f[5], kFar);
  }
}

TEST_F(BootLogoTest, LogoIsDrawnUnderBlackWithTheFadesOpacity) {
  const struct {
    const char* name;
    uint32_t phase;
    double fade_seconds;
    uint32_t colour;
    uint32_t phase_after;
  } cases[] = {
      {"fading in a quarter", kFadingIn, 0.25, 0xC0000000u, kFadingIn},     // 255 - trunc(63.75)
      {"fading out a quarter", kFadingOut, 0.25, 0x3F000000u, kFadingOut},  // trunc(63.75)
      {"fading out three quarters", kFadingOut, 0.75, 0xBF000000u, kFadingOut},
      {"holding half way", kHolding, 0.5, 0x80000000u, kHolding},
      {"before the fade began", kFadingIn, -0.5, 0xFF000000u, kFadingIn},  // clamped to the lower bound
      {"fade-in just ended", kFadingIn, 1.5, 0x00000000u, kHolding},       // clamped to one, then holds
      {"fade-out at exactly its length", kFadingOut, 1.0, 0xFF000000u, kFadingOut},
  };
  // The top byte is the overlay's opacity. While fading out it is trunc(t * 255), and otherwise
  // 255 minus that, holding included: at 0.5, trunc(127.5) is 127 and 255 - 127 = 128, or 0x80. At
  // -0.5 the time is raised to 0.0009765625, which truncates to 0 and leaves 0xFF. A fade ends
  // only past 1.0, so the fade-out at exactly 1.0 stays in its phase.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    quad_r8_.clear();
    LogoA(c.phase, false);
    SetSeconds(p().fade_timer, c.fade_seconds);
    Update();
    EXPECT_EQ(Phase(), c.phase_after);
    EXPECT_EQ(State(), 0u);

    const auto bind = CallsTo(p().bind_texture);
    const auto image = CallsTo(p().quad_scaled);
    const auto overlay = CallsTo(At(kSpriteQuad));
    ASSERT_EQ(bind.size(), 1u);
    ASSERT_EQ(image.size(), 1u);
    ASSERT_EQ(overlay.size(), 1u);
    // The bound texture is the result of the sub-object call, which the stub answers with the
    // resource address plus 4.
    EXPECT_EQ(CallsTo(At(kSubObjectAt4)).at(0).r3(), kResourceA);
    EXPECT_EQ(bind[0].r3(), kResourceA + 4);
    EXPECT_EQ(uint32_t(image[0].r[4]), 0xFFFFFFFFu);  // r7: opaque white
    EXPECT_EQ(quad_r8_.at(0), 0u);
    EXPECT_EQ(uint32_t(overlay[0].r[4]), c.colour);
    // Image and overlay share one rectangle, so the black covers the logo exactly.
    for (const auto* quad : {&image[0], &overlay[0]}) {
      EXPECT_EQ(float(quad->f[0]), kLower);
      EXPECT_EQ(float(quad->f[1]), kLower);
      EXPECT_EQ(float(quad->f[2]), kLogoWidth);
      EXPECT_EQ(float(quad->f[3]), kLogoHeight);
    }
    // Texture, image, then overlay.
    const auto order = Targets();
    // Gives the position of the first call to a target. A missing target would yield the list's
    // length, but the size checks above have already ruled that out.
    const auto at = [&](uint32_t t) { return std::find(order.begin(), order.end(), t) - order.begin(); };
    EXPECT_LT(at(p().bind_texture), at(p().quad_scaled));
    EXPECT_LT(at(p().quad_scaled), at(At(kSpriteQuad)));
    // No fade restarts here.
    EXPECT_EQ(Count(p().lap_seconds), 0u);
  }
}

TEST_F(BootLogoTest, EndOfAFadeOutMovesToLogoBAndReleasesLogoA) {
  LogoA(kFadingOut, true);
  // Replaces the single reference from the helper with two, so that one release is not enough and
  // the routine has to repeat it.
  PutLogo(p().logo_a, kResourceA, 2);
  PutLogo(p().logo_b, kResourceB, 1);
  SetSeconds(p().fade_timer, 1.25);
  // Nine seconds is past logo A's whole hold time; the lap checked below keeps it from being
  // counted against logo B.
  SetSeconds(p().hold_timer, 9.0);
  Update();

  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(Phase(), kFadingIn);
  const auto laps = CallsTo(p().lap_seconds);
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_EQ(laps[0].r3(), p().fade_timer);
  EXPECT_EQ(laps[1].r3(), p().hold_timer);
  // Logo A: every reference released, the word cleared.
  EXPECT_EQ(Count(p().get_count), 2u);
  EXPECT_EQ(Count(p().release), 2u);
  for (const auto& c : CallsTo(p().release)) EXPECT_EQ(c.r3(), kResourceA);
  EXPECT_EQ(U32(kResourceA + kCountOffset), 0u);
  EXPECT_EQ(U32(p().logo_a), 0u);
  // Logo B is drawn at once, still black; its hold time has just begun, so it does not end.
  ASSERT_EQ(Count(p().bind_texture), 1u);
  EXPECT_EQ(CallsTo(p().bind_texture)[0].r3(), kResourceB + 4);
  // The fade timer was lapped in this same update, so logo B's fade-in starts from zero: 255 - 0
  // gives 0xFF.
  EXPECT_EQ(uint32_t(CallsTo(At(kSpriteQuad)).at(0).r[4]), 0xFF000000u);
  EXPECT_EQ(U32(p().logo_b), kResourceB);
  // The interval follows the phase as it stands after the change, which is logo B's fade-in.
  EXPECT_EQ(PresentInterval(), 1);
}

TEST_F(BootLogoTest, LogoAEndsOnlyWhileItHolds) {
  const struct {
    const char* name;
    uint32_t phase;
    uint32_t startup_phase;
    uint8_t front_end_ready;
    double hold_seconds;
    int64_t pressing, accepting;
    bool fade_out;
  } cases[] = {
      {"hold time over", kHolding, 1, 0, 5.5, kNoUser, kNoUser, true},
      {"pressing user, front end ready", kHolding, 0, 1, 0.0, 2, kNoUser, true},
      {"accepting user", kHolding, 1, 0, 0.0, kNoUser, 0, true},
      {"hold time exactly over", kHolding, 1, 0, 5.0, kNoUser, kNoUser, false},
      {"nothing yet", kHolding, 1, 1, 3.0, kNoUser, kNoUser, false},
      {"press during the fade-in", kFadingIn, 1, 1, 0.0, 1, kNoUser, false},
      {"hold time over during the fade-in", kFadingIn, 1, 1, 7.0, kNoUser, kNoUser, false},
      {"press during the fade-out", kFadingOut, 1, 1, 0.0, 1, kNoUser, false},
      {"front end not loaded", kHolding, 0, 0, 9.0, 3, 3, false},
      {"phase counter negative", kHolding, 0xFFFFFFFFu, 0, 9.0, 3, 3, false},
  };
  // Logo A ends only while holding, and only if the start-up phase is positive or the front end is
  // ready. It then takes a hold time above 5.0 or a user other than -1; user 0 counts, as the
  // accepting case shows. A start-up phase of 0xFFFFFFFF is read as -1 and so is not positive.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LogoA(c.phase, false);
    PutU32(p().startup_phase, c.startup_phase);
    PutU8(p().front_end_ready, c.front_end_ready);
    SetSeconds(p().fade_timer, 0.5);
    SetSeconds(p().hold_timer, c.hold_seconds);
    pressing_ = c.pressing;
    accepting_ = c.accepting;
    Update();
    // Ending logo A only begins its fade-out. The state moves on to logo B when that fade is over.
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(Phase(), c.fade_out ? kFadingOut : c.phase);
    // The fade timer restarts so that the fade-out begins at zero. The hold timer is left running
    // until logo B takes over.
    EXPECT_EQ(TimerCalls(p().lap_seconds, p().fade_timer), c.fade_out ? 1u : 0u);
    EXPECT_EQ(TimerCalls(p().lap_seconds, p().hold_timer), 0u);
    // The cast to signed matches the routine's reading of the phase counter, so the negative case
    // also takes this branch.
    if (c.front_end_ready == 0 && int32_t(c.startup_phase) <= 0) {
      // Before the front end is loaded the end is not even tested.
      EXPECT_EQ(TimerCalls(p().elapsed_seconds, p().hold_timer), 0u);
      EXPECT_EQ(Count(At(kFindPressingUser)) + Count(At(kFindAcceptingUser)), 0u);
    }
    EXPECT_EQ(U32(p().logo_a), kResourceA);
  }
}

TEST_F(BootLogoTest, LogoBEndsAfterItsMinimumOnceTheFrontEndIsReady) {
  const struct {
    const char* name;
    uint32_t phase;
    double hold_seconds;
    uint8_t front_end_ready;
    int64_t pressing, accepting;
    bool ends;
  } cases[] = {
      {"press before the minimum", kHolding, 1.5, 1, 0, kNoUser, false},
      {"press at exactly the minimum", kHolding, 2.0, 1, 0, kNoUser, false},
      {"press, front end not ready", kHolding, 3.0, 0, 0, kNoUser, false},
      {"minimum over, no press", kHolding, 3.0, 1, kNoUser, kNoUser, false},
      {"press while holding", kHolding, 3.0, 1, 0, kNoUser, true},
      {"press during the fade-in", kFadingIn, 2.5, 1, 1, kNoUser, true},
      {"accept during a fade-out", kFadingOut, 2.5, 1, kNoUser, 3, true},
      {"hold time over", kHolding, 6.0, 1, kNoUser, kNoUser, true},
  };
  // Logo B needs the front end ready and more than 2.0 seconds, and then a press, an accept or a
  // hold time above 5.0. Unlike logo A it may end in any phase. The state becomes 2 at once, but
  // the phase turns to fading out, with a fresh fade timer, only if the logo was holding.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU32(p().state, 1);
    PutU32(p().fade_phase, c.phase);
    // A zero word stands for a logo already released, so drawing logo B must not touch any
    // reference count.
    PutU32(p().logo_a, 0);
    PutLogo(p().logo_b, kResourceB, 1);
    PutU32(p().startup_phase, 1);  // not enough for logo B
    PutU8(p().front_end_ready, c.front_end_ready);
    SetSeconds(p().fade_timer, 0.5);
    SetSeconds(p().hold_timer, c.hold_seconds);
    pressing_ = c.pressing;
    accepting_ = c.accepting;
    Update();
    EXPECT_EQ(Count(p().bind_texture), 1u);
    EXPECT_EQ(Count(p().get_count) + Count(p().release), 0u);  // logo A is gone already
    EXPECT_EQ(State(), c.ends ? 2u : 1u);
    EXPECT_EQ(TimerCalls(p().lap_seconds, p().hold_timer), c.ends ? 1u : 0u);
    const bool fade_out = c.ends && c.phase == kHolding;
    EXPECT_EQ(Phase(), fade_out ? kFadingOut : c.phase);
    EXPECT_EQ(TimerCalls(p().lap_seconds, p().fade_timer), fade_out ? 1u : 0u);
    EXPECT_EQ(U8(p().boot_done), 0u);  // the hand-over comes with the next frame
    EXPECT_EQ(U32(p().logo_b), kResourceB);
  }
}

TEST_F(BootLogoTest, FinishingHandsOverToTheFrontEndUnlessItWasEntered) {
  for (uint8_t entered : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int(entered));
    ClearCalls();
    PutU32(p().state, 2);
    PutU32(p().fade_phase, kFadingOut);
    PutU8(p().boot_done, 0);
    PutLogo(p().logo_b, kResourceB, 1);
    PutU8(p().front_end_entered, entered);
    // The two starting values tell the paths apart: 10 must survive when the front end was
    // entered, while 1 must be cleared to 0 when it was not.
    PutU32(kPresentationWord, entered ? 10 : 1);
    SetSeconds(p().fade_timer, 0.25);
    Update();

    EXPECT_FALSE(Drew());
    EXPECT_EQ(Count(p().get_count), 1u);
    ASSERT_EQ(Count(p().release), 1u);
    EXPECT_EQ(CallsTo(p().release)[0].r3(), kResourceB);
    EXPECT_EQ(U32(p().logo_b), 0u);
    ASSERT_EQ(Count(At(kSetLoadingRoutine)), 1u);
    // The loading frame's routine is replaced by the interface's own frame routine, passed as a
    // guest address.
    EXPECT_EQ(CallsTo(At(kSetLoadingRoutine))[0].r3(), p().ui_frame_run);
    EXPECT_EQ(U8(p().boot_done), 1u);
    EXPECT_EQ(State(), 2u);
    // Keeps only the hand-over calls, so the view and timer queries do not disturb the order
    // check: release, then the new loading routine, then the present interval and the popup if the
    // front end was not entered.
    std::vector<uint32_t> tail;
    for (uint32_t t : Targets()) {
      if (t == p().release || t == At(kSetLoadingRoutine) || t == p().present_interval || t == p().error_popup) {
        tail.push_back(t);
      }
    }
    if (entered) {
      EXPECT_EQ(U32(kPresentationWord), 10u);
      EXPECT_EQ(tail, (std::vector<uint32_t>{p().release, At(kSetLoadingRoutine)}));
    } else {
      EXPECT_EQ(U32(kPresentationWord), 0u);
      EXPECT_EQ(tail,
                (std::vector<uint32_t>{p().release, At(kSetLoadingRoutine), p().present_interval, p().error_popup}));
      EXPECT_EQ(CallsTo(p().present_interval)[0].r3(), 1u);
    }
  }
}

TEST_F(BootLogoTest, FinishingWithoutLogoBStillHandsOver) {
  PutU32(p().state, 2);
  Update();
  // With no resource in logo B's word, neither the count query nor the release may be called, yet
  // the rest of the hand-over still runs.
  EXPECT_EQ(Count(p().get_count) + Count(p().release), 0u);
  EXPECT_EQ(Count(At(kSetLoadingRoutine)), 1u);
  EXPECT_EQ(U8(p().boot_done), 1u);
  EXPECT_EQ(Count(p().error_popup), 1u);
}

TEST_F(BootLogoTest, FinishedStatesOnlyRestartTheTimers) {
  // The last two states have the top bit set and would be negative as signed numbers; they must
  // land in the finished case too, not in an early one.
  for (uint32_t state : {3u, 4u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(state);
    ClearCalls();
    PutU32(p().state, state);
    // Cleared for each state, so that each has to set the flag itself.
    PutU8(p().boot_done, 0);
    PutLogo(p().logo_a, kResourceA, 1);
    PutLogo(p().logo_b, kResourceB, 1);
    PutU32(kPresentationWord, 1);
    SetSeconds(p().fade_timer, 0.5);
    SetSeconds(p().hold_timer, 8.0);
    Update();
    EXPECT_EQ(U8(p().boot_done), 1u);
    const auto laps = CallsTo(p().lap_seconds);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].r3(), p().fade_timer);
    EXPECT_EQ(laps[1].r3(), p().hold_timer);
    EXPECT_FALSE(Drew());
    EXPECT_EQ(Count(p().release) + Count(At(kSetLoadingRoutine)) + Count(p().error_popup), 0u);
    EXPECT_EQ(PresentInterval(), -1);
    // Finished states do not release leftover logos; only the earlier states do that.
    EXPECT_EQ(U32(p().logo_a), kResourceA);
    EXPECT_EQ(U32(p().logo_b), kResourceB);
    EXPECT_EQ(U32(kPresentationWord), 1u);
    EXPECT_EQ(State(), state);
  }
}

TEST_F(BootLogoTest, LogoWithoutImageWaitsForTheFrontEndThenIsPassedOver) {
  // Logo A not loaded yet (or its file held no image) while the start-up loads: nothing is drawn or tested.
  PutU32(p().state, 0);
  PutU32(p().fade_phase, kHolding);
  // A minute of hold time and two valid users would each end a holding logo, so an unchanged state
  // shows that the end was never tested.
  SetSeconds(p().hold_timer, 60.0);
  pressing_ = 0;
  accepting_ = 0;
  Update();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(Count(At(kFindPressingUser)) + Count(At(kFindAcceptingUser)), 0u);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Phase(), kHolding);
  EXPECT_EQ(Count(p().lap_seconds), 0u);
  // The phase is holding, so the present interval is still requested, as 0, even though nothing
  // was drawn.
  EXPECT_EQ(PresentInterval(), 0);

  // Once the start-up is past its loads, an image-less logo A gives way to logo B at once.
  ClearCalls();
  // For a missing logo A, a positive start-up phase is enough to move on, without any fade-out.
  PutU32(p().startup_phase, 1);
  Update();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(Phase(), kFadingIn);
  EXPECT_EQ(TimerCalls(p().lap_seconds, p().fade_timer), 1u);
  EXPECT_EQ(TimerCalls(p().lap_seconds, p().hold_timer), 1u);
  EXPECT_EQ(U8(p().boot_done), 0u);

  // An image-less logo B keeps logo A until the front end is loaded, then the logos finish.
  ClearCalls();
  // Logo A's word is filled in again to show when it is released. The start-up phase is still 1,
  // which does not count as a loaded front end for logo B.
  PutLogo(p().logo_a, kResourceA, 1);
  PutU8(p().front_end_ready, 0);
  Update();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(Count(p().get_count) + Count(p().release), 0u);
  EXPECT_EQ(U32(p().logo_a), kResourceA);
  EXPECT_EQ(State(), 1u);

  ClearCalls();
  // The clock has not moved since the hold timer was restarted, so a logo B without an image is
  // passed over without waiting for its two-second minimum.
  PutU8(p().front_end_ready, 1);
  Update();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(Count(p().release), 1u);
  EXPECT_EQ(U32(p().logo_a), 0u);
  EXPECT_EQ(State(), 2u);
  EXPECT_EQ(TimerCalls(p().lap_seconds, p().hold_timer), 1u);
  ClearCalls();
  // The hand-over takes an update of its own: the previous one only set the state to 2.
  Update();
  EXPECT_EQ(U8(p().boot_done), 1u);
  EXPECT_EQ(Count(p().error_popup), 1u);
}

TEST_F(BootLogoTest, PresentsWaitForTheDisplayOnlyDuringFades) {
  const struct {
    uint32_t phase;
    uint8_t boot_done;
    int64_t interval;
  } cases[] = {{kFadingIn, 0, 1}, {kFadingOut, 0, 1}, {kHolding, 0, 0}, {kHolding, 1, -1}, {kFadingIn, 1, -1}};
  // Fading asks for interval 1 and holding for 0. Once the boot is done no interval is requested
  // in either phase, which reads as -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " done " << int(c.boot_done));
    ClearCalls();
    PutU32(p().state, 0);
    PutU32(p().fade_phase, c.phase);
    PutU8(p().boot_done, c.boot_done);
    // Half a second is inside the fade, so the phase laid out for the case is still in force when
    // the interval is chosen.
    SetSeconds(p().fade_timer, 0.5);
    Update();
    EXPECT_EQ(PresentInterval(), c.interval);
    EXPECT_LE(Count(p().present_interval), 1u);
    // The interval is chosen from the final phase, so the request must be the last call of the
    // update.
    if (c.interval >= 0) EXPECT_EQ(Calls().back().target, p().present_interval);
  }
}

// Without any press the logos run their whole course, each frame a quarter of a second after the last.
TEST_F(BootLogoTest, LogosRunTheirCourseWithoutAPress) {
  PutLogo(p().logo_a, kResourceA, 1);
  PutLogo(p().logo_b, kResourceB, 1);
  PutU32(p().startup_phase, 1);
  // Both conditions are met from the start: the start-up phase lets logo A end, and logo B needs
  // this byte. The hold times alone then set the pace.
  PutU8(p().front_end_ready, 1);
  PutU32(kPresentationWord, 1);

  std::vector<std::pair<double, std::pair<uint32_t, uint32_t>>> changes;  // time, (state, phase)
  std::pair<uint32_t, uint32_t> last{0, kFadingIn};
  int frames = 0;
  // The limit of 200 frames ends the test with a failure if the hand-over never comes, instead of
  // looping forever.
  while (U8(p().boot_done) == 0 && frames < 200) {
    Update();
    const std::pair<uint32_t, uint32_t> now{State(), Phase()};
    // Recorded before the clock advances, so each entry bears the time of the update that made the
    // change.
    if (now != last) changes.push_back({now_, now});
    last = now;
    Advance(0.25);
    ++frames;
  }
  // The limits are strict, so each change falls one quarter-second frame past its limit. The hold
  // timer runs from the start of a logo, not of its holding phase: logo A's fade-out begins at
  // 5.25, not 6.5. That fade restarts at 5.25, reaches exactly 1.0 at 6.25 and ends at 6.5. Logo
  // B's hold counts from there, giving 6.5 + 5.25 = 11.75.
  const std::vector<std::pair<double, std::pair<uint32_t, uint32_t>>> expected = {
      {1.25, {0, kHolding}},                              // fade-in over
      {5.25, {0, kFadingOut}},                            // hold time over
      {6.5, {1, kFadingIn}},                              // fade-out over: logo B
      {7.75, {1, kHolding}},   {11.75, {2, kFadingOut}},  // logo B's hold time over: it ends as its fade-out begins
  };
  EXPECT_EQ(changes, expected);
  // The hand-over ran at 12.0, and the loop advanced the clock once more before it checked the
  // flag.
  EXPECT_EQ(now_, 12.25);  // the hand-over came one frame later
  EXPECT_EQ(U8(p().boot_done), 1u);
  EXPECT_EQ(U32(p().logo_a), 0u);
  EXPECT_EQ(U32(p().logo_b), 0u);
  EXPECT_EQ(Count(p().error_popup), 1u);
  EXPECT_EQ(U32(kPresentationWord), 0u);
}

TEST_F(BootLogoTest, TitleUpdateKeepsItsOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  Prepare();
  // The set-up installed the routine at the address of the image active then, so it has to be
  // placed again for this one.
  Install(p().boot_logo, &guest::BootLogo_Update);
  ASSERT_EQ(p().boot_logo, 0x823ED1F8u);

  // Logo B holds past its minimum and a user presses: it ends.
  PutU32(p().state, 1);
  PutU32(p().fade_phase, kHolding);
  // Logo A still holds a reference in state 1, so this update must release it as logo B is drawn.
  PutLogo(p().logo_a, kResourceA, 1);
  PutLogo(p().logo_b, kResourceB, 1);
  PutU8(p().front_end_ready, 1);
  PutU32(kPresentationWord, 1);
  SetSeconds(p().fade_timer, 0.5);
  SetSeconds(p().hold_timer, 3.0);
  pressing_ = 1;
  const auto before = Snapshot();
  CallGuest(p().boot_logo);
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_EQ(views_[0].f[0], kLower);
  // The widescreen byte is not set, so the narrow bottom is used. That float moves between the
  // images, and its place in the other one holds -321.
  EXPECT_EQ(views_[0].f[3], kNarrowBottom);
  EXPECT_EQ(CallsTo(p().release).size(), 1u);
  EXPECT_EQ(CallsTo(p().bind_texture).at(0).r3(), kResourceB + 4);
  EXPECT_EQ(U32(p().state), 2u);
  EXPECT_EQ(U32(p().fade_phase), kFadingOut);
  // The press turned holding into fading out within this update, so the interval is already 1.
  EXPECT_EQ(CallsTo(p().present_interval).at(0).r3(), 1u);
  // Lists each place the update may write: state, phase, logo A's word and its reference count,
  // plus the stack. On a failure the message describes every change outside the stack.
  EXPECT_TRUE(before
                  .ChangesOutside({{p().state, 4},
                                   {p().fade_phase, 4},
                                   {p().logo_a, 4},
                                   {kResourceA + kCountOffset, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty())
      << pugil::testing::DescribeChanges(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}));

  // The next frame hands over.
  ClearCalls();
  CallGuest(p().boot_logo);
  EXPECT_EQ(CallsTo(At(kSetLoadingRoutine)).at(0).r3(), 0x823ED198u);
  EXPECT_EQ(U8(p().boot_done), 1u);
  // The flag at the other image's address must stay clear, which shows that the write went to this
  // image's place alone.
  EXPECT_EQ(U8(kImageA.boot_done), 0u);
  EXPECT_EQ(U32(p().logo_b), 0u);
  EXPECT_EQ(Count(p().error_popup), 1u);
  EXPECT_EQ(U32(kPresentationWord), 0u);
}

}  // namespace
