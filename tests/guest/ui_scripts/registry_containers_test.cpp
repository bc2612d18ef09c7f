// The registries' containers on synthetic memory: growth by half the capacity, insertion in place on both
// sides of the old end, a value taken from the array itself, erasure and its checks, assignment by size,
// storage past the maximum, and the ordered map's subscript, step back, rotations and hinted insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/map_test_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_containers_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Exercises the registries' growable arrays and ordered map on containers built directly in guest
// memory. Helpers lay out an array's three storage pointers or a map's head and nodes, a guest
// routine is called on them, and the result is read back through the same pointers. Allocation,
// freeing and error raising are stubbed, so the tests can see when storage was requested or given
// up. Two derived fixtures reuse this for entries that own pair arrays and for maps filled by the
// real insertion. Positions hold raw item addresses, so they must be taken again after an array
// gets new storage.
constexpr uint32_t kArray = 0x48000000u, kSource = 0x48000020u, kResult = 0x48000040u, kValue = 0x48000100u;
constexpr uint32_t kMap = 0x48000200u, kKey = 0x48000220u;
constexpr uint32_t kHeap = 0x48100000u;

// A position travels in one 64-bit register: the container's address in the high half, the item's
// in the low half. The routines can thus check that a position belongs to the container they were
// given.
uint64_t Position(uint32_t container, uint32_t item) { return uint64_t(container) << 32 | item; }

class ContainersTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_;
      next_ += (c.r3.u32 + 15) & ~15u;
    });
    // The raising routines are only recorded and return here, so a test can check what a routine
    // does once it has reported an error.
    for (const uint32_t a : {addr::Mem_DeleteObject, addr::Std_LengthError, addr::Std_RaiseException}) Stub(a);
  }
  // A declaration array of the given capacity holding declarations tagged 1..n (their first word).
  void Decls(uint32_t array, uint32_t capacity, const std::vector<uint32_t>& tags) {
    // The storage is taken straight from next_, so it does not appear as an allocation call. Only
    // the first word of each declaration is written.
    const uint32_t storage = next_;
    next_ += capacity * sr::kDeclBytes + 16;
    for (uint32_t i = 0; i < tags.size(); ++i) PutU32(storage + i * sr::kDeclBytes, tags[i]);
    // The array holds its first item at +4, the end of its items at +8 and the end of its storage
    // at +12.
    PutWords(array + 4, {storage, storage + uint32_t(tags.size()) * sr::kDeclBytes, storage + capacity * sr::kDeclBytes});
  }
  // Stops when the pointer equals the end, so an array with all pointers zero gives an empty list.
  std::vector<uint32_t> Tags(uint32_t array) {
    std::vector<uint32_t> out;
    for (uint32_t p = U32(array + 4); p != U32(array + 8); p += sr::kDeclBytes) out.push_back(U32(p));
    return out;
  }
  uint32_t Capacity(uint32_t array) { return (U32(array + 12) - U32(array + 4)) / sr::kDeclBytes; }
  // Reads the first pointer on each call, so the answer stays right after the storage has moved.
  uint32_t At(uint32_t array, uint32_t i) { return U32(array + 4) + i * sr::kDeclBytes; }
  void Insert(uint32_t index, uint32_t count, uint32_t value) {
    CallWith(addr::DeclArray_InsertN, {kArray, Position(kArray, At(kArray, index)), count, value});
  }

  // A map over the given keys as a chain of right children (enough for the walks tested here).
  uint32_t Map(const std::vector<uint32_t>& keys) {
    const uint32_t head = next_;
    next_ += 32;
    // The head doubles as the nil node: its nil byte is set, and every missing child names it.
    PutU8(head + sr::kNodeNil, 1);
    uint32_t parent = head, root = head, prev = head;
    for (const uint32_t k : keys) {
      const uint32_t n = next_;
      next_ += 32;
      // The words are left, parent, right, key and value. Colours are not set, so these maps suit
      // walks and rotations but not a rebalancing insertion. Keys must be given in ascending
      // order, as each one goes to the right of the one before.
      PutWords(n, {head, parent, head, k, k * 10});
      if (parent == head) root = n; else PutU32(parent + sr::kNodeRight, n);
      parent = prev = n;
    }
    // The head's links name the smallest node, the root and the largest. For 10, 20, 30 that is
    // 10, 10 and 30; in an empty map all three name the head itself.
    PutWords(head, {keys.empty() ? head : root, root, keys.empty() ? head : prev});
    PutU32(kMap + sr::kMapHead, head);
    PutU32(kMap + sr::kMapCount, uint32_t(keys.size()));
    return head;
  }

  uint32_t next_ = kHeap;
};

