// Material sets and the library: entries with their tints and shade blocks, the set word, the two passes
// over the documents, the sorts, the reload and what a file without records gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/call.h"
#include "tests/guest/materials/materials_support.h"

namespace {

using namespace materials_test;

// Runs the material set and library loaders over small XML trees and checks the guest memory they
// write and the stubbed calls they make. The first fixture lays two finished definitions under
// kLibrary by hand, so that a set can be loaded alone into kSet. The second starts from documents:
// one pass fills the library's definition list, the next its set list, and set entries point into
// the definition array, so definitions have to be loaded first. Heap, sorts and finishing steps
// are stubs, so new arrays come from kHeap upward and stay in document order.
constexpr uint32_t kLibrary = 0x44000000u, kSet = 0x44100000u, kDefs = 0x44200000u;

class MaterialSetTest : public MaterialsTest {
 protected:
  void SetUp() override {
    MaterialsTest::SetUp();
    // Two definitions, sorted: hashes of "Base" and "Skin"; the first shade block of each.
    const uint32_t a = NameHash("Base"), b = NameHash("Skin");
    // The lower hash goes into the first record, whichever name it belongs to; skin_ is worked out
    // below from the same comparison.
    const uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
    PutWords(kLibrary, {2, kDefs});
    PutU8(kLibrary + 8, 1);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t d = kDefs + i * mt::kMaterialDefSize;
      PutU32(d, i == 0 ? lo : hi);
      // The level is 0.5 in the first record and 1.5 in the second while the vectors are alike, so
      // the level shows whose block an entry copied.
      PutFloat(d + mt::kDefShade1, 0.5f + float(i));
      PutWords(d + mt::kDefShade1 + 4, {0x11111111u, 0x22222222u, 0x33333333u});
      for (uint32_t v = 0; v < 3; ++v) {
        const float lanes[4] = {1.0f + float(v), 2.0f, 4.0f, 8.0f};
        PutVec(d + mt::kDefShade1 + 16 + 16 * v, lanes);
      }
    }
    skin_ = NameHash("Skin") == hi ? kDefs + mt::kMaterialDefSize : kDefs;
  }
  // Adds an entry with a fixed weight of 0.5. An empty word leaves the word element out
  // altogether, so the loader has to settle the word itself. own_block adds a shade element that
  // differs from the block of either definition, so a copied block cannot pass for the entry's
  // own.
  uint32_t Entry(uint32_t set_element, const std::string& def, const std::string& tint, const std::string& word,
                 bool own_block) {
    const uint32_t e = Node(set_element, 2, "entry");
    Attribute(e, "name", def);
    Element(e, "tint", tint);
    if (!word.empty()) Element(e, "word", word);
    if (own_block) Shade(e, "shade", "1 1 1 1", "2 2 2 2", "3 3 3 3", "0.75");
    Element(e, "weight", "0.5");
    return e;
  }
  // Calls the loader directly, with kLibrary as the place where entry names are looked up. kSet is
  // not cleared here, so a test can plant values in the record beforehand and see which survive.
  void LoadSet(uint32_t element) {
    guest::Caller call(ctx(), base(), addr::MaterialLibrary_LoadSets);
    mt::MaterialSet_Load(call, ctx(), base(), kSet, element, kLibrary);
  }
  uint32_t EntryAt(uint32_t i) const { return kSet + mt::kSetEntries + mt::kSetEntrySize * i; }
  uint32_t skin_ = 0;
};

