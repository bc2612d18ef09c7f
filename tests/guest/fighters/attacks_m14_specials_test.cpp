// Module 14's special moves: the spawning move and its pool object, the rapid strike by levels to its
// finish, the two leaps and the super move with the airborne steps to each landing.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "guest/fighters/attacks/m14.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m14_specials_test {
namespace {

using namespace guest::m14;  // NOLINT: the module's routines under test
namespace addr = attacks_direct::addr;
using addr::CurObj_StepAnimation;

// Adds the calls that the special moves make beyond the close attacks: the airborne check, the
// fall, the frame start and the pool allocation. The answers live in members and are looked up
// when a call happens, so a test can change them between two runs.
class M14SpecialTest : public attacks_direct::DirectAttackTest<0x82F80000u> {
 protected:
  // The address lies in guest RAM, where the low 16 bits are enough to name an object; the links
  // between player and object are stored in that short form.
  static constexpr uint32_t kObject = kRam + 0x1300;

  void SetUp() override {
    DirectAttackTest::SetUp();
    StubAll({addr::Player_EnterFallState, addr::CurObj_StartFrame, addr::Player_PickTableByRulesF});
    // The check answers through a register with airborne_: 0 lets the rapid strike go on, 1 sends
    // it into the fall state.
    Answer(addr::Player_CheckAirborneLanding, airborne_, Reply::Register);
    StubPoolObject(kObject, free_);
  }
  int32_t airborne_ = 0;
  // Whether the pool has an object to give; false makes the allocation fail.
  bool free_ = true;
};

// The start adds 4 to the super meter, begins animation 82 and takes its sound pair from the
// variant word at +0x380 of RAM. The release then waits for a mark, allocates an object, fills it
// from the player and goes to sub-state 4.
TEST_F(M14SpecialTest, TheSpawningMoveReleasesALinkedObjectOnItsMarkedFrame) {
  for (const auto& [variant, pair] : {std::pair{0, Pair(448, 449)}, {1, Pair(450, 451)}}) {
    PutU16(kRam + 0x380, uint16_t(variant));
    PutU8(kPlayer + 0x04, 0);
    PutImage(0, 0);
    Run(M14_SpawnStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimationFirst,
                                               addr::SoundCmd_PlayOnFacingSide, CurObj_StepAnimation}));
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 4u);
    EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1], 82u);
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], pair);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xC0u);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
  PutU16(kPlayer + 0x08, 0x0123);
  PutU16(kPlayer + 0x0C, 0x0045);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x187, 4);
  PutImage(0, 1);
  const auto before = Snapshot();
  // The marked call steps the animation twice, once before the allocation and once after the table
  // pick, so the next step of the move already runs within the same call.
  Call(addr::M14_SpawnRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::Obj_AllocFromList5C3,
                                             addr::Player_PickTableByRulesF, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);
  EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
  EXPECT_EQ(U8(kObject + 0x12), 0);
  EXPECT_EQ(U8(kObject + 0x20), 7);
  // The object receives the player's strength byte as it stands, 4 and not the halved 2 that the
  // animations use.
  EXPECT_EQ(U8(kObject + 0x21), 4);
  // The two objects point at each other: the player's low word goes into the object at +0x28, and
  // the object's low word into the player at +0x1D4.
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
  // The object's x and y are written as two bytes each, so the fractions of the player's position
  // are not carried over.
  ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                           {kPlayer + 0x1D4, 2},
                           {kObject + 0x00, 1},
                           {kObject + 0x08, 2},
                           {kObject + 0x0C, 2},
                           {kObject + 0x12, 1},
                           {kObject + 0x20, 2},
                           {kObject + 0x28, 2},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  // No free object: the move still goes on.
  free_ = false;
  PutU8(kPlayer + 0x04, 2);
  // A recognisable old link. When the allocation fails it must stay in place, while the sub-state
  // still advances to 4.
  PutU16(kPlayer + 0x1D4, 0x5555);
  Call(addr::M14_SpawnRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::Obj_AllocFromList5C3,
                                             addr::Player_PickTableByRulesF, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U16(kPlayer + 0x1D4), 0x5555);
}