TEST_F(ContainersTest, AFullArrayGrowsByHalfItsCapacityOrToWhatIsNeeded) {
  const struct {
    uint32_t capacity, grown;
  } cases[] = {{10, 15}, {1, 2}, {0, 1}};
  for (const auto& c : cases) {
    std::vector<uint32_t> tags;
    for (uint32_t i = 0; i < c.capacity; ++i) tags.push_back(i + 1);
    if (c.capacity == 0) {
      // An array that never had storage has three zero pointers. Growing it must not free
      // anything.
      PutWords(kArray + 4, {0, 0, 0});
    } else {
      Decls(kArray, c.capacity, tags);
    }
    // Remembered before the call, because growth replaces the pointer and the old storage must be
    // the one freed.
    const uint32_t old = U32(kArray + 4);
    ClearCalls();
    PutU32(kValue, 99);
    CallWith(addr::DeclArray_PushBack, {kArray, kValue});
    EXPECT_EQ(Capacity(kArray), c.grown) << c.capacity;
    tags.push_back(99);
    EXPECT_EQ(Tags(kArray), tags);
    EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16)[0].r3(), c.grown * sr::kDeclBytes);
    EXPECT_EQ(CallsTo(addr::Mem_DeleteObject).size(), c.capacity == 0 ? 0u : 1u);
    if (c.capacity != 0) EXPECT_EQ(CallsTo(addr::Mem_DeleteObject)[0].r3(), old);
  }
}

TEST_F(ContainersTest, InsertionInPlaceOnEitherSideOfTheOldEnd) {
  PutU32(kValue, 7);
  Decls(kArray, 8, {1, 2, 3, 4});
  // Three items move up by two, so part of the tail lands past the old end and the rest shifts
  // inside it.
  Insert(1, 2, kValue);  // the moved tail is longer than the gap
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{1, 7, 7, 2, 3, 4}));
  Decls(kArray, 8, {1, 2, 3});
  // One item moves up by three. The new items cover index 2, which was in use, and indices 3 and
  // 4, which were not.
  Insert(2, 3, kValue);  // the gap reaches past the old end
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{1, 2, 7, 7, 7, 3}));
  EXPECT_TRUE(CallsTo(addr::Mem_AllocAligned16).empty());
  Decls(kArray, 8, {1, 2, 3});
  // The value is item 2, tag 3. Once the tail has moved up by two, that place holds tag 1, so
  // reading it late would insert the wrong item.
  Insert(0, 2, At(kArray, 2));  // the value lies in the array: it is copied first
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{3, 3, 1, 2, 3}));
  Insert(1, 0, kValue);  // nothing to insert
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{3, 3, 1, 2, 3}));
}

