// The layered shader: creation through the resource allocator (with and without an owner, and when no block
// comes back), the five presets, and the stream loader on streams the test builds: empty counts, odd counts
// read in pairs, counts past the capacities, negative counts, flag words, low bytes, the three single bytes
// of the second-kind records and their re-alignment on a cursor that is not 4-aligned.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/shaders/layered_shader.h"
#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace layered = guest::shaders::layered;

constexpr uint32_t kMaterial = 0x54000000u, kCursorWord = 0x54001000u, kStream = 0x54100000u;

// A stream the test builds, value by value, with the field each value is meant for.
class StreamBuilder {
 public:
  void W(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(v >> s));
  }
  void H(uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  void B(uint8_t v) { bytes.push_back(v); }
  void Align(uint32_t start) {
    while ((start + bytes.size()) % 4 != 0) bytes.push_back(0xCC);
  }
  // Records of each kind, with words that name their kind, record and position.
  static uint32_t Tag(uint32_t kind, uint32_t record, uint32_t field) {
    return kind << 24 | record << 16 | field << 8 | 0x5A;
  }
  void Words(uint32_t kind, uint32_t record, uint32_t n, uint32_t first_field = 0) {
    for (uint32_t f = 0; f < n; ++f) W(Tag(kind, record, first_field + f));
  }
  void R1(uint32_t i) {
    Words(1, i, 2);
    W(0x100);         // flag
    W(0x12345678u);   // low byte
    Words(1, i, 4, 4);
    W(0);             // flag
    W(0xABCDEF01u);   // low byte
    Words(1, i, 4, 10);
  }
  void R2(uint32_t i, uint32_t start) {
    Words(2, i, 6);
    B(uint8_t(0x20 + i));
    B(7);
    B(0x80);
    Align(start);
  }
  void R3(uint32_t i) {
    W(3);
    H(uint16_t(0x3300 + i));
    H(0xFFFF);
    W(Tag(3, i, 3));
    for (const uint32_t f : {0u, 1u, 0x10000u, 0xFFFFFFFFu}) W(f);
    Words(3, i, 7, 8);
    W(1);
    W(Tag(3, i, 16));
  }
  void R45(uint32_t kind, uint32_t i) { Words(kind, i, 5); }
  void R6(uint32_t i) { Words(6, i, 4); }
  void R7(uint32_t i) {
    W(1);
    Words(7, i, 13, 1);
    W(0);
    Words(7, i, 8, 15);
    W(2);
    Words(7, i, 2, 24);
  }
  void R8(uint32_t i) { Words(8, i, 4); }
  void R9(uint32_t i) {
    Words(9, i, 6);
    W(0);
    W(5);
    W(Tag(9, i, 8));
  }
  void Tail() {
    W(0x3F800000u);
    Words(10, 0, 2, 1);
    W(1);
    W(0);
    Words(10, 0, 4, 5);
    W(1);
    W(0);
    W(0x80000000u);
    Words(10, 0, 2, 12);
    W(9);
  }
  // A whole stream: the header, then each kind as many times as the loader reads it.
  void Stream(uint32_t start, int32_t c1, int32_t c3, int32_t c7, int32_t c8, uint32_t n1, uint32_t n3,
              uint32_t n7, uint32_t n8) {
    for (const int32_t c : {c1, c3, c7, c8}) W(uint32_t(c));
    for (uint32_t i = 0; i < n1; ++i) R1(i);
    for (uint32_t i = 0; i < 8; ++i) R2(i, start);
    for (uint32_t i = 0; i < n3; ++i) R3(i);
    for (uint32_t i = 0; i < 3; ++i) R45(4, i);
    for (uint32_t i = 0; i < 4; ++i) R45(5, i);
    for (uint32_t i = 0; i < 4; ++i) R6(i);
    for (uint32_t i = 0; i < n7; ++i) R7(i);
    for (uint32_t i = 0; i < n8; ++i) R8(i);
    for (uint32_t i = 0; i < n7; ++i) R9(i);
    Tail();
  }
  std::vector<uint8_t> bytes;
};

class ShadersLayeredTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    PutString(kMaterial + sh::kMaterialName, "layered");
    // The constructor's defaults: every byte 0xEE, so that the loader's writes show.
    Stub(addr::LayeredShader_Construct, [this](vela::PPCContext& c, uint8_t*) {
      PutBytes(c.r3.u32 + 4, std::vector<uint8_t>(layered::kSize - 4, 0xEE));
    });
  }
  uint32_t Load(const StreamBuilder& s, uint32_t start = kStream) {
    PutBytes(start, s.bytes);
    PutU32(start + uint32_t(s.bytes.size()), 0xDDDDDDDDu);
    PutU32(kCursorWord, start);
    return Call(addr::LayeredShader_Load, {kMaterial, kCursorWord});
  }
  uint32_t Cursor() const { return U32(kCursorWord); }
  static uint32_t Tag(uint32_t kind, uint32_t record, uint32_t field) {
    return StreamBuilder::Tag(kind, record, field);
  }
  // True when every byte of [offset, offset + size) of the record still holds the constructor's value.
  bool Untouched(uint32_t record, uint32_t offset, uint32_t size) const {
    for (uint32_t i = 0; i < size; ++i)
      if (U8(record + offset + i) != 0xEE) return false;
    return true;
  }
};

TEST_F(ShadersLayeredTest, CreateAllocatesLabelsStoresTheOwnerAndConstructs) {
  for (const uint32_t owner : {kMaterial, 0u}) {
    ClearCalls();
    const uint32_t block = Block(blocks_);
    EXPECT_EQ(Call(addr::LayeredShader_Create, {owner}), block);
    ExpectShaderAllocation(3328u, owner);
    EXPECT_EQ(U32(block), owner);
    ASSERT_EQ(CallsTo(addr::LayeredShader_Construct).size(), 1u);
    EXPECT_EQ(CallsTo(addr::LayeredShader_Construct)[0].r3(), block);
  }
}

