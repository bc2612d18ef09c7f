// The lookup of a script object by name hash across slots: the asking slot before slot 0 before the linked
// slots, the first table before the second, objects that are not live passed over, linked slots only on
// request (the low byte of the flag), and the search list always released.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_object_lookup_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Sets up slot records with two object tables each and runs the lookup by name hash over them. The
// fixture stubs the search list, the link lookup, the name match and the script call, so a test
// only fills slots through Slot, creates objects through Object and calls Find. Results are read
// from the returned reference and from kFoundOut, and the order and number of stub calls show
// which objects were really considered.
constexpr uint32_t kLayout = 0x48000000u;
constexpr uint32_t kGame = 0x48010000u;
constexpr uint32_t kRecords = 0x48020000u;
constexpr uint32_t kStride = 0x400;
constexpr uint32_t kTables = 0x48100000u;
constexpr uint32_t kObjects = 0x48200000u;
constexpr uint32_t kList = 0x48300000u;
constexpr uint32_t kFoundOut = 0x48400000u;
constexpr uint32_t kStack = 0x48F00000u;
constexpr uint32_t kEmptyRef = 0x00000003u;

class ObjectLookupTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    ctx().r1.u64 = kStack;
    PutU32(sr::kSlotLayoutPtr, kLayout);
    // With two links the routine asks for a five-word list, which fits the asking slot, slot 0,
    // two linked slots and an end mark.
    PutU32(kLayout + sr::kLayoutLinkCount, 2);
    PutU32(sr::kGameRecordPtr, kGame);
    PutU32(kGame + sr::kGameSlotRecords, kRecords);
    PutU32(sr::kSlotRecordStride, kStride);
    PutU32(sr::kEmptyObjectRef, kEmptyRef);
    Stub(addr::WordArray_Init, [this](vela::PPCContext& c, uint8_t*) {
      PutWords(c.r3.u32, {fail_ ? 0 : kList, c.r4.u32, c.r5.u32});
    });
    Stub(addr::ScriptSlot_AppendLinks, [this](vela::PPCContext& c, uint8_t*) {
      // The list has to be closed with -1 before this is called: the links overwrite that mark,
      // and a new one goes behind them.
      uint32_t at = c.r3.u32;
      while (int32_t(U32(at)) != -1) at += 4;
      for (const int32_t s : links_) {
        PutU32(at, uint32_t(s));
        at += 4;
      }
      PutU32(at, uint32_t(-1));
    });
    // r5 points to two words, the wanted hash and a place for the object found. A return of 0
    // means a match.
    Stub(addr::ScriptSlot_MatchObjectName, [this](vela::PPCContext& c, uint8_t*) {
      const bool match = U32(c.r3.u32 + 88) == U32(c.r5.u32);
      if (match) PutU32(c.r5.u32 + 4, c.r3.u32);
      c.r3.u64 = match ? 0 : 1;
    });
    Stub(addr::ScriptVM_CallFunction, [this](vela::PPCContext& c, uint8_t*) {
      // The bits are added to the word already there, so kEmptyRef shows in the result only if the
      // routine stored it first.
      PutU32(c.r3.u32, U32(c.r3.u32) | 0x80000u | (c.r4.u32 & 0xFF) << 2);
    });
    Stub(addr::FixedArray_Release);
  }
  // An object with its name hash, live unless told otherwise; returns its address.
  uint32_t Object(uint32_t hash, bool live = true) {
    const uint32_t obj = kObjects + 0x100 * objects_++;
    // A zero in the pool field is what makes an object count as not live.
    PutU32(obj + sr::kObjectPool, live ? 0x1000 : 0);
    PutU32(obj + 88, hash);
    return obj;
  }
  void Slot(int32_t slot, const std::vector<uint32_t>& first, const std::vector<uint32_t>& second) {
    const uint32_t rec = kRecords + uint32_t(slot) * kStride;
    // Each slot has 0x1000 bytes, split in half, so a table holds up to 512 object addresses.
    const uint32_t t1 = kTables + 0x1000 * uint32_t(slot), t2 = t1 + 0x800;
    PutU32(rec + sr::kSlotFirstCount, uint32_t(first.size()));
    PutU32(rec + sr::kSlotSecondCount, uint32_t(second.size()));
    PutU32(rec + sr::kSlotFirstTable, t1);
    PutU32(rec + sr::kSlotSecondTable, t2);
    if (!first.empty()) PutWords(t1, first);
    if (!second.empty()) PutWords(t2, second);
  }
  uint32_t Find(uint32_t hash, int32_t slot, uint32_t links, uint32_t out = kFoundOut) {
    return CallWith(addr::ScriptObject_FindAcrossSlots, {hash, uint64_t(int64_t(slot)), links, out});
  }
  static uint32_t Ref(uint32_t obj) { return kEmptyRef | 0x80000u | (obj & 0xFF) << 2; }
  std::vector<int32_t> links_;
  bool fail_ = false;
  uint32_t objects_ = 0;
};

