// The stage block's code maps and its parameter writes by identifier, in the three variants, on a block of
// distinct bytes: each write changes exactly the bytes of its field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/guest/assets/render_blocks_fixture.h"

namespace {

using namespace render_blocks_test;

// Checks a material block's parameter setters, reached by guest address, and the code conversions
// they depend on. Most setter tests fill the block with known bytes, take a snapshot, make one
// call, then compare the field and look for changes elsewhere, so the fill must come before the
// snapshot. A table of writes runs through the three setter variants. Separate tests cover what
// that table leaves out: factor order, where variant 2 differs, switches that share a byte, and
// the pass class, which is copied on to the owner shader.
constexpr uint32_t kSetters[] = {addr::StageBlock_SetParam1, addr::StageBlock_SetParam2, addr::StageBlock_SetParam3};

// One write of a parameter: the bytes it must leave at an offset of the block (the rest unchanged).
struct Write {
  const char* what;
  // Signed, because the table also tries -1, which must be ignored like the other ids outside the
  // range.
  int32_t id;
  // The raw argument word; float parameters are passed as their bit pattern through Bits().
  uint32_t value;
  // Counted from the start of the block; not used when bytes is empty.
  uint32_t offset;
  std::vector<uint8_t> bytes;  // empty: the block is left as it was
};

// Guest memory is big-endian, so expected fields are spelled out high byte first: 640 becomes 02
// 80.
std::vector<uint8_t> Be16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
std::vector<uint8_t> Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

class RenderBlocksStageTest : public RenderBlocksTest {
 protected:
  void CheckWrites(uint32_t setter, const std::vector<Write>& writes) {
    for (const auto& w : writes) {
      // Refilled for each write, so no case sees what an earlier one left behind.
      FillBlock(kBlock, stage::kSize, kOwner);
      const auto before = Snapshot();
      // The id is sign-extended to the full 64-bit register, so -1 arrives as all ones and not as
      // 0xFFFFFFFF.
      Call(setter, {kBlock, uint64_t(int64_t(w.id)), w.value});
      const auto changes = before.Changes();
      if (w.bytes.empty()) {
        EXPECT_TRUE(changes.empty()) << w.what << ": " << pugil::testing::DescribeChanges(changes);
        continue;
      }
      EXPECT_EQ(Bytes(kBlock + w.offset, uint32_t(w.bytes.size())), w.bytes) << setter << " " << w.what;
      // Catches a store that is too wide: a 16-bit field written as 32 bits could hold the right
      // first bytes and still spoil its neighbour.
      const auto outside = before.ChangesOutside({{kBlock + w.offset, uint32_t(w.bytes.size())}});
      EXPECT_TRUE(outside.empty()) << w.what << ": " << pugil::testing::DescribeChanges(outside);
    }
  }
};

// Out-of-range indices take a fixed fallback: 0x8006 for equations, 0 for factors. The same code
// can have two indices: 0x0302 is 6 in the paired order and 4 in the natural one.
TEST_F(RenderBlocksStageTest, BlendCodesConvertBothWaysInEachFactorOrder) {
  EXPECT_EQ(rb::BlendEquation_FromIndex(8), 0x8006u);
  EXPECT_EQ(rb::BlendEquation_FromIndex(0xFFFFFFFFu), 0x8006u);
  EXPECT_EQ(rb::BlendEquation_FromIndex(7), 0xF007u);
  EXPECT_EQ(rb::BlendEquation_ToIndex(0x8009), 0u);
  EXPECT_EQ(rb::BlendEquation_ToIndex(0xF007), 7u);
  EXPECT_EQ(rb::BlendEquation_ToIndex(0x1800A), 3u);  // only the low 16 bits count
  EXPECT_EQ(rb::BlendFactor_FromIndexPaired(4), 0x0306u);
  EXPECT_EQ(rb::BlendFactor_FromIndexNatural(4), 0x0302u);
  EXPECT_EQ(rb::BlendFactor_FromIndexPaired(15), 0u);
  EXPECT_EQ(rb::BlendFactor_ToIndexPaired(0x0302), 6u);
  EXPECT_EQ(rb::BlendFactor_ToIndexNatural(0x0302), 4u);
  EXPECT_EQ(rb::BlendFactor_ToIndexPaired(0x0309), 0u);
  EXPECT_EQ(rb::BlendFactor_ToIndexNatural(0x0309), 0u);
  // The round trip also proves the codes distinct, since two indices sharing a code could not both
  // come back.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(rb::BlendEquation_ToIndex(rb::BlendEquation_FromIndex(i)), i);
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(rb::BlendFactor_ToIndexPaired(rb::BlendFactor_FromIndexPaired(i)), i);
    EXPECT_EQ(rb::BlendFactor_ToIndexNatural(rb::BlendFactor_FromIndexNatural(i)), i);
  }
  // The two orders differ only at indices 4 to 9.
  for (uint32_t i = 0; i < 15; ++i) {
    // Checked in both directions: indices 4 to 9 must each differ, and the others must agree.
    EXPECT_EQ(rb::BlendFactor_FromIndexPaired(i) == rb::BlendFactor_FromIndexNatural(i), i < 4 || i > 9) << i;
  }
}

