// The engine's screen text: the screen mapping of a display, the start-up and frame steps, the queue's
// recycling, the textured glyph pass (vertices, colours, draws of at most 32 quads, the arena cursor), a
// single glyph with its border and scale, the kerning lookup, the font list append and the state restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/screen_text/routines.h"
#include "tests/guest/assets/assets_test_support.h"

namespace {

namespace addr = guest::addr;

// The mapping is six words long, two integers and four floats, so it ends exactly where the queue
// begins: 0x83E5EE2C + 24 = 0x83E5EE44.
constexpr uint32_t kMapping = 0x83E5EE2Cu, kQueue = 0x83E5EE44u, kArenaCursor = 0x83E3D8FCu;
constexpr uint32_t kOne = 0x82000A30u, kMinusOne = 0x82000A2Cu, kZero = 0x82000AA0u, kHalf = 0x82000AD8u;
constexpr uint32_t kLists = 0x55000000u, kItems = 0x55100000u, kPage = 0x55200000u, kFont = 0x55300000u;
constexpr uint32_t kChunks = 0x56000000u, kChunkStride = 0x1000u;

// Each of these gets a stub that records the call and does none of the routine's work. The mapping
// and recycling routines are not listed because some tests run them for real.
const uint32_t kNeighbours[] = {
    addr::FrameArena_Alloc,        addr::FrameArena_AllocB,     addr::Display_GetViewExtents,
    addr::Display_GetModeWordA,    addr::Display_GetModeWordB,  addr::Render_EnableAlphaTest,
    addr::Render_SetCullDefault,   addr::Render_DrawTexturedQuads, addr::Render_SetTextureFilter0,
    addr::Render_BindTexture0,     addr::ScreenText_SelectFont, addr::GlyphQueue_Init,
    addr::GlyphQueue_Draw,         addr::Console_malloc,
};

// Runs the screen text routines with their callees stubbed, so that a test sees what they pass on
// and what they leave in guest memory.
class ScreenTextTest : public assets_test::AssetsTest {
 protected:
  void SetUp() override {
    AssetsTest::SetUp();
    InstallTable(guest::routine_lists::assets_screen_text);
    for (const uint32_t a : kNeighbours) Stub(a);
    PutFloat(kOne, 1.0f);
    PutFloat(kMinusOne, -1.0f);
    // Any value but zero will do: a z of -0.25 in a vertex then shows that it was read from this
    // constant.
    PutFloat(kZero, -0.25f);
    PutFloat(kHalf, 0.5f);
    // Four of the bare stubs are replaced by ones that return a value. These two read the members
    // when called, so a test may set its display size after SetUp.
    Stub(addr::Display_GetModeWordA, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = width_; });
    Stub(addr::Display_GetModeWordB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = height_; });
    // Successive chunks lie 0x1000 bytes apart, so a test can tell the batches from one another; a
    // full batch takes 32 × 4 × 24 = 3072 bytes and fits.
    Stub(addr::FrameArena_AllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kChunks + kChunkStride * chunks_++; });
    Stub(addr::FrameArena_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kChunks; });
  }
  // A vertex is 24 bytes. The word at +12 is skipped because it is the colour, which tests compare
  // as an integer.
  std::vector<float> Vertex(uint32_t at) const {
    return {Float(at), Float(at + 4), Float(at + 8), Float(at + 16), Float(at + 20)};
  }
  uint32_t width_ = 1280, height_ = 720, chunks_ = 0;
};

TEST_F(ScreenTextTest, TheMappingOfA720LineDisplay) {
  // The floats are the left, top, right and bottom edges, from -1 to 1 with y pointing up. Half of
  // 1280 is 640, so the width is 640 + 640 and the horizontal step 1/640; the vertical step is
  // negative because y is turned over.
  Call(addr::ScreenMapping_Compute, {kMapping}, {-1.0, 1.0, 1.0, -1.0});
  EXPECT_EQ(int32_t(U32(kMapping)), 1280);
  EXPECT_EQ(int32_t(U32(kMapping + 4)), 720);
  EXPECT_EQ(Float(kMapping + 8), 1.0f / 640);
  EXPECT_EQ(Float(kMapping + 12), -1.0f / 360);
  EXPECT_EQ(Float(kMapping + 16), -1.0f);
  EXPECT_EQ(Float(kMapping + 20), 1.0f);
}

