// The basic shader's begin and end of a draw, as the render-state wrappers see them: the shader constants
// with the colour transform off and on (with and without the tint), the stage-0 texture (override, the
// material's own, none) with its matrix, address and sampling calls, and the tables of blend, depth-compare
// and cull kinds, including kinds past the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace basic = guest::shaders::basic;

constexpr uint32_t kShader = 0x52000000u, kMaterial = 0x52001000u, kTexture = 0x52002000u;
constexpr uint32_t kOverride = 0x52003000u, kMatrix = 0x52004000u, kDraw = 0x52005000u;

// One call as the test compares it: the wrapper and its first two integer arguments.
struct Seen {
  uint32_t target;
  uint32_t r3 = 0;
  uint32_t r4 = 0;
  bool operator==(const Seen&) const = default;
};
// GoogleTest prints a mismatched call through this operator; in hex the targets read as guest
// addresses.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << std::hex << "{0x" << s.target << ", 0x" << s.r3 << ", 0x" << s.r4 << "}";
}

// Runs the shader's begin and end against recorded wrappers. The starting shader is neutral, so a
// test that changes one field sees the calls which that field causes.
class ShadersBasicDrawTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    // The shader as its creator leaves it, on a material without a texture.
    PutU32(kShader + basic::kOwner, kMaterial);
    PutU8(kShader + basic::kTransform, 1);
    PutVec(kShader + basic::kM1, {1, 1, 1, 1});
    PutVec(kShader + basic::kM2, {1, 1, 1, 1});
    PutVec(kShader + basic::kM3, {0, 0, 0, 1});
    PutVec(kShader + basic::kTintColour, {1, 1, 1, 1});
    PutFloat(kShader + basic::kTintLevel, 0.75f);
    PutFloat(kShader + basic::kAlpha, 1.0f);
    for (const uint32_t f : {basic::kDepthWrite, basic::kColourWrite, basic::kQuietSwitch, basic::kAddressU,
                             basic::kAddressV, basic::kSampling0, basic::kSampling1})
      PutU8(kShader + f, 1);
    // Depth compare 5 and cull 2 are kinds for which neither operation makes a call, as the tables
    // in the tests below show.
    PutU32(kShader + basic::kDepthCompare, 5);
    PutU32(kShader + basic::kCull, 2);
    PutVec(kDraw + sh::kDrawD0, {0.5f, 0.25f, 2, 1});
    PutVec(kDraw + sh::kDrawD1, {3, 4, 5, 0.5f});
    // The shader render defaults as start-up leaves them.
    PutU8(sh::kRenderDefaults + sh::kDefaultsCullSwitch, 1);
    PutU32(sh::kRenderDefaults + sh::kDefaultsCullRestore, 2);
    PutU32(sh::kRenderDefaults + sh::kDefaultsCullKind1, 6);
  }
  // Runs one operation and returns its calls in order. The operation may write nothing but the
  // 4096 bytes below the stack top and must put the stack pointer back, so shader, material and
  // draw are inputs to it.
  std::vector<Seen> Run(uint32_t routine) {
    ClearCalls();
    const auto before = Snapshot();
    Call(routine, {kShader, kDraw});
    const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    std::vector<Seen> out;
    for (const auto& c : Calls()) {
      const int args = Arguments(c.target);
      // Registers beyond a wrapper's own arguments hold leftovers, so they are recorded as 0;
      // otherwise two equal calls could compare unequal.
      out.push_back({c.target, args > 0 ? c.r3() : 0, args > 1 ? c.r4() : 0});
    }
    return out;
  }
  // The integer arguments a wrapper takes (the sink's argument is compared where it is given).
  static int Arguments(uint32_t target) {
    if (target == addr::Render_SetTextureAddressMode0 || target == addr::Render_SetTextureFilter0) return 2;
    for (const uint32_t t : {addr::Render_SetTextureMatrix0, addr::Render_BindTexture0, addr::Render_SetCullMode,
                             addr::Render_SetDepthFunc, addr::Render_WriteStateWord, addr::Render_WriteStateBlock})
      if (t == target) return 1;
    // A wrapper not listed counts as taking no arguments. One that does take them has to be added
    // above, or its arguments go unchecked.
    return 0;
  }
  std::vector<Seen> Begin() { return Run(addr::BasicShader_BeginDraw); }
  std::vector<Seen> End() { return Run(addr::BasicShader_EndDraw); }
  // The calls to one group of wrappers only.
  static std::vector<Seen> Only(const std::vector<Seen>& calls, std::initializer_list<uint32_t> targets) {
    // The order of the calls is kept, so comparing a group also checks the order inside it.
    std::vector<Seen> out;
    for (const auto& c : calls)
      for (const uint32_t t : targets)
        if (c.target == t) out.push_back(c);
    return out;
  }
};

