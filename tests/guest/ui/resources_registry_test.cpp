// The UI resource registry: maps per type keyed by the file-name hash, loading into the registry's heap,
// the payload loaders and releasers by type, and the find-or-create entry points.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui/resources/routines.h"
#include "guest/ui/asset_cache/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace resources_registry_test {

using pugil::testing::GuestTest;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// Each stub hands out addresses from its own region, so a value found in guest memory shows which
// stub made it and on which turn: entries are 0x100 apart, maps 0x10 apart, and kTexts is the pool
// that Text fills.
constexpr uint32_t kRegistry = 0x40010000u, kEntries = 0x40100000u, kMaps = 0x40200000u, kTexts = 0x40300000u;
// Guest globals the routines read. The heap word names the heap in force and is swapped around an
// entry's allocation; the other two hold the loader objects passed as first argument to the font
// and texture calls.
constexpr uint32_t kHeapWord = 0x83A4EB08u, kFontLoader = 0x848189C8u, kTextureLoader = 0x8481899Cu;
constexpr uint32_t kFonts = 0x40400000u, kTextures = 0x40410000u;

// Runs the registry and asset cache routines over stubbed allocators, maps and loaders. Map
// contents live in maps_ on the host side, so an entry inserted by one call is found by later
// lookups in the same test.
class UIResourceRegistryTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_resources);
    InstallTable(guest::routine_lists::ui_asset_cache);
    Stub(addr::DebugLogPrintA);
    Stub(addr::Mem_FreeTagged);
    // The heap word is noted at each allocation because the swap is undone before the routine
    // returns. The size tells the two kinds of request apart: the registry takes 52 bytes, 28
    // before the maps plus six map words (28 + 6 * 4).
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      heaps_.push_back(U32(kHeapWord));
      if (c.r3.u32 == 52) {
        c.r3.u64 = refuse_registry_ ? 0 : kRegistry;
        return;
      }
      // Entry n lies at kEntries + 0x100 * n, which leaves room for the payload word at +204. A
      // refused allocation does not advance the counter.
      c.r3.u64 = refuse_entry_ ? 0 : kEntries + 0x100 * entries_++;
    });
    // refuse_map_ counts from 0 in order of creation. A refused map still uses up its number, so
    // when map 2 fails the next one is at kMaps + 0x30.
    Stub(addr::IntMap_Create, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t n = maps_made_++;
      c.r3.u64 = n == refuse_map_ ? 0 : kMaps + 0x10 * n;
    });
    // The maps: refuse a key already there.
    Stub(addr::IntMap_Insert, [this](vela::PPCContext& c, uint8_t*) {
      // Maps are told apart by guest address alone and come into being on first use. On a repeated
      // key the first value stays and the caller gets -1.
      auto& m = maps_[c.r3.u32];
      if (m.count(c.r4.u32)) {
        c.r3.s64 = -1;
        return;
      }
      m[c.r4.u32] = c.r5.u32;
      c.r3.u64 = 0;
    });
    Stub(addr::IntMap_FindValue, [this](vela::PPCContext& c, uint8_t*) {
      const auto& m = maps_[c.r3.u32];
      const auto it = m.find(c.r4.u32);
      // Map address 0 finds nothing, which is what a lookup sees when the type has no map.
      c.r3.u64 = c.r3.u32 == 0 || it == m.end() ? 0 : it->second;
    });
    // Only recorded: the callback it is given is not run, so clearing a map frees no entries here.
    Stub(addr::IntMap_ClearWith);
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NameHash(String(c.r3.u32)); });
    // The result points into the same string, after the last separator: for "ui\\a.tex" the cut is
    // at 2 and the result is the address plus 3. Without a separator the whole string is the name.
    Stub(addr::Text_FileNamePart, [this](vela::PPCContext& c, uint8_t*) {
      const std::string p = String(c.r3.u32);
      const size_t cut = p.find_last_of("\\/");
      c.r3.u64 = cut == std::string::npos ? c.r3.u32 : c.r3.u32 + uint32_t(cut + 1);
    });
    // A path containing "bad" fails to load. Otherwise the type from r5 is added to the payload,
    // so a font loaded as type 1 differs from the same font loaded as type 0.
    Stub(addr::FontLoader_Load, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = String(c.r4.u32).find("bad") != std::string::npos ? 0 : kFonts + c.r5.u32;
    });
    Stub(addr::UITextureLoader_Load, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = String(c.r4.u32).find("bad") != std::string::npos ? 0 : kTextures;
    });
    Stub(addr::FontLoader_Release);
    Stub(addr::UITextureLoader_Release);
    // The format text is not parsed. The format at 0x82003548 takes one string; for another format
    // the two strings are joined with a colon, and only then is r6 read.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, c.r4.u32 == 0x82003548u ? String(c.r5.u32) : String(c.r5.u32) + ":" + String(c.r6.u32));
    });
    Stub(addr::Stub_ReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(kFontLoader, 0x40500000u);
    PutU32(kTextureLoader, 0x40510000u);
    // Differs from the 0x2222 that Create passes, so a recorded heap shows whether the swap was in
    // force.
    PutU32(kHeapWord, 0x1111);
  }
  // Strings are laid end to end, with one extra byte for the terminator, and are not reused, so
  // several can be alive in one call.
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + used_;
    PutString(at, s);
    used_ += uint32_t(s.size()) + 1;
    return at;
  }
  uint32_t Create() { return Call(guest::UIResourceRegistry_Create, {0x2222}); }
  // Needs an earlier Create, since the registry address is fixed. A second of 0 means no second
  // name is given.
  uint32_t Load(uint32_t type, const std::string& path, uint32_t second = 0) {
    return Call(guest::UIResourceRegistry_Load, {kRegistry, type, Text(path), second});
  }
  uint32_t FindByPath(uint32_t type, const std::string& path) {
    return Call(guest::UIResourceRegistry_FindByPath, {kRegistry, type, Text(path)});
  }
  // The stubs read these switches at each call, so a test can let Create succeed and then make a
  // later allocation fail.
  bool refuse_registry_ = false, refuse_entry_ = false;
  // 99 lies beyond the six maps of a registry, so by default none is refused.
  uint32_t refuse_map_ = 99, maps_made_ = 0, entries_ = 0, used_ = 0;
  std::vector<uint32_t> heaps_;
  std::map<uint32_t, std::map<uint32_t, uint32_t>> maps_;
};