// The start sets the countdown at +0x90 to 4 and the level at +0x91 to 0; the byte at +0x149 is
// the highest level. A call on a frame with the end bit takes one off the countdown, so levels 0
// and 1 need 4 + 4 = 8 calls before the finish.
TEST_F(M14SpecialTest, TheRapidStrikeClimbsItsLevelsAndFinishes) {
  PutU8(kPlayer + 0x187, 2);
  Run(M14_RapidStart);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 7u);
  ExpectAnimation(78, 1);
  EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayObjectSound).empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x90), 4);
  EXPECT_EQ(U8(kPlayer + 0x91), 0);
  // Two levels: each fourth call on a last frame goes up one; the top level's fourth finishes.
  PutU8(kPlayer + 0x149, 1);
  // The mark is a byte offset into these big-endian words 0x0000, 0x0030, 0x0060 and 0x0090: mark
  // 4 selects 0x0060.
  PutWords(0x83A2CA68u, {0x00000030, 0x00600090});
  PutU32(kPlayer + 0x1C, kFrame);
  // Without the end bit the strike checks for the air and steps the animation, but the countdown
  // does not move. The 8 calls counted below confirm it.
  PutImage(0x00, 0);
  Run(M14_RapidLoop);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, CurObj_StepAnimation}));
  std::vector<uint32_t> sub_indexes;
  // The image stays on a last frame with mark 4 for the whole loop, so the calls that follow all
  // count.
  PutImage(0x80, 4);
  int calls = 0;
  while (U8(kPlayer + 0x04) == 2 && calls < 20) {
    Run(M14_RapidLoop);
    ++calls;
    for (const auto& c : CallsTo(addr::Player_SetAnimation)) sub_indexes.push_back(c.d[0] & 0xFF);
  }
  EXPECT_EQ(calls, 8);
  // The fourth call climbs to level 1 and starts sub-index 5; the eighth starts sub-index 12, the
  // finish. The level stays at 1, since the finish is not a level of its own.
  EXPECT_EQ(sub_indexes, (std::vector<uint32_t>{5, 12}));
  EXPECT_EQ(U8(kPlayer + 0x91), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // The finish joins at the frame the mark's word gives, from the finish's first frame.
  EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], kFrame + 0x60);
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(440, 441), Pair(442, 443)}));
}

// Either fight flag sends the strike to its finish in one call, before the airborne check and
// whatever the countdown says. This way plays one sound, where the finish by counting plays two.
TEST_F(M14SpecialTest, TheRapidStrikeEndsAtOnceOnAFightFlagOrFallsInTheAir) {
  // Mark 2 selects the second word, 0xFFF0, which is read as signed: -16, so the finish joins at
  // kFrame - 0x10.
  PutWords(0x83A2CA68u, {0x0000FFF0});
  PutU32(kPlayer + 0x1C, kFrame);
  for (uint32_t flag : {0x584u, 0x587u}) {
    SCOPED_TRACE(flag);
    // Both flags are cleared on each pass, so that one alone must be enough to cause the finish.
    PutU8(kRam + 0x584, 0);
    PutU8(kRam + 0x587, 0);
    PutU8(kRam + flag, 1);
    PutU8(kPlayer + 0x04, 2);
    PutImage(0x00, 2);
    Run(M14_RapidLoop);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StartFrame,
                                               addr::SoundCmd_PlayObjectSound}));
    ExpectAnimation(78, 12);
    EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], kFrame - 0x10);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
  PutU8(kRam + 0x584, 0);
  PutU8(kRam + 0x587, 0);
  PutU8(kPlayer + 0x04, 2);
  // With both flags clear the airborne answer decides. The strike enters the fall state and leaves
  // at once, with no animation step and its own sub-state still at 2.
  airborne_ = 1;
  Run(M14_RapidLoop);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, addr::Player_EnterFallState}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
}

// With the highest level at 0 there is nothing to climb to. Three calls bring the countdown from 4
// to 1, and the fourth starts the finish with the level still at 0.
TEST_F(M14SpecialTest, TheRapidStrikeFinishesOnTheFirstLevelWhenItIsTheTop) {
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x90, 4);
  PutU8(kPlayer + 0x91, 0);
  PutU8(kPlayer + 0x149, 0);
  PutImage(0x80, 0);
  for (int n = 0; n < 3; ++n) Run(M14_RapidLoop);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x90), 1);
  Run(M14_RapidLoop);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x91), 0);
  ExpectAnimation(78, 12);
}

