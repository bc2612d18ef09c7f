// Event relays and small object helpers on synthetic memory: the record's class operation, each listener's
// call with the per-listener fields, the final reset also for empty lists, counts read again after every
// listener, the class-table setters, the object events' initialiser by the tag mode, the forward with the
// largest count, the field read and the static number text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_object_helpers_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Runs guest routines by address on hand-laid memory and checks the registers and words they
// leave. The fixture fills two class tables with stubs that lead into Record, so a relay's calls
// become entries of seen_ in call order: ops from 0x100 are slots of the record's class, ops from
// 0x200 slots of the listener class. Record spoils the record's two fields once it has noted them,
// so a clean value seen later must have been written by the relay. Tests that use no listeners
// work on kObject and look at memory and Calls() instead.
constexpr uint32_t kSource = 0x40000000u;
constexpr uint32_t kRecord = 0x40001000u;
constexpr uint32_t kRecordClass = 0x40002000u;
constexpr uint32_t kListenerClass = 0x40003000u;
constexpr uint32_t kMain = 0x40004000u;
constexpr uint32_t kObjects = 0x40005000u;     // listener objects, 64 bytes apart
constexpr uint32_t kObjectArray = 0x40006000u;
constexpr uint32_t kEntryArray = 0x40007000u;
constexpr uint32_t kObject = 0x40008000u;
// UIObjectEvents_Init compares this word with -1 to choose between its two paths. SetUp does not
// write it, so the first call in that test takes the path without the reset.
constexpr uint32_t kTagMode = 0x83A4EB08u;
constexpr uint32_t kStaticText = 0x8484BC58u;
constexpr uint32_t kNumberFormat = 0x82029044u;
constexpr uint32_t kMsgForward = 0x82028DCCu;
// Code addresses of the synthetic class operations (inside the code range, free of listed routines).
constexpr uint32_t kOp = 0x82F00000u;

// What a stub saw on entry: the first two arguments and the record's fields as they stood before
// Record overwrote them.
struct Seen {
  uint32_t op;
  uint32_t r3;
  uint32_t r4;
  // The word at kRecord + 4, which the relays reset to 0x3FFFF.
  uint32_t handler;
  // The word at kRecord + 8, which the relays reset to 0. BroadcastEntries and BroadcastObjects
  // put a value of their own here for each listener.
  uint32_t word;
};

class ObjectHelpersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutU32(kRecord, kRecordClass);
    // Neither start value equals a reset value, so a relay that skips the reset fails the checks.
    PutU32(kRecord + 4, 0x1111);
    PutU32(kRecord + 8, 0x2222);
    PutU32(kMain, kListenerClass);
    PutU32(kSource + 12, kMain);
    // Table words and stub addresses advance by 4 for each slot, while the recorded op advances by
    // 1: listener slot 3 sits at kOp + 0x20C and is recorded as 0x203.
    for (uint32_t slot = 0; slot < 8; ++slot) {
      PutU32(kRecordClass + 4 * slot, kOp + 0x100 + 4 * slot);
      PutU32(kListenerClass + 4 * slot, kOp + 0x200 + 4 * slot);
      // The slot is captured by value because the stub runs long after the loop variable is gone.
      Stub(kOp + 0x100 + 4 * slot, [this, slot](vela::PPCContext& c, uint8_t* m) { Record(0x100 + slot, c, m); });
      Stub(kOp + 0x200 + 4 * slot, [this, slot](vela::PPCContext& c, uint8_t* m) { Record(0x200 + slot, c, m); });
    }
    // The four listener objects share one class table, so tests tell them apart by r3 and not by
    // op.
    for (uint32_t i = 0; i < 4; ++i) PutU32(kObjects + 64 * i, kListenerClass);
  }

  // Common body of the class stubs. The order matters: the fields are noted first, then spoiled,
  // and the hook runs last so that it can change memory the relay will read next.
  void Record(uint32_t op, vela::PPCContext& c, uint8_t* m) {
    seen_.push_back({op, c.r3.u32, c.r4.u32, vela::Load32(m, kRecord + 4), vela::Load32(m, kRecord + 8)});
    // A listener may change the record's fields; the relays reset them afterwards anyway.
    vela::Store32(m, kRecord + 4, 0xBAD0);
    vela::Store32(m, kRecord + 8, 0xBAD1);
    // The hook runs for the record's own class operation too, not just for listeners; tests that
    // count calls must allow for that.
    if (on_listener_) on_listener_(m);
    // The answer names the slot that gave it, so a test can tell whose result a relay passed on:
    // listener slot 3 answers 0x600 + 0x203 = 0x803.
    c.r3.u64 = 0x600 + op;
  }

  std::vector<Seen> seen_;
  std::function<void(uint8_t*)> on_listener_;
};

