// Frame begin, present and the two picture passes.
#include <gtest/gtest.h>

#include "tests/guest/platform/render/render_fixture.h"

namespace render_test {
namespace {

using vela::d3d::Op;
namespace rec = vela::d3d::rec;

// Runs frame begin, present and the two picture passes as guest routines, then checks the device
// log, the stubbed calls and the renderer's globals. SetUp lays out a 1280 x 720 target, a depth
// object, two front buffers and the constants those routines load. Begin has to come first, since
// it sets the frame-open flag that present tests and clears again, while the front index and the
// arena index move on for the next frame. PassTest keeps this layout but calls the passes directly
// and reads back the viewports and the quad they send.
constexpr uint32_t kBegin = 0x823F6DB0, kPresent = 0x823F73C8;
constexpr uint32_t kPillarboxPass = 0x823F6EE0, kInterlacePass = 0x823F7150;
constexpr uint32_t kTarget = 0x40000000, kDepth = 0x40001000, kPicture = 0x40060000;
constexpr uint32_t kFront0 = 0x50000000, kFront1 = 0x50001000;
constexpr uint32_t kFrameOpen = 0x83E5DA53, kTiledOpen = 0x83E5DA31, kFrontIndex = 0x83E5DA24;
constexpr uint32_t kFrames = 0x83E3D904;

class PresentTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    SetUpTarget(false);
    MakeTarget(kDepth, 1280, 720);
    PutU32(kDisplayObjectTable, kTarget);
    PutU32(kDisplayDepthObject, kDepth);
    PutWords(0x83E5DA1C, {kFront0, kFront1});
    PutU8(kDepthTestMirror, 1);
    PutU8(kStencilMirror, 1);
    PutFloat(0x8200E1E4, 0.5f);             // quad depth
    // The entries are pairs of words indexed by primitive type, 8 bytes apart, so type 13 lies 104
    // bytes in. With {1, 0} a count of 4 gives 4 vertices.
    PutWords(0x8200E208 + 8 * 13, {1, 0});  // quads: vertices = count x 1 + 0
  }
  void SetUpTarget(bool tiled) {
    MakeTarget(kTarget, 1280, 720, kPicture, tiled);
    // These two words and the one at +172 come back as r[1], r[2] and r[3] of the recorded
    // BeginTiling call, so the tiled test has to change with them.
    PutWords(kTarget + 148, {0x5, 2});
    PutU32(kTarget + 172, 0x40070000);
    // The picture texture: width, height, storage width, storage height.
    PutU16(kPicture, 1280);
    PutU16(kPicture + 2, 720);
    PutU16(kPicture + 4, 1280);
    PutU16(kPicture + 6, 720);
  }
};

TEST_F(PresentTest, PresentWithoutBeginDoesNothing) {
  auto snap = Snapshot();
  CallGuest(kPresent);
  EXPECT_TRUE(log().calls().empty());
  // The 4 KiB below the stack top is left out of the comparison, since the call may use it for its
  // own frame; a change elsewhere fails the test.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(PresentTest, BeginResetsTheFrameState) {
  PutU8(kTarget + 132, 1);
  PutU8(kDepth + 133, 1);
  PutU8(kDepth + 134, 1);
  // Arena index 1 makes the expected cursor the second buffer, 0x83E4D908, instead of the first at
  // 0x83E3D908.
  PutU32(0x83E3D900, 1);
  PutU8(0x83E5DA52, 1);
  CallGuest(kBegin);
  EXPECT_EQ(U8(kFrameOpen), 1u);
  EXPECT_EQ(U32(0x83E3D8FC), 0x83E4D908u) << "the arena points at its current buffer";
  EXPECT_EQ(U8(kTarget + 132), 0u);
  EXPECT_EQ(U8(kDepth + 133), 0u);
  EXPECT_EQ(U8(kDepth + 134), 0u);
  EXPECT_EQ(U32(0x83E5DA4C), 1u);
  EXPECT_EQ(U8(0x83E5DA52), 0u);
  EXPECT_TRUE(log().calls().empty()) << "without tiling the begin clears nothing";
}

