// The select screen's native pieces: the slot monitor's states with the slot table's answers and its status
// texts, the side tasks, and the indicator records' set-up and per-call rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"
#include "tests/support/guest_fixture.h"

namespace slots_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// The monitor's halfwords in guest memory. kResume holds the state that the pause in state 9 goes
// back to.
constexpr uint32_t kRounds = 0x83CA6D44u, kState = 0x83CA6D46u, kTimer = 0x83CA6D50u, kResume = 0x83CA6D52u;
constexpr uint32_t kStatus = 0x83C1A24Cu, kTexts = 0x40000000u;

// Runs the monitor one frame at a time against stubbed slot table answers. The default answers
// take it through the assigning path, and each test changes the ones that lead elsewhere.
class SlotMonitorTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::SlotTable_ScanBusy, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = busy_; });
    Stub(addr::SlotTable_StateIs2, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ready_; });
    Stub(addr::SlotTable_CheckEntry, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entry_; });
    Stub(addr::SlotTable_LoadFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(assign_); });
    Stub(addr::SlotTable_SaveFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(update_); });
    Stub(addr::NativeObj_SetWindowText);
    Stub(addr::ArcadeFloatTable_Get);
    Stub(addr::GlyphText_QueueString);
    Stub(addr::GlyphText_DrawQueue);
    PutFloat(0x82005328u, 0.5f);
    // Status n: n lines; line i of status n at (10n + i, -i) with style n and text 0x1000 n + i.
    for (uint32_t n = 1; n <= 9; ++n) {
      const uint32_t list = kTexts + 0x100 * n;
      // The pointer table starts with status 1, so status n is found at entry n - 1 and status 0
      // has no list.
      PutU32(0x83A36888u + 4 * (n - 1), list);
      for (uint32_t i = 0; i < n; ++i) {
        PutU16(list + 12 * i, uint16_t(10 * n + i));
        PutU16(list + 12 * i + 2, uint16_t(-int32_t(i)));
        PutU16(list + 12 * i + 4, uint16_t(n | (i + 1 < n ? 0x80 : 0) | 0x100));
        PutU32(list + 12 * i + 8, 0x1000 * n + i);
      }
    }
  }
  void Frame() {
    // Earlier calls are dropped, so the call lists a test reads belong to the latest frame.
    ClearCalls();
    CallGuest(addr::SlotMonitor_Update);
  }
  int16_t State() const { return int16_t(U16(kState)); }
  std::vector<uint32_t> Texts() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::GlyphText_QueueString)) out.push_back(uint32_t(c.r[4]));
    return out;
  }
  uint32_t busy_ = 1, ready_ = 1, entry_ = 1;
  int32_t assign_ = 0, update_ = 0;
};

TEST_F(SlotMonitorTest, ARoundThatAssigns) {
  Frame();
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(U8(kStatus), 0);
  EXPECT_TRUE(Texts().empty());
  Frame();
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(U8(kStatus), 1);
  // The text is drawn in the same frame that sets the status, not one frame later.
  EXPECT_EQ(Texts(), std::vector<uint32_t>{0x1000});
  // While the load answers -1 the monitor stays in state 2 and keeps its text, here over two
  // frames.
  assign_ = -1;
  Frame();
  Frame();
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(U8(kStatus), 1);
  assign_ = 0;
  Frame();
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(U8(kStatus), 2);
  Frame();
  EXPECT_EQ(State(), 4);
  // A timer of 1 costs two frames in state 4: the first uses it up, the second ends the round and
  // counts it in kRounds.
  EXPECT_EQ(U16(kTimer), 1);
  Frame();
  EXPECT_EQ(State(), 4);
  Frame();
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(U16(kRounds), 1);
}

TEST_F(SlotMonitorTest, AFailedAssignShowsText4) {
  PutU16(kState, 2);
  assign_ = 5;
  Frame();
  EXPECT_EQ(U8(kStatus), 4);
  // A failed load goes to the same state as a good one; the status byte alone tells them apart, 4
  // against 2.
  EXPECT_EQ(State(), 3);
}

