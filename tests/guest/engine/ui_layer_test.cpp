// The UI layer draw pass and the UI frame hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/engine/effects/routines.h"
#include "guest/engine/ui/routines.h"
#include "guest/platform/render/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The tests build a screen stack by hand, let a stubbed collector fill its draw list, run the
// layer pass and read the result from the recorded calls. In the stack the draw list starts at +8,
// the screens at +72 and their count is at +136. The frame tests at the end use a scene address
// alone and check the order of the calls around its rendering.
constexpr uint32_t kStack = 0x83C30000u;
constexpr uint32_t kArray = 0x83C31000u;
constexpr uint32_t kElements = 0x83C32000u;  // element k at kElements + 0x400 k
constexpr uint32_t kTable = 0x83C38000u;     // the routine table every element shares

class UILayerTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The list's capacity is at +8, its count at +12 and its array address at +16. The collector
    // is handed kStack + 8, so it sees the same words at +0, +4 and +8.
    PutU32(kStack + 8, 8);
    PutU32(kStack + 16, kArray);
    // Slot 6, the draw routine, stands in as a recording stub.
    PutU32(kTable + 24, addr::UIScreen_Activate);
    Stub(addr::UIScreen_Activate);
    // The stubbed sort moves nothing, so elements are drawn in the order in which they were
    // collected.
    for (uint32_t a : {addr::Console_qsort, addr::Render_SetDepthFunc, addr::Render_SetColorWriteAlphaOnly,
                       addr::Render_EnableAlphaTest, addr::Render_SetColorWriteAll, addr::Render_DisableAlphaTest}) {
      Stub(a);
    }
  }
  static uint32_t Element(uint32_t k) { return kElements + 0x400 * k; }
  // Screens are entries; the collection lists the given elements for each screen.
  void CollectsPerScreen(std::vector<std::vector<uint32_t>> lists) {
    PutU32(kStack + 136, uint32_t(lists.size()));
    for (uint32_t s = 0; s < lists.size(); ++s) PutU32(kStack + 72 + 4 * s, 0x83C3F000u + s);
    Stub(addr::UIScreen_CollectDrawables, [this, lists](vela::PPCContext& c, uint8_t*) {
      const uint32_t list = c.r5.u32;
      for (uint32_t e : lists[c.r3.u32 - 0x83C3F000u]) {
        // Appends behind what earlier screens left, so the lists of several screens end up in one
        // array.
        const uint32_t n = U32(list + 4);
        PutU32(U32(list + 8) + 4 * n, e);
        PutU32(list + 4, n + 1);
      }
    });
  }
  // The word at +352 is the address of another element that serves as the mask; 0 means there is
  // none.
  void PutElement(uint32_t k, uint32_t flags, uint32_t mask = 0) {
    PutU32(Element(k), kTable);
    PutU32(Element(k) + 112, flags);
    PutU32(Element(k) + 352, mask);
  }
  void Draw(uint32_t layer) {
    ctx().r3.u64 = kStack;
    ctx().r4.u64 = layer;
    Run(guest::UILayer_Draw);
  }
  std::vector<uint32_t> DepthFuncs() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Render_SetDepthFunc)) out.push_back(c.r3());
    return out;
  }
  // Masks appear here as well, since every element shares one routine table and so one draw stub.
  std::vector<uint32_t> Drawn() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::UIScreen_Activate)) out.push_back(c.r3());
    return out;
  }
};

TEST_F(UILayerTest, NothingToDrawLeavesTheDepthFunctionAtLessEqual) {
  CollectsPerScreen({});
  // A count left over from an earlier pass. It has to be reset before collecting, or five stale
  // entries would be sorted and drawn.
  PutU32(kStack + 12, 5);
  Draw(0);
  EXPECT_EQ(U32(kStack + 12), 0u);
  EXPECT_TRUE(CallsTo(addr::Console_qsort).empty());
  // The depth function is set even when nothing was drawn, so whatever follows finds it at 3.
  EXPECT_EQ(DepthFuncs(), std::vector<uint32_t>{3});

  ClearCalls();
  // With two empty screens the collector still runs for each, receiving the screen, the layer
  // number and the address of the list.
  CollectsPerScreen({{}, {}});
  Draw(1);
  const auto collects = CallsTo(addr::UIScreen_CollectDrawables);
  ASSERT_EQ(collects.size(), 2u);
  EXPECT_EQ(collects[1].r3(), 0x83C3F001u);
  EXPECT_EQ(collects[1].r4(), 1u);
  EXPECT_EQ(collects[1].r5(), kStack + 8);
  EXPECT_EQ(DepthFuncs(), std::vector<uint32_t>{3});
}

