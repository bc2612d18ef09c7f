// File F15's leaps and scripted sequences: the rising leap's velocities by strength and rule set, its flight
// that never turns back and its descent cue, the air launch's take-off on its cue, the companion sequence's
// facing, object and link, its jumps and landings, and the pose with its voices.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing {
namespace specials_f15_sequences_test {

namespace addr = guest::addr;

// The scripted routines turn the horizontal words to the facing just for the move and put them
// back afterwards. Looking at the fields after a call would miss this, so the stubbed move notes
// the words at the moment it runs.
class F15Sequences : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    // The move records the horizontal words it saw.
    Stub(addr::CurObj_AccelerateAndMove,
         [this](vela::PPCContext&, uint8_t*) { seen_.push_back({P16(0x3C), P16(0x40)}); });
    // A successful allocation answers non-zero in the result flag and hands the object over in A4.
    // When free_ is false A4 is left as it was, so the caller has to test the flag before it uses
    // the register.
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free_ ? 1 : 0);
      if (free_) arc.SetA(4, kObject);
    });
  }
  // One horizontal velocity and acceleration as the move saw them, kept unsigned so that mirrored
  // values compare as raw words: -0x0100 is 0xFF00.
  struct Seen {
    uint16_t vx, ax;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen_;
};

TEST_F(F15Sequences, RisingLeapTakesItsVelocitiesByStrengthAndRuleSet) {
  for (bool rules : {false, true}) {
    // Strength 4 is used directly as a byte offset into tables of 16-bit words, which makes it the
    // third entry.
    PutU16(0x83A31410 + 4, 0x0180);
    PutU16(0x83A31400 + 4, 0x0600);
    // Both vertical velocity tables are filled on each pass, so choosing the wrong one gives
    // 0x0600 in place of 0x0700 or the reverse.
    PutU16(0x83A31408 + 4, 0x0700);
    PutU16(0x83A313F8 + 4, 0x0008);
    PutU16(0x83A313F0 + 4, 0x0040);
    PutU8(kRuleSet, rules ? 1 : 0);
    SetP8(0x97, 4);
    // The first pass leaves the state at 2, so it is put back to 0 to see it advance again.
    SetP8(0x04, 0);
    Call(addr::F15_RisingLeap_Begin);
    EXPECT_EQ(P8(0x04), 2);
    // The order is x velocity, x acceleration, y velocity, y acceleration. The x pair is stored as
    // the table has it; the flight routine applies the facing later.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0180, 0x0008, int16_t(rules ? 0x0700 : 0x0600), 0x0040}));
    ExpectAnimation(0x50, 2);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017600A0u);
  }
}

TEST_F(F15Sequences, RisingLeapFlightNeverTurnsBackAndDescendsOnACueWhileFalling) {
  SetP8(0x12, 0);
  PutMotion(0x0100, 0x0010, 0x0200, 0x0040);
  SetP8(0x15, 3);  // a cue while rising is ignored
  Call(addr::F15_RisingLeap_Flight);
  EXPECT_EQ(seen_, (std::vector<Seen>{{0xFF00, 0xFFF0}}));  // mirrored around the move ...
  EXPECT_EQ(P16(0x3C), 0x0100);                              // ... and back
  EXPECT_EQ(Count(addr::SpawnObjectType50), 1u);
  EXPECT_EQ(P8(0x04), 0);
  // A negative x velocity would carry the leap backwards, so after the move both x words are
  // cleared. Clearing the velocity alone would let the acceleration go on changing it.
  PutMotion(-0x0010, 0x0010, -0x0100, 0x0040);
  // The leap is falling now, but without a cue it remains in flight, and it is this path that
  // holds the clamp.
  SetP8(0x15, 0);
  Call(addr::F15_RisingLeap_Flight);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P16(0x40), 0);
  // Falling with a cue: the descent, the move once more without the clamp.
  seen_.clear();
  SetP8(0x12, 1);
  // The same falling motion as before, but with a cue. The move sees the x velocity of -0x10
  // unchanged as 0xFFF0, because the descent path does not clamp it.
  PutMotion(-0x0010, 0x0010, -0x0100, 0x0040);
  SetP8(0x15, 2);
  SetP8(0x97, 2);
  Call(addr::F15_RisingLeap_Flight);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(seen_, (std::vector<Seen>{{0xFFF0, 0x0010}}));
  ExpectAnimation(0x50, 4);
  EXPECT_EQ(Count(addr::SpawnObjectType50), 1u);
}

