// Script value words: the tag, context binding, validity, the float and slot they name, slot items, and
// named references built from a hash.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_runtime;

// Checks script value words by writing raw 32-bit words into guest memory, running a routine on
// them and reading back the word, a register or the returned value. The low half of a word carries
// flags and a kind in bits 4 to 7, or, with bit 1 set, an object reference; for entries the high
// half is an index. Some routines are called directly with the guest base, others through
// CallGuest with their arguments in r3 and up. The later tests lay out objects, slot items and
// shared records first, because a hash resolves to a word by being found in one of them.
constexpr uint32_t kValue = 0x43200000u;
constexpr uint32_t kRef = 0x43200010u;
constexpr uint32_t kItems = 0x43201000u;
constexpr uint32_t kShared = 0x43202000u;
constexpr uint32_t kDirectoryFind = 0x8247FEE0u, kPackedIsSet = 0x8247FEC0u;

class ValueWordRuntimeTest : public RuntimeTest {
 protected:
  guest::Caller Call() { return guest::Caller(ctx(), base(), guest::addr::ScriptVM_CheckFlags); }
  uint32_t FromName(uint32_t slot, uint32_t hash) {
    auto call = Call();
    return guest::ScriptRef_FromName(call, ctx(), base(), slot, hash);
  }
};

// With bit 1 set, as in 0x12345602, neither setter changes the word. On 0x40, setting kind 1 adds
// bit 1 and leaves the 0x40 in place, giving 0x42. The entry index is the high half for kind 4,
// even when it is 0xFFFF, while kind 3 answers 0xFFFFFFFF whatever its high half holds.
TEST_F(ValueWordRuntimeTest, TheTagKeepsAnObjectReferenceAndDoesNotClearKindBits) {
  PutU32(kValue, 0x12345602u);
  guest::ScriptValue_OrLowBits(base(), kValue, 0xF);
  guest::ScriptValue_SetKind(base(), kValue, 4);
  EXPECT_EQ(U32(kValue), 0x12345602u);
  PutU32(kValue, 0x00000040u);
  guest::ScriptValue_SetKind(base(), kValue, 1);
  EXPECT_EQ(U32(kValue), 0x00000042u);
  PutU32(kValue, 0xFFFF0040u);
  EXPECT_EQ(guest::ScriptValue_EntryIndex(base(), kValue), 65535u);
  PutU32(kValue, 0x00050030u);
  EXPECT_EQ(guest::ScriptValue_EntryIndex(base(), kValue), 0xFFFFFFFFu);
}

// Kind 6 takes the first object. Slot 2 goes to bit 10 and index 3 to bit 2, so the low part is
// 0x800 + 0xC + 3 = 0x80F before the two reference flags. A null first object gives the word at
// NullObjectRef with bit 1 added; the second object is not used instead.
TEST_F(ValueWordRuntimeTest, AContextPlaceholderBecomesAnObjectReference) {
  PutU32(NullObjectRef, 0x00000001u);
  const uint32_t object = AddObject(2, 0, true, 3, 0x10);
  PutU32(kValue, 0x00000060u);
  auto call = Call();
  guest::ScriptValue_BindContext(call, base(), kValue, object, 0);
  EXPECT_EQ(U32(kValue), 0x00000001u | 2u | kRefValid | kRefPoolA | (2u << 10) | (3u << 2));
  PutU32(kValue, 0x00000060u);
  guest::ScriptValue_BindContext(call, base(), kValue, 0, object);  // a null first object
  EXPECT_EQ(U32(kValue), 0x00000001u | 2u);
  PutU32(kValue, 0x00000050u);
  guest::ScriptValue_BindContext(call, base(), kValue, object, object);
  EXPECT_EQ(U32(kValue), 0x00000050u);
}

