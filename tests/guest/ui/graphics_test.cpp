// Graphic sub-kinds, the copy by sub-kind, the model graphic's copy, scene object and world matrix, and the
// small callbacks of the graphics.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "guest/ui/graphics/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace graphics_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Exercises the routines that tell graphic sub-kinds apart and copy each with its own clone
// routine, then the model graphic's own copy, scene object and world matrix, and finally a few
// small callbacks. Source and copy are blocks of guest memory filled word by word, so a test can
// tell a copied field from a cleared or untouched one. The clone, allocation and scene routines
// are stubs that return the fixture's addresses or members, and setting such a member to zero
// plays a failure.
constexpr uint32_t kSource = 0x40010000u, kCopy = 0x40020000u, kNames = 0x40030000u, kText = 0x40040000u;
constexpr uint32_t kNewText = 0x40050000u, kDrawContext = 0x40060000u, kTop = 0x40061000u;
constexpr uint32_t kObject = 0x40070000u, kVtable = 0x40071000u, kSlot4 = 0x82F00040u;

class GraphicsTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_graphics);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIElement_SetText, addr::UIElement_SendMessage,
                             addr::ImageObject_Step, addr::Matrix44_MultiplyInPlace, kSlot4}) {
      Stub(a);
    }
    // UIModel_Clone is left out because its real body is tested below; the one test that needs it
    // stubbed does so itself.
    for (const uint32_t a : {addr::UIGraphic_Clone, addr::UIGraphicKind2_Clone, addr::UIEffect_Clone,
                             addr::UIGraphicCycler_Clone}) {
      Stub(a, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = copy_; });
    }
    Stub(addr::UISceneObject_New, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kNewText; });
    Stub(addr::SceneObject_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = scene_; });
    Stub(addr::DrawContext_TopTransform, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_; });
    // A working comparison is needed here, since the name lookup depends on its result. The cast
    // to unsigned char matters because tolower is undefined for negative character values.
    Stub(addr::Console_stricmp, [this](vela::PPCContext& c, uint8_t*) {
      std::string a = String(c.r3.u32), b = String(c.r4.u32);
      for (char& ch : a) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      for (char& ch : b) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      c.r3.s64 = a == b ? 0 : (a < b ? -1 : 1);
    });
    // The fifth name differs from the second only in case, which lets the lookup test show that
    // the search runs upwards and stops at the first match.
    const char* names[] = {"image", "model", "kind2", "effect", "Model"};
    for (uint32_t i = 0; i < 5; ++i) {
      PutString(kNames + 0x20 * i, names[i]);
      PutU32(0x83A4F0D0u + 4 * i, kNames + 0x20 * i);
    }
    PutU32(0x8481899Cu, kDrawContext);
  }
  // A zero top_ means that there is no parent transform, the state every test starts in.
  uint32_t copy_ = kCopy, scene_ = 0x5CE0u, top_ = 0;
};

TEST_F(GraphicsTest, SubKindNamesCompareWithoutCase) {
  PutString(0x40080000u, "MODEL");
  EXPECT_EQ(Call(guest::UIGraphic_SubKindFromName, {0x40080000u}), 1u);  // entry 4 also matches: the lower wins
  PutString(0x40080000u, "Effect");
  EXPECT_EQ(Call(guest::UIGraphic_SubKindFromName, {0x40080000u}), 3u);
  PutString(0x40080000u, "button");
  EXPECT_EQ(int32_t(Call(guest::UIGraphic_SubKindFromName, {0x40080000u})), -1);
  // The search ends at the first match: entry 1 takes 2 comparisons, entry 3 takes 4, and an
  // unknown name goes through all 5.
  EXPECT_EQ(CallsTo(addr::Console_stricmp).size(), 2u + 4u + 5u);
}

