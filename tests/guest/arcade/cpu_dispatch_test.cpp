// The CPU player's command machine on synthetic dispatch tables: each dispatcher's selector and table, the
// type limit, the bounds of the tables, the fetch steps and the command end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/cpu/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks how the CPU player's command machine chooses the routine to run, by filling its dispatch
// tables with stubbed routines and seeing which one is called. Selector bytes in the player's
// memory, from +0x200 to +0x205, hold twice the table index. The fetch steps sit on top of this:
// they call the fetch, look at the outcome it leaves at +0x210, and then either dispatch a command
// or return to the base level. The command end clears the step fields and dispatches the level
// again.
constexpr uint32_t kRam = 0x40030000u;
constexpr uint32_t kPlayer = kRam + 0x700;
// Routines the synthetic tables name: neighbours of the core area, stubbed here.
const uint32_t kTargets[8] = {addr::SoundCmd_StartSound, addr::SoundCmd_StopMusic, addr::Match_IsModeFlagA82,
                              addr::DebugOutputSink,     addr::EventFlag_Raise,   addr::RuleFlags_TestBit,
                              addr::ScreenEffect_Start,  addr::TaskQueue_Push};

// The guest code finds its data through A5 and A6, so SetUp points them at the RAM base and the
// player. The real CPU routines are installed first and the table targets and the return to the
// base level are stubbed over them.
class CpuDispatchTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_cpu);
    for (uint32_t a : kTargets) Stub(a);
    Stub(addr::Cpu_ReturnToBaseLevel);
    arc().SetA(5, kRam);
    arc().SetA(6, kPlayer);
    ctx().r1.u64 = kStackTop;
  }
  // Entry i of the guest table leads to target i, so the index found by Called is the table index.
  // At most eight entries may be asked for, the size of the target array.
  void Table(uint32_t table, uint32_t entries) {
    PutWords(table, std::vector<uint32_t>(kTargets, kTargets + entries));
  }
  // The index of the one target that was called, or -1.
  int Called() const {
    // A second target call turns the result into -2, even if it hits the same target, so a test
    // expecting one index also proves that just one dispatch took place.
    int found = -1;
    for (const auto& c : Calls())
      for (int i = 0; i < 8; ++i)
        if (c.target == kTargets[i]) found = found == -1 ? i : -2;
    return found;
  }
};

