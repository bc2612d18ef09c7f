// Effect module E11's closing, release and owner-word routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e11_test {

using namespace effect_objects_module_fixture;

// The object lies at 0x1300 + 6 * 192 = 0x1780 in work RAM, the same value SetUp stores in the
// owner's word at +0x1D4.
constexpr uint32_t kObject = Slot(6);

class E11Test : public ModuleTest {
 protected:
  // The 0xB00 at +0x28 is the offset of player 2 and makes it the owner. The two owner words
  // differ, so a test can tell which one was cleared.
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0xB00);
    PutU16(kPlayer2 + 0x1D4, 0x1780);
    PutU16(kPlayer2 + 0x2AE, 0x1781);
  }
};

TEST_F(E11Test, TheOwnerWordFollowsTheKind) {
  // Zero picks +0x1D4, while 1 and 0x80 both pick +0x2AE. FR receives the kind byte sign-extended,
  // which is why 0x80 gives -128.
  struct Case {
    uint8_t kind;
    uint32_t cleared, kept;
    int32_t fr;
  } cases[] = {{0, 0x1D4, 0x2AE, 0}, {1, 0x2AE, 0x1D4, 1}, {0x80, 0x2AE, 0x1D4, -128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // The pass before has cleared one of the words, so both are set again.
    PutU16(kPlayer2 + 0x1D4, 0x1780);
    PutU16(kPlayer2 + 0x2AE, 0x1781);
    PutU8(kObject + 0x80, c.kind);
    arc().SetA(6, kObject);
    const auto before = Snapshot();
    RunAt(ga::EffectObjE11_ClearOwnerWord, kObject);
    EXPECT_EQ(U16(kPlayer2 + c.cleared), 0u);
    EXPECT_NE(U16(kPlayer2 + c.kept), 0u);
    EXPECT_EQ(arc().A(4), kPlayer2);
    EXPECT_EQ(arc().A(3), kPlayer2 + c.cleared);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().FA(), 0);
    // The guest stack is not in this list, so a write to it would fail the test.
    EXPECT_TRUE(before.ChangesOutside({{kPlayer2 + c.cleared, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}}).empty());
  }
}

TEST_F(E11Test, CloseStepsToReleaseAndClearsTheOwnersWord) {
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x80, 1);
  RunAt(ga::EffectObjE11_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer2 + 0x2AE), 0u);
  EXPECT_EQ(U16(kPlayer2 + 0x1D4), 0x1780u) << "an alternative-kind object leaves +0x1D4";
  EXPECT_TRUE(Calls().empty()) << "no spawn, no removal";
}

TEST_F(E11Test, ReleaseOnlyFreesTheObject) {
  PutU8(kObject + 0x02, 6);
  RunAt(ga::EffectObjE11_Release, kObject);
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::Obj_FreeToList5C3});
  EXPECT_EQ(Calls()[0].a[6], kObject);
}

}  // namespace effect_objects_module_e11_test
