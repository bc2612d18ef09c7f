// The fighter name callout on a synthetic work RAM: its two calls by fighter id and voice set, the pause
// between them, the voice hold bit and the end of the object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kRootTable = 0x83A33BE8u, kVoiceTable = 0x83A33BDCu;
constexpr uint32_t kFirstVoices = 0x83A33BACu, kFirstPauses = 0x83A33BCCu;
constexpr uint32_t kSecondSetVoices = 0x83A33B7Cu, kSecondSetPauses = 0x83A33B9Cu;
constexpr uint32_t kVoiceDone = 0x82F40000u;  // what the voice table names for the state after both calls

struct Voice {
  uint16_t sound;
  uint32_t position;
  uint16_t option;
};

class StagePropsCalloutTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(kRootTable, {addr::FighterCallout_Setup, addr::FighterCallout_Run});
    LayJumpTable(kVoiceTable, {addr::FighterCallout_FirstCall, addr::FighterCallout_SecondCall, kVoiceDone});
    for (uint32_t id = 0; id < 16; ++id) {
      PutU16(kFirstVoices + 2 * id, uint16_t(0x100 + id));
      PutU8(kFirstPauses + id, uint8_t(2 + id));
      PutU16(kSecondSetVoices + 2 * id, uint16_t(0x200 + id));
      PutU8(kSecondSetPauses + id, uint8_t(30 + id));
    }
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      voices_.push_back({arc().DW(1), arc().DL(2), arc().DW(3)});
    });
    Stub(addr::Obj_Free);
    Stub(kVoiceDone);
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_3BE8); }
  std::vector<Voice> voices_;
};

TEST_F(StagePropsCalloutTest, TheSetUpMakesTheFirstCallAndMarksTheObjectAsHavingNoAnimation) {
  PutU8(kObject + 0x21, 5);
  const auto before = Snapshot();
  Step();
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x80), 2);
  EXPECT_EQ(U8(kObject + 0x82), 7);
  EXPECT_EQ(U8(kObject + 0x1A), 4);
  EXPECT_EQ(U32(kObject + 0x1C), 0xDEADBEEFu);
  ASSERT_EQ(voices_.size(), 1u);
  EXPECT_EQ(voices_[0].sound, 0x105);
  EXPECT_EQ(voices_[0].position, 0x00071010u);  // the centre, no sweep
  EXPECT_EQ(voices_[0].option, 0x00A0);
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsCalloutTest, EachFighterIdHasItsTwoCallsAndThePauseBetweenThem) {
  const struct {
    uint8_t fighter;
    uint16_t second_set, mode;
    uint16_t first, second;
    uint32_t pause;
  } cases[] = {
      {0, 0, 0, 0x100, 484, 2},
      {15, 0, 0, 0x10F, 484, 17},
      {3, 1, 0, 0x203, 484, 33},  // the second voice set
      {16, 0, 0, 174, 175, 24},
      {16, 0, 2, 174, 175, 40},   // the long pause of mode 2
      {17, 1, 2, 174, 176, 40},   // the shared ids ignore the voice sets
      {31, 0, 0, 174, 175, 24},
      // Past the tables: id 0x20's voice word and pause byte both lie at 0x83A33BEC, the root table's second
      // entry (a code address), and are read from it.
      {0x20, 0, 0, uint16_t(addr::FighterCallout_Run >> 16), 484, addr::FighterCallout_Run >> 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fighter));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, c.fighter);
    PutU16(kRam + 0x380, c.second_set);
    PutU16(kRam + 0x480, c.mode);
    voices_.clear();
    Step();
    ASSERT_EQ(voices_.size(), 1u);
    EXPECT_EQ(voices_[0].sound, c.first);
    uint32_t steps = 0;
    while (voices_.size() == 1 && steps < 300) {
      Step();
      ++steps;
    }
    ASSERT_EQ(voices_.size(), 2u);
    EXPECT_EQ(voices_[1].sound, c.second);
    EXPECT_EQ(steps, c.pause);
    EXPECT_EQ(U8(kObject + 0x80), 4);
    Step();
    EXPECT_EQ(CallsTo(kVoiceDone).size(), 1u);
    EXPECT_EQ(voices_.size(), 2u);
  }
}

TEST_F(StagePropsCalloutTest, APauseOfZeroWrapsToTwoHundredFiftySixSteps) {
  PutU8(kFirstPauses + 4, 0);
  PutU8(kObject + 0x21, 4);
  Step();
  uint32_t steps = 0;
  while (voices_.size() == 1 && steps < 400) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 256u);
}

TEST_F(StagePropsCalloutTest, TheVoiceHoldBitStopsBothCallsAndThePauseButNotTheRootMachine) {
  PutU8(kObject + 0x21, 2);  // pause 4
  PutU8(kRam + 0x584, 0x81);
  Step();
  EXPECT_TRUE(voices_.empty());
  EXPECT_EQ(U8(kObject + 0x80), 0);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  PutU8(kRam + 0x584, 0x7F);  // every other bit leaves the calls alone
  Step();
  ASSERT_EQ(voices_.size(), 1u);
  PutU8(kRam + 0x584, 0x80);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(U8(kObject + 0x82), 4);
  EXPECT_EQ(voices_.size(), 1u);
  PutU8(kRam + 0x584, 0);
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(voices_.size(), 2u);
}

TEST_F(StagePropsCalloutTest, TheCycleCounterRunsFourToOneAndTheEndByteFreesTheObject) {
  PutU8(kObject + 0x21, 1);
  Step();
  std::vector<uint8_t> cycle;
  for (int i = 0; i < 6; ++i) {
    Step();
    cycle.push_back(U8(kObject + 0x1A));
  }
  EXPECT_EQ(cycle, (std::vector<uint8_t>{3, 2, 1, 4, 3, 2}));
  EXPECT_TRUE(CallsTo(addr::Obj_Free).empty());
  PutU8(kRam + 0x59C, 1);
  Step();
  ASSERT_EQ(CallsTo(addr::Obj_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Obj_Free)[0].a[6], kObject);
  // The voice step still ran first in the step that ends the object.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kVoiceDone, addr::Obj_Free}));
}

}  // namespace