TEST_F(MaterialSetTest, AnEntryInheritsTheDefinitionsBlockTintedAndOffsetByD) {
  const uint32_t s = Node(0, 2, "set");
  Attribute(s, "name", "Fighter");
  Entry(s, "Skin", "1 1 1 1", "", false);
  Entry(s, "Skin", "0.5 1 1 1", "", false);
  // Taken once the tree is complete, so that only the loader's own writes count as changes.
  const auto snap = Snapshot();
  LoadSet(s);
  EXPECT_EQ(U32(kSet), NameHash("Fighter"));
  EXPECT_EQ(U32(kSet + mt::kSetEntryCount), 2u);
  // The set has no setword element, and the word still comes out as 1.
  EXPECT_EQ(U32(kSet + mt::kSetWord), 1u);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = EntryAt(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(U32(e + mt::kEntryDef), skin_);
    EXPECT_EQ(U32(e + mt::kEntryWord), i);  // only a tint other than the neutral one forces the word
    EXPECT_EQ(Float(e + mt::kEntryFloat), 0.5f);
    // The level and the three words after it are copied bit for bit; tint and offset reach only
    // the vectors that follow.
    EXPECT_EQ(Bytes(e + mt::kEntryShade, 16), Bytes(skin_ + mt::kDefShade1, 16));
    const float scale = i == 0 ? 1.0f : 0.5f;
    for (uint32_t v = 0; v < 3; ++v) {
      // Each lane is multiplied by the tint first and offset by kD afterwards. For the second
      // entry the first lanes become 1 * 0.5 + 0.25 = 0.75, then 1.25 and 1.75; offsetting before
      // tinting would give 0.625 for the first.
      ExpectVec(e + mt::kEntryShade + 16 + 16 * v,
                {(1.0f + float(v)) * scale + kD[0], 2.0f + kD[1], 4.0f + kD[2], 8.0f + kD[3]});
    }
    ExpectVec(e + mt::kEntryTint, {scale, 1, 1, 1});
  }
  EXPECT_TRUE(snap.ChangesOutside({{kSet, mt::kMaterialSetSize}, {kStackTop - 0x400, 0x400}}).empty());
}

// Tint 0.5 would force the word to 1 and change the vectors if the entry had neither of its own.
// Here the explicit 7 stays, and the third vector remains 3 in all lanes instead of taking the
// inherited, tinted values.
TEST_F(MaterialSetTest, AnEntrysOwnBlockAndWordStandWhateverItsTint) {
  const uint32_t s = Node(0, 2, "set");
  Entry(s, "Base", "0.5 1 1 1", "7", true);
  Element(s, "setword", "4");
  LoadSet(s);
  const uint32_t e = EntryAt(0);
  EXPECT_EQ(U32(e + mt::kEntryWord), 7u);
  EXPECT_EQ(Float(e + mt::kEntryShade), 0.75f);
  ExpectVec(e + mt::kEntryShade + 48, {3, 3, 3, 3});
  EXPECT_EQ(U32(kSet + mt::kSetWord), 4u);
  EXPECT_EQ(U32(kSet), 0u);  // no name attribute
}

// The words 10, 11 and 12 identify the direct entries in order; 99 marks the one inside the group,
// which must not be counted or stored.
TEST_F(MaterialSetTest, OnlyDirectEntriesAreReadAndNoMoreThanTheRecordHolds) {
  const uint32_t s = Node(0, 2, "set");
  for (int i = 0; i < 3; ++i) Entry(s, "Skin", "1 1 1 1", std::to_string(i + 10), false);
  Entry(Node(s, 2, "group"), "Skin", "1 1 1 1", "99", false);
  LoadSet(s);
  EXPECT_EQ(U32(kSet + mt::kSetEntryCount), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(EntryAt(i) + mt::kEntryWord), 10u + i);
  // Eleven entries in the file: the eight the record holds, and the record's end untouched.
  const uint32_t many = Node(0, 2, "set");
  for (int i = 0; i < 11; ++i) Entry(many, "Skin", "1 1 1 1", "", false);
  // The count left by the first load is cleared and a marker is set just past the record, so a
  // ninth entry written there would be noticed.
  PutU32(kSet + mt::kSetEntryCount, 0);
  PutU32(kSet + mt::kMaterialSetSize, 0xCAFEF00Du);
  LoadSet(many);
  EXPECT_EQ(U32(kSet + mt::kSetEntryCount), 8u);
  EXPECT_EQ(U32(kSet + mt::kMaterialSetSize), 0xCAFEF00Du);
}

TEST_F(MaterialSetTest, AnEntryNamingNoDefinitionKeepsItsBlock) {
  const uint32_t s = Node(0, 2, "set");
  Entry(s, "Nobody", "0.5 1 1 1", "", false);
  const uint32_t e = EntryAt(0);
  // The marker goes into the level of the entry's block before the load. With no definition to
  // copy from and no shade element, the loader must leave it alone, though the tint still sets the
  // word to 1.
  PutU32(e + mt::kEntryShade, 0xABABABABu);
  LoadSet(s);
  EXPECT_EQ(U32(e + mt::kEntryDef), 0u);
  EXPECT_EQ(U32(e + mt::kEntryWord), 1u);
  EXPECT_EQ(U32(e + mt::kEntryShade), 0xABABABABu);
}