TEST_F(ContainersTest, APositionOfAnotherArrayChangesNothing) {
  Decls(kArray, 4, {1, 2});
  Decls(kSource, 4, {5});
  const auto snapshot = Snapshot();
  // The item lies in kArray but the position names kSource, and the mismatch is enough to refuse
  // the insertion.
  CallWith(addr::DeclArray_InsertN, {kArray, Position(kSource, At(kArray, 0)), 1, kValue});
  // Here the container is right but the range runs backwards, from item 1 to item 0.
  CallWith(addr::DeclArray_EraseRange, {kResult, kArray, Position(kArray, At(kArray, 1)), Position(kArray, At(kArray, 0))});
  // The result position and the stack frame may still be written; both arrays and their storage
  // may not.
  EXPECT_TRUE(snapshot.ChangesOutside({{kResult, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ContainersTest, ErasureMovesTheTailDownAndKeepsTheStorage) {
  Decls(kArray, 6, {1, 2, 3, 4, 5});
  const uint32_t first = At(kArray, 1);
  // An empty range erases nothing, yet the result position is still filled in.
  CallWith(addr::DeclArray_EraseRange, {kResult, kArray, Position(kArray, first), Position(kArray, first)});
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(U32(kResult + 4), first);
  // Items 1 and 2 go and tags 4 and 5 move down. The result keeps the address of the first erased
  // item, which now holds the item after the range.
  EXPECT_EQ(CallWith(addr::DeclArray_EraseRange, {kResult, kArray, Position(kArray, first), Position(kArray, At(kArray, 3))}),
            kResult);
  EXPECT_EQ(U32(kResult), kArray);
  EXPECT_EQ(U32(kResult + 4), first);
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{1, 4, 5}));
  CallWith(addr::DeclArray_Clear, {kArray});
  EXPECT_TRUE(Tags(kArray).empty());
  // Clearing moves only the end pointer, so the storage remains for later use.
  EXPECT_EQ(Capacity(kArray), 6u);
}

TEST_F(ContainersTest, AssignmentReusesStorageThatIsLargeEnough) {
  Decls(kSource, 3, {7, 8, 9});
  Decls(kArray, 5, {1, 2, 3, 4});
  const uint32_t storage = U32(kArray + 4);
  CallWith(addr::DeclArray_Assign, {kArray, kSource});  // smaller: assigned over the front, the rest erased
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{7, 8, 9}));
  Decls(kArray, 5, {1});
  // One item is assigned over and the other two are built in the unused storage behind it, as 3
  // fits in the capacity of 5.
  CallWith(addr::DeclArray_Assign, {kArray, kSource});  // within the capacity
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{7, 8, 9}));
  // A capacity of 2 cannot hold three items, so the old storage is given up instead of being
  // extended.
  Decls(kArray, 2, {1});
  const uint32_t small = U32(kArray + 4);
  CallWith(addr::DeclArray_Assign, {kArray, kSource});  // larger: new storage
  EXPECT_EQ(Tags(kArray), (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_NE(U32(kArray + 4), small);
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject).back().r3(), small);
  PutWords(kSource + 4, {0, 0, 0});
  CallWith(addr::DeclArray_Assign, {kArray, kSource});  // an empty source clears
  EXPECT_TRUE(Tags(kArray).empty());
  (void)storage;
  // The array still has storage after being cleared, but a copy is sized by the items, not the
  // capacity.
  CallWith(addr::DeclArray_CopyConstruct, {kResult, kArray});
  EXPECT_EQ(U32(kResult + 4), 0u);  // no storage for nothing
}

TEST_F(ContainersTest, CopiesIntoRawStorageTakeWholeDeclarationsAndSkipANullDestination) {
  Decls(kArray, 4, {11, 22, 33});
  // Gives the remaining 19 words of the 80-byte declaration their own values, so a copy that stops
  // early is noticed.
  for (uint32_t w = 1; w < 20; ++w) PutU32(At(kArray, 1) + 4 * w, 0x2200 + w);
  constexpr uint32_t kRaw = 0x48200000u;
  const auto before = Snapshot();
  // The result is the end of the copied items, where a caller would continue building.
  EXPECT_EQ(CallWith(addr::DeclArray_CopyUninit,
                     {Position(kArray, At(kArray, 1)), Position(kArray, At(kArray, 3)), kRaw}),
            kRaw + 2 * sr::kDeclBytes);
  for (uint32_t w = 0; w < 2 * sr::kDeclBytes; w += 4) EXPECT_EQ(U32(kRaw + w), U32(At(kArray, 1) + w)) << w;
  EXPECT_TRUE(before.ChangesOutside({{kRaw, 2 * sr::kDeclBytes}}).empty());
  const auto untouched = Snapshot();
  // The destination still advances by one declaration, from 0 to 80, although nothing is stored.
  EXPECT_EQ(CallWith(addr::DeclArray_CopyUninit, {Position(kArray, At(kArray, 0)), Position(kArray, At(kArray, 1)), 0}),
            sr::kDeclBytes)
      << "the end still counts the element";
  EXPECT_TRUE(untouched.Changes().empty()) << "a null destination is not written";
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ContainersTest, StoragePastTheMaximumRaises) {
  // At 80 bytes each, 53687091 declarations take 4294967280 bytes, which still fits in 32 bits.
  // One more would wrap round to a tiny size, so the count is refused before it is multiplied.
  EXPECT_EQ(CallWith(addr::DeclArray_AllocateStorage, {kArray, 53687092}), 0u);
  EXPECT_EQ(CallsTo(addr::Std_LengthError).size(), 1u);
  // Zero is no error but also gives no storage. The result tells whether there is storage to fill.
  EXPECT_EQ(CallWith(addr::DeclArray_AllocateStorage, {kArray, 0}), 0u);
  EXPECT_EQ(CallWith(addr::DeclArray_AllocateStorage, {kArray, 2}), 1u);
  // New storage holds no items yet, so the end equals the start while the capacity end lies 2 x 80
  // bytes on.
  EXPECT_EQ(U32(kArray + 8), U32(kArray + 4));
  EXPECT_EQ(U32(kArray + 12), U32(kArray + 4) + 160);
  ClearCalls();
  // The lower allocation routine makes its own size check and raises an exception object instead
  // of the length error.
  CallWith(addr::DeclArray_Allocate, {53687092});
  ASSERT_EQ(CallsTo(addr::Std_RaiseException).size(), 1u);
  EXPECT_EQ(U32(CallsTo(addr::Std_RaiseException)[0].r3()), 0x820233C4u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocAligned16).empty());
}

