// The fight watcher (type 0x21): spawned once a fight, set up screen-fixed without animation, watching the hit
// points for the alternative track and then the finish; run from its root through synthetic routine tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kPlayer1;
using pugil::testing::objects_fight::kPlayer2;
using pugil::testing::objects_fight::kWorkRam;
using pugil::testing::objects_fight::Slot;

// Both tables hold 4-byte addresses but are selected by bytes that go up in twos: 0, 2 and 4 pick
// the first, second and third entry. Byte +0x02 of the object selects in the root table and +0x03
// in the watch table.
constexpr uint32_t kRootTable = 0x83A33C64u, kWatchTable = 0x83A33C58u;
constexpr uint32_t kAfterFinish = 0x82F30000u, kRootLater = 0x82F30010u;  // synthetic routines of the game data
constexpr uint32_t kGameMode = 0x83CA294Fu, kScreenFill = 0x83C19CD4u;

// The root and the watch routines run for real through tables written here, while the effect step,
// the track request and the later routines are stubs. A test therefore picks a routine by setting
// +0x02 and +0x03 and reads the outcome from the same bytes.
class FightWatcherTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    PutWords(kRootTable, {addr::ObjType21_Setup, addr::ObjType21_Run, kRootLater, kRootLater});
    PutWords(kWatchTable, {addr::ObjType21_WatchHitPoints, addr::ObjType21_WaitFinish, kAfterFinish});
    StubAll({addr::ObjType21_EffectStep, addr::SoundCmd_PlayVoiceByWord480, kAfterFinish, kRootLater});
    // 100 is well above the level of 48 at which the watch fires, so a test that sets no hit
    // points stays in the first watch routine.
    PutU16(kPlayer1 + 0x2C, 100);
    PutU16(kPlayer2 + 0x2C, 100);
    // This is the count the players' bytes at +0x39C are measured against when the watch decides
    // about the track.
    PutU8(kWorkRam + 0x6DB, 2);
  }
  // The parameters are signed because the finish test needs values below zero: -1 is stored as
  // 0xFFFF.
  void HitPoints(int16_t p1, int16_t p2) {
    PutU16(kPlayer1 + 0x2C, uint16_t(p1));
    PutU16(kPlayer2 + 0x2C, uint16_t(p2));
  }
};

