// The fight watcher's finish effect on a synthetic work RAM: when it starts (finish byte, marks), the profile
// report, the presentation calls behind the gate with the vector stored once, the display word and sound 203,
// the countdown's restore, the flash step and the hold while the background override is in force.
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

// The tests drive one effect object through its start, its tick and its dispatcher, and watch the
// state in +0x80, the countdown in +0x81 and the flash step in +0x82. While the state stays 0,
// each call of the start requests the sound and saves the display word again, and also takes one
// step of the countdown. When the countdown ends, the saved words are copied back and the override
// is cleared, which lets the state move on. States go up by 2, so state n selects table entry n /
// 2.
constexpr uint32_t kEffectTable = 0x83A33C48u, kState = 0x82F30000u;
constexpr uint32_t kVector = 0x83C19CF0u, kVectorStored = 0x83C19D00u;
constexpr uint32_t kNodeA = 0x83E37FD8u, kNodeB = 0x847FAFB8u;
constexpr uint32_t kNameExtra = 0x82007028u, kNameNormal = 0x82007018u, kNameB = 0x82007000u;
// Each word is two bytes wide and they lie 4 apart, so the block spans 4 * 4 + 2 = 0x12 bytes, the
// length the write check allows. The word for +0x4E is the third, at 0x83C19CE0.
constexpr uint32_t kSavedWords = 0x83C19CD8u;  // five words up to 0x83C19CE9
constexpr uint32_t kGridBasePtr = 0x83E09CC4u, kGrid = 0x41100000u;

class StageFinishEffectTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::PlayerEvent_ReportFlaggedSide, addr::Vec_StoreVector, addr::HdEffect_ApplyToNode,
             addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters, kState,
             kState + 4, kState + 8, kState + 12});
    // gate_ is read at the time of the call, so a test can open or close the presentation between
    // cases.
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    // Flipping the upper half gives a result that differs from the name's address but can be
    // traced to it: 0x82007028 becomes 0x7DFF7028. Passing the raw name on would fail the checks.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0xFFFF0000u; });
    PutWords(kEffectTable, {kState, kState + 4, kState + 8, kState + 12});
    PutU32(kGridBasePtr, kGrid);
    // A countdown of 5 outlasts the four starts of the definitions test, so no restore mixes into
    // its results.
    SetObj8(0x81, 5);
  }
  uint32_t gate_ = 1;
};

