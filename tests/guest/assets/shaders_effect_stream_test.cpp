// The effect shader's stream form. The save operation through stream writers that store big-endian values at
// the cursor: the whole 304-byte form of a record whose every byte is known (spare bytes included), the form
// of a freshly constructed shader, the order of the writer calls, and the four-lane vector writer. The reader:
// a form whose every byte is known, the record's spare bytes left alone, and a fresh shader saved and read
// back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/resources/routines.h"
#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace fx = guest::shaders::effect;

constexpr uint32_t kRecord = 0x57000000u, kStreamRecord = 0x57001000u, kOut = 0x57002000u;
constexpr uint32_t kWriterTable = 0x83B738F8u;
constexpr uint32_t kWrite16 = 0x82FF0200u, kWrite32 = 0x82FF0210u, kWriteFloat = 0x82FF0220u;

class ShadersEffectStreamTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    PutWords(kWriterTable, {kWrite16, kWrite32, kWriteFloat});
    auto writer = [this](uint32_t width) {
      return [this, width](vela::PPCContext& c, uint8_t* b) {
        const uint32_t cursor = vela::Load32(b, c.r3.u32);
        if (width == 2) vela::Store16(b, cursor, uint16_t(c.r4.u32));
        if (width == 4) vela::Store32(b, cursor, c.r4.u32);
        if (width == 0) vela::StoreFloat(b, cursor, float(c.f1.f64));
        vela::Store32(b, c.r3.u32, cursor + (width == 2 ? 2 : 4));
        widths_.push_back(width);
      };
    };
    Stub(kWrite16, writer(2));
    Stub(kWrite32, writer(4));
    Stub(kWriteFloat, writer(0));
    // The three-lane writer of the resource streams, as the game has it.
    Install(addr::Stream_WriteVec3, &guest::Stream_WriteVec3);
    PutU32(kStreamRecord, kOut);
  }
  std::vector<uint8_t> Save() {
    PutBytes(kOut, std::vector<uint8_t>(320, 0xDD));
    Call(addr::EffectShader_Save, {kRecord, kStreamRecord});
    EXPECT_EQ(U32(kStreamRecord), kOut + 304);
    EXPECT_EQ(U8(kOut + 304), 0xDD);
    return Bytes(kOut, 304);
  }
  std::vector<uint32_t> widths_;  // 2, 4, or 0 for a float, in call order
};

TEST_F(ShadersEffectStreamTest, FormOfARecordWithEveryByteKnown) {
  std::vector<uint8_t> record(320);
  for (uint32_t i = 0; i < 320; ++i) record[i] = uint8_t(i * 7 + 3);
  // Floats with exact single values, so the float writer gives back their bytes.
  for (uint32_t i = 0; i < 20; ++i) {
    const uint32_t bits = 0x3F800000u + (i << 12);
    for (uint32_t j = 0; j < 4; ++j) record[4 * i + j] = uint8_t(bits >> (24 - 8 * j));
  }
  for (uint32_t j = 0; j < 4; ++j) record[fx::kScalar + j] = uint8_t(0x40490FDBu >> (24 - 8 * j));
  PutBytes(kRecord, record);
  const std::vector<uint8_t> form = Save();

  std::vector<uint8_t> expected;
  auto take = [&](uint32_t from, uint32_t n) { expected.insert(expected.end(), &record[from], &record[from + n]); };
  take(fx::kMode, 4);
  take(0, 16);
  take(16, 12);
  take(32, 12);
  take(48, 16);
  take(64, 16);
  for (uint32_t k = 0; k < 8; ++k) {
    take(88 + 24 * k, 22);
    expected.insert(expected.end(), {0, 0});
  }
  take(280, 34);
  expected.insert(expected.end(), {0, 0});
  ASSERT_EQ(expected.size(), 304u);
  EXPECT_EQ(form, expected);
  // The spare bytes of sampler 0 and the last two are 0 whatever the record holds.
  EXPECT_EQ(form[98], 0);
  EXPECT_EQ(form[99], 0);
  EXPECT_EQ(form[302], 0);
  EXPECT_EQ(form[303], 0);
}

TEST_F(ShadersEffectStreamTest, WritersInTheFormsOrder) {
  PutBytes(kRecord, std::vector<uint8_t>(320, 0));
  Save();
  std::vector<uint32_t> expected{4};
  expected.insert(expected.end(), 18, 0);  // 4 + 3 + 3 + 4 + 4 floats
  for (int k = 0; k < 8; ++k) expected.insert(expected.end(), {2, 2, 4, 2, 2});
  expected.push_back(0);
  expected.insert(expected.end(), 6, 2);
  expected.insert(expected.end(), {4, 4, 2, 2, 2, 2});
  EXPECT_EQ(widths_, expected);
  // Every value goes to the stream the saver was given.
  for (const auto& c : Calls())
    if (c.target == kWrite16 || c.target == kWrite32 || c.target == kWriteFloat) EXPECT_EQ(c.r3(), kStreamRecord);
}