TEST_F(ContainersTest, TheSubscriptInsertsAnAbsentKeyWithValueZeroOnce) {
  const uint32_t head = Map({});
  // Does the least a linked insertion must do: builds the node from the pair at r7, makes the head
  // name it as smallest, root and largest, sets the count and returns the position through r3.
  Stub(addr::HashIndexMap_InsertAt, [this, head](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r6.u32, head);  // into an empty map: under the head, as the root
    EXPECT_EQ(c.r5.u32 & 0xFF, 1u);
    const uint32_t n = next_;
    next_ += 32;
    PutWords(n, {head, head, head, U32(c.r7.u32), U32(c.r7.u32 + 4)});
    PutWords(head, {n, n, n});
    PutU32(kMap + sr::kMapCount, 1);
    PutWords(c.r3.u32, {c.r4.u32, n});
  });
  PutU32(kKey, 42);
  // The subscript returns the address of the value word inside the node, so the key is 4 bytes
  // before it and the node starts 16 bytes before it.
  const uint32_t value = CallWith(addr::HashIndexMap_Subscript, {kMap, kKey});
  EXPECT_EQ(U32(value), 0u);
  EXPECT_EQ(U32(value - 4), 42u);
  EXPECT_EQ(U32(head + sr::kNodeParent), value - 16);
  // The second lookup finds the key, so the address and count stay the same and the linked
  // insertion is not called again.
  EXPECT_EQ(CallWith(addr::HashIndexMap_Subscript, {kMap, kKey}), value);
  EXPECT_EQ(U32(kMap + sr::kMapCount), 1u);
  EXPECT_EQ(CallsTo(addr::HashIndexMap_InsertAt).size(), 1u);
}

TEST_F(ContainersTest, HintedInsertionLinksNextToTheHintOrFallsBack) {
  Map({10, 20, 30});
  const uint32_t head = U32(kMap + sr::kMapHead);
  const uint32_t n10 = U32(head + sr::kNodeLeft), n20 = U32(n10 + sr::kNodeRight), n30 = U32(n20 + sr::kNodeRight);
  Stub(addr::HashIndexMap_InsertAt);
  Stub(addr::HashIndexMap_Insert);
  // Answers the side flag and parent passed to the linked insertion, 1 meaning the left side. An
  // empty list means the hint did not fit and the ordinary insertion was used.
  const auto hinted = [&](uint32_t hint, uint32_t key) {
    ClearCalls();
    PutWords(kValue, {key, 0});
    CallWith(addr::HashIndexMap_InsertHint, {kResult, kMap, Position(kMap, hint), kValue});
    const auto at = CallsTo(addr::HashIndexMap_InsertAt);
    return at.empty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{at[0].r5() & 0xFF, at[0].r6()};
  };
  EXPECT_EQ(hinted(n10, 5), (std::vector<uint32_t>{1, n10}));    // before the first node
  EXPECT_EQ(hinted(head, 35), (std::vector<uint32_t>{0, n30}));  // after the largest
  // 25 lies between 20 and 30. Node 20 already has 30 as its right child, so the free place is on
  // the left of 30.
  EXPECT_EQ(hinted(n30, 25), (std::vector<uint32_t>{1, n30}));   // between the predecessor and the hint
  EXPECT_EQ(hinted(n20, 15), (std::vector<uint32_t>{1, n20}));
  EXPECT_EQ(hinted(n20, 20), (std::vector<uint32_t>{}));         // present: the ordinary insertion
  EXPECT_EQ(CallsTo(addr::HashIndexMap_Insert).size(), 1u);
  // 50 is larger than the node after the hint, so the place next to the hint would break the
  // order.
  EXPECT_EQ(hinted(n10, 50), (std::vector<uint32_t>{}));
}

