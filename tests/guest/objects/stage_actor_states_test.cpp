// The scripted actor pair's state handlers on a synthetic work RAM: the approach and the partner it makes,
// the wait for the cue, launch, hop, stand, fall and landing, and the hit check with its repeat rule, the
// freeze, the spark and the sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// Runs the guest routines against planted memory and checks the bytes they leave and the calls
// they make. The fixture replaces the helpers for movement, animation, allocation, collision and
// sound with stubs, whose answers come from four members that a test sets before a call. Each case
// plants an object state, calls one handler by address, then reads the object's step bytes, the
// linked records and the recorded calls. The records refer to one another by 16-bit offsets into
// work RAM, so a test must plant those links before the call that follows them.
constexpr uint32_t kPlayer = kWorkRam + 0x700, kOpponent = kWorkRam + 0xB00;
constexpr uint32_t kPartner = kWorkRam + 0x5F20, kSpark = kWorkRam + 0x2600, kBox = 0x83BD0000u;

class StageActorStatesTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation, addr::Player_SetAnimationAlt,
             addr::CurObj_AccelerateAndMove, addr::CurObj_ApplyVelocity, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::Hit_ComputeContactPoint});
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t*) { Give(kPartner); });
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) { Give(kSpark); });
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t*) { arc().SetDL(0, landed_); });
    Stub(addr::Obj_LookupAttackBox, [this](vela::PPCContext&, uint8_t*) {
      arc().SetA(3, kBox);
      arc().SetFR(has_box_);
    });
    Stub(addr::Hit_TestHurtBoxes, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(hits_); });
    // The two links form a chain: the object's word 0x28 leads to kPlayer, and that record's word
    // 0x39E leads to kOpponent. The approach measures its distance to the record at the end of
    // this chain.
    SetObj16(0x28, 0x0700);
    PutU16(kPlayer + 0x39E, 0x0B00);
  }
  // Hands out the address even when free_ is false and reports the failure only through D0 and FR.
  // A handler that used A4 without testing the result would therefore write into a visible record.
  void Give(uint32_t object) {
    arc().SetA(4, object);
    arc().SetDL(0, free_);
    arc().SetFR(free_);
  }
  bool free_ = true;
  uint32_t landed_ = 0;
  // These two answers are returned in FR alone, unlike the allocation result, which is also put in
  // D0.
  int32_t has_box_ = 1, hits_ = 1;
};