// The guest entry takes the value's address in r3 and the two objects in r4 and r5; kind 6 picks
// the first and kind 7 the second.
TEST_F(ValueWordRuntimeTest, TheBindingRoutineMakesAPlaceholderAReferenceToItsObject) {
  PutU32(NullObjectRef, 0x00000001u);
  const uint32_t first = AddObject(2, 0, true, 3, 0x10), second = AddObject(1, 0, true, 5, 0x10);
  const struct {
    uint32_t word, expected;
  } cases[] = {
      {0x00000060u, 0x00000001u | 2u | kRefValid | kRefPoolA | (2u << 10) | (3u << 2)},
      {0x00000070u, 0x00000001u | 2u | kRefValid | kRefPoolA | (1u << 10) | (5u << 2)},
      {0x12340080u, 0x12340080u},  // another kind stays as it is
      {0x00000062u, 0x00000062u},  // an object reference too
  };
  for (const auto& c : cases) {
    PutU32(kValue, c.word);
    // Taken after the word is stored, so the changes found are the routine's own: the four bytes
    // of the value and its stack.
    const auto before = Snapshot();
    ctx().r3.u64 = kValue;
    ctx().r4.u64 = first;
    ctx().r5.u64 = second;
    CallGuest(guest::addr::ScriptValue_EvaluateCall);
    EXPECT_EQ(U32(kValue), c.expected) << c.word;
    EXPECT_TRUE(before.ChangesOutside({{kValue, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(ValueWordRuntimeTest, ValidityFollowsKindAndTheFirstHalf) {
  const auto valid = [&](uint32_t word) {
    PutU32(kValue, word);
    ctx().r3.u64 = kValue;
    CallGuest(guest::addr::ScriptValue_IsValid);
    return ctx().r3.u32;
  };
  EXPECT_EQ(valid(0xFFFF0080u), 1u);
  EXPECT_EQ(valid(0xFFFF0040u), 0u);
  EXPECT_EQ(valid(0x00010040u), 1u);
  EXPECT_EQ(valid(0x00070235u), 1u);  // kind 3 with an item index
  // Kind 2 is judged through this routine. The stub reads the second half of a packed word, where
  // 0xFFFF means unset.
  Stub(kPackedIsSet, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load16(b, c.r3.u32 + 2) != 0xFFFF; });
  PutU32(0x83A4F2C4u, 0x0000FFFFu);
  EXPECT_EQ(valid(0x00120025u), 1u);
}

// The slot comes from byte +53 of the pool record, which is why 6 is expected and not the 2 in the
// reference. For kind 4 the index picks a 48-byte shared record: index 1 reads its slot at kShared
// + 48 + 4.
TEST_F(ValueWordRuntimeTest, FloatAndSlotOfAnObjectOrAnEntry) {
  const uint32_t object = AddObject(2, 0, true, 1, 0x10);
  PutFloat(object + 48, 2.5f);
  PutU8(PoolRecord(2, true, 1) + 53, 6);
  PutFloat(0x82000AA0u, 0.0f);
  PutU32(kValue, kRefValid | kRefPoolA | (2u << 10) | (1u << 2) | 2u);
  auto call = Call();
  EXPECT_EQ(guest::ScriptValue_FloatField(call, ctx(), base(), kValue), 2.5);
  EXPECT_EQ(guest::ScriptValue_Slot(call, ctx(), base(), kValue), 6u);
  PutU32(kGameRecord + 6840, 2);
  PutU32(kGameRecord + 6844, kShared);
  PutU32(kShared + 48 + 4, 5);
  PutU32(kValue, 0x00010040u);
  EXPECT_EQ(guest::ScriptValue_Slot(call, ctx(), base(), kValue), 5u);
  EXPECT_EQ(guest::ScriptValue_FloatField(call, ctx(), base(), kValue), 0.0);  // kind 4 has no float
}

// Items are 80 bytes apart, and the first match wins: items 1 and 2 share a key, and the answer is
// 0x01030000, item 1 in the top byte and slot 3 in the next. A miss and a slot number equal to
// kSlotCount both give 0xFF000000.
TEST_F(ValueWordRuntimeTest, SlotItemsAreFoundInTheirSlotOnly) {
  PutU32(SlotRecordOf(3) + 280, kItems);
  PutU8(SlotRecordOf(3) + 284, 3);
  PutU32(kItems + 80, 0x1717u);
  PutU32(kItems + 160, 0x1717u);
  guest::SlotItemRef_Find(base(), kRef, 3, 0x1717u);
  EXPECT_EQ(U32(kRef), 0x01030000u);
  guest::SlotItemRef_Find(base(), kRef, 0, 0x1717u);
  EXPECT_EQ(U32(kRef), 0xFF000000u);
  guest::SlotItemRef_Find(base(), kRef, int32_t(kSlotCount), 0x1717u);
  EXPECT_EQ(U32(kRef), 0xFF000000u);
  PutU32(kRef, 0x01030000u);
  ctx().r3.u64 = kRef;
  CallGuest(guest::addr::ScriptSlotRef_Resolve);
  EXPECT_EQ(ctx().r3.u32, kItems + 80);
}

// Slot 255 returns the hash itself, and two fixed hashes give placeholder words with the index
// 0xFFFF. After that each place searched gets a hash of its own, so the kind in the answer shows
// where it was found. A hash found nowhere gives 0xFFFF0000.
TEST_F(ValueWordRuntimeTest, ANameResolvesByTheFixedOrder) {
  PutU32(0x8484B6C4u, 0);  // no slot entry directory
  EXPECT_EQ(FromName(255, 0xABCDu), 0xABCDu);
  EXPECT_EQ(FromName(2, 0xC87B6F93u), 0xFFFF0060u);
  EXPECT_EQ(FromName(2, 0x135E11FBu), 0xFFFF0080u);
  AddObject(2, 0, true, 1, 0x5151u);
  EXPECT_EQ(FromName(2, 0x5151u), kRefValid | kRefPoolA | (2u << 10) | (1u << 2) | 2u);
  PutU32(SlotRecordOf(3) + 280, kItems);
  PutU8(SlotRecordOf(3) + 284, 2);
  PutU32(kItems + 80, 0x6161u);
  EXPECT_EQ(FromName(2, 0x6161u), 0x00010331u);  // found in slot + 1, kind 3 with flag 1
  PutU32(kGameRecord + 6840, 2);
  PutU32(kGameRecord + 6844, kShared);
  PutU32(kShared + 48, 0x7171u);
  EXPECT_EQ(FromName(2, 0x7171u), 0x00010041u);
  EXPECT_EQ(guest::SharedRecord_FindByKey(base(), GameRecordPtr, 0), 0xFFFFFFFFu);  // the key 0 is never found
  PutU32(kItems, 0x0101u);  // item 0 of slot 3 has a key of its own
  EXPECT_EQ(FromName(2, 0x9999u), 0xFFFF0000u);
}

TEST_F(ValueWordRuntimeTest, ANameOfTheSlotEntryDirectoryIsAnEntryReference) {
  PutU32(0x8484B6C4u, 0x43203000u);
  // The stub writes its answer through r3 as slot, then index. The reference holds them the other
  // way round, so 0x00040007 becomes 0x0007 in the high half and 4 in bits 8 to 11.
  Stub(kDirectoryFind, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r3.u32, c.r5.u32 == 0x8181u ? 0x00040007u : 0x0000FFFFu);
  });
  EXPECT_EQ(FromName(2, 0x8181u), 0x00070421u);  // index 7, slot 4, kind 2 with flag 1
}

}  // namespace