// Fixes the order of the relay: slot 7 of the record's class with the source as argument, then the
// reset, then slot 3 of the main listener found at source + 12.
TEST_F(ObjectHelpersTest, ForwardAResetsBeforeTheMainListenerAndAnswersIt) {
  EXPECT_EQ(CallWith(guest::addr::EventRelay_ForwardA, {kSource, kRecord}), 0x600u + 0x203);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].op, 0x107u);
  EXPECT_EQ(seen_[0].r3, kRecord);
  EXPECT_EQ(seen_[0].r4, kSource);
  EXPECT_EQ(seen_[1].op, 0x203u);
  EXPECT_EQ(seen_[1].r3, kMain);
  EXPECT_EQ(seen_[1].r4, kRecord);
  // The first stub left 0xBAD0 and 0xBAD1 here, so these values prove that the reset happens
  // between the two calls.
  EXPECT_EQ(seen_[1].handler, 0x3FFFFu);
  EXPECT_EQ(seen_[1].word, 0u);
  // What the main listener left stays.
  EXPECT_EQ(U32(kRecord + 4), 0xBAD0u);
  EXPECT_EQ(U32(kRecord + 8), 0xBAD1u);
}

// Same path as ForwardA with other slots. The answer again comes from the listener, not from the
// record's own operation.
TEST_F(ObjectHelpersTest, ForwardBUsesSlotFiveAndListenerSlotFour) {
  EXPECT_EQ(CallWith(guest::addr::EventRelay_ForwardB, {kSource, kRecord}), 0x600u + 0x204);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].op, 0x105u);
  EXPECT_EQ(seen_[1].op, 0x204u);
}

TEST_F(ObjectHelpersTest, BroadcastEntriesSetsEachEntrysFieldsAndResetsAtTheEnd) {
  // The entry list is a pointer at source + 32 with its count at +44. An entry takes 12 bytes: the
  // word for record + 8, the word for record + 4, then the listener object.
  PutU32(kSource + 32, kEntryArray);
  PutU32(kSource + 44, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    PutU32(kEntryArray + 12 * i, 0x70 + i);
    PutU32(kEntryArray + 12 * i + 4, 0x80 + i);
    PutU32(kEntryArray + 12 * i + 8, kObjects + 64 * i);
  }
  CallWith(guest::addr::EventRelay_BroadcastEntries, {kSource, kRecord});
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].op, 0x106u);
  EXPECT_EQ(seen_[0].r4, kSource);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(seen_[1 + i].op, 0x203u);
    EXPECT_EQ(seen_[1 + i].r3, kObjects + 64 * i);
    EXPECT_EQ(seen_[1 + i].r4, kRecord);
    // Entry 0 must give word 0x70 and handler 0x80, entry 1 gives 0x71 and 0x81. The first word of
    // an entry lands in the later field of the record, so swapped stores would show.
    EXPECT_EQ(seen_[1 + i].word, 0x70u + i);
    EXPECT_EQ(seen_[1 + i].handler, 0x80u + i);
  }
  // The last listener left 0xBAD0, so this reset must come after the loop.
  EXPECT_EQ(U32(kRecord + 4), 0x3FFFFu);
  EXPECT_EQ(U32(kRecord + 8), 0u);
}

