// The named-entry table's records and lookups: the fixed arrays and their allocation modes, an entry's key
// and release, the lookups by name (entries before aliases, lowest index first), by formatted value and by
// content (hash and length field), the map lookup they use and the code block of an entry reference.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_named_entries_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Checks the named-entry table piece by piece: its fixed arrays, single entries, the lookups, and
// then building and resetting the whole table. The first fixture writes entries and search trees
// straight into guest memory and stubs hashing, formatting and allocation with simple formulas, so
// expected values can be worked out by hand. The derived fixture swaps in an allocator that hands
// out junk-filled blocks, which shows what construction really clears. Lookups write their
// reference to kOut, and most tests compare memory snapshots to show that nothing else was
// touched.
constexpr uint32_t kTable = 0x45000000u;
constexpr uint32_t kEntries = 0x45010000u;
constexpr uint32_t kNodes = 0x45020000u;
constexpr uint32_t kBlocks = 0x45030000u;
constexpr uint32_t kFixed = 0x45040000u;
constexpr uint32_t kData = 0x45050000u;
constexpr uint32_t kText = 0x45060000u;
constexpr uint32_t kOut = 0x45070000u;
constexpr uint32_t kStack = 0x45F00000u;
// The lookups' answer for a miss: the low 18 bits set, without the 0x04000000 that marks an entry
// reference.
constexpr uint32_t kNone = 0x0003FFFFu;

// Only the first letter and the length count: "ab" gives 0x61002 and "zz" gives 0x7A002. Two names
// with the same first letter and length collide, so names meant to differ within a test must
// differ in one of these. An empty name gives 0.
uint32_t NameHash(const std::string& name) { return name.empty() ? 0 : uint32_t(name[0]) * 0x1000u + uint32_t(name.size()); }

class NamedEntriesTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    ctx().r1.u64 = kStack;
    Stub(addr::HashStringNoCase, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NameHash(String(c.r3.u32)); });
    // The hash is made from the block's address, not its contents, so a test can predict it
    // without filling the block.
    Stub(addr::ScriptCode_ContentHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0xC0DEu; });
    Stub(addr::ScriptMem_Free);
    // The returned address carries the requested size, so checking the data pointer also checks
    // the byte count. The tagged allocator adds 0x8000, which tells the two apart.
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kData + c.r3.u32; });
    Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kData + 0x8000 + c.r3.u32; });
    Stub(addr::FormatValueIfSet, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, "v" + std::to_string(c.r4.u32));
    });
    // The two heads are 0x100 bytes apart and nodes take 24 bytes each, so the first map has room
    // for nine nodes before it would reach the second map's head.
    EmptyMap(kTable + sr::kTableContentMap, kNodes);
    EmptyMap(kTable + sr::kTableAliasMap, kNodes + 0x100);
  }
  uint32_t Do(uint32_t routine, const std::vector<uint64_t>& args) { return CallWith(routine, args); }
  uint32_t Text(const std::string& s) {
    PutString(kText + text_used_, s);
    const uint32_t at = kText + text_used_;
    text_used_ += uint32_t(s.size()) + 1;
    return at;
  }
  void EmptyMap(uint32_t map, uint32_t head) {
    PutU32(map + sr::kMapHead, head);
    PutU32(map + sr::kMapCount, 0);
    // All three links of an empty map's head point back to the head, and its nil byte marks it as
    // the end of every search path.
    PutWords(head, {head, head, head, 0, 0});
    PutU8(head + sr::kNodeNil, 1);
  }
  // A map holding the sorted keys as a chain to the right (a valid search tree).
  void FillMap(uint32_t map, const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    const uint32_t head = U32(map + sr::kMapHead);
    uint32_t parent = head;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const uint32_t node = head + 24 * uint32_t(i + 1);
      // The words are left, parent, right, key and value. Left and right start at the head, which
      // stands for no child.
      PutWords(node, {head, parent, head, pairs[i].first, pairs[i].second});
      PutU8(node + sr::kNodeNil, 0);
      // The first node becomes the root through the head's parent link. The head's other two links
      // keep pointing to itself, so the map serves searches from the root, not walks from either
      // end.
      if (parent == head) PutU32(head + sr::kNodeParent, node);
      else PutU32(parent + sr::kNodeRight, node);
      parent = node;
    }
    PutU32(map + sr::kMapCount, uint32_t(pairs.size()));
  }
  // Entries with the given name hashes; entry i's block holds a header of `lengths[i]` words.
  void Entries(const std::vector<uint32_t>& names, const std::vector<uint32_t>& lengths = {}) {
    for (uint32_t i = 0; i < names.size(); ++i) {
      const uint32_t e = kEntries + 32 * i;
      const uint32_t block = kBlocks + 0x100 * i;
      // The content word is 0x100 plus the index and the pair vector is empty.
      PutWords(e, {names[i], 0x100u + i, block, i, 0, 0, 0, 0});
      // Entries without a given length get 4 words; the length sits from bit 20 up, so 6 words are
      // 0x00600000.
      PutU32(block, (i < lengths.size() ? lengths[i] : 4) << 20);
    }
    // With no names the first pointer is 0 while the others are kEntries, so a routine has to take
    // the null first pointer as empty; last minus first would not come to zero.
    PutWords(kTable, {0, names.empty() ? 0 : kEntries, kEntries + 32 * uint32_t(names.size()),
                      kEntries + 32 * uint32_t(names.size())});
  }
  uint32_t text_used_ = 0;
};

