// Script object references: pool indexes, building and resolving reference words, child slots and the search
// by identifier.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_runtime;

// Places script objects in the synthetic pools, turns them into reference words and resolves them
// back. A reference packs the index from bit 2 and the slot from bit 10, beside a valid bit and a
// pool bit. Helpers load the registers for each routine, so that the tests can compare whole
// words, including the bits a routine must leave alone.
constexpr uint32_t kRef = 0x40500000u;
constexpr uint32_t kList = 0x40500100u;

class ObjectRefTest : public RuntimeTest {
 protected:
  int32_t PoolIndex(uint32_t object) {
    ctx().r3.u64 = object;
    CallGuest(guest::addr::ScriptObject_PoolIndex);
    return int32_t(ctx().r3.u32);
  }
  // The reference word is written first because the routine updates it in place and keeps some of
  // the old bits.
  uint32_t Make(uint32_t start, uint32_t object) {
    PutU32(kRef, start);
    ctx().r3.u64 = kRef;
    ctx().r4.u64 = object;
    CallGuest(guest::addr::ObjectRef_Make);
    return U32(kRef);
  }
  // An out address of 0 asks for the reference alone; otherwise the found object's address is
  // stored there.
  uint32_t Find(uint32_t id, uint32_t slot, bool children, uint32_t out = 0) {
    ctx().r3.u64 = id;
    ctx().r4.u64 = slot;
    ctx().r5.u64 = children ? 1 : 0;
    ctx().r6.u64 = out;
    CallGuest(guest::addr::ScriptObject_FindById);
    return ctx().r3.u32;
  }
  void AppendChildSlots(uint32_t list) {
    ctx().r3.u64 = list;
    CallGuest(guest::addr::Slot_AppendChildSlots);
  }
  // The search block is two words, the wanted id and a place for the object. The answer is 0 on a
  // match and 1 otherwise.
  uint32_t MatchId(uint32_t object, uint32_t search) {
    ctx().r3.u64 = object;
    ctx().r4.u64 = 0;
    ctx().r5.u64 = search;
    CallGuest(guest::addr::ScriptObject_MatchId);
    return ctx().r3.u32;
  }
};

TEST_F(ObjectRefTest, ThePoolIndexCountsRecordsFromThePoolsBase) {
  EXPECT_EQ(PoolIndex(AddObject(2, 0, true, 5, 0x10)), 5);
  EXPECT_EQ(PoolIndex(AddObject(2, 1, false, 3, 0x11)), 3);
  const uint32_t neither = AddObject(2, 2, true, 1, 0x12);
  PutU32(PoolRecord(2, true, 1) + kPoolFlags, 0);
  // The record's flags name neither pool, which gives -1, while a missing pool record or a slot
  // out of range gives 0.
  EXPECT_EQ(PoolIndex(neither), -1);
  const uint32_t far = AddObject(2, 3, true, 2, 0x13);
  PutU8(PoolRecord(2, true, 2) + kPoolSlot, uint8_t(kSlotCount));  // a slot past the layout's count
  EXPECT_EQ(PoolIndex(far), 0);
  PutU32(ObjectAt(2, 4) + kObjectPoolRecord, 0);
  EXPECT_EQ(PoolIndex(ObjectAt(2, 4)), 0);
  PutU32(ObjectAt(2, 5) + kObjectPoolRecord, PoolRecord(2, true, 0) - 64);  // below the base
  PutU32(PoolRecord(2, true, 0) - 64 + kPoolFlags, kInPoolA);
  PutU8(PoolRecord(2, true, 0) - 64 + kPoolSlot, 2);
  // The record lies 64 bytes below the base. The difference wraps to 0xFFFFFFC0, and dividing that
  // unsigned by 64 gives 0x03FFFFFF, not -1.
  EXPECT_EQ(uint32_t(PoolIndex(ObjectAt(2, 5))), 0x03FFFFFFu);
}

TEST_F(ObjectRefTest, AReferenceNamesSlotPoolAndIndexAndResolvesBack) {
  const uint32_t a = AddObject(3, 0, true, 7, 0x20);
  const uint32_t ref = Make(0xF0000003u, a);
  // The starting bits 0xF0000003 survive. Slot 3 adds 0xC00 and index 7 adds 0x1C.
  EXPECT_EQ(ref, 0xF0000003u | kRefValid | kRefPoolA | (3u << 10) | (7u << 2));
  EXPECT_EQ(Resolve(kRef), a);
  const uint32_t b = AddObject(3, 1, false, 2, 0x21);
  // The word starts with the pool A bit set, and an object of pool B must clear it.
  EXPECT_EQ(Make(kRefPoolA, b), kRefValid | (3u << 10) | (2u << 2));
  EXPECT_EQ(Resolve(kRef), b);
}

TEST_F(ObjectRefTest, ANullObjectClearsOnlyTheValidBit) {
  // Slot and index keep their old bits, so a reader has to test the valid bit before using them.
  EXPECT_EQ(Make(0xFFFFFFFFu, 0), 0xFFFFFFFFu & ~kRefValid);
  EXPECT_EQ(Resolve(kRef), 0u);
}

