// The 2D view and default state, the screen passes with and without a render pass, and the text renderer's
// fonts and drawing.
#include <gtest/gtest.h>

#include "guest/ui/draw/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the guest's screen-drawing and text routines over planted guest memory, with the render
// calls replaced by stubs whose calls are recorded. A test writes the globals and records a
// routine reads, runs it with arguments from r3 upward, then checks the order of the recorded
// calls, their registers and the words left in memory. The text tests extend the screen fixture
// with a fake allocator and font class. Recorded calls pile up within a test, so a second run is
// counted afresh only after ClearCalls.
constexpr uint32_t kDc = 0x40010000u, kPass = 0x40020000u, kResource = 0x40030000u, kVertices = 0x40040000u;
constexpr uint32_t kMatrix = 0x40050000u, kTarget = 0x40060000u, kArena = 0x40070000u;
constexpr uint32_t kResourceTable = 0x40080000u, kResourceSlot4 = 0x82FE0040u, kResourceSlot5 = 0x82FE0050u;

class ScreenPassTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_draw);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82000AE0u, 0.25f);
    // The two sizes start equal, so the view has no side margin; a test that widens only the
    // second one gets half the difference on each side.
    PutU32(0x83A4EFF0u, 1280);
    PutU32(0x83A4EFF4u, 720);
    PutU32(0x848189BCu, 1280);
    PutU32(0x848189C0u, 720);
    PutFloat(0x83A4F000u, 1.0f);
    PutFloat(0x83A4F004u, 100.0f);
    PutU32(0x8480BC90u, 0x40090000u);
    for (uint32_t a : {addr::Render_WriteStateWord, addr::Render_SetStateFloatPair, addr::Render_SetCullNone,
                       addr::Render_EnableDepthTest, addr::Render_EnableDepthWrite, addr::Render_DisableAlphaTest,
                       addr::Render_EnableAlphaBlend, addr::Render_SetBlendAlpha, addr::Render_SetTextureAddressMode0,
                       addr::Render_SetTexture0, addr::Render_BindTextureConstants0, addr::Render_SetMatrixA,
                       addr::Render_SetMatrixB, addr::Engine_UpdateView, addr::Render_SetOrthoProjection,
                       addr::Render_SetMatrixBVariant, addr::Render_ClearRenderTarget0, addr::Render_SetRenderTarget0,
                       addr::Render_DrawTexturedPrimitives, addr::Render_ResetStencil, addr::RenderResourceB_Render,
                       addr::Render_DrawBlurOverlay, addr::Render_SetTextureAddressMode, addr::Render_EnableStencil}) {
      Stub(a);
    }
    // Every arena allocation returns the same block, so a test knows beforehand where the copied
    // vertices land.
    Stub(addr::FrameArena_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArena; });
    // The resource's first word points to its routine table; byte offsets 16 and 20 are entries 4
    // and 5, and each leads to a stub whose calls can be counted.
    PutU32(kResource, kResourceTable);
    PutU32(kResourceTable + 16, kResourceSlot4);
    PutU32(kResourceTable + 20, kResourceSlot5);
    Stub(kResourceSlot4);
    Stub(kResourceSlot5);
    PutU32(kPass + 244, kResource);
    // Four vertices of 24 bytes, each word holding its own offset as a float, so a copy that is
    // shifted or cut short compares unequal.
    for (uint32_t i = 0; i < 96; i += 4) PutFloat(kVertices + i, float(i));
  }
  // Loads the arguments into consecutive registers from r3 and runs the routine. The count is not
  // tied to four: the text tests pass eight, which fills r3 to r10.
  void Run4(vela::PPCFunc* fn, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    Run(fn);
  }
  // Reduces the recorded calls to their target addresses in call order, so a whole sequence can be
  // compared at once.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
};

