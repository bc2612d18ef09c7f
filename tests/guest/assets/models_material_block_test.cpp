// The material parameter block: its defaults, its stream form read and written (aligned and one byte past a
// boundary), switches read as 0 or 1, word fields as their low byte, the lane merge of the vectors, the
// parameter identifiers and the create and read operations as the kind tables reach them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;

constexpr uint32_t kOwner = 0x53000000u, kBlock = 0x51000000u, kSink = 0x49000000u;
constexpr uint32_t kFloatWriter = 0x82FF0040u;
constexpr uint32_t kCreateCode = 0x82FE1000u, kReadCode = 0x82FE1010u;

class ModelsMaterialBlockTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    PutString(kOwner + m::shader::kName, "owner");
    // The float writer stores at the cursor and moves it on; the vector writer is three of its calls.
    PutU32(m::kStreamWriters + m::kFloatWriter, kFloatWriter);
    Stub(kFloatWriter, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t at = vela::Load32(b, c.r3.u32);
      vela::StoreFloat(b, at, float(c.f1.f64));
      vela::Store32(b, c.r3.u32, at + 4);
    });
    Stub(addr::Stream_WriteVec3, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t at = vela::Load32(b, c.r4.u32);
      for (uint32_t lane = 0; lane < 3; ++lane) vela::Store32(b, at + 4 * lane, vela::Load32(b, c.r3.u32 + 4 * lane));
      vela::Store32(b, c.r4.u32, at + 12);
    });
    Install(kCreateCode, m::MaterialBlockCreateRoutine());
    Install(kReadCode, m::MaterialBlockReadRoutine());
  }
  uint32_t Param(uint32_t block, uint32_t id) { return Call(addr::MaterialBlock_GetParam, {block, id}); }
  // A stream form of the block: the twelve bytes, fill, four vectors and three scalars.
  StreamBuilder Form(uint32_t at, std::array<uint8_t, 12> bytes) {
    StreamBuilder s(at);
    for (const uint8_t b : bytes) s.U8(b);
    s.Align(4, 0);
    for (int v = 0; v < 4; ++v) s.F32(float(10 * v + 1)).F32(float(10 * v + 2)).F32(float(10 * v + 3));
    s.F32(0.5f).F32(0.75f).F32(2.5f);
    return s;
  }
};

TEST_F(ModelsMaterialBlockTest, CreateFillsTheDefaults) {
  PutFloats(m::kRowW, {0, 0, 0, 1});
  const uint32_t block = Call(kCreateCode, {kOwner});
  ASSERT_NE(block, 0u);
  EXPECT_EQ(Allocations().back(), std::vector<uint32_t>({112, 16, 19, kOwner + m::shader::kName}));
  EXPECT_EQ(U32(block), kOwner);
  const struct {
    uint32_t id, value;
  } expected[] = {
      {0, 1},  {1, 0},  {2, 0x3F800000u}, {5, 0x3F800000u}, {9, 0}, {15, 0x3E800000u}, {16, 0},
      {17, 0}, {18, 1}, {19, 1},          {20, 1},          {21, 5}, {22, 2},          {23, 1},
      {24, 1}, {25, 1}, {26, 1},
  };
  for (const auto& e : expected) EXPECT_EQ(Param(block, e.id), e.value) << e.id;
  EXPECT_EQ(Floats(block + 48, 4), std::vector<float>({0, 0, 0, 1}));
  EXPECT_EQ(Floats(block + 64, 4), std::vector<float>({1, 1, 1, 1}));
}

TEST_F(ModelsMaterialBlockTest, NoAllocationWritesNothing) {
  FailNextAllocation();
  EXPECT_EQ(Call(kCreateCode, {kOwner}), 0u);
  PutU32(kCursorWord, kStream);
  FailNextAllocation();
  EXPECT_EQ(Call(kReadCode, {kOwner, kCursorWord}), 0u);
  EXPECT_EQ(Cursor(), kStream);
}

TEST_F(ModelsMaterialBlockTest, ReadTakesSwitchesWordsAndLanes) {
  for (const uint32_t at : {kStream, kStream + 1}) {
    SCOPED_TRACE(at);
    const StreamBuilder s = Form(at, {7, 0, 3, 0, 1, 0, 255, 1, 44, 1, 0, 2});
    Open(s);
    const uint32_t block = Call(kReadCode, {kOwner, kCursorWord});
    ASSERT_NE(block, 0u);
    EXPECT_EQ(Cursor(), at + (at % 4 == 0 ? 72u : 75u));
    const struct {
      uint32_t id, value;
    } expected[] = {
        {0, 1},  {1, 0},  {17, 3}, {18, 0}, {23, 1}, {24, 0}, {19, 1}, {20, 1},
        {21, 44}, {22, 1}, {25, 0}, {26, 1},
        {2, std::bit_cast<uint32_t>(1.0f)},   {3, std::bit_cast<uint32_t>(2.0f)},
        {4, std::bit_cast<uint32_t>(3.0f)},   {6, std::bit_cast<uint32_t>(11.0f)},
        {11, std::bit_cast<uint32_t>(23.0f)}, {14, std::bit_cast<uint32_t>(33.0f)},
        {15, std::bit_cast<uint32_t>(0.5f)},  {5, std::bit_cast<uint32_t>(0.75f)},
        {16, std::bit_cast<uint32_t>(2.5f)},
    };
    for (const auto& e : expected) EXPECT_EQ(Param(block, e.id), e.value) << e.id;
    // The w lanes come from the constant under the lane mask, never from the stream.
    for (const uint32_t v : {16u, 32u, 48u, 64u}) EXPECT_EQ(Float(block + v + 12), 1.0f);
    ClearCalls();
  }
}

TEST_F(ModelsMaterialBlockTest, ParametersOutsideTheBlockReadZero) {
  const uint32_t block = Call(kCreateCode, {kOwner});
  for (const uint32_t id : {27u, 59u, 0xFFFFFFFFu}) EXPECT_EQ(Param(block, id), 0u) << id;
}

TEST_F(ModelsMaterialBlockTest, WriteGivesTheFormItsReaderTakes) {
  for (const uint32_t at : {kSink, kSink + 1}) {
    SCOPED_TRACE(at);
    const uint32_t block = Call(kCreateCode, {kOwner});
    PutU8(block + 4, 7);       // flag 0 of 7 writes as 1
    PutU32(block + 100, 300);  // a depth code of 300 travels as its low byte
    PutU32(block + 92, 4);
    PutU8(block + 97, 0);
    PutFloats(block + 16, {1.5f, 2.5f, 3.5f, 9.0f});
    PutFloat(block + 88, -2.0f);
    PutU32(kCursorWord, at);
    Call(addr::MaterialBlock_Write, {block, kCursorWord});
    EXPECT_EQ(Cursor(), at + (at % 4 == 0 ? 72u : 75u));
    EXPECT_EQ(Bytes(at, 12), std::vector<uint8_t>({1, 0, 4, 1, 1, 1, 0, 1, 44, 2, 1, 1}));
    // Read it back: every field as written, the depth code as 44.
    PutU32(kCursorWord, at);
    const uint32_t copy = Call(kReadCode, {kOwner, kCursorWord});
    for (uint32_t id = 0; id <= 26; ++id) {
      const uint32_t want = id == 21 ? 44 : Param(block, id) == 7 ? 1 : Param(block, id);
      EXPECT_EQ(Param(copy, id), id == 0 ? 1 : want) << id;
    }
    EXPECT_EQ(Cursor(), at + (at % 4 == 0 ? 72u : 75u));
  }
}

}  // namespace