TEST_F(GraphicsTest, CloneUsesTheCopyOfTheSubKindAndStoresIt) {
  Install(addr::UIModel_Clone, guest::UIModel_Clone);
  // Replaces the real model copy just for this test, so that each of the five sub-kinds makes
  // exactly one recorded call.
  Stub(addr::UIModel_Clone, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
  const uint32_t copies[] = {addr::UIGraphic_Clone, addr::UIModel_Clone, addr::UIGraphicKind2_Clone,
                             addr::UIEffect_Clone, addr::UIGraphicCycler_Clone};
  for (uint32_t s = 0; s < 5; ++s) {
    ClearCalls();
    PutU32(kSource + ut::kElementSubKind, s);
    // A value that no sub-kind uses: finding s there afterwards proves that the routine stored it,
    // whatever the clone routine did.
    PutU32(kCopy + ut::kElementSubKind, 0xEEu);
    EXPECT_EQ(Call(guest::UIGraphic_CloneBySubKind, {kSource}), kCopy) << s;
    EXPECT_EQ(Targets(Calls()), (Words{copies[s]})) << s;
    EXPECT_EQ(Calls()[0].r3(), kSource);
    EXPECT_EQ(U32(kCopy + ut::kElementSubKind), s);
  }
}

TEST_F(GraphicsTest, CloneRefusesOtherSubKindsAndFailedCopies) {
  // 5 is the first number past the known sub-kinds. It logs one message with the number and then
  // the general one, while a copy that fails, as below, logs only the general one.
  PutU32(kSource + ut::kElementSubKind, 5);
  EXPECT_EQ(Call(guest::UIGraphic_CloneBySubKind, {kSource}), 0u);
  EXPECT_EQ(Targets(Calls()), (Words{addr::DebugLogPrintA, addr::DebugLogPrintA}));
  EXPECT_EQ(Calls()[0].r3(), 0x82026A04u);
  EXPECT_EQ(Calls()[0].r4(), 5u);
  EXPECT_EQ(Calls()[1].r3(), 0x820269E0u);
  ClearCalls();
  copy_ = 0;
  PutU32(kSource + ut::kElementSubKind, 3);
  EXPECT_EQ(Call(guest::UIGraphic_CloneBySubKind, {kSource}), 0u);
  EXPECT_EQ(Targets(Calls()), (Words{addr::UIEffect_Clone, addr::DebugLogPrintA}));
  EXPECT_EQ(Calls()[1].r3(), 0x820269E0u);
}

TEST_F(GraphicsTest, ModelCloneGetsItsOwnTextAndNoSceneObject) {
  // Gives each word of the source a different value, so a field copied from the wrong offset would
  // show. The words with a special meaning are set afterwards.
  for (uint32_t i = 0; i < 0x1F0; i += 4) PutU32(kSource + i, 0x1000u + i);
  PutU32(kSource + 0x180, 0xABCDu);
  PutU32(kSource + 0x184, 0x77u);
  PutU32(kSource + 0x188, 0x88u);
  PutU32(kSource + 0x1E0, kText);
  PutString(kText, "Caption");
  EXPECT_EQ(Call(guest::UIModel_Clone, {kSource}), kCopy);
  // The scene object belongs to the source, so the copy starts without one. It does keep the
  // reference at +0x184, from which UIModel_CreateSceneObject can make its own.
  EXPECT_EQ(U32(kCopy + 0x180), 0u);
  EXPECT_EQ(U32(kCopy + 0x184), 0x77u);
  EXPECT_EQ(U32(kCopy + 0x188), 0x88u);
  EXPECT_EQ(U32(kCopy + 0x70), U32(kSource + 0x70));
  // The copy points to its own 256-byte buffer; sharing the source's text would let a change to
  // one element show in the other.
  EXPECT_EQ(U32(kCopy + 0x1E0), kNewText);
  EXPECT_EQ(String(kNewText), "Caption");
  EXPECT_EQ(U32(kCopy + 0x1EC), U32(kSource + 0x1EC));
  EXPECT_EQ(Targets(Calls()), (Words{addr::UISceneObject_New, addr::Mem_Alloc, addr::UIElement_SetText}));
  EXPECT_EQ(Calls()[1].r3(), 256u);
  EXPECT_EQ(Calls()[2].r3(), kCopy);
  EXPECT_EQ(Calls()[2].r4(), kSource);
  // An empty text is copied as an empty text.
  PutString(kText, "");
  // The old content must disappear: an empty source still has to write its terminator, or "old"
  // would remain in the buffer.
  PutString(kNewText, "old");
  Call(guest::UIModel_Clone, {kSource});
  EXPECT_EQ(String(kNewText), "");
}

TEST_F(GraphicsTest, SceneObjectIsCreatedFromTheModelReferenceOrSet) {
  PutU32(kSource + 0x184, 0x77u);
  EXPECT_EQ(Call(guest::UIModel_CreateSceneObject, {kSource}), 0u);
  EXPECT_EQ(U32(kSource + 0x180), 0x5CE0u);
  EXPECT_EQ(CallsTo(addr::SceneObject_Create)[0].r3(), 0x83C1A8B8u);
  EXPECT_EQ(CallsTo(addr::SceneObject_Create)[0].r4(), 0x77u);
  // A failed creation is stored as well, so the zero replaces the 0x5CE0 left by the call before
  // it.
  scene_ = 0;
  Call(guest::UIModel_CreateSceneObject, {kSource});
  EXPECT_EQ(U32(kSource + 0x180), 0u);
  EXPECT_EQ(Call(guest::UIModel_SetSceneObject, {kSource, 0x1234}), 0u);
  EXPECT_EQ(U32(kSource + 0x180), 0x1234u);
}

TEST_F(GraphicsTest, WorldMatrixIsTheLocalOneTimesTheTopTransform) {
  // Without a parent transform the local matrix is copied as it is. The depth is the word at
  // +0x38, number 14 of the matrix, hence 0x10E.
  for (uint32_t i = 0; i < 16; ++i) PutU32(kSource + 0x120 + 4 * i, 0x100u + i);
  PutU32(kSource + 0x70, 0x13u);
  Call(guest::UIModel_UpdateWorldMatrix, {kSource});
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U32(kSource + 0x190 + 4 * i), 0x100u + i);
  EXPECT_EQ(U32(kSource + 0x18), 0x10Eu);
  // Only bit 0x10 is cleared, 0x13 becoming 0x03; the other flags must survive the update.
  EXPECT_EQ(U32(kSource + 0x70), 0x03u);
  EXPECT_TRUE(CallsTo(addr::Matrix44_MultiplyInPlace).empty());
  EXPECT_EQ(CallsTo(addr::DrawContext_TopTransform)[0].r3(), kDrawContext);
  top_ = kTop;
  // The stub changes just the depth word of the product. Had the routine read the depth before
  // multiplying, it would still store 0x10E.
  Stub(addr::Matrix44_MultiplyInPlace, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + 0x38, 0x42u); });
  Call(guest::UIModel_UpdateWorldMatrix, {kSource});
  ASSERT_EQ(CallsTo(addr::Matrix44_MultiplyInPlace).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Matrix44_MultiplyInPlace)[0].r3(), kSource + 0x190);
  EXPECT_EQ(CallsTo(addr::Matrix44_MultiplyInPlace)[0].r4(), kTop);
  // The depth is taken after the product.
  EXPECT_EQ(U32(kSource + 0x18), 0x42u);
}

