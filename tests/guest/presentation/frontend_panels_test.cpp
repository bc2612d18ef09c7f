// The front-end's progress row, versus images, cycle marker and zoom image.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/frontend_fixture.h"

namespace {

namespace addr = frontend_test::addr;
using pugil::testing::DescribeChanges;

// The ids and states are parallel arrays of twelve words, one pair per cell; an id indexes the
// icon table.
constexpr uint32_t kRowIds = 0x83A212C8u, kRowState = 0x83BE5A74u, kIcons = 0x83BE59E8u;
constexpr uint32_t kPlaceholder = 0x83BE599Cu, kFixed = 0x83BE5900u, kImages = 0x83BE5908u;
constexpr uint32_t kMarker = 0x83BE594Cu, kCounter = 0x83E37F78u;
constexpr uint32_t kZoomTable = 0x83BE2F20u, kZoomIndex = 0x83A21304u, kZoomScale = 0x83BE5AC0u;

class FrontendPanelsTest : public frontend_test::FrontendTest {
 protected:
  // Fills the constants the drawers load from guest memory. The values 11 to 18 all differ, so a
  // position or width read from the wrong word shows up in the quad.
  void SetUp() override {
    FrontendTest::SetUp();
    const struct {
      uint32_t address;
      float value;
    } floats[] = {{0x82000AA0u, 0}, {0x82000A30u, 1},  {0x82000D08u, 0.25f}, {0x82000D10u, 3},
                  {0x82000D14u, 2}, {0x82000D18u, 1},  {0x82000CE0u, 100},   {0x82000AE8u, 50},
                  {0x82000CD4u, 300}, {0x82000D0Cu, 640}, {0x82000CF8u, 11},  {0x82000CFCu, 12},
                  {0x82000CF0u, 13}, {0x82000CF4u, 14}, {0x82000BE0u, 15},   {0x82000AD0u, 16},
                  {0x82000D1Cu, 17}, {0x82000D20u, 18}};
    for (const auto& f : floats) PutFloat(f.address, f.value);
    // Slots 0 to 16 of both tables get an art record of their own, so a texture address tells
    // which slot was read. A test that needs a slot past these, or an empty one, writes it itself.
    for (uint32_t i = 0; i < 17; ++i) {
      icon_[i] = Art();
      PutU32(kIcons + 4 * i, icon_[i]);
      image_[i] = Art();
      PutU32(kImages + 4 * i, image_[i]);
    }
    placeholder_ = Art();
    PutU32(kPlaceholder, placeholder_);
  }
  uint32_t icon_[17] = {}, image_[17] = {}, placeholder_ = 0;
};

// State 0 shows the placeholder whatever the id, state 1 the icon in white, and other states, -7
// included, the icon in grey. The -1 in cell 3 does not hide the row, since only the first cell's
// id does that.
TEST_F(FrontendPanelsTest, TheProgressRowDrawsTwelveCellsEdgeToEdge) {
  const struct {
    int32_t id, state;
    uint32_t texture, colour;
  } cells[12] = {
      {4, 1, icon_[4], 0xFFFFFFFFu},       {5, 2, icon_[5], 0xFF555555u},    {6, 3, icon_[6], 0xFF555555u},
      {-1, 0, placeholder_, 0xFFFFFFFFu},  {16, -7, icon_[16], 0xFF555555u}, {0, 0, placeholder_, 0xFFFFFFFFu},
      {1, 1, icon_[1], 0xFFFFFFFFu},       {2, 1, icon_[2], 0xFFFFFFFFu},    {3, 1, icon_[3], 0xFFFFFFFFu},
      {7, 1, icon_[7], 0xFFFFFFFFu},       {8, 1, icon_[8], 0xFFFFFFFFu},    {9, 2, icon_[9], 0xFF555555u},
  };
  for (uint32_t i = 0; i < 12; ++i) {
    PutU32(kRowIds + 4 * i, uint32_t(cells[i].id));
    PutU32(kRowState + 4 * i, uint32_t(cells[i].state));
  }
  const auto before = Snapshot();
  Call(addr::ScreenArt_DrawProgressRow);
  ASSERT_EQ(quads_.size(), 12u);
  for (uint32_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quads_[i].texture, cells[i].texture + 4);
    EXPECT_EQ(quads_[i].colour, cells[i].colour);
    // The step equals the width, so cell 3 covers 300 to 400 and cell 4 starts where it ends.
    EXPECT_EQ(quads_[i].x, 100.0 * i);
    EXPECT_EQ(quads_[i].y, 100.0);
    EXPECT_EQ(quads_[i].w, 100.0);
    EXPECT_EQ(quads_[i].h, 100.0);
    EXPECT_EQ(quads_[i].mirror, 0u);
  }
  // The row may write to the stack and the arena only; its ids and states must stay as they were.
  const auto changes = ChangesBeyond(before);
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FrontendPanelsTest, TheProgressRowHidesOnAFirstIdOfMinusOneAndSkipsCellsWithoutArt) {
  for (uint32_t i = 0; i < 12; ++i) PutU32(kRowState + 4 * i, 1);
  PutU32(kRowIds, 0xFFFFFFFFu);
  Call(addr::ScreenArt_DrawProgressRow);
  // Every state is 1, so the first id alone stops the row, before even a texture is bound.
  EXPECT_TRUE(Calls().empty());
  // A lit cell whose icon did not load draws nothing; the row goes on. An id past the table takes the word
  // there as its icon (here art), one of -1 the word before the table (here none).
  PutU32(kRowIds, 2);
  PutU32(kRowIds + 4, 0xFFFFFFFFu);
  PutU32(kRowIds + 8, 17);
  PutU32(kIcons + 4 * 17, Art());  // the word past the table
  PutU32(kIcons + 4 * 3, 0);
  PutU32(kRowIds + 12, 3);
  Call(addr::ScreenArt_DrawProgressRow);
  // Cells 1 and 3 have no art, which leaves 12 - 2 = 10 quads.
  ASSERT_EQ(quads_.size(), 10u);
  EXPECT_EQ(quads_[0].x, 0.0);
  // The second quad is cell 2 at 2 * 100: a skipped cell leaves its gap, and the later ones do not
  // move up.
  EXPECT_EQ(quads_[1].x, 200.0);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0).size(), 10u);
}

