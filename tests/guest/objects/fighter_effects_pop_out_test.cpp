// The pop-out: the start beside its player by variant and facing with its sound and look, and the flight
// through the dispatchers that lands it at height 40 and draws it every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// The first table is selected by the state byte at 0x02 and the second, inside the flight state,
// by the byte at 0x03. State 0 starts the object and state 2 reaches the flight dispatcher.
constexpr uint32_t kStates = 0x83A33820u, kFlight = 0x83A33830u;
constexpr uint32_t kAnimationsPointer = 0x83B4C148u, kAnimations = 0x40200000u;
constexpr uint32_t kLanded = 0x82F00000u;  // a synthetic routine for the landed sub-state

class PopOutTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    PutWords(kStates, {addr::PopOut_Start, addr::PopOut_DispatchFlight});
    PutWords(kFlight, {addr::PopOut_Fly, kLanded});
    PutU32(kAnimationsPointer, kAnimations);
    // The landed routine is stubbed as well, so that its synthetic address shows up in the call
    // log once the flight dispatcher selects it.
    StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::CurObj_StepAnimation,
             addr::CurObj_CullAndDispatch, kLanded});
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().DL(1), 0x47u);
      EXPECT_EQ(arc().DL(2), 0u);
    });
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kAnimations);
      entry_ = arc().DL(0);
    });
    // The mover takes the y velocity's whole part off the height.
    Stub(addr::CurObj_AccelerateAndMove, [](vela::PPCContext&, uint8_t* b) {
      // The moved object is taken from A6, and the 16-bit store wraps, which the test with a
      // height past zero relies on.
      const uint32_t o = guest::Arc(b).A(6);
      vela::Store16(b, o + 0x0C, uint16_t(vela::Load16(b, o + 0x0C) - fall_));
    });
  }
  // The state byte is not set here: the start test runs from the 0 the leftovers hold, and the
  // flight tests write 2 themselves.
  void PopOut(uint8_t variant) {
    LeftByPreviousUser();
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x20, 0x3A);
    PutU8(kObject + 0x21, variant);
    PutU16(kObject + 0x08, 0x100);
    PutU16(kObject + 0x28, uint16_t(kPlayer));
  }
  // Static so that the mover's stub can read it without a capture. It therefore outlives a single
  // test, and each flight test sets its own value before running.
  static inline uint16_t fall_ = 10;
  uint32_t entry_ = 0xFFFF;
};

// The variant gives the direction, and a facing of 1 shifts the start 16 to the right: +27 becomes
// +43, and -40 becomes -24. Velocity 0xFF00 is -0x100 as a signed word. The palette follows the
// player's side alone, 1 or 16.
TEST_F(PopOutTest, TheStartPlacesItBesideItsPlayer) {
  const struct {
    uint8_t variant, facing, side;
    uint16_t x, velocity_x, palette;
  } cases[] = {
      {1, 0, 0, 0x100 + 27, 0x0100, 1},
      {0, 0, 1, 0x100 - 40, 0xFF00, 16},
      {0, 1, 0, 0x100 - 24, 0xFF00, 1},
      {1, 1, 1, 0x100 + 43, 0x0100, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " facing " << int(c.facing));
    PopOut(c.variant);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x381, c.side);
    const auto before = Snapshot();
    RunObject(addr::PopOut_Dispatch);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x10), 0u);
    EXPECT_EQ(U8(kObject + 0x13), 1u);
    EXPECT_EQ(U16(kObject + 0x16), c.palette);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), 117u);
    EXPECT_EQ(U16(kObject + 0x3C), c.velocity_x);
    EXPECT_EQ(U16(kObject + 0x3E), 0x100u);
    EXPECT_EQ(U16(kObject + 0x40), 0u);
    EXPECT_EQ(U16(kObject + 0x42), 24u);
    EXPECT_EQ(entry_, c.variant);
    EXPECT_EQ(arc().A(3), kPlayer);
    // The order matters: the sound request takes its arguments in D1 and D2, so the registers are
    // saved before it and restored before the animation is started.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters, addr::CurObj_StartAnimationFromList}));
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Reaching 40 exactly counts as landing, as 50 - 10 and 41 - 1 show. From 117 by tens, frame 7 is
// at 47 and frame 8 would be at 37, so the height is raised back to 40.
TEST_F(PopOutTest, TheFlightLandsAtFortyAndDrawsEveryFrame) {
  const struct {
    uint16_t start, fall;
    int frames;  // frames airborne, the landing frame included
  } cases[] = {{117, 10, 8}, {50, 10, 1}, {41, 1, 1}, {117, 77, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " falling " << c.fall);
    PopOut(0);
    PutU8(kObject + 0x02, 2);
    // A non-zero image byte lets the animation step; the wrap test uses 0 and expects no step.
    PutU8(kObject + 0x15, 1);
    PutU16(kObject + 0x0C, c.start);
    fall_ = c.fall;
    int frames = 0;
    while (U8(kObject + 0x03) == 0 && frames < 100) {
      RunObject(addr::PopOut_Dispatch);
      ++frames;
      EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(U16(kObject + 0x0C), 40u);
    // One more frame goes to the landed routine instead of the flight, and the drawing still
    // follows it.
    RunObject(addr::PopOut_Dispatch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kLanded, addr::CurObj_CullAndDispatch}));
  }
}

TEST_F(PopOutTest, AHeightThatWrappedBelowZeroIsNotALanding) {
  PopOut(1);
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x15, 0);
  PutU16(kObject + 0x0C, 0x8010);
  fall_ = 0x20;  // to 0x7FF0, still high
  RunObject(addr::PopOut_Dispatch);
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  // Subtracting 0xFFF0 in 16 bits adds 0x10, so 0x7FF0 becomes 0x8000. A signed comparison would
  // take that for -32768 and land the object; an unsigned one sees 32768.
  fall_ = 0xFFF0;  // back up past zero: 0x8000, an unsigned height far above the floor
  RunObject(addr::PopOut_Dispatch);
  EXPECT_EQ(U16(kObject + 0x0C), 0x8000u);
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());  // the image byte is 0
}

}  // namespace
