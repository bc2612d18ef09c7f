// The circling markers (type 0x6A): the trio spawn, the set-up sound, the anchor point, one circling step
// along the path with its release test, blink, front half and picture, and the end sound and free.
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

// Checks the type 0x6A markers from spawn to free, calling the spawn, set-up, circling and end
// routines directly. A marker keeps the low word of its owner's address at +0x28, and the routines
// reach the owner's position, side, state and flags through it. SetUp lays out the anchor, sound
// and path tables with values that reveal the index used, and Marker() puts an object into a known
// circling state. The sound, animation, drawing and free routines are stubs, so the tests read
// their register arguments instead of their effects.
constexpr uint32_t kAnchors = 0x83A34640u, kSounds = 0x83A34680u;
constexpr uint32_t kPathLong = 0x83B3E908u, kOtherPathLong = 0x83B3E910u, kAnimationsLong = 0x83B55BB8u;
constexpr uint32_t kPath = 0x83B70000u, kOtherPath = 0x83B70100u, kAnimations = 0x83B70200u;

class FightCirclingMarkersTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
             addr::RuleFlags_TestBit, addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch,
             addr::Obj_Free});
    // Entry n holds the offset (10 + n, -20 - n). The owner's byte +0x39D is set to 3 below, which
    // gives the (13, -23) used in the expected positions.
    for (uint32_t id = 0; id < 16; ++id) {
      PutU16(kAnchors + 4 * id, uint16_t(10 + id));
      PutU16(kAnchors + 4 * id + 2, uint16_t(-20 - int(id)));
    }
    // The two halves of a long differ, so the test can tell which was taken: entry 2 is
    // 0x03000102, with 0x0300 in the high half and 0x0102 in the low.
    for (uint32_t v = 0; v < 4; ++v) PutU32(kSounds + 4 * v, 0x01000000u * (v + 1) + 0x100u + v);
    // The guest finds the paths and the animation list through these longs, so the tables
    // themselves can lie at free addresses.
    PutU32(kPathLong, kPath);
    PutU32(kOtherPathLong, kOtherPath);
    PutU32(kAnimationsLong, kAnimations);
    // The main path makes the point number readable from the position; the other path is one fixed
    // offset, (100, 0), so a mix-up of the two shows at once.
    for (uint32_t p = 0; p < 64; ++p) {
      PutU16(kPath + 4 * p, uint16_t(int(p) * 64 - 32 * 64));    // x >> 6 = p - 32
      PutU16(kPath + 4 * p + 2, uint16_t(int(p) * 256));         // y >> 8 = p
      PutU16(kOtherPath + 4 * p, uint16_t(64 * 100));
      PutU16(kOtherPath + 4 * p + 2, 0);
    }
    Marker(kObject, kPlayer1, 2, 0);
    PutU16(kPlayer1 + 0x08, 400);
    PutU16(kPlayer1 + 0x0C, 60);
    PutU8(kPlayer1 + 0x39D, 3);
    // State 14 together with the flag at +0x1F0 keeps the markers circling, so tests that don't
    // change them see no release.
    PutU8(kPlayer1 + 0x03, 14);
    PutU8(kPlayer1 + 0x1F0, 1);
  }
  void Marker(uint32_t marker, uint32_t owner, uint8_t variant, uint8_t phase) {
    PutU8(marker + 0x00, 1);
    PutU8(marker + 0x02, 2);
    PutU8(marker + 0x20, 0x6A);
    PutU8(marker + 0x21, variant);
    PutU8(marker + 0x11, phase);
    // Just the low 16 bits are stored: player 1 at 0x40030700 becomes 0x0700. An owner must
    // therefore lie in the same 64 KB as the work RAM base.
    PutU16(marker + 0x28, uint16_t(owner));
  }
};

