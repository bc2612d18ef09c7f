// The drawing passes' device states through recording stubs of the render-state wrappers, the vertex
// declaration types, the preset pools' creation and release order, the asset globals' reset and the render
// defaults block with its normalised direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/assets/shaders/routines.h"
#include "tests/guest/assets/views/views_fixture.h"

namespace {

using namespace views_test;

// SetUp stubs each address in this table, and the order tests then compare Targets() with complete
// call lists. A wrapper that the pass code starts to call needs an entry here as well, or it will
// not run as a recording stub in these tests.
const uint32_t kWrappers[] = {
    addr::Render_SetDepthFunc,         addr::Render_ResetTextureMatrix0,    addr::Render_SetTextureFilter0,
    addr::Render_SetTextureAddressMode0, addr::Render_SetCullDefault,      addr::Render_SetCullNone,
    addr::Render_EnableDepthWrite,     addr::Render_DisableDepthWrite,      addr::Render_SetCullMode,
    addr::Render_SetAlphaTestFunc,     addr::Render_SetBlendAlpha,          addr::Render_DisableStencil,
    addr::Render_UnbindTexture0,       addr::Render_WriteStateWord,         addr::Render_WriteStateBlock,
    addr::Render_SetColorWriteAlphaOnly, addr::Render_SetColorWriteAll,    addr::Render_EnableAlphaTest,
    addr::Render_DisableAlphaTest,     addr::Render_EnableAlphaBlend,       addr::Render_DisableAlphaBlend,
    addr::Render_EnableStencilWrite,   addr::Render_SetStencilFunc,         addr::Render_SetStencilOps,
};

class ViewsPassStatesTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    for (const uint32_t a : kWrappers) Stub(a);
  }
  // Writes the options block field by field: the blend flag at +0, the cull flag at +1 and the
  // cull mode word at +4. Bytes +2 and +3 keep whatever they held.
  void Options(uint8_t blend, uint8_t cull, uint32_t mode) {
    PutU8(vw::kRenderOptions, blend);
    PutU8(vw::kRenderOptions + 1, cull);
    PutU32(vw::kRenderOptions + 4, mode);
  }
  // Calls the host function directly with a Caller built on the test's context, so no guest
  // address lookup takes part. The begin and end test further down covers the path through the
  // addresses.
  void Apply(int32_t kind) {
    guest::Caller call(ctx(), base(), kHelperSelf);
    vw::Render_ApplyPassState(call, ctx(), base(), kind);
  }
};

// The states each kind sets first, in call order. The cull flag changes just the fifth entry,
// SetCullDefault when set and SetCullNone when clear. The comparison is by position, so moving an
// entry here is a change of the expected order.
std::vector<uint32_t> Common(bool cull) {
  return {addr::Render_SetDepthFunc,       addr::Render_ResetTextureMatrix0, addr::Render_SetTextureFilter0,
          addr::Render_SetTextureAddressMode0, cull ? addr::Render_SetCullDefault : addr::Render_SetCullNone,
          addr::Render_EnableDepthWrite,   addr::Render_SetCullMode,          addr::Render_SetAlphaTestFunc,
          addr::Render_SetBlendAlpha,      addr::Render_DisableStencil};
}

