// A model's part list: every part attached, only the selected ones (parts 0 to 31) detached, null parts and a
// missing list skipped, and the first selected part.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/model_parts/routines.h"
#include "tests/support/guest_fixture.h"

namespace model_parts_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// The owner keeps its node list at offset 0x64. The model keeps the selection mask at 0x68, the
// part count at 0x6C and the array of part pointers at 0x70.
constexpr uint32_t kOwner = 0x40010000u, kList = 0x40020000u, kModel = 0x40030000u, kArray = 0x40040000u;
constexpr uint32_t kPartBase = 0x40100000u;

class ModelPartsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_model_parts);
    Stub(addr::SceneNode_Attach);
    Stub(addr::SceneNode_DetachFromList);
    PutU32(kOwner + 0x64, kList);
  }
  static uint32_t Part(uint32_t i) { return kPartBase + 0x100 * i; }
  void Model(uint32_t count, uint32_t mask) {
    PutWords(kModel + 0x68, {mask, count, kArray});
    for (uint32_t i = 0; i < count; ++i) PutU32(kArray + 4 * i, Part(i));
  }
  // Returns the nodes passed to one routine in call order, and checks along the way that every
  // call named the owner's list.
  std::vector<uint32_t> Nodes(uint32_t routine) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(routine)) {
      EXPECT_EQ(c.r3(), kList);
      out.push_back(c.r4());
    }
    return out;
  }
};

TEST_F(ModelPartsTest, OnlyTheFirstThirtyTwoPartsCanBeDetached) {
  // Bits 0 and 31 are set and there are 40 parts. Parts 32 to 39 have no bit of their own; a shift
  // count that wrapped at 32 would take part 32 for part 0 and detach it too.
  Model(40, 0x80000001u);
  CallWith(addr::ModelParts_DetachSelected, {kOwner, kModel});
  EXPECT_EQ(Nodes(addr::SceneNode_DetachFromList), (std::vector<uint32_t>{Part(0), Part(31)}));
  CallWith(addr::ModelParts_AttachAll, {kOwner, kModel});
  const auto attached = Nodes(addr::SceneNode_Attach);
  ASSERT_EQ(attached.size(), 40u);
  EXPECT_EQ(attached[39], Part(39));
  EXPECT_EQ(CallWith(addr::ModelParts_At, {kModel, 39}), Part(39));
}

TEST_F(ModelPartsTest, NullPartsAndAMissingListAreSkipped) {
  Model(3, 0x7);
  // Part 1 is null although its mask bit is set, so the selection alone must not lead to a detach.
  PutU32(kArray + 4, 0);
  CallWith(addr::ModelParts_AttachAll, {kOwner, kModel});
  CallWith(addr::ModelParts_DetachSelected, {kOwner, kModel});
  EXPECT_EQ(Nodes(addr::SceneNode_Attach), (std::vector<uint32_t>{Part(0), Part(2)}));
  EXPECT_EQ(Nodes(addr::SceneNode_DetachFromList), (std::vector<uint32_t>{Part(0), Part(2)}));
  ClearCalls();
  PutU32(kOwner + 0x64, 0);
  CallWith(addr::ModelParts_AttachAll, {kOwner, kModel});
  CallWith(addr::ModelParts_DetachSelected, {kOwner, kModel});
  PutU32(kOwner + 0x64, kList);
  // The list is put back first, so that the null model is the only reason left to do nothing.
  CallWith(addr::ModelParts_AttachAll, {kOwner, 0});
  EXPECT_TRUE(CallsTo(addr::SceneNode_Attach).empty());
  EXPECT_TRUE(CallsTo(addr::SceneNode_DetachFromList).empty());
}

TEST_F(ModelPartsTest, TheFirstSelectedPart) {
  struct Case {
    // The lowest set bit wins, so mask 0xC gives part 2. With two parts, mask 0x4 selects a part
    // beyond the count and the answer is 0.
    uint32_t count, mask, expected;
  } const cases[] = {{4, 0, 0}, {0, 0xF, 0}, {4, 0xC, Part(2)}, {40, 0, 0}, {2, 0x4, 0}};
  for (const auto& c : cases) {
    Model(c.count, c.mask);
    EXPECT_EQ(CallWith(addr::ModelParts_FirstSelected, {kModel}), c.expected) << c.count << " " << c.mask;
  }
  Model(4, 0x1);
  // Count and mask would select part 0 here, so only the check for a null array can give 0.
  PutU32(kModel + 0x70, 0);
  EXPECT_EQ(CallWith(addr::ModelParts_FirstSelected, {kModel}), 0u) << "no array";
}

}  // namespace model_parts_test