TEST_F(ObjectLookupTest, TheAskingSlotComesBeforeSlotZero) {
  const uint32_t mine = Object(0x55), global = Object(0x55);
  Slot(0, {global}, {});
  // The asking slot's object is in its second table and slot 0's is in its first, so the slot
  // order outranks the table order.
  Slot(2, {}, {mine});
  EXPECT_EQ(Find(0x55, 2, 0), Ref(mine));
  EXPECT_EQ(U32(kFoundOut), mine);
  // Slot 1 has no objects, and the search falls through to slot 0.
  EXPECT_EQ(Find(0x55, 1, 0), Ref(global));
  EXPECT_EQ(U32(kFoundOut), global);
  EXPECT_EQ(CallsTo(addr::FixedArray_Release).size(), 2u);
  const auto init = CallsTo(addr::WordArray_Init);
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(uint32_t(init[0].r[1]), 5u);
  EXPECT_EQ(uint32_t(init[0].r[2]), 1u);
}

TEST_F(ObjectLookupTest, TheFirstTableIsSearchedBeforeTheSecondAndDeadObjectsAreSkipped) {
  const uint32_t dead = Object(0x66, false), second = Object(0x66), other = Object(0x67);
  // The null word and the dead object, which has the wanted hash, must be dropped before the name
  // match.
  Slot(1, {0, dead, other}, {second});
  Slot(0, {}, {});
  EXPECT_EQ(Find(0x66, 1, 0), Ref(second));
  EXPECT_EQ(CallsTo(addr::ScriptSlot_MatchObjectName).size(), 2u);  // other, then second
}

TEST_F(ObjectLookupTest, LinkedSlotsAreSearchedOnlyWhenTheLowByteAsks) {
  const uint32_t linked = Object(0x77);
  Slot(0, {}, {});
  Slot(1, {}, {});
  Slot(3, {linked}, {});
  links_ = {3};
  PutU32(kFoundOut, 0xABCD);
  EXPECT_EQ(Find(0x77, 1, 0), 0u);
  // 0x100 is nonzero but its low byte is 0, so it counts as no.
  EXPECT_EQ(Find(0x77, 1, 0x100), 0u);
  // A miss returns 0 and leaves the out word as the caller had it.
  EXPECT_EQ(U32(kFoundOut), 0xABCDu);
  EXPECT_TRUE(CallsTo(addr::ScriptSlot_AppendLinks).empty());
  EXPECT_EQ(Find(0x77, 1, 1), Ref(linked));
}

TEST_F(ObjectLookupTest, NegativeWordsAndEmptySlotsArePassedOver) {
  const uint32_t obj = Object(0x88);
  Slot(0, {}, {});
  Slot(2, {obj}, {});
  // Neither value is -1, which would read as the end of the list. The search must step over -3 and
  // -5 and still reach slot 2.
  links_ = {-5, 2};
  EXPECT_EQ(Find(0x88, -3, 1), Ref(obj));
}

TEST_F(ObjectLookupTest, AFoundObjectWithoutAnOutWordWritesOnlyTheStack) {
  const uint32_t obj = Object(0x99);
  Slot(0, {obj}, {});
  const auto snapshot = Snapshot();
  EXPECT_EQ(Find(0x99, 0, 0, 0), Ref(obj));
  // The 20 bytes are the five-word search list; a null out address must not be written through.
  EXPECT_TRUE(snapshot.ChangesOutside({{kList, 20}, {kStack - 0x200, 0x200}}).empty());
}

TEST_F(ObjectLookupTest, ASearchListTheHeapCannotGiveFindsNothing) {
  Slot(0, {Object(0x99)}, {});
  fail_ = true;
  EXPECT_EQ(Find(0x99, 0, 1), 0u);
  EXPECT_TRUE(CallsTo(addr::ScriptSlot_MatchObjectName).empty());
  // The release still runs when the list has no storage.
  EXPECT_EQ(CallsTo(addr::FixedArray_Release).size(), 1u);
}

}  // namespace registry_object_lookup_test
