// The UI font objects on synthetic memory: the bitmap font object around its record, and the paged font's
// definition load, page walk, measuring and release; with the whole-file read they load through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/fonts/fonts.h"
#include "tests/guest/ui_scripts/fonts_test_support.h"

namespace fonts_objects_test {

using fonts_test::FontTest;
using fonts_test::kHeap;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Runs the guest font routines on hand-built records in guest memory and checks the words they
// leave behind and the calls they make. A font object keeps its class word at +0 and the pointer
// to its bitmap record or paged definition at +8; a paged font also has page slots from +36 and a
// page count at +292. Lower routines are stubbed, so a test can see which ran, in what order and
// with which registers. In a recorded call r[0] is r3, so r[3] means r6.
constexpr uint32_t kFont = 0x40000000u;
constexpr uint32_t kRecord = 0x40001000u;
constexpr uint32_t kName = 0x40002000u;
constexpr uint32_t kDefinition = 0x40003000u;
constexpr uint32_t kGroup = 0x40004000u;
// Class words found at +0: construction stores the bitmap or the paged one, and both destructors
// leave the base one behind.
constexpr uint32_t kBase = 0x8202508Cu, kBitmapClass = 0x820250A4u, kPagedClass = 0x820250BCu;

// Construction allocates a 32-byte block, passes it on with the name and the third argument, and
// keeps the answer at +8. The stub leaves r3 alone, so the answer is the block itself, kHeap.
TEST_F(FontTest, BitmapObjectConstructionAndItsLoadedTest) {
  Stub(addr::BitmapFont_Construct);  // answers its record
  EXPECT_EQ(CallWith(addr::UIBitmapFont_Construct, {kFont, kName, 0x77}), kFont);
  EXPECT_EQ(U32(kFont), kBitmapClass);
  EXPECT_EQ(U32(kFont + 8), kHeap);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 32u);
  EXPECT_EQ(uint32_t(allocs[0].r[3]), 17u);
  const auto made = CallsTo(addr::BitmapFont_Construct)[0];
  EXPECT_EQ(made.r3(), kHeap);
  EXPECT_EQ(made.r4(), kName);
  EXPECT_EQ(made.r5(), 0x77u);
  // When the allocation fails, +8 must become 0 even though the earlier construction left a
  // pointer there. The loaded test then has to answer 0 for a font that has no record.
  fail_allocs_ = true;
  CallWith(addr::UIBitmapFont_Construct, {kFont, kName, 0});
  EXPECT_EQ(U32(kFont + 8), 0u);
  EXPECT_EQ(CallWith(addr::UIBitmapFont_IsLoaded, {kFont}), 0u);
  // Each row is the record's word at +4, its word at +8 and the expected answer: the font counts
  // as loaded when both words are set, and one alone is not enough.
  const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const auto& [texture, table, loaded] : cases) {
    PutU32(kFont + 8, kRecord);
    PutU32(kRecord + 4, texture);
    PutU32(kRecord + 8, table);
    EXPECT_EQ(CallWith(addr::UIBitmapFont_IsLoaded, {kFont}), loaded);
  }
}