TEST_F(ObjectHelpersTest, EmptyListsStillCallTheRecordAndReset) {
  const auto before = Snapshot();
  CallWith(guest::addr::EventRelay_BroadcastEntries, {kSource, kRecord});
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].op, 0x106u);
  EXPECT_EQ(U32(kRecord + 4), 0x3FFFFu);
  EXPECT_EQ(U32(kRecord + 8), 0u);
  // Outside the stack, just the record's two fields may change; the source and its list stay as
  // they were.
  const auto changes = before.ChangesOutside({{kRecord + 4, 8}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  seen_.clear();
  // The count is compared as a signed number. Read as unsigned, 0xFFFFFFFF would send the loop
  // through a huge list at a null array.
  PutU32(kSource + 20, 0xFFFFFFFFu);  // a negative count visits nothing
  CallWith(guest::addr::EventRelay_BroadcastObjects, {kSource, kRecord});
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].op, 0x104u);
  EXPECT_EQ(U32(kRecord + 4), 0x3FFFFu);
}

TEST_F(ObjectHelpersTest, BroadcastObjectsCallsThemInOrderWithTheirIndex) {
  // This list holds plain object pointers, at source + 16 with the count at +20, so the relay
  // itself supplies the per-listener word.
  PutU32(kSource + 16, kObjectArray);
  PutU32(kSource + 20, 3);
  for (uint32_t i = 0; i < 3; ++i) PutU32(kObjectArray + 4 * i, kObjects + 64 * i);
  CallWith(guest::addr::EventRelay_BroadcastObjects, {kSource, kRecord});
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].op, 0x104u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen_[1 + i].r3, kObjects + 64 * i);
    // The word is the listener's index. The handler is back at 0x3FFFF for each one although the
    // previous stub spoiled it, so the relay rewrites both fields before each call.
    EXPECT_EQ(seen_[1 + i].word, i);
    EXPECT_EQ(seen_[1 + i].handler, 0x3FFFFu);
  }
  EXPECT_EQ(U32(kRecord + 8), 0u);
}

// The count starts at 1. The record's own operation raises it to 2 and the first listener to 3,
// after which the hook stops. A count read once before the loop would give fewer than three
// listener calls.
TEST_F(ObjectHelpersTest, CountsAreReadAgainAfterEveryListener) {
  PutU32(kSource + 16, kObjectArray);
  PutU32(kSource + 20, 1);
  // Four pointers are laid although the count starts at 1, so the list stays valid as it grows.
  for (uint32_t i = 0; i < 4; ++i) PutU32(kObjectArray + 4 * i, kObjects + 64 * i);
  on_listener_ = [](uint8_t* m) {
    const uint32_t n = vela::Load32(m, kSource + 20);
    if (n < 3) vela::Store32(m, kSource + 20, n + 1);
  };
  CallWith(guest::addr::EventRelay_BroadcastObjects, {kSource, kRecord});
  EXPECT_EQ(seen_.size(), 1u + 3u);
}

// The helpers take the source first and the target second, but the class operation gets the target
// in r3 as its own object. The slot is looked up in the target's class table and its answer is
// passed back.
TEST_F(ObjectHelpersTest, CallSlotHelpersSwapSourceAndTarget) {
  EXPECT_EQ(CallWith(guest::addr::Listener_CallSlot3, {kSource, kMain}), 0x600u + 0x203);
  EXPECT_EQ(CallWith(guest::addr::Listener_CallSlot2, {kSource, kMain}), 0x600u + 0x202);
  ASSERT_EQ(seen_.size(), 2u);
  for (const Seen& s : seen_) {
    EXPECT_EQ(s.r3, kMain);
    EXPECT_EQ(s.r4, kSource);
  }
}