// The blend flag decides the last call for kinds 1 and 2 alone: kind 0 turns blending off with the
// flag set, and kind 3 turns it on with the flag clear. Kinds 5 and -2 have no states of their
// own, yet are still recorded as the active pass.
TEST_F(ViewsPassStatesTest, EachPassKindSetsTheCommonStatesThenItsOwn) {
  const struct {
    const char* what;
    int32_t kind;
    uint8_t blend, cull;
    // The calls expected after the common ones. Kind 4 sets SetCullNone here although its cull
    // flag already chose SetCullDefault in the common part, so both appear in its list.
    std::vector<uint32_t> tail;
  } cases[] = {
      {"kind 0", 0, 1, 1,
       {addr::Render_UnbindTexture0, addr::Render_WriteStateWord, addr::Render_SetColorWriteAlphaOnly,
        addr::Render_DisableAlphaTest, addr::Render_DisableAlphaBlend}},
      {"kind 1 blending", 1, 1, 0,
       {addr::Render_WriteStateBlock, addr::Render_SetColorWriteAll, addr::Render_DisableAlphaTest,
        addr::Render_EnableAlphaBlend}},
      {"kind 2 without blending", 2, 0, 1,
       {addr::Render_WriteStateBlock, addr::Render_SetColorWriteAll, addr::Render_EnableAlphaTest,
        addr::Render_DisableAlphaBlend}},
      {"kind 3 blends whatever", 3, 0, 1,
       {addr::Render_WriteStateBlock, addr::Render_SetColorWriteAll, addr::Render_EnableAlphaTest,
        addr::Render_EnableAlphaBlend}},
      {"kind 4", 4, 1, 1,
       {addr::Render_UnbindTexture0, addr::Render_SetCullNone, addr::Render_WriteStateWord,
        addr::Render_SetColorWriteAlphaOnly, addr::Render_DisableDepthWrite, addr::Render_DisableAlphaTest,
        addr::Render_DisableAlphaBlend, addr::Render_EnableStencilWrite, addr::Render_SetStencilFunc,
        addr::Render_SetStencilFunc, addr::Render_SetStencilOps, addr::Render_SetStencilOps}},
      {"kind 5", 5, 1, 1, {}},
      {"kind -2", -2, 1, 1, {}},
  };
  for (const auto& c : cases) {
    // Recorded calls pile up across cases, so without this the second case would be compared with
    // the first one's calls in front of its own.
    ClearCalls();
    Options(c.blend, c.cull, 6);
    Apply(c.kind);
    std::vector<uint32_t> want = Common(c.cull != 0);
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Targets(), want) << c.what;
    // The word is read as signed so that kind -2, stored as 0xFFFFFFFE, compares equal to the
    // case's value.
    EXPECT_EQ(int32_t(U32(vw::kActivePass)), c.kind) << c.what;
    EXPECT_EQ(CallsTo(addr::Render_SetCullMode)[0].r3(), 6u) << c.what;
    const auto alpha = CallsTo(addr::Render_SetAlphaTestFunc)[0];
    EXPECT_EQ(alpha.r3(), 6u);
    EXPECT_EQ(alpha.r4(), 8u);
    EXPECT_EQ(alpha.r5(), 255u);
  }
}

TEST_F(ViewsPassStatesTest, TheVectorsArePassedFromTheStackAndTheStencilSidesInOrder) {
  Options(1, 1, 2);
  // Two different rows are planted at the constants' addresses, so the stub can tell by content
  // which of them each pointer's copy came from.
  PutRow(vw::kUnitW, {0, 0, 0, 1});
  PutRow(vw::kOnes, {1, 1, 1, 1});
  std::vector<Row> block;
  // This stub replaces the plain recording one from SetUp. It reads the four rows while the call
  // is running, because the callee's stack space may be reused once the pass function returns.
  Stub(addr::Render_WriteStateBlock, [&](vela::PPCContext& c, uint8_t*) {
    for (const uint32_t a : {c.r3.u32, c.r4.u32, c.r5.u32, c.r6.u32}) {
      // Just a lower bound: each pointer has to lie no more than 0x200 bytes below the stack top.
      EXPECT_GE(a, kStackTop - 0x200);
      block.push_back(GetRow(a));
    }
  });
  Apply(1);
  // r3, r4 and r5 point to copies of the unit W row and r6 to a copy of the ones.
  EXPECT_EQ(block, (std::vector<Row>{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}}));
  ClearCalls();
  Apply(4);
  const auto func = CallsTo(addr::Render_SetStencilFunc), ops = CallsTo(addr::Render_SetStencilOps);
  ASSERT_EQ(func.size(), 2u);
  ASSERT_EQ(ops.size(), 2u);
  // Side 0 has to be set before side 1 in both lists. The function arguments are alike for the two
  // sides, while the last operation argument differs: 7 for side 0 and 6 for side 1.
  for (uint32_t side = 0; side < 2; ++side) {
    EXPECT_EQ(func[side].r3(), side);
    EXPECT_EQ(func[side].r4(), 7u);
    EXPECT_EQ(func[side].r5(), 0u);
    EXPECT_EQ(func[side].r6(), 0xFFFFFFFFu);
    EXPECT_EQ(ops[side].r3(), side);
    EXPECT_EQ(ops[side].r6(), side == 0 ? 7u : 6u);
  }
}