// The bitmap object forwards to its record: each routine is expected to put the pointer from +8 in
// r3 and pass the remaining arguments on.
TEST_F(FontTest, BitmapObjectReleaseReloadDrawAndMeasure) {
  Stub(addr::BitmapFont_Release);
  Stub(addr::Mem_FreeTagged);
  PutU32(kFont + 8, kRecord);
  CallWith(addr::UIBitmapFont_Destruct, {kFont});
  // The record's contents are released before its block is freed; the other order would have the
  // release read freed memory.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BitmapFont_Release, addr::Mem_FreeTagged}));
  EXPECT_EQ(Calls()[0].r3(), kRecord);
  EXPECT_EQ(U32(kFont), kBase);
  ClearCalls();
  // +8 is not reset between the two calls, so the empty call list also shows that the first
  // destruct cleared it. Without that the record would be freed twice.
  CallWith(addr::UIBitmapFont_Destruct, {kFont});  // no record: nothing to release
  EXPECT_TRUE(Calls().empty());

  Stub(addr::BitmapFont_Load);
  PutU32(kFont + 8, kRecord);
  CallWith(addr::UIBitmapFont_Reload, {kFont, kName, 5});
  const auto load = CallsTo(addr::BitmapFont_Load)[0];
  EXPECT_EQ(load.r3(), kRecord);
  EXPECT_EQ(load.r4(), kName);
  EXPECT_EQ(load.r5(), 5u);

  Stub(addr::Font_DrawText);
  // The third argument, 0xBAD, is dropped: 3 to 6 each move down one register and the seventh
  // argument becomes 0. The offset draw at the end of these tests passes its vector in that
  // seventh place.
  CallWith(addr::UIBitmapFont_Draw, {kFont, kName, 0xBAD, 3, 4, 5, 6});
  const auto draw = CallsTo(addr::Font_DrawText)[0];
  EXPECT_EQ((std::vector<uint64_t>(draw.r, draw.r + 7)),
            (std::vector<uint64_t>{kRecord, kName, 3, 4, 5, 6, 0}));

  // The stub writes a width of 10 when it gets a width pointer, and a height of 4. With a size of
  // 2 in f1 the results become 20 and 8, so the routine scales what the record measured in place.
  Stub(addr::BitmapFont_MeasureText, [](vela::PPCContext& c, uint8_t* m) {
    if (c.r7.u32) vela::StoreFloat(m, c.r7.u32, 10.0f);
    vela::StoreFloat(m, c.r8.u32, 4.0f);
  });
  ctx().f1.f64 = 2.0;
  CallWith(addr::UIBitmapFont_MeasureText, {kFont, kName, 1, 2, 0x40005000u, 0x40005004u});
  EXPECT_EQ(Float(0x40005000u), 20.0f);
  EXPECT_EQ(Float(0x40005004u), 8.0f);
  // f1 is a volatile register, so the size is set again before the next call. A null width pointer
  // must reach the stub as null, while the height is still scaled to 8.
  ctx().f1.f64 = 2.0;
  CallWith(addr::UIBitmapFont_MeasureText, {kFont, kName, 1, 2, 0, 0x40005004u});
  EXPECT_EQ(Float(0x40005004u), 8.0f);
  EXPECT_EQ(CallsTo(addr::BitmapFont_MeasureText)[1].r3(), kRecord);
}

// The measure takes characters from the start index up to, but not including, the end index: 1 and
// 4 on "abcdef" give "bcd". The integer results are then multiplied by the size and divided by the
// definition's height byte at +2.
TEST_F(FontTest, PagedMeasureTakesTheRangeAndDividesByTheDesignHeight) {
  std::string measured;
  Stub(addr::FontFile_MeasureText, [&](vela::PPCContext& c, uint8_t* m) {
    measured = String(c.r4.u32);
    vela::Store32(m, c.r5.u32, 32);
    vela::Store32(m, c.r6.u32, 48);
  });
  PutU32(kFont + 8, kDefinition);
  PutString(kName, "abcdef");
  // A height of 16 gives 32 * 2 / 16 = 4 and 48 * 2 / 16 = 6. The byte is signed, so 0xF0 is -16
  // and both results turn negative.
  for (const auto& [size, width, height] : {std::tuple{16, 4.0f, 6.0f}, {0xF0, -4.0f, -6.0f}}) {
    PutU8(kDefinition + 2, uint8_t(size));
    ctx().f1.f64 = 2.0;
    CallWith(addr::UIPagedFont_MeasureText, {kFont, kName, 1, 4, 0x40005000u, 0x40005004u});
    EXPECT_EQ(measured, "bcd");
    EXPECT_EQ(Float(0x40005000u), width);
    EXPECT_EQ(Float(0x40005004u), height);
    EXPECT_EQ(CallsTo(addr::FontFile_MeasureText).back().r3(), kDefinition);
  }
  // The marker value 99 must survive, because a null width pointer means that no width is stored.
  PutFloat(0x40005000u, 99.0f);
  CallWith(addr::UIPagedFont_MeasureText, {kFont, kName, 1, 4, 0, 0x40005004u});
  EXPECT_EQ(Float(0x40005000u), 99.0f);
  EXPECT_EQ(String(kName), "abcdef");  // the text is measured from a copy
  PutU8(kDefinition + 2, 0xF0);
  // The height comes back in f1, not r3. The comma operator finishes the call before f1 is read.
  EXPECT_EQ((CallWith(addr::PagedFont_GetDesignHeight, {kFont}), ctx().f1.f64), -16.0);
}

