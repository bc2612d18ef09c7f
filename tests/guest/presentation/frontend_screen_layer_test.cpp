// The front-end screen layer: borders, backdrop picture, scrolling backdrop and the large fighter pictures,
// checked on the vertices they leave in the frame arena and the draws the device is asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "tests/guest/presentation/frontend_fixture.h"

namespace {

using frontend_test::addr::Backdrop_DrawPicture;
using frontend_test::addr::Backdrop_DrawScrolling;
using frontend_test::addr::FighterPicture_Draw;
using frontend_test::addr::FighterPicture_DrawAtTop;
using frontend_test::addr::ScreenBorders_Draw;
using pugil::testing::DescribeChanges;

// kRect points to four floats in the order left, top, right, bottom, which SetUp fills with 100,
// 40, 1180 and 680.
constexpr uint32_t kMode = 0x83A2130Cu, kRect = 0x83BE951Cu;
constexpr uint32_t kBackdrop = 0x83BE5AB0u, kLeft = 0x83BE5AB4u, kRight = 0x83BE5AB8u, kScrolling = 0x83BE5ABCu;
// The right word comes before the left one, so a single 8-byte window from kInUseRight covers
// both. The scroll offset follows directly and needs a window of its own.
constexpr uint32_t kInUseRight = 0x83BE7C00u, kInUseLeft = 0x83BE7C04u, kOffset = 0x83BE7C08u;
constexpr uint32_t kSpeed = 0x83A21A48u, kMargin = 0x83A21A4Cu, kSelect0 = 0x83CD62F8u, kSelect1 = 0x83CD6394u;
// kPictures is a table of 32-bit words indexed by fighter id, so fighter 16 has its entry at
// kPictures + 64.
constexpr uint32_t kSideId0 = 0x83A21374u, kSideId1 = 0x83A21378u, kPictures = 0x83BE5958u;
constexpr uint32_t kTop0 = 0x83BE5BDCu, kTop1 = 0x83BE5BE4u;
// kK0 and kK1 are both planted in guest memory by SetUp and expected back as texture coordinates,
// so the two uses have to change together.
constexpr float kK0 = 0.0f, kK1 = 1.0f, kZ = 0.0f;

class FrontendScreenLayerTest : public frontend_test::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    PutFloat(0x82000AA0u, kK0);
    PutFloat(0x82000A30u, kK1);
    // The other expected places derive from this rectangle: with a border width of 60 the left
    // border spans 40 to 100 and the right one 1180 to 1240.
    PutFloat(kRect, 100);
    PutFloat(kRect + 4, 40);
    PutFloat(kRect + 8, 1180);
    PutFloat(kRect + 12, 680);
    PutFloat(0x82000AD0u, 60);    // border width
    PutFloat(0x82000AD4u, 2.5f);  // busy-select factor
    // The scrolling backdrop reaches this far past the rectangle on both sides, from 100 - 30 = 70
    // to 1180 + 30 = 1210.
    PutFloat(kMargin, 30);
    PutFloat(0x82000AC4u, 50);  // picture left, side 0
    PutFloat(0x82000AA4u, 900);  // side 1
    PutFloat(0x82000AC0u, 120);  // picture top
    PutFloat(0x82000ACCu, 70);   // at-top left, side 0
    PutFloat(0x82000AC8u, 800);  // side 1
    // The three doubles are the width factor, the height factor and the base of the bottom edge. A
    // 100 x 60 picture becomes 150 wide and ends at 200 + 45 = 245.
    PutDouble(0x82000AB8u, 1.5);
    PutDouble(0x82000AB0u, 0.75);
    PutDouble(0x82000AA8u, 200.0);
    // All ones means that the side has no fighter, so a test has to choose an id before either
    // picture routine draws.
    PutU32(kSideId0, 0xFFFFFFFFu);
    PutU32(kSideId1, 0xFFFFFFFFu);
  }
  // Both sides on fighter 16, whose picture is 100 x 60 texels.
  uint32_t BossPictureOnBothSides() {
    // Sharing one picture between the sides leaves the position and the return address as the only
    // things that tell the sides apart.
    const uint32_t art = Art(100, 60);
    PutU32(kPictures + 4 * 16, art);
    PutU32(kSideId0, 16);
    PutU32(kSideId1, 16);
    return art;
  }
  // Vertices are expected in the order top left, top right, bottom left, bottom right. The
  // comparison is exact, which holds because the planted numbers and the sums made from them have
  // exact float values.
  static void ExpectCorners(const frontend_test::Strip& s, float l, float r, float t, float b) {
    const float xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.x[i], xs[i]) << "vertex " << i;
      EXPECT_EQ(s.y[i], ys[i]) << "vertex " << i;
      EXPECT_EQ(s.z[i], kZ) << "vertex " << i;
      EXPECT_EQ(s.colour[i], 0xFFFFFFFFu) << "vertex " << i;
    }
    EXPECT_EQ(s.kind, 6u);
    EXPECT_EQ(s.count, 4u);
  }
  // u runs from 0 at the left to 1 at the right. Callers pass the larger v as top, so v falls from
  // the top of the screen to the bottom.
  static void ExpectTexCoords(const frontend_test::Strip& s, float top, float bottom) {
    const float us[4] = {kK0, kK1, kK0, kK1}, vs[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.u[i], us[i]) << "vertex " << i;
      EXPECT_EQ(s.v[i], vs[i]) << "vertex " << i;
    }
  }
};