// Dispatchers differ in how they load the selector: some clear D0 first, the others replace only
// its low byte and keep the rest. Both kinds must ignore odd selectors and those past the end of
// their table.
TEST_F(CpuDispatchTest, EachDispatcherPicksItsEntryBySelector) {
  const struct {
    const char* name;
    uint32_t routine;
    uint32_t selector, table, entries;
    bool clears, limited;
  } cases[] = {
      {"level", addr::Cpu_RunLevel, 0x200, 0x83A25600u, 4, true, false},
      {"step A", addr::Cpu_RunStepA, 0x201, 0x83A255E0u, 2, true, false},
      {"step B", addr::Cpu_RunStepB, 0x201, 0x83A255E8u, 2, true, false},
      {"step C", addr::Cpu_RunStepC, 0x201, 0x83A255F0u, 2, true, false},
      {"step D", addr::Cpu_RunStepD, 0x201, 0x83A255F8u, 2, true, false},
      {"command A", addr::Cpu_RunCommandA, 0x204, 0x83A25560u, 8, true, false},
      {"command B", addr::Cpu_RunCommandB, 0x204, 0x83A25580u, 8, true, false},
      {"command C", addr::Cpu_RunCommandC, 0x204, 0x83A255A0u, 8, true, true},
      {"command D", addr::Cpu_RunCommandD, 0x204, 0x83A255C0u, 8, true, false},
      {"opcode A", addr::Cpu_RunOpcodeA, 0x205, 0x83A2544Cu, 8, false, false},
      {"sub-step A", addr::Cpu_RunSubStepA, 0x202, 0x83A2547Cu, 3, false, false},
      {"sub-step B", addr::Cpu_RunSubStepB, 0x202, 0x83A254D0u, 2, false, false},
      {"sub-step C", addr::Cpu_RunSubStepC, 0x202, 0x83A254D8u, 2, false, false},
      {"sub-step D", addr::Cpu_RunSubStepD, 0x202, 0x83A254E0u, 3, false, false},
      {"sub-step E", addr::Cpu_RunSubStepE, 0x202, 0x83A2552Cu, 3, false, false},
      {"sub-step F", addr::Cpu_RunSubStepF, 0x202, 0x83A25558u, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table(c.table, c.entries);
    // The range runs past the last entry on purpose: with 4 entries, 0, 2, 4 and 6 dispatch while
    // 8 and 10 must not. Some tables touch, so an overrun can land on a live entry: step D's table
    // ends at 0x83A25600, where the level table filled by an earlier row begins.
    for (uint32_t v = 0; v < 2 * c.entries + 4; ++v) {
      ClearCalls();
      PutU8(kPlayer + c.selector, uint8_t(v));
      arc().SetDL(0, 0xABCD0000u);
      CallGuest(c.routine);
      // Command C caps its selector at 14 instead of rejecting it, so 15 to 19 all run the last
      // entry, including the odd values.
      const uint32_t index = c.limited && v >= 14 ? 14 : v;
      const int expected = index % 2 == 0 && index / 2 < c.entries ? int(index / 2) : -1;  // odd or past: none
      EXPECT_EQ(Called(), expected) << v;
      // The target sees the index in D0, with the upper word either cleared or still 0xABCD, which
      // tells the two kinds of dispatcher apart.
      if (expected >= 0) EXPECT_EQ(Calls()[0].d[0], (c.clears ? 0u : 0xABCD0000u) | index) << v;
    }
    // Upper bits in D0.w: the dispatchers that keep D0 index by the whole word.
    ClearCalls();
    PutU8(kPlayer + c.selector, 2);
    // With 0x100 left in D0, selector 2 becomes 0x102 in a dispatcher that keeps the upper bits,
    // far past the table, so nothing is called. One that clears D0 still picks entry 1.
    arc().SetDL(0, 0x00000100u);
    CallGuest(c.routine);
    EXPECT_EQ(Called(), c.clears ? 1 : -1);
  }
}

// Before dispatching on +0x205, the routine moves the sub-step at +0x202 from 2 to 4, clears three
// flags and turns +0x211 from 1 into 3, keeping its low bit. Selector 4 then picks entry 2.
TEST_F(CpuDispatchTest, OpcodeBStartsItsCommandBeforeTheDispatch) {
  Table(0x83A25538u, 8);
  PutU8(kPlayer + 0x205, 4);
  PutU8(kPlayer + 0x202, 2);
  for (uint32_t f : {0x213u, 0x147u, 0x215u}) PutU8(kPlayer + f, 1);
  PutU8(kPlayer + 0x211, 1);
  arc().SetDL(0, 0);
  CallGuest(addr::Cpu_BeginOpcodeB);
  EXPECT_EQ(U8(kPlayer + 0x202), 4);
  for (uint32_t f : {0x213u, 0x147u, 0x215u}) EXPECT_EQ(U8(kPlayer + f), 0);
  EXPECT_EQ(U8(kPlayer + 0x211), 3);
  EXPECT_EQ(Called(), 2);
}

// All three ways to end a command must have the same effect, and the level's routine runs within
// the same call: level 4 picks entry 2.
TEST_F(CpuDispatchTest, CommandEndClearsItsFieldsAndRunsTheLevel) {
  Table(0x83A25600u, 4);
  const std::vector<uint8_t> fields(0x100, 0x5A);
  // A nonzero pattern over +0x140 to +0x23F makes a stray clear near the command fields show up as
  // a change.
  PutBytes(kPlayer + 0x140, fields);
  PutU8(kPlayer + 0x200, 4);
  PutU8(kPlayer + 0x211, 0x5B);
  for (uint32_t routine : {addr::Cpu_EndCommand, addr::Cpu_EndCommandThunk, addr::Cpu_EndHoldCommand}) {
    ClearCalls();
    PutU8(kPlayer + 0x211, 0x59);
    // The previous pass cleared these fields, so they are set again; otherwise a routine that
    // clears nothing would pass.
    for (uint32_t f : {0x201u, 0x202u, 0x147u, 0x215u, 0x213u}) PutU8(kPlayer + f, 0x5A);
    const auto before = Snapshot();
    CallGuest(routine);
    for (uint32_t f : {0x201u, 0x202u, 0x147u, 0x215u, 0x213u}) EXPECT_EQ(U8(kPlayer + f), 0) << std::hex << f;
    EXPECT_EQ(U8(kPlayer + 0x211), 0x5B);
    EXPECT_EQ(Called(), 2);  // level 4's routine, at once
    // Everything outside the listed fields, the register block and the 0x1000 bytes of stack below
    // the top must be unchanged. The first range covers both +0x201 and +0x202.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kPlayer + 0x201, 2},
                                                     {kPlayer + 0x147, 1},
                                                     {kPlayer + 0x211, 1},
                                                     {kPlayer + 0x213, 1},
                                                     {kPlayer + 0x215, 1},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
  }
}

// The fetch itself can change the level, and the step must then run the command from the other
// level's table. Command B's table is reversed so that the target reveals the table: selector 2 is
// entry 1, which is target 1 through A and target 6 through B.
TEST_F(CpuDispatchTest, BaseFetchStepsRunTheCommandOfTheLevelTheFetchEndedOn) {
  Table(0x83A25560u, 8);   // command A: targets 0..7
  PutWords(0x83A25580u, {kTargets[7], kTargets[6], kTargets[5], kTargets[4],
                         kTargets[3], kTargets[2], kTargets[1], kTargets[0]});  // command B reversed
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t outcome;
    int target;
    uint8_t step;
  } cases[] = {
      {"A, plain fetch", addr::Cpu_FetchStepA, 0, 1, 2},
      {"A, the fetch moved to level 2", addr::Cpu_FetchStepA, 1, 6, 2},
      {"B, plain fetch", addr::Cpu_FetchStepB, 0, 6, 2},
      {"B, the fetch moved to level 0", addr::Cpu_FetchStepB, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + 0x201, 0);
    PutU8(kPlayer + 0x161, 1);
    PutU8(kPlayer + 0x204, 2);
    Stub(addr::Cpu_FetchCommand, [this, c](vela::PPCContext&, uint8_t*) {
      PutU8(kPlayer + 0x210, c.outcome);
      // This clear forces an order: the routine has to store step 2 after the fetch returns,
      // because a value written earlier would be lost and the expected 2 would read 0.
      if (c.outcome == 1) PutU8(kPlayer + 0x201, 0);  // the level change cleared the step
    });
    CallGuest(c.routine);
    EXPECT_EQ(Called(), c.target);
    EXPECT_EQ(U8(kPlayer + 0x201), c.step);
    // The outcome is consumed, so an old level change cannot affect a later fetch.
    EXPECT_EQ(U8(kPlayer + 0x210), 0);
    EXPECT_EQ(U8(kPlayer + 0x161), 0);
  }
}