TEST_F(ScreenPassTest, TheViewSpansTheBaseScreenWhenNothingMovesIt) {
  PutU8(0x848189A0u, 3);
  Run4(guest::Render_Setup2DView, {kDc});
  const auto ortho = CallsTo(addr::Render_SetOrthoProjection);
  ASSERT_EQ(ortho.size(), 1u);
  EXPECT_EQ(ortho[0].f[0], 0.0);
  EXPECT_EQ(ortho[0].f[1], 1280.0);
  EXPECT_EQ(ortho[0].f[2], 720.0) << "bottom";
  EXPECT_EQ(ortho[0].f[3], 0.0) << "top";
  // The byte planted at 0x848189A0 comes back as a full word, 488 bytes into the record that
  // 0x8480BC90 points to.
  EXPECT_EQ(U32(0x40090000u + 488), 3u);
  EXPECT_EQ(CallsTo(addr::Engine_UpdateView)[0].f[1], 100.0);
  // A wider screen, margins and offsets.
  PutU32(0x848189BCu, 1440);
  PutFloat(0x848189A4u, 10.0f);
  PutFloat(0x848189ACu, 1.0f);
  PutFloat(0x848189B4u, 2.0f);
  // Without this, index 0 below would still be the projection of the first run.
  ClearCalls();
  Run4(guest::Render_Setup2DView, {kDc});
  const auto wide = CallsTo(addr::Render_SetOrthoProjection)[0];
  // The margin is (1440 - 1280) / 2 = 80, so the left edge is 80 - 10 + 1 = 71 and the right edge
  // 1280 + 2 + 10 + 80 = 1372: the margin word widens both sides, while each side has its own
  // offset.
  EXPECT_EQ(wide.f[0], 80.0 - 10.0 + 1.0);
  EXPECT_EQ(wide.f[1], 1280.0 + 2.0 + 10.0 + 80.0);
}

TEST_F(ScreenPassTest, TheDefaultStateIsSetInItsOrder) {
  Run4(guest::Render_SetDefault2DState, {kDc});
  // Comparing the whole list makes an extra, missing or swapped state call fail, not just an
  // absent one.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{
                           addr::Render_WriteStateWord, addr::Render_SetStateFloatPair, addr::Render_SetCullNone,
                           addr::Render_EnableDepthTest, addr::Render_EnableDepthWrite, addr::Render_DisableAlphaTest,
                           addr::Render_EnableAlphaBlend, addr::Render_SetBlendAlpha,
                           addr::Render_SetTextureAddressMode0, addr::Render_SetTexture0,
                           addr::Render_BindTextureConstants0}));
}

TEST_F(ScreenPassTest, WithoutARenderPassTheQuadGoesStraightIntoTheTarget) {
  // The word at kDc + 12 selects the render pass; it is not set here, so the quad takes the direct
  // path.
  Run4(guest::Screen_DrawQuadPass, {kDc, kTarget, kMatrix, kVertices});
  // The vertices are drawn from the arena copy, not from the caller's block, so all 96 bytes must
  // have arrived there.
  EXPECT_EQ(Bytes(kArena, 96), Bytes(kVertices, 96));
  ASSERT_EQ(CallsTo(addr::Render_SetRenderTarget0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_SetRenderTarget0)[0].r3(), kTarget + 4);
  const auto draw = CallsTo(addr::Render_DrawTexturedPrimitives);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].r3(), 6u);
  EXPECT_EQ(draw[0].r4(), 4u);
  EXPECT_EQ(draw[0].r5(), kArena);
  EXPECT_TRUE(CallsTo(kResourceSlot5).empty());
  EXPECT_EQ(CallsTo(addr::Render_SetOrthoProjection).size(), 1u) << "the 2D set-up is restored";
  ClearCalls();
  Run4(guest::Screen_DrawQuadPass, {kDc, 0, kMatrix, kVertices});
  EXPECT_EQ(CallsTo(addr::Render_ClearRenderTarget0).size(), 1u) << "target 0 draws into no render target";
  EXPECT_TRUE(CallsTo(addr::Render_SetRenderTarget0).empty());
}

TEST_F(ScreenPassTest, APassWithoutAQuadOfItsOwnDrawsOnlyItsOverlay) {
  PutU32(kDc + 12, kPass);
  // The pass's flag word chooses what is drawn; with these two bits the caller's quad is left out
  // and the blur overlay remains.
  PutU32(kPass + 4, 0x10 | 0x8);
  PutU32(kPass + 160, 4);
  PutU32(kPass + 168, 1);
  // This scale multiplies the word at kPass + 160, so the overlay's first float is 4 * 0.5 = 2.
  PutFloat(0x8200E1FCu, 0.5f);
  Run4(guest::Screen_DrawQuadPass, {kDc, kTarget, kMatrix, kVertices});
  EXPECT_TRUE(CallsTo(addr::Render_DrawTexturedPrimitives).empty());
  ASSERT_EQ(CallsTo(kResourceSlot4).size(), 1u) << "the stages are bound";
  EXPECT_EQ(U32(kResource + 76), kTarget + 4);
  EXPECT_EQ(U32(kResource + 72), 2u);
  const auto overlay = CallsTo(addr::Render_DrawBlurOverlay);
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_EQ(overlay[0].r3(), 1u);
  EXPECT_EQ(overlay[0].f[0], 2.0) << "the stencil reference times the scale";
  EXPECT_EQ(overlay[0].f[2], 0.0) << "the whole screen: x from 0";
  EXPECT_EQ(overlay[0].f[3], 1.0) << "to 1";
  EXPECT_EQ(CallsTo(kResourceSlot5).size(), 1u);
}