TEST_F(ContainersTest, TheStepBackReachesTheLargestFromTheHead) {
  Map({10, 20, 30});
  const uint32_t head = U32(kMap + sr::kMapHead);
  const uint32_t n10 = U32(head + sr::kNodeLeft), n30 = U32(head + sr::kNodeRight);
  PutWords(kResult, {kMap, head});
  // The head stands for the end position, and its right link leads straight to the largest node.
  CallWith(addr::HashIndexMap_IterDecrement, {kResult});
  EXPECT_EQ(U32(kResult + 4), n30);
  // Node 30 has no left child, so the step climbs to its parent.
  CallWith(addr::HashIndexMap_IterDecrement, {kResult});
  EXPECT_EQ(U32(U32(kResult + 4) + sr::kNodeKey), 20u);
  PutWords(kResult, {kMap, n10});
  CallWith(addr::HashIndexMap_IterDecrement, {kResult});  // from the first node: reported, left in place
  EXPECT_EQ(U32(kResult + 4), n10);
}

TEST_F(ContainersTest, RotationsKeepTheOrderAndMoveTheRoot) {
  Map({10, 20, 30});
  const uint32_t head = U32(kMap + sr::kMapHead);
  const uint32_t n10 = U32(head + sr::kNodeLeft), n20 = U32(n10 + sr::kNodeRight), n30 = U32(n20 + sr::kNodeRight);
  // Node 20 takes the root's place with 10 on its left and 30 on its right. The former left child
  // of 20, here nil, becomes the right child of 10.
  CallWith(addr::HashIndexMap_RotateLeft, {kMap, n10});
  EXPECT_EQ(U32(head + sr::kNodeParent), n20);
  EXPECT_EQ(U32(n20 + sr::kNodeLeft), n10);
  EXPECT_EQ(U32(n20 + sr::kNodeRight), n30);
  EXPECT_EQ(U32(n10 + sr::kNodeParent), n20);
  EXPECT_EQ(U32(n10 + sr::kNodeRight), head);
  EXPECT_EQ(U32(n20 + sr::kNodeParent), head);
  // The opposite turn about the new root restores the chain, so both directions are checked for
  // links, parents and the head's root link.
  CallWith(addr::HashIndexMap_RotateRight, {kMap, n20});
  EXPECT_EQ(U32(head + sr::kNodeParent), n10);
  EXPECT_EQ(U32(n10 + sr::kNodeRight), n20);
  EXPECT_EQ(U32(n20 + sr::kNodeLeft), head);
  EXPECT_EQ(U32(n20 + sr::kNodeParent), n10);
}

}  // namespace registry_containers_test

namespace registry_containers_test {

// The named-entry table's kinds: 32-byte entries whose pair arrays are copied with them, and 8-byte pairs.
class EntryContainersTest : public ContainersTest {
 protected:
  void SetUp() override {
    ContainersTest::SetUp();
    Stub(addr::Array32_Allocate, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_;
      next_ += c.r3.u32 * sr::kEntryBytes + 16;
    });
    // Destruction is recorded but leaves the memory alone, so entries and pairs can still be read
    // after it.
    Stub(addr::NamedEntry_DestroyRange);
  }
  // An entry tagged by its name hash, with its pairs.
  void PutEntry(uint32_t at, uint32_t tag, const std::vector<uint32_t>& pair_words) {
    // Four different words made from the tag, so a swapped or missing word shows up in the copy.
    PutWords(at, {tag, tag + 1, tag + 2, tag + 3});
    const uint32_t pairs = next_;
    next_ += 0x40;
    if (!pair_words.empty()) PutWords(pairs, pair_words);
    // An entry embeds its own array, with the same three pointers. An empty list makes the first
    // two equal but still gives the entry storage.
    PutWords(at + sr::kEntryPairs + 4, {pairs, pairs + 4 * uint32_t(pair_words.size()), pairs + 0x40});
  }
  std::vector<uint32_t> Pairs(uint32_t entry) {
    std::vector<uint32_t> out;
    for (uint32_t p = U32(entry + 20); p != U32(entry + 24); p += 4) out.push_back(U32(p));
    return out;
  }
};