// Contact is judged on the horizontal distance in either direction, and 16 still counts while 17
// does not. The facing comes from the screen side: at x 316 with camera 200 the centre is 392, so
// the object is on the left and faces 1.
TEST_F(StageActorStatesTest, TheApproachMakesContactWithin16AndCreatesThePartner) {
  const struct {
    int dx;
    uint16_t camera;
    bool free, contact;
    uint8_t facing;
  } cases[] = {
      {17, 0, true, false, 0},  {-17, 0, true, false, 0},
      {16, 200, true, true, 1},  // left of the screen centre (camera + 192)
      {-16, 0, true, true, 0},   // right of it
      {0, 0, false, true, 0},    // no free object: no partner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    // Clears the object from byte 1 to its end, which also wipes the links at 0x28 and 0x2A. The
    // owner link has to be planted again afterwards, and a zero at 0x2A later shows that no
    // partner was linked.
    PutBytes(kObject + 0x01, std::vector<uint8_t>(0xBF, 0));
    SetObj16(0x28, 0x0700);
    SetObj16(0x08, uint16_t(300 + c.dx));
    SetObj16(0x0C, 0x30);
    PutU16(kOpponent + 0x08, 300);
    PutU16(kWorkRam + 0xF88, c.camera);
    PutU8(kWorkRam + 0x497, 2);
    PutBytes(kPartner, std::vector<uint8_t>(0xC0, 0));
    PutU16(kPlayer + 0x2C6, 0);
    free_ = c.free;
    Call(addr::ObjType99_Approach);
    EXPECT_EQ(Obj8(0x03), c.contact ? 2 : 0);
    EXPECT_EQ(U8(kWorkRam + 0x497), c.contact ? 4 : 2);
    if (!c.contact) {
      // Without contact the handler moves first and animates second, and calls nothing else.
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation}));
      continue;
    }
    // This is the same byte that the wait handler counts down, so contact also loads the length of
    // the wait.
    EXPECT_EQ(Obj8(0x1A), 60);
    const uint8_t facing = c.facing;
    EXPECT_EQ(Obj8(0x12), facing);
    const auto animation = CallsTo(addr::Player_SetAnimationAlt).at(0);
    EXPECT_EQ(animation.d[1] & 0xFFFF, 66u);
    EXPECT_EQ(animation.d[0] & 0xFFFF, 2u);
    EXPECT_EQ(U8(kPartner), c.free ? 1 : 0);
    // A new partner is recorded twice, in the object's word 0x2A and in the player's word 0x2C6.
    // When the allocation fails both stay 0, yet the contact step still completes.
    EXPECT_EQ(Obj16(0x2A), c.free ? uint16_t(kPartner) : 0);
    EXPECT_EQ(U16(kPlayer + 0x2C6), c.free ? uint16_t(kPartner) : 0);
    if (c.free) {
      EXPECT_EQ(U8(kPartner + 0x20), 0x99);
      EXPECT_EQ(U8(kPartner + 0x21), 1);
      EXPECT_EQ(U16(kPartner + 0x28), uint16_t(kObject));
      EXPECT_EQ(U8(kPartner + 0x12), facing ^ 1);
      // The partner stands 30 away on the side given by its own facing, which is the opposite of
      // the object's. With dx 16 and facing 1 it lands at 316 + 30 = 346; with dx -16 and facing 0
      // at 284 - 30 = 254.
      EXPECT_EQ(U16(kPartner + 0x08), uint16_t(300 + c.dx + (facing ^ 1 ? -30 : 30)));
      EXPECT_EQ(U16(kPartner + 0x0C), 0x30);
    }
  }
}

// The word at 0x380 decides whether the count runs. While it is set, the count drops by one and
// the step ends on reaching 0. When it is clear, a set byte at 0x3C8 holds the count at 9, and
// with both clear the count is zeroed and the wait ends at once.
TEST_F(StageActorStatesTest, TheWaitEndsOnItsCountOrTheCue) {
  const struct {
    uint16_t cue380;
    uint8_t cue3c8, count, count_after, sub_after;
  } cases[] = {{1, 0, 2, 1, 0}, {1, 0, 1, 0, 2}, {0, 1, 9, 9, 0}, {0, 0, 9, 0, 2}};
  for (const auto& c : cases) {
    PutU16(kWorkRam + 0x380, c.cue380);
    PutU8(kWorkRam + 0x3C8, c.cue3c8);
    SetObj8(0x1A, c.count);
    SetObj8(0x03, 0);
    Call(addr::ObjType99_WaitCue);
    EXPECT_EQ(Obj8(0x1A), c.count_after);
    EXPECT_EQ(Obj8(0x03), c.sub_after);
  }
}

