// The start-up's paced frame: when it draws, what one drawn frame does, and the frame time it passes on.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/startup/boot/boot_fixture.h"

namespace {

using namespace boot_test;

// Runs the real paced frame step against recording stubs and judges it by the calls it makes, the
// arguments they receive and the guest memory it changes. Each test starts from a frame that is
// due: a loading routine is installed, the pacing guard is set and both timers hold chosen values.
// The pacing timer decides whether a frame is drawn, while a separate frame timer, lapped after
// the present, supplies the time given to the notification pump. Call records add up across steps,
// so a test that counts calls per frame clears them first.
class BootFrameTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    Arrange();
  }

  // The routine at its place, the logos stubbed, a loading-frame routine installed and the pacing timer
  // started already, its next frame due.
  void Arrange() {
    Install(p().boot_frame, &guest::BootFrame_Step);
    Stub(p().boot_logo);
    PutU32(p().loading_word, p().boot_frame);
    PutU32(p().pacing_guard, 1);
    // 40000 lies above both periods the tests use, 16000 and 32000, so a step draws in whatever
    // phase it finds. The lap stub does not reset this value, so repeated steps stay due.
    SetMilliseconds(p().pacing_timer, 40000);
    SetSeconds(p().frame_timer, 0.0625);
  }

  void Step() { CallGuest(p().boot_frame); }
  // Asks for exactly one logo step and one present since the last ClearCalls, so two frames
  // without a clear between them would read as not drawn.
  bool Drew() const { return Count(p().boot_logo) == 1 && Count(At(kPresent)) == 1; }
};

TEST_F(BootFrameTest, FirstCallStartsThePacingTimerOnce) {
  // The top bit is set beforehand to show that the routine tests and sets bit 0 alone: 0x80000000
  // must become 0x80000001, not 1.
  PutU32(p().pacing_guard, 0x80000000u);
  PutU32(p().loading_word, 0);  // started even before a loading-frame routine is installed
  Step();
  ASSERT_EQ(Count(p().timer_start), 1u);
  EXPECT_EQ(CallsTo(p().timer_start)[0].r3(), p().pacing_timer);
  EXPECT_EQ(U32(p().pacing_guard), 0x80000001u);

  ClearCalls();
  PutU32(p().loading_word, p().boot_frame);
  Step();
  Step();
  EXPECT_EQ(Count(p().timer_start), 0u);
  EXPECT_EQ(Count(p().boot_logo), 2u);
  EXPECT_EQ(U32(p().pacing_guard), 0x80000001u);
}

TEST_F(BootFrameTest, NothingIsDrawnWithoutALoadingFrameRoutine) {
  PutU32(p().loading_word, 0);
  SetMilliseconds(p().pacing_timer, 1000000);
  const auto before = Snapshot();
  Step();
  // The counts are unsigned, so a sum of zero means that each of them is zero.
  EXPECT_EQ(Count(p().boot_logo) + Count(At(kSleep)) + Count(At(kLapMilliseconds)) + Count(At(kPresent)) +
                Count(At(kNotificationPump)),
            0u);
  // The guard was already set by the arrangement, so an idle step may write nothing but its own
  // stack.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(BootFrameTest, FrameIsDueOnlyAfterItsPeriod) {
  const struct {
    const char* name;
    uint8_t system_ui;
    uint32_t phase;
    uint64_t elapsed;
    bool draws;
  } cases[] = {
      {"holding, at the long period", 0, 2, 32000, false},
      {"holding, past the long period", 0, 2, 32001, true},
      {"holding, past the short period only", 0, 2, 20000, false},
      {"fading in, at the short period", 0, 0, 16000, false},
      {"fading in, past it", 0, 0, 16001, true},
      {"fading out, past it", 0, 1, 16001, true},
      {"system interface shown while holding", 1, 2, 16001, true},
      {"system interface shown, at the short period", 1, 2, 16000, false},
      {"elapsed above 32 bits", 0, 2, 0xFFFFFFFF00000000ull, true},
      {"elapsed with the top bit set", 0, 0, 0x8000000000000000ull, true},
  };
  // The comparison is strict: more than 32000 while holding with the system interface hidden, more
  // than 16000 otherwise. The last two values check its width and sign: 0xFFFFFFFF00000000 has a
  // zero low word and would look not due in 32 bits, and 0x8000000000000000 would be negative if
  // read as signed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(p().system_ui, c.system_ui);
    PutU32(p().fade_phase, c.phase);
    SetMilliseconds(p().pacing_timer, c.elapsed);
    Step();
    EXPECT_EQ(Drew(), c.draws);
    EXPECT_EQ(Count(At(kLapMilliseconds)), c.draws ? 1u : 0u);
    EXPECT_EQ(Count(At(kSleep)), c.draws ? 1u : 0u);
    if (!c.draws) EXPECT_EQ(Count(At(kNotificationPump)), 0u);
  }
}