TEST_F(EntryContainersTest, AnAppendedEntryGetsItsOwnCopyOfThePairs) {
  PutWords(kArray + 4, {0, 0, 0});
  PutEntry(kValue, 0x100, {5, 0x08000001u});
  CallWith(addr::NamedEntryArray_PushBack, {kArray, kValue});
  CallWith(addr::NamedEntryArray_PushBack, {kArray, kValue});  // a full array of 1 grows to 2
  const uint32_t first = U32(kArray + 4);
  EXPECT_EQ((U32(kArray + 12) - first) / sr::kEntryBytes, 2u);
  EXPECT_EQ((U32(kArray + 8) - first) / sr::kEntryBytes, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = first + i * sr::kEntryBytes;
    EXPECT_EQ(U32(e + sr::kEntryBlock), 0x102u);  // the block pointer, not the block
    EXPECT_EQ(Pairs(e), (std::vector<uint32_t>{5, 0x08000001u}));
    // The pair storage must differ from the source's. If it were shared, destroying either entry
    // would leave the other with freed pairs.
    EXPECT_NE(U32(e + 20), U32(kValue + 20));
  }
  const auto destroyed = CallsTo(addr::NamedEntry_DestroyRange);
  ASSERT_FALSE(destroyed.empty());  // the old storage's entries, then the temporaries
  EXPECT_EQ(CallsTo(addr::Array32_Allocate).back().r3(), 2u);
}

TEST_F(EntryContainersTest, ErasedEntriesAreAssignedDownAndTheTailDestroyed) {
  const uint32_t storage = next_;
  next_ += 4 * sr::kEntryBytes;
  for (uint32_t i = 0; i < 3; ++i) PutEntry(storage + i * sr::kEntryBytes, 0x100 * (i + 1), {i, i});
  // Three entries in room for four. The storage is set up by hand, so each entry's pairs can be
  // told apart by their index.
  PutWords(kArray + 4, {storage, storage + 3 * sr::kEntryBytes, storage + 4 * sr::kEntryBytes});
  // Entry 0 is erased: entries 1 and 2 are assigned one place down, pairs included. The last place
  // then holds a leftover, and that is the only entry destroyed.
  CallWith(addr::NamedEntryArray_EraseRange,
           {kResult, kArray, Position(kArray, storage), Position(kArray, storage + sr::kEntryBytes)});
  EXPECT_EQ(U32(kArray + 8), storage + 2 * sr::kEntryBytes);
  EXPECT_EQ(U32(storage), 0x200u);
  EXPECT_EQ(Pairs(storage), (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(U32(storage + sr::kEntryBytes), 0x300u);
  const auto destroyed = CallsTo(addr::NamedEntry_DestroyRange);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].r3(), storage + 2 * sr::kEntryBytes);
  EXPECT_EQ(destroyed[0].r4(), storage + 3 * sr::kEntryBytes);
  CallWith(addr::NamedEntryArray_Clear, {kArray});
  EXPECT_EQ(U32(kArray + 8), storage);
}

TEST_F(EntryContainersTest, PairsAppendInPlaceOrGrowAndKeepTheirBounds) {
  PutWords(kArray + 4, {0, 0, 0});
  // Growth by half gives 1, then 2 because half of 1 is 0, then 2 + 1 = 3, so each of these three
  // appends needs new storage.
  for (uint32_t i = 0; i < 3; ++i) {
    PutWords(kValue, {i, 0x08000000u | i});
    CallWith(addr::InstancePairArray_PushBack, {kArray, kValue});
  }
  const uint32_t first = U32(kArray + 4);
  EXPECT_EQ((U32(kArray + 8) - first) / 8, 3u);
  EXPECT_EQ((U32(kArray + 12) - first) / 8, 3u);  // 0 -> 1 -> 2 -> 3
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(first + 8 * i + 4), 0x08000000u | i);
  // At 8 bytes a pair, this count is exactly 2 to the power 32 bytes, which would wrap to 0. One
  // pair fewer would fit.
  EXPECT_EQ(CallWith(addr::InstancePairArray_AllocateStorage, {kSource, 0x20000000u}), 0u);
  EXPECT_EQ(CallsTo(addr::Std_LengthError).size(), 1u);
  CallWith(addr::InstancePairArray_Allocate, {0x20000000u});
  EXPECT_EQ(CallsTo(addr::Std_RaiseException).size(), 1u);
  CallWith(addr::InstancePairArray_Allocate, {4});
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16).back().r3(), 32u);
}

}  // namespace registry_containers_test