TEST_F(F15Sequences, AirLaunchTakesOffOnItsCueWithTheStrengthsWords) {
  // The strength byte 2 gives animation sub-index 1, half of it, and selects the table row 2 * 4 =
  // 8 bytes in.
  SetP8(0xB7, 2);
  Call(addr::F15_AirLaunch_Begin);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x56, 1);
  // Each long word packs a velocity above its acceleration: x is 0x0300 with 0x0010, and y is
  // 0x0500 with 0x0030.
  PutWords(0x83A3128C + 8, {0x03000010u, 0x05000030u});
  SetP8(0x15, 0);
  Call(addr::F15_AirLaunch_Takeoff);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  for (uint8_t facing : {1, 0}) {
    // The take-off moves the state on to 4, so it is set back for the second facing.
    SetP8(0x04, 2);
    SetP8(0x12, facing);
    SetP8(0x15, 1);
    Call(addr::F15_AirLaunch_Takeoff);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P8(0x15), 1);  // the cue stays
    // Facing 0 negates the x pair alone; the upward launch is the same on both sides.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x0300 : -0x0300), int16_t(facing ? 0x10 : -0x10),
                                              0x0500, 0x0030}));
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], 0x017600A0u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0x0080u);
  }
}

TEST_F(F15Sequences, CompanionStartFacesTheMiddleAndLinksTheObjectBothWays) {
  PutU16(kRam + 0xF88, 100);
  // The limit is the word at 0xF88 plus 192, here 100 + 192 = 292. An x of exactly 292 still faces
  // 1, and 293 faces 0.
  for (auto [x, facing] : {std::pair{uint16_t(292), 1}, {uint16_t(293), 0}}) {
    // The start clears this phase byte, and the next step waits for it to become non-zero. A
    // leftover 5 would release the jump at once.
    PutU8(kRam + 0x497, 5);
    SetP8(0x8A, 0);
    SetP16(0x08, x);
    Call(addr::F15_PoseJumpStart);
    EXPECT_EQ(P8(0x8A), 2);
    EXPECT_EQ(U8(kRam + 0x497), 0);
    EXPECT_EQ(P8(0x12), facing) << x;
    EXPECT_EQ(P8(0x1BE), facing);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 0x25);
    EXPECT_EQ(U8(kObject + 0x21), 0x11);
    EXPECT_EQ(U8(kObject + 0x46), 0);
    // The object looks the opposite way to the player.
    EXPECT_EQ(U8(kObject + 0x12), facing ^ 1);
    // Both sides hold the other's full address at offset 0x28. The player also keeps the low 16
    // bits of the object's address in word 0x2C4.
    EXPECT_EQ(U32(kObject + 0x28), kPlayer);
    EXPECT_EQ(U32(kPlayer + 0x28), kObject);
    EXPECT_EQ(P16(0x2C4), uint16_t(kObject));
    EXPECT_EQ(P16(0x1A), 60);
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFF, 0x4Eu);
    EXPECT_EQ(started.d[0], 0u);
  }
  // Without a free object the start still goes on and loads the count of 60, but the link fields
  // keep their old values and must not be read as a new link.
  free_ = false;
  SetP16(0x2C4, 0x1234);
  PutU32(kPlayer + 0x28, 0x5678);
  Call(addr::F15_PoseJumpStart);
  EXPECT_EQ(P16(0x2C4), 0x1234);
  EXPECT_EQ(U32(kPlayer + 0x28), 0x5678u);
  EXPECT_EQ(P16(0x1A), 60);
}