TEST_F(StageActorStatesTest, LaunchHopAndStandSetTheirMotionAnimationAndSound) {
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(int(facing));
    SetObj8(0x12, facing);
    // The object's facing and the player's byte 0x381 change together here, so the sound checks
    // below cover the pair and do not tell which byte selects which register.
    PutU8(kPlayer + 0x381, facing);
    SetObj8(0x04, 0);
    Call(addr::ObjType99_Launch);
    EXPECT_EQ(Obj8(0x04), 2);
    EXPECT_EQ(Obj16(0x3C), 0x0800);
    EXPECT_EQ(Obj16(0x3E), 0x0900);
    EXPECT_EQ(Obj16(0x40), 0x0080);
    EXPECT_EQ(Obj16(0x42), 0x0060);
    const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters).at(0);
    EXPECT_EQ(sound.d[1], facing ? 365u : 151u);
    EXPECT_EQ(sound.d[2], facing ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(sound.d[3], 0x01800054u);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationAlt).at(0).d[1] & 0xFFFF, 78u);

    SetObj8(0x03, 0);
    Call(addr::ObjType99_Hop);
    EXPECT_EQ(Obj8(0x03), 2);
    // The hop turns its horizontal speed with the facing: 0xFE00 is -0x200 as a signed word. The
    // launch above uses 0x0800 for both facings.
    EXPECT_EQ(Obj16(0x3C), facing ? 0xFE00 : 0x0200);
    EXPECT_EQ(Obj16(0x3E), 0x0600);
    EXPECT_EQ(Obj16(0x40), 0);
    EXPECT_EQ(Obj16(0x42), 0x0048);
    // Index 0 is the hop's own request, not the launch's, because the call record covers just the
    // latest Call.
    const auto hop = CallsTo(addr::Player_SetAnimationAlt).at(0);
    EXPECT_EQ(hop.d[1] & 0xFFFF, 50u);
    EXPECT_EQ(hop.d[0] & 0xFFFF, 4u);
  }
  SetObj8(0x04, 2);
  Call(addr::ObjType99_Stand);
  EXPECT_EQ(Obj8(0x04), 4);
  EXPECT_EQ(U8(kWorkRam + 0x497), 3);
}

// The sign of the word at 0x3E separates rising from falling: 0x0100 is upward, 0xFF00 is -256 and
// downward. The second row has the landing stub answer 1 while rising, and the step must still not
// change.
TEST_F(StageActorStatesTest, FlightAndFallEndOnLanding) {
  const struct {
    uint32_t routine;
    uint8_t stop;
    uint16_t vy;
    uint32_t landed;
    uint8_t mark;
    uint8_t sub_after, step_after;
    size_t steps;
  } cases[] = {
      {addr::ObjType99_FlyUntilLanding, 3, 0xFF00, 1, 0, 2, 0, 0},  // hit-stop
      {addr::ObjType99_FlyUntilLanding, 0, 0x0100, 1, 0, 2, 0, 1},  // rising: no landing test
      {addr::ObjType99_FlyUntilLanding, 0, 0xFF00, 1, 0, 0, 0, 1},
      {addr::ObjType99_Fall, 0, 0xFF00, 1, 5, 2, 2, 1},
      {addr::ObjType99_Fall, 0, 0xFF00, 0, 5, 2, 0, 0},  // the image mark holds the animation
      {addr::ObjType99_Fall, 0, 0x0100, 0, 0, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.vy);
    SetObj8(0x03, 2);
    SetObj8(0x04, 0);
    SetObj8(0x47, c.stop);
    SetObj16(0x3E, c.vy);
    SetObj8(0x15, c.mark);
    PutU8(kWorkRam + 0x497, 0);
    landed_ = c.landed;
    Call(c.routine);
    EXPECT_EQ(Obj8(0x03), c.sub_after);
    EXPECT_EQ(Obj8(0x04), c.step_after);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.steps);
    // The fall sets this byte from the sign of the speed, not from the landing: the row with
    // 0xFF00 and no landing also expects 3.
    if (c.routine == addr::ObjType99_Fall) EXPECT_EQ(U8(kWorkRam + 0x497), int16_t(c.vy) < 0 ? 3 : 0);
  }
}

// A primary whose partner link is still 0 takes the work RAM's first record as its partner, as the arcade
// program does: a hit on it is recorded there.
TEST_F(StageActorStatesTest, AHitCheckWithoutAPartnerTestsTheWorkRamsFirstRecord) {
  SetObj16(0x2A, 0);
  SetObj8(0x12, 1);
  PutU8(kBox + 5, 7);
  has_box_ = 1;
  hits_ = 1;
  Call(addr::ObjType99_HitCheck);
  EXPECT_EQ(U8(kWorkRam + 0x4A), 7);
  EXPECT_EQ(U8(kWorkRam + 0x47), 15);
  EXPECT_EQ(Obj8(0x47), 15);
}