TEST_F(ViewsPassStatesTest, TheDefaultStateRecordsNoPass) {
  // Starts from a real kind, so that the -1 expected below has to be written by the call.
  PutU32(vw::kActivePass, 3);
  guest::Caller call(ctx(), base(), kHelperSelf);
  vw::Render_ApplyDefaultPassState(call, ctx(), base());
  EXPECT_EQ(int32_t(U32(vw::kActivePass)), -1);
  // This is not the common list with additions: alpha test and blending are enabled before the
  // cull state, the texture is unbound before the alpha function, and the stencil is disabled
  // last.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{
                           addr::Render_SetDepthFunc, addr::Render_ResetTextureMatrix0, addr::Render_SetTextureFilter0,
                           addr::Render_SetTextureAddressMode0, addr::Render_EnableAlphaTest,
                           addr::Render_EnableAlphaBlend, addr::Render_SetCullDefault, addr::Render_UnbindTexture0,
                           addr::Render_SetAlphaTestFunc, addr::Render_SetBlendAlpha, addr::Render_EnableDepthWrite,
                           addr::Render_SetCullMode, addr::Render_SetColorWriteAll, addr::Render_WriteStateWord,
                           addr::Render_DisableStencil}));
  // The cull mode is expected to be 2 here although this test never fills in the options block.
  EXPECT_EQ(CallsTo(addr::Render_SetCullMode)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_SetDepthFunc)[0].r3(), 3u);
}

// The pass begin and end at their addresses, as the model drawing of the engine and of the scenes calls
// them: r3 the kind for the begin; the end gets the kind back and sets the common states whatever it is.
TEST_F(ViewsPassStatesTest, ThePassBeginAndEndRunAtTheirAddresses) {
  // Kind 3 with the blend flag clear, so the expected list still ends in EnableAlphaBlend.
  Options(0, 1, 6);
  // Taken after the options are written; otherwise those bytes would count as changes made by the
  // call.
  auto before = Snapshot();
  Call(addr::Render_ApplyPassState, {3});
  std::vector<uint32_t> want = Common(true);
  for (const uint32_t t : {addr::Render_WriteStateBlock, addr::Render_SetColorWriteAll, addr::Render_EnableAlphaTest,
                           addr::Render_EnableAlphaBlend}) {
    want.push_back(t);
  }
  EXPECT_EQ(Targets(), want);
  EXPECT_EQ(int32_t(U32(vw::kActivePass)), 3);
  // The begin may write the active pass word and the 4 KB below the stack top. A change anywhere
  // else makes the description non-empty and is printed by the failure.
  EXPECT_EQ(pugil::testing::DescribeChanges(
                before.ChangesOutside({{vw::kActivePass, 4}, {kStackTop - 0x1000, 0x1000}})),
            "");
  ClearCalls();
  before = Snapshot();
  Call(addr::Render_ApplyDefaultPassState, {3});
  // Length and last entry are enough here, as the default state test compares the whole order.
  EXPECT_EQ(Targets().size(), 15u);
  EXPECT_EQ(Targets().back(), addr::Render_DisableStencil);
  EXPECT_EQ(int32_t(U32(vw::kActivePass)), -1);
  EXPECT_EQ(pugil::testing::DescribeChanges(
                before.ChangesOutside({{vw::kActivePass, 4}, {kStackTop - 0x1000, 0x1000}})),
            "");
}