// Mode 1 takes plain heap storage, mode 2 tagged storage with a type, and mode 0 none at all.
// Three elements need 48, 3 or 12 bytes for 16-byte items, bytes and words.
TEST_F(NamedEntriesTest, FixedArraysAllocateByMode) {
  struct Case { const char* name; uint32_t routine; uint32_t mode; uint32_t bytes; uint32_t type; uint32_t data; };
  const Case cases[] = {
      {"16 heap", addr::FixedArray_Init16, 1, 48, 0, kData + 48},
      {"bytes heap", addr::FixedArray_InitBytes, 1, 3, 0, kData + 3},
      {"words tagged", addr::FixedArray_InitWords, 2, 12, sr::kFixedTypeWords, kData + 0x8000 + 12},
      {"16 tagged", addr::FixedArray_Init16, 2, 48, sr::kFixedType16, kData + 0x8000 + 48},
      {"bytes tagged", addr::FixedArray_InitBytes, 2, 3, sr::kFixedTypeBytes, kData + 0x8000 + 3},
      {"words none", addr::FixedArray_InitWords, 0, 0, 0, 0xDEADBEEFu},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // The marker in the data word must survive mode 0, which sets the count and mode but leaves
    // the pointer alone.
    PutWords(kFixed, {0xDEADBEEFu, 0, 0});
    const auto snapshot = Snapshot();
    Do(c.routine, {kFixed, 3, c.mode});
    EXPECT_EQ(U32(kFixed), c.data) << c.name;
    EXPECT_EQ(U32(kFixed + 4), 3u) << c.name;
    EXPECT_EQ(U32(kFixed + 8), c.mode) << c.name;
    EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), c.mode == 1 ? 1u : 0u) << c.name;
    const auto tagged = CallsTo(addr::EngineAlloc_Thunk);
    ASSERT_EQ(tagged.size(), c.mode == 2 ? 1u : 0u) << c.name;
    if (!tagged.empty()) {
      EXPECT_EQ(tagged[0].r3(), c.bytes);
      EXPECT_EQ(uint32_t(tagged[0].r[1]), sr::kFixedFileTag);
      EXPECT_EQ(uint32_t(tagged[0].r[2]), 22u);
      EXPECT_EQ(uint32_t(tagged[0].r[3]), c.type);
      EXPECT_EQ(uint32_t(tagged[0].r[4]), sr::kFixedTag);
    }
    // Only the 12-byte header may change: the new storage is not cleared here, that is left to the
    // caller.
    EXPECT_TRUE(snapshot.ChangesOutside({{kFixed, 12}}).empty()) << c.name;
  }
}