// The partner's byte 0x4A remembers the id of the last attack that hit it. An equal id is ignored,
// and a step without an attack box clears the memory, so the same id can hit again later. In the
// last row the box holds 3 in byte 0 and 0x85 in byte 5, and 3 is the id recorded.
TEST_F(StageActorStatesTest, TheHitCheckFreezesBothActorsOncePerAttack) {
  const struct {
    const char* what;
    uint16_t partner;
    int32_t has_box, hits;
    uint8_t id0, id5, last;
    bool hit;
    uint8_t last_after;
  } cases[] = {
      {"no attack box", uint16_t(kPartner), 0, 1, 0, 7, 7, false, 0},
      {"the same attack again", uint16_t(kPartner), 1, 1, 0, 7, 7, false, 7},
      {"missed", uint16_t(kPartner), 1, 0, 0, 7, 0, false, 0},
      {"hit", uint16_t(kPartner), 1, 1, 0, 7, 0, true, 7},
      {"hit, id from byte 0", uint16_t(kPartner), 1, 1, 3, 0x85, 0, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetObj16(0x2A, c.partner);
    SetObj8(0x47, 0);
    SetObj8(0x12, 1);
    PutBytes(kPartner, std::vector<uint8_t>(0xC0, 0));
    PutU8(kPartner + 0x4A, c.last);
    PutU8(kBox, c.id0);
    PutU8(kBox + 5, c.id5);
    PutBytes(kSpark, std::vector<uint8_t>(0xC0, 0));
    // The routine that computes the contact point is stubbed, so its results are planted here. The
    // spark takes its x from the higher address and its y from the lower one.
    PutU16(0x83C13298u, 0x0155);
    PutU16(0x83C13294u, 0x0066);
    has_box_ = c.has_box;
    hits_ = c.hits;
    const auto before = Snapshot();
    Call(addr::ObjType99_HitCheck);
    EXPECT_EQ(U8(kPartner + 0x4A), c.last_after);
    EXPECT_EQ(U8(kPartner + 0x24), c.hit ? 1 : 0);
    EXPECT_EQ(U8(kPartner + 0x47), c.hit ? 15 : 0);
    EXPECT_EQ(Obj8(0x47), c.hit ? 15 : 0);
    EXPECT_EQ(U8(kSpark), c.hit ? 1 : 0);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(U8(kSpark + 0x20), 0x20);
      EXPECT_EQ(U8(kSpark + 0x21), 2);
      EXPECT_EQ(U8(kSpark + 0x46), 1);
      EXPECT_EQ(U16(kSpark + 0x08), 0x0155);
      EXPECT_EQ(U16(kSpark + 0x0C), 0x0066);
      EXPECT_EQ(U16(kSpark + 0x28), uint16_t(kObject));
      EXPECT_EQ(U8(kSpark + 0x12), 1);
      const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
      EXPECT_EQ(sound.d[1] & 0xFFFF, 75u);
      EXPECT_EQ(sound.d[2], 0x00041020u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 0x01E0u);
    }
    // The allowed ranges leave out the player and the attack box, so a stray write to either fails
    // the case.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kPartner, 0xC0}, {kSpark, 0xC0}});
  }
  // No spark object: the hit still counts and sounds.
  free_ = false;
  SetObj16(0x2A, uint16_t(kPartner));
  PutU8(kPartner + 0x4A, 0);
  PutU8(kBox + 5, 9);
  // The box and hit answers are still 1 from the last row, and the stub still returns this address
  // in A4. Clearing the first byte makes a spark written despite the failed allocation visible.
  PutU8(kSpark, 0);
  Call(addr::ObjType99_HitCheck);
  EXPECT_EQ(U8(kPartner + 0x24), 1);
  EXPECT_EQ(U8(kSpark), 0);
  EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), 1u);
}

}  // namespace