// Fills the three launch tables with numbers that differ in every field, so the motion read back
// shows which table and which record a leap used. A record is 8 bytes: strength 2 starts at 2 * 4
// = 8, strength 4 at 16.
class M14LeapTest : public M14SpecialTest {
 protected:
  void SetUp() override {
    M14SpecialTest::SetUp();
    // Launch records by the strength byte times 4: x velocity, x acceleration, y velocity, y acceleration.
    PutWords(0x83A2CA38u, {0x01000001, 0x02000002, 0x01100011, 0x02100012, 0x01200021, 0x02200022});
    PutWords(0x83A2CA50u, {0x03000003, 0x04000004, 0x03100013, 0x04100014, 0x03200023, 0x04200024});
    PutWords(0x83A2CA98u, {0x05000005, 0x06000006, 0x05100015, 0x06100016, 0x05200025, 0x06200026});
  }
};

// Strength 4 reads the third record of the first table: 0x0120, 0x0021, 0x0220, 0x0022. Facing 0
// negates the x velocity and x acceleration and leaves both y values alone. The byte at +0x181
// becomes 1 at the launch, and the landing steps clear it again.
TEST_F(M14LeapTest, LeapAWindsUpThenLaunchesOnTheFirstUnmarkedFrame) {
  PutU8(kPlayer + 0x187, 4);
  // A non-zero value, so that the start's clearing of this byte can be seen.
  PutU8(kPlayer + 0xB1, 9);
  Run(M14_LeapAStart);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 9u);
  ExpectAnimation(84, 2);
  EXPECT_EQ(U8(kPlayer + 0xB1), 0);
  EXPECT_EQ(U8(kPlayer + 0x62), 10);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutImage(0, 1);
  Run(M14_LeapALaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutU8(kPlayer + 0x12, 0);
  PutImage(0, 0);
  Run(M14_LeapALaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x120, -0x21, 0x220, 0x22}));
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
}

// The start launches from the second table at once, without a wind-up, and the light strength does
// so silently. At the bounce, strength 0 skips the second leap, while strength 2 waits for a mark
// and launches again from the third table.
TEST_F(M14LeapTest, LeapBLeapsOnceForTheLightStrengthAndTwiceOtherwise) {
  const struct {
    uint8_t strength;
    std::vector<int16_t> first;
    std::vector<uint32_t> start_pairs;
  } cases[] = {
      {0, {0x300, 3, 0x400, 4}, {}},
      {2, {0x310, 0x13, 0x410, 0x14}, {Pair(444, 445)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.strength));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x181, 0);
    Run(M14_LeapBStart);
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 8u);
    ExpectAnimation(80, c.strength >> 1);
    EXPECT_EQ(Motion(), c.first);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(Pairs(), c.start_pairs);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
  // The light leap goes straight to the recovery, which may end at once.
  PutU8(kPlayer + 0x187, 0);
  PutU8(kPlayer + 0x04, 4);
  // The end bit is already set, so a single call carries the light leap from sub-state 4 to 10,
  // with the landing sound and the closing animation 80, sub-index 3.
  PutImage(0x80, 0);
  Run(M14_LeapBBounce);
  EXPECT_EQ(Called(),
            (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, CurObj_StepAnimation, addr::Player_SetAnimation}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(446, 447)}));
  ExpectAnimation(80, 3);
  EXPECT_EQ(U8(kPlayer + 0x04), 10);
  // The medium leap bounces from its own table on a marked frame.
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x04, 4);
  // Facing is turned to 0 here, so the bounce must negate its x values: 0x0510 becomes -0x510.
  PutU8(kPlayer + 0x12, 0);
  PutImage(0, 0);
  Run(M14_LeapBBounce);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  PutImage(0, 1);
  Run(M14_LeapBBounce);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x510, -0x15, 0x610, 0x16}));
  // The recovery waits for the end bit.
  PutU8(kPlayer + 0x04, 8);
  PutImage(0, 0);
  Run(M14_LeapBRecover);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