// The record holds one count byte per element from +20 and one type byte per element from +36. For
// {10, 1, 7} the count 1 goes to +27 and the type 10 to +43, and the result must be 0x2C83A4.
// Element 2 matters for type 4 with count 4, which gives 0x1A2086 there and 0x182886 at elements 3
// and 4. Unsupported pairs, such as type 2 with count 3 or a count of 0 or 5, give 0.
TEST_F(ViewsPassStatesTest, VertexElementsMapToDeclarationTypes) {
  constexpr uint32_t kRecord = 0x40000000u;
  const struct {
    uint8_t type, count;
    uint32_t element, want;
  } cases[] = {
      {4, 4, 3, 0x182886}, {4, 4, 4, 0x182886}, {4, 4, 2, 0x1A2086}, {10, 3, 0, 0x2A23B9}, {2, 3, 0, 0},
      {1, 4, 1, 0x1A2286}, {2, 2, 5, 0x2C2359}, {3, 4, 0, 0x1A2186}, {5, 2, 0, 0x2C2159}, {6, 4, 0, 0x1A205A},
      {9, 2, 0, 0x2C235F}, {10, 1, 7, 0x2C83A4}, {10, 4, 0, 0x1A23A6}, {12, 3, 0, 0x2A2190}, {12, 4, 0, 0},
      {0, 4, 0, 0},        {7, 4, 0, 0},        {8, 2, 0, 0},        {11, 4, 0, 0},       {13, 4, 0, 0},
      {255, 4, 0, 0},      {1, 0, 0, 0},        {1, 5, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(kRecord + 36 + c.element, c.type);
    PutU8(kRecord + 20 + c.element, c.count);
    EXPECT_EQ(Call(addr::VertexElement_ToDeclType, {kRecord, c.element}), c.want)
        << "type " << int(c.type) << " count " << int(c.count) << " element " << c.element;
  }
}

// The three pools are freed in the reverse of the order they were created in, and the options
// reset comes before the first creation.
TEST_F(ViewsPassStatesTest, ThePresetPoolsAreMadeAndFreedInTheirOrders) {
  for (const uint32_t a : {addr::RenderOptions_Reset, addr::CombinerPresetPool_Create, addr::StagePresetPool2_Create,
                           addr::StagePresetPool1_Create, addr::StagePresetPool1_Free, addr::StagePresetPool2_Free,
                           addr::CombinerPresetPool_Free}) {
    Stub(a);
  }
  // The pools are the shader presets' own start and stop.
  Install(addr::ShaderPresets_Start, &guest::ShaderPresets_Start);
  Install(addr::ShaderPresets_Stop, &guest::ShaderPresets_Stop);
  Call(addr::ShaderPresets_Start, {});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::RenderOptions_Reset, addr::CombinerPresetPool_Create,
                                              addr::StagePresetPool2_Create, addr::StagePresetPool1_Create}));
  EXPECT_EQ(CallsTo(addr::RenderOptions_Reset)[0].r3(), vw::kRenderOptions);
  ClearCalls();
  Call(addr::ShaderPresets_Stop, {});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::StagePresetPool1_Free, addr::StagePresetPool2_Free,
                                              addr::CombinerPresetPool_Free}));
}