TEST_F(FightCirclingMarkersTest, TheTrioStartsThreeMarkersApart) {
  // The spawn copies D6.b into the markers' variant byte. RunOn changes A6, D0 and D7 but not D6,
  // so it may be set beforehand.
  arc().SetDL(6, 3);
  FreeSlots(2);
  const auto before = Snapshot();
  RunOn(addr::SpawnObjectType6ATrio, kPlayer2);
  // The spawn raises the owner flag that the circling step later tests; SetUp set it for player 1
  // alone.
  EXPECT_EQ(U8(kPlayer2 + 0x1F0), 1u);
  EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), 3u);  // the third finds the pool full
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U8(Slot(i) + 0x00), 1u);
    EXPECT_EQ(U8(Slot(i) + 0x20), 0x6Au);
    EXPECT_EQ(U8(Slot(i) + 0x21), 3u);
    // Phases start 21 apart, which spreads three markers about evenly over the 64 path points.
    EXPECT_EQ(U8(Slot(i) + 0x11), 21u * i);
    EXPECT_EQ(U16(Slot(i) + 0x28), 0x0B00u);
  }
  ExpectOnlyWrote(before, {{kPlayer2 + 0x1F0, 1}, {Slot(0), 2 * 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(FightCirclingMarkersTest, TheSetUpSoundsFromTheOwnersSideOfTheCamera) {
  // The position argument follows x minus camera: 300 - 200 = 100 gives 0x00020010, and 400 - 200
  // = 200 gives 0x00022010. For x 100 the difference is -100, which as an unsigned word is 0xFF9C
  // and so counts as large.
  const struct {
    uint8_t variant, side;
    uint16_t x, camera;
    uint16_t word16, sound;
    uint32_t position;
    bool sound_made;
  } cases[] = {
      {1, 0, 300, 200, 11, 0x0101, 0x00020010u, true},
      {2, 1, 400, 200, 14, 0x0300, 0x00022010u, true},  // the high half for side 1
      {0, 0, 100, 200, 14, 0x0100, 0x00022010u, true},  // left of the camera: unsigned, so on the right
      {6, 0, 300, 200, 14, 0x0606, 0x00020010u, true},  // past the sound table: the data after it
  };
  PutU32(kSounds + 4 * 6, 0x07000606u);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " side " << int(c.side));
    // Phase 63 makes the circling step that runs inside the set-up visible: it must wrap the phase
    // to 0.
    Marker(kObject, kPlayer1, c.variant, 63);
    // Marker() leaves the object already circling, so the routine byte goes back to 0 and reaching
    // 2 is the set-up's own work.
    PutU8(kObject + 0x02, 0);
    PutU8(kPlayer1 + 0x381, c.side);
    PutU16(kPlayer1 + 0x08, c.x);
    PutU16(kWorkRam + 0xF88, c.camera);
    const auto called = RunOn(addr::ObjType6A_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U16(kObject + 0x16), c.word16);
    // Stops the test here on a short call list, since called[2] is read below.
    ASSERT_GE(called.size(), 3u);
    EXPECT_EQ(called[0], addr::SaveArcadeRegisters);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound_made ? 1u : 0u);
    if (c.sound_made) {
      EXPECT_EQ(sounds[0].d[1] & 0xFFFF, c.sound);
      EXPECT_EQ(sounds[0].d[2], c.position);
      EXPECT_EQ(sounds[0].d[3] & 0xFFFF, 96u);
      EXPECT_EQ(called[2], addr::RestoreArcadeRegisters);
    }
    // One circling step in the same logic step.
    EXPECT_EQ(U8(kObject + 0x11), 0u);
    EXPECT_EQ(called.back(), addr::CurObj_CullAndDispatch);
  }
}

