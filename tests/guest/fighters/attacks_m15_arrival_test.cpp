// Module 15's arrival sequence: its gates and the companion, the two markers, the slide in with the
// handshake with the other side, the flash, and the pose that an object handler sets on the boss.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m15.h"
#include "tests/guest/fighters/attacks_m15_support.h"

namespace attacks_m15_arrival_test {
namespace {

using namespace guest::m15;  // NOLINT: the module's routines under test
namespace addr = attacks_m15::addr;

// Bytes outside the player's memory. The first three each stop the arrival when non-zero; the one
// on the next line is set to 1 by the routine once it has passed all its gates.
constexpr uint32_t kArrivalBlock = 0x83CA0A92u, kMatchByteA = 0x83C1338Eu, kMatchByteB = 0x83C1338Fu;
constexpr uint32_t kArrivalRan = 0x83C13326u;

// Places the player at x 0x0150, y 0x0028, facing 1, and sets the request byte at +0x3C4 to 1.
// That byte carries the whole handshake: 0 ends the request, 2 signals the other side and 3 is its
// answer.
class M15ArrivalTest : public attacks_m15::M15Test {
 protected:
  void SetUp() override {
    M15Test::SetUp();
    PutU16(kPlayer + 0x08, 0x0150);
    PutU16(kPlayer + 0x0C, 0x0028);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kRam + 0x3C4, 1);
  }
};

// A closed gate clears the request and leaves the "ran" byte at 0. The companion-only word does
// the same but first creates the companion. With nothing in the way the request stays at 1 and the
// step at +0xE0, here 2, picks Handler(1).
TEST_F(M15ArrivalTest, TheGatesEndTheRequestOrSpawnOnlyTheCompanion) {
  PutTable(0x83A2CC34u, {Handler(0), Handler(1)});
  const struct {
    const char* name;
    uint32_t gate;  // 0: none
    uint16_t companion_only;
    bool companion, ran, dispatched;
  } cases[] = {
      {"game mode", 0x83CA294Fu, 0, false, false, false},
      {"blocked", kArrivalBlock, 0, false, false, false},
      {"companion only", 0, 1, true, false, false},
      {"first match byte", kMatchByteA, 0, false, false, false},
      {"second match byte", kMatchByteB, 0, false, false, false},
      {"the sequence", 0, 0, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All gates open first, so that in a row with a gate that one alone is responsible for the
    // result.
    for (uint32_t g : {0x83CA294Fu, kArrivalBlock, kMatchByteA, kMatchByteB}) PutU8(g, 0);
    if (c.gate != 0) PutU8(c.gate, 1);
    PutU16(kRam + 0x542, c.companion_only);
    PutU8(kRam + 0x3C4, 1);
    PutU8(kArrivalRan, 0);
    PutU8(kPlayer + 0xE0, 2);
    PutU16(kPlayer + 0xE2, 0);
    PutU16(kPlayer + 0x2CE, 0);
    // Wipes the companion's object, so its fields cannot have been left by an earlier row.
    PutBytes(kObjectB, std::vector<uint8_t>(0xC0, 0));
    arc().SetDL(0, 0);
    Call(addr::M15_ArrivalSequence);
    EXPECT_EQ(U8(kArrivalRan), c.ran ? 1 : 0);
    if (c.dispatched) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
      EXPECT_EQ(U8(kRam + 0x3C4), 1);
      continue;
    }
    EXPECT_EQ(U8(kRam + 0x3C4), 0);
    EXPECT_EQ(CallsTo(addr::Obj_AllocFromList6D8).size(), c.companion ? 1u : 0u);
    if (!c.companion) continue;
    EXPECT_EQ(U8(kObjectB + 0x00), 1);
    EXPECT_EQ(U8(kObjectB + 0x20), 0x6D);
    EXPECT_EQ(U16(kObjectB + 0x08), 0x0150);
    EXPECT_EQ(U16(kObjectB + 0x0C), 0x0028);
    EXPECT_EQ(U8(kObjectB + 0x12), 1);
    EXPECT_EQ(U16(kObjectB + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U8(kObjectB + 0x21), 1);
    // This byte stays 0 while the companion has to wait; the end of the flash sets it to 1.
    EXPECT_EQ(U8(kObjectB + 0x80), 0);
    EXPECT_EQ(U16(kPlayer + 0xE2), uint16_t(kObjectB));
    EXPECT_EQ(U16(kPlayer + 0x2CE), uint16_t(kObjectB));
  }
}

// The two markers come from different allocators, and the second is not tried when the first
// fails. The animation and the wait of 120 begin either way. Both markers are of kind 0x9A, but
// the player keeps a link to the second alone.
TEST_F(M15ArrivalTest, TheArrivalBeginsWithTwoMarkers) {
  for (bool free : {true, false}) {
    SCOPED_TRACE(free);
    free_ = free;
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutBytes(kObjectB, std::vector<uint8_t>(0xC0, 0));
    PutU8(kPlayer + 0xE0, 0);
    // An old link that must survive when no marker could be made.
    PutU16(kPlayer + 0x2C4, 0x5555);
    Call(addr::M15_ArrivalBegin);
    EXPECT_EQ(U8(kPlayer + 0xE0), 2);
    EXPECT_EQ(U8(kPlayer + 0x1A), 120);
    ExpectAnimation(92, 0);
    if (!free) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_Alloc, addr::Player_SetAnimation}));
      EXPECT_EQ(U16(kPlayer + 0x2C4), 0x5555);
      continue;
    }
    EXPECT_EQ(Called(),
              (std::vector<uint32_t>{addr::Obj_Alloc, addr::Obj_AllocFromList6D8, addr::Player_SetAnimation}));
    EXPECT_EQ(U8(kObject + 0x20), 0x9A);
    EXPECT_EQ(U8(kObject + 0x21), 1);
    EXPECT_EQ(U16(kObject + 0x08), 0x0150);
    EXPECT_EQ(U8(kObjectB + 0x00), 1);
    EXPECT_EQ(U8(kObjectB + 0x20), 0x9A);
    EXPECT_EQ(U16(kObjectB + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U16(kPlayer + 0x2C4), uint16_t(kObjectB));
  }
  // The wait counts down without an animation step.
  PutU8(kPlayer + 0x1A, 2);
  Run(M15_ArrivalWait);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0xE0), 2);
  Run(M15_ArrivalWait);
  EXPECT_EQ(U8(kPlayer + 0xE0), 4);
}

