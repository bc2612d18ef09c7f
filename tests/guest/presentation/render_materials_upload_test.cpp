// The constant uploads of the four render material classes: the runtime calls each makes, the registers it
// writes straight into the device's shadow, and their dirty bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "tests/guest/presentation/render_materials_fixture.h"

namespace {

using namespace render_materials_test;

// One logged constant call, cut down to what the cases compare. The defaulted equality matches two
// whole vectors at once, so a missing, extra or reordered call fails.
struct Upload {
  Op op;
  uint32_t first, count;
  uint64_t mask;
  bool operator==(const Upload&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Upload& u) {
  return os << vela::d3d::OpName(u.op) << "(" << u.first << ", " << u.count << ", " << std::hex << u.mask << ")";
}

// r[1] is the first register and r[3] the count. r[0], the device, is checked separately, and
// r[2], the data pointer, is left out of the comparison.
std::vector<Upload> Uploads() {
  std::vector<Upload> out;
  for (const auto& c : vela::d3d::Log().calls()) out.push_back(Upload{c.op, c.r[1], c.r[3], c.mask});
  return out;
}

constexpr Op kVsB = Op::kSetVertexShaderConstantB, kPsB = Op::kSetPixelShaderConstantB;
constexpr Op kVsF = Op::kSetVertexShaderConstantF, kPsF = Op::kSetPixelShaderConstantF;
// One dirty bit stands for four registers, counted down from the top: register r belongs to bit 63
// - r / 4. So c244 gives 63 - 61 = 2, which is 0x4, c10 gives bit 61 and c12 bit 60; pixel
// register 20 gives bit 58 and 24 gives bit 57.
constexpr uint64_t kC244 = 0x4, kC10 = 0x2000000000000000ull, kC12 = 0x1000000000000000ull;
constexpr uint64_t kP20 = 0x0400000000000000ull, kP24 = 0x0200000000000000ull;

struct ClassCase {
  const char* name;
  uint32_t routine;
  std::vector<Upload> calls;
  // The masks of the calls together with the bits of the registers written directly: 0x2 is bit 1,
  // for c248 to c251.
  uint64_t vertex_dirty, pixel_dirty;  // after, from a clean device
};

TEST_F(RenderMaterialsTest, EachClassMakesItsRuntimeCallsInOrder) {
  const ClassCase cases[] = {
      {"RenderMaterial9", addr::RenderMaterial9_UploadConstants,
       {{kVsB, 0, 1}, {kVsF, 244, 4, kC244}, {kVsF, 10, 2, kC10}, {kVsF, 12, 2, kC12}, {kPsF, 20, 4, kP20},
        {kPsF, 24, 4, kP24}},
       kC244 | kC10 | kC12 | 0x2, kP20 | kP24 | 0x0100000000000000ull},
      {"RenderMaterial10", addr::RenderMaterial10_UploadConstants,
       {{kVsB, 0, 1}, {kVsF, 244, 4, kC244}, {kVsF, 10, 2, kC10}, {kVsF, 12, 2, kC12}, {kPsB, 0, 4},
        {kPsF, 20, 4, kP20}, {kPsF, 24, 4, kP24}},
       kC244 | kC10 | kC12 | 0x2, kP20 | kP24 | 0x0080000000000000ull | 0x0040000000000000ull},
      {"RenderMaterial11", addr::RenderMaterial11_UploadConstants, {{kVsF, 10, 2, kC10}, {kVsF, 12, 2, kC12}},
       kC10 | kC12 | 0x2, 0x0100000000000000ull | 0x0080000000000000ull},
      {"RenderMaterial12", addr::RenderMaterial12_UploadConstants,
       {{kVsB, 0, 3}, {kVsF, 244, 4, kC244}, {kVsF, 10, 2, kC10}, {kVsF, 12, 2, kC12}, {kPsB, 0, 2},
        {kPsF, 20, 4, kP20}, {kPsF, 24, 4, kP24}},
       kC244 | kC10 | kC12 | 0x2,
       kP20 | kP24 | 0x0800000000000000ull | 0x0080000000000000ull | 0x0040000000000000ull},
  };
  for (const auto& c : cases) {
    FillMaterial();
    // The cases share one device, so both dirty words are cleared for each. The snapshot comes
    // after that, so these two writes do not count as changes.
    PutU64(device_ + rec::kVertexConstDirty, 0);
    PutU64(device_ + rec::kPixelConstDirty, 0);
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(Uploads(), c.calls) << c.name;
    ASSERT_FALSE(Calls().empty()) << c.name;
    EXPECT_EQ(Calls()[0].target, addr::DebugOutputSink) << c.name;
    EXPECT_EQ(Calls()[0].r3(), kMaterial) << c.name;
    for (const auto& call : vela::d3d::Log().calls()) EXPECT_EQ(call.device(), device_) << c.name;
    EXPECT_EQ(U64(device_ + rec::kVertexConstDirty), c.vertex_dirty) << c.name;
    EXPECT_EQ(U64(device_ + rec::kPixelConstDirty), c.pixel_dirty) << c.name;
    EXPECT_TRUE(before.ChangesOutside({{device_, rec::kSize}, {kStackTop - 0x1000, 0x1000}}).empty()) << c.name;
  }
}

TEST_F(RenderMaterialsTest, SlotVectorsCarryIntegersKindsAndVectors) {
  FillMaterial();
  // Slot k feeds three registers: its two integers go to c244 + k, its kind to pixel register 20 +
  // k and its vector to pixel register 24 + k.
  SetSlot(0, 2, 0x12345678, 0, 10);
  SetSlot(1, 0, 0x40000000, -1, 7);  // a texture pointer with kind 0 changes nothing
  Run(addr::RenderMaterial9_UploadConstants);
  EXPECT_EQ(Reg(VertexReg(244)), (std::vector<float>{0, 10, 0, 0}));
  EXPECT_EQ(Reg(VertexReg(245)), (std::vector<float>{-1, 7, 0, 0})) << "negative integers stay negative";
  EXPECT_EQ(Reg(VertexReg(247)), (std::vector<float>{31, -3, 0, 0}));
  EXPECT_EQ(Reg(PixelReg(20)), (std::vector<float>{2, 0, 0, 0}));
  EXPECT_EQ(Reg(PixelReg(21)), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(Reg(PixelReg(22)), (std::vector<float>{2, 0, 0, 0}));
  // The slots start at offset 72, are 32 bytes long and hold their vector 16 bytes in: k = 0 reads
  // offset 88 and k = 3 reads 184.
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Reg(PixelReg(24 + k)), Field(72 + 32 * k + 16)) << k;
  EXPECT_EQ(Reg(VertexReg(10)), Field(8));
  EXPECT_EQ(Reg(VertexReg(11)), Field(24));
  EXPECT_EQ(Reg(VertexReg(12)), Field(40));
  EXPECT_EQ(Reg(VertexReg(13)), Field(56));
  EXPECT_EQ(Reg(VertexReg(248)), Field(280));
  EXPECT_EQ(Reg(PixelReg(29)), Field(264));
}

TEST_F(RenderMaterialsTest, RenderMaterial10WritesItsOwnRegisters) {
  FillMaterial();
  // Four byte flags for pixel booleans 0 to 3. The bytes 7, 0x80 and 1 have no bit common to all
  // three, so testing one fixed bit could not turn them all into 1.
  PutBytes(kMaterial + 280, {0, 7, 0x80, 1});
  Run(addr::RenderMaterial10_UploadConstants);
  EXPECT_EQ(Reg(VertexReg(250)), (std::vector<float>{284, 0, 0, 0}));
  EXPECT_EQ(Reg(VertexReg(248)), Field(216));
  EXPECT_EQ(Reg(VertexReg(249)), Field(200));
  EXPECT_EQ(Reg(PixelReg(35)), Field(232));
  EXPECT_EQ(Reg(PixelReg(37)), Field(248));
  EXPECT_EQ(Reg(PixelReg(38)), Field(264));
  for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(U32(device_ + rec::kPixelBools + 4 * b), b == 0 ? 0u : 1u) << b;
  const auto bools = vela::d3d::Log().CallsOf(kPsB);
  ASSERT_EQ(bools.size(), 1u);
  EXPECT_EQ(bools[0].data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}))
      << "any non-zero byte passes as the word 1";
  // The boolean shadow holds 32 registers: a count past the last one stops there (the pixel booleans follow).
  constexpr uint32_t kWords = 0x40004000u;
  PutWords(kWords, {1, 1, 1, 1});
  PutU32(device_ + rec::kPixelBools, 5);
  ctx().r3.u64 = device_;
  // Registers 30 to 33 are asked for. 30 and 31 fit; 32 would land on pixel boolean 0, where the 5
  // has to survive.
  ctx().r4.u64 = 30;
  ctx().r5.u64 = kWords;
  ctx().r6.u64 = 4;
  CallGuest(addr::D3D_SetVertexShaderConstantB);
  EXPECT_EQ(U32(device_ + rec::kVertexBools + 4 * 31), 1u);
  EXPECT_EQ(U32(device_ + rec::kPixelBools), 5u);
}

