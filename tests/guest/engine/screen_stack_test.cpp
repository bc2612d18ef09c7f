// The screen stack: push and pop with activation, the state of every open screen, the top entry, the
// element search over the open screens, the table insertions, the handler look-up and the destruction.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/debug/routines.h"
#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kStack = 0x83C10000u;
constexpr uint32_t kInput = 0x83C11000u;
// This word and the next hold pointers; the tests fill them with the address of a record, or with
// zero for a missing root.
constexpr uint32_t kInputPtr = 0x8480BD30u;
constexpr uint32_t kRootPtr = 0x847FAF4Cu;
constexpr uint32_t kScreenA = 0x83C12000u;
constexpr uint32_t kScreenB = 0x83C13000u;
constexpr uint32_t kScreenC = 0x83C14000u;

// Prepares an input record and two screens and stubs what push and pop call, so that the order and
// arguments of those calls can be checked.
class ScreenStackTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kInputPtr, kInput);
    for (uint32_t a : {addr::UIObject_SetFlagAdjust136, addr::UIElement_ForEachDescendant, addr::UIList_Reset,
                       addr::UIScreen_Activate, addr::UIInput_SetFloat112, addr::UIObject_ResetWord396,
                       addr::DebugLogPrintA}) {
      Stub(a);
    }
    // Each screen carries its own float, which push and pop hand to the input record. The
    // different values tell which screen the input was set from.
    PutFloat(kScreenA + 392, 1.5f);
    PutFloat(kScreenB + 392, 2.5f);
  }
  void Push(uint32_t screen) {
    ctx().r3.u64 = kStack;
    ctx().r4.u64 = screen;
    Run(guest::ScreenStack_Push);
  }
  void Pop() {
    ctx().r3.u64 = kStack;
    Run(guest::ScreenStack_Pop);
  }
};

TEST_F(ScreenStackTest, PushOpensAndActivatesTheScreen) {
  // A bit that is already set shows that opening a screen adds to its flags: 0x100 becomes 0x103,
  // with the two lowest bits set and the old one kept.
  PutU32(kScreenA + 112, 0x100);
  // Four list pointers, two of them null. The null ones are skipped, so two resets are expected,
  // in the order of the fields.
  PutWords(kScreenA + 376, {0x83C15000u, 0, 0x83C15100u, 0});
  Push(kScreenA);
  EXPECT_EQ(ctx().r3.s32, 0);
  EXPECT_EQ(U32(kStack + 136), 1u);
  EXPECT_EQ(U32(kStack + 72), kScreenA);
  EXPECT_EQ(U32(kScreenA + 112), 0x103u);
  // The lists are reset before the screen is activated, and the input takes over the screen's
  // float last.
  ASSERT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::UIObject_SetFlagAdjust136, addr::UIElement_ForEachDescendant,
                                   addr::UIList_Reset, addr::UIList_Reset, addr::UIScreen_Activate,
                                   addr::UIInput_SetFloat112}));
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[1].r4(), addr::UIObject_CallSlot2);
  EXPECT_EQ(Calls()[2].r3(), 0x83C15000u);
  EXPECT_EQ(Calls()[3].r3(), 0x83C15100u);
  EXPECT_EQ(Calls()[5].r3(), kInput);
  EXPECT_EQ(Calls()[5].f[0], 1.5);
}

