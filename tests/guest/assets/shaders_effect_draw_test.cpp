// The effect shader's begin-draw pass: the three colour vectors it hands on, the set-up routine, material
// and switches of every render mode, the current material, the owner's two stage matrices reaching the
// material's virtual operations, the no-depth-write byte, and the base material's set-up with and without a
// stage 0 texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/shaders/render_material_records.h"
#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace fx = guest::shaders::effect;
namespace rm = guest::shaders::render_material;

// The shader, the draw record and the owning material are separate blocks, so each input of the
// pass can be changed alone.
constexpr uint32_t kShader = 0x55000000u, kDraw = 0x55001000u, kOwner = 0x55002000u;
constexpr uint32_t kTexture = 0x55003000u;
// One table of virtual operations serves all four materials, which lets two stubs catch the matrix
// calls whichever material the mode selects.
constexpr uint32_t kMaterialTable = 0x83F20000u;
constexpr uint32_t kSetMatrix = 0x82FF0200u, kClearMatrix = 0x82FF0210u;
constexpr uint32_t kMaterials[] = {rm::kBaseMaterial, rm::kMaterial9, rm::kMaterial10, rm::kMaterial11};

// The set-up routines are stubbed here, so these tests check what the pass hands over and in what
// order. What a set-up does with it is left to the derived fixture further down.
class ShadersEffectDrawTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    // The inputs are small binary fractions and whole numbers, so the products and sums are exact
    // and the tests can compare floats for equality.
    PutVec(sh::kNeutralAdd, {0.5f, 0.25f, -1, 2});   // K
    PutVec(sh::kNeutralMul, {10, 20, 30, 40});       // D
    // M: D's first three elements and the turned vector's first (vector 0's w).
    PutVec(kShader + fx::kVector0, {1, 2, 3, 4});
    PutVec(kShader + fx::kVector1, {5, 6, 7, 8});
    PutVec(kShader + fx::kVector2, {0.5f, 1.5f, 2.5f, 3.5f});
    PutU32(kShader + fx::kOwner, kOwner);
    PutVec(kDraw + 0, {2, 3, 4, 5});   // P0
    PutVec(kDraw + 16, {3, 2, 1, 0.5f});  // P1
    for (const uint32_t m : kMaterials) PutU32(m, kMaterialTable);
    // Table entries are four bytes wide, so offset 16 is slot 4 and offset 20 is slot 5.
    PutU32(kMaterialTable + 16, kSetMatrix);
    PutU32(kMaterialTable + 20, kClearMatrix);
    Stub(kSetMatrix);
    Stub(kClearMatrix);
    // The stubs must copy the three vectors during the call. The pass writes nothing outside its
    // stack, so r5 to r7 point at temporaries that later calls may overwrite.
    for (const uint32_t setup : {addr::EffectShader_SetupMaterial9, addr::EffectShader_SetupMaterial10,
                                 addr::EffectShader_SetupMaterial11, addr::EffectShader_SetupBaseMaterial})
      Stub(setup, [this](vela::PPCContext& c, uint8_t*) {
        vc_ = Vec(c.r5.u32), second_ = Vec(c.r6.u32), vb_ = Vec(c.r7.u32);
        // Registers r3 to r10 carry the first eight arguments, so the ninth is read from the
        // caller's stack, at r1 + 0x54.
        ninth_ = U32(c.r1.u32 + 0x54);
      });
  }
  // The call list is cleared just before the pass runs, so Calls() and Targets() afterwards
  // describe this one draw.
  void Draw(uint32_t mode) {
    PutU32(kShader + fx::kMode, mode);
    ClearCalls();
    Call(addr::EffectShader_BeginDraw, {kShader, kDraw});
  }
  std::vector<float> vc_, second_, vb_;
  uint32_t ninth_ = 0;
};

// VC = S2 + (S0 × P0 + K), VA = S1 × P1 + K, VB = P1 × (D.x, D.y, D.z, S0.w) + K.
const std::vector<float> kVC{0.5f + 2.5f, 1.5f + 6.25f, 2.5f + 11, 3.5f + 22};
// First element: 5 × 3 + 0.5 = 15.5. Last: 8 × 0.5 + 2 = 6.
const std::vector<float> kVA{15.5f, 12.25f, 6, 6};
// The last element takes vector 0's w and not D's: 4 × 0.5 + 2 = 4, where D's 40 would have given
// 22.
const std::vector<float> kVB{30.5f, 40.25f, 29, 4};

struct ModeCase {
  uint32_t mode;
  uint32_t setup, material;
  // True where the second colour argument is VC again and not VA.
  bool colour_twice;
  int r8, r9, r10, ninth;  // -1: not an argument of the set-up
};