// Drives the page walk with a scripted chunk stream. chunks_ holds the kinds and children_ the
// answers, both indexed by cursor_, so a chunk that is skipped still needs an entry in children_
// if a later one is loaded. Kind 3 is the one the walk loads as a page.
class PagesTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    PutString(0x82028F04u, "%s%s");
    PutString(0x82028F18u, ".pages");
    PutString(0x82028EFCu, "%s#%d");  // room for 8 bytes before the next text
    PutString(kName, "menu");
    // The walk reads the group from this global word and passes it on when it loads a child.
    PutU32(0x83E5EF7Cu, kGroup);
    Stub(addr::File_LoadWhole, [this](vela::PPCContext& c, uint8_t* m) {
      loaded_.push_back(String(c.r3.u32));
      if (c.r4.u32) vela::Store32(m, c.r4.u32, 64);
      c.r3.u64 = file_ ? 0x40100000u : 0;
    });
    Stub(addr::ParseTexture);
    Stub(addr::Mem_Free);
    Stub(addr::ChunkReader_SkipBlock, [this](vela::PPCContext&, uint8_t*) { ++cursor_; });
    // Peeking does not move the cursor. Past the end it answers 0, which ends the walk.
    Stub(addr::ChunkReader_PeekWord, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = cursor_ < chunks_.size() ? chunks_[cursor_] : 0;
    });
    // The cursor moves even when the answer is 0, so a page that could not be made has still used
    // up its chunk.
    Stub(addr::ChunkReader_LoadChild, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = children_.at(cursor_);
      ++cursor_;
    });
    Stub(addr::Resource_FindChildByName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = shared_; });
  }
  uint32_t LoadPages(uint8_t page_count) {
    PutU8(kDefinition + 3, page_count);
    return CallWith(addr::UIPagedFont_LoadPages, {kFont, kDefinition, kName});
  }
  bool file_ = true;
  std::vector<std::string> loaded_;
  std::vector<uint32_t> chunks_, children_;
  size_t cursor_ = 0;
  uint32_t shared_ = 0;
};

TEST_F(PagesTest, PageChunksFillTheSlotsUpToTheDefinitionsCount) {
  chunks_ = {3, 7, 3, 3};
  children_ = {0x40200000u, 0, 0x40201000u, 0x40202000u};
  // Set before the snapshot so that the same write inside LoadPages changes nothing; this byte
  // lies outside the allowed ranges below.
  PutU8(kDefinition + 3, 2);
  const auto before = Snapshot();
  EXPECT_EQ(LoadPages(2), 2u);
  // The allowed changes are three page slots of 4 bytes, the page count, two definition slots and
  // the stack. The third page goes into the font, but the definition has room for just the two
  // pages it declares.
  const auto outside = before.ChangesOutside({{kFont + 36, 12}, {kFont + 292, 4}, {kDefinition + 140, 8}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  EXPECT_EQ(loaded_, (std::vector<std::string>{"menu.pages"}));
  EXPECT_EQ(CallsTo(addr::File_LoadWhole)[0].r5(), 0u);
  EXPECT_EQ(U32(kFont + 292), 2u);
  EXPECT_EQ(U32(kFont + 36), 0x40200000u);
  EXPECT_EQ(U32(kFont + 40), 0x40201000u);
  EXPECT_EQ(U32(kFont + 44), 0x40202000u);  // loaded, not counted
  // The definition does not hold the page itself but the address 4 bytes into it.
  EXPECT_EQ(U32(kDefinition + 140), 0x40200004u);
  EXPECT_EQ(U32(kDefinition + 144), 0x40201004u);
  EXPECT_EQ(U32(kDefinition + 148), 0u);
  const auto children = CallsTo(addr::ChunkReader_LoadChild);
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].r4(), kGroup);
  EXPECT_EQ(formatted_, (std::vector<std::string>{"menu.pages", "menu#0", "menu#1", "menu#2"}));
  const auto parsed = CallsTo(addr::ParseTexture)[0];
  EXPECT_EQ(parsed.r4(), 0x40100000u);
  EXPECT_EQ(parsed.r5(), 64u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x40100000u);
}