TEST_F(ViewsPassStatesTest, TheAssetGlobalsResetClearsItsRecordsAndWordsOnly) {
  constexpr uint32_t kFrom = 0x83E5EFB0u, kTo = 0x83E5F120u;
  // The fill makes a cleared word differ from one left alone, and it reaches past both ends of the
  // cleared area.
  PutBytes(kFrom, std::vector<uint8_t>(kTo - kFrom, 0xAA));
  const auto before = Snapshot();
  Call(addr::AssetGlobals_Reset, {});
  const auto changes = before.Changes();
  // The 13 records of 24 bytes take 0x138 bytes, from 0x83E5EFC0 up to 0x83E5F0F8, where the next
  // entry starts. The remaining entries follow without a gap up to 0x83E5F10C.
  const std::pair<uint32_t, uint32_t> cleared[] = {
      {0x83E5EFC0u, 13 * 24}, {0x83E5EFB8u, 4}, {0x83E5F0F8u, 8}, {0x83E5F100u, 8}, {0x83E5F108u, 4}};
  for (const auto& [start, size] : cleared) {
    for (uint32_t a = start; a < start + size; ++a) EXPECT_EQ(U8(a), 0u) << std::hex << a;
  }
  // This window also spans the word at 0x83E5EFBC, which must survive, so that word and the first
  // one past the end are compared with the fill separately.
  EXPECT_TRUE(before.ChangesOutside({{0x83E5EFB8u, 0x83E5F10Cu - 0x83E5EFB8u}}).empty());
  EXPECT_EQ(U32(0x83E5EFBCu), 0xAAAAAAAAu);
  EXPECT_EQ(U32(0x83E5F10Cu), 0xAAAAAAAAu);
  EXPECT_FALSE(changes.empty());
}

// The direction comes from three separate floats: (3, 0, 4) has length 5 and becomes (0.6, 0,
// 0.8). A zero vector has no length to divide by and must stay zero rather than turn into NaN.
TEST_F(ViewsPassStatesTest, TheRenderDefaultsHoldTheirValuesAndAUnitDirection) {
  const struct {
    const char* what;
    float x, y, z;
    Row want;
  } cases[] = {
      {"three four", 3, 0, 4, {0.6f, 0, 0.8f, 0}},
      {"all zero", 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    PutFloat(0x8201EB74u, c.x);
    PutFloat(0x82000AE0u, c.y);
    PutFloat(0x82000E18u, c.z);
    PutFloat(0x82004B84u, 7.5f);
    PutFloat(0x82000CF4u, 1.25f);
    PutFloat(0x82004B88u, -2.0f);
    // With 0xEE in the whole block, fields the routine skips can be told from those it sets to
    // zero.
    PutBytes(0x83E5FAA0u, std::vector<uint8_t>(0x90, 0xEE));
    const auto before = Snapshot();
    Call(addr::RenderDefaults_Init, {});
    EXPECT_EQ(U8(0x83E5FAA0u), 0u) << c.what;
    EXPECT_EQ(U8(0x83E5FAA1u), 0u) << c.what;
    EXPECT_EQ(U8(0x83E5FAA2u), 0u) << c.what;
    EXPECT_EQ(U8(0x83E5FAA3u), 1u) << c.what;
    EXPECT_EQ(U32(0x83E5FAA4u), 96u) << c.what;
    EXPECT_EQ(Float(0x83E5FAA8u), 7.5f) << c.what;
    const uint32_t record = vw::kDefaultsRecord;
    EXPECT_EQ(U32(record + 4), 0u);
    // Eight words, +28 to +56, are cleared. The words at +0 and +60 keep the fill, which pins both
    // the skipped first word and the end of the run.
    for (uint32_t off = 28; off < 60; off += 4) EXPECT_EQ(U32(record + off), 0u) << off;
    EXPECT_EQ(U32(record + 60), 0xEEEEEEEEu);
    EXPECT_EQ(U32(record), 0xEEEEEEEEu);
    EXPECT_EQ(Float(record + 92), 1.25f);
    EXPECT_EQ(Float(record + 96), -2.0f);
    ExpectNear(GetRow(vw::kDefaultDirection), c.want, 1e-6f, c.what);
    EXPECT_TRUE(before.ChangesOutside({{0x83E5FAA0u, 0x90}, {kStackTop - 0x200, 0x200}}).empty()) << c.what;
  }
}

}  // namespace