// For modes 1 to 7 the switches follow the bits of the mode: bit 0 goes to r9, bit 1 to the ninth
// argument and bit 2 to r10. Mode 6, binary 110, therefore gives r9 = 0, ninth = 1, r10 = 1. Mode
// 10 uses the same material with all switches off. Mode 0 and the two values past 10 take the base
// material; 0x80000001 shows that the upper bits count, since its low bits alone would mean mode
// 1.
const ModeCase kModes[] = {
    {0, addr::EffectShader_SetupBaseMaterial, rm::kBaseMaterial, false, -1, -1, -1, -1},
    {1, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 1, 0, 0},
    {2, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 0, 0, 1},
    {3, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 1, 0, 1},
    {4, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 0, 1, 0},
    {5, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 1, 1, 0},
    {6, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 0, 1, 1},
    {7, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 1, 1, 1, 1},
    {8, addr::EffectShader_SetupMaterial11, rm::kMaterial11, true, -1, -1, -1, -1},
    {9, addr::EffectShader_SetupMaterial9, rm::kMaterial9, true, -1, -1, -1, -1},
    {10, addr::EffectShader_SetupMaterial10, rm::kMaterial10, false, 0, 0, 0, 0},
    {11, addr::EffectShader_SetupBaseMaterial, rm::kBaseMaterial, false, -1, -1, -1, -1},
    {0x80000001u, addr::EffectShader_SetupBaseMaterial, rm::kBaseMaterial, false, -1, -1, -1, -1},
};

TEST_F(ShadersEffectDrawTest, EveryRenderModeSetsUpItsMaterialAndMakesItCurrent) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    // Emptied so that vectors captured in the previous case cannot satisfy this one if the stub is
    // not reached.
    vc_.clear();
    Draw(c.mode);
    const auto setup = CallsTo(c.setup);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].r3(), kShader);
    EXPECT_EQ(setup[0].r4(), kDraw);
    EXPECT_EQ(vc_, kVC);
    EXPECT_EQ(second_, c.colour_twice ? kVC : kVA);
    EXPECT_EQ(vb_, kVB);
    // The addresses are compared here, not just the contents: one vector is passed twice, with no
    // second copy.
    if (c.colour_twice) EXPECT_EQ(setup[0].r5(), setup[0].r6()) << "VC in both";
    if (c.r8 >= 0) {
      // The recorded registers start at r3, so index 5 is r8, 6 is r9 and 7 is r10.
      EXPECT_EQ(uint32_t(setup[0].r[5]), uint32_t(c.r8));
      EXPECT_EQ(uint32_t(setup[0].r[6]), uint32_t(c.r9));
      EXPECT_EQ(uint32_t(setup[0].r[7]), uint32_t(c.r10));
      // Only the low byte is compared, so the test makes no demand on the rest of the stack word.
      EXPECT_EQ(ninth_ & 0xFFu, uint32_t(c.ninth));
    }
    const auto current = CallsTo(addr::Render_SetCurrentRenderResource);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].r3(), c.material);
    const auto targets = Targets();
    // Further calls, such as the matrix operations, may follow, so the list needs at least two
    // entries and just the first two are pinned down.
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets[0], c.setup) << "set up before it is made current";
    EXPECT_EQ(targets[1], addr::Render_SetCurrentRenderResource);
  }
}

TEST_F(ShadersEffectDrawTest, StageMatricesReachSlotFourAndMissingOnesSlotFive) {
  struct Case {
    uint32_t m0, m1;
  };
  // The four cases pair a present and a missing matrix both ways, so the choice for one stage
  // cannot depend on the other.
  for (const Case c : {Case{0x57000000u, 0x57000100u}, Case{0, 0x57000100u}, Case{0x57000000u, 0}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.m0 << " " << c.m1);
    PutU32(kOwner + sh::kMaterialTextureMatrix0, c.m0);
    PutU32(kOwner + sh::kMaterialTextureMatrix0 + 4, c.m1);
    // Mode 8 selects kMaterial11, which is why that address is expected as the object of the
    // virtual calls below.
    Draw(8);
    std::vector<uint32_t> order;
    for (const auto& call : Calls())
      if (call.target == kSetMatrix || call.target == kClearMatrix) {
        order.push_back(call.target);
        EXPECT_EQ(call.r3(), rm::kMaterial11);
        // The position in the call order doubles as the stage number: the first matching call must
        // be for stage 0 and the second for stage 1.
        const uint32_t i = uint32_t(order.size() - 1);
        EXPECT_EQ(call.r4(), i);
        // For a missing matrix the stored pointer is 0, so the clearing operation is expected to
        // receive 0 in r5.
        EXPECT_EQ(call.r5(), i == 0 ? c.m0 : c.m1);
      }
    EXPECT_EQ(order, (std::vector<uint32_t>{c.m0 ? kSetMatrix : kClearMatrix, c.m1 ? kSetMatrix : kClearMatrix}));
  }
}