TEST_F(FightCirclingMarkersTest, EachStepCirclesTheAnchorPoint) {
  // The phase advances before it is used. Phase 46 becomes 47, path point 47 is (47 - 32, 47) =
  // (15, 47), and the anchor adds (13, -23) to the owner's (400, 60), giving (428, 84). The
  // animation entry is variant * 8 + phase / 8, here 16 + 5 = 21. The attribute is 0 in the rows
  // that land on phases 16 to 47 and 4 in the others.
  const struct {
    uint8_t phase, facing, counter;
    uint32_t rule;
    int16_t x, y;
    uint8_t attribute, blink, entry;
  } cases[] = {
      {46, 0, 0, 0, 400 + 13 + 15, 60 - 23 + 47, 0, 0, 2 * 8 + 5},  // phase 47 draws behind
      {47, 0, 2, 0, 400 + 13 + 16, 60 - 23 + 48, 4, 1, 2 * 8 + 6},  // phase 48 in front
      {14, 1, 3, 0, 400 - 13 - 17, 60 - 23 + 15, 4, 1, 2 * 8 + 1},  // facing mirrors only the anchor offset
      {15, 0, 0, 0, 400 + 13 - 16, 60 - 23 + 16, 0, 0, 2 * 8 + 2},
      {63, 0, 0, 0, 400 + 13 - 32, 60 - 23 + 0, 4, 0, 2 * 8 + 0},   // the phase wraps to 0
      {10, 0, 0, 1, 400 + 13 + 100, 60 - 23, 4, 0, 2 * 8 + 1},      // rule bit 61: the other path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(c.phase));
    Marker(kObject, kPlayer1, 2, c.phase);
    PutU8(kPlayer1 + 0x12, c.facing);
    PutU8(kWorkRam + 0x1C, c.counter);
    // Installed again for each case because it answers with that case's rule value through a
    // reference to the loop variable.
    Stub(addr::RuleFlags_TestBit, [&](vela::PPCContext& x, uint8_t*) {
      EXPECT_EQ(x.r3.u32, 61u);
      x.r3.u64 = c.rule;
    });
    const auto before = Snapshot();
    EXPECT_EQ(RunOn(addr::ObjType6A_Circle), (std::vector<uint32_t>{addr::RuleFlags_TestBit,
                                                                   addr::CurObj_StartAnimationFromList,
                                                                   addr::CurObj_CullAndDispatch}));
    EXPECT_EQ(int16_t(U16(kObject + 0x08)), c.x);
    EXPECT_EQ(int16_t(U16(kObject + 0x0C)), c.y);
    EXPECT_EQ(U8(kObject + 0x10), c.attribute);
    EXPECT_EQ(U8(kObject + 0x13), c.blink);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    const auto start = CallsTo(addr::CurObj_StartAnimationFromList)[0];
    EXPECT_EQ(start.d[0] & 0xFF, c.entry);
    EXPECT_EQ(start.a[0], kAnimations);
    // Two bytes are allowed at +0x10 because the phase at +0x11 advances along with the attribute.
    ExpectOnlyWrote(before, {{kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kObject + 0x10, 2}, {kObject + 0x13, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightCirclingMarkersTest, TheOwnersStateReleasesTheMarkers) {
  const struct {
    uint8_t circling, held, state;
    // Staying takes one of the two flags and a fitting state: 14 and 20 hold the marker, while 15
    // and 0 release it even with a flag set. Routine 4 means released.
    uint8_t routine;
  } cases[] = {{1, 0, 14, 2}, {0, 1, 20, 2}, {0, 0, 14, 4}, {1, 1, 15, 4}, {1, 0, 0, 4}};
  for (const auto& c : cases) {
    Marker(kObject, kPlayer1, 0, 0);
    PutU8(kPlayer1 + 0x1F0, c.circling);
    PutU8(kPlayer1 + 0x124, c.held);
    PutU8(kPlayer1 + 0x03, c.state);
    const auto called = RunOn(addr::ObjType6A_Circle);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    EXPECT_EQ(called.back(), addr::CurObj_CullAndDispatch);  // the releasing step is still drawn
  }
}

TEST_F(FightCirclingMarkersTest, TheEndSoundsForTheOwnersSideAndFrees) {
  for (const uint8_t side : {0, 1}) {
    // Two variants are tried to show that the end sound depends on the side and not on the
    // variant.
    for (const uint8_t variant : {0, 3}) {
      Marker(kObject, kPlayer2, variant, 0);
      PutU8(kPlayer2 + 0x381, side);
      const auto before = Snapshot();
      EXPECT_EQ(RunOn(addr::ObjType6A_EndThunk),
                (std::vector<uint32_t>{addr::SoundCmd_RequestFromRegisters, addr::Obj_Free}));
      const auto sound = Calls()[0];
      EXPECT_EQ(sound.d[1] & 0xFFFF, side ? 0x01B1u : 0x01B0u);
      EXPECT_EQ(sound.d[2], 0u);
      EXPECT_EQ(sound.d[3], 0u);
      EXPECT_EQ(sound.a[4], kPlayer2);
      EXPECT_EQ(Calls()[1].a[6], kObject);
      // With the free routine stubbed, the marker's own bytes must be left as they were.
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
  }
}

}  // namespace
