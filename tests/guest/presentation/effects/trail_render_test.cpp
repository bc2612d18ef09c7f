// The trail drawing: the library's render states around every trail of every definition, a trail of one
// point per section handed to the strip builder, a sectioned trail drawn as strips between neighbouring
// columns with or without its texture and wave, the u layout before a draw, and the trails that are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trail_points.h"
#include "guest/presentation/effects/trails.h"
#include "tests/support/guest_fixture.h"

namespace trail_render_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

// Calls the trail library's render and the single-trail draw on linked lists built in guest
// memory, with the render-state, arena and vertex-batch routines stubbed. The library test follows
// the list from each definition's pool to the draw; the other tests call the draw directly with a
// trail and a view position. What was drawn is judged from the logged calls and from the buffers
// whose addresses those calls carry, read back after the draw returns. A trail must be laid out
// before any snapshot is taken, and the log cleared between draws that are counted separately.
constexpr uint32_t kLibrary = pfx::kTrailLibrary, kDefs = 0x42000000u, kCamera = 0x8480BB90u;
constexpr uint32_t kTrail = 0x42010000u, kTrailB = 0x42011000u, kPoints = 0x42020000u, kArena = 0x42100000u;
constexpr uint32_t kTemplate = 0x42030000u, kTexture = 0x42040000u, kView = 0x42050000u;

// The routines under test come from the effects table and run for real, while what they call in
// the renderer is only logged. Definition 0 has a template, a texture and the blend value 2, so a
// test that wants an untextured trail has to take something away.
class TrailRenderTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    for (uint32_t stub :
         {addr::Render_SetTextureAddressMode0, addr::Render_DisableDepthWrite, addr::Render_EnableDepthWrite,
          addr::Render_SetBlendAlpha, addr::Render_SetCullDefault, addr::Render_SetCullNone,
          addr::Render_SetBlendMode, addr::Render_ResetWorldMatrix, addr::Render_BindTexture0,
          addr::Render_UnbindTexture0, addr::DebugOutputSink, addr::TrailStrip_Draw, addr::VertexBatch_Alloc})
      Stub(stub);
    // The returned address stands in for the camera block, whose four floats at +48 are the view
    // position the library passes on.
    Stub(addr::RenderGlobals_Update, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCamera; });
    Stub(addr::FrameArena_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = arena_;
      arena_ += (c.r3.u32 + 3) & ~3u;
    });
    Stub(addr::Console_sin, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::sin(c.f1.f64); });
    PutFloat(0x82000BFCu, 2.0f);
    PutFloat(0x8200D0A4u, 0.5f);
    PutU32(Def(0) + pfx::kDefTemplate, kTemplate);
    PutU32(Def(0) + 116, kTexture);
    PutU32(Def(0) + 120, 2);
  }
  // Definitions lie 128 bytes apart in one array, so the library can step from one to the next.
  static uint32_t Def(uint32_t i) { return kDefs + 128 * i; }
  // A running trail of `count` points, `per_row` per section; point i at (i, 10 + i, 20 + i).
  void Trail(uint32_t trail, uint32_t count, uint32_t per_row, uint32_t flags = pfx::kTrailRunning) {
    // Builds the list the way the pools link it: a node starts 8 bytes before its point and holds
    // the next node at +4, which is Point(i) - 4. The head at +20 is therefore Point(0) - 8, and
    // it is 0 for an empty trail, as is the last link.
    PutU32(trail + pfx::kTrailDef, Def(0));
    PutU32(trail + pfx::kTrailFlags, flags);
    PutU32(trail + pfx::kTrailPointsPerSection, per_row);
    PutFloat(trail + pfx::kTrailWidth, 1.5f);
    PutU32(trail + pfx::kTrailPoints + 12, count);
    PutU32(trail + pfx::kTrailPoints + 20, count != 0 ? Point(0) - 8 : 0);
    for (uint32_t i = 0; i < count; ++i) {
      PutU32(Point(i) - 4, i + 1 < count ? Point(i + 1) - 8 : 0);
      PutU32(Point(i) + pfx::kPointColour, 0xFF000000u | i);
      PutFloat(Point(i) + 4, float(i));
      PutFloat(Point(i) + 8, 10.0f + float(i));
      PutFloat(Point(i) + 12, 20.0f + float(i));
      PutFloat(Point(i) + pfx::kPointU, 0.5f * float(i));
      // v is the column within the section: with 3 per section, point 7 gets 7 % 3 = 1. A section
      // size of 0 is replaced by 1 here to avoid dividing by zero.
      PutFloat(Point(i) + pfx::kPointV, float(i % (per_row ? per_row : 1)));
    }
  }
  static uint32_t Point(uint32_t i) { return kPoints + 64 * i + 8; }
  void Draw(uint32_t trail) {
    ctx().r3.u64 = trail;
    ctx().r4.u64 = kView;
    CallGuest(addr::Trail_Draw);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> t;
    for (const auto& c : Calls()) t.push_back(c.target);
    return t;
  }
  uint32_t arena_ = kArena + 4;  // not on a 16-byte boundary
};