TEST_F(ScreenStackTest, PushRefusesANullAnOpenScreenAndAFullStack) {
  ctx().r3.u64 = kStack;
  ctx().r4.u64 = 0;
  // The null test comes before everything else, so not even the flag routine is called.
  Run(guest::ScreenStack_Push);
  EXPECT_EQ(ctx().r3.s32, -1);
  EXPECT_TRUE(Calls().empty());

  Push(kScreenA);
  ClearCalls();
  PutString(kScreenA + 28, "menu");
  Push(kScreenA);
  EXPECT_EQ(ctx().r3.s32, -1);
  // The flag routine runs before the search for a duplicate, so a refused second push still makes
  // that call. It then logs the name held at 28 in the screen and leaves the count at 1.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIObject_SetFlagAdjust136, addr::DebugLogPrintA}));
  EXPECT_EQ(Calls()[1].r3(), 0x820224E4u);
  EXPECT_EQ(Calls()[1].r4(), kScreenA + 28);
  EXPECT_EQ(U32(kStack + 136), 1u);

  // Fills all 16 entries with addresses other than screen B's, so the refusal comes from the full
  // stack and not from the duplicate check.
  for (uint32_t k = 0; k < 16; ++k) PutU32(kStack + 72 + 4 * k, 0x83C20000u + 0x100 * k);
  PutU32(kStack + 136, 16);
  ClearCalls();
  auto snap = Snapshot();
  Push(kScreenB);
  EXPECT_EQ(ctx().r3.s32, -1);
  EXPECT_EQ(U32(kStack + 136), 16u);
  // The 0x100 bytes below the guest stack pointer are left out because the routine may use them
  // for its own frame. A seventeenth entry would land at 72 + 64 = 136, on the count itself.
  EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x100, 0x100}}).empty()) << "nothing past entry 15";
}

TEST_F(ScreenStackTest, PushPushPopLeavesTheFirstScreenOnTop) {
  Push(kScreenA);
  Push(kScreenB);
  ClearCalls();
  Pop();
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kStack + 136), 1u);
  // A pop lowers the count without clearing the entry, so code that reads the entries must go by
  // the count and not look for a null.
  EXPECT_EQ(U32(kStack + 76), kScreenB) << "the popped entry stays";
  ASSERT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::UIObject_SetFlagAdjust136, addr::UIElement_ForEachDescendant,
                                   addr::UIObject_ResetWord396, addr::UIInput_SetFloat112}));
  EXPECT_EQ(Calls()[0].r3(), kScreenB);
  EXPECT_EQ(Calls()[1].r4(), addr::UIObject_CallSlot3);
  // After screen B is gone the input follows screen A again, hence 1.5 and not 2.5.
  EXPECT_EQ(Calls()[3].f[0], 1.5);

  ClearCalls();
  Pop();
  // The last pop still closes its screen but has no new top to take a float from, so the input is
  // left as it was.
  EXPECT_EQ(CallsTo(addr::UIInput_SetFloat112).size(), 0u) << "no screen left to follow";
  ClearCalls();
  Pop();
  EXPECT_TRUE(Calls().empty()) << "an empty stack pops nothing";
  EXPECT_EQ(ctx().r3.u32, 0u);
}

TEST_F(ScreenStackTest, SetStateAllPassesTheLowByteOfItsSwitch) {
  PutWords(kStack + 72, {kScreenA, kScreenB, kScreenC});
  PutU32(kStack + 136, 3);
  // 0x100 has a zero low byte and must switch off, while 0x101 must switch on. Testing the whole
  // register would treat both as on.
  for (uint32_t on : {0x100u, 0x101u, 0u}) {
    ClearCalls();
    ctx().r3.u64 = kStack;
    ctx().r4.u64 = on;
    Run(guest::ScreenStack_SetStateAll);
    std::vector<uint32_t> screens, states;
    for (const auto& call : Calls()) {
      screens.push_back(call.r3());
      states.push_back(call.r4());
    }
    EXPECT_EQ(screens, (std::vector<uint32_t>{kScreenA, kScreenB, kScreenC}));
    // The screens receive a plain 1 or 0, not the switch value as it was passed.
    const uint32_t s = (on & 0xFF) ? 1 : 0;
    EXPECT_EQ(states, (std::vector<uint32_t>{s, s, s})) << on;
  }
}