TEST_F(ObjectHelpersTest, ClassSettersStoreTheirTables) {
  const auto before = Snapshot();
  CallWith(guest::addr::SubObject_SetClassA, {kObject});
  EXPECT_EQ(U32(kObject), 0x82028FD4u);
  CallWith(guest::addr::SubObject_SetClassB, {kObject + 16});
  EXPECT_EQ(U32(kObject + 16), 0x82028FF0u);
  // The stack is not exempted here, so these setters may change nothing but the one word at the
  // object's start.
  const auto changes = before.ChangesOutside({{kObject, 4}, {kObject + 16, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ObjectHelpersTest, MemberConstructorsStoreTheirClassTables) {
  const auto before = Snapshot();
  CallWith(guest::addr::ArrayMember_Construct, {kObject});
  CallWith(guest::addr::EventRecord_Construct, {kObject + 16});
  EXPECT_EQ(U32(kObject), 0x8202900Cu);
  EXPECT_EQ(U32(kObject + 16), 0x82029028u);
  EXPECT_TRUE(before.ChangesOutside({{kObject, 4}, {kObject + 16, 4}}).empty());
  // The constructors store their table directly and run no stubbed routine on the way.
  EXPECT_TRUE(Calls().empty());
}

// An event record's (or a state's) keyed table of 12-byte entries {id, condition, value} at +32, its count at +44;
// a description's global transitions {id, transition, condition} in the same place.
TEST_F(ObjectHelpersTest, KeyedTablesAnswerTheFirstMatchingEntry) {
  constexpr uint32_t kEntries = 0x40F00000u;
  // Id 7 appears twice with different values, which tells a first match from a last one.
  PutWords(kEntries, {7, 0x11, 0xA1, 9, 0x22, 0xA2, 7, 0x33, 0xA3});
  PutU32(kObject + 32, kEntries);
  PutU32(kObject + 44, 3);
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(guest::addr::EventRecord_FindValue, {kObject, 7}), 0xA1u) << "the first of two";
  EXPECT_EQ(CallWith(guest::addr::EventRecord_FindValue, {kObject, 9}), 0xA2u);
  EXPECT_EQ(CallWith(guest::addr::EventRecord_FindValue, {kObject, 8}), 0u);
  EXPECT_EQ(CallWith(guest::addr::EventRecord_FindValue, {0, 7}), 0u) << "no state";
  // Entry 9 is still in memory but now lies past the count, so the search must stop before it.
  PutU32(kObject + 44, 1);
  EXPECT_EQ(CallWith(guest::addr::EventRecord_FindValue, {kObject, 9}), 0u) << "only the counted entries";
  EXPECT_TRUE(before.ChangesOutside({{kObject + 44, 4}}).empty());
  PutU32(kObject + 44, 3);

  // Global transitions: the blocked ones are passed over for the group.
  std::vector<std::pair<uint32_t, uint32_t>> asked;
  // Notes the transition word and the group it was asked about, which shows both the order of the
  // questions and that the search stops at the first free transition.
  Stub(guest::addr::ScriptFsm_GlobalTransitionBlocked, [&](vela::PPCContext& c, uint8_t*) {
    asked.push_back({c.r3.u32, c.r4.u32});
    // For 0x11 the answer is 0x100, whose low byte is 0, meaning not blocked. A routine that
    // tested the whole word would wrongly pass over that entry.
    c.r3.u64 = c.r3.u32 == 0x11 ? 0x100 : (c.r3.u32 == 0x33 ? 1 : 0);  // only the low byte counts
  });
  EXPECT_EQ(CallWith(guest::addr::ScriptFsm_FindGlobalTransition, {kObject, 0x5C, 7}), 0x11u);
  EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{0x11, 0x5C}}));
  asked.clear();
  // Now both entries with id 7 hold transition 0x33, which is blocked, so the search asks twice
  // and ends with 0.
  PutU32(kEntries + 4, 0x33);
  EXPECT_EQ(CallWith(guest::addr::ScriptFsm_FindGlobalTransition, {kObject, 0x5C, 7}), 0u);
  EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{0x33, 0x5C}, {0x33, 0x5C}}));
  asked.clear();
  EXPECT_EQ(CallWith(guest::addr::ScriptFsm_FindGlobalTransition, {kObject, 0, 9}), 0x22u);
  EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{0x22, 0}}));
}

TEST_F(ObjectHelpersTest, EventsInitClearsWordTwelveOrRunsTheFullReset) {
  // The stub does nothing, so word 12 keeping 0xABCD later shows that Init leaves the clearing to
  // the reset on that path.
  Stub(guest::addr::UIObjectEvents_Reset);
  PutU32(kObject + 12, 0xABCD);
  EXPECT_EQ(CallWith(guest::addr::UIObjectEvents_Init, {kObject}), kObject);
  // The sub-object at +52 gets the same table address that SubObject_SetClassA stores.
  EXPECT_EQ(U32(kObject + 52), 0x82028FD4u);
  EXPECT_EQ(U32(kObject + 12), 0u);
  EXPECT_TRUE(Calls().empty());
  PutU32(kObject + 12, 0xABCD);
  PutU32(kTagMode, 0xFFFFFFFFu);
  EXPECT_EQ(CallWith(guest::addr::UIObjectEvents_Init, {kObject}), kObject);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, guest::addr::UIObjectEvents_Reset);
  EXPECT_EQ(Calls()[0].r3(), kObject);
  EXPECT_EQ(U32(kObject + 12), 0xABCDu);
  PutU32(kTagMode, 0xFFFFFFFEu);  // only -1 asks for the reset
  CallWith(guest::addr::UIObjectEvents_Init, {kObject});
  EXPECT_EQ(U32(kObject + 12), 0u);
}

