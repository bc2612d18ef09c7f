// The frame arena's buffer switching, the display words and small helpers, and the RenderResource class.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/guest/platform/render/render_fixture.h"

namespace render_test {
namespace {

// Calls the frame arena, display and resource routines by guest address and checks the memory and
// registers they leave. The arena is two adjoining 64 KiB buffers: a reset points cursor and limit
// at the one the index selects, a flip toggles the index and zeroes the cursor, and an overflow
// changes buffers if a frame is open and the current buffer has been used. The resource tests
// replace the freeing routines with stubs, so the order and arguments of the frees can be read
// back.
constexpr uint32_t kLimit = 0x83E3D8F8, kCursor = 0x83E3D8FC, kIndex = 0x83E3D900, kFrameOpen = 0x83E5DA53;

TEST_F(RenderTest, ArenaResetFlipAndOverflow) {
  // Index 1 selects the second buffer: 0x83E3D908 + 0x10000 = 0x83E4D908 for the cursor, and
  // another 0x10000 for the limit.
  PutU32(kIndex, 1);
  CallGuest(0x823F3DC0);
  EXPECT_EQ(U32(kCursor), 0x83E4D908u);
  EXPECT_EQ(U32(kLimit), 0x83E5D908u);
  CallGuest(0x823F3DF0);
  EXPECT_EQ(U32(kIndex), 0u);
  EXPECT_EQ(U32(kCursor), 0u);
  CallGuest(0x823F3DF0);
  EXPECT_EQ(U32(kIndex), 1u);
  EXPECT_EQ(U32(kLimit), 0x83E5D908u) << "a flip leaves the limit";
}

struct OverflowCase {
  const char* name;
  uint8_t frame_open;
  uint32_t index, cursor;
  uint32_t index_after, cursor_after, limit_after;
};

class ArenaOverflowTest : public RenderTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(ArenaOverflowTest, SwitchesOnlyWhenItHelps) {
  const OverflowCase& c = GetParam();
  PutU8(kFrameOpen, c.frame_open);
  PutU32(kIndex, c.index);
  PutU32(kCursor, c.cursor);
  // A marker value: finding it afterwards shows that the overflow left the limit alone, while a
  // switch replaces it with the end of the new buffer.
  PutU32(kLimit, 0x12345678);
  ctx().r3.u64 = 0xABCD;
  CallGuest(0x823F3EA0);
  EXPECT_EQ(U32(kIndex), c.index_after);
  EXPECT_EQ(U32(kCursor), c.cursor_after);
  EXPECT_EQ(U32(kLimit), c.limit_after);
  EXPECT_EQ(ctx().r3.u64, 0xABCDu) << "r3 is preserved";
}

// In BufferEmpty the cursor is still at the buffer's start, 0x83E3D908, so the other buffer would
// offer no more room and nothing changes. From 0x83E3E000 the same call moves to index 1, with
// cursor 0x83E4D908 and limit 0x83E5D908.
INSTANTIATE_TEST_SUITE_P(Cases, ArenaOverflowTest,
                         ::testing::Values(OverflowCase{"FrameClosed", 0, 0, 0x83E3E000, 0, 0x83E3E000, 0x12345678},
                                           OverflowCase{"BufferEmpty", 1, 0, 0x83E3D908, 0, 0x83E3D908, 0x12345678},
                                           OverflowCase{"SwitchFromZero", 1, 0, 0x83E3E000, 1, 0x83E4D908, 0x83E5D908},
                                           OverflowCase{"SwitchFromOne", 1, 1, 0x83E4E000, 0, 0x83E3D908, 0x83E4D908}),
                         [](const ::testing::TestParamInfo<OverflowCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RenderTest, DisplayWords) {
  PutU8(0x83E5DA11, 1);
  CallGuest(0x823F3E10);
  EXPECT_EQ(ctx().r3.u64, 1u);
  ctx().r3.u64 = 2;
  ctx().r4.u64 = 0x400000;
  CallGuest(0x823F3E20);
  EXPECT_EQ(U32(0x83E5DA34), 2u);
  EXPECT_EQ(U32(0x83A38B30), 0x400000u);
  PutU8(kFrameOpen, 1);
  CallGuest(0x823F3E38);
  EXPECT_EQ(ctx().r3.u64, 1u);
  PutU32(0x83A38B18, 1280);
  PutU32(0x83A38B1C, 720);
  CallGuest(0x823F3F00);
  EXPECT_EQ(ctx().r3.u64, 1280u);
  CallGuest(0x823F3F10);
  EXPECT_EQ(ctx().r3.u64, 720u);
  // This constant goes to the addresses in r3 and r6, the next one to those in r4 and r5; the
  // unequal values -2 and 3 would expose a swap.
  PutFloat(0x8200E278, -2);
  PutFloat(0x82004A50, 3);
  ctx().r3.u64 = 0x40000000;
  ctx().r4.u64 = 0x40000004;
  ctx().r5.u64 = 0x40000008;
  ctx().r6.u64 = 0x4000000C;
  CallGuest(0x823F3E78);
  EXPECT_EQ(Float(0x40000000), -2.0f);
  EXPECT_EQ(Float(0x40000004), 3.0f);
  EXPECT_EQ(Float(0x40000008), 3.0f);
  EXPECT_EQ(Float(0x4000000C), -2.0f);
  PutFloat(0x82000A20, 16.0f / 9.0f);
  PutFloat(0x82000A24, 4.0f / 3.0f);
  PutU8(0x83E5DA12, 1);
  CallGuest(0x823F3F80);
  // The constant is stored as a single, so the expected value is the float quotient widened to
  // double; 16.0 / 9.0 computed in double would differ in the low bits.
  EXPECT_EQ(ctx().f1.f64, double(16.0f / 9.0f));
  PutU8(0x83E5DA12, 0);
  CallGuest(0x823F3F80);
  EXPECT_EQ(ctx().f1.f64, double(4.0f / 3.0f));
}

TEST_F(RenderTest, PixelAspect) {
  PutU32(0x83A38B18, 600);
  PutU32(0x83A38B1C, 400);
  // The results fit this ratio divided by width over height: 1.5 / (600 / 400) = 1. A zero height
  // makes the divisor infinite and the result 0.
  PutFloat(0x83E5DA2C, 1.5f);
  CallGuest(0x823F3F20);
  EXPECT_EQ(ctx().f1.f64, 1.0);
  PutU32(0x83A38B1C, 0);
  CallGuest(0x823F3F20);
  EXPECT_EQ(ctx().f1.f64, 0.0);
  PutU32(0x83A38B18, 0);
  CallGuest(0x823F3F20);
  // Compared by bits, since a NaN is unequal to itself and the clear sign bit matters.
  EXPECT_EQ(ctx().f1.u64, 0x7FF8000000000000ull) << "0 / 0 gives the console's positive NaN";
}

TEST_F(RenderTest, ParamBlockStoresSingles) {
  ctx().r3.u64 = 0x101;
  SetF(1, 0.1);
  SetF(2, 2);
  SetF(3, 3);
  SetF(4, 4);
  SetF(5, 5);
  CallGuest(0x823F41F0);
  EXPECT_EQ(U8(0x83E5DA51), 1u);
  EXPECT_EQ(Float(0x83A38B48), 0.1f);
  EXPECT_EQ(Float(0x83A38B4C), 2.0f);
  EXPECT_EQ(Float(0x83E5DA54), 3.0f);
  EXPECT_EQ(Float(0x83A38B50), 4.0f);
  EXPECT_EQ(Float(0x83A38B54), 5.0f);
}

TEST_F(RenderTest, ResourceByteAndBaseDestructor) {
  constexpr uint32_t kObject = 0x40000000;
  ctx().r3.u64 = kObject;
  // The setter keeps the low byte, A7, and the getter returns it zero-extended, not as a negative
  // number.
  ctx().r4.u64 = 0x1A7;
  CallGuest(0x823F4230);
  EXPECT_EQ(U8(kObject + 4), 0xA7u);
  ctx().r3.u64 = kObject;
  CallGuest(0x823F4228);
  EXPECT_EQ(ctx().r3.u64, 0xA7u);

  Stub(0x8242D390);  // Mem_DeleteObject
  PutU32(kObject, 0x8200E2BC);
  ctx().r3.u64 = kObject;
  // r4 decides about deletion: with 0 the table pointer changes to 0x8200E27C and the object stays
  // allocated; with 1 its address also goes to Mem_DeleteObject.
  ctx().r4.u64 = 0;
  CallGuest(0x823F4238);
  EXPECT_EQ(U32(kObject), 0x8200E27Cu);
  EXPECT_TRUE(CallsTo(0x8242D390).empty());
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 1;
  CallGuest(0x823F4238);
  ASSERT_EQ(CallsTo(0x8242D390).size(), 1u);
  EXPECT_EQ(CallsTo(0x8242D390)[0].r3(), kObject);
  EXPECT_EQ(ctx().r3.u64, kObject);
}

class ResourceTest : public RenderTest {
 protected:
  static constexpr uint32_t kObject = 0x40000000;
  void SetUp() override {
    RenderTest::SetUp();
    Stub(0x823F8C18);  // Texture_FreeMemory
    Stub(0x8242D390);  // Mem_DeleteObject
  }
};

TEST_F(ResourceTest, ConstructGivesTheInitialRecord) {
  // The 0xEE fill exposes bytes the constructor leaves out, and 0x170 bytes reach past the record
  // so that the check at +0x162 can catch an overrun.
  vela::GuestFill(base(), kObject, 0xEE, 0x170);
  ctx().r3.u64 = kObject;
  CallGuest(0x823F6470);
  EXPECT_EQ(ctx().r3.u64, kObject);
  EXPECT_EQ(U32(kObject), 0x8200E2BCu);
  EXPECT_EQ(U8(kObject + 4), 0u);
  for (uint32_t i = 0; i < 6; ++i) {
    // Six layers of 32 bytes start at +0x48; the last covers +0xE8 to +0x107, so the next field
    // begins at +0x108.
    const uint32_t layer = kObject + 0x48 + 32 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(Bytes(layer, 16), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Float(layer + 16 + 4 * k), 1.0f);
  }
  EXPECT_EQ(U32(kObject + 0x108), 3u);
  EXPECT_EQ(U32(kObject + 0x10C), 0u);
  EXPECT_EQ(U32(kObject + 0x110), 0u);
  EXPECT_EQ(U32(kObject + 0x114), 10u);
  EXPECT_EQ(Float(kObject + 0x118), 1.0f);
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(Float(kObject + 0x11C + 4 * k), 1.0f);
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(Float(kObject + 0x13C + 4 * k), 0.0f);
  EXPECT_EQ(U32(kObject + 0x15C), 0u);
  EXPECT_EQ(U8(kObject + 0x160), 0u);
  EXPECT_EQ(U8(kObject + 0x161), 0u);
  EXPECT_EQ(U8(kObject + 0x162), 0xEEu) << "the record ends at +0x161 and two spare bytes";
  const auto identity = CallsTo(kTextureTransformSetIdentity);
  ASSERT_EQ(identity.size(), 2u);
  EXPECT_EQ(identity[0].r3(), kObject);
  EXPECT_EQ(identity[0].r4(), 0u);
  EXPECT_EQ(identity[1].r4(), 1u);
}

TEST_F(ResourceTest, DestructFreesTheExtraTextureFirstThenLayersDownward) {
  ctx().r3.u64 = kObject;
  CallGuest(0x823F6470);
  // A layer's texture word is at +4, so layer 2 has it at 0x48 + 64 + 4 = +0x8C. The other layers
  // keep the null from construction and must be skipped, hence three frees.
  PutU32(kObject + 0x48 + 32 * 2 + 4, 0x50002000);  // layer 2
  PutU32(kObject + 0x48 + 32 * 5 + 4, 0x50005000);  // layer 5
  PutU32(kObject + 0x10C, 0x50009000);              // extra texture
  ctx().r3.u64 = kObject;
  CallGuest(0x823F65C0);
  const auto frees = CallsTo(0x823F8C18);
  ASSERT_EQ(frees.size(), 3u);
  EXPECT_EQ(frees[0].r3(), 0x50009000u);
  EXPECT_EQ(frees[1].r3(), 0x50005000u);
  EXPECT_EQ(frees[2].r3(), 0x50002000u);
  EXPECT_EQ(U32(kObject), 0x8200E27Cu);
  EXPECT_EQ(U32(kObject + 0x10C), 0x50009000u) << "the words are not cleared";
}

TEST_F(ResourceTest, FreshResourceFreesNothingAndDeletingDestructorHonoursTheFlag) {
  ctx().r3.u64 = kObject;
  CallGuest(0x823F6470);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0;
  CallGuest(0x823F6648);
  EXPECT_TRUE(CallsTo(0x823F8C18).empty());
  EXPECT_TRUE(CallsTo(0x8242D390).empty());
  EXPECT_EQ(ctx().r3.u64, kObject);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 1;
  CallGuest(0x823F6648);
  ASSERT_EQ(CallsTo(0x8242D390).size(), 1u);
  EXPECT_EQ(CallsTo(0x8242D390)[0].r3(), kObject);
}

}  // namespace
}  // namespace render_test