TEST_F(PresentTest, PresentPathCallsInOrder) {
  CallGuest(kBegin);
  CallGuest(kPresent);
  // The eight stages, the stream and the indices are unbound before the resolve, and the resolve
  // has to fill the front buffer before present shows it.
  const std::vector<Op> expected = {Op::kSetTexture,      Op::kSetTexture, Op::kSetTexture, Op::kSetTexture,
                                    Op::kSetTexture,      Op::kSetTexture, Op::kSetTexture, Op::kSetTexture,
                                    Op::kSetStreamSource, Op::kSetIndices, Op::kResolve,    Op::kPrePresent,
                                    Op::kPresent};
  ASSERT_EQ(log().Ops(), expected);
  const auto& c = log().calls();
  for (uint32_t s = 0; s < 8; ++s) {
    EXPECT_EQ(c[s].r[1], s);
    EXPECT_EQ(c[s].r[2], 0u);
  }
  EXPECT_EQ(std::vector<uint32_t>(c[8].r + 1, c[8].r + 6), (std::vector<uint32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(c[9].r[1], 0u);
  const auto& resolve = c[10];
  EXPECT_EQ(resolve.routine, 0x839AC2B0u);
  EXPECT_EQ(resolve.r[3], kFront0);
  EXPECT_EQ(resolve.f1, 1.0);
  EXPECT_EQ(resolve.stack[0], 0u);
  EXPECT_EQ(resolve.stack[1], 0u);
  EXPECT_EQ(c[12].r[1], kFront0);
  EXPECT_EQ(c[12].r[2], 0u);
  EXPECT_EQ(U8(kFrameOpen), 0u);
  EXPECT_EQ(U32(kFrames), 1u);
  EXPECT_EQ(U32(kFrontIndex), 1u);
  EXPECT_EQ(U32(0x83E3D8FC), 0u) << "the arena flipped";
  EXPECT_EQ(U32(0x83E3D900), 1u);
}

TEST_F(PresentTest, FrontBuffersAlternateAndASecondPresentDoesNothing) {
  // Frame 0 shows kFront0 and leaves count 1, index 1; frame 1 shows kFront1 and leaves 2, 0;
  // frame 2 is back at kFront0 with 3, 1. The second present finds the frame closed, so it neither
  // shows a buffer nor advances the counters.
  for (uint32_t frame = 0; frame < 3; ++frame) {
    log().Clear();
    CallGuest(kBegin);
    CallGuest(kPresent);
    CallGuest(kPresent);
    const auto presents = D3DCalls(Op::kPresent);
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0].r[1], frame % 2 == 0 ? kFront0 : kFront1);
    EXPECT_EQ(U32(kFrames), frame + 1);
    EXPECT_EQ(U32(kFrontIndex), (frame + 1) % 2);
  }
}

TEST_F(PresentTest, TexturesBoundDuringTheFrameAreUnboundAtPresent) {
  CallGuest(kBegin);
  // The routine takes the stage in r3 and the texture in r4. Stage 3 lands 3 x 4 = 12 bytes into
  // the renderer's own table of bound textures.
  ctx().r3.u64 = 3;
  ctx().r4.u64 = 0x40080000;
  CallGuest(0x823F5AB8);
  EXPECT_EQ(U32(0x83E5D9E0 + 12), 0x40080000u);
  CallGuest(kPresent);
  for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(U32(0x83E5D9E0 + 4 * s), 0u);
  EXPECT_EQ(U32(device() + rec::kTextures + 12), 0u);
}