TEST_F(SlotMonitorTest, AnEmptyTablePausesAndStartsAgain) {
  // A scan answer of 0 in state 1 gives status 6 and state 5. If it is still 0 in the next frame,
  // the round ends and is counted.
  busy_ = 0;
  PutU16(kState, 1);
  Frame();
  EXPECT_EQ(U8(kStatus), 6);
  EXPECT_EQ(State(), 5);
  Frame();
  EXPECT_EQ(U8(kStatus), 0);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(U16(kRounds), 1);
  PutU16(kState, 5);
  // With the scan answering 1 in state 5, the monitor pauses in state 9 first. The timer of 1
  // holds it there for one more frame, then kResume sends it to state 1.
  busy_ = 1;
  Frame();
  EXPECT_EQ(State(), 9);
  EXPECT_EQ(U16(kResume), 1);
  EXPECT_EQ(U16(kTimer), 1);
  Frame();
  EXPECT_EQ(State(), 9);
  Frame();
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(U16(kTimer), 0);
}

TEST_F(SlotMonitorTest, TheUpdatePath) {
  // With StateIs2 answering 0, state 1 takes the saving path through states 6 and 7 instead of
  // loading.
  ready_ = 0;
  PutU16(kState, 1);
  Frame();
  EXPECT_EQ(U8(kStatus), 5);
  EXPECT_EQ(State(), 6);
  Frame();
  EXPECT_EQ(U8(kStatus), 3);
  EXPECT_EQ(State(), 7);
  update_ = -1;
  Frame();
  EXPECT_EQ(State(), 7);
  update_ = 2;
  Frame();
  EXPECT_EQ(U8(kStatus), 9);
  EXPECT_EQ(State(), 3);
  // Puts the monitor back before the save's answer to try the other result: 0 gives status 8 where
  // 2 gave 9.
  PutU16(kState, 7);
  update_ = 0;
  Frame();
  EXPECT_EQ(U8(kStatus), 8);
}

TEST_F(SlotMonitorTest, NoEntryWaitsForTheTable) {
  // Without an entry nothing is saved: state 6 goes to 8, which starts a new round while the scan
  // answers 1 and falls into state 5 when it answers 0.
  entry_ = 0;
  PutU16(kState, 6);
  Frame();
  EXPECT_EQ(U8(kStatus), 7);
  EXPECT_EQ(State(), 8);
  Frame();
  EXPECT_EQ(U8(kStatus), 0);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(U16(kRounds), 1);
  PutU16(kState, 8);
  busy_ = 0;
  Frame();
  EXPECT_EQ(U8(kStatus), 6);
  EXPECT_EQ(State(), 5);
}

TEST_F(SlotMonitorTest, TheNoSlotWindowTextUnderTheDebugBit) {
  for (const int16_t state : {5, 6, 8, 1, 9}) {
    for (const uint32_t word : {0u, 0x20u}) {
      PutU32(0x83CD694Cu, word);
      PutU16(kState, uint16_t(state));
      // Keeps the pause of state 9 from running out during the frame.
      PutU16(kTimer, 5);
      Frame();
      // The state at the start of the frame decides. State 5 moves on to 9 here because the scan
      // answers 1, yet its text is still expected, while a frame that starts in 9 has none.
      const bool expected = word != 0 && (state == 5 || state == 6 || state == 8);
      const auto calls = CallsTo(addr::NativeObj_SetWindowText);
      // Must stop the test on a mismatch, since calls[0] is read next.
      ASSERT_EQ(calls.size(), expected ? 1u : 0u) << state << " " << word;
      if (expected) {
        EXPECT_EQ(calls[0].r3(), 0x82007D20u);
        EXPECT_EQ(calls[0].r4(), 0u);
        EXPECT_EQ(calls[0].r5(), 176u);
        EXPECT_EQ(calls[0].r6(), 380u);
        EXPECT_EQ(uint32_t(calls[0].r[4]), 30u);
      }
    }
  }
}