// The states are set before the definitions are looked at, so they must be put back even when
// there are none.
TEST_F(TrailRenderTest, AnEmptyLibraryOnlySetsAndResetsTheStates) {
  PutU32(kLibrary + 24, 0);
  ctx().r3.u64 = kLibrary;
  CallGuest(addr::TrailLibrary_Render);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::RenderGlobals_Update, addr::Render_SetTextureAddressMode0,
                                              addr::Render_DisableDepthWrite, addr::Render_SetBlendAlpha,
                                              addr::Render_SetCullDefault, addr::Render_SetTextureAddressMode0,
                                              addr::Render_EnableDepthWrite}));
  // Address mode 2 is set for sampler 0 before the trails, and the second call, at index 5,
  // returns it to 0.
  EXPECT_EQ(Calls()[1].r3(), 0u);
  EXPECT_EQ(Calls()[1].r4(), 2u);
  EXPECT_EQ(Calls()[5].r3(), 0u);
  EXPECT_EQ(Calls()[5].r4(), 0u);
}

// The first pool holds two linked trails and the second is empty, so the walk must also get past a
// definition without trails.
TEST_F(TrailRenderTest, EveryTrailOfEveryDefinitionIsDrawnWithTheViewPosition) {
  PutU32(kLibrary + 24, 2);
  PutU32(kLibrary + 28, kDefs);
  const uint32_t pool0 = 0x42060000u, pool1 = 0x42060100u;
  PutU32(Def(0) + pfx::kDefTrailPool, pool0);
  PutU32(Def(1) + pfx::kDefTrailPool, pool1);
  PutU32(pool0 + 20, kTrail - 8);
  PutU32(kTrail - 4, kTrailB - 8);
  PutU32(kTrailB - 4, 0);
  PutU32(pool1 + 20, 0);
  for (uint32_t lane = 0; lane < 16; lane += 4) PutFloat(kCamera + 48 + lane, float(lane) + 0.5f);
  // The stub cuts the link from kTrail to kTrailB while kTrail is being drawn. Only kTrail may be
  // listed; had the next link been fetched before the draw, kTrailB would follow it.
  std::vector<uint32_t> drawn;
  Stub(addr::Trail_Draw, [&](vela::PPCContext& c, uint8_t* b) {
    drawn.push_back(c.r3.u32);
    EXPECT_EQ(c.r4.u32 % 16, 0u);
    for (uint32_t lane = 0; lane < 16; lane += 4) EXPECT_EQ(vela::LoadFloat(b, c.r4.u32 + lane), float(lane) + 0.5f);
    // The next trail is read after the draw.
    if (c.r3.u32 == kTrail) vela::Store32(b, kTrail - 4, 0);
  });
  ctx().r3.u64 = kLibrary;
  CallGuest(addr::TrailLibrary_Render);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kTrail}));
}