// The start saves x at +0xE4 and facing at +0xE6, then puts the player at a new x, turned round
// and moving the way it now faces. The slide stops at a line relative to the camera, pauses,
// signals with 2 and waits for 3, after which the saved place and facing are restored.
TEST_F(M15ArrivalTest, TheSlideInSignalsAndWaitsForThePartner) {
  PutU16(kRam + 0xF88, 100);
  for (const auto& [facing, x, speed] : {std::tuple{1, 864, -2560}, {0, 416, 2560}}) {
    SCOPED_TRACE(facing);
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU16(kPlayer + 0x08, 0x0150);
    PutU8(kPlayer + 0xE1, 0);
    PutU8(kPlayer + 0x01, 0);
    Run(M15_ArrivalSlideStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayOnFacingSide, addr::Player_SetAnimation}));
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], 0x0190018Fu);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 160u);
    ExpectAnimation(88, 1);
    EXPECT_EQ(U16(kPlayer + 0x08), x);
    EXPECT_EQ(U8(kPlayer + 0x12), facing ? 0 : 1);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(speed), int16_t(speed < 0 ? -56 : 56), 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0xE6), facing);
    EXPECT_EQ(U16(kPlayer + 0xE4), 0x0150);
    EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
    EXPECT_EQ(U8(kRam + 0xFC2), 1);
    EXPECT_EQ(U8(kPlayer + 0x01), 1);
    EXPECT_EQ(U8(kPlayer + 0xE1), 2);
  }
  // From 416 facing 1 the slide goes on up to the camera plus 216, and stops past it.
  PutU8(kPlayer + 0x12, 1);
  // Without motion, x keeps exactly the value given in each row, so the two sides of a stop line
  // can be told apart.
  PutMotion(0, 0, 0, 0);
  const struct {
    uint8_t facing;
    uint16_t x;
    // The camera is at 100. Facing 1 goes on at 100 + 216 = 316 and stops at 317; facing 0 goes on
    // at 237 and stops at 100 + 136 = 236.
    bool stops;
  } lines[] = {{1, 316, false}, {1, 317, true}, {0, 237, false}, {0, 236, true}};
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << int(l.facing) << " " << l.x);
    PutU8(kPlayer + 0x12, l.facing);
    PutU16(kPlayer + 0x08, l.x);
    PutU8(kPlayer + 0xE1, 2);
    PutU8(kPlayer + 0x2B5, 1);
    Run(M15_ArrivalSlide);
    EXPECT_EQ(U8(kPlayer + 0xE1), l.stops ? 4 : 2);
    EXPECT_EQ(U8(kPlayer + 0x2B5), l.stops ? 0 : 1);
    if (l.stops) {
      EXPECT_EQ(U8(kPlayer + 0x1A), 30);
      ExpectAnimation(0, 2);
    }
  }
  // One frame of the pause is left, so a single call sends the signal.
  PutU8(kPlayer + 0x1A, 1);
  Run(M15_ArrivalSignal);
  EXPECT_EQ(U8(kRam + 0x3C4), 2);
  EXPECT_EQ(U8(kPlayer + 0xE1), 6);
  PutU8(kPlayer + 0xE0, 4);
  PutU8(kPlayer + 0xE6, 1);
  PutU16(kPlayer + 0xE4, 0x0150);
  // Facing is set opposite to the saved one, and x was last put at 236, so both checks at the end
  // show a real restore.
  PutU8(kPlayer + 0x12, 0);
  for (int frame = 0; frame < 3; ++frame) Run(M15_ArrivalAwaitPartner);  // waits while the answer is 2
  EXPECT_EQ(U8(kPlayer + 0xE0), 4);
  PutU8(kRam + 0x3C4, 3);
  Run(M15_ArrivalAwaitPartner);
  EXPECT_EQ(U8(kPlayer + 0xE0), 6);
  EXPECT_EQ(U8(kPlayer + 0xE1), 0);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  EXPECT_EQ(U16(kPlayer + 0x08), 0x0150);
  EXPECT_EQ(U8(kRam + 0xFC2), 0);
}