TEST_F(SlotMonitorTest, TheStatusTextLines) {
  PutU16(kState, 4);
  // The running timer holds state 4, so nothing replaces the status planted below.
  PutU16(kTimer, 5);
  PutU8(kStatus, 3);
  Frame();
  EXPECT_EQ(Texts(), (std::vector<uint32_t>{0x3000, 0x3001, 0x3002}));
  const auto lines = CallsTo(addr::GlyphText_QueueString);
  EXPECT_EQ(lines[1].f[0], 31.0);
  EXPECT_EQ(lines[1].f[1], -1.0);
  EXPECT_EQ(lines[1].f[2], 0.5);
  // The record held 0x183; the two upper bits are gone.
  EXPECT_EQ(lines[1].r[3], 3u);
  const auto calls = Targets(Calls());
  EXPECT_EQ(calls.front(), addr::ArcadeFloatTable_Get);
  EXPECT_EQ(calls.back(), addr::GlyphText_DrawQueue);
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[0].r3(), 2u);
  // The setting goes back to 0 after the lines are queued but before the queue is drawn, as the
  // draw is the last call.
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[1].r3(), 0u);
}

// The indicator records and the side tasks.
class IndicatorTest : public GuestTest {
 protected:
  // The record reaches v and w through pointers. The two halfwords are adjacent, so a range of
  // four bytes from kV covers both.
  static constexpr uint32_t kRecord = 0x40100000u, kV = 0x40100400u, kW = 0x40100402u;
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    PutU32(kRecord + 0x10, kV);
    PutU32(kRecord + 0x14, kW);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000AD8u, 0.5f);
    // The planted values all differ, so a float found in the record names the table entry or
    // constant it came from. For example, 103 is entry 3 of the first table and 204 is entry 4 of
    // the second.
    for (uint32_t i = 0; i < 8; ++i) PutFloat(0x83A368C8u + 4 * i, float(100 + i));
    for (uint32_t i = 0; i < 16; ++i) PutFloat(0x83A36908u + 4 * i, float(200 + i));
    const std::pair<uint32_t, float> constants[] = {{0x82007CCCu, 1.25f}, {0x82007CC8u, 2.25f}, {0x82007CC4u, 3.25f},
                                                    {0x82004B58u, 4.25f}, {0x82007CC0u, 5.25f}, {0x82007CD4u, 6.25f},
                                                    {0x82004A5Cu, 7.25f}, {0x82007CD0u, 8.25f}, {0x82004A54u, 9.25f},
                                                    {0x82000ADCu, 10.25f}};
    for (const auto& [at, v] : constants) PutFloat(at, v);
  }
  // Writes the three inputs and runs one step. The record keeps its other fields between calls, so
  // the step byte at +0x04 decides whether a call sets up or updates.
  void Call(uint32_t routine, uint8_t side, int16_t v, int16_t w) {
    PutU8(kRecord + 0x60, side);
    PutU16(kV, uint16_t(v));
    PutU16(kW, uint16_t(w));
    CallWith(routine, {kRecord});
  }
  // The three tint floats must agree before one of them can stand for all.
  float Tint() const {
    EXPECT_EQ(Float(kRecord + 0x54), Float(kRecord + 0x58));
    EXPECT_EQ(Float(kRecord + 0x54), Float(kRecord + 0x5C));
    return Float(kRecord + 0x54);
  }
};

TEST_F(IndicatorTest, TheFirstCallOnlySetsUp) {
  // An odd value that the set-up call must leave alone, as the tint is first written on the
  // following call.
  PutFloat(kRecord + 0x54, 9.0f);
  Call(addr::SelectIndicator_StepSideMask, 1, 3, 1);
  EXPECT_EQ(U8(kRecord + 0x02), 1);
  EXPECT_EQ(U8(kRecord + 0x04), 1);
  EXPECT_EQ(U16(kRecord + 0x62), 255);
  // Side 1 takes the second pair of the table, entries 2 and 3.
  EXPECT_EQ(Float(kRecord + 0x20), 102.0f);
  EXPECT_EQ(Float(kRecord + 0x24), 103.0f);
  EXPECT_EQ(U16(kRecord + 0x1E), 138);
  EXPECT_EQ(Float(kRecord + 0x54), 9.0f);
}