namespace registry_containers_test {

// Maps made empty as the engine makes them (a black head node marked nil whose links name itself), filled through
// the insertion from the root with the real linked insertion and rotations.
class MapInsertTest : public ContainersTest {
 protected:
  uint32_t EmptyMap(uint32_t map) {
    const uint32_t head = next_;
    next_ += 32;
    PutWords(head, {head, head, head, 0, 0});
    PutU8(head + map_test::kColour, map_test::kBlack);
    PutU8(head + map_test::kNil, 1);
    // A map keeps its head at +4 and its count at +8.
    PutWords(map, {0, head, 0});
    return head;
  }
  // Inserts (key, key x 10); the result's node and flag.
  std::pair<uint32_t, uint8_t> Insert(uint32_t map, uint32_t key) {
    PutWords(kValue, {key, key * 10});
    // The third word is filled with 0xEE bytes, so the flag byte at +8 reads as 0 or 1 only if the
    // routine wrote it.
    PutWords(kResult, {0, 0, 0xEEEEEEEEu});
    EXPECT_EQ(CallWith(addr::HashIndexMap_Insert, {kResult, map, kValue}), kResult);
    EXPECT_EQ(U32(kResult), map);
    return {U32(kResult + 4), U8(kResult + 8)};
  }
};

TEST_F(MapInsertTest, LinkedInsertionIntoAnEmptyMapMakesABlackRoot) {
  const uint32_t head = EmptyMap(kMap);
  PutWords(kValue, {42, 420});
  const auto before = Snapshot();
  // Side 1 under the head is how an insertion into an empty map is asked for; the new node becomes
  // the root.
  EXPECT_EQ(CallWith(addr::HashIndexMap_InsertAt, {kResult, kMap, 1, head, kValue}), kResult);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocAligned16}));
  // Three links, the key and the value take 20 bytes; the colour and nil bytes bring the node to
  // 24 with padding.
  EXPECT_EQ(Calls()[0].r3(), 24u);
  const uint32_t node = head + 32;
  EXPECT_EQ((std::vector<uint32_t>{U32(node), U32(node + 4), U32(node + 8), U32(node + 12), U32(node + 16)}),
            (std::vector<uint32_t>{head, head, head, 42, 420}));
  EXPECT_EQ(U8(node + map_test::kColour), map_test::kBlack);
  EXPECT_EQ(U8(node + map_test::kNil), 0u);
  // A single node is the smallest, the root and the largest at once.
  EXPECT_EQ((std::vector<uint32_t>{U32(head), U32(head + 4), U32(head + 8)}), (std::vector<uint32_t>{node, node, node}));
  EXPECT_EQ((std::vector<uint32_t>{U32(kResult), U32(kResult + 4)}), (std::vector<uint32_t>{kMap, node}));
  EXPECT_EQ(U32(kMap + 8), 1u);
  EXPECT_TRUE(before
                  .ChangesOutside({{kStackTop - kStackSize, kStackSize},
                                   {node, 24},
                                   {head, 12},
                                   {kMap + 8, 4},
                                   {kResult, 8}})
                  .empty());

  // A second node as the root's left child: red, and the new smallest.
  PutWords(kValue, {7, 70});
  // The parent is black, so the new red node breaks no rule and no rotation is needed. Only the
  // head's link to the smallest changes; the largest is still the root.
  CallWith(addr::HashIndexMap_InsertAt, {kResult, kMap, 1, node, kValue});
  const uint32_t left = U32(kResult + 4);
  EXPECT_EQ(U32(node + map_test::kLeft), left);
  EXPECT_EQ(U32(left + map_test::kParent), node);
  EXPECT_EQ(U8(left + map_test::kColour), map_test::kRed);
  EXPECT_EQ(U32(head + map_test::kLeft), left);
  EXPECT_EQ(U32(head + map_test::kRight), node);
  EXPECT_EQ(map_test::CheckedKeys(base(), kMap), (std::vector<uint32_t>{7, 42}));
}