// The word at +0x380 of RAM chooses between 448 and 192 frames. The count is a full word at +0x1A,
// as 448 does not fit in a byte. The companion made here has 0 at +0x21, where the companion-only
// route gives it 1.
TEST_F(M15ArrivalTest, TheFlashHidesBothPlayersAndReleasesTheCompanion) {
  for (const auto& [short_flash, frames] : {std::pair{0, 448}, {1, 192}}) {
    SCOPED_TRACE(short_flash);
    PutU16(kRam + 0x380, uint16_t(short_flash));
    PutU8(kPlayer + 0xE0, 6);
    PutU8(kRam + 0x701, 1);
    PutU8(kRam + 0xB01, 1);
    Run(M15_ArrivalFlashStart);
    EXPECT_EQ(U8(kPlayer + 0xE0), 8);
    EXPECT_EQ(U16(kPlayer + 0x1A), frames);
    EXPECT_EQ(U8(kRam + 0x2E), 0xFF);
    EXPECT_EQ(U8(kRam + 0x701), 0);
    EXPECT_EQ(U8(kRam + 0xB01), 0);
    EXPECT_EQ(U8(kObjectB + 0x20), 0x6D);
    EXPECT_EQ(U8(kObjectB + 0x21), 0);
    EXPECT_EQ(U16(kPlayer + 0xE2), uint16_t(kObjectB));
    ExpectAnimation(86, 0);
  }
  // The count is compared before it is lowered: the call that finds 16 keeps both players hidden,
  // and the next one finds 15 and shows them.
  PutU16(kPlayer + 0x1A, 16);
  Run(M15_ArrivalFlash);
  EXPECT_EQ(U8(kRam + 0x701), 0);
  Run(M15_ArrivalFlash);  // below 16: both reappear
  EXPECT_EQ(U8(kRam + 0x2E), 0);
  EXPECT_EQ(U8(kRam + 0x701), 1);
  EXPECT_EQ(U8(kRam + 0xB01), 1);
  PutU16(kPlayer + 0x1A, 1);
  // Cleared so that the 1 after the last frame is seen to come from the flash ending, which is
  // what releases the companion.
  PutU8(kObjectB + 0x80, 0);
  Run(M15_ArrivalFlash);
  EXPECT_EQ(U8(kPlayer + 0xE0), 10);
  EXPECT_EQ(U8(kObjectB + 0x80), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1], 2u);
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[0], 1u);
}

// The routine makes the player in A0 the current one in A6 for the length of the animation call,
// then restores both registers. Animation 92 with sub-index 0 is the same pose that the arrival
// itself begins with.
TEST_F(M15ArrivalTest, TheOwnerPoseStartsOnThePlayerInA0) {
  arc().SetA(0, kOpponent);
  const auto before = Snapshot();
  Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t* b) {
    const guest::Arc arc(b);
    EXPECT_EQ(arc.A(6), kOpponent);
    EXPECT_EQ(arc.DW(1), 92);
    EXPECT_EQ(arc.DL(0), 0u);
    // The stub spoils A0 as a real callee might, so the routine has to bring the old value back
    // itself.
    guest::Arc(b).SetA(0, 0x12345678);
  });
  Call(addr::M15_StartOwnerPose);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
  EXPECT_EQ(arc().A(6), kPlayer);
  EXPECT_EQ(arc().A(0), kOpponent);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace
}  // namespace attacks_m15_arrival_test
