// The vertical pair run whole through its dispatcher on synthetic tables: the upper object creates the lower
// one, both slide by their variant's speed and duration, and the upper one sets the scene step once both
// have finished; without a free record the upper one finishes alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

constexpr uint32_t kLower = kWorkRam + 0x25C0;
constexpr uint32_t kStateTable = 0x83A33564u, kSpeedTable = 0x83A33580u, kDurationTable = 0x83A33574u;
constexpr uint32_t kFinished = 0x82F30000u;  // the synthetic routine of state 4
constexpr uint32_t kSceneStep = kWorkRam + 0x497;
constexpr uint32_t kFrame = 0x40120000u;

class AssistsVerticalPairTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    PutWords(kStateTable, {addr::VerticalPair_Init, addr::VerticalPair_Slide, kFinished});
    PutU32(0x83B488C8u, kFrame);
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(free_record_ ? 1 : 0);
      if (free_record_) arc().SetA(4, kLower);
    });
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::CurObj_DispatchByte22Thunk, kFinished});
  }
  void SetTables(std::initializer_list<uint16_t> speeds, std::initializer_list<uint16_t> durations) {
    uint32_t i = 0;
    for (uint16_t s : speeds) PutU16(kSpeedTable + 2 * i++, s);
    i = 0;
    for (uint16_t d : durations) PutU16(kDurationTable + 2 * i++, d);
  }
  // One pool pass: each active object of the pair in record order, entered as the runner enters it.
  void Pass(bool lower_first) {
    const uint32_t order[2] = {lower_first ? kLower : kObject, lower_first ? kObject : kLower};
    for (uint32_t object : order) {
      if (U8(object) == 0) continue;
      for (int n = 0; n <= 6; ++n) arc().SetDL(n, 0);
      arc().SetA(6, object);
      Call(addr::CurObj_DispatchByte2_3564);
    }
    arc().SetA(6, kObject);
  }
  bool free_record_ = true;
};

TEST_F(AssistsVerticalPairTest, TheUpperObjectCreatesTheLowerOneWithTheNextVariant) {
  PutU8(kObject + 0x00, 1);
  PutU8(kObject + 0x11, 0);
  PutU8(kObject + 0x21, 1);
  PutU8(kObject + 0x46, 0x33);
  const auto before = Snapshot();
  Call(addr::VerticalPair_Init);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Obj_Alloc});
  EXPECT_EQ(Field8(0x02), 0);  // the state moves on at the next step
  EXPECT_EQ(Field8(0x11), 1);
  EXPECT_EQ(Field8(0x21), 2);
  EXPECT_EQ(Field16(0x0C), 0xFFD0);
  EXPECT_EQ(Field8(0x46), 0);
  EXPECT_EQ(U8(kLower + 0x00), 1);
  EXPECT_EQ(U8(kLower + 0x20), 0x2A);
  EXPECT_EQ(U8(kLower + 0x11), 0xFF);
  EXPECT_EQ(U8(kLower + 0x21), 3);
  EXPECT_EQ(U32(kLower + 0x28), kObject);
  EXPECT_EQ(U16(kLower + 0x0C), 0x00F0);
  EXPECT_EQ(arc().DB(1), 2);
  ExpectOnlyWrote(before, {{kObject + 0x0C, 2}, {kObject + 0x11, 1}, {kObject + 0x21, 1}, {kObject + 0x46, 1},
                           {kLower, 1}, {kLower + 0x0C, 2}, {kLower + 0x11, 1}, {kLower + 0x20, 2},
                           {kLower + 0x28, 4}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(AssistsVerticalPairTest, BothSlideForTheirDurationAndTheUpperOneSetsTheSceneStepLast) {
  const struct {
    uint16_t upper_steps, lower_steps;
    bool lower_first;
    int scene_step_pass;  // the pass on which the scene step becomes 1
  } cases[] = {
      // The lower object, made on pass 1 further on in the pool, starts on that same pass and marks the
      // upper one on pass 1 + its steps + 1; the upper one starts on pass 2.
      {3, 5, false, 8},  // the upper record runs first: it sees the mark one pass later
      {3, 5, true, 7},
      {5, 3, false, 8},  // the lower one has long finished when the upper one runs out
      {0, 0, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upper_steps << "/" << c.lower_steps << " lower first " << c.lower_first);
    // Variant 1: entries 2 (upper) and 3 (lower).
    SetTables({0, 0, 4, uint16_t(-6), 0, 0}, {0, 0, c.upper_steps, c.lower_steps, 0, 0});
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutBytes(kLower, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x21, 1);
    PutU8(kSceneStep, 0);
    int pass = 0, scene_step_pass = 0;
    while (pass < 30 && !(Field8(0x02) == 4 && U8(kLower + 0x02) == 4)) {
      ++pass;
      Pass(c.lower_first && pass > 1);
      if (scene_step_pass == 0 && U8(kSceneStep) == 1) scene_step_pass = pass;
    }
    EXPECT_EQ(scene_step_pass, c.scene_step_pass);
    EXPECT_EQ(Field16(0x08), 0xC0);
    EXPECT_EQ(U16(kLower + 0x08), 0xC0);
    EXPECT_EQ(Field8(0x25), 0xFF);
    EXPECT_EQ(Field8(0x10), 2);
    EXPECT_EQ(Field16(0x0C), uint16_t(0xFFD0 + 4 * c.upper_steps));
    EXPECT_EQ(U16(kLower + 0x0C), uint16_t(0x00F0 - 6 * c.lower_steps));
  }
}

TEST_F(AssistsVerticalPairTest, WithoutAFreeRecordTheUpperObjectFinishesAlone) {
  free_record_ = false;
  SetTables({2, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0});
  PutU8(kObject + 0x00, 1);
  int pass = 0;
  while (pass < 20 && Field8(0x02) != 4) {
    ++pass;
    Pass(false);
  }
  EXPECT_EQ(pass, 2 + 4 + 1);
  EXPECT_EQ(U8(kSceneStep), 1);
  EXPECT_EQ(U8(kLower), 0);
}

TEST_F(AssistsVerticalPairTest, AVariantPastTheTablesReadsTheDataAfterThem) {
  PutU16(0x83A3358Cu, 0x7777);  // the next datum
  PutU8(kObject + 0x11, 1);
  PutU8(kObject + 0x21, 6);
  PutU16(kObject + 0x3E, 0x1111);
  PutU16(kObject + 0x1A, 0x2222);
  Call(addr::VerticalPair_Init);
  // Variant 6: the speed is the next datum, the duration the speed table's first word (it follows the
  // duration table).
  EXPECT_EQ(Field16(0x3E), 0x7777);
  EXPECT_EQ(Field16(0x1A), U16(0x83A33580u));
}

}  // namespace