TEST_F(NamedEntriesTest, ConstructVectorsEmptiesEveryHeaderButItsFirstWord) {
  PutWords(kFixed, {kData, 2, 1});
  // Twelve words make three 16-byte headers, one more than the array's count of 2.
  std::vector<uint32_t> junk(12, 0x5A5A5A5Au);
  PutWords(kData, junk);
  const auto snapshot = Snapshot();
  Do(addr::FixedArray_ConstructVectors, {kFixed});
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U32(kData + 16 * i), 0x5A5A5A5Au);
    for (uint32_t w = 1; w < 4; ++w) EXPECT_EQ(U32(kData + 16 * i + 4 * w), 0u);
  }
  EXPECT_EQ(U32(kData + 32), 0x5A5A5A5Au);  // a third header is not the array's
  EXPECT_TRUE(snapshot.ChangesOutside({{kData, 32}}).empty());
}

TEST_F(NamedEntriesTest, SetKeyStoresNameHashBlockAndContentHash) {
  const uint32_t e = kEntries;
  PutWords(e, {1, 2, 3, 77});
  // The third argument, 0x999, appears in none of the words checked below. The entry's fourth
  // word, 77, is not part of the key and has to stay.
  Do(addr::NamedEntry_SetKey, {e, Text("intro"), 0x999, kBlocks});
  EXPECT_EQ(U32(e), NameHash("intro"));
  EXPECT_EQ(U32(e + 4), kBlocks ^ 0xC0DEu);
  EXPECT_EQ(U32(e + 8), kBlocks);
  EXPECT_EQ(U32(e + 12), 77u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::HashStringNoCase, addr::ScriptCode_ContentHash}));
}

TEST_F(NamedEntriesTest, ClearReturnsTheBlockAndErasesThePairsKeepingTheirStorage) {
  const uint32_t e = kEntries;
  // The pair vector starts with two 8-byte pairs and room for four.
  PutWords(e, {5, 6, kBlocks, 9, 0, kData, kData + 16, kData + 32});
  const auto snapshot = Snapshot();
  Do(addr::NamedEntry_Clear, {e});
  EXPECT_EQ(U32(e), 0u);
  EXPECT_EQ(U32(e + 4), 0u);
  EXPECT_EQ(U32(e + 8), 0u);
  EXPECT_EQ(U32(e + 12), 9u);
  EXPECT_EQ(U32(e + 20), kData);
  // Moving last back to first drops the pairs, while the storage and its end stay for reuse.
  EXPECT_EQ(U32(e + 24), kData);
  EXPECT_EQ(U32(e + 28), kData + 32);
  const auto freed = CallsTo(addr::ScriptMem_Free);
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0].r3(), kBlocks);
  EXPECT_TRUE(snapshot.ChangesOutside({{e, 32}}).empty());
}

TEST_F(NamedEntriesTest, ClearOfAnEntryWithoutABlockFreesNothing) {
  PutWords(kEntries, {5, 6, 0, 9, 0, 0, 0, 0});
  Do(addr::NamedEntry_Clear, {kEntries});
  EXPECT_TRUE(CallsTo(addr::ScriptMem_Free).empty());
}

TEST_F(NamedEntriesTest, MapFindGivesTheKeysNodeOrTheHead) {
  const uint32_t map = kTable + sr::kTableAliasMap;
  FillMap(map, {{10, 100}, {20, 200}, {30, 300}});
  const uint32_t head = U32(map + sr::kMapHead);
  // A hit is the node itself, the first at head + 24. The misses lie below all keys, between two
  // and above all; for 25 a search can stop at 30's node, which must still be rejected.
  const std::pair<uint32_t, uint32_t> cases[] = {{10, head + 24}, {20, head + 48}, {30, head + 72},
                                                  {5, head}, {25, head}, {40, head}};
  for (const auto& [key, node] : cases) {
    // The key is passed by address, and the result is two words, the map and the node.
    PutU32(kData, key);
    Do(addr::HashIndexMap_Find, {kOut, map, kData});
    EXPECT_EQ(U32(kOut), map) << key;
    EXPECT_EQ(U32(kOut + 4), node) << key;
  }
}