TEST_F(ObjectHelpersTest, ForwardWithMaxCountLogsAndCallsSlotZero) {
  PutU32(kObject, kListenerClass);
  // The log call comes before the forward and spoils f1 and r4 here, so the routine must have
  // saved its arguments and restored them afterwards.
  Stub(guest::addr::DebugLogPrintA, [](vela::PPCContext& c, uint8_t*) {
    c.f1.f64 = -99.0;  // a callee may change f1
    c.r4.u64 = 0;
  });
  // The arguments include a float and seven integer registers, so they are set by hand before
  // CallGuest.
  ctx().f1.f64 = 0.25;
  ctx().r6.u64 = 6;
  ctx().r7.u64 = 7;
  ctx().r8.u64 = 8;
  ctx().r9.u64 = 9;
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 4;
  ctx().r5.u64 = 5;
  double f1 = 0;
  uint64_t regs[7] = {};
  // Takes the place of the SetUp stub for listener slot 0, so this call goes to regs and not to
  // seen_.
  Stub(kOp + 0x200, [&](vela::PPCContext& c, uint8_t*) {
    f1 = c.f1.f64;
    regs[0] = c.r3.u64, regs[1] = c.r4.u64, regs[2] = c.r5.u64, regs[3] = c.r6.u64;
    regs[4] = c.r7.u64, regs[5] = c.r8.u64, regs[6] = c.r9.u64;
    c.r3.u64 = 0x4242;
  });
  CallGuest(guest::addr::Object_ForwardWithMaxCount);
  EXPECT_EQ(ctx().r3.u32, 0x4242u);
  EXPECT_EQ(Calls()[0].r3(), kMsgForward);
  EXPECT_EQ(f1, 0.25);
  EXPECT_EQ(regs[0], kObject);
  EXPECT_EQ(regs[1], 4u);
  // The caller passed 5 in r5; the routine replaces it with the largest signed 32-bit number.
  EXPECT_EQ(regs[2], 0x7FFFFFFFu);
  // Elements 3 to 6 hold r6 to r9, which were set to their own register numbers, hence i + 3.
  for (uint32_t i = 3; i < 7; ++i) EXPECT_EQ(regs[i], i + 3);
}

TEST_F(ObjectHelpersTest, GetWord16ReadsTheWord) {
  PutU32(kObject + 16, 0x13579BDFu);
  EXPECT_EQ(CallWith(guest::addr::GetWord16, {kObject}), 0x13579BDFu);
}

TEST_F(ObjectHelpersTest, FormatToStaticAnswersTheSameBufferEachTime) {
  PutString(kNumberFormat, "%d");
  Stub(guest::addr::FormatString, [](vela::PPCContext& c, uint8_t* m) {
    const std::string text = std::to_string(int32_t(c.r5.u32));
    // The loop runs one step past the text to write the terminator.
    for (size_t i = 0; i <= text.size(); ++i) vela::Store8(m, c.r3.u32 + uint32_t(i), i < text.size() ? text[i] : 0);
  });
  EXPECT_EQ(CallWith(guest::addr::Text_FormatToStatic, {12345}), kStaticText);
  EXPECT_EQ(Calls()[0].r4(), kNumberFormat);
  EXPECT_EQ(U8(kStaticText), '1');
  EXPECT_EQ(CallWith(guest::addr::Text_FormatToStatic, {7}), kStaticText);
  EXPECT_EQ(U8(kStaticText), '7');
  // The shorter text must end right after its digit, although 12345 stood in the same buffer
  // before. A caller that keeps the pointer sees its text replaced by the next call.
  EXPECT_EQ(U8(kStaticText + 1), 0);
}

}  // namespace values_object_helpers_test