TEST_F(MapInsertTest, InsertionFromTheRootKeepsARedBlackTreeAndRefusesAPresentKey) {
  EmptyMap(kMap);
  // The mixed order makes the tree grow on both sides and inwards. 0 and 0xFFFFFFFF test that keys
  // compare as unsigned numbers, since a signed comparison would put the second before the first.
  // Key times ten wraps in 32 bits for it, the same on both sides of the check.
  const uint32_t keys[] = {50, 20, 70, 10, 30, 60, 80, 25, 27, 26, 5, 1, 90, 95, 99, 0, 0xFFFFFFFFu, 28, 29, 24};
  std::vector<uint32_t> inserted;
  for (const uint32_t k : keys) {
    SCOPED_TRACE(k);
    const auto [node, flag] = Insert(kMap, k);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(U32(node + map_test::kKey), k);
    EXPECT_EQ(U32(node + map_test::kValue), k * 10);
    inserted.push_back(k);
    std::sort(inserted.begin(), inserted.end());
    // Checked after every insertion, so a failure names the key that broke the tree.
    EXPECT_EQ(map_test::CheckedKeys(base(), kMap), inserted);
  }
  for (const uint32_t k : {27u, 0u, 0xFFFFFFFFu, 50u}) {
    SCOPED_TRACE(k);
    ClearCalls();
    // Taken before the helper writes its own input and result words, which is why those two ranges
    // are excepted below.
    const auto before = Snapshot();
    const auto [node, flag] = Insert(kMap, k);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(U32(node + map_test::kKey), k) << "the present node";
    EXPECT_EQ(U32(node + map_test::kValue), k * 10) << "keeps its value";
    EXPECT_TRUE(CallsTo(addr::Mem_AllocAligned16).empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {kValue, 8}, {kResult, 12}}).empty());
  }
}

TEST_F(MapInsertTest, ALinkPastTheMaximumCountRaisesTheLengthError) {
  const uint32_t head = EmptyMap(kMap);
  // The count alone is set, without any nodes, because the limit is checked against it. 0xFFFFFFFF
  // / 8 is 536870911, so a count of 536870910 is refused and one lower still accepts a last node.
  PutU32(kMap + 8, 0xFFFFFFFFu / 8 - 1);
  PutWords(kValue, {1, 2});
  const auto before = Snapshot();
  CallWith(addr::HashIndexMap_InsertAt, {kResult, kMap, 1, head, kValue});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Std_LengthError}));
  // The error comes before any link or count is touched, so the map stays as it was.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  ClearCalls();
  PutU32(kMap + 8, 0xFFFFFFFFu / 8 - 2);
  CallWith(addr::HashIndexMap_InsertAt, {kResult, kMap, 1, head, kValue});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocAligned16}));
}

TEST_F(MapInsertTest, CopiesTakeEveryKeyValueAndColourIntoNewNodes) {
  EmptyMap(kMap);
  for (const uint32_t k : {8u, 4u, 12u, 2u, 6u, 10u, 14u, 1u, 3u}) Insert(kMap, k);
  constexpr uint32_t kCopy = 0x48000300u;
  // The copy needs its own empty map first, because its nil links must name its own head and not
  // the source's.
  const uint32_t copy_head = EmptyMap(kCopy);
  ClearCalls();
  CallWith(addr::HashIndexMap_CopyTree, {kCopy, kMap});
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16).size(), 9u);
  EXPECT_EQ(map_test::CheckedKeys(base(), kCopy), (std::vector<uint32_t>{1, 2, 3, 4, 6, 8, 10, 12, 14}));
  // The same shape and colours, node for node, none of them shared.
  std::vector<std::pair<uint32_t, uint32_t>> pairs{{U32(U32(kMap + 4) + 4), U32(copy_head + 4)}};
  while (!pairs.empty()) {
    const auto [from, to] = pairs.back();
    pairs.pop_back();
    ASSERT_EQ(U8(from + map_test::kNil), U8(to + map_test::kNil));
    // Nil nodes end a branch. They are the two heads, so their keys and links are not compared.
    if (U8(from + map_test::kNil) != 0) continue;
    EXPECT_NE(from, to);
    EXPECT_EQ(U32(to + map_test::kKey), U32(from + map_test::kKey));
    EXPECT_EQ(U32(to + map_test::kValue), U32(from + map_test::kValue));
    EXPECT_EQ(U8(to + map_test::kColour), U8(from + map_test::kColour));
    pairs.push_back({U32(from + map_test::kLeft), U32(to + map_test::kLeft)});
    pairs.push_back({U32(from + map_test::kRight), U32(to + map_test::kRight)});
  }
  // A nil source gives the map's head and allocates nothing.
  ClearCalls();
  // The answer is the copy's head, not the nil node passed in, so a missing child in the source
  // becomes a proper nil link in the copy.
  EXPECT_EQ(CallWith(addr::HashIndexMap_CopyNodes, {kCopy, U32(kMap + 4), copy_head}), copy_head);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace registry_containers_test