TEST_F(NamedEntriesTest, FindByNameGivesTheLowestEntryThenTheAlias) {
  // Entries 1 and 2 share a name, and the alias for "ab" points to entry 0. The answer 0x04000001
  // therefore shows both rules at once: entries win over aliases, and the lower index wins among
  // entries.
  Entries({NameHash("b"), NameHash("ab"), NameHash("ab")});
  FillMap(kTable + sr::kTableAliasMap, {{NameHash("ab"), 0x04000000u | 0}, {NameHash("zz"), 0x04000002u}});
  struct Case { const char* name; uint32_t expect; };
  const Case cases[] = {{"ab", 0x04000001u}, {"b", 0x04000000u}, {"zz", 0x04000002u}, {"q", kNone}, {"", kNone}};
  for (const Case& c : cases) {
    PutU32(kOut, 0);
    const uint32_t text = Text(c.name);
    const auto snapshot = Snapshot();
    Do(addr::NamedEntryTable_FindByName, {kOut, kTable, text});
    EXPECT_EQ(U32(kOut), c.expect) << c.name;
    // The 0x200 bytes below the stack pointer are the routine's own frame and are allowed to
    // change.
    EXPECT_TRUE(snapshot.ChangesOutside({{kOut, 4}, {kStack - 0x200, 0x200}}).empty()) << c.name;
  }
}

TEST_F(NamedEntriesTest, AnEmptyTableConsultsOnlyTheAliases) {
  Entries({});
  FillMap(kTable + sr::kTableAliasMap, {{NameHash("zz"), 0x04000007u}});
  Do(addr::NamedEntryTable_FindByName, {kOut, kTable, Text("zz")});
  EXPECT_EQ(U32(kOut), 0x04000007u);
  // With a null entry array even index 0 is out of range, so no block is read.
  EXPECT_EQ(Do(addr::NamedEntryTable_GetBlock, {kTable, 0x04000000u}), 0u);
}

TEST_F(NamedEntriesTest, FindFormattedLooksUpTheFormattedText) {
  // Value 42 is formatted as "v42", whose hash the only entry carries.
  Entries({NameHash("v42")});
  Do(addr::NamedEntryTable_FindFormattedName, {kOut, kTable, 42});
  EXPECT_EQ(U32(kOut), 0x04000000u);
  const auto format = CallsTo(addr::FormatValueIfSet);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(uint32_t(format[0].r[1]), 42u);
  ClearCalls();
  PutU32(kOut, 0);
  // Zero is answered before any formatting or hashing, hence the empty call list.
  Do(addr::NamedEntryTable_FindFormattedName, {kOut, kTable, 0});
  EXPECT_EQ(U32(kOut), kNone);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(NamedEntriesTest, FindByContentNeedsTheHashAndTheLengthField) {
  Entries({1, 2}, {4, 6});
  // The map leads from content hash 0x500 to entry index 1. That entry's own content word is
  // 0x101, so it is the map that decides the match here.
  FillMap(kTable + sr::kTableContentMap, {{0x500, 1}});
  // The key has the shape of an entry but lies beyond the table's two, so it cannot be found as
  // one of them.
  const uint32_t key = kEntries + 0x100;
  const uint32_t key_block = kBlocks + 0x800;
  struct Case { const char* name; uint32_t hash; uint32_t header; uint32_t expect; };
  // The low 20 bits of the key's header are all set while entry 1's are zero, and it still
  // matches: only the length field is compared.
  const Case cases[] = {{"same", 0x500, 6u << 20 | 0xFFFFF, 0x04000001u},
                        {"other length", 0x500, 5u << 20, kNone},
                        {"other hash", 0x501, 6u << 20, kNone}};
  for (const Case& c : cases) {
    PutWords(key, {0, c.hash, key_block, 0});
    PutU32(key_block, c.header);
    Do(addr::NamedEntryTable_FindByContent, {kOut, kTable, key});
    EXPECT_EQ(U32(kOut), c.expect) << c.name;
  }
}

TEST_F(NamedEntriesTest, GetBlockTakesOnlyEntryReferencesInRange) {
  Entries({1, 2});
  struct Case { uint32_t ref; uint32_t expect; };
  // Index 2 equals the count and is refused. 0x08000001 is an instance reference and 0x00000001
  // has no kind, so both give 0, while 0x44000001 is accepted because bit 30 is ignored.
  const Case cases[] = {{0x04000000u, kBlocks}, {0x04000001u, kBlocks + 0x100}, {0x04000002u, 0},
                        {0x08000001u, 0}, {0x00000001u, 0}, {0x44000001u, kBlocks + 0x100}};
  for (const Case& c : cases) EXPECT_EQ(Do(addr::NamedEntryTable_GetBlock, {kTable, c.ref}), c.expect) << c.ref;
}

// The table's construction and reset over a slot layout of `slots` slots and a heap that hands out blocks 0x100
// apart, filled with junk as the engine heap's blocks may be.
class TableLifetimeTest : public NamedEntriesTest {
 protected:
  static constexpr uint32_t kLayout = 0x45080000u, kHeap = 0x45090000u, kAuxData = 0x450A0000u;
  void SetUp() override {
    NamedEntriesTest::SetUp();
    PutU32(sr::kSlotLayoutPtr, kLayout);
    // Replaces the stub set by the base fixture, so it has to come after the base SetUp. A failing
    // call does not advance allocs_.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_) {
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = kHeap + 0x100 * allocs_++;
    });
    // 0x100 words are 0x400 bytes, exactly the first four blocks, the number one construction
    // takes.
    std::vector<uint32_t> junk(0x100, 0x5A5A5A5Au);
    PutWords(kHeap, junk);
    // The auxiliary array starts with two words in use and room for four, so emptying it is
    // visible as last moving back to kAuxData.
    PutWords(kTable + sr::kTableAuxArray, {0x77, kAuxData, kAuxData + 8, kAuxData + 16});
  }
  void Slots(int32_t n) { PutU32(kLayout + sr::kLayoutSlotCount, uint32_t(n)); }
  uint32_t allocs_ = 0;
  bool fail_ = false;
};