// Without a page chunk the walk answers 0 and leaves the definition's slots alone. Without a file
// it returns before it touches the font's page count, so the 9 stays.
TEST_F(PagesTest, OtherChunksAndAMissingFileLoadNoPage) {
  chunks_ = {5, 7};
  PutU32(kDefinition + 140, 0x1234);
  EXPECT_EQ(LoadPages(2), 0u);
  EXPECT_EQ(U32(kDefinition + 140), 0x1234u);
  file_ = false;
  PutU32(kFont + 292, 9);
  EXPECT_EQ(LoadPages(2), 0u);
  EXPECT_EQ(U32(kFont + 292), 9u);
}

TEST_F(PagesTest, APageThatCannotBeMadeIsSharedFromTheGroupOrRetried) {
  chunks_ = {3, 3};
  children_ = {0, 0x40201000u};
  shared_ = 0x40300000u;
  // The word at +88 of the shared page goes from 1 to 2: the font takes a reference of its own to
  // a page it did not create.
  PutU32(shared_ + 88, 1);
  EXPECT_EQ(LoadPages(1), 1u);
  EXPECT_EQ(U32(kFont + 36), shared_);
  EXPECT_EQ(U32(shared_ + 88), 2u);
  // Without a shared page the next chunk takes the same slot and page number.
  cursor_ = 0;
  shared_ = 0;
  formatted_.clear();
  EXPECT_EQ(LoadPages(1), 1u);
  EXPECT_EQ(U32(kFont + 36), 0x40201000u);
  EXPECT_EQ(formatted_, (std::vector<std::string>{"menu.pages", "menu#0", "menu#0"}));
}

// The slots run from +36 to the count at +292, which is 256 bytes or 64 words; a 65th page would
// overwrite the count. The declared 255 is above the limit, so the limit is what stops the walk,
// with six chunks unread.
TEST_F(PagesTest, TheWalkStopsAtSixtyFourPages) {
  chunks_.assign(70, 3);
  for (uint32_t i = 0; i < 70; ++i) children_.push_back(0x40400000u + 0x100 * i);
  EXPECT_EQ(LoadPages(255), 64u);
  EXPECT_EQ(cursor_, 64u);
}

// Serves one definition file under the path in present_ and records the paths that were tried. The
// page load is stubbed to answer pages_, so a test picks file size and page result separately.
class PagedLoadTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    PutString(0x82028F2Cu, "_f");
    PutString(0x82028F20u, "fonts/%s");
    PutString(kName, "menu");
    Stub(addr::File_LoadWhole, [this](vela::PPCContext& c, uint8_t* m) {
      const std::string path = String(c.r3.u32);
      tried_.push_back(path);
      if (path != present_) {
        c.r3.u64 = 0;
        return;
      }
      vela::Store32(m, c.r4.u32, size_);
      c.r3.u64 = kDefinition;
    });
    for (const uint32_t a : {addr::FontDefinition_SwapFields, addr::FontDefinition_ClearPageSlots,
                             addr::Mem_FreeTagged}) {
      Stub(a);
    }
    Stub(addr::UIPagedFont_LoadPages, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pages_; });
    PutU8(kDefinition + 3, 2);
    // Guest memory is big-endian, so storing 0x0300 lays down the bytes 03 00, which is 3 in the
    // file's order. The swap routine is stubbed, and these counts stay in file order.
    PutU16(kDefinition + 8, 0x0300);   // three glyphs, little-endian
    PutU16(kDefinition + 10, 0x0100);  // one kerning pair
  }
  void Load() { CallWith(addr::PagedFont_Load, {kFont, kName}); }
  std::string present_ = "fonts/menu_f";
  // The exact size the definition needs: 140 bytes of header, 2 page words of 4, 3 glyphs of 16
  // and 1 pair of 6, together 202.
  uint32_t size_ = 140 + 8 + 48 + 6;
  uint32_t pages_ = 2;
  std::vector<std::string> tried_;
};