TEST_F(PresentTest, TiledTargetBeginsAndEndsTheTiledFrame) {
  SetUpTarget(true);
  PutWords(0x8200E2E0, {0x3F000000, 0, 0, 0x3F800000});
  CallGuest(kBegin);
  ASSERT_EQ(log().Ops(), (std::vector<Op>{Op::kBeginTiling, Op::kSetViewport, Op::kClear}));
  const auto& begin = log().calls()[0];
  EXPECT_EQ(begin.r[1], 5u);
  EXPECT_EQ(begin.r[2], 2u);
  EXPECT_EQ(begin.r[3], 0x40070000u);
  EXPECT_EQ(begin.f1, 1.0);
  EXPECT_EQ(begin.r[6], 0u);
  EXPECT_EQ(begin.data, Bytes(0x8200E2E0, 16)) << "the clear colour, copied to the stack";
  EXPECT_EQ(log().calls()[2].r[3], 0x3Fu);
  EXPECT_EQ(U8(kTiledOpen), 1u);

  log().Clear();
  CallGuest(kBegin);  // the tiled frame stays open across begins
  EXPECT_TRUE(log().CallsOf(Op::kBeginTiling).empty());

  CallGuest(kPresent);
  // EndTiling takes over from the resolve here, with the same destination in r[3] and the same 1.0
  // in f1.
  const auto ends = D3DCalls(Op::kEndTiling);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].r[3], kFront0);
  EXPECT_EQ(ends[0].f1, 1.0);
  EXPECT_TRUE(D3DCalls(Op::kResolve).empty());
  EXPECT_EQ(U8(kTiledOpen), 0u);
}

TEST_F(PresentTest, PillarboxPassRunsBeforeTheInterlacePass) {
  Stub(kPillarboxPass);
  Stub(kInterlacePass);
  // 0x83E5DA50 switches on the pillarbox pass; the other two bytes must both be set for the
  // interlace pass.
  PutU8(0x83E5DA50, 1);
  PutU8(0x83E5DA30, 1);
  PutU8(0x83A38C68, 1);
  CallGuest(kBegin);
  CallGuest(kPresent);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, kPillarboxPass);
  EXPECT_EQ(Calls()[1].target, kInterlacePass);
  EXPECT_EQ(log().calls().front().op, Op::kSetTexture) << "the passes run before the stages are unbound";
}

TEST_F(PresentTest, InterlacePassNeedsBothFlags) {
  Stub(kInterlacePass);
  PutU8(0x83E5DA30, 1);
  CallGuest(kBegin);
  CallGuest(kPresent);
  EXPECT_TRUE(CallsTo(kInterlacePass).empty());
}

TEST_F(PresentTest, PresentEndsInTheSwapThunk) {
  Stub(0x83A1BB74);
  CallGuest(kBegin);
  CallGuest(kPresent);
  const auto swaps = CallsTo(0x83A1BB74);
  ASSERT_EQ(swaps.size(), 1u);
  EXPECT_EQ(swaps[0].r4(), kFront0);
  EXPECT_EQ(U32(device() + rec::kLastPresented), kFront0);
}

class PassTest : public PresentTest {
 protected:
  void SetUp() override {
    PresentTest::SetUp();
    // 0x00FF0080 must reach the clear as 0x008000FF: the bytes FF and 80 trade places and the
    // other two stay.
    PutU32(0x83E5EA24, 0x00FF0080);  // border colour
    Stub(0x823F5118);                // the projection (the port's fight-area hook stands here)
  }
  // Decodes the first 16 bytes of the recorded data as four big-endian words: x, y, width and
  // height. For example, 00 00 03 C0 gives 960.
  std::vector<std::vector<int32_t>> Viewports() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : D3DCalls(Op::kSetViewport)) {
      std::vector<int32_t> v;
      for (int i = 0; i < 4; ++i) {
        v.push_back(int32_t(uint32_t(c.data[4 * i]) << 24 | uint32_t(c.data[4 * i + 1]) << 16 |
                            uint32_t(c.data[4 * i + 2]) << 8 | c.data[4 * i + 3]));
      }
      out.push_back(v);
    }
    return out;
  }
  // Reads the vertices back from guest memory at r[3], so it must run before other guest code can
  // reuse that memory. A vertex takes 24 bytes: position at 0, colour at 12, texture coordinates
  // at 16.
  void CheckQuad(const vela::d3d::Call& draw) {
    EXPECT_EQ(draw.r[1], 13u);
    EXPECT_EQ(draw.r[2], 4u);
    EXPECT_EQ(draw.r[4], 24u);
    const uint32_t v = draw.r[3];
    const float expected[4][6] = {
        {-1, 1, 0.5f, 0, 0, 0}, {-1, -1, 0.5f, 0, 0, 1}, {1, -1, 0.5f, 0, 1, 1}, {1, 1, 0.5f, 0, 1, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Float(v + 24 * i), expected[i][0]);
      EXPECT_EQ(Float(v + 24 * i + 4), expected[i][1]);
      EXPECT_EQ(Float(v + 24 * i + 8), expected[i][2]);
      // Compared as a word because these bits are a NaN when read as a float, and a NaN equals
      // nothing. Column 3 of the expected table is just filler.
      EXPECT_EQ(U32(v + 24 * i + 12), 0xFFFFFFFFu);
      EXPECT_EQ(Float(v + 24 * i + 16), expected[i][4]);
      EXPECT_EQ(Float(v + 24 * i + 20), expected[i][5]);
    }
  }
};