TEST_F(ShadersBasicDrawTest, NeutralShaderWithATextureBindsItAndTheEndChangesNothing) {
  PutU32(kMaterial + sh::kMaterialTexture0, kTexture);
  const auto begin = Begin();
  ASSERT_EQ(begin.size(), 2u);
  EXPECT_EQ(begin[0].target, addr::Render_WriteStateBlock);
  // What is bound is the address 4 bytes into the texture object. The constant block is written
  // even for a neutral transform, because the transform switch is on.
  EXPECT_EQ(begin[1], (Seen{addr::Render_BindTexture0, kTexture + 4, begin[1].r4}));
  EXPECT_TRUE(End().empty());
}

TEST_F(ShadersBasicDrawTest, TransformOffWritesOnlyTheDrawColourAndTheEndWritesTheNeutralBlock) {
  PutU8(kShader + basic::kTransform, 0);
  // The tint is on to show that it has no effect while the transform is off: no float state is
  // set.
  PutU8(kShader + basic::kTint, 1);
  std::vector<float> word;
  Stub(addr::Render_WriteStateWord, [&](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32 % 16, 0u);
    word = Vec(c.r3.u32);
  });
  const auto begin = Begin();
  // D1 goes out without the neutral 1 added to its last component: 0.5 here, where the transform
  // would give 0.5 × 1 + 1 = 1.5.
  EXPECT_EQ(word, (std::vector<float>{3, 4, 5, 0.5f}));
  EXPECT_TRUE(Only(begin, {addr::Render_WriteStateBlock, addr::Render_SetFloatState}).empty());
  EXPECT_EQ(Only(begin, {addr::Render_WriteStateWord}).size(), 1u);

  std::vector<std::vector<float>> block;
  Stub(addr::Render_WriteStateBlock, [&](vela::PPCContext& c, uint8_t*) {
    for (int r = 3; r <= 6; ++r) block.push_back(Vec(c.gpr(r).u32));
  });
  End();
  const std::vector<float> n0{0, 0, 0, 1}, n1{1, 1, 1, 1};
  EXPECT_EQ(block, (std::vector<std::vector<float>>{n0, n0, n0, n1}));
}

TEST_F(ShadersBasicDrawTest, TransformOnBuildsTheFourVectors) {
  PutVec(kShader + basic::kM1, {2, 3, 4, 5});
  PutVec(kShader + basic::kM2, {0.5f, 1, 2, 4});
  PutVec(kShader + basic::kM3, {1, 1, 1, 1});
  PutFloat(kShader + basic::kAlpha, 0.25f);
  PutVec(kShader + basic::kTintColour, {0.1f, 0.2f, 0.3f, 0.4f});
  for (const uint8_t tint : {0, 1}) {
    PutU8(kShader + basic::kTint, tint);
    std::vector<std::vector<float>> block;
    // The computed vectors live on the stack, since Run allows no other writes, so they have to be
    // read here, during the call. The stub is installed again in each pass because it refers to
    // that pass's own block.
    Stub(addr::Render_WriteStateBlock, [&](vela::PPCContext& c, uint8_t*) {
      for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(c.gpr(r).u32 % 16, 0u);
        block.push_back(Vec(c.gpr(r).u32));
      }
    });
    const auto begin = Begin();
    ASSERT_EQ(block.size(), 4u);
    // (D0 × M1 + N0) + M3; M2 × D1 + N0; the tint or N0; D1 × (N1.xyz, alpha) + N0.
    EXPECT_EQ(block[0], (std::vector<float>{2, 1.75f, 9, 7}));
    EXPECT_EQ(block[1], (std::vector<float>{1.5f, 4, 10, 3}));
    EXPECT_EQ(block[2], tint ? (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}) : (std::vector<float>{0, 0, 0, 1}));
    // Alpha scales the fourth component alone: 0.5 × 0.25 + 1 = 1.125.
    EXPECT_EQ(block[3], (std::vector<float>{3, 4, 5, 1.125f}));
    const auto floats = CallsTo(addr::Render_SetFloatState);
    ASSERT_EQ(floats.size(), tint ? 1u : 0u);
    if (tint) {
      EXPECT_EQ(floats[0].f[0], 0.75);
      EXPECT_EQ(begin[0].target, addr::Render_SetFloatState);  // before the block is written
    }
    EXPECT_TRUE(Only(begin, {addr::Render_WriteStateWord}).empty());
    // The end operation leaves the constants in place.
    EXPECT_TRUE(Only(End(), {addr::Render_WriteStateBlock, addr::Render_WriteStateWord}).empty());
  }
}