TEST_F(TrailRenderTest, OnePointPerSectionGoesToTheStripBuilder) {
  Trail(kTrail, 5, 1);
  Draw(kTrail);
  // The three arena blocks hold the positions, colours and u values. No render state is touched on
  // this path before the strip builder is called.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::FrameArena_Alloc, addr::FrameArena_Alloc, addr::FrameArena_Alloc,
                                              addr::TrailStrip_Draw}));
  const auto strip = CallsTo(addr::TrailStrip_Draw)[0];
  EXPECT_EQ(strip.r3(), 5u);
  // r[4] is the fifth argument, after r3 to r6: the address of a small block with texture, blend
  // value and width. The sixth, r[5], is the view position passed through unchanged.
  const uint32_t positions = strip.r4(), colours = strip.r5(), us = strip.r6(), block = uint32_t(strip.r[4]);
  // The fixture's arena starts 4 bytes past a 16-byte boundary, so the routine cannot rely on the
  // allocator for this alignment.
  EXPECT_EQ(positions % 16, 0u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Float(positions + 16 * i), float(i));
    EXPECT_EQ(Float(positions + 16 * i + 8), 20.0f + float(i));
    EXPECT_EQ(U32(colours + 4 * i), 0xFF000000u | i);
    EXPECT_EQ(Float(us + 4 * i), 0.5f * float(i));
  }
  EXPECT_EQ(U32(block), kTexture);
  EXPECT_EQ(U32(block + 4), 2u);
  EXPECT_EQ(Float(block + 8), 1.5f);
  EXPECT_EQ(uint32_t(strip.r[5]), kView);
}

