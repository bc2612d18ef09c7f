// Class elements by number and the scene object's construction, destruction and upkeep.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_class_elements_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;

// Creates class elements and takes a scene object through its life with stubbed memory and table
// routines. Construction puts kTable in the element's first word, and later calls go through that
// table, so the order of the recorded calls shows how the steps depend on each other.
constexpr uint32_t kElement = 0x40010000u, kPath = 0x40020000u, kObject = 0x40030000u, kObjectTable = 0x40031000u;
constexpr uint32_t kKeys = 0x40032000u, kKeysSlot = 0x82F00030u, kSetup = 0x82F00010u, kRelease = 0x82F00020u;
constexpr uint32_t kTable = 0x82022A7Cu;
constexpr uint32_t kClass = 0x170, kObj = 0x180, kObjHash = 0x184, kKey = 0x188, kPathField = 0x1E0;

// Fills two slots of the class table and lets room_ and path_room_ make either allocation fail on
// its own.
class ClassElementsTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    for (uint32_t a : {addr::DebugLogPrintA, addr::Mem_Free, addr::Mem_FreeTagged, addr::FormatIntTemp}) Stub(a);
    PutU32(kTable + 4, kSetup);
    PutU32(kTable + 44, kRelease);
    // Leaves 0x100 in the flags, as a mark that later steps must add to the word and not replace
    // it.
    Stub(kSetup, [](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, c.r3.u32 + ut::kElementFlags, 0x100u); });
    Stub(kRelease);
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = room_ ? kElement : 0; });
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = path_room_ ? kPath : 0; });
  }
  bool room_ = true, path_room_ = true;
};

struct ClassCase {
  uint32_t number;
  uint32_t constructor;  // 0: none
};