TEST_F(ScreenStackTest, TopEntryIsTheLastOpenScreen) {
  // The entry is read at 68 + 4 * count, so a count of 1 gives the first entry at 72. With a count
  // of 0 the result is the word before the entries, here 0x5A5A, and not null; a caller that needs
  // to know whether a screen is open must look at the count.
  PutWords(kStack + 68, {0x5A5A, kScreenA, kScreenB});
  for (uint32_t count : {0u, 1u, 2u}) {
    PutU32(kStack + 136, count);
    ctx().r3.u64 = kStack;
    Run(guest::UIObject_GetSlotValue);
    EXPECT_EQ(ctx().r3.u32, (std::vector<uint32_t>{0x5A5A, kScreenA, kScreenB})[count]);
  }
}

TEST_F(ScreenStackTest, FindChildSearchesTheOpenScreensFromTheBottom) {
  constexpr uint32_t kRoot = 0x83C16000u;
  PutU32(kRootPtr, kRoot);
  // The search finds the stack by asking the root for it, so the caller passes just the key, in
  // r4.
  Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kStack; });
  PutWords(kStack + 72, {kScreenA, kScreenB, kScreenC});
  PutU32(kStack + 136, 3);
  // Screen A misses while B and C would both answer, each with an address inside itself. The
  // result and the two recorded searches together show that the walk stops at B and never asks C.
  Stub(addr::UIScreen_FindElement, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == kScreenA ? 0 : c.r3.u32 + 0x10;
  });
  ctx().r4.u64 = 0xABCD;
  Run(guest::UIObject_FindChild);
  EXPECT_EQ(ctx().r3.u32, kScreenB + 0x10) << "the lower of two screens holding the name";
  const auto finds = CallsTo(addr::UIScreen_FindElement);
  ASSERT_EQ(finds.size(), 2u);
  EXPECT_EQ(finds[0].r4(), 0xABCDu);
  EXPECT_EQ(CallsTo(addr::UIObject_GetField136).at(0).r3(), kRoot);

  // When every screen misses, the search ends with null.
  Stub(addr::UIScreen_FindElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Run(guest::UIObject_FindChild);
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU32(kRootPtr, 0);
  ClearCalls();
  Run(guest::UIObject_FindChild);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty()) << "no UI root: nothing to search";
}

TEST_F(ScreenStackTest, TableInsertionsCountEveryAttempt) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t map, count, key_field;
  };
  // Elements keep their key at 16 and handlers at 4; each table has its counter in the word before
  // its map.
  for (const Case& c : {Case{guest::ScreenStack_AddElement, 32, 28, 16}, Case{guest::ScreenStack_AddHandler, 40, 36, 4}}) {
    // A success, a refusal and a negative status are each returned as they are, and each moves the
    // counter from 4 to 5.
    for (int32_t status : {0, 255, -3}) {
      ClearCalls();
      PutU32(kStack + c.map, 0x83C17000u);
      PutU32(kStack + c.count, 4);
      PutU32(kScreenA + c.key_field, 0x600DF00Du);
      Stub(addr::IntMap_Insert, [status](vela::PPCContext& x, uint8_t*) { x.r3.s64 = status; });
      ctx().r3.u64 = kStack;
      ctx().r4.u64 = kScreenA;
      Run(c.fn);
      EXPECT_EQ(ctx().r3.s32, status);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].r3(), 0x83C17000u);
      EXPECT_EQ(Calls()[0].r4(), 0x600DF00Du);
      EXPECT_EQ(Calls()[0].r5(), kScreenA);
      EXPECT_EQ(U32(kStack + c.count), 5u);
    }
  }
}