TEST_F(IndicatorTest, TheSideMaskTint) {
  // Marks the record as set up, so the first case already reaches the tint.
  PutU8(kRecord + 0x04, 1);
  struct Case {
    uint8_t side;
    int16_t v, w;
    // The side picks a bit of v. With side 1 and v = 2 the bit is set, giving 1.0 if w equals the
    // side and 0.5 if not; v = 1 leaves it clear and gives 0. A v of -1 gives 0 although its bit 0
    // is set. Side 32 must find no bit: a shift count wrapped to 0 would find bit 0 of 0x7FFF and
    // light the tint.
    float tint;
  } cases[] = {{1, 2, 1, 1.0f}, {1, 2, 0, 0.5f}, {1, 1, 1, 0.0f}, {0, -1, 0, 0.0f}, {32, 0x7FFF, 32, 0.0f},
               {15, 0x7FFF, 15, 0.0f}, {14, 0x4000, 14, 1.0f}};
  for (const Case& k : cases) {
    Call(addr::SelectIndicator_StepSideMask, k.side, k.v, k.w);
    EXPECT_EQ(Tint(), k.tint) << int(k.side) << " " << k.v << " " << k.w;
  }
}

TEST_F(IndicatorTest, TheSideTint) {
  Call(addr::SelectIndicator_StepTint, 1, 0, 0);
  EXPECT_EQ(U16(kRecord + 0x1E), 146);
  struct Case {
    uint8_t side;
    int16_t v, w;
    // For side 0, w must be below v for the full tint: 0 against 1 gives 1.0, 1 against 1 gives
    // 0.5. For side 1 an equal w still gives 1.0, and 2 against 1 gives 0.5.
    float tint;
  } cases[] = {{0, 1, 0, 1.0f}, {0, 1, 1, 0.5f}, {1, 1, 1, 1.0f}, {1, 1, 2, 0.5f}, {0, 0, 0, 0.5f}, {2, 5, 3, 1.0f}};
  for (const Case& k : cases) {
    Call(addr::SelectIndicator_StepTint, k.side, k.v, k.w);
    EXPECT_EQ(Tint(), k.tint) << int(k.side) << " " << k.v << " " << k.w;
  }
}

TEST_F(IndicatorTest, ThePositionIndicator) {
  Call(addr::SelectIndicator_StepPosition, 0, 0, 0);
  EXPECT_EQ(U16(kRecord + 0x1E), 141);
  EXPECT_EQ(Float(kRecord + 0x20), 1.25f);
  struct Case {
    uint8_t side;
    int16_t v, w;
    uint8_t drawn;
    // The height depends on both side and w, giving four constants, while v = 0 hides the record.
    float y;
  } cases[] = {{0, 1, 0, 1, 2.25f}, {0, 1, 1, 1, 4.25f}, {1, 1, 0, 1, 3.25f}, {1, 1, 1, 1, 5.25f}, {1, 0, 1, 0, 5.25f}};
  for (const Case& k : cases) {
    Call(addr::SelectIndicator_StepPosition, k.side, k.v, k.w);
    EXPECT_EQ(U8(kRecord + 0x02), k.drawn);
    EXPECT_EQ(Float(kRecord + 0x24), k.y);
  }
  // Clearing the step makes the next call set up again, this time for side 1, which has its own
  // picture number.
  PutU8(kRecord + 0x04, 0);
  PutU16(kRecord + 0x1E, 0);
  Call(addr::SelectIndicator_StepPosition, 1, 0, 0);
  EXPECT_EQ(U16(kRecord + 0x1E), 148);
}

