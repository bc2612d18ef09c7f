// The dynamic initialisers of the game's globals and their exit functions, on synthetic memory with the
// constructors, destructors and the exit-function registration stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/startup/global_init/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Calls the start-up initialisers one by one and checks what each leaves in guest memory or passes
// to a constructor. Some fill pointer tables by adding offsets to region base words, some copy
// constants, and others construct an object and register a function to run at exit. The exit
// functions are called in the same way and are expected to continue into a destructor or to do
// nothing. Large tables list the routines with their addresses, and marker bytes plus snapshots
// catch writes that go too far. The stack pointer is set up because the routines may use a stack
// frame.
class GlobalInitTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_global_init);
    ctx().r1.u64 = kStackTop;
  }
  // Runs an initialiser or an exit function with an empty call list, so the calls checked
  // afterwards are its own.
  void Init(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  // Compares with the snapshot outside the given range and outside the stack. With a size of 0 it
  // demands that nothing but the stack changed.
  void ExpectOnlyChanged(const pugil::testing::MemorySnapshot& before, uint32_t at, uint32_t size) {
    const auto outside = before.ChangesOutside({{at, size}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
};

TEST_F(GlobalInitTest, PointerTablesStoreRegionPlusOffsetThenClearTheRest) {
  // Each row describes a run of pointer words followed by cleared bytes. The row for 0x83BEDE90
  // has 3 words and 4 cleared bytes, 16 in all; the one for 0x83BEDEC0 has 19 words and 0x34
  // bytes, which is 128. Only the second and the last pointer are compared, so a wrong offset in
  // between would go unnoticed.
  const struct {
    uint32_t init, first, region, count, second_offset, last_offset, cleared;
  } cases[] = {
      {addr::GlobalInit_83A15180, 0x83BEA674u, 0x83E09CC0u, 2, 0x5E20, 0x5E20, 0},
      {addr::GlobalInit_83A151B0, 0x83BEDDC0u, 0x83E09D18u, 34, 0, 0, 0},
      {addr::GlobalInit_83A155E8, 0x83BEDE90u, 0x83E09F2Cu, 3, 0x666C, 0xC914, 4},
      {addr::GlobalInit_83A15740, 0x83BEDEC0u, 0x83E09EBCu, 19, 0x47C4, 0x6F43C, 0x34},
      {addr::GlobalInit_83A159C0, 0x83BEDF40u, 0x83E09EBCu, 18, 0x5164, 0x6D964, 0x38},
      {addr::GlobalInit_83A15C20, 0x83BEDFC0u, 0x83E09EBCu, 20, 0x4FCC, 0x7B5F8, 0x30},
      {addr::GlobalInit_83A17210, 0x83BEE4C0u, 0x83E09EBCu, 18, 0x51A0, 0x61FE8, 0x38},
      {addr::GlobalInit_83A17470, 0x83BEE540u, 0x83E09EBCu, 22, 0x6FAC, 0x8B3CC, 0x28},
      {addr::GlobalInit_83A18048, 0x83BEE740u, 0x83E09EC8u, 4, 0x4D80, 0xFF38, 0x30},
      {addr::GlobalInit_83A19E28, 0x83C19FD4u, 0x83E09CC0u, 4, 0x109E, 0x10A2, 0},
  };
  // With a region base of 0 the entries hold the bare offsets: the initialisers add without
  // testing for null. The second base shows that it is read at the time of the call.
  for (uint32_t region_value : {0u, 0x50000000u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.first << " " << region_value);
      const uint32_t size = 4 * c.count + c.cleared;
      // Marks 8 bytes beyond the table as well, so that an overlong clear shows up in the word
      // behind it.
      for (uint32_t i = 0; i < size + 8; ++i) PutU8(c.first + i, 0xEE);
      PutU32(c.region, region_value);
      const auto before = Snapshot();
      Init(c.init);
      EXPECT_EQ(U32(c.first + 4), region_value + c.second_offset);
      EXPECT_EQ(U32(c.first + 4 * (c.count - 1)), region_value + c.last_offset);
      for (uint32_t i = 4 * c.count; i < size; ++i) EXPECT_EQ(U8(c.first + i), 0u) << i;
      EXPECT_EQ(U32(c.first + size), 0xEEEEEEEEu);  // the next table is left alone
      EXPECT_TRUE(Calls().empty());
      ExpectOnlyChanged(before, c.first, size);
      PutU32(c.region, 0);
    }
  }
  // The per-fighter tables are 32 words each.
  EXPECT_EQ(0x83BEDEC0u + 4 * 19 + 0x34, 0x83BEDEC0u + 0x80);
}

TEST_F(GlobalInitTest, RecordsTakeTwoRegionWordsAndAreClearedBehind) {
  // A zero in the fifth column means that the second word comes from no region and stays 0. Where
  // a region is given, its offset is added: for 0x83BEEA78 a base of 0x60000000 gives 0x60009480.
  const struct {
    uint32_t init, record, size, region0, region4, offset4;
  } cases[] = {
      {addr::GlobalInit_83A18410, 0x83BEE848u, 16, 0x83E09F14u, 0, 0},
      {addr::GlobalInit_83A18800, 0x83BEE928u, 16, 0x83E09F1Cu, 0x83E09F18u, 0},
      {addr::GlobalInit_83A18E10, 0x83BEEA78u, 16, 0x83E09F20u, 0x83E09F20u, 0x9480},
      {addr::GlobalInit_83A19388, 0x83BEEB98u, 64, 0x83E09F20u, 0, 0},
      {addr::GlobalInit_83A19418, 0x83BEEC18u, 64, 0x83E09F20u, 0x83E09F20u, 0x7634},
      {addr::GlobalInit_83A19950, 0x83BEED68u, 16, 0x83E09F28u, 0, 0},
      {addr::GlobalInit_83A198B8, 0x83BEED48u, 16, 0x83E09F28u, 0x83E09F28u, 0x79D8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.record);
    for (uint32_t i = 0; i < c.size; ++i) PutU8(c.record + i, 0xEE);
    const auto before = Snapshot();
    Init(c.init);
    EXPECT_EQ(U32(c.record), 0u);
    EXPECT_EQ(U32(c.record + 4), c.offset4);  // the bare offset while the region words are 0
    for (uint32_t i = 8; i < c.size; ++i) EXPECT_EQ(U8(c.record + i), 0u) << i;
    ExpectOnlyChanged(before, c.record, c.size);

    // The same initialiser runs a second time on the filled record, now with the bases set, so
    // both words have to be overwritten and not merely filled when empty.
    PutU32(c.region0, 0x60000000u);
    // Skipped when the row names no second region, because the column then holds 0 and the write
    // would go to guest address 0.
    if (c.region4) PutU32(c.region4, 0x60000000u);
    Init(c.init);
    EXPECT_EQ(U32(c.record), 0x60000000u);
    EXPECT_EQ(U32(c.record + 4), c.region4 ? 0x60000000u + c.offset4 : 0u);
    // Several rows share the region word 0x83E09F20, and each starts by expecting a base of 0, so
    // it has to be put back.
    PutU32(c.region0, 0);
    if (c.region4) PutU32(c.region4, 0);
  }
  Init(addr::GlobalInit_83A18E10);
  EXPECT_EQ(U32(0x83BEEA7Cu), 0x9480u);
}

TEST_F(GlobalInitTest, SecondRegionTableEntriesCopyAWordOfTheFirstPlusAConstant) {
  // The target becomes the source word plus the constant: 0x70000000 + 0x1800 = 0x70001800 in the
  // third row. The last target, 0x83E09F28, is itself a region word read by two of the record
  // initialisers, so the order in which they run decides whether those see a base or 0.
  const struct {
    uint32_t init, target, source, plus;
  } cases[] = {
      {addr::GlobalInit_83A1A0D8, 0x83E09E54u, 0x83E09D84u, 0},
      {addr::GlobalInit_83A1A3F0, 0x83E09ED8u, 0x83E09D4Cu, 0},
      {addr::GlobalInit_83A1A4B0, 0x83E09EF8u, 0x83E09D4Cu, 0x1800},
      {addr::GlobalInit_83A1A4F8, 0x83E09F04u, 0x83E09D4Cu, 0x2000},
      {addr::GlobalInit_83A1A5D0, 0x83E09F28u, 0x83E09D64u, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.target);
    PutU32(c.target, 0xEEEEEEEEu);
    const auto before = Snapshot();
    Init(c.init);
    EXPECT_EQ(U32(c.target), c.plus);
    ExpectOnlyChanged(before, c.target, 4);
    PutU32(c.source, 0x70000000u);
    Init(c.init);
    EXPECT_EQ(U32(c.target), 0x70000000u + c.plus);
    // Three rows read the same source word at 0x83E09D4C, and the next one expects it to be 0 on
    // its first run.
    PutU32(c.source, 0);
  }
}

TEST_F(GlobalInitTest, TheCopyTakesTheFirstWordOfEachOfEightRecords) {
  // Records are two words long, so numbering all 16 words tells a first word from a second: entry
  // 3 must be 0x1006, the word at index 6.
  for (uint32_t i = 0; i < 16; ++i) PutU32(0x83B3CF58u + 4 * i, 0x1000 + i);
  PutU32(0x83BE9AACu + 32, 0xEEEEEEEEu);
  const auto before = Snapshot();
  Init(addr::GlobalInit_83A150E0);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(0x83BE9AACu + 4 * i), 0x1000 + 2 * i) << i;
  ExpectOnlyChanged(before, 0x83BE9AACu, 32);
}

TEST_F(GlobalInitTest, ConstructorsRunOnTheirGlobalsThenRegisterTheirExitFunction) {
  // Routines and objects pair up by position and are expected in that order. An exit of 0 means
  // that nothing is registered, and an empty routine list means that the initialiser does nothing
  // but register.
  const struct {
    uint32_t init;
    std::vector<uint32_t> routines, objects;
    uint32_t exit;
  } cases[] = {
      {addr::GlobalInit_83A19E88, {addr::GameGlobal83C1A8B8_Construct}, {0x83C1A8B8u}, addr::ExitRoutine_83A1B378},
      {addr::GlobalInit_83A19F38, {addr::GameGlobal83C24DE0_Construct}, {0x83C24DE0u}, addr::ExitRoutine_83A1B3C8},
      {addr::GlobalInit_83A1A050, {addr::GameGlobal83C31F78_Construct}, {0x83C31F78u}, 0},
      {addr::GlobalInit_83A1A628, {addr::Timer_Start}, {0x83E37FA8u}, 0},
      {addr::GlobalInit_83A1A650, {addr::Timer_Start}, {0x83E37FB8u}, 0},
      {addr::GlobalInit_83A1A6F0, {addr::DebugOutputSink}, {0x83E38490u}, 0},
      {addr::GlobalInit_83A1A820, {addr::RenderResource_Construct}, {0x83E5F420u}, addr::ExitRoutine_83A1B4A0},
      {addr::GlobalInit_83A1A900, {addr::GameGlobal83E5F8F4_Construct}, {0x83E5F8F4u}, addr::GlobalExit_83A1B490},
      {addr::GlobalInit_83A1AAB0, {addr::Timer_Start}, {0x847D3A50u}, 0},
      {addr::GlobalInit_83A1AAD0,
       {addr::GameGlobal847D4604_Clear, addr::GameGlobal847D4D30_Clear, addr::GameGlobal847D8D40_Construct},
       {0x847D4604u, 0x847D4D30u, 0x847D8D40u},
       addr::ExitRoutine_83A1B4B0},
      {addr::GlobalInit_83A1AB20, {addr::Timer_Start}, {0x847F9908u}, 0},
      {addr::GlobalInit_83A1AC10, {addr::GameGlobal847FB140_Clear}, {0x847FB140u}, 0},
      {addr::GlobalInit_83A1AC30, {addr::DebugOutputSink}, {0x847FB174u}, 0},
      {addr::GlobalInit_83A1AD10, {addr::Timer_Start}, {0x8480BCB8u}, 0},
      {addr::GlobalInit_83A1AD20, {addr::DebugOutputSink}, {0x8480BCC8u}, addr::ExitRoutine_83A1B4F0},
      {addr::GlobalInit_83A1AE40, {}, {}, addr::ExitRoutine_83A1B4F8},
      {addr::GlobalInit_83A1B2C0, {}, {}, addr::GlobalExit_83A1B5E8},
      {addr::GlobalInit_83A1B2D0, {}, {}, addr::ExitRoutine_83A1B5F0},
      {addr::GlobalInit_83A1AEE0, {addr::EngineHeap_ClearUnlessInit}, {0x84817EA0u}, 0},
      {addr::GlobalInit_83A1B330, {addr::RtlInitializeCriticalSection}, {0x83B71EF4u}, addr::ExitRoutine_83A1B610},
  };
  // All the constructors are stubbed before the first case runs, so none can do real work on the
  // synthetic memory.
  for (const auto& c : cases) {
    for (uint32_t r : c.routines) Stub(r);
  }
  Stub(addr::atexit, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xFFFFFFFFu; });  // a full list is ignored
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.init);
    const auto before = Snapshot();
    Init(c.init);
    const auto& calls = Calls();
    // The exact count also rules out an unexpected registration in rows without an exit function.
    ASSERT_EQ(calls.size(), c.routines.size() + (c.exit ? 1 : 0));
    for (size_t i = 0; i < c.routines.size(); ++i) {
      EXPECT_EQ(calls[i].target, c.routines[i]);
      EXPECT_EQ(calls[i].r3(), c.objects[i]);
    }
    // Registration comes after construction, so the exit function is not on the list until its
    // object exists.
    if (c.exit) {
      EXPECT_EQ(calls.back().target, addr::atexit);
      EXPECT_EQ(calls.back().r3(), c.exit);
    }
    // With the constructors stubbed, the initialisers themselves may write nothing. The one left
    // out here also clears fields of its own, which the next test checks.
    if (c.init != addr::GlobalInit_83A1AEE0) ExpectOnlyChanged(before, 0, 0);
  }
}

