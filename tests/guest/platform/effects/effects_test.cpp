// The depth blur and the blur overlay: their passes, the static resource between passes and the vertices.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "tests/guest/platform/texture/texture_fixture.h"

namespace texture_test {
namespace {

// A holds the picture, B the depth and G the half-size result of the blur; each target has a
// texture of its own for sampling.
constexpr uint32_t kA = 0x40800000u, kB = 0x40810000u, kG = 0x40820000u;
constexpr uint32_t kTexA = 0x40830000u, kTexB = 0x40840000u, kTexG = 0x40850000u;

// What the resource held when a draw happened.
struct Draw {
  // Read from the resource at +72 to +96 in this order. They stay 0 for draws made without a
  // resource.
  uint32_t routine, vertices, stride, stage0, stage1, mode;
  float param_a, param_b, step_x, step_y;
  std::vector<uint8_t> vertex_bytes;
};

class EffectTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    MakeTarget(kA, 1280, 720, kTexA);
    MakeTarget(kB, 1280, 720, kTexB);
    MakeTarget(kG, 640, 360, kTexG);
    PutU32(0x83E5DA00u, kA);
    PutU32(0x83E5DA14u, kB);
    PutU32(0x83E5D90Cu, kG);
    // The last two numbers are the storage size. Picture and post-effect texture both fill 0.9375
    // of their stored height (720 / 768 and 360 / 384), the depth texture all of it.
    Texture(kTexA, 1280, 720, 1280, 768);
    Texture(kTexB, 1280, 720, 1280, 720);
    Texture(kTexG, 640, 360, 640, 384);
    // The format is in the low six bits of the first word and the 12-bit component order starts at
    // bit 1 of the second. The bits around them are set so that a write outside those fields would
    // show.
    PutU32(kTexB + 60, 0xFFFFFFC0u | 22);
    PutU32(kTexB + 68, 0xE0000001u | (0xB48u << 1));
    // Edges are fractions of the screen from 0 to 1, centred by M and then scaled. SY is negative
    // because screen fractions run downward: 0 becomes y = 1 and 1 becomes y = -1.
    PutFloat(0x82000AD8u, 0.5f);   // M
    PutFloat(0x8200DA14u, -2.0f);  // SY
    PutFloat(0x8200E1E4u, 0.25f);  // Z
    PutFloat(0x82004BB0u, 255.0f);  // E
    for (uint32_t a : {guest::addr::Render_DisableDepthTest, guest::addr::Render_DisableAlphaTest,
                       guest::addr::Render_DisableAlphaBlend, guest::addr::Render_ResetViewMatrix,
                       guest::addr::Render_ResetWorldMatrix, guest::addr::Render_SetOrthoProjection,
                       guest::addr::Render_BindTargets, guest::addr::Render_Clear, guest::addr::Render_SetTextureFilter,
                       guest::addr::Render_SetTextureAddressMode, guest::addr::Render_BindTexture,
                       guest::addr::Render_EnableDepthTest, guest::addr::Render_EnableAlphaBlend,
                       guest::addr::Render_SetBlendAlpha, guest::addr::RenderTarget_AcquireEdram,
                       guest::addr::RenderTarget_ReleaseEdram}) {
      StubOwn(a);
    }
    StubOwn(guest::addr::Render_SelectVertexDecl);
    // The effects reuse one resource for all their passes, so its fields have to be copied at the
    // moment of each draw; afterwards only the last pass would be left.
    auto record = [this](uint32_t routine) {
      return [this, routine](vela::PPCContext& c, uint8_t* b) {
        // Only the draw with a resource passes one, in r6. Both routines take the vertices in r4
        // and the stride in r5.
        const uint32_t r = routine == guest::addr::Render_DrawQuadsWithResource ? c.r6.u32 : 0;
        Draw d{routine, c.r4.u32, c.r5.u32, 0, 0, 0, 0, 0, 0, 0, {}};
        if (r != 0) {
          resource_ = r;
          d.stage0 = vela::Load32(b, r + 72);
          d.stage1 = vela::Load32(b, r + 76);
          d.mode = vela::Load32(b, r + 80);
          d.param_a = vela::LoadFloat(b, r + 84);
          d.param_b = vela::LoadFloat(b, r + 88);
          d.step_x = vela::LoadFloat(b, r + 92);
          d.step_y = vela::LoadFloat(b, r + 96);
        }
        // A quad has four vertices, so four strides cover the whole buffer.
        d.vertex_bytes = Bytes(c.r4.u32, 4 * c.r5.u32);
        draws_.push_back(d);
      };
    };
    StubOwn(guest::addr::Render_DrawQuadsWithResource, record(guest::addr::Render_DrawQuadsWithResource));
    StubOwn(guest::addr::Render_DrawQuadsUP, record(guest::addr::Render_DrawQuadsUP));
  }
  void Texture(uint32_t r, uint16_t w, uint16_t h, uint16_t sw, uint16_t sh) {
    PutU16(r, w);
    PutU16(r + 2, h);
    PutU16(r + 4, sw);
    PutU16(r + 6, sh);
  }
  // f1 is the strength, f2 the blur step in texels, f3 the second shader parameter, and f4 to f7
  // the edges of the quad.
  void DepthBlur(uint32_t variant, float strength) {
    ctx().r3.u64 = variant;
    SetF(1, strength);
    SetF(2, 3.0);
    SetF(3, 0.75);
    SetF(4, 0.0);
    SetF(5, 1.0);
    SetF(6, 0.0);
    SetF(7, 1.0);
    CallGuest(guest::addr::Render_DrawDepthBlur);
  }
  // f1 is the opacity and f2 the step in texels. The edges begin at f3 here, with left and right
  // before top and bottom.
  void Overlay(float opacity) {
    SetF(1, opacity);
    SetF(2, 3.0);
    SetF(3, 0.25);
    SetF(4, 0.75);
    SetF(5, 0.0);
    SetF(6, 1.0);
    CallGuest(guest::addr::Render_DrawBlurOverlay);
  }
  // Guest memory is big-endian, so the word is put together from its bytes, highest first, and
  // then read as a float.
  float VertexFloat(const Draw& d, uint32_t vertex, uint32_t offset) {
    const uint32_t at = vertex * d.stride + offset;
    const uint32_t w = uint32_t(d.vertex_bytes[at]) << 24 | uint32_t(d.vertex_bytes[at + 1]) << 16 |
                       uint32_t(d.vertex_bytes[at + 2]) << 8 | d.vertex_bytes[at + 3];
    return std::bit_cast<float>(w);
  }
  // Comparing bits is needed for packed colours, for NaN, which never equals itself, and where the
  // last bit of a result matters.
  uint32_t VertexWord(const Draw& d, uint32_t vertex, uint32_t offset) {
    return std::bit_cast<uint32_t>(VertexFloat(d, vertex, offset));
  }
  std::vector<Draw> draws_;
  uint32_t resource_ = 0;
};