TEST_F(PagedLoadTest, TheSuffixedNameLoadsAndPreparesTheDefinition) {
  Load();
  EXPECT_EQ(tried_, (std::vector<std::string>{"fonts/menu_f"}));
  // An r5 of 1 asks the whole-file read for a tagged block, which matches the tagged free used
  // when the definition is dropped. The page file is read with 0 and goes back through the plain
  // free.
  EXPECT_EQ(CallsTo(addr::File_LoadWhole)[0].r5(), 1u);
  EXPECT_EQ(U32(kFont + 8), kDefinition);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FormatString, addr::File_LoadWhole,
                                                     addr::FontDefinition_SwapFields,
                                                     addr::FontDefinition_ClearPageSlots,
                                                     addr::UIPagedFont_LoadPages}));
  const auto pages = CallsTo(addr::UIPagedFont_LoadPages)[0];
  EXPECT_EQ(pages.r3(), kFont);
  EXPECT_EQ(pages.r4(), kDefinition);
  // The page load gets the name as the caller gave it, without the suffix or the folder.
  EXPECT_EQ(pages.r5(), kName);
}

TEST_F(PagedLoadTest, TheBareNameIsTriedSecond) {
  present_ = "fonts/menu";
  Load();
  EXPECT_EQ(tried_, (std::vector<std::string>{"fonts/menu_f", "fonts/menu"}));
  EXPECT_EQ(U32(kFont + 8), kDefinition);
  present_ = "none";
  tried_.clear();
  // A stale pointer at +8 must be replaced by 0 when neither path exists.
  PutU32(kFont + 8, 0x55);
  Load();
  EXPECT_EQ(tried_.size(), 2u);
  EXPECT_EQ(U32(kFont + 8), 0u);
}

// One page loaded where the definition declares two is a failure, as is a file of 201 bytes where
// 202 are needed. The size is tested before the fields are swapped, so a short file is freed
// without being converted.
TEST_F(PagedLoadTest, MissingPagesOrAShortFileDropTheDefinition) {
  pages_ = 1;
  Load();
  EXPECT_EQ(U32(kFont + 8), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kDefinition);
  ClearCalls();
  pages_ = 2;
  size_ -= 1;
  Load();
  EXPECT_EQ(U32(kFont + 8), 0u);
  EXPECT_TRUE(CallsTo(addr::FontDefinition_SwapFields).empty());
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  // No pages needed: none loaded is enough.
  ClearCalls();
  PutU8(kDefinition + 3, 0);
  PutU16(kDefinition + 8, 0);
  PutU16(kDefinition + 10, 0);
  size_ = 140;
  pages_ = 0;
  Load();
  EXPECT_EQ(U32(kFont + 8), kDefinition);
}

TEST_F(PagedLoadTest, ConstructionStoresTheClassAndLoads) {
  Stub(addr::PagedFont_Load);
  EXPECT_EQ(CallWith(addr::UIPagedFont_Construct, {kFont, kName, 9}), kFont);
  EXPECT_EQ(U32(kFont), kPagedClass);
  const auto load = CallsTo(addr::PagedFont_Load)[0];
  EXPECT_EQ(load.r4(), kName);
  EXPECT_EQ(load.r5(), 9u);
}

TEST_F(FontTest, PagedDestructDetachesItsPages) {
  Stub(addr::Mem_FreeTagged);
  Stub(addr::Resource_RemoveChild);
  PutU32(kFont + 8, kDefinition);
  PutU32(kFont + 292, 3);
  // The word at page +100 points 4 bytes into the parent. Taking 4 off gives the group for the
  // first page, and both 0 and 4 stand for no parent, so one page is removed from a parent.
  const uint32_t parents[] = {kGroup + 4, 0, 4};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t page = 0x40200000u + 0x1000 * i;
    PutU32(kFont + 36 + 4 * i, page);
    PutU32(page + 100, parents[i]);
  }
  CallWith(addr::UIPagedFont_Destruct, {kFont});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_FreeTagged, addr::Resource_RemoveChild}));
  EXPECT_EQ(Calls()[0].r3(), kDefinition);
  EXPECT_EQ(Calls()[1].r3(), kGroup);
  EXPECT_EQ(Calls()[1].r4(), 0x40200000u);
  EXPECT_EQ(U32(kFont), kBase);
}