TEST_F(TableLifetimeTest, ConstructMakesThePerSlotArraysEmptyAndMarksTheTable) {
  Slots(3);
  PutU8(kTable + sr::kTableGlobalFrozen, 1);
  const auto before = Snapshot();
  Do(addr::NamedEntryTable_Construct, {kTable});
  const auto allocs = CallsTo(addr::Mem_Alloc);
  // Exactly four allocations and no other call; the indexing below depends on it.
  ASSERT_EQ(pugil::testing::Targets(Calls()), std::vector<uint32_t>(4, addr::Mem_Alloc));
  // For three slots: 16-byte vector headers, byte flags, then word counts and word sizes.
  EXPECT_EQ((std::vector<uint32_t>{allocs[0].r3(), allocs[1].r3(), allocs[2].r3(), allocs[3].r3()}),
            (std::vector<uint32_t>{48, 3, 12, 12}));
  const uint32_t vectors = kHeap, flags = kHeap + 0x100, counts = kHeap + 0x200, sizes = kHeap + 0x300;
  // Byte offsets of the four fixed arrays in the table; each must read data, count 3, mode 1.
  const uint32_t arrays[][2] = {{40, vectors}, {84, flags}, {96, counts}, {108, sizes}};
  for (const auto& [at, data] : arrays) {
    EXPECT_EQ((std::vector<uint32_t>{U32(kTable + at), U32(kTable + at + 4), U32(kTable + at + 8)}),
              (std::vector<uint32_t>{data, 3, 1}))
        << at;
  }
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U32(vectors + 16 * i), 0x5A5A5A5Au) << "the allocator word is not written";
    for (uint32_t w = 1; w < 4; ++w) EXPECT_EQ(U32(vectors + 16 * i + 4 * w), 0u);
    EXPECT_EQ(U8(flags + i), 0u);
    EXPECT_EQ(U32(counts + 4 * i), 0u);
    EXPECT_EQ(U32(sizes + 4 * i), 0u);
  }
  // The fourth byte is past the last slot and keeps its junk, so the clearing stops at the count.
  EXPECT_EQ(U8(flags + 3), 0x5Au);
  EXPECT_EQ(U32(kTable + sr::kTableAuxArray + sr::kVecLast), kAuxData);
  EXPECT_EQ(U8(kTable + sr::kTableGlobalFrozen), 0u);
  EXPECT_EQ(U8(kTable + sr::kTableReady), 1u);
  EXPECT_TRUE(before
                  .ChangesOutside({{kStackTop - kStackSize, kStackSize},
                                   {kStack - 0x1000, 0x1000},
                                   {kTable + 40, 82},
                                   {vectors, 48},
                                   {flags, 3},
                                   {counts, 12},
                                   {sizes, 12}})
                  .empty())
      << "the entries, the maps and the global slot's array are not written";
}

