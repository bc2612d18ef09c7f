// Fighter file F12's wall arrival with the super flash and the hold, the super start on its phase byte and
// the landing strikes with their hits.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_super_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

// Drives the guest routines one call at a time: a test seeds the player's fields, sets what the
// stubs answer, calls a routine and checks the fields and the recorded calls. The phase in 0x05
// links the routines: a wall arrival moves it on and loads the count in 0x1A, which the flash wait
// and the hold then work on. Several tests call SetUp by hand inside a loop, so that a case does
// not inherit the fields of the case before. A rule is switched on through rule_bit_, which has to
// be set after SetUp.
class F12SuperTest : public F12Test {
 protected:
  void SetUp() override {
    F12Test::SetUp();
    rule_bit_ = 0xFFFF;
    // The stub reads rule_bit_ when it is called, not when it is installed, so a test can still
    // choose the rule after SetUp. The default 0xFFFF matches none of the bits these tests use.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == rule_bit_ ? 1 : 0; });
    PutU16(kRam + 0x48E, 0x0020);
  }
  uint32_t rule_bit_ = 0xFFFF;
};

TEST_F(F12SuperTest, ArrivalNeedsHeightAndAnEdge) {
  // Both conditions are needed, and 64 itself is high enough: 63 at an edge fails, 64 at an edge
  // arrives, and 200 without an edge flies on.
  for (auto [height, edge, arrives] : {std::tuple{63, 1, false}, std::tuple{64, 1, true}, std::tuple{200, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "height " << height << " edge " << edge);
    SetUp();
    SetP16(0x0C, uint16_t(height));
    SetP8(0x48, uint8_t(edge));
    // 6 is the id F12_Move5Start writes. It is not move 2's id 10, so this arrival never asks for
    // the super start.
    SetP8(0x94, 6);
    CallGuest(addr::F12_WallArrivalCheck);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    if (!arrives) {
      EXPECT_EQ(P8(0x05), 0);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
      continue;
    }
    EXPECT_EQ(P8(0x05), 2);
    // The hold length, counted down later by F12_CountHold1A.
    EXPECT_EQ(P8(0x1A), 4);
    ExpectAnimation(0x50, 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::Player_StartSuperMove), 0u);
  }
}

TEST_F(F12SuperTest, ArrivalOfMove2UnderRuleBit46TakesTheFlash) {
  for (bool rule : {false, true}) {
    SetUp();
    if (rule) rule_bit_ = 46;
    SetP16(0x0C, 100);
    SetP8(0x48, 2);
    SetP8(0x94, 10);
    // Starting at 4 shows that the phase is raised, not set: the plain arrival adds 2 and gives 6,
    // while the flash adds 4 and gives 8, the phase the flash wait is tested in.
    SetP8(0x05, 4);
    CallGuest(addr::F12_WallArrivalCheck);
    ExpectAnimation(0x50, 0);
    EXPECT_EQ(P8(0x05), rule ? 8 : 6);
    EXPECT_EQ(P8(0x1FA), rule ? 1 : 0);
    EXPECT_EQ(Count(addr::Player_StartSuperMove), rule ? 1u : 0u);
  }
}

TEST_F(F12SuperTest, LandingEndsTheFlightOnlyWhileFalling) {
  landed_ = 1;
  SetP16(0x3E, 0);
  // Height 10 stays under the 64 an arrival needs, so only the landing can end this flight.
  SetP16(0x0C, 10);
  CallGuest(addr::F12_WallArrivalCheck);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
  // As a signed word this is -256, a fall. With the speed at 0 above, the landing was not even
  // tested, although landed_ was already 1.
  SetP16(0x3E, 0xFF00);
  ClearCalls();
  CallGuest(addr::F12_WallArrivalCheck);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

TEST_F(F12SuperTest, FlashWaitThenTheHoldCountsFourFrames) {
  SetP8(0x05, 8);
  SetP8(0x1A, 4);
  SetP8(0x1FA, 1);
  SetP8(0x2AD, 1);
  CallGuest(addr::F12_WaitFlashThenHold);
  EXPECT_EQ(P8(0x05), 8);
  EXPECT_EQ(P8(0x1A), 4);
  // With 0x2AD clear the wait ends, and the same call already counts the first frame of the hold:
  // 0x1A goes from 4 to 3. Two more calls bring it to 1, and the next one reaches 0 and moves 0x04
  // to 2.
  SetP8(0x2AD, 0);
  CallGuest(addr::F12_WaitFlashThenHold);
  EXPECT_EQ(P8(0x05), 6);
  EXPECT_EQ(P8(0x1FA), 0);
  EXPECT_EQ(P8(0x2B5), 1);
  EXPECT_EQ(P8(0x1A), 3);
  for (int i = 0; i < 2; ++i) CallGuest(addr::F12_CountHold1A);
  EXPECT_EQ(P8(0x04), 0);
  CallGuest(addr::F12_CountHold1A);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(P8(0x18B), 1);
  // A hold entered at 0 wraps to 255 first.
  SetP8(0x1A, 0);
  CallGuest(addr::F12_CountHold1A);
  EXPECT_EQ(P8(0x1A), 255);
  // Still the 2 written when the hold ended above; the wrapped count does not end it again.
  EXPECT_EQ(P8(0x04), 2);
}

TEST_F(F12SuperTest, SuperStartRunsItsThreePhases) {
  // A speed that is not 0 shows which phase stops the player: it survives the flash and is cleared
  // by the first call after it.
  SetP16(0x3C, 0x0400);
  CallGuest(addr::F12_SuperStartHoldToCue);
  EXPECT_EQ(P8(0x9C), 2);
  EXPECT_EQ(P8(0x1FA), 1);
  SetP8(0x2AD, 1);
  // While 0x2AD is set the phase byte stays at 2, so the super start requested by the first call
  // is not repeated.
  for (int i = 0; i < 3; ++i) CallGuest(addr::F12_SuperStartHoldToCue);
  EXPECT_EQ(Count(addr::Player_StartSuperMove), 1u);
  EXPECT_EQ(P8(0x9C), 2);
  SetP8(0x2AD, 0);
  ClearCalls();
  CallGuest(addr::F12_SuperStartHoldToCue);
  EXPECT_EQ(P8(0x9C), 0xFF);
  EXPECT_EQ(P8(0x1FA), 0);
  EXPECT_EQ(P8(0x2B5), 1);
  EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
  // The call that sees the flash end just changes the flags and the phase byte; the animation and
  // the stop wait for the next call.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(P16(0x3C), 0x0400);
  CallGuest(addr::F12_SuperStartHoldToCue);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P16(0x42), 0x0080);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x15, 3);
  CallGuest(addr::F12_SuperStartHoldToCue);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x15), 0);
}