TEST_F(RenderMaterialsTest, RenderMaterial11LeavesTheOtherRegistersAsTheyWere) {
  FillMaterial();
  // 9.0 and 5 are markers: this class uploads neither booleans nor slot registers, so a stray
  // write would replace them.
  for (const uint32_t r : {244u, 245u, 246u, 247u}) PutFloat(VertexReg(r), 9.0f);
  for (uint32_t r = 20; r < 28; ++r) PutFloat(PixelReg(r), 9.0f);
  PutU32(device_ + rec::kVertexBools, 5);
  PutU32(device_ + rec::kPixelBools, 5);
  Run(addr::RenderMaterial11_UploadConstants);
  for (const uint32_t r : {244u, 245u, 246u, 247u}) EXPECT_EQ(Float(VertexReg(r)), 9.0f) << r;
  for (uint32_t r = 20; r < 28; ++r) EXPECT_EQ(Float(PixelReg(r)), 9.0f) << r;
  EXPECT_EQ(U32(device_ + rec::kVertexBools), 5u);
  EXPECT_EQ(U32(device_ + rec::kPixelBools), 5u);
  EXPECT_EQ(Reg(VertexReg(249)), Field(248));
  EXPECT_EQ(Reg(VertexReg(250)), Field(280));
  EXPECT_EQ(Reg(PixelReg(31)), Field(232));
  EXPECT_EQ(Reg(PixelReg(33)), Field(264));
}