TEST_F(ShadersEffectStreamTest, FormOfAFreshlyConstructedShader) {
  PutBytes(kRecord, std::vector<uint8_t>(320, 0xEE));
  Call(addr::EffectShader_Construct, {kRecord});
  const std::vector<uint8_t> form = Save();
  EXPECT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Vector 2 (0, 0, 0, 1) goes without its w: three zero floats.
  EXPECT_EQ(std::vector<uint8_t>(form.begin() + 32, form.begin() + 44), std::vector<uint8_t>(12, 0));
  const std::vector<uint8_t> sampler{0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 0, 0, 0, 2, 2, 2, 1, 7, 0, 0, 0};
  for (uint32_t k = 0; k < 8; ++k)
    EXPECT_EQ(std::vector<uint8_t>(form.begin() + 76 + 24 * k, form.begin() + 100 + 24 * k), sampler) << k;
  EXPECT_EQ(std::vector<uint8_t>(form.begin() + 272, form.end()),
            (std::vector<uint8_t>{0x80, 0x06, 0x03, 0x02, 0x03, 0x03, 0x80, 0x06, 0, 1, 0, 0, 0, 0, 0, 0,
                                  1, 1, 1, 1, 0x04, 0x05, 0x02, 0x03, 0, 0, 0, 1, 0, 1, 0, 0}));
}

TEST_F(ShadersEffectStreamTest, FourLaneWriterWritesXYZW) {
  PutVec(kRecord + 0x100, {1.5f, -2, 0.25f, 8});
  Call(addr::Stream_WriteVec4, {kRecord + 0x100, kStreamRecord});
  EXPECT_EQ(U32(kStreamRecord), kOut + 16);
  EXPECT_EQ(Vec(kOut), (std::vector<float>{1.5f, -2, 0.25f, 8}));
  EXPECT_EQ(widths_, (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST_F(ShadersEffectStreamTest, ReaderFillsTheRecordFromAForm) {
  std::vector<uint8_t> form(304);
  for (uint32_t i = 0; i < 304; ++i) form[i] = uint8_t(i * 5 + 1);
  PutBytes(kOut, form);
  PutBytes(kRecord, std::vector<uint8_t>(320, 0xEE));
  PutVec(sh::kNeutralAdd, {0, 0, 0, 0.75f});
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::EffectShader_Read, {kRecord, kStreamRecord}), kRecord);
  EXPECT_EQ(U32(kStreamRecord), kOut + 304);

  std::vector<uint8_t> expected(320, 0xEE);
  auto put = [&](uint32_t to, uint32_t from, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) expected[to + i] = form[from + i];
  };
  put(84, 0, 4);
  put(0, 4, 16);
  put(16, 20, 12);
  put(32, 32, 12);
  put(48, 44, 16);
  put(64, 60, 16);
  for (uint32_t k = 0; k < 8; ++k) put(88 + 24 * k, 76 + 24 * k, 22);
  put(280, 268, 34);
  // Vectors 1 and 2 take w from the reference vector.
  for (const uint32_t v : {16u, 32u}) {
    const uint8_t w[4] = {0x3F, 0x40, 0, 0};  // 0.75
    for (uint32_t i = 0; i < 4; ++i) expected[v + 12 + i] = w[i];
  }
  EXPECT_EQ(Bytes(kRecord, 320), expected);
  const auto changes = before.ChangesOutside({{kRecord, 320}, {kStreamRecord, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersEffectStreamTest, AFreshShaderSavedAndReadBackIsTheSame) {
  PutBytes(kRecord, std::vector<uint8_t>(320, 0xEE));
  Call(addr::EffectShader_Construct, {kRecord});
  const std::vector<uint8_t> saved = Bytes(kRecord, 320);
  Save();
  constexpr uint32_t kCopy = 0x57003000u;
  PutBytes(kCopy, std::vector<uint8_t>(320, 0xEE));
  PutU32(kStreamRecord, kOut);
  Call(addr::EffectShader_Read, {kCopy, kStreamRecord});
  EXPECT_EQ(U32(kStreamRecord), kOut + 304);
  EXPECT_EQ(Bytes(kCopy, 320), saved);
}

}  // namespace