TEST_F(ShadersBasicDrawTest, StageTextureOverrideMaterialOrNone) {
  const std::initializer_list<uint32_t> texture_calls = {
      addr::Render_BindTexture0, addr::Render_UnbindTexture0, addr::Render_SetTextureMatrix0,
      addr::Render_ResetTextureMatrix0, addr::DebugOutputSink};
  struct Case {
    uint32_t own, override_texture, matrix;
    std::vector<Seen> begin, end;
  };
  // An override wins over the material's own texture. A matrix counts only together with a
  // texture: it is set before the bind and reset at the end. The last case has a matrix but no
  // texture, so Begin just unbinds and End calls the debug sink.
  const Case cases[] = {
      {kTexture, 0, 0, {{addr::Render_BindTexture0, kTexture + 4}}, {}},
      {0, kOverride, 0, {{addr::Render_BindTexture0, kOverride + 4}}, {}},
      {kTexture, kOverride, kMatrix,
       {{addr::Render_SetTextureMatrix0, kMatrix}, {addr::Render_BindTexture0, kOverride + 4}},
       {{addr::Render_ResetTextureMatrix0}}},
      {0, 0, kMatrix, {{addr::Render_UnbindTexture0}}, {{addr::DebugOutputSink}}},
  };
  for (const auto& c : cases) {
    // All three fields are written in each pass, zeros too, so that no case inherits a pointer
    // from the one before.
    PutU32(kMaterial + sh::kMaterialTexture0, c.own);
    PutU32(kDraw + sh::kDrawTexture, c.override_texture);
    PutU32(kMaterial + sh::kMaterialTextureMatrix0, c.matrix);
    EXPECT_EQ(Only(Begin(), texture_calls), c.begin) << "own " << c.own << " override " << c.override_texture;
    EXPECT_EQ(Only(End(), texture_calls), c.end) << "own " << c.own << " override " << c.override_texture;
  }
}

TEST_F(ShadersBasicDrawTest, AddressAndSamplingSwitches) {
  PutU32(kMaterial + sh::kMaterialTexture0, kTexture);
  struct Case {
    uint8_t u, v, s0, s1;
    std::vector<Seen> begin, end;
  };
  const auto mode = addr::Render_SetTextureAddressMode0;
  const auto filter = addr::Render_SetTextureFilter0;
  // An address argument is 0 for a switch that is on and 2 for one that is off; a filter argument
  // is 0 for on and 1 for off. Begin calls a wrapper if either of its two switches is off, and End
  // then puts back (0, 0) or (1, 1). With both sampling switches off, the two filter calls are
  // therefore the same.
  const Case cases[] = {
      {1, 1, 1, 1, {}, {}},
      {1, 0, 1, 1, {{mode, 0, 2}}, {{mode, 0, 0}}},
      {0, 1, 1, 1, {{mode, 2, 0}}, {{mode, 0, 0}}},
      {0, 0, 1, 1, {{mode, 2, 2}}, {{mode, 0, 0}}},
      {1, 1, 0, 1, {{filter, 1, 0}}, {{filter, 1, 1}}},
      {1, 1, 1, 0, {{filter, 0, 1}}, {{filter, 1, 1}}},
      {0, 0, 0, 0, {{mode, 2, 2}, {filter, 1, 1}}, {{mode, 0, 0}, {filter, 1, 1}}},
  };
  for (const auto& c : cases) {
    PutU8(kShader + basic::kAddressU, c.u);
    PutU8(kShader + basic::kAddressV, c.v);
    PutU8(kShader + basic::kSampling0, c.s0);
    PutU8(kShader + basic::kSampling1, c.s1);
    EXPECT_EQ(Only(Begin(), {mode, filter}), c.begin) << int(c.u) << int(c.v) << int(c.s0) << int(c.s1);
    EXPECT_EQ(Only(End(), {mode, filter}), c.end) << int(c.u) << int(c.v) << int(c.s0) << int(c.s1);
  }
  // Without a texture neither operation touches the sampler.
  PutU32(kMaterial + sh::kMaterialTexture0, 0);
  EXPECT_TRUE(Only(Begin(), {mode, filter}).empty());
  EXPECT_TRUE(Only(End(), {mode, filter}).empty());
}