TEST_F(UIResourceRegistryTest, CreateMakesOneMapPerType) {
  EXPECT_EQ(Create(), kRegistry);
  EXPECT_EQ(U32(kRegistry), 0x2222u);
  // The map words run from +28 to +48 in type order and end exactly at the 52 bytes asked for.
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(U32(kRegistry + 28 + 4 * k), kMaps + 0x10 * k);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  EXPECT_EQ(alloc[0].r4(), 0x820275E0u);
  EXPECT_EQ(alloc[0].r5(), 0x820275FCu);
  EXPECT_EQ(alloc[0].r6(), 33u);
}

TEST_F(UIResourceRegistryTest, CreateFailures) {
  // The third map fails, yet creation goes on: its word at 28 + 2 * 4 stays 0, the type number is
  // logged and the registry is still returned.
  refuse_map_ = 2;
  EXPECT_EQ(Create(), kRegistry);
  EXPECT_EQ(U32(kRegistry + 28 + 8), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 2u);
  // Without the registry record itself there is nothing to return but 0.
  refuse_registry_ = true;
  EXPECT_EQ(Create(), 0u);
}

TEST_F(UIResourceRegistryTest, LoadFillsTheEntryInTheRegistrysHeap) {
  Create();
  const uint32_t entry = Load(2, "ui\\a.tex");
  ASSERT_EQ(entry, kEntries);
  // The entry's layout: type at +0, path at +4, second name at +104, payload at +204.
  EXPECT_EQ(U32(entry), 2u);
  EXPECT_EQ(String(entry + 4), "ui\\a.tex");
  // No second name was given, so its field is an empty string.
  EXPECT_EQ(U8(entry + 104), 0u);
  EXPECT_EQ(U32(entry + 204), kTextures);
  EXPECT_EQ(heaps_.back(), 0x2222u);      // the entry comes from the registry's heap
  EXPECT_EQ(U32(kHeapWord), 0x1111u);     // and the heap word is given back
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  EXPECT_EQ(alloc.back().r5(), 0x8202768Cu);
  EXPECT_EQ(alloc.back().r6(), 363u);
  // Found by any path with the same file name, folders split by backslash or slash.
  EXPECT_EQ(FindByPath(2, "other/a.tex"), entry);
  // Letter case plays no part in the match.
  EXPECT_EQ(FindByPath(2, "A.TEX"), entry);
  // Each type has its own map, so the name is unknown under type 1.
  EXPECT_EQ(FindByPath(1, "a.tex"), 0u);
}