// NaN fails a greater-than-zero test just as 0 and -1 do. No memory may change either, so the
// static resource isn't even constructed on this path.
TEST_F(EffectTest, NothingHappensWithoutStrength) {
  for (float f : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const auto snap = Snapshot();
    DepthBlur(0, f);
    Overlay(f);
    EXPECT_TRUE(Calls().empty()) << f;
    EXPECT_TRUE(snap.Changes().empty()) << f;
  }
}

TEST_F(EffectTest, DepthBlurPasses) {
  DepthBlur(0, 0.5f);
  ASSERT_EQ(draws_.size(), 4u);
  EXPECT_EQ(resource_, 0x83E5EA2Cu);
  // Pass 1: picture and depth, the previous call's parameters (one and one the first time).
  EXPECT_EQ(draws_[0].mode, 0u);
  EXPECT_EQ(draws_[0].stage0, kTexA);
  EXPECT_EQ(draws_[0].stage1, kTexB);
  EXPECT_EQ(draws_[0].param_a, 1.0f);
  EXPECT_EQ(draws_[0].param_b, 1.0f);
  // One texel of the half-size target, whatever step the caller asked for; only the two blur
  // passes use the caller's 3.
  EXPECT_EQ(draws_[0].step_x, 1.0f / 640.0f);
  EXPECT_EQ(draws_[0].step_y, 1.0f / 360.0f);
  // Position at 0, 4 and 8, one word at 12, then the coordinates of stage 0 from 16 and of stage 1
  // from 24: 32 bytes in all.
  EXPECT_EQ(draws_[0].stride, 32u);
  // Pass 2: horizontal blur of the post-effect texture.
  EXPECT_EQ(draws_[1].mode, 5u);
  EXPECT_EQ(draws_[1].stage0, kTexG);
  // The first parameter is the strength from f1, the second is f3.
  EXPECT_EQ(draws_[1].param_a, 0.5f);
  EXPECT_EQ(draws_[1].param_b, 0.75f);
  // Three texels of the 640 wide texture. The other axis has a step of 0, which makes the pass
  // blur in one direction only.
  EXPECT_EQ(draws_[1].step_x, 3.0f / 640.0f);
  EXPECT_EQ(draws_[1].step_y, 0.0f);
  // Pass 3: vertical blur.
  EXPECT_EQ(draws_[2].mode, 5u);
  EXPECT_EQ(draws_[2].step_x, 0.0f);
  EXPECT_EQ(draws_[2].step_y, 3.0f / 360.0f);
  // Pass 4: composite.
  EXPECT_EQ(draws_[3].mode, 7u);
  EXPECT_EQ(draws_[3].stage0, kTexA);
  EXPECT_EQ(draws_[3].stage1, kTexG);
  // Vertices: x = SX (f - M), y = SY (f - M); stage 0 coordinates scaled by the picture's storage ratio.
  const auto& d = draws_[3];
  EXPECT_EQ(VertexFloat(d, 0, 0), 2.0f * (0.0f - 0.5f));
  EXPECT_EQ(VertexFloat(d, 3, 0), 2.0f * (1.0f - 0.5f));
  EXPECT_EQ(VertexFloat(d, 3, 4), -2.0f * (1.0f - 0.5f));
  EXPECT_EQ(VertexFloat(d, 1, 8), 0.25f);
  // 0.9375, so that the lower edge of the quad samples the last picture row and not the padding
  // stored below it.
  EXPECT_EQ(VertexFloat(d, 3, 20), 720.0f / 768.0f);
  EXPECT_EQ(VertexFloat(d, 3, 16), 1.0f);
  EXPECT_EQ(VertexFloat(d, 3, 28), 360.0f / 384.0f) << "stage 1 from the blurred texture";
  EXPECT_EQ(VertexFloat(draws_[1], 3, 20), 360.0f / 384.0f) << "blur passes sample the post-effect texture";
  EXPECT_EQ(VertexFloat(draws_[0], 3, 28), 1.0f) << "pass 1 stage 1 is the depth texture";
  // The depth texture's fetch constant is back to its 24:8 reading.
  EXPECT_EQ(U32(kTexB + 60), 0xFFFFFFC0u | 22);
  EXPECT_EQ(U32(kTexB + 68), 0xE0000001u | (0xB48u << 1));
  // Targets: combine, blur, blur into g, then the main target, then the main target with depth.
  const auto binds = CallsTo(guest::addr::Render_BindTargets);
  const std::vector<std::pair<uint32_t, uint32_t>> expect = {{kG, 0}, {0, 0}, {kG, 0}, {0, 0},
                                                             {kG, 0}, {kA, 0}, {kA, kB}};
  ASSERT_EQ(binds.size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    // r3 is the colour target and r5 the depth target. Depth is bound only in the last call, which
    // puts A and B back for whatever is drawn after the effect.
    EXPECT_EQ(binds[i].r3(), expect[i].first) << i;
    EXPECT_EQ(binds[i].r5(), expect[i].second) << i;
  }
  EXPECT_EQ(CallsTo(guest::addr::RenderTarget_AcquireEdram).size(), 1u);
  EXPECT_EQ(CallsTo(guest::addr::RenderTarget_ReleaseEdram).size(), 1u);
  EXPECT_TRUE(CallsTo(guest::addr::Render_Clear).empty()) << "no clear while the flag byte is 0";
  EXPECT_EQ(CallsTo(guest::addr::Render_EnableDepthTest).size(), 1u);
  ASSERT_EQ(CallsTo(kAtExit).size(), 1u);
  EXPECT_EQ(CallsTo(kAtExit)[0].r3(), guest::addr::DepthBlurResource_AtExit);
}