TEST_F(StageFinishEffectTest, TheEffectStartsOnAFinishWithAMark) {
  // A start needs a mark and a finish byte above 0 as a signed value, so 0x7F passes and 0x80 does
  // not. The report needs a marked player whose version byte is 0: marks 1, 0 with versions 1, 0
  // report nothing, because player 2 has no mark. The gate holds back the presentation alone; the
  // sound and the display word follow the start.
  const struct {
    uint8_t finish, mark1, mark2, version1, version2;
    uint32_t gate;
    bool starts, reports, presents;
  } cases[] = {
      {0, 1, 1, 0, 0, 1, false, false, false},   {0x80, 1, 0, 0, 0, 1, false, false, false},  // a negative finish byte
      {1, 0, 0, 0, 0, 1, false, false, false},   {1, 1, 0, 0, 0, 1, true, true, true},
      {2, 1, 0, 1, 0, 1, true, false, true},     {2, 1, 1, 1, 0, 1, true, true, true},   // player 2's condition reports
      {0x7F, 0, 1, 0, 1, 0, true, false, false}, {1, 0, 1, 0, 0, 0, true, true, false},  // the presentation is held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.finish) << " marks " << int(c.mark1) << int(c.mark2) << " versions "
                                    << int(c.version1) << int(c.version2) << " gate " << c.gate);
    PutU8(kWorkRam + 0x584, c.finish);
    PutU8(kWorkRam + 0x9C2, c.mark1);
    PutU8(kWorkRam + 0xDC2, c.mark2);
    PutU8(kWorkRam + 0xA82, c.version1);
    PutU8(kWorkRam + 0xE82, c.version2);
    // A start changes both the display word and the stored flag, so each case resets them. A flag
    // left at 1 would suppress the vector call counted below.
    PutU16(kWorkRam + 0x4E, 0x1234);
    PutU8(kVectorStored, 0);
    SetObj8(0x80, 0);
    SetObj8(0x81, 5);
    gate_ = c.gate;
    const auto before = Snapshot();
    Call(addr::ObjType21_FinishStart);
    EXPECT_EQ(CallsTo(addr::PlayerEvent_ReportFlaggedSide).size(), c.reports ? 1u : 0u);
    if (c.reports) EXPECT_EQ(CallsTo(addr::PlayerEvent_ReportFlaggedSide)[0].r3(), 9u);
    EXPECT_EQ(CallsTo(addr::HdEffect_ApplyToNode).size(), c.presents ? 2u : 0u);
    EXPECT_EQ(CallsTo(addr::Vec_StoreVector).size(), c.presents ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), c.starts ? 1u : 0u);
    EXPECT_EQ(U16(kWorkRam + 0x4E), c.starts ? 0x0E49 : 0x1234);
    EXPECT_EQ(Obj8(0x80), c.starts ? 2 : 0);  // no override: the machine moves on in the same step
    if (c.starts) {
      // The old word has to be saved before 0x0E49 replaces it; in the other order the restore
      // could not bring 0x1234 back.
      EXPECT_EQ(U16(0x83C19CE0u), 0x1234);
      const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
      EXPECT_EQ(sound.d[1] & 0xFFFF, 203u);
      EXPECT_EQ(sound.d[2], 0x00071020u);
      EXPECT_EQ(sound.d[3], 0x00000100u);
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kVectorStored, 1}, {kWorkRam + 0x4E, 2}, {kSavedWords, 0x12}});
  }
}

TEST_F(StageFinishEffectTest, ThePresentationTakesTheDefinitionsByTheOtherPlayersExtraFlag) {
  // Player 2's mark is set in every case, so player 1's mark decides: when set, the flag read is
  // player 2's at +0xEC1, otherwise player 1's at +0xAC1. Each case sets exactly one extra flag,
  // so reading the wrong one gives the other name.
  const struct {
    uint8_t mark1, extra1, extra2;
    uint32_t name;
  } cases[] = {{1, 0, 1, kNameExtra}, {1, 1, 0, kNameNormal}, {0, 1, 0, kNameExtra}, {0, 0, 1, kNameNormal}};
  PutU8(kWorkRam + 0x584, 1);
  PutU8(kWorkRam + 0xDC2, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mark1) << int(c.extra1) << int(c.extra2));
    PutU8(kWorkRam + 0x9C2, c.mark1);
    PutU8(kWorkRam + 0xAC1, c.extra1);
    PutU8(kWorkRam + 0xEC1, c.extra2);
    // The state goes back to 0 for a new start, while kVectorStored is left alone so that it
    // carries over from case to case.
    SetObj8(0x80, 0);
    Call(addr::ObjType21_FinishStart);
    const auto applied = CallsTo(addr::HdEffect_ApplyToNode);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].r3(), kNodeA);
    EXPECT_EQ(applied[0].r4(), c.name ^ 0xFFFF0000u);
    EXPECT_EQ(applied[1].r3(), kNodeB);
    EXPECT_EQ(applied[1].r4(), kNameB ^ 0xFFFF0000u);
    for (const auto& a : applied) {
      EXPECT_EQ(a.r5(), kVector);
      EXPECT_EQ(a.r6(), 0u);
    }
  }
  // The vector was stored by the first start only.
  EXPECT_EQ(U8(kVectorStored), 1);
}