TEST_F(ShadersBasicDrawTest, BlendKinds) {
  const uint32_t none = 0;
  const struct {
    uint32_t kind, begin;
  } cases[] = {
      {0, none},
      {1, addr::Render_SetBlendAdditive},
      {2, addr::Render_SetBlendSubtractive},
      {3, addr::Render_SetBlendScreen},
      {4, addr::Render_SetBlendMultiply},
      {5, addr::Render_SetBlendMax},
      {6, addr::Render_SetBlendMin},
      {7, addr::Render_SetBlendOpaque},
      {9, none},
      {0xFFFFFFFFu, none},
  };
  const std::initializer_list<uint32_t> blends = {
      addr::Render_SetBlendAlpha,    addr::Render_SetBlendAdditive, addr::Render_SetBlendSubtractive,
      addr::Render_SetBlendScreen,   addr::Render_SetBlendMultiply, addr::Render_SetBlendMax,
      addr::Render_SetBlendMin,      addr::Render_SetBlendOpaque};
  for (const auto& c : cases) {
    PutU32(kShader + basic::kBlend, c.kind);
    std::vector<Seen> begin, end;
    if (c.begin) begin.push_back({c.begin});
    // End goes by the kind being nonzero, so kinds 9 and 0xFFFFFFFF, for which Begin sets nothing,
    // still get alpha blending set afterwards.
    if (c.kind) end.push_back({addr::Render_SetBlendAlpha});
    EXPECT_EQ(Only(Begin(), blends), begin) << c.kind;
    EXPECT_EQ(Only(End(), blends), end) << c.kind;
  }
}

TEST_F(ShadersBasicDrawTest, DepthCompareKinds) {
  // Here 0 is a real argument, the one for kind 0, so the absence of a call has to be marked by
  // -1.
  const int32_t none = -1;
  const struct {
    uint32_t kind;
    int32_t begin;
  } cases[] = {{0, 0}, {1, 7}, {2, 2}, {3, 5}, {4, 1}, {5, none}, {6, 4}, {7, 6}, {8, none}, {0x80000000u, none}};
  for (const auto& c : cases) {
    PutU32(kShader + basic::kDepthCompare, c.kind);
    std::vector<Seen> begin, end;
    if (c.begin != none) begin.push_back({addr::Render_SetDepthFunc, uint32_t(c.begin)});
    // Kinds 8 and 0x80000000 make no call in Begin, yet End sets function 3 after them. The second
    // has its sign bit set, so an upper-bound check done on signed values would let it through to
    // the table.
    if (c.kind != 5) end.push_back({addr::Render_SetDepthFunc, 3});
    EXPECT_EQ(Only(Begin(), {addr::Render_SetDepthFunc}), begin) << c.kind;
    EXPECT_EQ(Only(End(), {addr::Render_SetDepthFunc}), end) << c.kind;
  }
}

TEST_F(ShadersBasicDrawTest, CullKinds) {
  struct Case {
    uint32_t kind;
    uint8_t cull_switch;
    std::vector<Seen> begin, end;
  };
  const auto mode = addr::Render_SetCullMode;
  // Kind 0 acts only while the defaults' cull switch is on, in both operations. Kind 1 ignores the
  // switch and takes its modes from the defaults written in SetUp: 6 at the begin, 2 at the end.
  const Case cases[] = {
      {0, 1, {{addr::Render_SetCullNone}}, {{addr::Render_SetCullDefault}}},
      {0, 0, {}, {}},
      {1, 1, {{mode, 6}}, {{mode, 2}}},
      {1, 0, {{mode, 6}}, {{mode, 2}}},
      {2, 1, {}, {}},
      {3, 1, {}, {}},
  };
  const std::initializer_list<uint32_t> culls = {addr::Render_SetCullNone, addr::Render_SetCullDefault, mode};
  for (const auto& c : cases) {
    PutU32(kShader + basic::kCull, c.kind);
    PutU8(sh::kRenderDefaults + sh::kDefaultsCullSwitch, c.cull_switch);
    EXPECT_EQ(Only(Begin(), culls), c.begin) << c.kind << "/" << int(c.cull_switch);
    EXPECT_EQ(Only(End(), culls), c.end) << c.kind << "/" << int(c.cull_switch);
  }
}

