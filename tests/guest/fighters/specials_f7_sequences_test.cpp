// File F7's pose and intro sequences: the pose's chance by the side bytes, its end and frame sounds, the
// companion placed by the player's screen half and the wait for the object it links to.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_sequences_test {

namespace addr = guest::addr;

class F7Sequences : public SpecialsTest {
 protected:
  static constexpr uint32_t kCompanion = kRam + 0x1800, kLinked = kRam + 0x1900;
  void SetUp() override {
    SpecialsTest::SetUp();
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(companion_free_ ? 1 : 0);
      if (companion_free_) arc.SetA(4, kCompanion);
    });
    Stub(addr::CurObj_StartFrame);
  }
  bool companion_free_ = true;
};

TEST_F(F7Sequences, PoseChoiceTakesTheMaskOfTheSideBytes) {
  struct Case {
    uint8_t even, side, ram_side, random;
    uint32_t sub_index;
  };
  // 0x5555: bit 0 set, bit 1 clear; 0x1044: bit 2 set, bit 0 clear; 0xEFBB: bit 0 set, bit 2 clear.
  for (const Case& c : {Case{1, 9, 1, 0x10, 0}, Case{1, 9, 1, 0x01, 1}, Case{1, 1, 9, 0x00, 0},
                        Case{0, 5, 5, 0x02, 0}, Case{0, 5, 5, 0x00, 1}, Case{0, 6, 5, 0x00, 0},
                        Case{0, 6, 5, 0x02, 1}, Case{0, 4, 5, 0x02, 0}, Case{0, 0x85, 0x05, 0x00, 1}}) {
    SetP8(0x05, 0);
    SetP8(0x1A0, 0);
    PutU8(kRam + 0x593, 0);
    PutU8(kRam + 0x496, c.even);
    SetP8(0x39C, c.side);
    PutU8(kRam + 0x6DB, c.ram_side);
    random_ = c.random;
    ClearCalls();
    Call(addr::F7_PoseSelect);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x1A0), 1);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    EXPECT_EQ(Targets({addr::Arcade_RandomByte, addr::Player_SetAnimation}),
              (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Player_SetAnimation}));
    ExpectAnimation(0x4E, c.sub_index);
  }
}

TEST_F(F7Sequences, PoseEndsOnlyWhenAllItsConditionsHold) {
  struct Case {
    uint8_t image, side, end_a, end_b;
    bool ends;
  };
  for (const Case& c : {Case{0x80, 6, 1, 0, true}, Case{0, 6, 1, 0, false}, Case{0x80, 5, 1, 0, false},
                        Case{0x80, 6, 0, 0, false}, Case{0x80, 6, 1, 1, false}}) {
    SetP8(0x05, 2);
    SetP8(0x1A, 0);
    SetP8(0x14, c.image);
    SetP8(0x15, 0);
    SetP8(0x39C, c.side);
    PutU8(kRam + 0x6DB, 5);
    PutU8(kRam + 0x3AB, c.end_a);
    PutU8(kRam + 0x3C5, c.end_b);
    ClearCalls();
    Call(addr::F7_PoseRun);
    EXPECT_EQ(P8(0x05), c.ends ? 4 : 2) << int(c.image) << int(c.side) << int(c.end_a) << int(c.end_b);
    EXPECT_EQ(P8(0x1A), c.ends ? 45 : 0);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
}

TEST_F(F7Sequences, PoseFrameSoundsFollowTheMarker) {
  struct Case {
    uint8_t marker;
    std::vector<uint32_t> sounds;
  };
  for (const Case& c : {Case{0, {}}, Case{0x4A, {0x00850085u}}, Case{1, {0x00840084u}}}) {
    SetP8(0x14, 0);
    SetP8(0x15, c.marker);
    ClearCalls();
    Call(addr::F7_PoseRun);
    std::vector<uint32_t> sounds;
    for (const auto& call : CallsTo(addr::SoundCmd_PlayObjectSound)) sounds.push_back(call.d[1]);
    EXPECT_EQ(sounds, c.sounds) << int(c.marker);
  }
}

TEST_F(F7Sequences, CompanionGoesToTheSideAwayFromTheScreenEdge) {
  struct Case {
    uint16_t x, camera, object_x;
    uint8_t facing;
  };
  for (const Case& c : {Case{0x0200, 0x0200 - 143, 0x0280, 0}, Case{0x0200, 0x0200 - 144, 0x0180, 1},
                        Case{0x0200, 0x0210, 0x0180, 1}}) {
    SetP8(0x94, 0);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kRam + 0xF88, c.camera);
    PutU8(kCompanion + 0x12, 0x55);
    ClearCalls();
    Call(addr::F7_IntroSpawnCompanion);
    EXPECT_EQ(P8(0x94), 2);
    EXPECT_EQ(U8(kCompanion + 0x00), 1);
    EXPECT_EQ(U8(kCompanion + 0x20), 0x25);
    EXPECT_EQ(U8(kCompanion + 0x21), 0x0F);
    EXPECT_EQ(U8(kCompanion + 0x12), c.facing) << c.camera;
    EXPECT_EQ(U16(kCompanion + 0x08), c.object_x) << c.camera;
    EXPECT_EQ(U16(kCompanion + 0x0C), 0x00F0);
    EXPECT_EQ(P16(0x28), uint16_t(kCompanion));
    EXPECT_EQ(P16(0x2C6), uint16_t(kCompanion));
  }
}

TEST_F(F7Sequences, NoFreeCompanionStillAdvances) {
  companion_free_ = false;
  SetP8(0x94, 0);
  SetP16(0x28, 0x1234);
  const auto before = Snapshot();
  Call(addr::F7_IntroSpawnCompanion);
  EXPECT_EQ(P8(0x94), 2);
  EXPECT_EQ(P16(0x28), 0x1234);
  EXPECT_TRUE(before.ChangesOutside({PlayerBytes(0x94, 1), Registers(), Stack()}).empty());
}

TEST_F(F7Sequences, IntroWaitsForTheLinkedObjectThenTurnsAwayFromIt) {
  SetP8(0x94, 2);
  SetP8(0x12, 0);
  SetP16(0x28, uint16_t(kCompanion - kRam));
  PutU16(kCompanion + 0x28, uint16_t(kLinked - kRam));
  PutU8(kLinked + 0x12, 0);
  PutU8(kLinked + 0x90, 0);
  PutU32(0x83C19C44u, 0x40003000u);
  Call(addr::F7_IntroWaitCompanion);
  EXPECT_EQ(P8(0x94), 2);
  EXPECT_TRUE(Called().empty());
  PutU8(kLinked + 0x90, 1);
  Call(addr::F7_IntroWaitCompanion);
  EXPECT_EQ(P8(0x94), 4);
  EXPECT_EQ(P8(0x12), 1);
  EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], 0x40003000u);
}

}  // namespace pugil::testing::specials_f7_sequences_test