class MaterialLibraryTest : public MaterialsTest {
 protected:
  // A definitions document: the container with definition elements (by name), some inside a group.
  uint32_t DefsDocument(const std::vector<std::string>& flat, const std::vector<std::string>& grouped) {
    const uint32_t doc = Node(0, 9, "doc");
    const uint32_t c = Node(doc, 2, "definitions");
    for (const auto& n : flat) Attribute(Node(c, 2, "entry"), "name", n);
    const uint32_t g = Node(c, 2, "group");
    for (const auto& n : grouped) Attribute(Node(g, 2, "entry"), "name", n);
    return doc;
  }
  uint32_t SetsDocument(const std::vector<std::pair<std::string, std::string>>& sets) {
    const uint32_t doc = Node(0, 9, "doc");
    const uint32_t c = Node(doc, 2, "sets");
    for (const auto& [name, def] : sets) {
      const uint32_t s = Node(c, 2, "set");
      Attribute(s, "name", name);
      const uint32_t e = Node(s, 2, "entry");
      Attribute(e, "name", def);
      Element(e, "tint", "1 1 1 1");
      Element(e, "weight", "1");
    }
    return doc;
  }
  uint32_t Count(uint32_t global) const { return U32(global); }
  // Reads the array address from the library at each call, so it is valid only after a load has
  // stored one.
  uint32_t DefAt(uint32_t i) const { return U32(kLibrary + mt::kLibraryDefs + 4) + i * mt::kMaterialDefSize; }
};

TEST_F(MaterialLibraryTest, DefinitionsAreCountedAllocatedAndFilledInDocumentOrder) {
  const uint32_t doc = DefsDocument({"A"}, {"B", "C"});
  // A definition inside another definition is not visited.
  Attribute(Node(U32(U32(doc + 24) + 24), 2, "entry"), "name", "Inner");
  // The arguments are the library, two documents of which the second is absent, and the flag that
  // asks for the sort.
  RunGuest(addr::MaterialLibrary_LoadDefs, {kLibrary, doc, 0, 1});
  EXPECT_EQ(U32(kLibrary), 3u);
  EXPECT_EQ(U32(kLibrary + 4), kHeap);
  ASSERT_EQ(CallsTo(addr::EngineAlloc_Thunk).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk)[0].r3(), 3 * mt::kMaterialDefSize);
  // The loader also leaves the count and the list's address in two globals.
  EXPECT_EQ(Count(mt::kMaterialDefLoadCount), 3u);
  EXPECT_EQ(Count(mt::kMaterialDefLoadList), kLibrary);
  const char* names[] = {"A", "B", "C"};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(DefAt(i)), NameHash(names[i]));
  // Each record: defaults, load, then the three finishing steps; the list is sorted last.
  std::vector<uint32_t> steps;
  for (const auto& c : Calls()) {
    if (c.target == addr::EffectTemplate_SetDefaults || c.target == addr::TextMetrics_Compute ||
        c.target == addr::EffectTemplate_ComputeReach || c.target == addr::EffectTemplate_FixDirection ||
        c.target == addr::FontTable_Sort) {
      steps.push_back(c.target);
      // The step was pushed already, hence the minus one: steps 1 to 4 belong to record 0, 5 to 8
      // to record 1 and 9 to 12 to record 2. The sort takes the list itself.
      EXPECT_EQ(c.r3(), c.target == addr::FontTable_Sort ? kLibrary : DefAt(uint32_t(steps.size() - 1) / 4));
    }
  }
  std::vector<uint32_t> expected;
  for (int i = 0; i < 3; ++i) {
    expected.insert(expected.end(), {addr::EffectTemplate_SetDefaults, addr::TextMetrics_Compute,
                                     addr::EffectTemplate_ComputeReach, addr::EffectTemplate_FixDirection});
  }
  expected.push_back(addr::FontTable_Sort);
  EXPECT_EQ(steps, expected);
}