TEST_F(UIResourceRegistryTest, ASecondLoadOfThePathIsRefusedByTheMap) {
  Create();
  const uint32_t first = Load(2, "a.tex");
  // Load does not look for an existing entry first: it makes another one at kEntries + 0x100, and
  // only the insert notices the repeated key. Lookups keep giving the first.
  const uint32_t second = Load(2, "a.tex");
  EXPECT_NE(second, first);
  EXPECT_EQ(FindByPath(2, "a.tex"), first);
}

TEST_F(UIResourceRegistryTest, LongPathsAreCutAndHashedWhole) {
  Create();
  // The path is 119 characters, 110 + 1 + 8, so the 99 that are stored are all 'd' and the file
  // name is cut off. The lookup below can succeed only if the hash was taken from the full path.
  const std::string path = std::string(110, 'd') + "\\file.tex";
  const uint32_t entry = Load(2, path, Text(std::string(150, 'n')));
  // Each name field is 100 bytes, 99 characters and a terminator, so a long path stops short of
  // +104 and a long second name stops short of the payload at +204.
  EXPECT_EQ(String(entry + 4), path.substr(0, 99));
  EXPECT_EQ(String(entry + 104), std::string(99, 'n'));
  EXPECT_EQ(U32(entry + 204), kTextures);
  EXPECT_EQ(FindByPath(2, "file.tex"), entry);
}

TEST_F(UIResourceRegistryTest, AFailedPayloadStillMakesAnEntry) {
  Create();
  // Type 0 goes to the font loader, which refuses this path; the entry is kept with a payload of 0
  // and one line is logged.
  const uint32_t entry = Load(0, "bad.fnt", Text("second"));
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(U32(entry + 204), 0u);
  EXPECT_EQ(String(entry + 104), "second");
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  // The cache returns the address of the payload word, not the payload, so the result is nonzero
  // even though the word holds 0.
  EXPECT_EQ(Call(guest::UIAssetCache_GetOrLoad, {kRegistry, Text("bad.fnt"), 0, 0}), entry + 204);
  EXPECT_EQ(CallsTo(addr::FontLoader_Load).size(), 1u);  // not retried
}

TEST_F(UIResourceRegistryTest, AFailedEntryRestoresTheHeapWord) {
  Create();
  // Set after Create, so that only the entry's allocation fails.
  refuse_entry_ = true;
  EXPECT_EQ(Load(2, "a.tex"), 0u);
  EXPECT_EQ(U32(kHeapWord), 0x1111u);
  // The insert comes after the allocation, so a failed one leaves no zero value in the map.
  EXPECT_TRUE(CallsTo(addr::IntMap_Insert).empty());
}

// One row of the dispatch table: which loader a type must reach and what LoadPayload must return.
struct PayloadCase {
  uint32_t type;
  uint32_t loader;  // 0: none
  uint32_t payload;
};

