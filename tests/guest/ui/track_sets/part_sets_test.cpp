// Part sets: the first enabled part's matrix, and one transform written into every enabled part.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/track_sets/routines.h"
#include "tests/support/guest_fixture.h"

namespace part_sets_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Checks which parts a mask and a count select, and what one transform leaves in their matrices. A
// set points to an array of part pointers, and each part points to its matrix at + 4, so the
// routines follow two links before they reach a float.
constexpr uint32_t kSet = 0x40100000u, kPointers = 0x40110000u, kParts = 0x40120000u, kMatrices = 0x40200000u;
constexpr uint32_t kPosition = 0x40300000u, kScale = 0x40300010u, kRotation = 0x40300020u;
constexpr uint32_t kZero = 0x82000AA0u;

uint32_t PartAt(uint32_t i) { return kParts + 16 * i; }
uint32_t MatrixOf(uint32_t i) { return kMatrices + 64 * i; }

// Stands in for the two matrix routines with plain arithmetic, so the expected entries can be
// worked out by hand.
class PartSetsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_track_sets);
    PutFloat(kZero, 0.0f);
    // The rotation: a fixed matrix whose entries tell the product's order apart.
    Stub(addr::Matrix44_FromQuaternion, [](vela::PPCContext& c, uint8_t* m) {
      EXPECT_EQ(c.r3.u32, kRotation);
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r4.u32 + 4 * i, float(i + 1));
    });
    // Writes r3 = r4 x r5, row by row. The sums go to a local array first, so the result stays
    // right even if the destination is also an operand.
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* m) {
      float out[16];
      for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t col = 0; col < 4; ++col) {
          float sum = 0;
          for (uint32_t k = 0; k < 4; ++k) {
            sum += vela::LoadFloat(m, c.r4.u32 + 16 * row + 4 * k) * vela::LoadFloat(m, c.r5.u32 + 16 * k + 4 * col);
          }
          out[4 * row + col] = sum;
        }
      }
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, out[i]);
    });
    PutWords(kPosition, {0x41200000u, 0x41A00000u, 0x41F00000u, 0x3F800000u});  // 10, 20, 30, 1
    PutFloat(kScale, 2.0f);
    PutFloat(kScale + 4, 3.0f);
    PutFloat(kScale + 8, 4.0f);
  }
  // Lays out `parts` parts whatever the count says, which lets a test put real parts beyond the
  // count. Each matrix starts as -7 throughout; the transform's inputs here are all positive or
  // zero, so it can't produce that value by chance.
  void Set(uint32_t mask, int32_t count, uint32_t parts) {
    PutWords(kSet + 104, {mask, uint32_t(count), kPointers});
    for (uint32_t i = 0; i < parts; ++i) {
      PutU32(kPointers + 4 * i, PartAt(i));
      PutU32(PartAt(i) + 4, MatrixOf(i));
      for (uint32_t k = 0; k < 16; ++k) PutFloat(MatrixOf(i) + 4 * k, -7.0f);
    }
  }
  void Transform() { CallWith(addr::PartSet_SetTransform, {kSet, kPosition, kScale, kRotation}); }
  bool Untouched(uint32_t i) const {
    for (uint32_t k = 0; k < 16; ++k) {
      if (Float(MatrixOf(i) + 4 * k) != -7.0f) return false;
    }
    return true;
  }
};

TEST_F(PartSetsTest, TheFirstMatrixIsTheLowestEnabledPartBelowTheCount) {
  struct Case {
    // Bit i stands for part i: 0xC has bits 2 and 3, so part 2 wins, while 0x10 means part 4,
    // which a count of 4 shuts out. A negative count selects nothing.
    uint32_t mask;
    int32_t count;
    uint32_t expected;
  } const cases[] = {{0, 4, 0},           {0x1, 4, MatrixOf(0)}, {0xC, 4, MatrixOf(2)},
                     {0x10, 4, 0},        {0x1, 0, 0},           {0x1, -1, 0},
                     {0x80000000u, 40, MatrixOf(31)}};
  // The parts are laid out once; the loop rewrites just the mask and count and leaves the pointer
  // word after them.
  Set(0, 40, 40);
  for (const auto& c : cases) {
    PutWords(kSet + 104, {c.mask, uint32_t(c.count)});
    const auto before = Snapshot();
    EXPECT_EQ(CallWith(addr::PartSet_FirstMatrix, {kSet}), c.expected) << std::hex << c.mask << " " << c.count;
    EXPECT_TRUE(before.ChangesOutside({}).empty());
  }
}

TEST_F(PartSetsTest, ScaleComesFirstAndThePositionIsCopiedAsItIs) {
  // Mask 0x5 enables parts 0 and 2, with the disabled part 1 between them.
  Set(0x5, 3, 3);
  const auto before = Snapshot();
  Transform();
  for (uint32_t part : {0u, 2u}) {
    for (uint32_t row = 0; row < 3; ++row) {
      const float scale = Float(kScale + 4 * row);
      for (uint32_t col = 0; col < 4; ++col) {
        // Scale on the left multiplies whole rows: row 1, column 0 is 3 x 5 = 15. The other order
        // would scale columns and give 2 x 5 = 10.
        EXPECT_FLOAT_EQ(Float(MatrixOf(part) + 16 * row + 4 * col), scale * float(4 * row + col + 1)) << row << col;
      }
    }
    EXPECT_EQ(Bytes(MatrixOf(part) + 48, 16), Bytes(kPosition, 16));
  }
  EXPECT_TRUE(Untouched(1));
  const auto multiply = CallsTo(addr::Matrix44_Multiply);
  // One product serves both parts; it isn't worked out again for each.
  ASSERT_EQ(multiply.size(), 1u);
  EXPECT_EQ(multiply[0].r5(), CallsTo(addr::Matrix44_FromQuaternion).at(0).r4()) << "scale x rotation";
  EXPECT_TRUE(before
                  .ChangesOutside({{MatrixOf(0), 64},
                                   {MatrixOf(2), 64},
                                   {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}})
                  .empty());
}

TEST_F(PartSetsTest, OnlyTheFirstThirtyTwoPartsCanBeEnabled) {
  // The mask has 32 bits, so parts 32 to 39 stay out although they lie below the count.
  Set(0xFFFFFFFFu, 40, 40);
  Transform();
  for (uint32_t i = 0; i < 32; ++i) EXPECT_FALSE(Untouched(i)) << i;
  for (uint32_t i = 32; i < 40; ++i) EXPECT_TRUE(Untouched(i)) << i;
}

TEST_F(PartSetsTest, AMaskOfZeroChangesNoMatrix) {
  Set(0, 4, 4);
  Transform();
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(Untouched(i)) << i;
  EXPECT_EQ(CallWith(addr::PartSet_FirstMatrix, {kSet}), 0u);
}

}  // namespace part_sets_test