TEST_F(F15Sequences, CompanionJumpsLandsTurnsAndJumpsAgain) {
  PutU32(kPlayer + 0x28, kObject);
  // State 2 waits, stepping the animation, until the phase byte in RAM is non-zero; the 3 written
  // below releases it.
  SetP8(0x8A, 2);
  Call(addr::F15_CompanionSequence_Jump);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU8(kRam + 0x497, 3);
  Call(addr::F15_CompanionSequence_Jump);
  EXPECT_EQ(P8(0x8A), 4);
  EXPECT_EQ(P8(0x19D), 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0200, 0x0002, 0x03A0, 0x0028}));
  // The jump sets the object's byte 0x46, which the start had cleared, so the player's step also
  // signals the companion.
  EXPECT_EQ(U8(kObject + 0x46), 1);
  ExpectAnimation(8, 1);
  // The first jump against the facing, the second along it; each lands only while falling.
  for (auto [routine, facing, mirrored] : {std::tuple{addr::F15_PoseJumpFirstLanding, 1, true},
                                           {addr::F15_PoseJumpFirstLanding, 0, false},
                                           {addr::F15_PoseJumpSecondLanding, 0, true},
                                           {addr::F15_PoseJumpSecondLanding, 1, false}}) {
    seen_.clear();
    SetP8(0x12, uint8_t(facing));
    PutMotion(0x0200, 0x0002, 0, 0x0028);
    // The landing check says yes from the outset, so what holds the landing back in the first call
    // is the y velocity of 0 alone.
    landed_ = 1;
    SetP8(0x8A, 4);
    Call(routine);
    EXPECT_EQ(seen_, (std::vector<Seen>{mirrored ? Seen{0xFE00, 0xFFFE} : Seen{0x0200, 0x0002}}));
    // The stored velocity is back in its unmirrored form; otherwise the next frame would mirror it
    // again and reverse the direction.
    EXPECT_EQ(P16(0x3C), 0x0200);
    EXPECT_EQ(P8(0x8A), 4);  // a y velocity of 0 is not falling
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    // The smallest falling speed, -1, is enough to let the landing count, and the state goes from
    // 4 to 6.
    SetP16(0x3E, uint16_t(-1));
    Call(routine);
    EXPECT_EQ(P8(0x8A), 6);
    ExpectAnimation(0x0A, 0);
  }
  // The top bit is clear, so the landing animation has not reached its last frame and the turn
  // waits.
  SetP16(0x14, 0x0100);
  SetP8(0x12, 1);
  Call(addr::F15_PoseJumpTurn);
  EXPECT_EQ(P8(0x8A), 6);
  SetP16(0x14, 0x8000);
  Call(addr::F15_PoseJumpTurn);
  EXPECT_EQ(P8(0x8A), 8);
  EXPECT_EQ(P8(0x12), 0);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0400, 0x0005, 0x0740, 0x0050}));
  const auto started = Only(addr::Player_SetAnimation);
  EXPECT_EQ(started.d[1] & 0xFF, 8u);
  EXPECT_EQ(started.d[0], 1u);
  // The runner by the step byte.
  const uint32_t step = Handler(0);
  // The turn left byte 0x8A at 8, which is entry 4, at 4 * 4 = 16 bytes into the table.
  PutU32(0x83A314AC + 16, step);
  Call(addr::F15_PoseJumpRun);
  EXPECT_EQ(Called(), std::vector<uint32_t>{step});
}

TEST_F(F15Sequences, PoseSoundsEachCueOnceAndMovesOnInItsMatchPhase) {
  struct Cue {
    uint8_t cue;
    uint32_t pair;
  };
  // Each cue value has its own sound pair. The cue is cleared after sounding, so the second call
  // with nothing rewritten just steps the animation.
  for (const Cue& c : std::vector<Cue>{{0x45, 0x00460046}, {0x46, 0x0175009F}, {0x01, 0x00A200A2}}) {
    SetP8(0x15, c.cue);
    Call(addr::F15_PoseSequence_Play);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.pair);
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    EXPECT_EQ(P8(0x1A0), 1);
    Call(addr::F15_PoseSequence_Play);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
  struct Phase {
    int8_t rank, ram_rank;
    uint8_t gate, phase, step;
  };
  // The pose moves on when the player's rank is above the one in RAM, the gate byte is set and the
  // phase is 2. Rows two to four break one of these conditions each: a tie, a closed gate, phase
  // 1.
  for (const Phase& f : std::vector<Phase>{{3, 2, 1, 2, 2},
                                           {2, 2, 1, 2, 0},
                                           {3, 2, 0, 2, 0},
                                           {3, 2, 1, 1, 0},
                                           {-128, 127, 1, 2, 2}}) {  // the difference wraps to +1
    // Put back to 0 for each row, so the expected step of 2 or 0 belongs to that row alone. In the
    // wrapping row -128 - 127 is -255, whose low byte is 1, so the test is on the sign of the byte
    // difference and not on a comparison of the two ranks.
    SetP8(0x05, 0);
    SetP8(0x39C, uint8_t(f.rank));
    PutU8(kRam + 0x6DB, uint8_t(f.ram_rank));
    PutU8(kRam + 0x3AB, f.gate);
    PutU8(kRam + 0x497, f.phase);
    Call(addr::F15_PoseSequence_Play);
    EXPECT_EQ(P8(0x05), f.step) << int(f.rank) << " " << int(f.ram_rank);
  }
}

}  // namespace specials_f15_sequences_test
}  // namespace pugil::testing