TEST_F(ShadersEffectDrawTest, DepthWritingGoesOffOnlyWhenTheDrawAsks) {
  // 0x80 has a clear low bit, so it tells a test of the whole byte from a test of bit 0.
  for (const uint8_t no_depth : {0, 1, 0x80}) {
    PutU8(kDraw + 64, no_depth);
    Draw(1);
    const auto off = CallsTo(addr::Render_DisableDepthWrite);
    EXPECT_EQ(off.size(), no_depth != 0 ? 1u : 0u);
    // Switching depth writing off has to be the last call of the pass.
    if (no_depth != 0) EXPECT_EQ(Targets().back(), addr::Render_DisableDepthWrite);
  }
}

TEST_F(ShadersEffectDrawTest, ThePassWritesOnlyItsStackFrame) {
  // Draw itself stores the mode in the shader record, so it runs once before the snapshot; the
  // pass is then called directly and the only writes seen are its own.
  Draw(4);
  const auto before = Snapshot();
  Call(addr::EffectShader_BeginDraw, {kShader, kDraw});
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

class ShadersBaseMaterialTest : public ShadersEffectDrawTest {
 protected:
  void SetUp() override {
    ShadersEffectDrawTest::SetUp();
    // This has to follow the parent's SetUp, which puts a stub at the same address; here the real
    // routine takes over, so mode 0 runs the base material's set-up to the end.
    Install(addr::EffectShader_SetupBaseMaterial, &guest::EffectShader_SetupBaseMaterial);
    // The code maps of the console as stand-ins: filter code 1 gives 0, others 1; address codes 1..8.
    Stub(addr::FilterCode_ToDevice, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 1 ? 0 : 1; });
    Stub(addr::AddressCode_ToDevice, [](vela::PPCContext& c, uint8_t*) {
      // The index is the shader's address code: 1 gives 0, 4 gives 6 and 7 gives 7. Codes above 8
      // give 0 and never index past the array.
      constexpr uint32_t kMap[9] = {0, 0, 1, 2, 6, 2, 3, 7, 3};
      c.r3.u64 = c.r3.u32 <= 8 ? kMap[c.r3.u32] : 0;
    });
  }
  uint32_t G(uint32_t offset) const { return rm::kBaseMaterial + offset; }
  // Writes the five sampler bytes at the start of the sampler area, which is where stage 0's
  // settings are read from.
  void Samplers(uint8_t u, uint8_t v, uint8_t min, uint8_t mag, uint8_t mip) {
    const uint32_t s = kShader + fx::kSamplers;
    PutU8(s + fx::kAddressU, u);
    PutU8(s + fx::kAddressV, v);
    PutU8(s + fx::kMinFilter, min);
    PutU8(s + fx::kMagFilter, mag);
    PutU8(s + fx::kMipFilter, mip);
  }
};