TEST_F(ScreenPassTest, AStencilOverlayCoversTheQuadsRectangleWhenAsked) {
  PutU32(kDc + 12, kPass);
  PutU32(kPass + 4, 0x2);
  // This byte asks for the quad's own rectangle, and the float after it widens that rectangle.
  PutU8(0x83A4F048u, 1);
  PutFloat(0x83A4F040u, 0.125f);
  // The identity matrix and a quad from (128, 72) to (640, 360).
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kMatrix + 20 * i, 1.0f);
  const float xy[4][2] = {{128, 72}, {640, 72}, {128, 360}, {640, 360}};
  for (uint32_t v = 0; v < 4; ++v) {
    PutFloat(kVertices + 24 * v, xy[v][0]);
    PutFloat(kVertices + 24 * v + 4, xy[v][1]);
    PutFloat(kVertices + 24 * v + 8, 0.0f);
  }
  Run4(guest::RenderPass_DrawOverlay, {kPass, kVertices, kMatrix});
  ASSERT_EQ(CallsTo(addr::Render_ResetStencil).size(), 1u);
  const auto r = CallsTo(addr::RenderResourceB_Render);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].f[2], 0.25);
  // Computed in float and only then widened, to match the routine's rounding exactly. The value is
  // about 0.1 - 0.125 = -0.025, so an edge pushed past the screen's left side is not clamped to 0.
  EXPECT_EQ(r[0].f[3], double(128.0f / 1280.0f - 0.125f)) << "min x less the widening";
  EXPECT_EQ(r[0].f[0], 1.0);
  EXPECT_EQ(CallsTo(kResourceSlot5).size(), 1u);
  ClearCalls();
  // A null pass returns before the first call, even with a valid quad and matrix.
  Run4(guest::RenderPass_DrawOverlay, {0, kVertices, kMatrix});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScreenPassTest, TheFullScreenPassDrawsThenRestores) {
  PutU32(0x848189C4u, 77);
  Run4(guest::Screen_DrawFullScreenPass, {kDc});
  ASSERT_EQ(CallsTo(addr::RenderResourceB_Render).size(), 1u);
  const auto& c = CallsTo(addr::RenderResourceB_Render)[0];
  EXPECT_EQ(c.r3(), 77u);
  EXPECT_EQ(c.f[0], 1.0);
  EXPECT_EQ(c.f[2], 0.25);
  EXPECT_EQ(c.f[3], 0.0);
  // The orthographic projection is the last call, so the 2D view is put back after the draw and
  // not before it.
  EXPECT_EQ(Targets().back(), addr::Render_SetOrthoProjection);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

class TextRendererTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    // Hands out blocks 0x200 apart in request order: the first is 0x400A0000, the second
    // 0x400A0200. Tests use these addresses to tell the renderer from its font.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x400A0000u + 0x200 * blocks_++; });
    Stub(addr::Mem_FreeTagged);
    // Both fake constructors only store the routine table in the object's first word, which is
    // enough for calls through the table to reach the stubs below.
    Stub(addr::Font0_Construct, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, kFontTable); });
    Stub(addr::Font1_Construct, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, kFontTable); });
    // Entry n leads to 0x82FE1000 + 0x10 * n, so the load result comes from entry 4 and entry 5 is
    // the one DeleteFont calls.
    for (uint32_t slot = 0; slot < 6; ++slot) PutU32(kFontTable + 4 * slot, 0x82FE1000u + 0x10 * slot);
    Stub(0x82FE1000u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x99; });
    Stub(0x82FE1010u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x98; });
    // Reads load_ok_ at call time, so a test can switch between failing and succeeding loads
    // without a new stub.
    Stub(0x82FE1040u, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = load_ok_; });
    Stub(0x82FE1050u);
  }
  static constexpr uint32_t kFontTable = 0x400B0000u;
  int blocks_ = 0;
  uint32_t load_ok_ = 1;
};