// Checks the three launches separately, each from a sub-state set by hand. The x speeds are 0x500,
// 0x600 and 0x400, and the y acceleration is 0xA0 throughout. Facing 0 is used for the first
// launch and facing 1 for the other two, so both signs are covered.
TEST_F(M14LeapTest, TheSuperLeapsThreeTimes) {
  PutU8(kPlayer + 0x12, 0);
  Run(M14_SuperStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_StartSuperMove}));
  ExpectAnimation(86, 0);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x500, -0x12, 0x400, 0xA0}));
  // The same x values as raw words: -0x500 is stored as 0x10000 - 0x500 = 0xFB00, and -0x12 as
  // 0xFFEE.
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFB00);
  EXPECT_EQ(U16(kPlayer + 0x40), 0xFFEE);
  EXPECT_EQ(U8(kPlayer + 0x62), 6);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The second leap: double speed on the ground until its marked frame.
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x181, 0);
  PutImage(0, 0);
  Run(M14_SuperLeapTwo);
  // Waiting for the mark, the second leap steps its animation twice a call. On the marked frame it
  // steps once and launches in place of the second step.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, CurObj_StepAnimation}));
  PutImage(0, 1);
  Run(M14_SuperLeapTwo);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(444, 445)}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x600, 0x10, 0x300, 0xA0}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  // The third, without a sound.
  PutU8(kPlayer + 0x04, 8);
  PutImage(0, 0);
  Run(M14_SuperLeapThree);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  PutImage(0, 1);
  Run(M14_SuperLeapThree);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x400, 0x10, 0x300, 0xA0}));
  EXPECT_EQ(U8(kPlayer + 0x04), 10);
}

// The landing is checked only while vy is negative: the rows with vy 300 answer "landed" and must
// still not land. Without a landing, marks up to 0x7F step the animation and 0x80 holds it. A
// landing steps it whatever the mark, and the two routines differ in the sound they play.
TEST_F(M14LeapTest, TheAirborneStepsLandWhileFallingAndHoldHighMarks) {
  const struct {
    attacks_direct::Routine step;
    int16_t vy;
    uint8_t mark;
    int32_t landed;
    std::vector<uint32_t> called;
    std::vector<uint32_t> strength_sounds, pairs;
  } cases[] = {
      {M14_FallToLandingA, 300, 0, 1, {addr::CurObj_AccelerateAndMove, CurObj_StepAnimation}, {}, {}},
      {M14_FallToLandingA, 300, 0x80, 1, {addr::CurObj_AccelerateAndMove}, {}, {}},
      {M14_FallToLandingB,
       -100,
       0x7F,
       0,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, CurObj_StepAnimation},
       {},
       {}},
      {M14_FallToLandingA,
       -100,
       0x80,
       1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayStrengthSound,
        CurObj_StepAnimation},
       {1},
       {}},
      {M14_FallToLandingB,
       -100,
       0,
       1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayObjectSound,
        CurObj_StepAnimation},
       {},
       {Pair(446, 447)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " " << int(c.mark) << " " << c.landed);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x181, 1);
    // Seeded with 9, so that the 1 written by a landing is distinct from an untouched word.
    PutU16(kPlayer + 0x18, 9);
    PutMotion(0, 0, c.vy, 10);
    PutImage(0, c.mark);
    landed_ = c.landed;
    Run(c.step);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(StrengthSounds(), c.strength_sounds);
    EXPECT_EQ(Pairs(), c.pairs);
    // The landing rows are the ones with four expected calls: move, check, sound and animation
    // step. They must also advance the sub-state from 4 to 6 and clear +0x181.
    const bool landed = c.called.size() == 4;
    EXPECT_EQ(U8(kPlayer + 0x04), landed ? 6 : 4);
    EXPECT_EQ(U8(kPlayer + 0x181), landed ? 0 : 1);
    EXPECT_EQ(U16(kPlayer + 0x18), landed ? 1 : 9);
  }
}

}  // namespace
}  // namespace attacks_m14_specials_test
