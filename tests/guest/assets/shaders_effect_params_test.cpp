// The effect shader's parameters by number: the values a freshly constructed shader gives, the numbers at the
// edges of each range, the vector components, every sampler selector (scaled values, the sign held in the
// sampler word, bytes less one, filter decodes, bits), the render-state numbers with their decodes, and the
// setters' three code tables with indices past their ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace fx = guest::shaders::effect;

constexpr uint32_t kRecord = 0x58000000u;
// Guest addresses of the two scale factors that the readers multiply by: the first for the
// sampler's 16-bit values, the second for colour bytes.
constexpr uint32_t kFixedScale = 0x82001A1Cu, kByteScale = 0x8200E1FCu;
// Both are powers of two, so the products are exact and their bit patterns can be compared: 3072 ×
// 0.0625 is 192.
constexpr float kC1 = 0.0625f, kC2 = 0.5f;

class ShadersEffectParamsTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    PutFloat(kFixedScale, kC1);
    PutFloat(kByteScale, kC2);
    // The record is filled with 0xEE before construction, so a field the constructor failed to set
    // would not read as a plausible zero.
    PutBytes(kRecord, std::vector<uint8_t>(320, 0xEE));
    Call(addr::EffectShader_Construct, {kRecord});
  }
  uint32_t Get(uint32_t n) { return Call(addr::EffectShader_GetParam, {kRecord, n}); }
  // Sampler records are 24 bytes long and start at offset 88, so sampler 7, the last one, covers
  // 256 to 279.
  uint32_t Sampler(uint32_t k) const { return kRecord + 88 + 24 * k; }
};

struct NumberCase {
  uint32_t number;
  uint32_t value;
};

TEST_F(ShadersEffectParamsTest, FreshShader) {
  // Numbers from 953 to 1144 split into a sampler and a selector as 953 + 24 × sampler + selector.
  // So 954 and 955 are selectors 1 and 2 of sampler 0, each 3072 × 0.0625.
  const NumberCase cases[] = {
      {934, 0},  {956, 0},  {957, 0},  {958, 2},  {968, 1},  {969, 1},  {970, 1},  {1147, 0}, {1148, 6},
      {1149, 7}, {1150, 0}, {1151, 1}, {1152, 0}, {1158, 3}, {1159, 1}, {1160, 1}, {1161, 1}, {1162, 1},
      {1157, 0}, {1163, 1}, {1164, 0}, {1165, 0}, {1166, 1}, {1146, 0}, {971, 0}, {972, 7}, {973, 0},
      {954, Bits(3072 * kC1)}, {955, Bits(3072 * kC1)}, {953, Bits(0.0f)},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.number), c.value) << c.number;
}

TEST_F(ShadersEffectParamsTest, EdgesOfTheRanges) {
  PutFloat(kRecord + fx::kScalar, 2.5f);
  // Number 1144 is 953 + 24 × 7 + 23, the last selector of the last sampler, and reads bit 3 of
  // byte 21. 1143 reads bit 2 of the same byte and stays 0.
  PutU8(Sampler(7) + 21, 0x08);
  PutU32(kRecord + fx::kMode, 0xDEADBEEFu);
  // 932 and 1167 lie just outside the numbers that have a value and must read 0, as must the
  // largest possible number.
  const NumberCase cases[] = {
      {0, 0}, {932, 0}, {933, 1}, {934, 0xDEADBEEFu}, {1144, 1}, {1143, 0}, {1145, Bits(2.5f)},
      {1167, 0}, {0xFFFFFFFFu, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.number), c.value) << c.number;
}

TEST_F(ShadersEffectParamsTest, VectorComponents) {
  for (uint32_t i = 0; i < 20; ++i) PutU32(kRecord + 4 * i, 0x40000000u + i);
  // Eighteen numbers cover twenty words: words 7 and 11 have no number, so 941 reads word 6 and
  // 942 goes on at word 8.
  const uint32_t fields[18] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19};
  for (uint32_t n = 935; n <= 952; ++n) EXPECT_EQ(Get(n), 0x40000000u + fields[n - 935]) << n;
}