TEST_F(ScreenStackTest, HandlerLookupReportsAMissingKey) {
  PutU32(kStack + 40, 0x83C17000u);
  // Key 7 is the one that exists, so the same stub serves both the hit and the miss.
  Stub(addr::IntMap_FindValue, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r4.u32 == 7 ? 0x83C18000u : 0; });
  Stub(addr::FormatIntTemp, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x83C19000u; });
  ctx().r3.u64 = kStack;
  ctx().r4.u64 = 7;
  Run(guest::UIScript_LookupOrWarnB);
  EXPECT_EQ(ctx().r3.u32, 0x83C18000u);
  // A found handler is returned without formatting or logging anything.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::IntMap_FindValue}));
  ClearCalls();
  ctx().r3.u64 = kStack;
  ctx().r4.u64 = 8;
  Run(guest::UIScript_LookupOrWarnB);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::IntMap_FindValue, addr::FormatIntTemp, addr::DebugLogPrintA}));
  // The missing key 8 goes to the formatter, whose text then becomes the log's second argument.
  EXPECT_EQ(Calls()[1].r3(), 8u);
  EXPECT_EQ(Calls()[2].r3(), 0x820229CCu);
  EXPECT_EQ(Calls()[2].r4(), 0x83C19000u);
}

TEST_F(ScreenStackTest, DestroyReleasesResourcesMapsAndTheRecord) {
  PutU32(kStack + 52, 0x83C1A000u);
  PutU32(kStack + 48, 0x83C1B000u);
  PutU32(kStack + 32, 0x83C1C000u);
  for (uint32_t a : {addr::UIScreenRes_Destroy, addr::IntMap_ClearWith, addr::Mem_FreeTagged}) Stub(a);
  ctx().r3.u64 = kStack;
  Run(guest::ScreenStack_Destroy);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // The record must be freed last, since the resources and both maps are read from its fields.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIScreenRes_Destroy, addr::IntMap_ClearWith,
                                                     addr::IntMap_ClearWith, addr::Mem_FreeTagged}));
  EXPECT_EQ(Calls()[0].r3(), 0x83C1A000u);
  EXPECT_EQ(Calls()[1].r3(), 0x83C1B000u);
  // The values of the map at 48 are released through this callback as the map is cleared.
  EXPECT_EQ(Calls()[1].r4(), addr::UIObject_ReleaseMapValue);
  EXPECT_EQ(Calls()[2].r3(), 0x83C1C000u);
  EXPECT_EQ(Calls()[3].r3(), kStack);
}

TEST_F(ScreenStackTest, SlotCallsAndTheMarkWalk) {
  constexpr uint32_t kObject = 0x83C1D000u, kTable = 0x83C1E000u;
  // Slots 2 and 3 are filled with two routines the fixture has already stubbed, so the indirect
  // calls are recorded without further set-up. What those routines do elsewhere plays no part
  // here.
  PutWords(kTable, {0, 0, addr::UIScreen_Activate, addr::UIList_Reset});
  PutU32(kObject, kTable);
  struct Case {
    vela::PPCFunc* fn;
    uint32_t slot_routine;
  };
  for (const Case& c : {Case{guest::UIObject_CallSlot2, addr::UIScreen_Activate},
                        Case{guest::UIObject_CallSlot3, addr::UIList_Reset}}) {
    ClearCalls();
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = 0x44;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.u32, 0u);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{c.slot_routine});
    EXPECT_EQ(Calls()[0].r3(), kObject);
    EXPECT_EQ(Calls()[0].r4(), 0x44u) << "the registers as passed";
    ClearCalls();
    // Null is answered with -2 before the table is read, so no call is made.
    ctx().r3.u64 = 0;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.s32, -2);
    EXPECT_TRUE(Calls().empty());
  }

  ClearCalls();
  // The object is passed in r4, unlike the slot calls above. The routine moves it to r3 and starts
  // a walk over its descendants with the mark-clearing routine as the callback.
  ctx().r4.u64 = kObject;
  Run(guest::UIElement_ClearKind1Marks);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::UIElement_ForEachDescendant});
  EXPECT_EQ(Calls()[0].r3(), kObject);
  EXPECT_EQ(Calls()[0].r4(), addr::UIElement_ClearMark4000);
  ctx().r4.u64 = 0;
  Run(guest::UIElement_ClearKind1Marks);
  EXPECT_EQ(ctx().r3.s32, -2);
}

}  // namespace