TEST_F(EffectTest, DepthTextureIsReadAsColourDuringTheEffect) {
  // Replaces the recorder from SetUp, so draws_ stays empty here and the passes are counted from
  // the call log instead.
  StubOwn(guest::addr::Render_DrawQuadsWithResource, [this](vela::PPCContext&, uint8_t*) {
    // During all four passes format 22 is replaced by 6 and the component order 0xB48 by 0x60A;
    // the last check shows that the bits outside that order field are kept.
    EXPECT_EQ(U32(kTexB + 60) & 0x3F, 6u);
    EXPECT_EQ((U32(kTexB + 68) >> 1) & 0xFFF, 0x60Au);
    EXPECT_EQ(U32(kTexB + 68) & 0xE0000001u, 0xE0000001u);
  });
  DepthBlur(1, 1.0f);
  EXPECT_EQ(CallsTo(guest::addr::Render_DrawQuadsWithResource).size(), 4u);
}

TEST_F(EffectTest, DepthBlurVariantClearAndSecondCall) {
  // This byte turns the clear on, and the word set below it is the colour that the clear receives
  // in r4.
  PutU8(0x83A38C69u, 1);
  PutU32(0x83E5EA28u, 0x11223344u);
  DepthBlur(7, 0.5f);
  ASSERT_EQ(draws_.size(), 4u);
  // Variant 0 blurs with mode 5, the 7 passed here with mode 6.
  EXPECT_EQ(draws_[1].mode, 6u);
  EXPECT_EQ(draws_[2].mode, 6u);
  const auto clears = CallsTo(guest::addr::Render_Clear);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].r3(), 1u);
  EXPECT_EQ(clears[0].r4(), 0x11223344u);
  // Only the test's own records are dropped. The resource keeps its fields between calls, so the
  // first pass of the next call sees 0.5 and 0.75.
  draws_.clear();
  DepthBlur(0, 0.25f);
  EXPECT_EQ(draws_[0].param_a, 0.5f) << "pass 1 sees the previous call's parameters";
  EXPECT_EQ(draws_[0].param_b, 0.75f);
  // The call log runs on over both effect calls, so a single entry means that the second call
  // didn't register the exit handler again.
  EXPECT_EQ(CallsTo(kAtExit).size(), 1u) << "constructed once";
  CallGuest(guest::addr::DepthBlurResource_AtExit);
  // The exit handler writes the first word of the static resource.
  EXPECT_EQ(U32(0x83E5EA2Cu), 0x8200E27Cu);
}