TEST_F(ClassElementsTest, EachClassHasItsConstructorAndKeepsItsNumber) {
  const ClassCase cases[] = {{0, addr::UIGraphic_New},     {1, addr::UISceneObject_New}, {2, addr::UIModel_Create},
                             {3, addr::UIClass3Element_New}, {4, addr::UISlideshow_Create}, {5, 0},
                             {0xFFFFFFFFu, 0}};
  // Every constructor returns the same address, so only the recorded target tells which one ran.
  for (uint32_t a : {addr::UIGraphic_New, addr::UISceneObject_New, addr::UIModel_Create, addr::UIClass3Element_New,
                     addr::UISlideshow_Create}) {
    Stub(a, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40050000u; });
  }
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.number);
    ClearCalls();
    // A wrong number is stored first, which shows that the class number is written after the
    // constructor returns.
    PutU32(0x40050000u + kClass, 0xEEu);
    const uint32_t made = Call(guest::UIElement_CreateByClass, {c.number});
    if (c.constructor == 0) {
      EXPECT_EQ(made, 0u);
      ASSERT_EQ(Calls().size(), 2u);
      EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), c.number);
      continue;
    }
    EXPECT_EQ(made, 0x40050000u);
    EXPECT_EQ(U32(made + kClass), c.number);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.constructor);
    // Class 0 alone has its constructor arguments checked: 32 and 32.
    if (c.number == 0) {
      EXPECT_EQ(Calls()[0].r3(), 32u);
      EXPECT_EQ(Calls()[0].r4(), 32u);
    }
  }
  // A constructor that fails gives the caller 0 and leaves one log line, with the number itself
  // still valid.
  Stub(addr::UIModel_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ClearCalls();
  EXPECT_EQ(Call(guest::UIElement_CreateByClass, {2}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(ClassElementsTest, NewSceneObjectIsSetUpWithAnEmptyPath) {
  // A nonzero first byte proves that the constructor ends the string itself; fresh memory need not
  // be zero.
  PutU8(kPath, 'x');
  EXPECT_EQ(Call(guest::UISceneObject_New, {}), kElement);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 496u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r6(), 28u);
  EXPECT_EQ(U32(kElement), kTable);
  EXPECT_EQ(U32(kElement + ut::kElementKind), 3u);
  EXPECT_EQ(U32(kElement + kClass), 1u);
  // This is the 0x100 from the setup stub with 0x00070003 added, so setup has to run before these
  // bits are set.
  EXPECT_EQ(U32(kElement + ut::kElementFlags), 0x00070103u);
  for (uint32_t f : {kObj, kObjHash, kKey}) EXPECT_EQ(U32(kElement + f), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 256u);
  EXPECT_EQ(U32(kElement + kPathField), kPath);
  EXPECT_EQ(U8(kPath), 0);
  Call(guest::UISceneObject_ClearPath, {kElement});
  EXPECT_EQ(U8(kPath), 0);
}

TEST_F(ClassElementsTest, NewSceneObjectFailures) {
  room_ = false;
  EXPECT_EQ(Call(guest::UISceneObject_New, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_TRUE(CallsTo(kSetup).empty());
  room_ = true;
  // Losing the path buffer doesn't undo the element: it is returned with a null path.
  path_room_ = false;
  // The word at guest address 0 is a marker; ending the string through a null path would change
  // it.
  PutU32(0, 0x11223344u);
  EXPECT_EQ(Call(guest::UISceneObject_New, {}), kElement);
  EXPECT_EQ(U32(kElement + kPathField), 0u);
  EXPECT_EQ(U32(0), 0x11223344u);
}

TEST_F(ClassElementsTest, DestroyReleasesThenFreesPathAndElement) {
  // The release routine is found through this first word, so the table must be in place.
  PutU32(kElement, kTable);
  PutU32(kElement + kPathField, kPath);
  EXPECT_EQ(Call(guest::UISceneObject_Destroy, {kElement}), 0u);
  ASSERT_EQ(Calls().size(), 3u);
  // Release runs first, while the element is whole. The path comes next because its address is
  // kept in the element, which is freed last.
  EXPECT_EQ(Calls()[0].target, kRelease);
  EXPECT_EQ(Calls()[0].r3(), kElement);
  EXPECT_EQ(Calls()[1].target, addr::Mem_Free);
  EXPECT_EQ(Calls()[1].r3(), kPath);
  EXPECT_EQ(Calls()[2].target, addr::Mem_FreeTagged);
  EXPECT_EQ(Calls()[2].r3(), kElement);
}

TEST_F(ClassElementsTest, RefreshFindsTheObjectThenUnpacksTheVectors) {
  Stub(addr::UISceneObject_FindObject);
  Stub(addr::UIElement_UnpackVectors);
  Call(guest::UISceneObject_Refresh, {kElement});
  // The object has to be looked up before the vectors are unpacked, so the order is checked as
  // well as the number of calls.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::UISceneObject_FindObject);
  EXPECT_EQ(Calls()[1].target, addr::UIElement_UnpackVectors);
  EXPECT_EQ(Calls()[1].r3(), kElement);
}

TEST_F(ClassElementsTest, SelectingAKeyStoresItOnlyWhenTheTableHasIt) {
  // An old key is set to show that it is cleared even when the selection fails, here because there
  // is no object.
  PutU32(kElement + kKey, 0x55u);
  EXPECT_EQ(int32_t(Call(guest::UISceneObject_SelectByKey, {kElement, 7})), -1);
  EXPECT_EQ(U32(kElement + kKey), 0u);
  PutU32(kElement + kObj, kObject);
  PutU32(kObject, kObjectTable);
  // The key table comes from the object through the slot at + 8 of its own table. The stub returns
  // null at first, which must fail like a missing object.
  PutU32(kObjectTable + 8, kKeysSlot);
  uint32_t keys = 0;
  Stub(kKeysSlot, [&keys](vela::PPCContext& c, uint8_t*) { c.r3.u64 = keys; });
  EXPECT_EQ(int32_t(Call(guest::UISceneObject_SelectByKey, {kElement, 7})), -1);
  keys = kKeys;
  int32_t index = -1;
  // Captures index by reference, so the test can change the lookup's answer without a new stub.
  Stub(addr::PairTable_FindKey, [&index](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, kKeys);
    c.r3.s64 = index;
  });
  ClearCalls();
  EXPECT_EQ(int32_t(Call(guest::UISceneObject_SelectByKey, {kElement, 7})), -1);
  EXPECT_EQ(U32(kElement + kKey), 0u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 7u);
  // A found index of 3 is not passed on: the call returns 0 for success and stores the key 7, not
  // its position.
  index = 3;
  EXPECT_EQ(int32_t(Call(guest::UISceneObject_SelectByKey, {kElement, 7})), 0);
  EXPECT_EQ(U32(kElement + kKey), 7u);
}

}  // namespace tree_class_elements_test
