// The player's input and position tests and the ways off the ground, on synthetic player records and a
// synthetic jump motion table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

constexpr uint32_t kGameMode = 0x83CA294Fu;
// The jump code finds its table through a pointer word, so the jump test stores kJumpMotions at
// kJumpMotionsWord before any call and builds its records at the address stored there.
constexpr uint32_t kJumpMotionsWord = 0x83B3D1D4u, kJumpMotions = 0x41000000u;

// Each test writes fields into the player record, runs one guest routine with Call, then reads
// back registers, memory and the list of routines it called. The expected lists show that Called()
// covers just the latest Call, so rows of a case table do not add up. Registers and memory do
// persist between rows, which is why the loops write their inputs again each time.
class GroundTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_EnterState10, addr::Player_SetSideFromInput, addr::Player_SetAnimationFacing,
             addr::Player_SetAnimationFirst, addr::Player_ChooseReactionByOpponentFrame});
    // Unlike the recorded stubs above, this one has an effect: it zeroes D0, FA and FR. Code that
    // takes its zero answer from this routine would otherwise leave the seeded D0 or an old FR for
    // the tests to read.
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, 0);
      a.SetFA(0);
      a.SetFR(0);
    });
    // The bit number arrives in r3 and the answer, 0 or 1, goes back in r3. With rules_ at 1 << 8,
    // asking for bit 8 gives 1 and bit 1 gives 0. Capturing this lets a test change rules_ between
    // calls; bit numbers must stay below 64 for the shift to be defined.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
  }
  uint64_t rules_ = 0;
};

// Up is input bit 8 and down is bit 4, and FR receives the masked bit itself, not 1: input 0x000C
// gives 8 for up and 4 for down. The disable byte affects the up test alone.
TEST_F(GroundTest, TheUpAndDownTests) {
  const struct {
    uint16_t input;
    uint8_t up_disabled;
    int32_t up_fr, down_fr;
    // The up test normally replaces just the low half of D0, so 0xAAAA5555 with input 0x000C
    // becomes 0xAAAA000C. When up is disabled, all 32 bits become zero.
    uint32_t up_d0;
  } cases[] = {
      {0x000C, 0, 8, 4, 0xAAAA000Cu}, {0x0008, 1, 0, 0, 0}, {0x0004, 0, 0, 4, 0xAAAA0004u}, {0x0770, 0, 0, 0, 0xAAAA0770u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    PutU16(kPlayer + 0x390, c.input);
    PutU8(kPlayer + 0x1AD, c.up_disabled);
    arc().SetDL(0, 0xAAAA5555u);
    Call(addr::Player_TestUpInput);
    EXPECT_EQ(arc().FR(), c.up_fr);
    EXPECT_EQ(arc().DL(0), c.up_d0);
    // The up test has already changed D0, so it is seeded again; otherwise the down test's own
    // write to the low half would not be visible.
    arc().SetDL(0, 0xAAAA5555u);
    arc().SetFA(7);
    Call(addr::Player_TestDownInput);
    EXPECT_EQ(arc().FR(), c.down_fr);
    EXPECT_EQ(arc().DL(0), 0xAAAA0000u | c.input);
    EXPECT_EQ(arc().FA(), 7);  // not touched
  }
}

// Ground level is y = 40: 41 counts as above, 40 does not, and 12 is raised to 40. The comparison
// is unsigned, since 0x8000 counts as above; a signed one would see a negative height and put the
// player on the ground. With the taken byte set, a set landing byte forces the answer 0 even at y
// = 100, while a clear one gives 1 and clears the taken byte.
TEST_F(GroundTest, AboveTheGroundOrPutBackOnIt) {
  const struct {
    uint16_t y;
    uint8_t taken, landing;
    uint32_t above;
    uint16_t y_after;
    uint8_t taken_after;
  } cases[] = {
      {41, 0, 0, 1, 41, 0}, {40, 0, 0, 0, 40, 0}, {12, 0, 0, 0, 40, 0}, {0x8000, 0, 0, 1, 0x8000, 0},
      {100, 1, 1, 0, 100, 1}, {100, 1, 0, 1, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << int(c.taken) << int(c.landing));
    PutU16(kPlayer + 0x0C, c.y);
    // The halfword after y gets a marker that must survive, so a correction to 40 has to be a
    // 16-bit write; a 32-bit one would wipe it.
    PutU16(kPlayer + 0x0E, 0x1234);
    PutU8(kPlayer + 0x73, c.taken);
    PutU8(kPlayer + 0x72, c.landing);
    Call(addr::Player_CheckAirborneLanding);
    EXPECT_EQ(arc().DL(0), c.above);
    EXPECT_EQ(arc().FR(), int32_t(c.above));
    EXPECT_EQ(U16(kPlayer + 0x0C), c.y_after);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0x1234u);
    EXPECT_EQ(U8(kPlayer + 0x73), c.taken_after);
  }
}