TEST_F(UILayerTest, ElementsDrawInListOrderWithTheirDepthFunctionAndMasks) {
  PutElement(0, 0x800);          // plain, pending
  PutElement(1, 0x880);          // no depth compare
  PutElement(2, 0x8C0);          // hidden by the time it is drawn
  PutElement(3, 0x080);          // no depth compare, nothing pending
  PutElement(4, 0x000, Element(5));  // a mask and nothing pending
  PutElement(5, 0);
  // Five elements from two screens are sorted in a single call, with the total count and an entry
  // size of four bytes.
  CollectsPerScreen({{Element(0), Element(1)}, {Element(2), Element(3), Element(4)}});
  Draw(0);
  const auto sorts = CallsTo(addr::Console_qsort);
  ASSERT_EQ(sorts.size(), 1u);
  EXPECT_EQ(sorts[0].r3(), kArray);
  EXPECT_EQ(sorts[0].r4(), 5u);
  EXPECT_EQ(sorts[0].r5(), 4u);
  EXPECT_EQ(sorts[0].r6(), addr::DrawList_CompareElements);
  // Element 0 causes no change, element 1 sets 7, element 3 finds 7 already set, element 4 goes
  // back to 3, and the pass ends by setting 3 once more.
  EXPECT_EQ(DepthFuncs(), (std::vector<uint32_t>{7, 3, 3})) << "two elements in a row wanting 7 set it once";
  // Element 3 has no pending bit and element 2 is hidden, so neither is drawn. Element 4 is not
  // pending either, yet its mask, element 5, is drawn.
  EXPECT_EQ(Drawn(), (std::vector<uint32_t>{Element(0), Element(1), Element(5)}));
  EXPECT_EQ(U32(Element(0) + 112), 0u) << "the pending bit is cleared once drawn";
  EXPECT_EQ(U32(Element(1) + 112), 0x80u);
  EXPECT_EQ(U32(Element(2) + 112), 0x8C0u) << "a hidden element is left as it is";
  const std::vector<uint32_t> mask_pass = {addr::Render_SetColorWriteAlphaOnly, addr::Render_EnableAlphaTest,
                                           addr::UIScreen_Activate, addr::Render_SetColorWriteAll,
                                           addr::Render_DisableAlphaTest};
  // Searches for the five calls as one unbroken run, so another call between the state changes and
  // the mask's draw would fail the test.
  auto targets = Targets(Calls());
  auto at = std::search(targets.begin(), targets.end(), mask_pass.begin(), mask_pass.end());
  EXPECT_NE(at, targets.end()) << "the mask draws into the alpha channel between its state changes";
}

// A group's parts are listed past the capacity by its own listing routine: the count as left is sorted and
// every entry drawn, those past the array's room too.
TEST_F(UILayerTest, AListCountBeyondItsCapacityIsSortedAndDrawnWhole) {
  // Room for two, while the stub below writes four entries and the count directly, without looking
  // at this capacity.
  PutU32(kStack + 8, 2);
  for (uint32_t k = 0; k < 4; ++k) PutElement(k, 0x800);
  PutU32(kStack + 136, 1);
  PutU32(kStack + 72, 0x83C3F000u);
  Stub(addr::UIScreen_CollectDrawables, [this](vela::PPCContext&, uint8_t*) {
    PutWords(kArray, {Element(0), Element(1), Element(2), Element(3)});
    PutU32(kStack + 12, 4);
  });
  Draw(0);
  ASSERT_EQ(CallsTo(addr::Console_qsort).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_qsort)[0].r4(), 4u);
  EXPECT_EQ(Drawn(), (std::vector<uint32_t>{Element(0), Element(1), Element(2), Element(3)}));
}

// The screens are walked up to the stack's count: past the sixteen entries the words after them (first the
// count itself) are taken as screens.
TEST_F(UILayerTest, EveryScreenUpToTheStacksCountIsCollected) {
  // Entry s is read at +72 + 4 s, so entry 16 is the word at +136, the count 18 itself, and entry
  // 17 is the word at +140.
  PutU32(kStack + 136, 18);
  for (uint32_t s = 0; s < 16; ++s) PutU32(kStack + 72 + 4 * s, 0x83C3F000u + s);
  PutU32(kStack + 140, 0x83C3F0EEu);
  // Lists nothing, so these made-up screen addresses are passed along but never read from.
  Stub(addr::UIScreen_CollectDrawables);
  Draw(1);
  const auto collects = CallsTo(addr::UIScreen_CollectDrawables);
  ASSERT_EQ(collects.size(), 18u);
  EXPECT_EQ(collects[15].r3(), 0x83C3F00Fu);
  EXPECT_EQ(collects[16].r3(), 18u);
  EXPECT_EQ(collects[17].r3(), 0x83C3F0EEu);
}

class UIFrameTest : public GuestTest {};

TEST_F(UIFrameTest, TheHandOverRunsOnlyWhileTheUIThreadRuns) {
  constexpr uint32_t kScene = 0x83C40000u;
  for (uint32_t a : {addr::EffectScene_Render, addr::UIThread_WaitTurn, addr::UIThread_DrainQueue,
                     addr::UIThread_ReleaseTurn}) {
    Stub(a);
  }
  ctx().r3.u64 = kScene;
  Run(guest::UI_RenderFrame);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::EffectScene_Render});
  EXPECT_EQ(Calls()[0].r3(), kScene);
  // A tail branch leaves the link register alone, so the callee still sees the return address of
  // the test's own call.
  EXPECT_EQ(Calls()[0].lr, kTestReturn) << "a tail branch";

  ClearCalls();
  // This byte selects the longer path. While it is 0 the frame goes straight to rendering; once
  // set, rendering is enclosed by waiting for the turn, draining the queue and releasing the turn.
  PutU8(0x83A4ED05u, 1);
  ctx().r3.u64 = kScene;
  Run(guest::UI_RenderFrame);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIThread_WaitTurn, addr::UIThread_DrainQueue,
                                                     addr::EffectScene_Render, addr::UIThread_ReleaseTurn}));
  // The scene is reloaded into r3 for every call, although an ordinary call may change that
  // register.
  for (const auto& c : Calls()) EXPECT_EQ(c.r3(), kScene);
  // The longer path makes real calls, which overwrite the link register, so it must be saved and
  // restored.
  EXPECT_EQ(ctx().lr, kTestReturn);
}

}  // namespace