TEST_F(ScreenTextTest, AHalfScreenRectangleTruncatesTowardZero) {
  width_ = 641;  // half width 320
  height_ = 480;
  Call(addr::ScreenMapping_Compute, {kMapping}, {-0.5, 0.75, 0.999, 0.0});
  // The width is halved as an integer, 641 / 2 = 320. The right edge 0.999 × 320 = 319.68 is cut
  // to 319 and the left edge is -160, giving 479; rounding to nearest would give 480.
  EXPECT_EQ(int32_t(U32(kMapping)), 319 + 160);
  EXPECT_EQ(int32_t(U32(kMapping + 4)), 180);
  EXPECT_EQ(Float(kMapping + 8), 1.0f / 320);
  EXPECT_EQ(Float(kMapping + 16), -0.5f);
  EXPECT_EQ(Float(kMapping + 20), 0.75f);
}

TEST_F(ScreenTextTest, TheFullMappingUsesThePlatformsRectangle) {
  // The edges come back through four pointers, in the order ScreenMapping_Compute takes them, so a
  // bare stub would leave the routine with unset values.
  Stub(addr::Display_GetViewExtents, [this](vela::PPCContext& c, uint8_t*) {
    PutFloat(c.r3.u32, -1.0f);
    PutFloat(c.r4.u32, 1.0f);
    PutFloat(c.r5.u32, 1.0f);
    PutFloat(c.r6.u32, -1.0f);
  });
  Call(addr::ScreenMapping_ComputeFull, {kMapping});
  EXPECT_EQ(int32_t(U32(kMapping)), 1280);
  EXPECT_EQ(int32_t(U32(kMapping + 4)), 720);
  EXPECT_EQ(Float(kMapping + 20), 1.0f);
}

TEST_F(ScreenTextTest, StartUpAndFrameSteps) {
  Stub(addr::ScreenMapping_ComputeFull);
  Stub(addr::GlyphQueue_Recycle);
  PutWords(0x83E5EE18u, {5, 5, 5, 5, 5});
  Call(addr::ScreenText_Init, {});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::GlyphQueue_Init, addr::ScreenMapping_ComputeFull,
                                              addr::ScreenText_SelectFont}));
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Init)[0].r3(), kQueue);
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Init)[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Init)[0].r5(), 8192u);
  EXPECT_EQ(CallsTo(addr::ScreenMapping_ComputeFull)[0].r3(), kMapping);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32(0x83E5EE18u + 4 * i), i < 3 ? 0xFFFFFFFFu : 0u);

  PutWords(0x83E5EE18u, {5, 5, 5, 5, 5});
  ClearCalls();
  const auto before = Snapshot();
  Call(addr::ScreenText_Frame, {});
  // The mapping is computed before the draw that is given it, and recycling follows the draw
  // because it empties the lists. Recycling first would lose the frame's text.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ScreenMapping_ComputeFull, addr::GlyphQueue_Draw,
                                              addr::GlyphQueue_Recycle, addr::ScreenText_SelectFont}));
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Draw)[0].r3(), kQueue);
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Draw)[0].r4(), kMapping);
  EXPECT_EQ(CallsTo(addr::GlyphQueue_Recycle)[0].r3(), kQueue);
  // Unlike start-up, a frame keeps the first two words and resets just the last three.
  EXPECT_EQ(std::vector<uint32_t>({U32(0x83E5EE18u), U32(0x83E5EE1Cu), U32(0x83E5EE20u), U32(0x83E5EE24u),
                                   U32(0x83E5EE28u)}),
            (std::vector<uint32_t>{5, 5, 0xFFFFFFFFu, 0, 0}));
  const auto changes = before.ChangesOutside({{0x83E5EE20u, 12}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Lays out a glyph queue by hand: a table of lists, each a page with a linked chain of items, and
// one shared chain of free items.
class ScreenTextQueueTest : public ScreenTextTest {
 protected:
  // A queue of `lists` lists from kLists; the free list starts at `free_head`.
  void LayQueue(int32_t lists, uint32_t free_head) {
    PutWords(kQueue, {uint32_t(lists), kLists, kItems, free_head, 0});
  }
  // List i holds the given items (addresses), linked in order.
  void LayList(uint32_t i, uint32_t page, const std::vector<uint32_t>& items) {
    // A list is 12 bytes: page, first item, last item. An empty list has zero for both items, and
    // a zero link ends a chain.
    const uint32_t list = kLists + 12 * i;
    PutWords(list, {page, items.empty() ? 0 : items[0], items.empty() ? 0 : items.back()});
    for (size_t k = 0; k < items.size(); ++k) PutU32(items[k], k + 1 < items.size() ? items[k + 1] : 0);
  }
  uint32_t Item(uint32_t k) const { return kItems + 20 * k; }
};

// Each chain is put in front of the free chain, in list order: list 0 makes it 1, 2, 3, 50, the
// empty list 1 adds nothing, and list 2 makes it 7, 1, 2, 3, 50.
TEST_F(ScreenTextQueueTest, RecyclingGivesEveryListBackWhole) {
  LayQueue(3, Item(50));
  LayList(0, kPage, {Item(1), Item(2), Item(3)});
  LayList(1, kPage, {});
  LayList(2, 0, {Item(7)});
  Call(addr::GlyphQueue_Recycle, {kQueue});
  EXPECT_EQ(U32(kQueue + 12), Item(7)) << "the last list's items are the first free";
  EXPECT_EQ(U32(Item(7)), Item(1));
  EXPECT_EQ(U32(Item(3)), Item(50)) << "the first list links to the old free head";
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U32(kLists + 12 * i + 4), 0u);
    EXPECT_EQ(U32(kLists + 12 * i + 8), 0u);
  }
  EXPECT_EQ(U32(kLists), kPage) << "the page stays";
}