// The flag at +0x5A5 is what limits the spawn to one attempt. It is set even when the allocation
// fails, so a slot that becomes free later is not used until the flag is cleared.
TEST_F(FightWatcherTest, TheWatcherIsMadeOnceAFight) {
  Free({});
  const auto before = Snapshot();
  EXPECT_EQ(RunOn(addr::SpawnObjectType21Once, 0), std::vector<uint32_t>{addr::Obj_Alloc});
  EXPECT_EQ(U8(kWorkRam + 0x5A5), 1u);
  ExpectOnlyWrote(before, {{kWorkRam + 0x5A5, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  // The failed allocation is not tried again in this fight.
  Free({Slot(0)});
  EXPECT_TRUE(RunOn(addr::SpawnObjectType21Once, 0).empty());
  EXPECT_EQ(U8(Slot(0)), 0u);

  PutU8(kWorkRam + 0x5A5, 0);
  // The 9s show that the spawner itself writes zero to the variant and to +0x11; a slot that was
  // already zero would prove nothing.
  PutU8(Slot(0) + 0x21, 9);
  PutU8(Slot(0) + 0x11, 9);
  EXPECT_EQ(RunOn(addr::SpawnObjectType21Once, 0), std::vector<uint32_t>{addr::Obj_Alloc});
  EXPECT_EQ(U8(Slot(0) + 0x00), 1u);
  EXPECT_EQ(U8(Slot(0) + 0x20), 0x21u);
  EXPECT_EQ(U8(Slot(0) + 0x21), 0u);
  EXPECT_EQ(U8(Slot(0) + 0x11), 0u);
  EXPECT_EQ(arc().A(4), Slot(0));
}

// One call of the root must do the set-up and then carry on into the run routine, which the effect
// step in the call list shows. Stopping after the set-up would cost the watcher a step.
TEST_F(FightWatcherTest, TheSetUpWatchesInTheSameStep) {
  // This byte, +0x80 of the object and the screen fill start non-zero so that their clearing can
  // be seen.
  PutU8(kWorkRam + 0x59E, 7);
  PutU8(kObject + 0x80, 7);
  PutU8(kScreenFill, 1);
  const auto before = Snapshot();
  EXPECT_EQ(RunOn(addr::ObjType21_Root),
            (std::vector<uint32_t>{addr::ObjType21_EffectStep}));  // the watch itself is a routine of this list
  EXPECT_EQ(U8(kObject + 0x02), 2u);
  EXPECT_EQ(U8(kWorkRam + 0x59E), 0u);
  EXPECT_EQ(U8(kObject + 0x80), 0u);
  EXPECT_EQ(U8(kScreenFill), 0u);
  EXPECT_EQ(U8(kObject + 0x25), 0xFFu);
  EXPECT_EQ(U8(kObject + 0x10), 2u);
  EXPECT_EQ(U16(kObject + 0x50), 0xE000u);
  EXPECT_EQ(U16(kObject + 0x08), 192u);
  EXPECT_EQ(U16(kObject + 0x0C), 206u);
  EXPECT_EQ(U32(kObject + 0x1C), 0xDEADBEEFu);
  // 0x81 bytes reach up to and including +0x80, the last object field the set-up clears.
  ExpectOnlyWrote(before, {{kObject, 0x81},
                           {kWorkRam + 0x59E, 1},
                           {kScreenFill, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  // A non-zero variant byte stops the root.
  PutU8(kObject + 0x21, 1);
  const auto held = Snapshot();
  EXPECT_TRUE(RunOn(addr::ObjType21_Root).empty());
  ExpectOnlyWrote(held, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// The limits differ by one: player 1 fires below 48, player 2 at 48 or below. Once fired, the
// watch moves to 2 whether or not the track is requested. The track also needs a player whose
// count minus the limit of 2 is not negative as a signed byte: 3 - 2 = 1 passes, 1 - 2 = -1 does
// not, and 0x82 - 2 = 0x80 counts as negative.
TEST_F(FightWatcherTest, LowHitPointsMoveTheWatchOnAndMayAskForTheTrack) {
  const struct {
    int16_t p1, p2;
    uint8_t mode, count1, count2;
    uint8_t watch;
    bool track;
  } cases[] = {
      {48, 49, 0, 2, 0, 0, false},  // player 1 at exactly 48 does not fire
      {47, 49, 0, 2, 0, 2, true},
      {60, 48, 0, 0, 2, 2, true},   // player 2 at exactly 48 does
      {60, 48, 0, 1, 1, 2, false},  // no player has reached the count: the watch still moves on
      {60, 48, 0, 0, 3, 2, true},
      {60, 48, 0, 0x82, 1, 2, false},  // an 8-bit difference
      {10, 10, 2, 2, 2, 0, false},     // game mode 2: no watch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "hit points " << c.p1 << ", " << c.p2);
    HitPoints(c.p1, c.p2);
    PutU8(kGameMode, c.mode);
    PutU8(kPlayer1 + 0x39C, c.count1);
    PutU8(kPlayer2 + 0x39C, c.count2);
    // Starting at routine 2 skips the set-up, and watch 0 together with a cleared +0x557 undoes
    // what an earlier case that fired has left.
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, 0);
    PutU8(kWorkRam + 0x557, 0);
    const auto before = Snapshot();
    const auto called = RunOn(addr::ObjType21_Root);
    // The order matters: the track is requested by the watch routine, which runs before the effect
    // step.
    const std::vector<uint32_t> with_track{addr::SoundCmd_PlayVoiceByWord480, addr::ObjType21_EffectStep};
    const std::vector<uint32_t> without{addr::ObjType21_EffectStep};
    EXPECT_EQ(called, c.track ? with_track : without);
    EXPECT_EQ(U8(kObject + 0x03), c.watch);
    EXPECT_EQ(U8(kWorkRam + 0x557), c.track ? 1u : 0u);
    ExpectOnlyWrote(before, {{kObject + 0x03, 1},
                             {kWorkRam + 0x557, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Either the finished flag or a negative hit point value on either side ends the wait. Zero hit
// points do not, as the first case shows with both players at 0.
TEST_F(FightWatcherTest, TheWatchWaitsForTheFinish) {
  const struct {
    uint8_t finished;
    int16_t p1, p2;
    uint8_t watch;
  } cases[] = {{0, 0, 0, 2}, {1, 5, 5, 4}, {0, -1, 5, 4}, {0, 5, -1, 4}};
  for (const auto& c : cases) {
    PutU8(kWorkRam + 0x587, c.finished);
    HitPoints(c.p1, c.p2);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, 2);
    RunOn(addr::ObjType21_Root);
    EXPECT_EQ(U8(kObject + 0x03), c.watch);
  }
  // After the finish the table's third routine runs.
  EXPECT_EQ(RunOn(addr::ObjType21_Root), (std::vector<uint32_t>{kAfterFinish, addr::ObjType21_EffectStep}));
}

}  // namespace
