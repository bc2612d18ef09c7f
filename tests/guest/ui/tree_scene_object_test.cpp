// The scene object's per-frame update and the vector write into an engine object.
#include <gtest/gtest.h>

#include <string>

#include "guest/ui/draw/draw_context.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_scene_object_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;

// Runs one element's per-frame update against a synthetic engine object, with the routines that
// the update calls replaced by stubs that record their arguments. SetUp links the guest
// structures: the object points at its routine table and at two records, which receive the vector
// and the colour. A test sets the element's flags, object or name hash, runs Update, and then
// reads guest memory and the recorded calls. The members top_, blend_ and found_ are what the
// stubs answer, so a test can change them between two updates.
constexpr uint32_t kElement = 0x40010000u, kContext = 0x40020000u, kObject = 0x40030000u, kObjectTable = 0x40031000u;
constexpr uint32_t kRecord = 0x40032000u, kColourRecord = 0x40033000u, kTop = 0x40034000u, kStart = 0x82F00040u;
// Offsets in the element: the engine object's address, the name hash it is searched by, and the
// four floats of the final colour.
constexpr uint32_t kObj = 0x180, kHash = 0x184, kFinal = 0x1D0;

class SceneObjectTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    PutU32(guest::ui_draw::kDrawContextPtr, kContext);
    for (uint32_t a : {addr::UIElement_UpdateCommon, addr::UISceneObject_UpdateWorldMatrix, addr::UISceneObject_DrawA,
                       addr::UISceneObject_DrawB, addr::Object_ClearStateFlags, addr::UIObject_SetFlags, kStart}) {
      Stub(a);
    }
    // The answer is used as the address of four floats that scale the element's colour, or 0 when
    // nothing is pushed. The stub reads top_ at the time of the call, so a later change needs no
    // new stub.
    Stub(addr::DrawContext_TopClip, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_; });
    Stub(addr::DrawContext_TopBlendMode, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blend_; });
    // The search gets a fixed first argument, checked here, and the name hash in r4, checked by
    // the test from the recorded call.
    Stub(addr::ActiveSlots_FindObjectByHash, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 0x83C1A8B8u);
      c.r3.u64 = found_;
    });
    PutU32(kObject, kObjectTable);
    PutU32(kObjectTable + 36, kStart);
    PutU32(kObject + 16, kRecord);
    PutU32(kObject + 196, kColourRecord);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(0x8200DAF0u + 4 * i, 0.0f);
      // The colour becomes 0.5, 1.5, 2.5, 3.5: four different values, so a swapped component would
      // show.
      PutFloat(kElement + ut::kElementColour + 4 * i, 0.5f + float(i));
      PutFloat(kTop + 4 * i, 2.0f);
    }
  }
  // The 0.25 goes in f1 and must reach UIElement_UpdateCommon unchanged.
  uint32_t Update() { return Call(guest::UISceneObject_Update, {kElement}, {0.25}); }
  uint32_t top_ = 0, blend_ = 3, found_ = 0;
};

// The product is taken component by component: with 2.0 on top, 0.5 becomes 1.0 and 3.5 becomes
// 7.0. It is kept in the element and, under flag 0x20, copied to byte 80 of the colour record.
TEST_F(SceneObjectTest, ColourGoesToTheObjectScaledByTheAccumulatedColour) {
  PutU32(kElement + ut::kElementFlags, 0x20u);
  PutU32(kElement + kObj, kObject);
  EXPECT_EQ(Update(), 0u);
  ASSERT_EQ(CallsTo(addr::UIElement_UpdateCommon).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_UpdateCommon)[0].f[0], 0.25);
  // Outside any pushed colour the final colour is the element's own.
  EXPECT_FLOAT_EQ(Float(kElement + kFinal + 4), 1.5f);
  EXPECT_FLOAT_EQ(Float(kColourRecord + 80 + 12), 3.5f);
  top_ = kTop;
  Update();
  EXPECT_FLOAT_EQ(Float(kElement + kFinal), 1.0f);
  EXPECT_FLOAT_EQ(Float(kColourRecord + 80 + 12), 7.0f);
  // The colour flag stays set; without it nothing is copied.
  EXPECT_EQ(U32(kElement + ut::kElementFlags) & 0x20u, 0x20u);
  PutU32(kElement + ut::kElementFlags, 0);
  // A marker that no product here gives; an unwanted copy would replace it with 1.0.
  PutFloat(kColourRecord + 80, 9.0f);
  Update();
  EXPECT_FLOAT_EQ(Float(kColourRecord + 80), 9.0f);
}

