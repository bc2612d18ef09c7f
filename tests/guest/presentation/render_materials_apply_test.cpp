// Applying a render material: its upload and binding through its virtual table, its shader pair, and the
// textures its slots bind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/guest/presentation/render_materials_fixture.h"

namespace {

using namespace render_materials_test;

// Runs the Apply and BindTextures routines on one material record and checks the calls they make
// and what reaches the recording device. Apply finds its upload and bind routines through the
// table that the record's first word points at, so SetVirtuals has to come before Run. The two
// shader selectors are stubs, and Pair reads their arguments from the call log, which Run clears
// first. FillMaterial and SetSlot write from +8 upwards and so leave the table pointer alone.
class RenderMaterialsApplyTest : public RenderMaterialsTest {
 protected:
  void SetUp() override {
    RenderMaterialsTest::SetUp();
    Stub(addr::Render_SelectVertexShader);
    Stub(addr::Render_SelectPixelShader);
    PutU32(kMaterial, kVtable);
  }
  void SetVirtuals(uint32_t upload, uint32_t bind) {
    PutU32(kVtable + 24, upload);
    PutU32(kVtable + 28, bind);
  }
  // Expects exactly one call to each selector. If one is missing it returns {0, 0} instead of
  // indexing an empty list, so the test reports a mismatch and carries on.
  std::pair<uint32_t, uint32_t> Pair() const {
    const auto vs = CallsTo(addr::Render_SelectVertexShader), ps = CallsTo(addr::Render_SelectPixelShader);
    EXPECT_EQ(vs.size(), 1u);
    EXPECT_EQ(ps.size(), 1u);
    if (vs.empty() || ps.empty()) return {0, 0};
    return {vs[0].r3(), ps[0].r3()};
  }
  // The settings of a new render resource, with the word at +348 and slot 0's kind that the plain pair needs.
  void NeutralMaterial() {
    PutU8(kMaterial + 4, 0);
    // Slot 0 starts at +72, so this sets the kind at +72, the texture at +76 and the integers at
    // +80 and +84, which the cases below change one by one.
    SetSlot(0, 2, 0, 0, 10);
    PutU32(kMaterial + 264, 3);
    PutU32(kMaterial + 348, 1);
    PutBytes(kMaterial + 356, {0, 0});
    // Four ones fill +300 to +312 and eight zeros +316 to +344, right up to the word at +348.
    for (uint32_t i = 0; i < 4; ++i) PutFloat(kMaterial + 300 + 4 * i, 1.0f);
    for (uint32_t i = 0; i < 8; ++i) PutFloat(kMaterial + 316 + 4 * i, 0.0f);
  }
};

struct ApplyCase {
  const char* name;
  uint32_t routine;
  uint32_t vs, ps;
};

TEST_F(RenderMaterialsApplyTest, ApplyRunsUploadAndBindingThenSelectsThePair) {
  const ApplyCase cases[] = {
      {"RenderMaterial9", addr::RenderMaterial9_Apply, 9, 14},
      {"RenderMaterial10", addr::RenderMaterial10_Apply, 10, 15},
      {"RenderMaterial11", addr::RenderMaterial11_Apply, 11, 16},
      {"RenderMaterial12, not neutral", addr::RenderMaterial12_Apply, 12, 17},
  };
  Stub(addr::RenderMaterial9_UploadConstants);
  Stub(addr::RenderMaterial9_BindTextures);
  SetVirtuals(addr::RenderMaterial9_UploadConstants, addr::RenderMaterial9_BindTextures);
  // A set flag byte is enough to keep RenderMaterial12 off its plain pair, so it selects 12 and 17
  // here.
  PutU8(kMaterial + 4, 1);
  for (const auto& c : cases) {
    Run(c.routine);
    // The whole log is compared, so an extra call fails the test just as a wrong order does.
    std::vector<uint32_t> order;
    for (const auto& call : Calls()) order.push_back(call.target);
    EXPECT_EQ(order, (std::vector<uint32_t>{addr::RenderMaterial9_UploadConstants, addr::RenderMaterial9_BindTextures,
                                            addr::Render_SelectVertexShader, addr::Render_SelectPixelShader}))
        << c.name;
    EXPECT_EQ(Calls()[0].r3(), kMaterial) << c.name;
    EXPECT_EQ(Calls()[1].r3(), kMaterial) << c.name;
    EXPECT_EQ(Pair(), (std::pair<uint32_t, uint32_t>{c.vs, c.ps})) << c.name;
  }
}

// One field changed from the neutral settings: a byte or a word (the bits of a float) at an offset.
struct NeutralCase {
  const char* name;
  uint32_t offset;
  // The bytes at +356 and +357 are neighbours; a word write would change both and no longer test
  // one field.
  bool byte;
  uint32_t value;
  bool neutral;
};

TEST_F(RenderMaterialsApplyTest, RenderMaterial12TakesThePlainPairOnlyWithNeutralSettings) {
  Stub(addr::RenderMaterial9_UploadConstants);
  Stub(addr::RenderMaterial9_BindTextures);
  SetVirtuals(addr::RenderMaterial9_UploadConstants, addr::RenderMaterial9_BindTextures);
  constexpr uint32_t kNaNBits = 0x7FC00000u, kHalfBits = 0x3F000000u, kOneBits = 0x3F800000u;
  // The float checks are floating-point comparisons, not bit comparisons: 0x80000000 is negative
  // zero and still counts as zero, while a NaN equals nothing and so is never neutral.
  const NeutralCase cases[] = {
      {"neutral", 348, false, 1, true},
      {"negative zero equals zero", 344, false, 0x80000000u, true},
      {"flag byte set", 4, true, 1, false},
      {"word at +348 not 1", 348, false, 0, false},
      {"slot 0 without a texture kind", 72, false, 0, false},
      {"slot 0 first integer 1", 80, false, 1, false},
      {"slot 0 second integer 9", 84, false, 9, false},
      {"word at +264 not 3", 264, false, 2, false},
      {"byte at +356 set", 356, true, 1, false},
      {"byte at +357 set", 357, true, 1, false},
      {"a float from +300 not one", 312, false, kHalfBits, false},
      {"a float from +300 NaN", 300, false, kNaNBits, false},
      {"a float from +316 not zero", 316, false, kOneBits, false},
      {"the last float from +316 NaN", 344, false, kNaNBits, false},
  };
  for (const auto& c : cases) {
    // Rebuilt for every case, so that a change from the previous case cannot cause the result of
    // this one.
    NeutralMaterial();
    if (c.byte) {
      PutU8(kMaterial + c.offset, uint8_t(c.value));
    } else {
      PutU32(kMaterial + c.offset, c.value);
    }
    Run(addr::RenderMaterial12_Apply);
    const auto want = c.neutral ? std::pair<uint32_t, uint32_t>{1, 2} : std::pair<uint32_t, uint32_t>{12, 17};
    EXPECT_EQ(Pair(), want) << c.name;
  }
  // The comparisons use the game's one and zero.
  NeutralMaterial();
  // The record still holds ones, but the game's constant is now 2, so the same settings no longer
  // count as neutral.
  PutFloat(kOne, 2.0f);
  Run(addr::RenderMaterial12_Apply);
  EXPECT_EQ(Pair(), (std::pair<uint32_t, uint32_t>{12, 17}));
}

struct BindCase {
  const char* name;
  uint32_t routine;
  int32_t kinds[5];
  uint32_t textures[5];
  // Each entry serves both as the sampler number and as the index of the slot whose texture is
  // expected there.
  std::vector<uint32_t> samplers;  // bound, in order
};

TEST_F(RenderMaterialsApplyTest, BindingSkipsSlotsWithoutATexture) {
  constexpr uint32_t kTex = 0x40010000u;
  // A slot binds only with kind 2 and a non-zero texture. In the first case slot 1 fails on its
  // kind and slot 2 on its texture; slot 4 qualifies, yet RenderMaterial9 does not bind it. In the
  // second, slot 1 has a texture but kind 1, and slot 4 lies at 72 + 32 * 4 = 200.
  const BindCase cases[] = {
      {"RenderMaterial9: kind 2 with a texture binds", addr::RenderMaterial9_BindTextures, {2, 0, 2, 2, 2},
       {kTex, kTex + 0x100, 0, kTex + 0x300, kTex + 0x400}, {0, 3}},
      {"RenderMaterial11 binds sampler 4 from the slot at +200", addr::RenderMaterial11_BindTextures, {0, 1, 0, 0, 2},
       {kTex, kTex, kTex, kTex, kTex + 0x400}, {4}},
      {"all slots of kind 0: no device call", addr::RenderMaterial11_BindTextures, {0, 0, 0, 0, 0},
       {kTex, kTex, kTex, kTex, kTex}, {}},
  };
  for (const auto& c : cases) {
    for (uint32_t k = 0; k < 5; ++k) SetSlot(k, c.kinds[k], c.textures[k], 0, 10);
    const auto before = Snapshot();
    Run(c.routine);
    ASSERT_FALSE(Calls().empty()) << c.name;
    EXPECT_EQ(Calls()[0].target, addr::DebugOutputSink) << c.name;
    const auto set = vela::d3d::Log().CallsOf(Op::kSetTexture);
    // Equal counts mean that the device saw nothing but texture calls.
    EXPECT_EQ(vela::d3d::Log().calls().size(), set.size()) << c.name;
    ASSERT_EQ(set.size(), c.samplers.size()) << c.name;
    for (size_t i = 0; i < set.size(); ++i) {
      const uint32_t k = c.samplers[i];
      EXPECT_EQ(set[i].device(), device_) << c.name;
      EXPECT_EQ(set[i].r[1], k) << c.name;
      EXPECT_EQ(set[i].r[2], c.textures[k] + 28) << c.name << ": the Direct3D texture inside the header";
      // One bit per sampler, counted from the top: sampler 3 gives 0x10000000.
      EXPECT_EQ(set[i].r[3], 0x80000000u >> k) << c.name;
    }
    EXPECT_TRUE(before.ChangesOutside({{device_, rec::kSize}, {kStackTop - 0x1000, 0x1000}}).empty()) << c.name;
  }
}

// The real upload and binding reached through a virtual table, into the recording device.
TEST_F(RenderMaterialsApplyTest, ApplyReachesTheDevice) {
  FillMaterial();
  // This must follow FillMaterial, which gives slot 0 kind 0. Slot 2 is left with kind 2 but no
  // texture, so slot 0 is the only one that binds and its call comes last.
  SetSlot(0, 2, 0x40010000u, 0, 10);
  SetVirtuals(addr::RenderMaterial9_UploadConstants, addr::RenderMaterial9_BindTextures);
  Run(addr::RenderMaterial9_Apply);
  const auto ops = vela::d3d::Log().Ops();
  ASSERT_EQ(ops.size(), 7u);
  EXPECT_EQ(ops.front(), Op::kSetVertexShaderConstantB);
  EXPECT_EQ(ops.back(), Op::kSetTexture);
  EXPECT_EQ(U32(device_ + rec::kTextures), 0x40010000u + 28);
  EXPECT_EQ(Pair(), (std::pair<uint32_t, uint32_t>{9, 14}));
}

}  // namespace