TEST_F(GlobalInitTest, TheScriptValuePairAndTheFieldsAfterTheEngineHeap) {
  Stub(addr::ScriptValue_SetPair);
  Stub(addr::atexit);
  Init(addr::GlobalInit_83A1B260);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::ScriptValue_SetPair);
  EXPECT_EQ(Calls()[0].r3(), 0x848479A8u);
  // The two pointer arguments lie 16 bytes apart and are followed by the number 30; the exit
  // function is registered only after this call.
  EXPECT_EQ(Calls()[0].r4(), 0x848479B8u);
  EXPECT_EQ(Calls()[0].r5(), 30u);
  EXPECT_EQ(Calls()[1].r3(), addr::ExitRoutine_83A1B5C8);

  Stub(addr::EngineHeap_ClearUnlessInit);
  // Covers the flag byte, the three bytes behind it and both words, so every field has something
  // to clear and the gap has something to lose.
  for (uint32_t i = 0; i < 12; ++i) PutU8(0x84818234u + i, 0xEE);
  const auto before = Snapshot();
  Init(addr::GlobalInit_83A1AEE0);
  EXPECT_EQ(U8(0x84818234u), 0u);
  EXPECT_EQ(U8(0x84818235u), 0xEEu);  // the bytes between the flag and the words are not fields
  EXPECT_EQ(U32(0x84818238u), 0u);
  EXPECT_EQ(U32(0x8481823Cu), 0u);
  const auto outside = before.ChangesOutside({{0x84818234u, 1}, {0x84818238u, 8}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(GlobalInitTest, ValueInitialisers) {
  Init(addr::GlobalInit_83A1A970);
  // Each of the five headers has a zero word and then a pointer to the byte just behind the
  // header, for example 0x840DFBE8 in the one at 0x840DFBE0. The step of 0x80008 is the 8-byte
  // header plus 0x80000 bytes.
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t header = 0x840DFBE0u + 0x80008u * k;
    EXPECT_EQ(U32(header), 0u);
    EXPECT_EQ(U32(header + 4), header + 8);
  }
  EXPECT_EQ(0x840DFBE0u, 0x83E5FBB8u + 5 * 0x80008u);  // the headers after the workers' five

  // Only the second word needs a marker, since 0 is also what untouched memory would show; the
  // first is checked against a nonzero value.
  PutU32(0x84817E9Cu, 0xEEEEEEEEu);
  Init(addr::GlobalInit_83A1AEB8);
  EXPECT_EQ(U32(0x84817E98u), 0x00200000u);
  EXPECT_EQ(U32(0x84817E9Cu), 0u);

  PutWords(0x8200DAF0u, {1, 2, 3, 4});
  const auto before = Snapshot();
  Init(addr::GlobalInit_83A1B200);
  // Compares raw bytes, so the copy has to keep the guest byte order of all four words.
  EXPECT_EQ(Bytes(0x84833CC0u, 16), Bytes(0x8200DAF0u, 16));
  ExpectOnlyChanged(before, 0x84833CC0u, 16);
}

TEST_F(GlobalInitTest, ExitFunctionsContinueInTheirDestructorOrDoNothing) {
  // Each exit function passes the fixed address of its global in r3. The row for 0x83E5F8F4 undoes
  // the construction tested earlier, so constructor and destructor have to agree on the address.
  const struct {
    uint32_t exit, routine, object;
  } cases[] = {
      {addr::GlobalExit_83A1B438, addr::RenderResource_Destruct, 0x83E5E744u},
      {addr::GlobalExit_83A1B480, addr::TextureResourceC_Destruct, 0x83E5F7CCu},
      {addr::GlobalExit_83A1B490, addr::GameGlobal83E5F8F4_Destruct, 0x83E5F8F4u},
      {addr::GlobalExit_83A1B4E0, addr::DebugOutputSink, 0x8480BCB0u},
      {addr::GlobalExit_83A1B538, addr::GameGlobal84819604_Destruct, 0x84819604u},
      {addr::GlobalExit_83A1B548, addr::GameGlobal848195F8_Destruct, 0x848195F8u},
      {addr::GlobalExit_83A1B5B8, addr::GuestMap_Destruct, 0x8481ABF8u},
  };
  for (const auto& c : cases) Stub(c.routine);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.exit);
    Init(c.exit);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.routine);
    EXPECT_EQ(Calls()[0].r3(), c.object);
    EXPECT_EQ(Calls()[0].lr, kTestReturn);  // a tail branch: the destructor returns to the C runtime
  }
  // These exit functions make no call and change no memory, yet the last of them is still
  // registered by an initialiser. They therefore have to stay callable.
  for (uint32_t exit : {addr::GlobalExit_83A1B458, addr::GlobalExit_83A1B558, addr::GlobalExit_83A1B5E8}) {
    const auto before = Snapshot();
    Init(exit);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(GlobalInitTest, TheCriticalSectionImportMakesAFreeSection) {
  constexpr uint32_t kSection = 0x83B71EF4u;
  // Marks 32 bytes, 4 more than the section uses, so the untouched last word shows where the
  // writes end.
  for (uint32_t i = 0; i < 32; ++i) PutU8(kSection + i, 0xEE);
  ctx().r3.u64 = kSection;
  // Called directly as a host function with the context and the memory base, not through the guest
  // routine table, so the stub of the same import in an earlier test plays no part.
  vela::imports::__imp__RtlInitializeCriticalSection(ctx(), base());
  EXPECT_EQ(U8(kSection), 1u);
  EXPECT_EQ(U32(kSection + 4), 0u);
  // Both list links point at the list head itself, 0x83B71EFC, which is how an empty doubly linked
  // list is stored. Zeros here would break the first thread that tries to wait.
  EXPECT_EQ(U32(kSection + 8), kSection + 8);
  EXPECT_EQ(U32(kSection + 12), kSection + 8);
  // A lock count of -1 means free: the first entry raises it to 0. The recursion count and the
  // owner that follow start at 0.
  EXPECT_EQ(U32(kSection + 16), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSection + 20), 0u);
  EXPECT_EQ(U32(kSection + 24), 0u);
  EXPECT_EQ(U32(kSection + 28), 0xEEEEEEEEu);
}

}  // namespace