TEST_F(UIResourceRegistryTest, PayloadLoadersByType) {
  // Types 0 and 1 share the font loader, and type 3 reaches a routine that returns 0 without a log
  // line. Types 4 and 9 have no loader: they log and give 0, though type 4 does have a map in the
  // registry.
  const PayloadCase cases[] = {{0, addr::FontLoader_Load, kFonts},
                               {1, addr::FontLoader_Load, kFonts + 1},
                               {2, addr::UITextureLoader_Load, kTextures},
                               {3, addr::Stub_ReturnZero, 0},
                               {4, 0, 0},
                               {9, 0, 0}};
  for (const PayloadCase& k : cases) {
    // Clearing per row makes index 0 and the log count below belong to this type alone.
    ClearCalls();
    EXPECT_EQ(Call(guest::UIResource_LoadPayload, {0xDEAD, k.type, Text("p.x"), 0}), k.payload) << k.type;
    if (k.loader == addr::FontLoader_Load) {
      EXPECT_EQ(CallsTo(k.loader)[0].r3(), 0x40500000u);
      // The font loader also receives the type, which is how it can tell its two kinds apart.
      EXPECT_EQ(CallsTo(k.loader)[0].r5(), k.type);
    } else if (k.loader == addr::UITextureLoader_Load) {
      EXPECT_EQ(CallsTo(k.loader)[0].r3(), 0x40510000u);
    } else if (k.loader == 0) {
      EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << k.type;
      EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), k.type);
    }
  }
}

TEST_F(UIResourceRegistryTest, TypeThreeNamesAreFormattedAndHashed) {
  // With no second name the hashed text is the path alone; with "n" it becomes "n:p.x", so the
  // same path under different second names gives different hashes.
  Call(guest::UIResource_LoadPayload, {0, 3, Text("p.x"), 0});
  Call(guest::UIResource_LoadPayload, {0, 3, Text("p.x"), Text("n")});
  const auto stub = CallsTo(addr::Stub_ReturnZero);
  ASSERT_EQ(stub.size(), 2u);
  EXPECT_EQ(stub[0].r3(), NameHash("p.x"));
  // The second argument is the current heap word, still the value from SetUp.
  EXPECT_EQ(stub[0].r4(), 0x1111u);
  EXPECT_EQ(stub[1].r3(), NameHash("n:p.x"));
  EXPECT_EQ(CallsTo(addr::FormatString)[1].r4(), 0x8200DFF8u);
}

TEST_F(UIResourceRegistryTest, ReleaseByType) {
  // A payload of 0 is logged and not handed to a releaser, whatever the type.
  EXPECT_EQ(Call(guest::UIResource_ReleasePayload, {1, 0}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  Call(guest::UIResource_ReleasePayload, {0, 0x77});
  Call(guest::UIResource_ReleasePayload, {1, 0x78});
  Call(guest::UIResource_ReleasePayload, {2, 0x79});
  Call(guest::UIResource_ReleasePayload, {3, 0x7A});
  Call(guest::UIResource_ReleasePayload, {5, 0x7B});
  // Types 0 and 1 both go to the font releaser, in call order.
  const auto fonts = CallsTo(addr::FontLoader_Release);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].r3(), 0x40500000u);
  EXPECT_EQ(fonts[0].r4(), 0x77u);
  ASSERT_EQ(CallsTo(addr::UITextureLoader_Release).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UITextureLoader_Release)[0].r4(), 0x79u);
  // One line for the zero payload and one for type 5, which has no releaser; type 3 passes without
  // a log line.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);  // the type 5
}