// The picture is copied to G, blurred across with mode 1 and down with mode 2, drawn once more
// without the resource, and laid over the main target with alpha blending.
TEST_F(EffectTest, BlurOverlayPassesAndOpacity) {
  Overlay(0.5f);
  ASSERT_EQ(draws_.size(), 5u);
  EXPECT_EQ(draws_[0].routine, guest::addr::Render_DrawQuadsUP);
  EXPECT_EQ(draws_[1].mode, 1u);
  EXPECT_EQ(draws_[1].stage0, kTexG);
  EXPECT_EQ(draws_[1].step_x, 3.0f / 640.0f);
  EXPECT_EQ(draws_[1].step_y, 0.0f);
  EXPECT_EQ(draws_[1].param_a, 1.0f);
  EXPECT_EQ(draws_[2].mode, 2u);
  EXPECT_EQ(draws_[2].step_y, 3.0f / 360.0f);
  EXPECT_EQ(draws_[3].routine, guest::addr::Render_DrawQuadsUP);
  // The full-screen quad of the copy samples only the picture part.
  EXPECT_EQ(VertexFloat(draws_[0], 0, 0), -1.0f);
  EXPECT_EQ(VertexFloat(draws_[0], 0, 4), 1.0f);
  // The corner samples the full width but 0.9375 of the height, since the picture texture stores
  // 768 rows for 720.
  EXPECT_EQ(VertexFloat(draws_[0], 2, 16), 1.0f);
  EXPECT_EQ(VertexFloat(draws_[0], 2, 20), 720.0f / 768.0f);
  EXPECT_EQ(VertexWord(draws_[0], 1, 12), 0xFFFFFFFFu);
  // The overlay: alpha from 1 - (1 - 0.5)^2 = 0.75, times E.
  const auto& o = draws_[4];
  // 0.75 x 255 = 191.25 is cut to 191, so the word is 0xBFFFFFFF: white, with the opacity in the
  // top byte.
  EXPECT_EQ(VertexWord(o, 0, 12), (uint32_t(0.75f * 255.0f) << 24) | 0xFFFFFFu);
  EXPECT_EQ(VertexFloat(o, 0, 0), 2.0f * (0.25f - 0.5f));
  EXPECT_EQ(VertexFloat(o, 1, 4), -2.0f * (1.0f - 0.5f));
  // The right edge of the overlay is also its texture coordinate, so the blurred picture lines up
  // with the sharp one beneath it.
  EXPECT_EQ(VertexFloat(o, 2, 16), 0.75f);
  EXPECT_EQ(VertexFloat(o, 2, 20), 360.0f / 384.0f);
  const auto binds = CallsTo(guest::addr::Render_BindTargets);
  ASSERT_EQ(binds.size(), 3u);
  EXPECT_EQ(binds[0].r3(), kG);
  EXPECT_EQ(binds[1].r3(), kG);
  EXPECT_EQ(binds[2].r3(), kA);
  EXPECT_EQ(binds[2].r5(), kB);
  const auto textures = CallsTo(guest::addr::Render_BindTexture);
  ASSERT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures[2].r4(), kTexG);
  EXPECT_EQ(CallsTo(guest::addr::Render_EnableAlphaBlend).size(), 1u);
  EXPECT_EQ(CallsTo(guest::addr::Render_SetBlendAlpha).size(), 1u);
  // Blending is switched off again as the very last call.
  EXPECT_EQ(Targets().back(), guest::addr::Render_DisableAlphaBlend);
}