// Modes 2 and 9 draw both borders. The other modes tried, a negative one among them, must leave
// memory untouched as well as draw nothing.
TEST_F(FrontendScreenLayerTest, BordersDrawOnlyOnTheSelectAndVersusScreens) {
  const uint32_t left = Art(), right = Art();
  PutU32(kLeft, left);
  PutU32(kRight, right);
  for (const int32_t mode : {0, 1, 3, 8, 10, -2}) {
    SCOPED_TRACE(mode);
    PutU32(kMode, uint32_t(mode));
    // These two marks differ from the texture addresses, so a store made before the mode is tested
    // would show up as a change.
    PutU32(kInUseLeft, 0x11u);
    PutU32(kInUseRight, 0x22u);
    const auto before = Snapshot();
    Call(ScreenBorders_Draw);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  }
  for (const int32_t mode : {2, 9}) {
    SCOPED_TRACE(mode);
    // A fresh arena for each mode makes the byte count below that of one call rather than a
    // running total.
    OpenArena();
    PutU32(kMode, uint32_t(mode));
    const auto before = Snapshot();
    Call(ScreenBorders_Draw);
    EXPECT_EQ(U32(kInUseLeft), left);
    EXPECT_EQ(U32(kInUseRight), right);
    // Two quads of four vertices at 24 bytes each: x, y, z, colour, u and v take four bytes
    // apiece, which gives 96 bytes a quad.
    EXPECT_EQ(ArenaUsed(), 192u);
    ASSERT_EQ(strips_.size(), 2u);
    // What gets bound is the address 4 bytes into the block that Art returns, not the block's own
    // address.
    EXPECT_EQ(strips_[0].texture, left + 4);
    ExpectCorners(strips_[0], 40, 100, 40, 680);
    ExpectTexCoords(strips_[0], kK1, kK0);
    // The return address names the draw call inside the routine, so it tells the left border's
    // draw from the right one's.
    EXPECT_EQ(strips_[0].lr, 0x82174A8Cu);
    EXPECT_EQ(strips_[1].texture, right + 4);
    ExpectCorners(strips_[1], 1180, 1240, 40, 680);
    EXPECT_EQ(strips_[1].lr, 0x82174C5Cu);
    EXPECT_EQ(bound_, right + 4) << "sampler 0 is left on the right border";
    // The second quad follows the first with no gap, so each border takes exactly its 96 bytes.
    EXPECT_EQ(strips_[0].vertices + 96, strips_[1].vertices);
    const auto changes = ChangesBeyond(before, {{kInUseRight, 8}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// A border, the backdrop or the scrolling backdrop whose file did not load is never bound.
TEST_F(FrontendScreenLayerTest, MissingScreenTexturesLeaveTheirQuadOut) {
  // kLeft is not filled in here, which leaves the right border as the only one with a texture.
  PutU32(kMode, 2);
  PutU32(kRight, Art());
  Call(ScreenBorders_Draw);
  ASSERT_EQ(strips_.size(), 1u);
  EXPECT_EQ(strips_[0].lr, 0x82174C5Cu);
  // Counting the binds as well as the draws shows that the missing texture is skipped before it
  // reaches the sampler.
  EXPECT_EQ(CallsTo(frontend_test::addr::Render_BindTexture0).size(), 1u);
  Call(Backdrop_DrawPicture);
  // Each Call starts new records of calls and strips, so the border drawn above does not count
  // here.
  EXPECT_TRUE(Calls().empty());
  PutFloat(kSpeed, 0.25f);
  OpenArena();
  Call(Backdrop_DrawScrolling);
  EXPECT_TRUE(strips_.empty());
  EXPECT_TRUE(CallsTo(frontend_test::addr::Render_BindTexture0).empty());
  EXPECT_EQ(ArenaUsed(), 0u);
  // The offset goes from 0 to 0.25, so the step must not be made to depend on the texture being
  // there.
  EXPECT_EQ(Float(kOffset), 0.25f) << "the scroll still moves";
}

TEST_F(FrontendScreenLayerTest, TheBackdropPictureCoversTheGameArea) {
  const uint32_t art = Art();
  PutU32(kBackdrop, art);
  // The borders would refuse this mode, so a mode test added to the picture routine by mistake
  // would make this test fail.
  PutU32(kMode, 77);  // the picture tests nothing
  const auto before = Snapshot();
  Call(Backdrop_DrawPicture);
  ASSERT_EQ(strips_.size(), 1u);
  EXPECT_EQ(strips_[0].texture, art + 4);
  ExpectCorners(strips_[0], 100, 1180, 40, 680);
  ExpectTexCoords(strips_[0], kK1, kK0);
  EXPECT_EQ(strips_[0].lr, 0x821750DCu);
  EXPECT_EQ(ArenaUsed(), 96u);
  // The vertices written to the arena are already allowed for by ChangesBeyond. With no further
  // window listed, the picture may not leave any other state behind.
  const auto changes = ChangesBeyond(before);
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FrontendScreenLayerTest, TheScrollingBackdropRepeatsWidensAndMovesOneStepPerCall) {
  const uint32_t art = Art();
  PutU32(kScrolling, art);
  // A step adds the speed, times 2.5 when a side is busy: 0.25 + 0.125 * 2.5 = 0.5625. Only a sum
  // above 1 loses 1, and only once, so 0.875 + 0.25 ends at 0.125 while 0.5 + 3 ends at 2.5.
  const struct {
    const char* what;
    float offset, speed;
    // A nonzero word counts as busy whatever its value, which is why one case uses 1 and another
    // 7.
    uint32_t select0, select1;
    float after;
  } cases[] = {
      {"one step", 0.25f, 0.125f, 0, 0, 0.375f},
      {"a busy side scales the step", 0.25f, 0.125f, 0, 7, 0.5625f},
      {"either side", 0.25f, 0.125f, 1, 0, 0.5625f},
      {"equal to the high coordinate stays", 0.75f, 0.25f, 0, 0, 1.0f},
      {"past it wraps once", 0.875f, 0.25f, 0, 0, 0.125f},
      {"a step past the period wraps only once", 0.5f, 3.0f, 0, 0, 2.5f},
      {"a negative step falls without a lower wrap", -4.0f, -0.5f, 0, 0, -4.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenArena();
    PutFloat(kOffset, c.offset);
    PutFloat(kSpeed, c.speed);
    PutU32(kSelect0, c.select0);
    PutU32(kSelect1, c.select1);
    const auto before = Snapshot();
    Call(Backdrop_DrawScrolling);
    EXPECT_EQ(Float(kOffset), c.after);
    const auto modes = CallsTo(frontend_test::addr::Render_SetTextureAddressMode0);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].r3(), 0u);
    EXPECT_EQ(modes[0].r4(), 0u);
    // The coordinates run past 1, so how the sampler treats them matters to this quad. The order
    // of the two calls is therefore checked too.
    EXPECT_EQ(Calls().front().target, frontend_test::addr::Render_SetTextureAddressMode0) << "set before the bind";
    ASSERT_EQ(strips_.size(), 1u);
    EXPECT_EQ(strips_[0].texture, art + 4);
    ExpectCorners(strips_[0], 70, 1210, 40, 680);
    // The quad uses the offset after the step, not before it. In the first case v is 1.375 at the
    // top and 0.375 at the bottom.
    ExpectTexCoords(strips_[0], c.after + kK1, c.after);
    EXPECT_EQ(strips_[0].lr, 0x82174F0Cu);
    const auto changes = ChangesBeyond(before, {{kOffset, 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(FrontendScreenLayerTest, TheFighterPictureIsSizedFromItsTexture) {
  const uint32_t art = BossPictureOnBothSides();
  const struct {
    uint32_t r3;
    float left;
    // Side 2 is expected to behave exactly like side 1, down to the return address: 0 picks the
    // first side and the other values tried pick the second.
    uint32_t lr;
  } cases[] = {{0, 50, 0x82173F34u}, {1, 900, 0x821741E4u}, {2, 900, 0x821741E4u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r3);
    OpenArena();
    Call(FighterPicture_Draw, c.r3);
    ASSERT_EQ(strips_.size(), 1u);
    EXPECT_EQ(strips_[0].texture, art + 4);
    // width 100 x 1.5, bottom 200 + 60 x 0.75
    ExpectCorners(strips_[0], c.left, c.left + 150, 120, 245);
    ExpectTexCoords(strips_[0], kK1, kK0);
    EXPECT_EQ(strips_[0].lr, c.lr);
  }
}

TEST_F(FrontendScreenLayerTest, TheFighterPictureAtTopStandsAtTheSidesTop) {
  const uint32_t art = BossPictureOnBothSides();
  const struct {
    uint32_t r3;
    int16_t top;
    float left;
    uint32_t lr;
  } cases[] = {{0, 300, 70, 0x8217453Cu}, {1, -20, 800, 0x82174854u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r3);
    OpenArena();
    PutU16(c.r3 ? kTop1 : kTop0, uint16_t(c.top));
    Call(FighterPicture_DrawAtTop, c.r3);
    ASSERT_EQ(strips_.size(), 1u);
    EXPECT_EQ(strips_[0].texture, art + 4);
    // Here the bottom follows the side's own top, 45 being 60 * 0.75. The fixed base of 200 plays
    // no part, so a top of -20 gives a bottom of 25.
    ExpectCorners(strips_[0], c.left, c.left + 150, c.top, c.top + 45.0f);
    EXPECT_EQ(strips_[0].lr, c.lr);
  }
}

// A side without a fighter, a picture entry of 0 and a top of 0 draw nothing and take no arena; an id past
// the table draws the picture the word after it names.
TEST_F(FrontendScreenLayerTest, PicturesWithoutAFighterOrArtDrawNothing) {
  const uint32_t art = Art();
  PutU16(kTop0, 300);
  // A top of 0 stops only the at-top routine, so that row expects one draw from the first call and
  // none from the second. Id 17 reads the word at kPictures + 68.
  const struct {
    const char* what;
    uint32_t id, entry16;
    uint16_t top;
    size_t draws, at_top_draws;
  } cases[] = {
      {"no fighter", 0xFFFFFFFFu, art, 300, 0, 0},
      {"no picture", 16, 0, 300, 0, 0},
      {"no top", 16, art, 0, 1, 0},
      {"an id past the table", 17, art, 300, 1, 1},
      {"a negative id", 0xFFFFFFF0u, art, 300, 0, 0},
      {"all there", 16, art, 300, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSideId0, c.id);
    PutU32(kPictures + 4 * 16, c.entry16);
    PutU32(kPictures + 4 * 17, art);  // the word past the table holds something
    PutU16(kTop0, c.top);
    OpenArena();
    const auto before = Snapshot();
    Call(FighterPicture_Draw, 0);
    EXPECT_EQ(strips_.size(), c.draws);
    Call(FighterPicture_DrawAtTop, 0);
    // This counts the second call alone, since the list of strips starts anew with each Call.
    EXPECT_EQ(strips_.size(), c.at_top_draws);
    // The snapshot was taken before both calls, so neither routine may have changed a byte, the
    // arena's included.
    if (c.draws == 0) EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  }
}

// In the Title Update the screen layer lies 0x20 bytes further on, and so do the draws' return addresses.
TEST_F(FrontendScreenLayerTest, TheDrawsKeepTheirReturnAddressesInTheTitleUpdate) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // An empty data relocation list keeps the data addresses as they are, so kMode, kLeft and the
  // other constants still hold under this image.
  guest::SetDataRelocations({nullptr, 0});
  // The synthetic image B moves the rest of the layer's neighbourhood the same 0x20 bytes and keeps the
  // renderer's where image A has it; the frame arena, the texture getter and the draw stand at their own
  // image B places.
  static const guest::CodeRelocation kMoved[] = {{0x82173000u, 0x82176000u, 0x20}, {0x823F7000u, 0x823F9000u, 0}};
  guest::SetCodeRelocations({kMoved, 2});
  // The neighbours are stubbed again only after the image and its relocations are in place,
  // because their addresses depend on both.
  StubNeighbours();
  for (const auto& [a, fn] : {std::pair{frontend_test::addr::FrameArena_Alloc, &guest::FrameArena_Alloc},
                              std::pair{frontend_test::addr::FrameArena_AllocB, &guest::FrameArena_AllocB},
                              std::pair{frontend_test::addr::FrameArena_Bump, &guest::FrameArena_Bump}}) {
    Install(guest::GA(a), fn);
  }
  // The same native routines are now entered at their image B addresses, which is where the calls
  // below go.
  Install(guest::addr_b::ScreenBorders_Draw, &guest::ScreenBorders_Draw);
  Install(guest::addr_b::Backdrop_DrawPicture, &guest::Backdrop_DrawPicture);
  Install(guest::addr_b::Backdrop_DrawScrolling, &guest::Backdrop_DrawScrolling);
  // Mode 9 lets the borders draw, and all four textures are present, so no draw is left out for
  // another reason.
  PutU32(kMode, 9);
  PutU32(kLeft, Art());
  PutU32(kRight, Art());
  PutU32(kBackdrop, Art());
  PutU32(kScrolling, Art());
  // Each address is the one expected in the earlier tests plus 0x20, for example 0x82174A8C + 0x20
  // = 0x82174AAC. The borders list two, in drawing order.
  const struct {
    uint32_t routine;
    std::vector<uint64_t> lrs;
  } cases[] = {{guest::addr_b::ScreenBorders_Draw, {0x82174AACu, 0x82174C7Cu}},
               {guest::addr_b::Backdrop_DrawScrolling, {0x82174F2Cu}},
               {guest::addr_b::Backdrop_DrawPicture, {0x821750FCu}}};
  for (const auto& c : cases) {
    OpenArena();
    // This loop bypasses the fixture's Call, so it has to clear the strips and reset the stack
    // pointer itself.
    strips_.clear();
    ctx().r1.u64 = kStackTop;
    vela::Call(ctx(), base(), c.routine, kTestReturn);
    std::vector<uint64_t> lrs;
    for (const auto& s : strips_) lrs.push_back(s.lr);
    EXPECT_EQ(lrs, c.lrs) << std::hex << c.routine;
  }
}

}  // namespace
