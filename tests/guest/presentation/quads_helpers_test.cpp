// The 2D drawers' small helpers on synthetic guest memory: vector and vertex writers, texture-descriptor
// accessors, colour conversion, reference counts, the current resource group and the byte swaps.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/presentation/quads/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Runs one guest routine at a time on hand-written guest memory and compares the bytes or the r3
// it leaves. Inputs are placed first, then Call sets the registers and enters the routine.
// CallOwning wraps Call in a memory snapshot, so a stray write fails the test even when the result
// itself is right. Routines that lean on game constants get those constants written by the test,
// often with unusual values, which shows that they are loaded from guest memory.
constexpr uint32_t kData = 0x40000000u, kOther = 0x40001000u, kThird = 0x40002000u;
// Vec4_SetScalar loads its last three elements from this word.
constexpr uint32_t kZeroFloat = 0x82000AA0u;

class QuadsHelpersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_quads);
  }
  // Clears the call log and resets the stack pointer first, so that CallsTo reports only what this
  // one call did. The result is the low half of r3 and means something only for routines that
  // return a value.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> ints = {}, std::vector<double> floats = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    guest_calls::SetArguments(ctx(), ints, floats);
    CallGuest(routine);
    return ctx().r3.u32;
  }
  void PutVec(uint32_t at, std::vector<float> v) {
    for (size_t i = 0; i < v.size(); ++i) PutFloat(at + 4 * uint32_t(i), v[i]);
  }
  std::vector<float> Vec(uint32_t at, int n = 4) const {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Float(at + 4 * uint32_t(i)));
    return out;
  }
  // Calls `routine` and checks it changed nothing outside [at, at + size).
  uint32_t CallOwning(uint32_t at, uint32_t size, uint32_t routine, std::vector<uint64_t> ints,
                      std::vector<double> floats = {}) {
    const auto before = Snapshot();
    const uint32_t r3 = Call(routine, ints, floats);
    // The 4 KiB below the stack top is exempt because the routine's own stack frame lies there. A
    // size of 0 allows no change except to that stack area.
    const auto changes = before.ChangesOutside({{at, size}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    return r3;
  }
};

TEST_F(QuadsHelpersTest, ThreeFloatWritersTouchOnlyTheirTwelveBytes) {
  PutU32(kData + 12, 0xDEADBEEFu);
  CallOwning(kData, 12, addr::Vec3Set, {kData}, {1.5, -2.0, 3.25});
  EXPECT_EQ(Vec(kData, 3), (std::vector<float>{1.5f, -2.0f, 3.25f}));
  EXPECT_EQ(U32(kData + 12), 0xDEADBEEFu);

  // The source has a fourth float, 10, and the destination sits four bytes past a 16-byte
  // boundary. A copy done as one 16-byte block would leave 10 at kThird + 16 or spill in front of
  // the destination.
  PutVec(kOther, {7, 8, 9, 10});
  CallOwning(kThird + 4, 12, addr::Vec3Copy, {kThird + 4, kOther});
  EXPECT_EQ(Vec(kThird + 4, 3), (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(U32(kThird + 16), 0u) << "the fourth float stays";

  PutFloat(kOther + 0x40, 42.0f);
  CallOwning(kData + 8, 4, addr::Vec3_SetZFromPtr, {kData, kOther + 0x40});
  EXPECT_EQ(Float(kData + 8), 42.0f);
}

TEST_F(QuadsHelpersTest, VertexColourExchangesTheRedAndBlueBytes) {
  // The top byte stays and the outer two of the lower three change places: 0xAA112233 is stored as
  // 0xAA332211.
  CallOwning(kData + 12, 4, addr::Vertex_SetColor, {kData, 0xAA112233u});
  EXPECT_EQ(Bytes(kData + 12, 4), (std::vector<uint8_t>{0xAA, 0x33, 0x22, 0x11}));
  CallOwning(kData + 16, 8, addr::Vertex_SetTexCoord, {kData}, {0.25, 0.75});
  EXPECT_EQ(Float(kData + 16), 0.25f);
  EXPECT_EQ(Float(kData + 20), 0.75f);
}

// The 16-byte routines ignore the low four bits of every address, as the vector unit does.
TEST_F(QuadsHelpersTest, VectorRoutinesWorkOnAlignedBlocks) {
  const struct {
    const char* what;
    uint32_t routine, constant;
  } constants[] = {{"DB00", addr::Vec4_SetConstDB00, 0x8200DB00u},
                   {"DB10", addr::Vec4_SetConstDB10, 0x8200DB10u},
                   {"DB40", addr::Vec4_SetConstDB40, 0x8200DB40u},
                   {"DB60", addr::Vec4_SetConstDB60, 0x8200DB60u}};
  for (const auto& c : constants) {
    SCOPED_TRACE(c.what);
    // The first word is the block's own address, so the four blocks differ and a routine that
    // loads a neighbour's constant fails.
    PutWords(c.constant, {c.constant, 0x3F800000u, 0xBF800000u, 0x7F7FFFFFu});
    CallOwning(kData, 16, c.routine, {kData + 7});
    EXPECT_EQ(Bytes(kData, 16), Bytes(c.constant, 16));
  }
  PutVec(kOther, {1, 2, 3, 4});
  // Both addresses round down to their block: kThird + 15 to kThird, kOther + 9 to kOther.
  CallOwning(kThird, 16, addr::Vec4Copy, {kThird + 15, kOther + 9});
  EXPECT_EQ(Vec(kThird), (std::vector<float>{1, 2, 3, 4}));

  // With 0.5 in the zero word, the three elements after the scalar come out as 0.5, which a zero
  // built into the routine could not produce.
  PutFloat(kZeroFloat, 0.5f);
  CallOwning(kData, 16, addr::Vec4_SetScalar, {kData + 4}, {9.0});
  EXPECT_EQ(Vec(kData), (std::vector<float>{9, 0.5f, 0.5f, 0.5f}));
}

TEST_F(QuadsHelpersTest, VectorArithmeticElementByElement) {
  PutVec(kOther, {1, 2, 3, 4});
  PutVec(kOther + 16, {0.5f, -1, 10, 4});
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<float> expected;
  } cases[] = {{"sub", addr::Vec4_Sub, {0.5f, 3, -7, 0}},
               {"add", addr::Vec4_Add, {1.5f, 1, 13, 8}},
               {"scale by first", addr::Vec4_ScaleByFirst, {0.5f, 1, 1.5f, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallOwning(kData, 16, c.routine, {kData, kOther, kOther + 16});
    EXPECT_EQ(Vec(kData), c.expected);
  }
  // The destination may be one of the operands.
  Call(addr::Vec4_Add, {kOther, kOther, kOther});
  EXPECT_EQ(Vec(kOther), (std::vector<float>{2, 4, 6, 8}));
  // Denormal operands count as zero, and a denormal result is written as zero.
  const float tiny = std::bit_cast<float>(0x00000010u);
  PutVec(kThird, {tiny, 1, 1, 1});
  PutVec(kThird + 16, {0, tiny, 0, 0});
  Call(addr::Vec4_Add, {kData, kThird, kThird + 16});
  EXPECT_EQ(U32(kData), 0u);
  EXPECT_EQ(Float(kData + 4), 1.0f);
}

TEST_F(QuadsHelpersTest, SelectMaskedTakesTheSourceBitsUnderTheMask) {
  // The last mask word covers only its low half, so selection has to work bit by bit: 0x44444444
  // and 0xDDDDDDDD combine to 0x4444DDDD. Elements with a zero mask keep what the destination
  // held.
  PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0x0000FFFFu});
  PutWords(kData, {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u});
  PutWords(kOther, {0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu, 0xDDDDDDDDu});
  CallOwning(kData, 16, addr::Vec4_SelectMasked, {kData, kOther});
  EXPECT_EQ(U32(kData), 0xAAAAAAAAu);
  EXPECT_EQ(U32(kData + 4), 0x22222222u);
  EXPECT_EQ(U32(kData + 8), 0xCCCCCCCCu);
  EXPECT_EQ(U32(kData + 12), 0x4444DDDDu);
}

TEST_F(QuadsHelpersTest, AccessorsReadTheirFields) {
  // Neighbouring bytes differ, so an expected value pins both the offset and the big-endian order:
  // the width 0x0102 can only come from bytes 0 and 1.
  PutBytes(kData, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xEE, 0x0B, 0x0C, 0x04});
  PutU32(kData + 88, 0xFFFFFFFEu);
  PutU32(kData + 92, 0x12345678u);
  PutU32(0x847FAF4Cu, 0x47000000u);
  const struct {
    const char* what;
    uint32_t routine, expected;
  } cases[] = {{"width", addr::TextureDesc_GetWidth, 0x0102},
               {"height", addr::TextureDesc_GetHeight, 0x0304},
               {"stored width", addr::TextureDesc_GetStoredWidth, 0x0506},
               {"stored height", addr::TextureDesc_GetStoredHeight, 0x0708},
               {"byte 10", addr::TextureDesc_GetByte10, 0xEE},
               {"bits per pixel", addr::TextureDesc_GetBitsPerPixel, 32},
               {"at 4", addr::SubObjectAt4, kData + 4},
               {"at 64", addr::SubObjectAt64, kData + 64},
               {"word 92", addr::Object_GetWord92, 0x12345678u},
               {"count", addr::RefCounted_GetCount, 0xFFFFFFFEu},
               {"UI root", addr::GetGameGlobal847FAF4C, 0x47000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The upper half of r3 starts as all ones. A routine that adds 4 to the whole register, or
    // loads the count 0xFFFFFFFE with sign extension, would leave ones there and fail the 64-bit
    // comparison. Call returns just the low half, hence the direct CallGuest.
    ctx().r3.u64 = 0xFFFFFFFF00000000ull | kData;
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(c.routine);
    EXPECT_EQ(ctx().r3.u64, uint64_t(c.expected)) << "zero-extended";
    // No range is exempt here, so an accessor may not write even to its stack.
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(QuadsHelpersTest, SetFlagBitsOrsIntoWord112) {
  // Bits already set survive: 0x00F0000F with 0x0F000100 gives 0x0FF0010F.
  PutU32(kData + 112, 0x00F0000Fu);
  CallOwning(kData + 112, 4, addr::SetFlagBits112, {kData, 0x0F000100u});
  EXPECT_EQ(U32(kData + 112), 0x0FF0010Fu);
}

TEST_F(QuadsHelpersTest, ReleaseDestroysOnlyOnTheWayFromOneToZero) {
  // The stub only logs the call, so the count word can still be inspected after a destroy.
  Stub(addr::Resource_Destroy);
  // The result is 1 whenever the new count is zero or below, but the destroy happens only at
  // exactly zero, so releasing a count of 0 or -5 does not destroy again. INT32_MIN wraps to
  // INT32_MAX, which is positive and gives 0.
  const struct {
    int32_t count, after;
    uint32_t result;
    bool destroyed;
  } cases[] = {{2, 1, 0, false}, {1, 0, 1, true}, {0, -1, 1, false}, {-5, -6, 1, false}, {100, 99, 0, false},
               {INT32_MIN, INT32_MAX, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    PutU32(kData + 88, uint32_t(c.count));
    ctx().lr = 0;
    EXPECT_EQ(CallOwning(kData + 88, 4, addr::RefCounted_Release, {kData}), c.result);
    EXPECT_EQ(int32_t(U32(kData + 88)), c.after);
    const auto destroys = CallsTo(addr::Resource_Destroy);
    ASSERT_EQ(destroys.size(), c.destroyed ? 1u : 0u);
    if (c.destroyed) EXPECT_EQ(destroys[0].r3(), kData);
  }
}

TEST_F(QuadsHelpersTest, ColourToVectorGoesFromTheLowByteUp) {
  // This word is the scale and the next vector the offset; an element is its byte times the scale
  // plus its offset.
  PutFloat(0x82000BD0u, 0.5f);
  PutVec(0x8200DAF0u, {0.25f, -1, 100, 0});
  CallOwning(kData, 16, addr::ColorU32ToVec4, {kData + 3, 0x00000000u});
  EXPECT_EQ(Vec(kData), (std::vector<float>{0.25f, -1, 100, 0})) << "0 gives the offset vector itself";
  // From the low byte up: 0x02 gives 2 * 0.5 + 0.25 = 1.25, 0x40 gives 32 - 1 = 31, 0x80 gives 64
  // + 100 = 164 and 0xFF gives 127.5.
  CallOwning(kData, 16, addr::ColorU32ToVec4, {kData, 0xFF804002u});
  EXPECT_EQ(Vec(kData), (std::vector<float>{1.25f, 31, 164, 127.5f}));
}

TEST_F(QuadsHelpersTest, ElementColourIsConvertedThroughATemporary) {
  PutFloat(0x82000BD0u, 1.0f);
  PutVec(0x8200DAF0u, {0, 0, 0, 0});
  // With scale 1 and offset 0 the bytes arrive as plain floats. Only the 16 bytes at +160 may
  // change, so the temporary has to live on the stack.
  CallOwning(kData + 160, 16, addr::UIElement_SetColor, {kData, 0x04030201u});
  EXPECT_EQ(Vec(kData + 160), (std::vector<float>{1, 2, 3, 4}));
  // Both names stand for one address, so this test covers the two of them.
  EXPECT_EQ(addr::MakeColorVec4, addr::UIElement_SetColor);
}

TEST_F(QuadsHelpersTest, ConstructArrayCallsTheConstructorPerElementInOrder) {
  constexpr uint32_t kConstructor = 0x82170400u;
  Stub(kConstructor);
  // The count is signed: zero and negative counts construct nothing, where an unsigned loop would
  // take -1 for over four billion elements. Element i lies at kData + 0x30 * i.
  const struct {
    int32_t count;
    std::vector<uint32_t> elements;
  } cases[] = {{3, {kData, kData + 0x30, kData + 0x60}}, {1, {kData}}, {0, {}}, {-1, {}}, {INT32_MIN, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CallOwning(0, 0, addr::ConstructArray, {kData, 0x30, uint32_t(c.count), kConstructor});
    std::vector<uint32_t> got;
    for (const auto& call : CallsTo(kConstructor)) got.push_back(call.r3());
    EXPECT_EQ(got, c.elements);
  }
}

TEST_F(QuadsHelpersTest, CurrentGroupIsTheGivenOneOrTheRoot) {
  // The root word sits directly before the current-group word. Passing 0 copies the root into the
  // current word, and the root itself must not change.
  PutU32(0x83E5EF78u, 0x45000000u);
  CallOwning(0x83E5EF7Cu, 4, addr::ResourceGroup_SetCurrent, {0x46000000u});
  EXPECT_EQ(U32(0x83E5EF7Cu), 0x46000000u);
  CallOwning(0x83E5EF7Cu, 4, addr::ResourceGroup_SetCurrent, {0});
  EXPECT_EQ(U32(0x83E5EF7Cu), 0x45000000u);
}

TEST_F(QuadsHelpersTest, CurrentGroupFollowsTheDataOfImageB) {
  ImageScope scope(guest::Image::TitleUpdate023);
  // Data addresses from 0x83E50000 up to 0x83E60000 move by 0x40, so the root is read from
  // 0x83E5EFB8 and the current group written to 0x83E5EFBC.
  static const guest::DataRelocation kMoved[] = {{0x83E50000u, 0x83E60000u, 0x40}};
  guest::SetDataRelocations({kMoved, 1});
  PutU32(0x83E5EF78u + 0x40, 0x45000000u);
  CallOwning(0x83E5EF7Cu + 0x40, 4, addr::ResourceGroup_SetCurrent, {0});
  EXPECT_EQ(U32(0x83E5EF7Cu + 0x40), 0x45000000u);
}

TEST_F(QuadsHelpersTest, ByteSwapsChangeOnlyTheirBytes) {
  PutBytes(kData, {1, 2, 3, 4, 5, 6});
  // The address is odd, so the swap must cope with unaligned data: 2, 3, 4, 5 become 5, 4, 3, 2
  // while the 1 and 6 on either side stay. The 16-bit swap below then works on this result.
  CallOwning(kData + 1, 4, addr::ByteSwap32InPlace, {kData + 1});
  EXPECT_EQ(Bytes(kData, 6), (std::vector<uint8_t>{1, 5, 4, 3, 2, 6}));
  CallOwning(kData + 4, 2, addr::ByteSwap16InPlace, {kData + 4});
  EXPECT_EQ(Bytes(kData, 6), (std::vector<uint8_t>{1, 5, 4, 3, 6, 2}));
}

}  // namespace