TEST_F(EffectTest, OpacityByteAndVariant) {
  // The overlay takes its variant from this global word, where the depth blur takes it from r3: 1
  // gives modes 3 and 4 in place of 1 and 2.
  PutU32(0x83A38C6Cu, 1);
  Overlay(1.0f);
  ASSERT_EQ(draws_.size(), 5u);
  EXPECT_EQ(draws_[1].mode, 3u);
  EXPECT_EQ(draws_[2].mode, 4u);
  EXPECT_EQ(VertexWord(draws_[4], 0, 12), 0xFFFFFFFFu) << "alpha = the low byte of E";
  draws_.clear();
  Overlay(3.0f);  // a = 1 - 4 = -3: the low byte of -765
  // The alpha isn't clamped. -765 is 0xFFFFFD03, so its low byte 0x03 becomes the alpha.
  EXPECT_EQ(VertexWord(draws_[4], 0, 12), ((uint32_t(-765) & 0xFFu) << 24) + 0xFFFFFFu);
}

// The effects take their float arguments as the full doubles the registers hold, and every single-precision
// step rounds once: a strength too small for single precision still draws; an edge, a step and an opacity
// with bits beyond single precision give what the double gives.
TEST_F(EffectTest, ArgumentsAreTheFullDoubles) {
  const double step = 0x1.6f03674d61aa9p+0;  // / 640: 0x3B12CE29, where the single step gives 0x3B12CE2A
  const double edge = 0.5 + 0x1p-30;          // SX x (edge - M) = 2^-29, where the single edge gives 0
  ctx().r3.u64 = 0;
  const double depth_blur[7] = {0.5, step, 0.75, edge, 1.0, 0.0, 1.0};
  // Written straight into the registers, because the helpers take strength and opacity as float
  // and would round them first.
  for (int i = 0; i < 7; ++i) ctx().fpr(1 + i).f64 = depth_blur[i];
  CallGuest(guest::addr::Render_DrawDepthBlur);
  ASSERT_EQ(draws_.size(), 4u);
  // 2 x 2^-30 = 2^-29, which is 0x31000000. Singles just above 0.5 are about 2^-23 apart, so a
  // rounded edge would be exactly 0.5 and give 0.
  EXPECT_EQ(VertexWord(draws_[0], 0, 0), 0x31000000u);
  EXPECT_EQ(std::bit_cast<uint32_t>(draws_[1].step_x), 0x3B12CE29u);

  draws_.clear();
  const double opacity = 0x1.3cd631662eabfp+1;  // alpha 213; the single opacity would give 212
  const double overlay[6] = {opacity, step, edge, 0.75, 0.0, 1.0};
  for (int i = 0; i < 6; ++i) ctx().fpr(1 + i).f64 = overlay[i];
  CallGuest(guest::addr::Render_DrawBlurOverlay);
  ASSERT_EQ(draws_.size(), 5u);
  EXPECT_EQ(std::bit_cast<uint32_t>(draws_[1].step_x), 0x3B12CE29u);
  EXPECT_EQ(VertexWord(draws_[4], 0, 0), 0x31000000u);
  // The opacity is chosen so that alpha x 255 lies right at -300. Just short of it the product is
  // cut to -299, whose low byte is 213; at -300 the low byte is 212.
  EXPECT_EQ(VertexWord(draws_[4], 0, 12), (213u << 24) | 0xFFFFFFu);

  // A strength or opacity above zero only as a double still draws.
  for (uint32_t routine : {guest::addr::Render_DrawDepthBlur, guest::addr::Render_DrawBlurOverlay}) {
    draws_.clear();
    // As a single, 1e-50 underflows to 0 and would take the path that draws nothing, so the test
    // for strength has to be made on the double.
    ctx().f1.f64 = 1e-50;
    CallGuest(routine);
    EXPECT_EQ(draws_.size(), routine == guest::addr::Render_DrawDepthBlur ? 4u : 5u);
  }
}