TEST_F(ShadersEffectParamsTest, SamplerSelectors) {
  // For sampler 3 the first number is 953 + 72 = 1025.
  const uint32_t s = Sampler(3), first = 953 + 24 * 3;
  PutU16(s + 0, 40);
  PutU16(s + 2, 0x0C00);
  PutBytes(s + 4, {9, 2, 4, 6});  // alpha, red, green, blue
  PutU8(s + 8, 0);
  // These are bytes 10 to 21. The first three are read less one, so 0 gives 0xFFFFFFFF and 8 gives
  // 7. Byte 15, 0x05, supplies selectors 12 to 14 as its bits 1, 0, 1, and byte 21, 0x0A, supplies
  // selectors 20 to 23 as 0, 1, 0, 1.
  PutBytes(s + 10, {0, 8, 1, 0x21, 0x42, 0x05, 7, 4, 2, 0, 0x33, 0x0A});
  const NumberCase cases[] = {
      {0, Bits(40 * kC1)}, {1, Bits(3072 * kC1)}, {2, Bits(3072 * kC1)},
      {3, 0xFFFFFFFFu},    {4, 7},                {5, 0},
      {6, Bits(2 * kC2)},  {7, Bits(4 * kC2)},    {8, Bits(6 * kC2)},
      {9, Bits(9 * kC2)},  {10, 0x21},            {11, 0x42},
      {12, 1},             {13, 0},               {14, 1},
      {15, 2},             {16, 2},               {17, 1},
      {18, 0xFFFFFFFFu},   {19, 0x33},            {20, 0},
      {21, 1},             {22, 0},               {23, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(first + c.number), c.value) << "selector " << c.number;
  // The sign of value B held in the sampler word's high four bits: (B & 0x0FFF) - 4096.
  PutU8(s + 8, 0x10);
  // 0x0C00 is 3072, and 3072 - 4096 = -1024. Selector 1 reads the same half-word but must stay
  // positive, as the next check shows.
  EXPECT_EQ(Get(first + 2), Bits(-1024 * kC1));
  EXPECT_EQ(Get(first + 1), Bits(3072 * kC1));
  // Only the low four bits are set now, and those must not be taken for the sign.
  PutU8(s + 8, 0x0F);
  EXPECT_EQ(Get(first + 2), Bits(3072 * kC1));
}

TEST_F(ShadersEffectParamsTest, FilterDecodes) {
  const struct {
    uint8_t code;
    uint32_t min, mag, mip;
  } cases[] = {{1, 0, 0, 0}, {2, 1, 1, 1}, {4, 0, 2, 0}, {7, 2, 0, 0}, {0, 0, 0, 0}, {9, 0, 0, 0}};
  for (const auto& c : cases) {
    // The same code goes into all three filter bytes, so differing answers come from the decodes
    // themselves: 4 means 2 for magnification alone, 7 means 2 for minification alone, and unknown
    // codes give 0.
    PutBytes(Sampler(0) + 16, {c.code, c.code, c.code});
    EXPECT_EQ(Get(968), c.min) << int(c.code);
    EXPECT_EQ(Get(969), c.mag) << int(c.code);
    EXPECT_EQ(Get(970), c.mip) << int(c.code);
  }
}

TEST_F(ShadersEffectParamsTest, RenderStateNumbers) {
  PutU16(kRecord + fx::kColourEquation, 0xF007);
  PutU16(kRecord + fx::kColourSource, 0x0306);
  PutU16(kRecord + fx::kColourDest, 0x8004);
  // 0x1234 is not a known equation code, so number 1150 is expected to fall back to 0.
  PutU16(kRecord + fx::kAlphaEquation, 0x1234);
  PutU16(kRecord + fx::kAlphaSource, 0x0309);
  PutU16(kRecord + fx::kAlphaDest, 0x0308);
  // The first byte is the one read last: 1153 to 1155 take bytes 1 to 3, and 1156 takes byte 0, 8
  // × 0.5 = 4.
  PutBytes(kRecord + fx::kBlendConstant, {8, 2, 4, 6});
  // The order is turned the same way, and just the lowest bit counts: bytes 3, 0 and 1 give 1, 0,
  // 1 for 1159 to 1161, and 0xFE gives 0 for 1162.
  PutBytes(kRecord + fx::kWriteEnables, {0xFE, 3, 0, 1});
  PutU16(kRecord + fx::kDepthCompare, 0x0207);
  // The reader answers one more than the offset from 0x1500, so 0x150F gives 16 and 0x1500 gives
  // 1, which leaves 0 free for the state of a fresh shader.
  PutU16(kRecord + fx::kLogicOp, 0x150F);
  PutU16(kRecord + fx::kCullFace, 0x0404);
  PutBytes(kRecord + fx::kShaderByte, {0x99, 0x80, 2, 0});
  const NumberCase cases[] = {
      {1146, 0x99}, {1147, 7},  {1148, 4},  {1149, 14}, {1150, 0},  {1151, 0},  {1152, 10},
      {1153, Bits(2 * kC2)}, {1154, Bits(4 * kC2)}, {1155, Bits(6 * kC2)}, {1156, Bits(8 * kC2)},
      {1157, 16}, {1158, 7},  {1159, 1},  {1160, 0},  {1161, 1},  {1162, 0},  {1163, 1},
      {1164, 0},  {1165, 1},  {1166, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.number), c.value) << c.number;
  // The reader gives back the index its setter took: 0x0302 is index 6 of the setters' order.
  PutU16(kRecord + fx::kColourSource, 0x0302);
  EXPECT_EQ(Get(1148), 6u);
  PutU16(kRecord + fx::kLogicOp, 0x1500);
  EXPECT_EQ(Get(1157), 1u);
  PutU16(kRecord + fx::kDepthCompare, 0x0100);
  // The depth code is read by subtracting 0x0200 with no range check: 0x0207 gives 7, while 0x0100
  // wraps round to 0xFFFFFF00.
  EXPECT_EQ(Get(1158), 0xFFFFFF00u);
}

TEST_F(ShadersEffectParamsTest, EachTypesReaderGivesBackItsSettersFactorIndex) {
  // The first and third types' setters put index 4 as 0x0306, the second type's as 0x0302.
  const struct {
    uint16_t code;
    // The second type's column agrees with the BlendFactor_ToCode table tested below: 0x0302
    // stands at index 4 and 0x0306 at index 8. Codes absent from that table, such as 0x0309, read
    // as 0.
    uint32_t first_and_third, second;
  } cases[] = {{0x0306, 4, 8}, {0x0302, 6, 4}, {0x0303, 7, 5}, {0x8004, 14, 14}, {0x0309, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    PutU16(kRecord + fx::kAlphaDest, c.code);
    EXPECT_EQ(Get(1152), c.first_and_third) << c.code;
    EXPECT_EQ(Call(addr::EffectShader_GetParam1, {kRecord, 1152}), c.first_and_third) << c.code;
    EXPECT_EQ(Call(addr::EffectShader_GetParam2, {kRecord, 1152}), c.second) << c.code;
  }
  // Everything but the factors reads alike.
  PutU16(kRecord + fx::kColourEquation, 0x800B);
  for (const uint32_t n : {934u, 958u, 1145u, 1147u, 1158u, 1166u}) {
    EXPECT_EQ(Call(addr::EffectShader_GetParam1, {kRecord, n}), Get(n)) << n;
    EXPECT_EQ(Call(addr::EffectShader_GetParam2, {kRecord, n}), Get(n)) << n;
  }
}

TEST_F(ShadersEffectParamsTest, ReadingWritesNothing) {
  const auto before = Snapshot();
  // The range runs past both ends of the valid numbers, so refused numbers are checked for writes
  // too.
  for (uint32_t n = 900; n < 1200; ++n) Get(n);
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

TEST_F(ShadersEffectParamsTest, SetterCodeTables) {
  // Indices past the eight known equations give the code of index 0.
  const uint32_t equation[16] = {0x8006, 0x8007, 0x8008, 0x800A, 0x800B, 0xF005, 0xF006, 0xF007,
                                 0x8006, 0x8006, 0x8006, 0x8006, 0x8006, 0x8006, 0x8006, 0x8006};
  const uint32_t factor[16] = {0,      1,      0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305,
                               0x0306, 0x0307, 0x0308, 0x8001, 0x8002, 0x8003, 0x8004, 0};
  // Indices past 3 give 0x0405, the code of index 2, and not the zero of index 0.
  const uint32_t cull[16] = {0,      0x0404, 0x0405, 0x0408, 0x0405, 0x0405, 0x0405, 0x0405,
                             0x0405, 0x0405, 0x0405, 0x0405, 0x0405, 0x0405, 0x0405, 0x0405};
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(Call(addr::BlendEquation_ToCode, {i}), equation[i]) << i;
    EXPECT_EQ(Call(addr::BlendFactor_ToCode, {i}), factor[i]) << i;
    EXPECT_EQ(Call(addr::CullFace_ToCode, {i}), cull[i]) << i;
  }
  // Indices far beyond the tables must give the same fallbacks as those just past the end,
  // including 0xFFFFFFFF, which a signed comparison would take for -1.
  for (const uint32_t i : {100u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Call(addr::BlendEquation_ToCode, {i}), 0x8006u);
    EXPECT_EQ(Call(addr::BlendFactor_ToCode, {i}), 0u);
    EXPECT_EQ(Call(addr::CullFace_ToCode, {i}), 0x0405u);
  }
  // The setters' factor index 4 names another code than the readers' own order does.
  EXPECT_EQ(Call(addr::BlendFactor_ToCode, {4}), 0x0302u);
}

}  // namespace