// The window around the player's x of 200 is lopsided and mirrored by the object's facing. Facing
// 0 accepts from 112 below to 224 above, so 88 and 424 are near but 87 and 425 are not. Facing 1
// swaps the two reaches: 312 and -24 are near, 313 is not.
TEST_F(GroundTest, AnOpponentsObjectNearByItsFacing) {
  constexpr uint32_t kObject = kRam + 0x2500;
  PutU16(kPlayer + 0x08, 200);
  const struct {
    // These links are 16-bit offsets from kRam, so 0x2500 leads to kObject. Zero means no object:
    // the last row puts the object exactly at the player's x and still expects 0. The third row
    // shows the second link being used when the first is zero.
    uint16_t first, second;
    int16_t object_x;
    uint8_t facing;
    uint32_t near;
  } cases[] = {
      {0x2500, 0, 424, 0, 1}, {0x2500, 0, 425, 0, 0}, {0, 0x2500, 312, 1, 1}, {0x2500, 0, 313, 1, 0},
      {0x2500, 0, 88, 0, 1},  {0x2500, 0, 87, 0, 0},  {0x2500, 0, -24, 1, 1}, {0, 0, 200, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object_x << " facing " << int(c.facing));
    PutU16(kOpponent + 0x1D4, c.first);
    PutU16(kOpponent + 0x2AE, c.second);
    PutU16(kObject + 0x08, uint16_t(c.object_x));
    PutU8(kObject + 0x12, c.facing);
    Call(addr::Player_TestOpponentObjectNear);
    EXPECT_EQ(arc().DL(0), c.near);
    EXPECT_EQ(arc().FR(), int32_t(c.near));
  }
}

// Mode 2 answers 1 with both flags clear. In mode 0 either flag gives 1 unless its own rule bit
// cancels it: bit 8 for the byte at 0x584, bit 1 for the one at 0x587.
TEST_F(GroundTest, TheFightFlagsUnderTheRules) {
  const struct {
    uint8_t mode, result, time_over;
    uint64_t rules;
    uint32_t answer;
  } cases[] = {
      {2, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 1, 0, 1ull << 8, 0}, {0, 0, 1, 0, 1}, {0, 0, 1, 1ull << 1, 0}, {0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x587, c.time_over);
    rules_ = c.rules;
    Call(addr::Arcade_TestFlags584And587);
    EXPECT_EQ(ctx().r3.u32, c.answer);
  }
}

TEST_F(GroundTest, TheMoveCheckWinsOverTheJump) {
  bool move = true;
  // The move check reports through FR, so the stub must set it. The captured variable lets the
  // same stub answer yes first and no later, with up held both times: yes leads to state 10
  // without trying the jump, no lets the jump start.
  Stub(addr::Player_CallFighterMoveCheckA, [&move](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(move ? 1 : 0); });
  Stub(addr::Player_StartJump);
  PutU16(kPlayer + 0x390, 0x0008);
  Call(addr::Player_CheckMoveOrJumpA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CallFighterMoveCheckA, addr::Player_EnterState10}));
  move = false;
  Call(addr::Player_CheckMoveOrJumpA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CallFighterMoveCheckA, addr::Player_StartJump}));
  PutU16(kPlayer + 0x390, 0);
  Call(addr::Player_CheckMoveOrJumpA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CallFighterMoveCheckA}));
}