TEST_F(ScreenTextQueueTest, RecyclingEmptyListsOrNoListsChangesNothing) {
  for (const int32_t lists : {2, 0, -1}) {
    LayQueue(lists, Item(50));
    LayList(0, kPage, {});
    LayList(1, kPage, {});
    // With a count of 0 or -1 no list may be touched, so list 0 gets an item that would be moved
    // if the count were ignored.
    if (lists <= 0) LayList(0, kPage, {Item(1)});
    const auto before = Snapshot();
    Call(addr::GlyphQueue_Recycle, {kQueue});
    EXPECT_TRUE(before.Changes().empty()) << lists << ": " << pugil::testing::DescribeChanges(before.Changes());
  }
}

TEST_F(ScreenTextQueueTest, AGlyphItemBecomesAQuad) {
  LayQueue(2, 0);
  LayList(1, kPage, {Item(0)});
  PutU16(kPage, 256);
  PutU16(kPage + 2, 128);
  PutU32(Item(0) + 4, 0x80FF0000u);
  for (const auto& [offset, value] : std::vector<std::pair<uint32_t, int16_t>>{
           {8, 10}, {10, 20}, {12, 5}, {14, 6}, {16, 16}, {18, 32}})
    PutU16(Item(0) + offset, uint16_t(value));
  // The size words can be zero because the quad depends on the steps and the origin alone. The
  // item is 10 by 20 at (5, 6), so x = 5 × 2 + 1 = 11 and y = 6 × -1 + 0.5 = -5.5.
  PutWords(kMapping, {0, 0});
  for (const auto& [offset, value] : std::vector<std::pair<uint32_t, float>>{{8, 2}, {12, -1}, {16, 1}, {20, 0.5f}})
    PutFloat(kMapping + offset, value);
  PutU32(kArenaCursor, 0x1000);
  Call(addr::GlyphQueue_DrawTextured, {kQueue, kMapping, 1});
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kPage);
  EXPECT_EQ(CallsTo(addr::FrameArena_AllocB)[0].r3(), 3072u);
  // Corners run top left, bottom left, bottom right, top right. Texture positions are divided by
  // the page size, 16 / 256 and 32 / 128; the far edges are 16 + 10 = 26 and 32 + 20 = 52.
  EXPECT_EQ(Vertex(kChunks), (std::vector<float>{11, -5.5f, -0.25f, 0.0625f, 0.25f}));
  EXPECT_EQ(Vertex(kChunks + 24), (std::vector<float>{11, -25.5f, -0.25f, 0.0625f, 0.40625f}));
  EXPECT_EQ(Vertex(kChunks + 48), (std::vector<float>{31, -25.5f, -0.25f, 26.0f / 256, 0.40625f}));
  EXPECT_EQ(Vertex(kChunks + 72), (std::vector<float>{31, -5.5f, -0.25f, 26.0f / 256, 0.25f}));
  for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(U32(kChunks + 24 * v + 12), 0x800000FFu) << "red and blue swapped";
  const auto draw = CallsTo(addr::Render_DrawTexturedQuads);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].r3(), 1u);
  EXPECT_EQ(draw[0].r4(), kChunks);
  // The cursor moves by the bytes used, 4 × 24 = 96, and not by the 3072 requested.
  EXPECT_EQ(U32(kArenaCursor), 0x1000u + 96);
}