TEST_F(TrailRenderTest, SkippedTrailsChangeNoState) {
  struct Case {
    const char* name;
    uint32_t count, per_row, flags;
  };
  // A strip needs two rows to join. Three points of 3 per section are a single row, and a lone
  // point has no neighbour, so neither gives anything to draw.
  const Case cases[] = {
      {"no points", 0, 1, pfx::kTrailRunning},
      {"one point", 1, 1, pfx::kTrailRunning},
      {"not running", 6, 2, 0},
      {"no section size", 6, 0, pfx::kTrailRunning},
      {"one row", 3, 3, pfx::kTrailRunning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // The request to lay out u again is set in each case. If the skip tests came after that step,
    // the points would be rewritten and the snapshot would show it.
    Trail(kTrail, c.count, c.per_row, c.flags | pfx::kTrailRecomputeU);
    const auto snap = Snapshot();
    Draw(kTrail);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(snap.Changes().empty());
  }
}

TEST_F(TrailRenderTest, ASectionedTrailIsOneStripPerColumnPair) {
  // Twelve points at 3 per section make 4 rows of 3 columns, so there are 2 neighbouring column
  // pairs and 2 strips.
  Trail(kTrail, 12, 3);
  PutU8(kTemplate + 6, 1);
  Draw(kTrail);
  const std::vector<uint32_t> want = {
      addr::Render_SetBlendMode, addr::Render_SetTextureAddressMode0, addr::DebugOutputSink,
      addr::Render_BindTexture0, addr::Render_DisableDepthWrite, addr::Render_ResetWorldMatrix,
      addr::Render_SetCullNone, addr::FrameArena_Alloc, addr::VertexBatch_Alloc, addr::FrameArena_Alloc,
      addr::VertexBatch_Alloc, addr::Render_SetCullDefault, addr::Render_DisableDepthWrite,
      addr::Render_SetTextureAddressMode0};
  // Depth writing is still off when the draw ends; the library turns it back on once, after its
  // last trail.
  EXPECT_EQ(Targets(), want);
  EXPECT_EQ(CallsTo(addr::Render_SetBlendMode)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kTexture + 4);
  const auto arena = CallsTo(addr::FrameArena_Alloc);
  // One strip takes 4 rows of 2 vertices at 24 bytes each, which is 192 bytes.
  EXPECT_EQ(arena[0].r3(), 4u * 48u);
  const auto strips = CallsTo(addr::VertexBatch_Alloc);
  ASSERT_EQ(strips.size(), 2u);
  for (uint32_t left = 0; left < 2; ++left) {
    SCOPED_TRACE(left);
    // The count passed on is 4, the number of rows, and not the 8 vertices in the buffer.
    EXPECT_EQ(strips[left].r4(), 4u);
    const uint32_t buffer = strips[left].r3();
    for (uint32_t row = 0; row < 4; ++row) {
      for (uint32_t side = 0; side < 2; ++side) {
        // A vertex is position, colour, u and v, with left and right alternating along the rows.
        // Row 2, left 1, side 1 is point 3 x 2 + 1 + 1 = 8, with u 4 and v 2. The middle column is
        // written to both strips.
        const uint32_t v = buffer + 48 * row + 24 * side, i = 3 * row + left + side;
        EXPECT_EQ(Float(v), float(i));
        EXPECT_EQ(Float(v + 4), 10.0f + float(i));
        EXPECT_EQ(Float(v + 8), 20.0f + float(i));
        EXPECT_EQ(U32(v + 12), 0xFF000000u | i);
        EXPECT_EQ(Float(v + 16), 0.5f * float(i));
        EXPECT_EQ(Float(v + 20), float(left + side));
      }
    }
  }
}

// Texturing needs both the template's byte at +6 and a texture in the definition; each half of the
// test takes one of them away.
TEST_F(TrailRenderTest, WithoutTheSettingsByteTheBandIsUntextured) {
  Trail(kTrail, 4, 2);
  PutU8(kTemplate + 6, 0);
  Draw(kTrail);
  EXPECT_TRUE(CallsTo(addr::Render_BindTexture0).empty());
  EXPECT_TRUE(CallsTo(addr::DebugOutputSink).empty());
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
  // No texture object either: untextured.
  ClearCalls();
  PutU8(kTemplate + 6, 1);
  PutU32(Def(0) + 116, 0);
  Draw(kTrail);
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
}

TEST_F(TrailRenderTest, TheWaveLiftsEveryRowButTheFirst) {
  Trail(kTrail, 6, 2);
  // This switches the wave on; the sectioned test above leaves it unset and expects unchanged
  // heights.
  PutU32(Def(0) + 96, 1);
  PutFloat(Def(0) + 100, 2.0f);
  PutFloat(Def(0) + 108, 1.0f);
  PutFloat(kTrail + 68, 0.25f);
  Draw(kTrail);
  const auto strips = CallsTo(addr::VertexBatch_Alloc);
  ASSERT_EQ(strips.size(), 1u);
  const uint32_t buffer = strips[0].r3();
  for (uint32_t row = 0; row < 3; ++row) {
    // phase = (1.0 x row + 0.25 x 2.0) x 0.5
    const float lift = row == 0 ? 0.0f : 2.0f * std::sin((float(row) + 0.5f) * 0.5f);
    for (uint32_t side = 0; side < 2; ++side)
      EXPECT_NEAR(Float(buffer + 48 * row + 24 * side + 8), 20.0f + float(2 * row + side) + lift, 1e-5f);
  }
  // Two rows of two vertices give 4 sines, so the first row is left out of the computation and not
  // merely multiplied by 0.
  EXPECT_EQ(CallsTo(addr::Console_sin).size(), 4u);
}

TEST_F(TrailRenderTest, URecomputedBeforeTheDraw) {
  Trail(kTrail, 4, 2, pfx::kTrailRunning | pfx::kTrailRecomputeU);
  PutFloat(Def(0) + pfx::kDefULength, 2.0f);
  Draw(kTrail);
  // Both points of a section share one u. These values replace the 0, 0.5, 1, 1.5 that the helper
  // had stored.
  const float want[] = {0, 0, 0.5f, 0.5f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(Point(i) + pfx::kPointU), want[i]);
  const uint32_t buffer = CallsTo(addr::VertexBatch_Alloc)[0].r3();
  // The first vertex of row 1 is point 2, whose stored u was 1.0. Finding 0.5 shows that the new
  // layout is written to the points before the vertices are copied from them.
  EXPECT_EQ(Float(buffer + 48 + 16), 0.5f);
}

}  // namespace
}  // namespace trail_render_test