// A table block is 32 bytes, four records of 8. The fighter id picks the block, except that id 2
// with a nonzero version byte uses block 19. Direction 1 uses record 0 when facing is 1 but record
// 1 when facing is 0. The third row, for example, reads at 32 * 2 + 8 * 3 = 88 bytes into the
// table.
TEST_F(GroundTest, TheJumpTakesTheFightersMotionRecord) {
  PutU32(kJumpMotionsWord, kJumpMotions);
  const struct {
    uint8_t id, version, direction, facing;
    uint32_t selector, record;
    bool negated;
  } cases[] = {{2, 0, 1, 1, 2, 0, true}, {2, 1, 0, 0, 19, 0, false}, {2, 0, 3, 0, 2, 3, false}, {9, 0, 1, 0, 9, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.id) << int(c.version) << int(c.direction) << int(c.facing));
    const uint32_t record = kJumpMotions + 32 * c.selector + 8 * c.record;
    // The record's four halfwords do not land in order: they go to 0x3C, 0x40, 0x3E and 0x42.
    // Facing 1 negates the first two, so 0x0100 becomes 0xFF00 and 0x0020 becomes 0xFFE0, while
    // the other two are copied as they are.
    PutWords(record, {0x01000020u, 0x0500FFC0u});
    PutU8(kPlayer + 0x39D, c.id);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x11, c.direction);
    PutU8(kPlayer + 0x12, c.facing);
    PutBytes(kPlayer + 0x03, {2, 2, 2});
    PutU8(kPlayer + 0x280, 3);
    Call(addr::Player_StartJump);
    EXPECT_EQ(Bytes(kPlayer + 0x03, 3), (std::vector<uint8_t>{4, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x280), 0u);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.negated ? 0xFF00u : 0x0100u);
    EXPECT_EQ(U16(kPlayer + 0x40), c.negated ? 0xFFE0u : 0x0020u);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0500u);
    EXPECT_EQ(U16(kPlayer + 0x42), 0xFFC0u);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetSideFromInput, addr::Player_SetAnimationFacing}));
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 8u);
  }
}

TEST_F(GroundTest, TheFallStartsFromRest) {
  const struct {
    uint8_t stage;
    uint64_t rules;
    // The mark starts at 1 and is cleared when the stage byte is 1, unless rule bit 22 is set;
    // stage 0 keeps it without that rule.
    uint8_t mark_after;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {1, 1ull << 22, 1}};
  for (const auto& c : cases) {
    PutU8(kRam + 0x496, c.stage);
    rules_ = c.rules;
    PutU8(kPlayer + 0x1BF, 1);
    // Nonzero values go into all four motion halfwords first, so the zeros and the 0x48 expected
    // below must have been written by the routine.
    PutWords(kPlayer + 0x3C, {0x11112222u, 0x33334444u});
    Call(addr::Player_EnterFallState);
    EXPECT_EQ(U8(kPlayer + 0x1BF), c.mark_after);
    EXPECT_EQ(Bytes(kPlayer + 0x03, 3), (std::vector<uint8_t>{4, 2, 0}));
    EXPECT_EQ(U32(kPlayer + 0x3C), 0u);
    EXPECT_EQ(U16(kPlayer + 0x40), 0u);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x48u);
    EXPECT_EQ(U8(kPlayer + 0x181), 1u);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 16u);
  }
}

TEST_F(GroundTest, FallingOnlyForAPlayersSideAboveTheGround) {
  // Replacing the real fall entry leaves just the decision to test. It needs both a nonzero byte
  // at 0x382 and a y above 40, so y = 40 does not start a fall.
  Stub(addr::Player_EnterFallState);
  const struct {
    uint8_t active;
    uint16_t y;
    bool falls;
  } cases[] = {{1, 60, true}, {1, 40, false}, {0, 60, false}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x382, c.active);
    PutU16(kPlayer + 0x0C, c.y);
    Call(addr::Player_FallIfAirborne);
    EXPECT_EQ(CallsTo(addr::Player_EnterFallState).size(), c.falls ? 1u : 0u);
  }
}

// An active side gets animation 30 for reaction 6, and 32 for reaction 8 with down held. An
// inactive side with reaction 6 goes to the reaction chooser instead, and reaction 7 makes no
// call.
TEST_F(GroundTest, TheStanceAnimationOfAReaction) {
  const struct {
    uint8_t reaction, active;
    uint16_t input;
    std::vector<uint32_t> calls;
    uint32_t animation;
  } cases[] = {
      {6, 1, 0, {addr::Player_SetAnimationFirst}, 30},
      {8, 1, 4, {addr::Player_SetAnimationFirst}, 32},
      {6, 0, 0, {addr::Player_ChooseReactionByOpponentFrame}, 0},
      {7, 1, 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.reaction));
    PutU8(kPlayer + 0x55, c.reaction);
    PutU8(kPlayer + 0x382, c.active);
    PutU16(kPlayer + 0x390, c.input);
    Call(addr::Player_SelectStanceAnimation);
    EXPECT_EQ(Called(), c.calls);
    // Zero in the table means no animation is expected. The guard also keeps the reaction 7 row
    // from indexing an empty call list.
    if (c.animation) EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, c.animation);
  }
}

}  // namespace