TEST_F(ShadersBaseMaterialTest, FillsTheColourConstantsAndSwitches) {
  PutFloat(sh::kFloatFiller, -0.125f);
  // The filler makes unwritten bytes recognisable as 0xEE. It also covers the first word, the
  // pointer to the operations table, which the next line must restore because the pass makes
  // virtual calls through it.
  PutBytes(rm::kBaseMaterial, std::vector<uint8_t>(360, 0xEE));
  PutU32(rm::kBaseMaterial, kMaterialTable);
  Samplers(1, 1, 2, 2, 2);
  const auto before = Snapshot();
  Draw(0);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Float(G(300 + 4 * i)), kVA[i]);
    EXPECT_EQ(Float(G(332 + 4 * i)), kVC[i]);
  }
  // These three elements come from the filler constant in guest memory, so -0.125 shows that it is
  // read at run time.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Float(G(316 + 4 * i)), -0.125f);
  EXPECT_EQ(Vec(G(284)), kVB);
  EXPECT_EQ(U32(G(348)), 1u);
  EXPECT_EQ(U8(G(352)), 1u);
  EXPECT_EQ(U8(G(353)), 1u);
  EXPECT_EQ(U8(G(4)), 0u);
  EXPECT_EQ(U32(G(312)), 0xEEEEEEEEu) << "w of the VA constant is not written";
  EXPECT_EQ(U32(G(328)), 0xEEEEEEEEu);
  EXPECT_EQ(U32(G(344)), 0xEEEEEEEEu);
  // The ranges follow from the layout: 28 bytes at 284 are the four floats of VB and the three of
  // VA directly after them, ending at 312, and 6 bytes at 348 are one word and two switch bytes.
  const auto changes = before.ChangesOutside({{G(4), 1},
                                              {G(72), 16},
                                              {G(284), 28},
                                              {G(316), 12},
                                              {G(332), 12},
                                              {G(348), 6},
                                              {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersBaseMaterialTest, WithoutAStageZeroTextureTheSlotIsEmptiedAndNoSamplingIsSet) {
  // Stale values go in first, so the zeros expected afterwards must have been written by the
  // set-up. The third field keeps its 7, which shows that emptying a slot does not reset all of
  // it.
  PutU32(G(rm::SlotAt(0) + rm::kSlotKind), 2);
  PutU32(G(rm::SlotAt(0) + rm::kSlotTexture), 0x12345678u);
  PutU32(G(rm::SlotAt(0) + rm::kSlotFirst), 7);
  Draw(0);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotKind)), 0u);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotTexture)), 0u);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotFirst)), 7u) << "left alone";
  EXPECT_TRUE(CallsTo(addr::Render_SetTextureFilterEx).empty());
  EXPECT_TRUE(CallsTo(addr::Render_SetTextureAddressMode).empty());
  EXPECT_TRUE(CallsTo(addr::FilterCode_ToDevice).empty());
}

TEST_F(ShadersBaseMaterialTest, AStageZeroTextureFillsSlotZeroAndSetsStageZerosSampling) {
  PutU32(kOwner + sh::kMaterialTexture0, kTexture);
  Samplers(1, 1, 2, 2, 2);
  Draw(0);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotKind)), 2u);
  // The slot holds an address four bytes into the texture record, not the record's own address.
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotTexture)), kTexture + 4);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotFirst)), 0u);
  EXPECT_EQ(U32(G(rm::SlotAt(0) + rm::kSlotSecond)), 10u);
  const auto filter = CallsTo(addr::Render_SetTextureFilterEx);
  ASSERT_EQ(filter.size(), 1u);
  EXPECT_EQ(filter[0].r3(), 0u);
  EXPECT_EQ(filter[0].r4(), 1u);
  EXPECT_EQ(filter[0].r5(), 1u);
  EXPECT_EQ(filter[0].r6(), 1u);
  const auto address = CallsTo(addr::Render_SetTextureAddressMode);
  ASSERT_EQ(address.size(), 1u);
  EXPECT_EQ(address[0].r3(), 0u);
  EXPECT_EQ(address[0].r4(), 0u);
  EXPECT_EQ(address[0].r5(), 0u);
}

TEST_F(ShadersBaseMaterialTest, SamplerBytesReachTheirDeviceArguments) {
  PutU32(kOwner + sh::kMaterialTexture0, kTexture);
  Samplers(4, 7, 1, 2, 1);  // u 6, v 7; min 0, mag 1, mip 0
  // This replaces the fixture's map, which folds many codes into 1. Adding 100 keeps them apart,
  // so 101 and 102 can be traced to the bytes they came from.
  Stub(addr::FilterCode_ToDevice, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 100 + c.r3.u32; });
  // Mode 12 is not in the mode table above; like 11 it must end at the base material.
  Draw(12);
  std::vector<uint32_t> asked;
  for (const auto& call : CallsTo(addr::FilterCode_ToDevice)) asked.push_back(call.r3());
  EXPECT_EQ(asked, (std::vector<uint32_t>{1, 2, 1})) << "mip, then magnification, then minification";
  const auto filter = CallsTo(addr::Render_SetTextureFilterEx);
  ASSERT_EQ(filter.size(), 1u);
  EXPECT_EQ(filter[0].r4(), 101u);
  EXPECT_EQ(filter[0].r5(), 102u);
  EXPECT_EQ(filter[0].r6(), 101u);
  std::vector<uint32_t> codes;
  for (const auto& call : CallsTo(addr::AddressCode_ToDevice)) codes.push_back(call.r3());
  EXPECT_EQ(codes, (std::vector<uint32_t>{7, 4})) << "v first";
  const auto address = CallsTo(addr::Render_SetTextureAddressMode);
  ASSERT_EQ(address.size(), 1u);
  // Although v is converted first, u is passed first: u's code 4 maps to 6 in r4, and v's code 7
  // maps to 7 in r5.
  EXPECT_EQ(address[0].r4(), 6u);
  EXPECT_EQ(address[0].r5(), 7u);
}

}  // namespace