TEST_F(StageFinishEffectTest, AnOverrideKeepsTheStartRunningUntilTheCountdownRestores) {
  PutU8(kWorkRam + 0x584, 1);
  PutU8(kWorkRam + 0x9C2, 1);
  PutU8(kWorkRam + 0x5A1, 1);
  PutU8(kWorkRam + 0x1042, 1);
  PutU8(kWorkRam + 0xF80, 0x11);
  PutU16(kWorkRam + 0x750, 0x2222);
  PutU16(kWorkRam + 0xB50, 0x3333);
  const uint32_t offsets[] = {0x318, 0x54, 0x4E, 0x3A, 0x38};  // saved at 0x83C19CD8 + 4 n
  // Every slot gets its own number, 0x100 to 0x104, and every destination 0xEEEE, so a swapped or
  // skipped copy shows.
  for (uint32_t i = 0; i < 5; ++i) {
    PutU16(kSavedWords + 4 * i, uint16_t(0x100 + i));
    PutU16(kWorkRam + offsets[i], 0xEEEE);
  }
  for (uint32_t i = 0; i < 10; ++i) PutU32(kGrid + 0x108 + 4 * i, 0xFFFFFFFFu);
  SetObj8(0x80, 0);
  // Three calls use up a countdown of 3: two leave the state at 0 and the third restores. The
  // 0x102 in slot 2 never comes back, because the first start saves 0xEEEE over it and writes
  // 0x0E49 to +0x4E, and the later starts save that 0x0E49.
  SetObj8(0x81, 3);
  SetObj8(0x83, 0x44);
  for (int step = 1; step <= 2; ++step) {
    Call(addr::ObjType21_FinishStart);
    EXPECT_EQ(Obj8(0x80), 0) << step;
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), 1u) << step;
  }
  Call(addr::ObjType21_FinishStart);
  EXPECT_EQ(Obj8(0x80), 4);  // 2 from the countdown and 2 with the override gone
  // The start saved +0x4E before the end restored it, so +0x4E comes back as the start found it.
  EXPECT_EQ(U16(kWorkRam + 0x4E), 0x0E49);
  EXPECT_EQ(U16(kWorkRam + 0x318), 0x100);
  EXPECT_EQ(U16(kWorkRam + 0x54), 0x101);
  EXPECT_EQ(U16(kWorkRam + 0x3A), 0x103);
  EXPECT_EQ(U16(kWorkRam + 0x38), 0x104);
  EXPECT_EQ(U16(kWorkRam + 0x750), 0);
  EXPECT_EQ(U16(kWorkRam + 0xB50), 0);
  EXPECT_EQ(U8(kWorkRam + 0x5A1), 0);
  EXPECT_EQ(U8(kWorkRam + 0x1042), 0);
  // This byte comes from the object's own +0x83, not from the five saved words.
  EXPECT_EQ(U8(kWorkRam + 0xF80), 0x44);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32(kGrid + 0x108 + 4 * i), 0u) << i;
}

TEST_F(StageFinishEffectTest, TheFlashStepCountsToFourteenAndWraps) {
  PutU8(kWorkRam + 0x5A1, 1);
  // 0xF0 keeps the countdown from ending within the 17 ticks; a restore would clear the override
  // and release the state.
  SetObj8(0x81, 0xF0);
  std::vector<uint8_t> steps;
  for (int i = 0; i < 17; ++i) {
    Call(addr::ObjType21_FinishTick);
    steps.push_back(Obj8(0x82));
  }
  // The cycle has 15 values: the tick after 14 gives 0, not 15.
  EXPECT_EQ(steps, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1, 2}));
  EXPECT_EQ(Obj8(0x80), 0);  // held while the override is in force
}

TEST_F(StageFinishEffectTest, TheEffectStepDispatchesOnItsState) {
  // State 6 selects entry 3, kState + 12. State 8 lies past the four entries and must call
  // nothing.
  const struct {
    uint8_t state;
    std::vector<uint32_t> called;
  } cases[] = {{0, {kState}}, {6, {kState + 12}}, {8, {}}};
  for (const auto& c : cases) {
    SetObj8(0x80, c.state);
    // D0 starts with all bits set, so an index that kept its old upper bits would miss the table.
    arc().SetDL(0, 0xFFFFFFFFu);
    Call(addr::ObjType21_EffectStep);
    EXPECT_EQ(Called(), c.called) << int(c.state);
  }
}

}  // namespace
