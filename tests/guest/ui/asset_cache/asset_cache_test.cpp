// The asset cache's entry point: the kind's slot, a cached entry found again, a missing one loaded, and no
// entry at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "guest/ui/asset_cache/asset_cache.h"
#include "guest/ui/asset_cache/routines.h"
#include "tests/support/guest_fixture.h"

namespace asset_cache_test {

namespace addr = guest::addr;
namespace ac = guest::asset_cache;
using pugil::testing::GuestTest;

constexpr uint32_t kCache = 0x40100000u, kName = 0x40200000u, kSecond = 0x40210000u, kEntries = 0x40300000u;

// A cache that files entries by slot and file name (the text after the last separator), as the cache's
// own find and load do.
class AssetCacheTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_asset_cache);
    Stub(addr::UIAssetCache_Find, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = filed_.find(Key(c.r4.u32, c.r5.u32));
      c.r3.u64 = it == filed_.end() ? 0 : it->second;
    });
    // Load files what it makes under the same key that find uses, so a second request for the same
    // slot and file name is a hit.
    Stub(addr::UIAssetCache_Load, [this](vela::PPCContext& c, uint8_t* m) {
      if (refuse_) {
        c.r3.u64 = 0;
        return;
      }
      // The address is computed before the entry is filed, so the first one sits at kEntries and
      // later ones follow without overlapping.
      const uint32_t entry = kEntries + ac::kEntryBytes * uint32_t(filed_.size());
      vela::Store32(m, entry + ac::kEntrySlot, c.r4.u32);
      // Slot 7 gets an entry whose asset word is zero. In other slots the value contains the slot
      // number, so a test can tell which load produced it.
      vela::Store32(m, entry + ac::kEntryAsset, c.r4.u32 == 7 ? 0 : 0xA55E7000u + c.r4.u32);
      filed_[Key(c.r4.u32, c.r5.u32)] = entry;
      c.r3.u64 = entry;
    });
  }
  std::string Key(uint32_t slot, uint32_t name) const {
    std::string text = String(name);
    const size_t cut = text.find_last_of("\\/");
    // For example, fonts\main.fnt in slot 0 becomes 0:main.fnt. Keeping the slot in the key lets
    // the same file name have separate entries in slots 0 and 1.
    return std::to_string(slot) + ":" + (cut == std::string::npos ? text : text.substr(cut + 1));
  }
  uint32_t Get(const char* name, uint32_t kind) {
    PutString(kName, name);
    return CallWith(addr::UIAssetCache_GetOrLoad, {kCache, kName, 0, kind});
  }

  std::map<std::string, uint32_t> filed_;
  bool refuse_ = false;
};

TEST_F(AssetCacheTest, KindsMapToTheirSlots) {
  struct Case {
    // Kinds 0 and 1 keep their own slots, and the other values tried share slot 7, including
    // 0xFFFFFFFF, which must not be used as an index.
    uint32_t kind, slot;
  } const cases[] = {{0, 0}, {1, 1}, {2, 7}, {3, 7}, {7, 7}, {0xFFFFFFFFu, 7}};
  for (const auto& c : cases) EXPECT_EQ(CallWith(addr::UIAssetCache_KindSlot, {c.kind}), c.slot) << c.kind;
}

TEST_F(AssetCacheTest, AnAssetIsLoadedOnceWhateverItsDirectory) {
  const uint32_t first = Get("fonts\\main.fnt", 0);
  ASSERT_EQ(first, kEntries + ac::kEntryAsset);
  EXPECT_EQ(U32(first), 0xA55E7000u);
  EXPECT_EQ(Get("other/dir/main.fnt", 0), first);
  EXPECT_EQ(Get("main.fnt", 0), first) << "a name without a separator";
  // Three requests with different directories, or none, caused one load.
  EXPECT_EQ(CallsTo(addr::UIAssetCache_Load).size(), 1u);
  const uint32_t variant = Get("main.fnt", 1);
  EXPECT_NE(variant, first) << "the other font variant has a slot of its own";
  const auto loads = CallsTo(addr::UIAssetCache_Load);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].r3(), kCache);
  EXPECT_EQ(loads[1].r4(), 1u);
  EXPECT_EQ(loads[1].r5(), kName);
}

TEST_F(AssetCacheTest, OtherKindsMakeAnEntryWithoutAnAsset) {
  const uint32_t word = Get("picture.tga", 3);
  ASSERT_NE(word, 0u);
  // The address is valid but the word behind it is zero: an entry without an asset is a different
  // result from no entry.
  EXPECT_EQ(U32(word), 0u);
  EXPECT_EQ(Get("picture.tga", 5), word) << "kinds 3 and 5 share slot 7";
}

TEST_F(AssetCacheTest, TheSecondNameIsPassedOnAndNoEntryGivesZero) {
  PutString(kName, "x.fnt");
  PutString(kSecond, "bold");
  // With nothing filed, find misses, and the refusing load then gives zero. That zero must be
  // returned as it is, without the asset offset being added to it.
  refuse_ = true;
  EXPECT_EQ(CallWith(addr::UIAssetCache_GetOrLoad, {kCache, kName, kSecond, 0}), 0u);
  const auto finds = CallsTo(addr::UIAssetCache_Find);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].r6(), kSecond);
  EXPECT_EQ(CallsTo(addr::UIAssetCache_Load).at(0).r6(), kSecond);
}

}  // namespace asset_cache_test