TEST_F(IndicatorTest, TheFrameOfSideZeroKeepsItsSetUp) {
  Call(addr::SelectIndicator_StepFrame, 0, 0, 0);
  EXPECT_EQ(Float(kRecord + 0x20), 200.0f);
  EXPECT_EQ(Float(kRecord + 0x24), 201.0f);
  EXPECT_EQ(Float(kRecord + 0x84), 202.0f);
  EXPECT_EQ(Float(kRecord + 0x94), 203.0f);
  EXPECT_EQ(Float(kRecord + 0x28), 6.25f);
  EXPECT_EQ(Float(kRecord + 0x80), 0.0f);
  EXPECT_EQ(U8(kRecord + 0x1D), 8);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kRecord + 0xA0 + 4 * i), 7.25f);
  for (uint32_t i = 4; i < 8; ++i) EXPECT_EQ(Float(kRecord + 0xA0 + 4 * i), 0.0f);
  // For side 0 a later call with other inputs may change nothing but the stack and the inputs that
  // Call itself writes.
  const auto snapshot = Snapshot();
  Call(addr::SelectIndicator_StepFrame, 0, 5, 1);
  EXPECT_TRUE(snapshot.ChangesOutside({{kV, 4}, {kRecord + 0x60, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(IndicatorTest, TheFrameOfSideOneFollowsW) {
  Call(addr::SelectIndicator_StepFrame, 1, 0, 0);
  EXPECT_EQ(Float(kRecord + 0x20), 204.0f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kRecord + 0xA0 + 4 * i), 1.0f);
  for (uint32_t i = 4; i < 8; ++i) EXPECT_EQ(Float(kRecord + 0xA0 + 4 * i), 8.25f);
  // Side 1 reads four floats from entry 4 * (1 + w): w = 1 gives entries 8 to 11, so +0x94 holds
  // 211, and w = 0 goes back to entry 4.
  Call(addr::SelectIndicator_StepFrame, 1, 1, 1);
  EXPECT_EQ(U8(kRecord + 0x02), 1);
  EXPECT_EQ(Float(kRecord + 0x20), 208.0f);
  EXPECT_EQ(Float(kRecord + 0x94), 211.0f);
  Call(addr::SelectIndicator_StepFrame, 1, 1, 0);
  EXPECT_EQ(Float(kRecord + 0x20), 204.0f);
  // A negative v hides the record.
  Call(addr::SelectIndicator_StepFrame, 1, -1, 0);
  EXPECT_EQ(U8(kRecord + 0x02), 0);
}

TEST_F(IndicatorTest, TheStaticPicture) {
  Call(addr::SelectIndicator_StepStatic, 0, 0, 0);
  EXPECT_EQ(U16(kRecord + 0x1E), 109);
  EXPECT_EQ(Float(kRecord + 0x20), 9.25f);
  EXPECT_EQ(Float(kRecord + 0x24), 10.25f);
  EXPECT_EQ(U8(kRecord + 0x02), 1);
  const auto snapshot = Snapshot();
  // Repeats the same inputs, so even the bytes written by Call stay equal and the stack is the one
  // range left out.
  Call(addr::SelectIndicator_StepStatic, 0, 0, 0);
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(IndicatorTest, TheSideTasks) {
  using namespace guest::native_tasks;
  // Just the first insert routine is in the table, so the side tasks have to be linked with mode
  // 0.
  PutWords(kInsertTable, {addr::NativeTask_Append});
  Stub(addr::NativeObj_ResetStateBytes);
  Stub(addr::NativeObj_ClearByteF8);
  CallGuest(addr::NativeTask_InitPool);
  CallWith(addr::NativeSvc_StartSideTasks, {0x1111, 0x2222});
  for (uint32_t side = 0; side < 2; ++side) {
    // After a reset the pool hands out its records in order, so the task of each side is found by
    // its index.
    const uint32_t r = kRecords + kRecordSize * side;
    EXPECT_EQ(U32(r + field::kHandler), addr::StateDisplayTask_Run);
    EXPECT_EQ(U8(r + field::kIndex), side);
    EXPECT_EQ(U8(r + field::kVariant), 1);
    EXPECT_EQ(U32(r + field::kParamA), 0x1111u);
    EXPECT_EQ(U32(r + field::kParamB), 0x2222u);
  }
  // Leaves room for one task: side 0 gets the third record, and the refused side 1 must leave the
  // fourth untouched.
  PutU16(kBudget, 1);
  CallWith(addr::NativeSvc_StartSideTasks, {0x3333, 0x4444});
  EXPECT_EQ(U8(kRecords + kRecordSize * 2 + field::kIndex), 0);
  EXPECT_EQ(U32(kRecords + kRecordSize * 2 + field::kParamA), 0x3333u);
  EXPECT_EQ(U32(kRecords + kRecordSize * 3 + field::kParamA), 0u);
}

}  // namespace slots_test