TEST_F(TableLifetimeTest, ConstructWithoutSlotsOrWithoutStorageStillMarksTheTable) {
  // Zero slots still ask the heap four times, and so does a heap that refuses each request. The
  // table is marked ready either way, so a later reset will run on it.
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    ClearCalls();
    fail_ = fail;
    Slots(fail ? 2 : 0);
    PutU8(kTable + sr::kTableReady, 0);
    const auto before = Snapshot();
    Do(addr::NamedEntryTable_Construct, {kTable});
    EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), 4u);
    // Stepping back four from allocs_ gives the first block of this construction, the one for the
    // slot vectors.
    EXPECT_EQ(U32(kTable + 40), fail ? 0u : kHeap + 0x100 * (allocs_ - 4));
    EXPECT_EQ(U8(kTable + sr::kTableReady), 1u);
    EXPECT_TRUE(before.ChangesOutside({{kStack - 0x1000, 0x1000}, {kTable + 40, 82}}).empty())
        << "an array without storage is not written";
  }
}

TEST_F(TableLifetimeTest, ResetReleasesEverythingWhenConstructed) {
  Slots(2);
  // The reset acts only on a table marked ready, so construction has to come first.
  Do(addr::NamedEntryTable_Construct, {kTable});
  Entries({0x111, 0x222});
  PutU32(kEntries + 32 + sr::kEntryBlock, 0);  // the second entry has no block
  const uint32_t vectors = U32(kTable + 40), flags = U32(kTable + 84), counts = U32(kTable + 96);
  // Slot 1 gets a two-word vector, a set flag and a count of 9, so that each kind of per-slot
  // state has something to clear.
  PutWords(vectors + 16, {0, kAuxData, kAuxData + 8, kAuxData + 8});
  PutU8(flags + 1, 1);
  PutU32(counts + 4, 9);
  PutU32(kTable + sr::kTableAuxArray + sr::kVecLast, kAuxData + 12);
  // With these stubbed, the entries and the fixed arrays stay in memory and can be read after the
  // reset.
  for (const uint32_t a : {addr::NamedEntryArray_Clear, addr::HashIndexMap_EraseAll, addr::FixedArray_Release}) {
    Stub(a);
  }
  ClearCalls();
  Do(addr::NamedEntryTable_Reset, {kTable});
  // One free only, since the second entry has no block. Blocks go back before the entry array is
  // cleared, because their addresses are kept in the entries.
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{addr::ScriptMem_Free, addr::NamedEntryArray_Clear, addr::HashIndexMap_EraseAll,
                                   addr::HashIndexMap_EraseAll, addr::FixedArray_Release, addr::FixedArray_Release,
                                   addr::FixedArray_Release, addr::FixedArray_Release}));
  std::vector<uint32_t> args;
  for (const auto& c : Calls()) args.push_back(c.r3());
  // The entry array is at the table's start, the two maps at 16 and 28, and the fixed arrays
  // follow in the order they were built.
  EXPECT_EQ(args, (std::vector<uint32_t>{kBlocks, kTable, kTable + 16, kTable + 28, kTable + 40, kTable + 84,
                                         kTable + 96, kTable + 108}));
  for (const uint32_t e : {kEntries, kEntries + 32}) {
    EXPECT_EQ(U32(e + sr::kEntryName), 0u);
    EXPECT_EQ(U32(e + sr::kEntryContent), 0u);
    EXPECT_EQ(U32(e + sr::kEntryBlock), 0u);
  }
  EXPECT_EQ(U32(vectors + 16 + sr::kVecLast), kAuxData) << "each slot's function table is emptied";
  EXPECT_EQ(U8(flags + 1), 0u);
  EXPECT_EQ(U32(counts + 4), 0u);
  EXPECT_EQ(U32(kTable + sr::kTableAuxArray + sr::kVecLast), kAuxData);
  EXPECT_EQ(U8(kTable + sr::kTableReady), 0u);

  // A table that is not constructed is left alone.
  ClearCalls();
  const auto before = Snapshot();
  Do(addr::NamedEntryTable_Reset, {kTable});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStack - 0x1000, 0x1000}}).empty());
}

}  // namespace registry_named_entries_test