// An empty texture's scale (0 / 0), a zero step over an empty texture, and zero x that scale are the
// console's positive NaN in the vertices and the resource.
TEST_F(EffectTest, EmptyTexturesGiveTheConsolesNaN) {
  // Size over storage size is now 0 / 0 for the picture and the post-effect texture; the depth
  // texture keeps its scale of 1.
  Texture(kTexA, 0, 0, 0, 0);
  Texture(kTexG, 0, 0, 0, 0);
  ctx().r3.u64 = 0;
  // The step has to be 0 as well, since any other step over a width of 0 would give infinity and
  // not NaN.
  const double depth_blur[7] = {0.5, 0.0, 0.75, 0.0, 1.0, 0.0, 1.0};
  for (int i = 0; i < 7; ++i) ctx().fpr(1 + i).f64 = depth_blur[i];
  CallGuest(guest::addr::Render_DrawDepthBlur);
  ASSERT_EQ(draws_.size(), 4u);
  // Compared as bits because the sign matters: x86 produces 0xFFC00000 for 0 / 0, where the
  // PowerPC result has the sign bit clear.
  EXPECT_EQ(VertexWord(draws_[0], 0, 16), 0x7FC00000u) << "s0 x 0";
  EXPECT_EQ(std::bit_cast<uint32_t>(draws_[1].step_x), 0x7FC00000u) << "0 / 0";

  draws_.clear();
  const double overlay[6] = {0.5, 0.0, 0.25, 0.75, 0.0, 1.0};
  for (int i = 0; i < 6; ++i) ctx().fpr(1 + i).f64 = overlay[i];
  CallGuest(guest::addr::Render_DrawBlurOverlay);
  ASSERT_EQ(draws_.size(), 5u);
  EXPECT_EQ(VertexWord(draws_[0], 2, 16), 0x7FC00000u) << "s";
  // The left edge of the copy is 0, and 0 times NaN is still NaN, so the product mustn't be
  // shortened to 0.
  EXPECT_EQ(VertexWord(draws_[0], 0, 16), 0x7FC00000u) << "zero x s";
  EXPECT_EQ(std::bit_cast<uint32_t>(draws_[2].step_y), 0x7FC00000u) << "0 / 0";
}

}  // namespace
}  // namespace texture_test