TEST_F(GraphicsTest, ImageSlotsAreSteppedInOrderSkippingEmptyOnes) {
  // An empty slot is skipped and does not end the walk, so the two slots behind it are still
  // stepped with the same time.
  PutWords(kSource + 0x178, {0xA1u, 0, 0xA3u, 0xA4u});
  EXPECT_EQ(Call(guest::UIGraphic_StepImageSlots, {kSource}, {0.5}), 0u);
  const auto steps = CallsTo(addr::ImageObject_Step);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].r3(), 0xA1u);
  EXPECT_EQ(steps[1].r3(), 0xA3u);
  EXPECT_EQ(steps[2].r3(), 0xA4u);
  for (const auto& s : steps) EXPECT_EQ(s.f[0], 0.5);
}

TEST_F(GraphicsTest, SmallCallbacksRefuseNullObjects) {
  PutU32(kObject, kVtable);
  // Slot 4 lies at byte 16 because each table entry is a 4-byte guest pointer.
  PutU32(kVtable + 16, kSlot4);
  EXPECT_EQ(Call(guest::Object_CallSlot4, {kObject}), 0u);
  ASSERT_EQ(CallsTo(kSlot4).size(), 1u);
  EXPECT_EQ(CallsTo(kSlot4)[0].r3(), kObject);
  // A null object returns -2 before its table is read, so nothing is called.
  EXPECT_EQ(int32_t(Call(guest::Object_CallSlot4, {0})), -2);
  EXPECT_EQ(Call(guest::UIElement_SendMessage7F2E277D, {kSource}), 0u);
  const auto sends = CallsTo(addr::UIElement_SendMessage);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].r3(), kSource);
  EXPECT_EQ(sends[0].r4(), 0x7F2E277Du);
  EXPECT_EQ(sends[0].r5(), 0u);
  EXPECT_EQ(int32_t(Call(guest::UIElement_SendMessage7F2E277D, {0})), -2);
  EXPECT_EQ(CallsTo(addr::UIElement_SendMessage).size(), 1u);
}

TEST_F(GraphicsTest, StaticPairStartsCleared) {
  constexpr uint32_t kPair = 0x847FB140u;
  // Bytes of 0xFF make each cleared field visible and show which bytes the routine leaves alone.
  for (uint32_t i = 0; i < 0x18; ++i) PutU8(kPair + i, 0xFF);
  const auto before = Snapshot();
  Call(guest::UIStaticPair_Init, {kPair});
  EXPECT_EQ(U32(kPair), 0u);
  EXPECT_EQ(U8(kPair + 8), 0u);
  EXPECT_EQ(U32(kPair + 0x10), 0u);
  EXPECT_EQ(U8(kPair + 0x14), 0u);
  EXPECT_EQ(U8(kPair + 0x15), 0u);
  EXPECT_EQ(U8(kPair + 0x9), 0xFFu);
  // Only 4 + 1 + 4 + 2 = 11 bytes may change. The gaps between the fields, such as +0x9, must keep
  // their 0xFF.
  EXPECT_TRUE(before.ChangesOutside({{kPair, 4}, {kPair + 8, 1}, {kPair + 0x10, 4}, {kPair + 0x14, 2}}).empty());
}

}  // namespace graphics_test