// One landing strike and the hit it must deliver. loads_d0_d1 tells the entries that get 2 in D0
// and the facing in D1 from those called with D0 as the landing test left it.
struct StrikeCase {
  uint32_t routine;
  bool falls;  // moves first and lands only while falling
  uint32_t hit;
  uint32_t damage;  // D2 as the hit sees it (low word for the C entries)
  int16_t x;        // facing 1
  int16_t y;
  bool loads_d0_d1;
};
constexpr StrikeCase kStrikes[] = {
    {addr::F12_LandingStrikeC, false, addr::Player_ApplyHitCEntry, 0x008C, 64, 0, true},
    {addr::F12_LandingStrikeD, false, addr::Player_ApplyHitDEntry, 0x0084, 32, -8, false},
    {addr::F12_FallLandingStrikeD, true, addr::Player_ApplyHitDEntry, 0x0084, 32, -8, false},
    {addr::F12_FallLandingStrikeFinal, true, addr::Player_ApplyHitCEntryB, 0x00CC, 32, -8, true},
};

TEST_F(F12SuperTest, LandingStrikesHitOnTheGround) {
  for (const StrikeCase& k : kStrikes) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << k.routine << " facing " << int(facing));
      SetUp();
      landed_ = 1;
      SetP8(0x12, facing);
      SetP16(0x3E, 0xFF00);
      SetP16(0x0C, 5);
      // The cue byte and the opponent's 0x2B5 start at 1 so that the strikes which clear them can
      // be seen to do so.
      SetP8(0x15, 1);
      PutU8(kOpponent + 0x2B5, 1);
      // Marker values: a register the strike fails to load would reach the hit with one of these.
      // D2 is compared whole for the D entry, so there the upper word must be written too.
      arc().SetDL(0, 0x77777777u);
      arc().SetDL(2, 0x12345678u);
      CallGuest(k.routine);
      EXPECT_EQ(P8(0x05), 2);
      EXPECT_EQ(P16(0x0C), 0x0020);
      const auto hits = CallsTo(k.hit);
      ASSERT_EQ(hits.size(), 1u);
      if (k.loads_d0_d1) {
        EXPECT_EQ(hits[0].d[0], 2u);
        EXPECT_EQ(hits[0].d[1] & 0xFF, facing);
        EXPECT_EQ(hits[0].d[2] & 0xFFFF, k.damage);
      } else {
        EXPECT_EQ(hits[0].d[0], 1u);  // as the landing test left it
        EXPECT_EQ(hits[0].d[2], k.damage);
        EXPECT_EQ(P8(0x150), 0xFF);
        // The count that F12_HitStopThenDispatch87 runs down before it dispatches again.
        EXPECT_EQ(P8(0x47), 6);
      }
      EXPECT_EQ(hits[0].d[3] & 0xFF, 2u);
      // The x offset is given for facing 1 and mirrored for facing 0, so 64 becomes -64; y is the
      // same for both.
      EXPECT_EQ(int16_t(hits[0].d[4]), facing ? k.x : int16_t(-k.x));
      EXPECT_EQ(int16_t(hits[0].d[5]), k.y);
      EXPECT_EQ(hits[0].d[6], 0x01180050u);
      const bool spawns = k.hit != addr::Player_ApplyHitDEntry;
      EXPECT_EQ(Count(addr::SpawnObjectType36), spawns ? 1u : 0u);
      if (k.falls) EXPECT_EQ(P8(0x15), 0);
      if (k.routine == addr::F12_FallLandingStrikeFinal) {
        EXPECT_EQ(P8(0x28F), 1);
        EXPECT_EQ(P8(0x290), 1);
        EXPECT_EQ(U8(kOpponent + 0x2B5), 0);
        // The order matters here: the hit is applied before the object is spawned.
        EXPECT_EQ(Targets({k.hit, addr::SpawnObjectType36}), (std::vector<uint32_t>{k.hit, addr::SpawnObjectType36}));
      }
    }
  }
}

TEST_F(F12SuperTest, LandingStrikesWaitInTheAir) {
  for (const StrikeCase& k : kStrikes) {
    SCOPED_TRACE(testing::Message() << std::hex << k.routine);
    SetUp();
    landed_ = 1;
    SetP16(0x3E, k.falls ? 0x0000 : 0xFF00);  // the falling strikes ignore the ground while not falling
    // The other two strikes do not look at the speed, so they are kept in the air by the landing
    // test itself.
    if (!k.falls) landed_ = 0;
    CallGuest(k.routine);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(Count(k.hit), 0u);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), k.falls ? 1u : 0u);
  }
}

}  // namespace specials_f12_super_test