// The 33rd item opens a second chunk and a second draw. Both batches count towards the cursor:
// 3072 + 96 = 3168 bytes.
TEST_F(ScreenTextQueueTest, ThirtyThreeItemsAreDrawnAs32QuadsAndThen1) {
  LayQueue(1, 0);
  std::vector<uint32_t> items;
  for (uint32_t k = 0; k < 33; ++k) items.push_back(Item(k));
  LayList(0, kPage, items);
  PutU16(kPage, 64);
  PutU16(kPage + 2, 64);
  PutU32(kArenaCursor, 0);
  Call(addr::GlyphQueue_DrawTextured, {kQueue, kMapping, 0});
  const auto draw = CallsTo(addr::Render_DrawTexturedQuads);
  ASSERT_EQ(draw.size(), 2u);
  EXPECT_EQ(draw[0].r3(), 32u);
  EXPECT_EQ(draw[0].r4(), kChunks);
  EXPECT_EQ(draw[1].r3(), 1u);
  EXPECT_EQ(draw[1].r4(), kChunks + kChunkStride);
  EXPECT_EQ(CallsTo(addr::FrameArena_AllocB).size(), 2u);
  EXPECT_EQ(U32(kArenaCursor), 128u * 24 + 4 * 24);
}

TEST_F(ScreenTextQueueTest, AnEmptyListBindsItsPageAndDrawsNothing) {
  LayQueue(1, 0);
  LayList(0, kPage, {});
  PutU32(kArenaCursor, 0x40);
  Call(addr::GlyphQueue_DrawTextured, {kQueue, kMapping, 0});
  // The bind does not depend on the list holding items, so one is expected even with no draw after
  // it.
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::Render_DrawTexturedQuads).empty());
  EXPECT_EQ(U32(kArenaCursor), 0x40u);
}

class ScreenTextFontTest : public ScreenTextTest {
 protected:
  // Glyph records follow a 140-byte header and one word per page, so with two pages they begin at
  // offset 148.
  static constexpr uint32_t kGlyphs = kFont + 140 + 4 * 2;
  void SetUp() override {
    ScreenTextTest::SetUp();
    PutU8(kFont + 3, 2);      // pages
    PutU8(kFont + 4, 2);      // border
    PutU16(kFont + 8, 3);     // glyphs
    PutWords(kFont + 140, {kPage, kPage + 0x100});
    PutU16(kPage + 0x100, 64);
    PutU16(kPage + 0x102, 32);
  }
  uint32_t Glyph(uint32_t i) const { return kGlyphs + 16 * i; }
  void LayGlyph(uint32_t i, uint16_t code, uint16_t kerning, uint8_t flags) {
    PutU16(Glyph(i), code);
    PutU16(Glyph(i) + 6, kerning);
    PutU8(Glyph(i) + 15, flags);
  }
};

TEST_F(ScreenTextFontTest, AGlyphIsDrawnWithItsBorderAndScale) {
  const uint32_t g = Glyph(0);
  PutU16(g + 2, 20);
  PutU16(g + 4, 40);
  PutBytes(g + 10, {1, uint8_t(-2), 8, 10, 1});
  // The four zeros take the integer slots of the four floats, which makes the colour the seventh
  // argument. The floats are the position (100, 50) and the scales 2 and 4.
  Call(addr::Font_DrawGlyph, {kFont, g, 0, 0, 0, 0, 0x80FF0010u}, {100.0, 50.0, 2.0, 4.0});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_BindTexture0, addr::FrameArena_Alloc,
                                              addr::Render_DrawTexturedQuads}));
  EXPECT_EQ(Calls()[0].r3(), kPage + 0x100);
  EXPECT_EQ(Calls()[1].r3(), 96u);
  EXPECT_EQ(Calls()[2].r3(), 1u);
  EXPECT_EQ(Calls()[2].r4(), kChunks);
  // Half the border of 2 is added on each side: x = 100 + 1 - 1 = 100 and y = 50 - 2 - 1 = 47. In
  // the texture that one unit is divided by the scale, so the left edge 20 becomes 19.5 and the
  // top 40 becomes 39.75.
  EXPECT_EQ(Vertex(kChunks), (std::vector<float>{100, 47, -0.25f, 19.5f / 64, 39.75f / 32}));
  EXPECT_EQ(Vertex(kChunks + 24), (std::vector<float>{100, 59, -0.25f, 19.5f / 64, 50.25f / 32}));
  EXPECT_EQ(Vertex(kChunks + 48), (std::vector<float>{110, 59, -0.25f, 28.5f / 64, 50.25f / 32}));
  EXPECT_EQ(Vertex(kChunks + 72), (std::vector<float>{110, 47, -0.25f, 28.5f / 64, 39.75f / 32}));
  EXPECT_EQ(U32(kChunks + 12), 0x801000FFu);
}