TEST_F(ShadersLayeredTest, CreateWithoutABlockWritesNothing) {
  fail_alloc_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::LayeredShader_Create, {kMaterial}), 0u);
  EXPECT_TRUE(CallsTo(addr::LayeredShader_Construct).empty());
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersLayeredTest, EmptyCountsRead504BytesAndLeaveTheCountedRecords) {
  StreamBuilder s;
  s.Stream(kStream, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(s.bytes.size(), 504u);
  const auto before = Snapshot();
  const uint32_t r = Load(s);
  EXPECT_EQ(Cursor(), kStream + 504);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(r + 4 + 4 * i), 0u);
  EXPECT_TRUE(Untouched(r, layered::kR1First, 112));
  EXPECT_TRUE(Untouched(r, layered::kR3First, 8 * 52));
  EXPECT_TRUE(Untouched(r, layered::kR7First, 16 * 104));
  EXPECT_TRUE(Untouched(r, layered::kR8First, 4 * 16));
  EXPECT_TRUE(Untouched(r, layered::kR9First, 16 * 32));
  // The fixed kinds and the tail are filled.
  EXPECT_EQ(U32(r + 132), Tag(2, 0, 0));
  EXPECT_EQ(U32(r + 132 + 7 * 36 + 24), Tag(2, 7, 5));
  EXPECT_EQ(U32(r + 836 + 2 * 20 + 16), Tag(4, 2, 4));
  EXPECT_EQ(U32(r + 896 + 3 * 20 + 4), Tag(5, 3, 1));
  EXPECT_EQ(U32(r + 976 + 3 * 16 + 12), Tag(6, 3, 3));
  EXPECT_EQ(U32(r + 3280), 0x3F800000u);
  EXPECT_EQ(U32(r + 3320), Tag(10, 0, 13));
  EXPECT_EQ(U8(r + 3324), 1);
  // The record is not linked anywhere and the owner is the material.
  EXPECT_EQ(U32(r), kMaterial);
  const auto changes = before.ChangesOutside(
      {{r, layered::kSize}, {kCursorWord, 4}, {kStream, 508}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersLayeredTest, EveryKindOfValueLandsInItsField) {
  StreamBuilder s;
  s.Stream(kStream, 2, 8, 3, 1, 2, 8, 4, 2);
  const uint32_t r = Load(s);
  EXPECT_EQ(Cursor(), kStream + uint32_t(s.bytes.size()));
  // The stored counts are the values read, also the odd ones read in pairs.
  EXPECT_EQ(U32(r + 4), 2u);
  EXPECT_EQ(U32(r + 8), 8u);
  EXPECT_EQ(U32(r + 12), 3u);
  EXPECT_EQ(U32(r + 16), 1u);
  // R1: words, a flag word 0x100 stored as 1, low bytes; the constructor's bytes +0 and +8 stay.
  const uint32_t r1 = r + layered::kR1First + 56;
  EXPECT_EQ(U32(r1 + 4), Tag(1, 1, 0));
  EXPECT_EQ(U32(r1 + 12), Tag(1, 1, 1));
  EXPECT_EQ(U8(r1 + 16), 1);
  EXPECT_EQ(U8(r1 + 17), 0x78);
  EXPECT_EQ(U32(r1 + 32), Tag(1, 1, 7));
  EXPECT_EQ(U8(r1 + 36), 0);
  EXPECT_EQ(U8(r1 + 37), 0x01);
  EXPECT_EQ(U32(r1 + 52), Tag(1, 1, 13));
  EXPECT_EQ(U8(r1 + 0), 0xEE);
  EXPECT_EQ(U8(r1 + 8), 0xEE);
  // R2: the three single bytes.
  const uint32_t r2 = r + 132 + 5 * 36;
  EXPECT_EQ(U32(r2 + 24), Tag(2, 5, 5));
  EXPECT_EQ(U8(r2 + 20), 0x25);
  EXPECT_EQ(U8(r2 + 28), 1);
  EXPECT_EQ(U32(r2 + 32), 0x00000080u);
  // R3: flag words of 1, 0x10000 and 0xFFFFFFFF are 1; the halves.
  const uint32_t r3 = r + layered::kR3First + 7 * 52;
  EXPECT_EQ(U8(r3 + 0), 1);
  EXPECT_EQ(U16(r3 + 2), 0x3307);
  EXPECT_EQ(U16(r3 + 4), 0xFFFF);
  EXPECT_EQ(U32(r3 + 8), Tag(3, 7, 3));
  EXPECT_EQ(std::vector<uint8_t>({U8(r3 + 12), U8(r3 + 13), U8(r3 + 14), U8(r3 + 15)}),
            (std::vector<uint8_t>{0, 1, 1, 1}));
  EXPECT_EQ(U32(r3 + 40), Tag(3, 7, 14));
  EXPECT_EQ(U8(r3 + 44), 1);
  EXPECT_EQ(U32(r3 + 48), Tag(3, 7, 16));
  // An R7 count of 3 reads four R7 and four R9 records; an R8 count of 1 reads two.
  const uint32_t r7 = r + layered::kR7First + 3 * 104;
  EXPECT_EQ(U8(r7 + 0), 1);
  EXPECT_EQ(U32(r7 + 52), Tag(7, 3, 13));
  EXPECT_EQ(U8(r7 + 56), 0);
  EXPECT_EQ(U32(r7 + 88), Tag(7, 3, 22));
  EXPECT_EQ(U8(r7 + 92), 1);
  EXPECT_EQ(U32(r7 + 100), Tag(7, 3, 25));
  EXPECT_TRUE(Untouched(r, layered::kR7First + 4 * 104, 104));
  EXPECT_EQ(U32(r + layered::kR8First + 16 + 12), Tag(8, 1, 3));
  EXPECT_TRUE(Untouched(r, layered::kR8First + 32, 16));
  const uint32_t r9 = r + layered::kR9First + 3 * 32;
  EXPECT_EQ(U32(r9 + 20), Tag(9, 3, 5));
  EXPECT_EQ(U8(r9 + 24), 0);
  EXPECT_EQ(U8(r9 + 25), 1);
  EXPECT_EQ(U32(r9 + 28), Tag(9, 3, 8));
  EXPECT_TRUE(Untouched(r, layered::kR9First + 4 * 32, 32));
  // The tail.
  EXPECT_EQ(std::vector<uint8_t>({U8(r + 3292), U8(r + 3293), U8(r + 3312), U8(r + 3313), U8(r + 3314)}),
            (std::vector<uint8_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(U32(r + 3308), Tag(10, 0, 8));
}

struct CountCase {
  int32_t c1, c3, c7, c8;
  uint32_t n1, n3, n7, n8;  // records in the stream
  int32_t s1, s3, s7, s8;   // counts stored
};

TEST_F(ShadersLayeredTest, CountsReadInPairsNegativeOrPastTheCapacity) {
  const CountCase cases[] = {
      {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1},
      {0, 0, 16, 4, 0, 0, 16, 4, 0, 0, 16, 4},
      {0, 0, 15, 3, 0, 0, 16, 4, 0, 0, 15, 3},
      {-1, -5, -1, -1, 0, 0, 0, 0, -1, -5, -1, -1},
      {3, 9, 17, 5, 2, 8, 16, 4, 2, 8, 16, 4},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 2, 8, 16, 4, 2, 8, 16, 4},
  };
  for (const auto& c : cases) {
    StreamBuilder s;
    s.Stream(kStream, c.c1, c.c3, c.c7, c.c8, c.n1, c.n3, c.n7, c.n8);
    const auto before = Snapshot();
    const uint32_t r = Load(s);
    EXPECT_EQ(Cursor(), kStream + uint32_t(s.bytes.size())) << c.c1 << " " << c.c3 << " " << c.c7 << " " << c.c8;
    EXPECT_EQ(std::vector<int32_t>({int32_t(U32(r + 4)), int32_t(U32(r + 8)), int32_t(U32(r + 12)),
                                    int32_t(U32(r + 16))}),
              (std::vector<int32_t>{c.s1, c.s3, c.s7, c.s8}));
    EXPECT_EQ(U32(r + 3320), Tag(10, 0, 13)) << "the tail follows the records read";
    const auto changes = before.ChangesOutside({{r, layered::kSize},
                                                {kCursorWord, 4},
                                                {kStream, uint32_t(s.bytes.size()) + 4},
                                                {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ShadersLayeredTest, SecondKindRecordsRealignACursorOffAMultipleOfFour) {
  const uint32_t start = kStream + 2;
  StreamBuilder s;
  s.Stream(start, 0, 0, 0, 0, 0, 0, 0, 0);
  // The first record takes 27 bytes and 3 of padding, the others 28 each.
  ASSERT_EQ(s.bytes.size(), 504u + 2u);
  const uint32_t r = Load(s, start);
  EXPECT_EQ(Cursor(), start + 506);
  EXPECT_EQ(U32(r + 132 + 36), Tag(2, 1, 0));
  EXPECT_EQ(U32(r + 3320), Tag(10, 0, 13));
}

TEST_F(ShadersLayeredTest, LoadWithoutABlockStillStepsOverTheRecord) {
  fail_alloc_ = true;
  StreamBuilder s;
  s.Stream(kStream, 2, 1, 1, 1, 2, 1, 2, 2);
  const auto before = Snapshot();
  EXPECT_EQ(Load(s), 0u);
  EXPECT_EQ(Cursor(), kStream + uint32_t(s.bytes.size()));
  const auto changes = before.ChangesOutside(
      {{kStream, uint32_t(s.bytes.size()) + 4}, {kCursorWord, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersLayeredTest, PresetsAreFiveDistinctRecordsWithoutOwner) {
  Call(addr::LayeredShader_CreatePresets, {});
  const auto init = CallsTo(addr::LayeredShader_InitPreset);
  ASSERT_EQ(init.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(U32(sh::kLayeredPresets + 4 * i), Block(i));
    EXPECT_EQ(U32(Block(i)), 0u);
    EXPECT_EQ(init[i].r3(), Block(i));
    EXPECT_EQ(init[i].r4(), i);
    EXPECT_EQ(CallsTo(kAllocRoutine)[i].r6(), 0u);
  }
}

TEST_F(ShadersLayeredTest, APresetWithoutABlockIsNotInitialised) {
  fail_alloc_ = true;
  PutU32(sh::kLayeredPresets, 0x12345678u);
  Call(addr::LayeredShader_CreatePresets, {});
  EXPECT_TRUE(CallsTo(addr::LayeredShader_InitPreset).empty());
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32(sh::kLayeredPresets + 4 * i), 0u);
}

TEST_F(ShadersLayeredTest, SaveEntryContinuesInTheSaver) {
  Call(addr::LayeredShader_SaveThunk, {0x54002000u, 0x54003000u});
  ASSERT_EQ(CallsTo(addr::LayeredShader_Save).size(), 1u);
  EXPECT_EQ(CallsTo(addr::LayeredShader_Save)[0].r3(), 0x54002000u);
  EXPECT_EQ(CallsTo(addr::LayeredShader_Save)[0].r4(), 0x54003000u);
  EXPECT_EQ(CallsTo(addr::LayeredShader_Save)[0].lr, kTestReturn);
}

}  // namespace