// 0x105 must act as 5 and 0xFFFFFF02 as 2. Codes 9 and 255 give the same results as code 0, and
// only code 1 among the low bytes tried gives filter 0.
TEST_F(RenderBlocksStageTest, TextureStageCodesMapToDeviceValuesByTheirLowByte) {
  const struct {
    uint32_t code, address, filter;
  } cases[] = {{0, 0, 1}, {1, 0, 0},     {2, 1, 1}, {3, 2, 1}, {4, 6, 1},     {5, 2, 1},
               {6, 3, 1}, {7, 7, 1},     {8, 3, 1}, {9, 0, 1}, {255, 0, 1},   {0x105, 2, 1},
               {0x101, 0, 0}, {0xFFFFFF02u, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(addr::TexAddress_FromStored, {c.code}), c.address) << c.code;
    EXPECT_EQ(Call(addr::TexFilter_FromStored, {c.code}), c.filter) << c.code;
  }
}

TEST_F(RenderBlocksStageTest, EachParameterWritesItsOwnFieldInTheStoredForm) {
  // NaN fails every ordered comparison, so a clamp built on comparisons needs a definite outcome
  // for it; the level minimum must store 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Stage n starts at id 953 + 24 * n, so stage 5's wrap V is 1077.
  const uint32_t s0 = stage::kRecords, s5 = stage::kRecords + 5 * stage::kRecordSize;
  // Levels are stored in 1/256 steps: 2.5 gives 640, and the minimum is held between 0 and 0xC00,
  // which is 12.0. A bias of -1.0 is -256 in 13-bit two's complement, 0x1F00. Colours scale to
  // 0..255 with alpha in the first byte, and 0.5 rounds up to 128. Wraps store the value plus one
  // in a byte, so 255 becomes 0. Logic operations store 0x1500 + value - 1, with 0 meaning off.
  // Filters 1 and 3 ignore the unmapped values tried here, while a bad face or equation takes a
  // default.
  const std::vector<Write> writes = {
      {"program", 934, 0x01020304u, 84, Be32(0x01020304u)},
      {"V0 x", 935, Bits(2.0f), 0, Be32(Bits(2.0f))},
      {"V0 w", 938, Bits(3.0f), 12, Be32(Bits(3.0f))},
      {"V1 x", 939, 7, 16, Be32(7)},
      {"V1 z", 941, 7, 24, Be32(7)},
      {"V2 x", 942, 8, 32, Be32(8)},
      {"V2 z", 944, 8, 40, Be32(8)},
      {"V3 x", 945, 9, 48, Be32(9)},
      {"V4 w", 952, 10, 76, Be32(10)},
      {"level minimum", 953, Bits(2.5f), s0, Be16(640)},
      {"level minimum below", 953, Bits(-3.0f), s0, Be16(0)},
      {"level minimum far above", 953, Bits(1.0e9f), s0, Be16(0xC00)},
      {"level minimum NaN", 953, Bits(nan), s0, Be16(0)},
      {"level maximum", 954, Bits(1.0f), s0 + 2, Be16(256)},
      {"bias negative", 955, Bits(-1.0f), s0 + 8, Be16(0x2000 - 256)},
      {"bias positive", 955, Bits(40.0f), s0 + 8, Be16(0x0800)},
      {"wrap U", 956, 2, s0 + 10, {3}},
      {"wrap W of 255", 958, 255, s0 + 12, {0}},
      {"stage colour R", 959, Bits(1.0f), s0 + 5, {255}},
      {"stage colour A", 962, Bits(0.5f), s0 + 4, {128}},
      {"stage value 1", 963, 0x1FF, s0 + 13, {0xFF}},
      {"filter 1 of 2", 968, 2, s0 + 16, {7}},
      {"filter 1 of 3", 968, 3, s0 + 16, {}},
      {"filter 1 of all bits", 968, 0xFFFFFFFFu, s0 + 16, {}},
      {"filter 2 of 2", 969, 2, s0 + 17, {4}},
      {"filter 3 of 0", 970, 0, s0 + 18, {1}},
      {"filter 3 of 2", 970, 2, s0 + 18, {}},
      {"stage value 3", 971, 4, s0 + 19, {5}},
      {"stage value 4", 972, 0x107, s0 + 20, {7}},
      {"stage 5 wrap V", 953 + 5 * 24 + 4, 6, s5 + 11, {7}},
      {"reference", 1145, Bits(0.25f), 280, Be32(Bits(0.25f))},
      {"colour equation", 1147, 3, 284, Be16(0x800A)},
      {"colour equation out of range", 1147, 8, 284, Be16(0x8006)},
      {"alpha destination factor out of range", 1152, 15, 294, Be16(0)},
      {"blend constant R", 1153, Bits(2.0f), 297, {255}},
      {"blend constant R negative", 1153, Bits(-0.5f), 297, {0}},
      {"blend constant A", 1156, Bits(0.5f), 296, {128}},
      {"logic off", 1157, 0, 308, Be16(0)},
      {"logic clear", 1157, 1, 308, Be16(0x1500)},
      {"logic set", 1157, 16, 308, Be16(0x150F)},
      {"compare", 1158, 3, 306, Be16(0x203)},
      {"switch 1 on", 1163, 0x100, 311, {1}},
      {"switch 1 off", 1163, 0, 311, {0}},
      {"face back", 1164, 2, 304, Be16(0x405)},
      {"face out of range", 1164, 9, 304, Be16(0x405)},
      {"face none", 1164, 0, 304, Be16(0)},
      {"switch 2", 1165, 5, 312, {1}},
      {"switch 3", 1166, 0, 313, {0}},
      {"below the range", 933, 1, 0, {}},
      {"above the range", 1167, 1, 0, {}},
      {"zero", 0, 1, 0, {}},
      {"negative", -1, 1, 0, {}},
  };
  // One table fits the three variants because its only factor write uses index 15, which gives 0
  // in either order.
  for (const uint32_t setter : kSetters) CheckWrites(setter, writes);
}

