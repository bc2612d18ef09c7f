// The view matrices of the large text draw and the script function records on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_views_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using element_natives_test::Vec;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

constexpr uint32_t kView = 0x8480BAC0u, kSecond = 0x8480BB90u;
constexpr uint32_t kCopy = 0x8484C0C0u, kCombined = 0x8484C080u, kSkip = 0x83A4EC68u;
constexpr uint32_t kScaleA = 0x8200DB00u, kScaleB = 0x8201EC70u, kMask = 0x8200DB80u;

// Each test runs the real ViewMatrix_PrepareGlobals against stubbed getters and a stubbed
// multiply. The recorded calls therefore show which path was taken, and memory shows what was
// written.
class ViewMatrixTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    // Elements 1 to 16 are all different, so a swapped or shifted element shows up in the copy.
    // Row r starts with 4r + 1.
    for (uint32_t i = 0; i < 16; ++i) PutFloat(kView + 4 * i, float(i + 1));
    for (uint32_t i = 0; i < 16; ++i) PutFloat(kCombined + 4 * i, -1.0f);
    PutVec(kScaleA, {1, 1, 1, 1});
    PutVec(kScaleB, {2, 2, 2, 2});
    PutWords(kMask, {0xFFFFFFFFu, 0, 0, 0});  // the first lane takes the second vector
    StubAnswer(addr::GetEngineGlobal8480BAC0, kView);
    StubAnswer(addr::RenderGlobals_Update, kSecond);
    // The product stand-in writes a marker row and the first element of each input.
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* m) {
      // Fills the sixteen floats at the address in r3 with 100 to 115 and reads no input. The
      // inputs have to be checked through the recorded r4 and r5.
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, 100.0f + float(i));
    });
  }
};

TEST_F(ViewMatrixTest, WithTheSwitchSetTheCopyIsUsedUnscaled) {
  PutU32(kSkip, 1);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::ViewMatrix_PrepareGlobals, {}), kCopy);
  // One call only: with the switch set, neither the second view nor the multiply is asked for.
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::GetEngineGlobal8480BAC0});
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Float(kCopy + 4 * i), float(i + 1)) << i;
  EXPECT_TRUE(Outside(snapshot, {{kCopy, 64}}).empty());
}

TEST_F(ViewMatrixTest, WithoutTheSwitchTheScaledCopyIsCombinedWithTheSecondView) {
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::ViewMatrix_PrepareGlobals, {}), kCombined);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GetEngineGlobal8480BAC0, addr::RenderGlobals_Update,
                                                     addr::Matrix44_Multiply}));
  EXPECT_EQ(Calls()[2].r4(), kCopy);
  EXPECT_EQ(Calls()[2].r5(), kSecond);
  // Only the alignment of the output address is checked, not its value. Where the product ends up
  // is checked through kCombined below.
  EXPECT_EQ(Calls()[2].r3() % 16, 0u);
  for (uint32_t row = 0; row < 4; ++row) {
    const float first = float(4 * row + 1);
    // The mask takes lane 0 from the vector of twos and the other lanes from the vector of ones.
    // Row 1 goes in as 5, 6, 7, 8 and comes out as 10, 6, 7, 8.
    EXPECT_EQ(GetVec(kCopy + 16 * row), (Vec{2 * first, first + 1, first + 2, first + 3})) << row;
  }
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Float(kCombined + 4 * i), 100.0f + float(i)) << i;
  // The 128 bytes cover two neighbouring matrices: the combined one at 0x8484C080 and the copy 64
  // bytes later at 0x8484C0C0.
  EXPECT_TRUE(Outside(snapshot, {{kCombined, 128}}).empty());
}

constexpr uint32_t kSystemWord = 0x83C1A8B8u, kStrideWord = 0x84817E7Cu;
constexpr uint32_t kSystem = kData, kSlots = kData + 0x1000, kFunctions = kData + 0x4000;
constexpr uint32_t kRef = kData + 0x800;
constexpr uint32_t kStride = 0x180;

class FunctionRecordTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    PutU32(kSystemWord, kSystem);
    PutU32(kStrideWord, kStride);
    // This word is the highest valid slot number, not a count.
    PutU32(kSystem + 8, 2);  // slots 0 to 2
    PutU32(kSystem + 7976, kSlots);
    // Slot 3 is filled in as well, so its lookup can only fail on the slot bound and not on an
    // empty slot.
    for (uint32_t s = 0; s < 4; ++s) {
      PutU32(kSlots + kStride * s + 296, 5);
      PutU32(kSlots + kStride * s + 300, kFunctions + 0x1000 * s);
    }
    // The index test: the index is not 0xFFFF.
    Stub(addr::ScriptPacked4_IsSet, [](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = vela::Load16(m, c.r3.u32 + 2) != 0xFFFF ? 1 : 0;
    });
  }
  uint32_t Find(uint8_t slot, uint16_t index) {
    PutU8(kRef, 2);
    PutU8(kRef + 1, slot);
    PutU16(kRef + 2, index);
    return CallWith(addr::ScriptFunction_RecordFromRef, {kRef});
  }
};

TEST_F(FunctionRecordTest, TheSlotAndIndexAreCheckedBeforeTheRecordIsFound) {
  EXPECT_EQ(Find(0, 0), kFunctions);
  EXPECT_EQ(Find(1, 3), kFunctions + 0x1000 + 3 * 96);
  EXPECT_EQ(Find(2, 4), kFunctions + 0x2000 + 4 * 96);  // the highest slot and the last function
  EXPECT_EQ(Find(3, 0), 0u);                           // above the highest slot
  EXPECT_EQ(Find(2, 5), 0u);                           // index = count
  // With a count of 0x10000 the index 0xFFFF is within range, so only the IsSet test can turn it
  // down.
  PutU32(kSlots + 296, 0x10000);
  EXPECT_EQ(Find(0, 0xFFFF), 0u);                      // none, even below the count
  EXPECT_EQ(Find(0, 0xFFFE), kFunctions + 0xFFFEu * 96);
  // Read as unsigned this count would admit index 0; the expected 0 shows a signed comparison,
  // with -1 below every index.
  PutU32(kSlots + 296, 0xFFFFFFFFu);
  EXPECT_EQ(Find(0, 0), 0u);                           // a negative count holds nothing
}

}  // namespace element_natives_views_test