TEST_F(BootFrameTest, DrawnFrameRunsItsStepsInOrder) {
  Step();
  // The whole list is compared, so an extra call fails as surely as a missing or misplaced one. No
  // timer start appears because the guard is already set.
  const std::vector<uint32_t> expected = {At(kElapsedMilliseconds), At(kLapMilliseconds), At(kSleep),
                                          p().get_mode_flag,        At(kBeginFrame),      At(kRenderClear),
                                          p().overlay_pass,         p().boot_logo,        At(kPresent),
                                          At(kRunFrameCallbacks),   p().lap_seconds,      At(kNotificationPump)};
  EXPECT_EQ(Targets(), expected);

  EXPECT_EQ(CallsTo(At(kElapsedMilliseconds))[0].r3(), p().pacing_timer);
  EXPECT_EQ(CallsTo(At(kLapMilliseconds))[0].r3(), p().pacing_timer);
  EXPECT_EQ(CallsTo(At(kSleep))[0].r3(), 16u);
  const auto clear = CallsTo(At(kRenderClear))[0];
  EXPECT_EQ(clear.r3(), 5u);
  EXPECT_EQ(clear.r4(), 0xFF000000u);
  EXPECT_EQ(clear.r5(), 0u);
  EXPECT_EQ(float(clear.f[0]), kUnit);
  const auto overlay = CallsTo(p().overlay_pass)[0];
  EXPECT_EQ(float(overlay.f[0]), kWidth);
  EXPECT_EQ(float(overlay.f[1]), kHeight);
  EXPECT_EQ(CallsTo(p().lap_seconds)[0].r3(), p().frame_timer);
  EXPECT_EQ(float(CallsTo(At(kNotificationPump))[0].f[0]), 0.0625f);
  EXPECT_EQ(Elapsed(p().frame_timer), 0.0f);  // lapped

  // A displayed frame that is open already is not begun again.
  ClearCalls();
  // A nonzero mode flag makes the step skip only the begin call; the logo and the present still
  // follow.
  mode_flag_ = 1;
  Step();
  EXPECT_EQ(Count(At(kBeginFrame)), 0u);
  EXPECT_TRUE(Drew());
}

TEST_F(BootFrameTest, FrameTimeIsClampedBeforeItIsPassedOn) {
  const struct {
    double lap;
    float passed;
  } cases[] = {{0.0625, 0.0625f}, {0.0, kLower},   {-2.0, kLower},    {double(kLower), kLower},
               {0.125, kDtLimit}, {0.5, kDtLimit}, {3600.0, kDtLimit}};
  // The time is held between 0.0009765625 and 0.125: a lap of -2.0 is passed on as the lower bound
  // and 3600.0 as the upper. These values are exact in binary, so comparing for equality is sound.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lap);
    ClearCalls();
    // The previous step lapped this timer back to zero, so each case has to set it again.
    SetSeconds(p().frame_timer, c.lap);
    Step();
    const auto pump = CallsTo(At(kNotificationPump));
    ASSERT_EQ(pump.size(), 1u);
    EXPECT_EQ(float(pump[0].f[0]), c.passed);
  }
}

TEST_F(BootFrameTest, TitleUpdateKeepsItsOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The base set-up stubbed the places of the image active before the scope, so the constants,
  // stubs and routine must be laid out again, with Prepare first because it selects the places
  // Arrange uses.
  Prepare();
  Arrange();
  ASSERT_EQ(p().boot_frame, 0x823ED828u);
  PutU32(p().pacing_guard, 0);
  PutU8(p().system_ui, 0);
  PutU32(p().fade_phase, 0);
  SetMilliseconds(p().pacing_timer, 20000);  // due at the short period of a fade
  // The release image's globals would say otherwise.
  PutU32(kImageA.loading_word, 0);
  // Read by mistake, these would stop the frame: a zero loading word draws nothing, and the
  // holding phase would need more than 32000 while only 20000 has passed.
  PutU32(kImageA.fade_phase, 2);
  SetSeconds(p().frame_timer, 0.5);
  const auto before = Snapshot();
  Step();
  ASSERT_EQ(Count(p().timer_start), 1u);
  EXPECT_EQ(CallsTo(p().timer_start)[0].r3(), p().pacing_timer);
  EXPECT_EQ(U32(p().pacing_guard), 1u);
  EXPECT_EQ(Count(0x823ED1F8u), 1u);  // the Title Update's boot-logo step
  EXPECT_EQ(Count(p().get_mode_flag), 1u);
  EXPECT_EQ(Count(p().overlay_pass), 1u);
  ASSERT_EQ(Count(p().lap_seconds), 1u);
  EXPECT_EQ(CallsTo(p().lap_seconds)[0].r3(), p().frame_timer);
  EXPECT_EQ(float(CallsTo(At(kNotificationPump)).at(0).f[0]), kDtLimit);
  // The guard is the one global a drawn frame may change here; the stack is left out because the
  // call uses it.
  EXPECT_TRUE(before.ChangesOutside({{p().pacing_guard, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

}  // namespace