// Index 4 is used because the two orders disagree there.
TEST_F(RenderBlocksStageTest, FactorIndicesNameTheirVariantsOrder) {
  const struct {
    uint32_t setter;
    uint16_t code;
  } cases[] = {{addr::StageBlock_SetParam1, 0x0306}, {addr::StageBlock_SetParam2, 0x0302},
               {addr::StageBlock_SetParam3, 0x0306}};
  for (const auto& c : cases) {
    for (const int32_t id : {1148, 1149, 1151, 1152}) {
      // The fields are two bytes apart in id order: 1148 is at 286 and 1152 at 294. Id 1150 is
      // skipped because its field at 290 holds an equation, tested below.
      const uint32_t offset = 286 + 2 * uint32_t(id - 1148);
      FillBlock(kBlock, stage::kSize, kOwner);
      // Cleared before each id, so the converter count after the loop covers the write to 1152
      // alone.
      ClearCalls();
      Call(c.setter, {kBlock, uint64_t(id), 4});
      EXPECT_EQ(U16(kBlock + offset), c.code) << c.setter << " " << id;
    }
    // Only variant 2 asks the natural-order converters.
    EXPECT_EQ(CallsTo(addr::BlendFactor_ToCode).size(), c.setter == addr::StageBlock_SetParam2 ? 1u : 0u);
    Call(c.setter, {kBlock, 1150, 2});
    EXPECT_EQ(U16(kBlock + 290), 0x8008u);
    EXPECT_EQ(CallsTo(addr::BlendEquation_ToCode).size(), c.setter == addr::StageBlock_SetParam2 ? 1u : 0u);
  }
}