TEST_F(PassTest, PillarboxDrawsIntoACentredFourThirdsViewport) {
  CallGuest(kPillarboxPass);
  const auto ortho = CallsTo(0x823F5118);
  ASSERT_EQ(ortho.size(), 1u);
  EXPECT_EQ(std::vector<double>(ortho[0].f, ortho[0].f + 4), (std::vector<double>{-1, 1, -1, 1}));
  const auto views = Viewports();
  ASSERT_GE(views.size(), 2u);
  // 4:3 at height 720 is 720 x 4 / 3 = 960 wide, and (1280 - 960) / 2 = 160 centres it. The
  // viewport after it restores the full target.
  EXPECT_EQ(views[views.size() - 2], (std::vector<int32_t>{160, 0, 960, 720}));
  EXPECT_EQ(views.back(), (std::vector<int32_t>{0, 0, 1280, 720}));
  const auto clears = D3DCalls(Op::kClear);
  ASSERT_FALSE(clears.empty());
  EXPECT_EQ(clears.back().r[3], 0xFu);
  EXPECT_EQ(clears.back().r[4], 0x008000FFu) << "the border colour, red and blue exchanged";
  const auto draws = D3DCalls(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 1u);
  CheckQuad(draws[0]);
  EXPECT_EQ(CallsTo(kSelectPixelShader).back().r3(), 2u);
  EXPECT_EQ(CallsTo(kSelectVertexShader).back().r3(), 1u);
  EXPECT_EQ(CallsTo(kSelectVertexDecl).back().r3(), 1u);
  EXPECT_EQ(U32(0x83E5D9E0), kPicture) << "stage 0 holds the picture";
  EXPECT_EQ(vela::d3d::ReadRenderState(base(), device(), vela::d3d::RenderState::kZEnable), 0u);
  EXPECT_EQ(U32(kDisplayObjectTable), kTarget);
}

TEST_F(PassTest, InterlaceUsesShader41WithTexelSteps) {
  // The two constants lie in memory in the opposite order to the shader's: 0x8200E2F4 goes to the
  // third component and 0x8200E2F0 to the fourth.
  PutFloat(0x8200E2F4, 0.25f);
  PutFloat(0x8200E2F0, 0.75f);
  CallGuest(kInterlacePass);
  const uint32_t c0 = device() + rec::kPixelConstants;
  EXPECT_EQ(Float(c0), 1.0f / 720.0f) << "height first";
  EXPECT_EQ(Float(c0 + 4), 1.0f / 1280.0f);
  EXPECT_EQ(Float(c0 + 8), 0.25f);
  EXPECT_EQ(Float(c0 + 12), 0.75f);
  EXPECT_EQ(U64(device() + rec::kPixelConstDirty) & 0x8000000000000000ull, 0x8000000000000000ull);
  EXPECT_EQ(CallsTo(kSelectPixelShader).back().r3(), 41u);
  const auto draws = D3DCalls(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 1u);
  CheckQuad(draws[0]);
  // The viewport is the one the binding set; the pass itself sets none.
  EXPECT_EQ(Viewports().back(), (std::vector<int32_t>{0, 0, 1280, 720}));
}

}  // namespace
}  // namespace render_test