TEST_F(ScreenTextFontTest, AGlyphOnAPagePastTheFontsPagesIsNotDrawn) {
  // With two pages the valid indexes are 0 and 1. A bad index means no bind and no allocation
  // either.
  PutU8(Glyph(0) + 14, 2);
  Call(addr::Font_DrawGlyph, {kFont, Glyph(0)}, {0, 0, 1, 1});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScreenTextFontTest, KerningPairsAreFoundInTheFirstGlyphsRun) {
  const uint32_t pairs = kGlyphs + 16 * 3;
  // A pair is first code, second code and signed adjustment. Within a run the second codes ascend;
  // the run for 65 is entries 1 to 3.
  const std::vector<std::vector<uint16_t>> table{
      {66, 65, 9}, {65, 66, uint16_t(-3)}, {65, 70, 5}, {65, 80, 2}, {66, 65, 1}};
  for (size_t i = 0; i < table.size(); ++i)
    for (size_t j = 0; j < 3; ++j) PutU16(pairs + 6 * uint32_t(i) + 2 * uint32_t(j), table[i][j]);
  struct Case {
    const char* what;
    uint16_t kerning;
    uint8_t first_flags, second_flags;
    uint16_t second;
    int32_t adjustment;
  };
  // The walk starts at the first glyph's pair index. For 67 it passes 66 and stops at 70; for 90
  // it passes 80 and meets an entry of 66, which ends the run. In the flags, 2 allows a glyph to
  // come first and 1 to come second.
  const Case cases[] = {
      {"the first pair", 1, 2, 1, 66, -3},
      {"a later pair", 1, 2, 1, 70, 5},
      {"the last pair of the run", 1, 3, 1, 80, 2},
      {"absent: a greater second code stops the walk", 1, 2, 1, 67, 0},
      {"absent: past the run", 1, 2, 1, 90, 0},
      {"the first glyph has no pairs", 1, 1, 1, 66, 0},
      {"the second glyph may not be second", 1, 2, 2, 66, 0},
      {"the pair index names another glyph's run", 0, 2, 1, 66, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayGlyph(0, 65, c.kerning, c.first_flags);
    LayGlyph(1, c.second, 0, c.second_flags);
    EXPECT_EQ(int32_t(Call(addr::Font_GetKerning, {kFont, Glyph(0), Glyph(1)})), c.adjustment);
  }
}

TEST_F(ScreenTextTest, FontListNodesAreAppendedAtTheEnd) {
  constexpr uint32_t kList = 0x55400000u;
  uint32_t next = 0x57000000u;
  Stub(addr::Console_malloc, [&next](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = next;
    next = next == 0 ? 0 : next + 0x10;
  });
  PutWords(0x57000000u, {0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu});
  EXPECT_EQ(Call(addr::FontList_AppendNode, {kList}), 0x57000000u);
  EXPECT_EQ(CallsTo(addr::Console_malloc)[0].r3(), 12u);
  // The list keeps its first node at +0 and its last at +4; a node's link is at +8. Later appends
  // set the old last node's link and move the last pointer.
  EXPECT_EQ(U32(kList), 0x57000000u);
  EXPECT_EQ(U32(kList + 4), 0x57000000u);
  EXPECT_EQ(U32(0x57000008u), 0u);
  EXPECT_EQ(U32(0x57000000u), 0xEEEEEEEEu) << "left for the caller";
  EXPECT_EQ(Call(addr::FontList_AppendNode, {kList}), 0x57000010u);
  EXPECT_EQ(U32(kList), 0x57000000u);
  EXPECT_EQ(U32(kList + 4), 0x57000010u);
  EXPECT_EQ(U32(0x57000008u), 0x57000010u);
  EXPECT_EQ(U32(0x57000018u), 0u);
  next = 0;
  const auto before = Snapshot();
  // A failed allocation returns 0 and leaves the list as it was, so a caller has to check the
  // result before filling the node.
  EXPECT_EQ(Call(addr::FontList_AppendNode, {kList}), 0u) << "no node to be had";
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ScreenTextTest, TheStateAfterText) {
  Call(addr::ScreenText_RestoreStates, {});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetTextureFilter0, addr::Render_EnableAlphaTest,
                                              addr::Render_SetCullDefault}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 1u);
}

}  // namespace