// These switches share a byte with other bits that must survive. With 0x5A and mask 8, a zero
// value leaves 0x52 and a nonzero one leaves 0x5A.
TEST_F(RenderBlocksStageTest, SwitchParametersChangeOnlyTheirBit) {
  const uint32_t s3 = stage::kRecords + 3 * stage::kRecordSize;
  const struct {
    int32_t id;
    uint32_t offset;
    uint8_t mask;
  } cases[] = {{1159, 301, 1}, {1160, 302, 1}, {1161, 303, 1}, {1162, 300, 1},
               {953 + 3 * 24 + 12, s3 + 15, 1}, {953 + 3 * 24 + 14, s3 + 15, 4},
               {953 + 3 * 24 + 20, s3 + 21, 1}, {953 + 3 * 24 + 23, s3 + 21, 8}, {1144, 88 + 7 * 24 + 21, 8}};
  for (const auto& c : cases) {
    for (const uint8_t before : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x5A)}) {
      // 0x80000000 shows that the whole word is tested against zero, not just its low byte.
      for (const uint32_t value : {0u, 1u, 0x80000000u}) {
        FillBlock(kBlock, stage::kSize, kOwner);
        PutU8(kBlock + c.offset, before);
        // Taken after the byte is seeded, or the seeding itself would count as a change.
        const auto snapshot = Snapshot();
        Call(addr::StageBlock_SetParam1, {kBlock, uint64_t(c.id), value});
        const uint8_t expected = value != 0 ? before | c.mask : before & ~c.mask;
        EXPECT_EQ(U8(kBlock + c.offset), expected) << c.id << " " << int(before) << " " << value;
        EXPECT_TRUE(snapshot.ChangesOutside({{kBlock + c.offset, 1}}).empty()) << c.id;
      }
    }
  }
}

// The block keeps the low byte as given, but the owner gets only 2 or 3, and 1 for the rest: 9 is
// stored as 9 and reported as 1.
TEST_F(RenderBlocksStageTest, ThePassClassReachesTheOwnerShader) {
  const struct {
    uint32_t value;
    uint8_t stored, owner_class;
  } cases[] = {{3, 3, 3}, {2, 2, 2}, {9, 9, 1}, {0, 0, 1}, {0x103, 3, 3}};
  for (const uint32_t setter : kSetters) {
    for (const auto& c : cases) {
      FillBlock(kBlock, stage::kSize, kOwner);
      // Seeded with values the call must replace, so a missing owner write cannot pass unnoticed.
      PutU8(kOwner + rb::kShaderPassClass, 0xEE);
      PutU8(kOwner + rb::kShaderPassSet, 0);
      const auto before = Snapshot();
      Call(setter, {kBlock, 1146, c.value});
      EXPECT_EQ(U8(kBlock + stage::kPassClass), c.stored) << c.value;
      EXPECT_EQ(U8(kOwner + rb::kShaderPassClass), c.owner_class) << c.value;
      EXPECT_EQ(U8(kOwner + rb::kShaderPassSet), 1u) << c.value;
      EXPECT_TRUE(before.ChangesOutside({{kBlock + stage::kPassClass, 1}, {kOwner + 13, 2}}).empty());
    }
  }
  // A preset has no owner: the block alone changes.
  FillBlock(kBlock, stage::kSize, 0);
  const auto before = Snapshot();
  Call(addr::StageBlock_SetParam1, {kBlock, 1146, 3});
  EXPECT_TRUE(before.ChangesOutside({{kBlock + stage::kPassClass, 1}}).empty());
}

TEST_F(RenderBlocksStageTest, TheOwnerUpdateReportsClassesTwoAndThreeAndOtherwiseOne) {
  const struct {
    uint8_t stored, owner_class;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {255, 1}};
  for (const auto& c : cases) {
    FillBlock(kBlock, stage::kSize, kOwner);
    PutU8(kBlock + stage::kPassClass, c.stored);
    // A 16-bit zero clears the class byte and the set flag after it together.
    PutU16(kOwner + rb::kShaderPassClass, 0);
    const auto before = Snapshot();
    CallRoutine(rb::StageBlock_SyncOwner, {kBlock});
    EXPECT_EQ(U8(kOwner + rb::kShaderPassClass), c.owner_class) << int(c.stored);
    EXPECT_EQ(U8(kOwner + rb::kShaderPassSet), 1u);
    // The block is not among the exempt ranges: the update may read the stored class but must not
    // alter it.
    EXPECT_TRUE(before.ChangesOutside({{kOwner + 13, 2}}).empty());
  }
  // With owner 0 the update has nowhere to report to, so nothing at all may change.
  FillBlock(kBlock, stage::kSize, 0);
  const auto before = Snapshot();
  CallRoutine(rb::StageBlock_SyncOwner, {kBlock});
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

}  // namespace