// The read opens the file, allocates a block for its bytes, reads, stores the size if a pointer
// was given, and closes. The third argument picks the plain allocator for 0 and the tagged one for
// 1.
TEST_F(FontTest, LoadWholeReadsTheFileIntoOneBlock) {
  OpenFilesAs({1, 2, 3, 4, 5});
  Stub(addr::File_Close);
  PutString(kName, "a.bin");
  EXPECT_EQ(CallWith(addr::File_LoadWhole, {kName, 0x40005000u, 0}), kHeap);
  EXPECT_EQ(Bytes(kHeap, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(U32(0x40005000u), 5u);
  EXPECT_EQ(opened_, (std::vector<std::string>{"a.bin"}));
  EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u);
  EXPECT_EQ(CallsTo(addr::File_Close)[0].r4(), 1u);
  ClearCalls();
  CallWith(addr::File_LoadWhole, {kName, 0, 1});
  const auto tagged = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0].r4(), 0x82028E0Cu);
  EXPECT_EQ(tagged[0].r5(), 0x82028E34u);
  EXPECT_EQ(tagged[0].r6(), 67u);
  // No block: the file is closed and nothing read.
  ClearCalls();
  fail_allocs_ = true;
  EXPECT_EQ(CallWith(addr::File_LoadWhole, {kName, 0x40005000u, 0}), 0u);
  EXPECT_TRUE(CallsTo(addr::MemStream_Read).empty());
  EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
  // Not opened.
  Stub(addr::File_Open, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  fail_allocs_ = false;
  ClearCalls();
  EXPECT_EQ(CallWith(addr::File_LoadWhole, {kName, 0, 0}), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
}

}  // namespace fonts_objects_test

namespace fonts_objects_test {

TEST_F(FontTest, DrawWithAnOffsetScalesTheVectorByTheSize) {
  Stub(addr::Font_DrawText);
  PutU32(kFont + 8, kRecord);
  const uint32_t vector = 0x40006000u;
  for (uint32_t i = 0; i < 4; ++i) {
    // The vector is 4, 8, 12, 16 and the constants are 0, 1, 2, 3. Dividing by the size 4 and
    // adding the constant gives 1, 3, 5, 7, written back over the caller's vector.
    PutFloat(vector + 4 * i, float(4 * (i + 1)));
    PutFloat(0x8200DAF0u + 4 * i, float(i));
  }
  guest::Caller call(ctx(), base(), addr::UIBitmapFont_Draw);
  ctx().r3.u64 = kFont;
  ctx().r4.u64 = kName;
  ctx().r5.u64 = vector;
  ctx().r6.u64 = 6;
  ctx().r7.u64 = 7;
  ctx().r8.u64 = 8;
  ctx().r9.u64 = 9;
  ctx().f1.f64 = 4.0;
  guest::Kind0Font_DrawOffset(call, ctx(), base());
  EXPECT_EQ((std::vector<float>{Float(vector), Float(vector + 4), Float(vector + 8), Float(vector + 12)}),
            (std::vector<float>{1, 3, 5, 7}));
  const auto draw = CallsTo(addr::Font_DrawText);
  ASSERT_EQ(draw.size(), 1u);
  // The vector moves from the third argument to the seventh, and the four values after it each
  // move down one place.
  EXPECT_EQ((std::vector<uint64_t>(draw[0].r, draw[0].r + 7)),
            (std::vector<uint64_t>{kRecord, kName, 6, 7, 8, 9, vector}));
  // Without a vector nothing is scaled.
  ctx().r5.u64 = 0;
  // The first draw left other values in the argument registers, so the object is set again.
  ctx().r3.u64 = kFont;
  guest::Kind0Font_DrawOffset(call, ctx(), base());
  EXPECT_EQ(CallsTo(addr::Font_DrawText).back().r[6], 0u);
  EXPECT_EQ(guest::Font_TestChar('A'), 0u);
}

}  // namespace fonts_objects_test