TEST_F(RenderMaterialsTest, RenderMaterial12ConvertsItsIntegerFields) {
  FillMaterial();
  PutU8(kMaterial + 4, 3);
  PutU32(kMaterial + 200, 0);
  // The low byte of 0x100 is zero, so a test of that byte alone would give 0 where vertex boolean
  // 2 has to be 1.
  PutU32(kMaterial + 232, 0x100);
  PutU32(kMaterial + 264, 3);
  PutU32(kMaterial + 272, uint32_t(-5));
  PutU32(kMaterial + 276, 16777217);  // rounds to nearest on the way to single
  PutU32(kMaterial + 348, 1);
  PutBytes(kMaterial + 356, {0, 2});
  Run(addr::RenderMaterial12_UploadConstants);
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(U32(device_ + rec::kVertexBools + 4 * b), b == 1 ? 0u : 1u) << b;
  EXPECT_EQ(U32(device_ + rec::kPixelBools), 0u);
  EXPECT_EQ(U32(device_ + rec::kPixelBools + 4), 1u);
  // 16777217 is 2^24 + 1, halfway between the singles 16777216 and 16777218; the tie goes to the
  // even one.
  EXPECT_EQ(Reg(VertexReg(249)), (std::vector<float>{-5, 16777216, 0, 0}));
  EXPECT_EQ(Reg(VertexReg(250)), Field(284));
  EXPECT_EQ(Reg(PixelReg(19)), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ(Reg(PixelReg(32)), (std::vector<float>{3, 280, 0, 0}));
  EXPECT_EQ(Reg(PixelReg(34)), Field(300));
  EXPECT_EQ(Reg(PixelReg(35)), Field(316));
  EXPECT_EQ(Reg(PixelReg(36)), Field(332));
}

TEST_F(RenderMaterialsTest, ShadowWritesSetTheDirtyBitEvenForUnchangedValues) {
  FillMaterial();
  Run(addr::RenderMaterial9_UploadConstants);
  PutU64(device_ + rec::kVertexConstDirty, 0);
  PutU64(device_ + rec::kPixelConstDirty, 0);
  Run(addr::RenderMaterial9_UploadConstants);
  // These two bits belong to c248 and pixel register 29, which no logged call of this class
  // covers, so they can come only from the direct writes of the second run.
  EXPECT_EQ(U64(device_ + rec::kVertexConstDirty) & 0x2, 0x2u);
  EXPECT_EQ(U64(device_ + rec::kPixelConstDirty) & 0x0100000000000000ull, 0x0100000000000000ull);
}

// The zeros of the built vectors are the game's zero constant, read from its data.
TEST_F(RenderMaterialsTest, ZerosComeFromTheGameConstant) {
  FillMaterial();
  // This is -0.0, which equals 0.0 as a float, so the checks below compare raw words. A zero made
  // in code would read 0x00000000.
  PutU32(kZero, 0x80000000u);
  Run(addr::RenderMaterial10_UploadConstants);
  EXPECT_EQ(U32(VertexReg(244) + 8), 0x80000000u);
  EXPECT_EQ(U32(VertexReg(250) + 4), 0x80000000u);
  EXPECT_EQ(U32(PixelReg(20) + 12), 0x80000000u);
}

}  // namespace