TEST_F(TextRendererTest, TheRendererIsMadeOnceWithItsDefaultFont) {
  Run4(guest::TextRenderer_Acquire, {});
  const uint32_t renderer = ctx().r3.u32;
  ASSERT_EQ(renderer, 0x400A0000u);
  EXPECT_EQ(U32(0x848189C8u), renderer);
  const uint32_t font = U32(renderer + 4);
  EXPECT_EQ(font, 0x400A0200u);
  // The renderer keeps its default font at +4 and the font in use at +8; they start out the same.
  EXPECT_EQ(U32(renderer + 8), font);
  EXPECT_EQ(U32(font + 4), 0u);
  Run4(guest::TextRenderer_Acquire, {});
  // The second call finds the renderer through the global word and returns the same block.
  EXPECT_EQ(ctx().r3.u32, renderer);
  EXPECT_EQ(U32(renderer), 1u);
  Run4(guest::TextRenderer_SetFont, {renderer, 0x1234});
  EXPECT_EQ(U32(renderer + 8), 0x1234u);
  Run4(guest::TextRenderer_SetFont, {renderer, 0});
  EXPECT_EQ(U32(renderer + 8), font) << "0 selects the default font";
}

TEST_F(TextRendererTest, AFontThatFailsToLoadIsFreedButASharedDefaultSurvives) {
  // A bare block instead of an acquired renderer, so its default font word stays empty until the
  // test plants one.
  const uint32_t renderer = 0x400C0000u;
  load_ok_ = 0;
  Run4(guest::TextRenderer_CreateFont, {renderer, 0x82000000u, 0});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  // A glyph-set request shares a glyph-set default font, and its failed load frees nothing.
  PutU32(renderer + 4, 0x400D0000u);
  PutU32(0x400D0000u, kFontTable);
  // The word at +4 marks the font as a glyph-set font, which is what a request with last argument
  // 1 can share.
  PutU32(0x400D0004u, 1);
  Run4(guest::TextRenderer_CreateFont, {renderer, 0x82000000u, 1});
  EXPECT_EQ(ctx().r3.u32, 0u);
  // The calls were not cleared, so the count of 1 is still the free from the first request.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  load_ok_ = 1;
  Run4(guest::TextRenderer_CreateFont, {renderer, 0x82000000u, 1});
  EXPECT_EQ(ctx().r3.u32, 0x400D0000u);
  Run4(guest::TextRenderer_DeleteFont, {renderer, 0});
  // The error is checked over all 64 bits, so r3 must hold -2 sign-extended and not just in its
  // low word.
  EXPECT_EQ(ctx().r3.u64, uint64_t(int64_t(-2)));
  Run4(guest::TextRenderer_DeleteFont, {renderer, 0x400D0000u});
  EXPECT_EQ(ctx().r3.u64, 0u);
  // DeleteFont ran twice but reached the font once: the null font was refused before any call.
  EXPECT_EQ(CallsTo(0x82FE1050u).size(), 1u);
}

TEST_F(TextRendererTest, DrawingAnEmptyStringCallsNoFontOperation) {
  Run4(guest::TextRenderer_Acquire, {});
  const uint32_t renderer = ctx().r3.u32;
  PutU32(kDc + 8, renderer);
  // An unusual value, so that putting the word back after drawing can be told from merely clearing
  // it.
  PutU32(0x83A4EC68u, 5);
  PutString(0x400E0000u, "");
  ClearCalls();
  Run4(guest::TextRenderer_DrawText, {kDc, 0x400E0000u, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(Calls().empty());
  PutString(0x400E0000u, "hi");
  // Replaces the fixture's stub with one that returns the word as the font sees it, which DrawText
  // passes on as its own result.
  Stub(0x82FE1000u, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, 0x83A4EC68u); });
  Run4(guest::TextRenderer_DrawText, {kDc, 0x400E0000u, 0, 10, 0x400F0000u, 2, 0, 0});
  EXPECT_EQ(ctx().r3.u64, 1u) << "the drawing word reads 1 while the font draws";
  EXPECT_EQ(U32(0x83A4EC68u), 5u);
  const auto draw = CallsTo(0x82FE1000u);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].r4(), 0x400E0000u);
  EXPECT_EQ(draw[0].r5(), 10u);
  EXPECT_EQ(draw[0].f[0], 1.0);
}

}  // namespace