// Either document may be absent, and records from both share one array. When nothing can be
// loaded, count and address must both be zero.
TEST_F(MaterialLibraryTest, MissingDocumentsContainersAndBlocksLeaveTheListEmpty) {
  struct Case {
    const char* what;
    bool a, b, container, fail_alloc;
    uint32_t count;
  } cases[] = {
      {"no documents", false, false, true, false, 0},
      {"document B alone", false, true, true, false, 2},
      {"both documents", true, true, true, false, 3},
      {"no container", true, false, false, false, 0},
      {"no block from the heap", true, true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t a = DefsDocument({"A"}, {}), b = DefsDocument({"B", "C"}, {});
    const uint32_t lonely = Node(0, 9, "doc");
    Node(lonely, 2, "elsewhere");
    fail_alloc_ = c.fail_alloc;
    // Stale values, so that an empty result has to be written by the loader and cannot be left
    // over from the case before.
    PutWords(kLibrary, {7, 0x1234u});
    ClearCalls();
    RunGuest(addr::MaterialLibrary_LoadDefs, {kLibrary, c.a ? (c.container ? a : lonely) : 0, c.b ? b : 0, 0});
    EXPECT_EQ(U32(kLibrary), c.count);
    if (c.count == 0) EXPECT_EQ(U32(kLibrary + 4), 0u);
    // The heap is asked once if there are records to hold, even when it then fails; with nothing
    // counted it is not asked at all.
    EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk).size(), c.count != 0 || c.fail_alloc ? 1u : 0u);
    EXPECT_TRUE(CallsTo(addr::FontTable_Sort).empty());  // the sort flag is clear
    EXPECT_TRUE(CallsTo(addr::EffectTemplate_SetDefaults).size() == c.count);
  }
}

TEST_F(MaterialLibraryTest, AReloadFreesBothArraysAndLoadsSetsAfterDefinitions) {
  // The old library: a definition list of one record with its array, a zero word, then a set list
  // of one with its array. Both addresses must reach Mem_Free.
  PutWords(kLibrary, {1, 0x45F00000u, 0, 1, 0x45F10000u});
  const uint32_t defs = DefsDocument({"First"}, {"Later"});
  const uint32_t sets = SetsDocument({{"S1", "Later"}, {"S2", "Missing"}});
  guest::Caller call(ctx(), base(), addr::MaterialLibrary_LoadDefs);
  mt::MaterialLibrary_Reload(call, base(), kLibrary, defs, 0, sets, 0, 1);
  const auto frees = CallsTo(addr::Mem_Free);
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), 0x45F10000u);  // the sets first
  EXPECT_EQ(frees[1].r3(), 0x45F00000u);
  EXPECT_EQ(U32(kLibrary), 2u);
  EXPECT_EQ(U32(kLibrary + mt::kLibrarySets), 2u);
  const uint32_t set_array = U32(kLibrary + mt::kLibrarySets + 4);
  ASSERT_NE(set_array, 0u);
  // The first allocation was for the definitions, so the second is the set array.
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk)[1].r3(), 2 * mt::kMaterialSetSize);
  // The set names a definition that comes later in its file; the definitions were all in place.
  EXPECT_EQ(U32(set_array), NameHash("S1"));
  // The sort is a stub, so "Later" is still the second definition, as in its document. The entry
  // of S2 names no definition and gets a null address instead.
  EXPECT_EQ(U32(set_array + mt::kSetEntries), DefAt(1));
  EXPECT_EQ(U32(set_array + mt::kMaterialSetSize + mt::kSetEntries), 0u);
  EXPECT_EQ(U32(set_array + mt::kSetEntryCount), 1u);
  EXPECT_EQ(Count(mt::kMaterialSetLoadCount), 2u);
  EXPECT_EQ(Count(mt::kMaterialSetLoadList), kLibrary + mt::kLibrarySets);
  const auto finishes = CallsTo(addr::EffectDef_FixDirections);
  ASSERT_EQ(finishes.size(), 2u);
  EXPECT_EQ(finishes[1].r3(), set_array + mt::kMaterialSetSize);
  ASSERT_EQ(CallsTo(addr::EffectLibrary_SortDefs).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EffectLibrary_SortDefs)[0].r3(), kLibrary + mt::kLibrarySets);
  // A sets file without sets: an empty list and no load list.
  ClearCalls();
  // The globals still hold 2 and the set list from the reload, so the zeros below show that an
  // empty pass resets them.
  RunGuest(addr::MaterialLibrary_LoadSets, {kLibrary, SetsDocument({}), 0, 1});
  EXPECT_EQ(U32(kLibrary + mt::kLibrarySets), 0u);
  EXPECT_EQ(U32(kLibrary + mt::kLibrarySets + 4), 0u);
  EXPECT_EQ(Count(mt::kMaterialSetLoadCount), 0u);
  EXPECT_EQ(Count(mt::kMaterialSetLoadList), 0u);
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
}

}  // namespace