// An outcome of 0xFF means the script has ended: the step returns to the base level and dispatches
// no command. Step D also checks the request before fetching: for kinds 4 and 0x10 with +0x278 at
// 0 it returns without calling the fetch at all, while kind 0 fetches even though the hold is 0.
TEST_F(CpuDispatchTest, InterruptingFetchStepsReturnToTheBaseLevelWhenTheirScriptEnds) {
  Table(0x83A255A0u, 8);  // command C
  Table(0x83A255C0u, 8);  // command D
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t outcome, kind, hold;
    bool fetches, returns;
  } cases[] = {
      {"C runs its command", addr::Cpu_FetchStepC, 0, 0, 0, true, false},
      {"C at the script's end", addr::Cpu_FetchStepC, 0xFF, 0, 0, true, true},
      {"D runs its command", addr::Cpu_FetchStepD, 0, 0, 0, true, false},
      {"D at the script's end", addr::Cpu_FetchStepD, 0xFF, 0, 0, true, true},
      {"D, request kind 4 no longer held", addr::Cpu_FetchStepD, 0, 4, 0, false, true},
      {"D, request kind 0x10 no longer held", addr::Cpu_FetchStepD, 0, 0x10, 0, false, true},
      {"D, request kind 4 still held", addr::Cpu_FetchStepD, 0, 4, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + 0x201, 0);
    PutU8(kPlayer + 0x204, 4);
    PutU8(kPlayer + 0x27A, c.kind);
    PutU8(kPlayer + 0x278, c.hold);
    // Stubbed again for each row because the lambda holds its own copy of the row's outcome.
    Stub(addr::Cpu_FetchCommand, [this, c](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x210, c.outcome); });
    CallGuest(c.routine);
    EXPECT_EQ(CallsTo(addr::Cpu_FetchCommand).size(), c.fetches ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Cpu_ReturnToBaseLevel).size(), c.returns ? 1u : 0u);
    EXPECT_EQ(Called(), c.returns ? -1 : 2);
    // The step advances to 2 on every path, including those that return to the base level without
    // a fetch.
    EXPECT_EQ(U8(kPlayer + 0x201), 2);
  }
}

}  // namespace