// The fixed image is drawn for every index tried, the second only for 0 to 16. Index 17 would
// address 0x83BE5908 + 68 = 0x83BE594C, the first word of the cycle marker's table, and must give
// no second quad.
TEST_F(FrontendPanelsTest, TheVersusImagesAreTheFixedOneAndTheOneTheWorkRamPicks) {
  const uint32_t fixed = Art();
  PutU32(kFixed, fixed);
  const struct {
    int16_t index;
    size_t quads;
  } cases[] = {{0, 2}, {16, 2}, {17, 1}, {-1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    PutU16(frontend_test::kWorkRam + 0x480, uint16_t(c.index));
    Call(addr::ScreenArt_DrawMode9Images);
    // An assertion that ends the test, because the checks below index into quads_.
    ASSERT_EQ(quads_.size(), c.quads);
    EXPECT_EQ(quads_[0].texture, fixed + 4);
    EXPECT_EQ(quads_[0].x, 11.0);
    EXPECT_EQ(quads_[0].y, 12.0);
    EXPECT_EQ(quads_[0].w, 300.0);
    EXPECT_EQ(quads_[0].h, 50.0);
    if (c.quads == 2) {
      EXPECT_EQ(quads_[1].texture, image_[c.index] + 4);
      EXPECT_EQ(quads_[1].x, 13.0);
      EXPECT_EQ(quads_[1].y, 14.0);
      EXPECT_EQ(quads_[1].w, 15.0);
      EXPECT_EQ(quads_[1].h, 50.0);
    }
  }
}

// The mark is counter / 3 % 3, so 8 gives 2 and 9 starts again at 0. The division is unsigned:
// 0xFFFFFFFF / 3 is 1431655765, which leaves 1, where a signed -1 / 3 would give 0.
TEST_F(FrontendPanelsTest, TheCycleMarkerStepsEveryThreeFrames) {
  const uint32_t marks[3] = {Art(), Art(), Art()};
  for (uint32_t i = 0; i < 3; ++i) PutU32(kMarker + 4 * i, marks[i]);
  const struct {
    uint32_t counter, mark;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 2}, {9, 0}, {0xFFFFFFFFu, 1}, {0xFFFFFFFDu, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    PutU32(kCounter, c.counter);
    Call(addr::ScreenArt_DrawCycleMarker);
    ASSERT_EQ(quads_.size(), 1u);
    EXPECT_EQ(quads_[0].texture, marks[c.mark] + 4);
    EXPECT_EQ(quads_[0].x, 16.0);
    EXPECT_EQ(quads_[0].y, 17.0);
    EXPECT_EQ(quads_[0].w, 18.0);
    EXPECT_EQ(quads_[0].h, 50.0);
  }
  // Counters 3 to 5 all pick slot 1. With that slot empty the drawer makes no call and writes
  // nothing, and does not fall back to another mark.
  PutU32(kMarker + 4, 0);
  for (const uint32_t counter : {3u, 4u, 5u}) {
    PutU32(kCounter, counter);
    const auto before = Snapshot();
    Call(addr::ScreenArt_DrawCycleMarker);
    EXPECT_TRUE(Calls().empty()) << counter;
    EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  }
}

// The size factor k follows the scale up to 1, holds at 1 until 2, then falls as 3 - scale, so
// 2.75 gives 0.25. Each call draws with the old scale and then adds 0.25, stopping at 3, where k
// is 0. There is no lower limit: -1 gives k = -1.
TEST_F(FrontendPanelsTest, TheZoomImageGrowsHoldsAndShrinksAtItsOwnAspect) {
  // The aspect is width over height, so 128 by 64 gives 2 and only the width and x depend on it.
  const uint32_t square = Art(64, 64), wide = Art(128, 64);
  PutU32(kZoomTable + 4 * 2, square);
  PutU32(kZoomTable + 4 * 6, wide);
  const struct {
    uint32_t index;
    float scale;
    double k, aspect;
    float next;
  } cases[] = {
      {2, 0.5f, 0.5, 1, 0.75f}, {2, 1.0f, 1.0, 1, 1.25f}, {2, 1.5f, 1.0, 1, 1.75f},  {2, 2.0f, 1.0, 1, 2.25f},
      {2, 2.5f, 0.5, 1, 2.75f}, {2, 2.75f, 0.25, 1, 3.0f}, {6, 0.5f, 0.5, 2, 0.75f},  {6, 3.0f, 0.0, 2, 3.0f},
      {2, -1.0f, -1.0, 1, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.scale);
    PutU32(kZoomIndex, c.index);
    PutFloat(kZoomScale, c.scale);
    const auto before = Snapshot();
    Call(addr::ZoomImage_Draw);
    ASSERT_EQ(quads_.size(), 1u);
    const double k = double(float(c.k));
    EXPECT_EQ(quads_[0].texture, U32(kZoomTable + 4 * c.index) + 4);
    EXPECT_EQ(quads_[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(quads_[0].h, k * 100);
    EXPECT_FLOAT_EQ(quads_[0].w, k * c.aspect * 100);
    // The quad stays centred on (640, 300). The wide image at k = 0.5 is 100 by 50 with its corner
    // at (590, 275), and half its size added leads back to the centre.
    EXPECT_FLOAT_EQ(quads_[0].y, 300 - k * 50);
    EXPECT_FLOAT_EQ(quads_[0].x, 640 - k * c.aspect * 50);
    EXPECT_EQ(Float(kZoomScale), c.next);
    // Beyond the stack and the arena, the scale is the one word the drawer may change.
    const auto changes = ChangesBeyond(before, {{kZoomScale, 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// An index past the seven images, an image that did not load and a texture of no height draw nothing, and the
// zoom goes on.
TEST_F(FrontendPanelsTest, AZoomImageThatCannotBeDrawnStillAdvances) {
  // A height of 0 leaves no aspect to compute, so this image must be skipped before its texture is
  // bound.
  PutU32(kZoomTable + 4 * 1, Art(64, 0));
  for (const uint32_t index : {0xFFFFFFFFu, 0u, 1u}) {
    SCOPED_TRACE(index);
    PutU32(kZoomIndex, index);
    // Set again in each round because the call before has moved the scale on.
    PutFloat(kZoomScale, 1.0f);
    Call(addr::ZoomImage_Draw);
    EXPECT_TRUE(quads_.empty());
    EXPECT_TRUE(CallsTo(addr::Render_BindTexture0).empty());
    EXPECT_EQ(Float(kZoomScale), 1.25f);
  }
  // An index past the seven images reads the word after the table, as the game does: here it is art.
  PutU32(kZoomTable + 4 * 7, Art());
  // The loop left the scale at 1.25, inside the hold, so the image is drawn at full size.
  PutU32(kZoomIndex, 7);
  Call(addr::ZoomImage_Draw);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
}

}  // namespace