// A failed search sets the hash to 0, and a zero hash starts no search. A successful one stores
// the object and sets flag 0x10 but leaves the hash alone; the stored object is then what keeps
// the next update from searching.
TEST_F(SceneObjectTest, TheObjectIsFoundOnceAndAFailedSearchForgetsTheName) {
  PutU32(kElement + kHash, 0xABCu);
  Update();
  EXPECT_EQ(CallsTo(addr::ActiveSlots_FindObjectByHash)[0].r4(), 0xABCu);
  EXPECT_EQ(U32(kElement + kHash), 0u);
  ClearCalls();
  Update();
  EXPECT_TRUE(CallsTo(addr::ActiveSlots_FindObjectByHash).empty());
  PutU32(kElement + kHash, 0xABCu);
  found_ = kObject;
  Update();
  EXPECT_EQ(U32(kElement + kObj), kObject);
  EXPECT_EQ(U32(kElement + kHash), 0xABCu);
  EXPECT_EQ(U32(kElement + ut::kElementFlags) & 0x10u, 0x10u);
  ClearCalls();
  Update();
  EXPECT_TRUE(CallsTo(addr::ActiveSlots_FindObjectByHash).empty());
  EXPECT_EQ(CallsTo(addr::UISceneObject_UpdateWorldMatrix).size(), 1u);
}

// Flag 0x1000 asks for the start and 0x2000 records that it was done, so 0x1000 becomes 0x3000 and
// the second update makes no call.
TEST_F(SceneObjectTest, TheObjectStartsOnce) {
  PutU32(kElement + kObj, kObject);
  PutU32(kElement + ut::kElementFlags, 0x1000u);
  Update();
  Update();
  ASSERT_EQ(CallsTo(kStart).size(), 1u);
  EXPECT_EQ(CallsTo(kStart)[0].r3(), kObject);
  EXPECT_EQ(CallsTo(kStart)[0].r4(), 1u);
  EXPECT_EQ(U32(kElement + ut::kElementFlags), 0x3000u);
}

struct DrawCase {
  uint32_t flags, blend, choice;
  uint32_t expected;  // the routine called, 0 for none
};

// With flag 0x2 set, blend modes 3 and 2 draw and 1 does not; the word at 0x8481A558 is 1 for the
// first routine and 0 for the second. An undrawn element has state flag 2 cleared on its object
// instead.
TEST_F(SceneObjectTest, DrawnWithTheChosenRoutineOrMarkedUndrawn) {
  const DrawCase cases[] = {{0x2u, 3, 1, addr::UISceneObject_DrawA}, {0x2u, 2, 0, addr::UISceneObject_DrawB},
                            {0x2u, 1, 1, addr::Object_ClearStateFlags}, {0x0u, 3, 1, addr::Object_ClearStateFlags}};
  PutU32(kElement + kObj, kObject);
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.blend));
    ClearCalls();
    PutU32(kElement + ut::kElementFlags, c.flags);
    PutU32(0x8481A558u, c.choice);
    blend_ = c.blend;
    Update();
    // The draw or the clearing is the update's last call, so the earlier calls need no filtering.
    const auto last = Calls().back();
    EXPECT_EQ(last.target, c.expected);
    if (c.expected == addr::Object_ClearStateFlags) {
      EXPECT_EQ(last.r3(), kObject);
      EXPECT_EQ(last.r4(), 2u);
    } else {
      EXPECT_EQ(last.r3(), kElement);
    }
  }
  // Without an engine object, an undrawn element does nothing more.
  PutU32(kElement + kObj, 0);
  PutU32(kElement + ut::kElementFlags, 0);
  ClearCalls();
  Update();
  EXPECT_TRUE(CallsTo(addr::Object_ClearStateFlags).empty());
}

// The object's word at 16 leads to the record, whose words at 16 to 28 take the vector. The flags
// go up in four calls, 0x8000000 twice, and their order is checked.
TEST_F(SceneObjectTest, AVectorGoesToTheRecordThenTheFlagsAreRaised) {
  constexpr uint32_t kVector = 0x40040000u;
  PutWords(kVector, {1, 2, 3, 4});
  Call(guest::UIObject_SetVector16, {kObject, kVector});
  EXPECT_EQ(U32(kRecord + 16), 1u);
  EXPECT_EQ(U32(kRecord + 28), 4u);
  const auto flags = CallsTo(addr::UIObject_SetFlags);
  ASSERT_EQ(flags.size(), 4u);
  const uint32_t expected[] = {0x8000u, 0x8000000u, 0x4000u, 0x8000000u};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(flags[i].r3(), kObject);
    EXPECT_EQ(flags[i].r4(), expected[i]);
  }
}

}  // namespace tree_scene_object_test