TEST_F(ShadersBasicDrawTest, DepthWriteColourWriteAndQuietSwitches) {
  for (const uint32_t f : {basic::kDepthWrite, basic::kColourWrite, basic::kQuietSwitch}) PutU8(kShader + f, 0);
  const std::initializer_list<uint32_t> switches = {
      addr::Render_DisableDepthWrite, addr::Render_EnableDepthWrite, addr::Render_SetColorWriteAlphaOnly,
      addr::Render_SetColorWriteAll, addr::DebugOutputSink};
  PutU32(kMaterial + sh::kMaterialTexture0, kTexture);  // no texture-less sink call in the end operation
  auto begin = Only(Begin(), switches);
  // Run clears the recorded calls, so this argument has to be read before End runs. It is read
  // apart from the list because Arguments counts none for the sink.
  const uint32_t begin_sink = CallsTo(addr::DebugOutputSink).at(0).r3();
  auto end = Only(End(), switches);
  const uint32_t end_sink = CallsTo(addr::DebugOutputSink).at(0).r3();
  EXPECT_EQ(begin_sink, 0u);
  EXPECT_EQ(end_sink, 1u);
  EXPECT_EQ(begin, (std::vector<Seen>{{addr::Render_DisableDepthWrite},
                                      {addr::Render_SetColorWriteAlphaOnly},
                                      {addr::DebugOutputSink}}));
  EXPECT_EQ(end, (std::vector<Seen>{{addr::Render_EnableDepthWrite},
                                    {addr::Render_SetColorWriteAll},
                                    {addr::DebugOutputSink}}));
}

TEST_F(ShadersBasicDrawTest, TitleUpdateReadsItsOwnDefaultsAndConstants) {
  // While this scope is in force, GA and GACode translate image A addresses by the relocations set
  // below.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // A synthetic image B: the game's constants 0x40 bytes on, the asset globals 0x100 on, code in place.
  static const guest::DataRelocation kData[] = {{0x82000000u, 0x82010000u, 0x40}, {0x83E5F000u, 0x83E60000u, 0x100}};
  static const guest::CodeRelocation kCode[] = {{0x823F0000u, 0x83A00000u, 0}};
  guest::SetDataRelocations({kData, 2});
  guest::SetCodeRelocations({kCode, 1});
  // The bind wrapper is called at its translated address, so it needs a stub of its own there.
  Stub(guest::GACode(addr::Render_BindTexture0));
  // N0 ends in 2 here, so the fourth vector tells which constants were read: 0.5 × 1 + 2 = 2.5,
  // against 1.5 with an N0 that ends in 1.
  PutVec(guest::GA(sh::kNeutralAdd), {0, 0, 0, 2});
  PutVec(guest::GA(sh::kNeutralMul), {1, 1, 1, 1});
  PutFloat(guest::GA(sh::kFloatFiller), 0);
  PutBytes(guest::GA(sh::kAlphaPermute), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19});
  PutU8(guest::GA(sh::kRenderDefaults) + sh::kDefaultsCullSwitch, 1);
  PutU32(guest::GA(sh::kRenderDefaults) + sh::kDefaultsCullKind1, 4);
  PutU32(sh::kRenderDefaults + sh::kDefaultsCullKind1, 99);  // image A's word is not read
  // Kind 1 takes its mode from the defaults, and a texture makes Begin reach the bind call, so
  // both translated lookups are exercised.
  PutU32(kShader + basic::kCull, 1);
  PutU32(kMaterial + sh::kMaterialTexture0, kTexture);
  std::vector<float> fourth;
  Stub(addr::Render_WriteStateBlock, [&](vela::PPCContext& c, uint8_t*) { fourth = Vec(c.r6.u32); });
  ClearCalls();
  Call(addr::BasicShader_BeginDraw, {kShader, kDraw});
  EXPECT_EQ(fourth, (std::vector<float>{3, 4, 5, 2.5f}));  // D1 x (1, 1, 1, alpha) + image B's N0
  ASSERT_EQ(CallsTo(addr::Render_SetCullMode).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_SetCullMode)[0].r3(), 4u);
  ASSERT_EQ(CallsTo(guest::GACode(addr::Render_BindTexture0)).size(), 1u);
  // If the two addresses were equal, the count above would hold without any translation and prove
  // nothing.
  EXPECT_NE(guest::GACode(addr::Render_BindTexture0), addr::Render_BindTexture0);
}

}  // namespace