TEST_F(ObjectRefTest, AnObjectInNeitherPoolFillsTheHighBits) {
  const uint32_t o = AddObject(4, 0, true, 1, 0x30);
  PutU32(PoolRecord(4, true, 1) + kPoolFlags, 0);
  // Index -1 shifted left by 2 is 0xFFFFFFFC and spills over the fields above; the pool bit is
  // then cleared and the slot bits are replaced by 4.
  EXPECT_EQ(Make(0, o), (0xFFFFFFFCu & ~kRefPoolA & ~0x3FC00u) | (4u << 10));
}

TEST_F(ObjectRefTest, ResolvingFailsPastThePoolsCountOrWithoutAGameRecord) {
  const uint32_t a = AddObject(1, 0, true, 1, 0x40);
  Make(0, a);
  // The reference has index 1, so a count of 1 puts it just out of range and a count of 2 brings
  // it back.
  PutU32(SlotRecordOf(1) + kPoolACount, 1);
  EXPECT_EQ(Resolve(kRef), 0u);
  PutU32(SlotRecordOf(1) + kPoolACount, 2);
  EXPECT_EQ(Resolve(kRef), a);
  // The word already holds slot 1, so adding 8 makes it slot 9.
  PutU32(kRef, U32(kRef) | (kSlotCount << 10));  // a slot past the layout's slots, as a script may write
  EXPECT_EQ(Resolve(kRef), 0u);
  // Rebuilt because the change above spoiled the slot, so the next failure can come only from the
  // missing game record.
  Make(0, a);
  PutU32(GameRecordPtr, 0);
  EXPECT_EQ(Resolve(kRef), 0u);
}

TEST_F(ObjectRefTest, ChildSlotsArePutBeforeTheTerminator) {
  SetChildSlots(5, {7, 0, 0xFFFFFFFDu});
  PutWords(kList, {5, 0, 0xFFFFFFFFu, 0xAAAAAAAAu, 0xAAAAAAAAu});
  AppendChildSlots(kList);
  // Only child 7 is added. The entries 0 and 0xFFFFFFFD are left out, the terminator moves up one
  // word and the word after it stays untouched.
  EXPECT_EQ(U32(kList + 8), 7u);
  EXPECT_EQ(U32(kList + 12), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kList + 16), 0xAAAAAAAAu);
  PutU32(GameRecordPtr, 0);
  PutWords(kList, {5, 0, 0xFFFFFFFFu, 0xAAAAAAAAu});
  const auto snapshot = Snapshot();
  AppendChildSlots(kList);
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(ObjectRefTest, TheIdentifierMatchStoresOnlyOnAMatch) {
  const uint32_t o = AddObject(1, 0, true, 0, 0x12345678u);
  // The id is one off, so the 0xEE behind it must survive.
  PutWords(kList, {0x12345679u, 0xEEu});
  EXPECT_EQ(MatchId(o, kList), 1u);
  EXPECT_EQ(U32(kList + 4), 0xEEu);
  PutU32(kList, 0x12345678u);
  EXPECT_EQ(MatchId(o, kList), 0u);
  EXPECT_EQ(U32(kList + 4), o);
}

TEST_F(ObjectRefTest, TheSearchVisitsTheSlotSlotZeroAndTheChildSlotsInOrder) {
  // The result starts from this word, so its low bits appear in each reference found below.
  PutU32(NullObjectRef, 0x00000002u);  // the kind-1 tag stays
  AddObject(0, 0, true, 0, 0x99);
  const uint32_t in_b = AddObject(2, 0, false, 1, 0x55);
  const uint32_t child = AddObject(6, 0, true, 3, 0x66);
  const uint32_t both = AddObject(2, 1, true, 0, 0x99);  // in the slot itself, ahead of slot 0
  SetChildSlots(2, {6});
  constexpr uint32_t kOut = 0x40500200u;
  EXPECT_EQ(Find(0x55, 2, false, kOut), 0x00000002u | kRefValid | (2u << 10) | (1u << 2));
  EXPECT_EQ(U32(kOut), in_b);
  // The mask keeps pool, slot and index. Slot bits of 2 show that the object in slot 2 was met
  // before the one in slot 0 with the same id.
  EXPECT_EQ(Find(0x99, 2, false) & 0x7FFFCu, kRefPoolA | (2u << 10));  // the slot's own object
  (void)both;
  EXPECT_EQ(Find(0x66, 2, false), 0u);
  // Slot 6 is reached only when child slots are asked for; the line above looks for the same id
  // without them and gets 0.
  EXPECT_EQ(Find(0x66, 2, true), kRefValid | kRefPoolA | (6u << 10) | (3u << 2) | 2u);
  (void)child;
  EXPECT_EQ(Find(0x77, 2, true, kOut), 0u);
  EXPECT_EQ(U32(kOut), in_b);  // nothing stored without a match
}

TEST_F(ObjectRefTest, TheSearchSkipsEmptyPlacesAndObjectsWithoutPoolRecord) {
  const uint32_t o = AddObject(1, 0, true, 2, 0x42);
  // Index 0 is an empty place and index 1 has the right id but no pool record, so the search has
  // to go on to index 2.
  PutU32(SlotArea(1) + 0x2000u + 4, ObjectAt(1, 5));  // index 1: an object without pool record
  PutU32(ObjectAt(1, 5) + kObjectId, 0x42);
  EXPECT_EQ(Find(0x42, 1, false) & 0x3FCu, 2u << 2);
  (void)o;
}

}  // namespace