TEST_F(UIResourceRegistryTest, FreeReleasesThePayloadAndTheEntry) {
  // The arguments are a map's key and value, as this routine is the callback used when maps are
  // cleared. An entry of 0 gives -2 and frees nothing.
  EXPECT_EQ(int32_t(Call(guest::UIResource_Free, {1, 0})), -2);
  EXPECT_TRUE(CallsTo(addr::Mem_FreeTagged).empty());
  // Only the type and the payload word are needed for the release, so the entry is written by
  // hand.
  PutU32(kEntries, 2);
  PutU32(kEntries + 204, 0x55);
  EXPECT_EQ(Call(guest::UIResource_Free, {1, kEntries}), 0u);
  EXPECT_EQ(CallsTo(addr::UITextureLoader_Release)[0].r4(), 0x55u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kEntries);
  // An unknown type leaves the payload unreleased and is logged, but the entry's memory is still
  // freed.
  PutU32(kEntries, 6);
  ClearCalls();
  EXPECT_EQ(Call(guest::UIResource_Free, {1, kEntries}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
}

TEST_F(UIResourceRegistryTest, DestroyClearsEveryMapWithTheEntryFreeingThenFreesTheRegistry) {
  Create();
  Call(guest::UIResourceRegistry_Destroy, {kRegistry});
  const auto clears = CallsTo(addr::IntMap_ClearWith);
  ASSERT_EQ(clears.size(), 6u);
  for (uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(clears[k].r3(), kMaps + 0x10 * k);
    EXPECT_EQ(clears[k].r4(), addr::UIResource_Free);
  }
  // The registry goes last, because the map addresses are read from it.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).back().r3(), kRegistry);
}

TEST_F(UIResourceRegistryTest, FindOrCreateEntryPoints) {
  Create();
  // Returns the address of the payload word at +204, which lets a caller tell "no entry" (0) from
  // "an entry whose payload is 0".
  const uint32_t slot = Call(guest::UIResource_FindOrCreate2, {kRegistry, Text("ui\\b.tex"), 0});
  EXPECT_EQ(slot, kEntries + 204);
  // Another folder but the same file name: the existing slot comes back and the loader is not
  // called again.
  EXPECT_EQ(Call(guest::UIResource_FindOrCreate2, {kRegistry, Text("b.tex"), 0}), slot);
  EXPECT_EQ(CallsTo(addr::UITextureLoader_Load).size(), 1u);
  const uint32_t three = Call(guest::UIResource_FindOrCreate3, {kRegistry, Text("c.x"), 0});
  ASSERT_NE(three, 0u);
  // Type 3 has an entry but no payload, so the slot is valid and holds 0.
  EXPECT_EQ(U32(three), 0u);
  refuse_entry_ = true;
  EXPECT_EQ(Call(guest::UIResource_FindOrCreate2, {kRegistry, Text("d.tex"), 0}), 0u);
}

TEST_F(UIResourceRegistryTest, FontLookupNeverLoads) {
  Create();
  // The lookup takes a hash instead of a path, so it has nothing to load from and can only report
  // what is already in the map.
  EXPECT_EQ(Call(guest::UIFont_Lookup, {kRegistry, NameHash("f.fnt"), 1}), 0u);
  EXPECT_TRUE(CallsTo(addr::FontLoader_Load).empty());
  const uint32_t slot = Call(guest::UIAssetCache_GetOrLoad, {kRegistry, Text("fonts\\f.fnt"), 0, 1});
  EXPECT_EQ(slot, kEntries + 204);
  EXPECT_EQ(U32(slot), kFonts + 1);
  EXPECT_EQ(Call(guest::UIFont_Lookup, {kRegistry, NameHash("f.fnt"), 1}), slot);
  // The same name under font type 0 is a different map, still empty.
  EXPECT_EQ(Call(guest::UIFont_Lookup, {kRegistry, NameHash("f.fnt"), 0}), 0u);
  // A font type other than 0 and 1 has no map: nothing is found.
  EXPECT_EQ(Call(guest::UIFont_Lookup, {kRegistry, NameHash("f.fnt"), 5}), 0u);
}

TEST_F(UIResourceRegistryTest, FontTypeIndex) {
  // Font types 0 and 1 map to themselves and other values to 7, which lies past the six maps (0 to
  // 5). That index is what makes an unknown font type find nothing; 0xFFFFFFFF checks that a
  // negative value does not slip through as small.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {2, 7}, {3, 7}, {0xFFFFFFFFu, 7}};
  for (const auto& [f, index] : cases) EXPECT_EQ(Call(guest::UIAssetCache_KindSlot, {f}), index) << f;
}

}  // namespace resources_registry_test
