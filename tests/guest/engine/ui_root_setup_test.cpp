// The UI root's set-up, child removal and draw passes, the shared input object and the engine service start.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/frame/routines.h"
#include "guest/engine/ui/routines.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/input/routines.h"
#include "guest/platform/render/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
namespace addr = guest::addr;

// The set-up tests give the root and its collaborators fixed addresses, stub what the routines
// call and check which field receives which result. The pass tests add a current stack at +136 of
// the root and compare the exact sequence of render calls. Two globals matter throughout: the root
// pointer, which the draw passes test before drawing, and the input pointer, through which the
// input object is shared.
constexpr uint32_t kRoot = 0x83C70000u;
constexpr uint32_t kRootPtr = 0x847FAF4Cu;
constexpr uint32_t kInputPtr = 0x8480BD30u;
constexpr uint32_t kDrawContextPtr = 0x8481899Cu;
constexpr uint32_t kStack = 0x83C71000u;

class UIRootSetupTest : public VectorTest {};

TEST_F(UIRootSetupTest, InitFillsTheRootAndLoadsItsContent) {
  // The routine reads its constants from guest memory, so the test has to supply them. Each vector
  // differs from the others, which shows which constant ends up in which field.
  PutVec(0x8200DAF0u, 0, 0, 0, 0.5f);
  PutVec(0x8200DB40u, 1, 0, 0, 0);
  PutVec(0x8200DB50u, 0, 1, 0, 0);
  PutVec(0x8200DB60u, 0, 0, 1, 0);
  // Negative zero equals zero in a float compare, but its bits are 0x80000000. The fields at +48,
  // +52 and +56 are therefore checked as words.
  PutFloat(0x82000AA0u, -0.0f);
  PutFloat(0x82000A30u, 1.0f);
  // Filled with a pattern so that a field expected to be zero must really have been written by the
  // routine.
  for (uint32_t k = 0; k < 160; k += 4) PutU32(kRoot + k, 0xEEEEEEEEu);
  // The three stubs return different values, so each field can be traced to its source. The first
  // record created goes to +8 and the second to +4.
  Stub(addr::DrawRecord_CreateA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA; });
  Stub(addr::DrawRecord_CreateB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xB; });
  Stub(addr::UIInput_Acquire, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xC; });
  Stub(addr::EnginePools_Create);
  Stub(addr::UIRoot_Load);
  // Taken after all the preparation, so that the differences found later come from the routine
  // alone.
  auto snap = Snapshot();
  ctx().r3.u64 = kRoot;
  Run(guest::UIRoot_Init);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::DrawRecord_CreateA, addr::DrawRecord_CreateB,
                                                     addr::UIInput_Acquire, addr::EnginePools_Create,
                                                     addr::UIRoot_Load}));
  // The content is loaded last and receives the root itself.
  EXPECT_EQ(Calls()[4].r3(), kRoot);
  EXPECT_EQ(U32(kRoot), 0u);
  EXPECT_EQ(U32(kRoot + 4), 0xBu);
  EXPECT_EQ(U32(kRoot + 8), 0xAu);
  EXPECT_EQ(U32(kRoot + 12), 0xCu);
  EXPECT_EQ(U32(kRoot + 20), 0x00800000u);
  EXPECT_EQ(U8(kRoot + 24), 0u);
  EXPECT_EQ(Vec(kRoot + 32), (std::array<float, 4>{0, 0, 0, 0.5f}));
  for (uint32_t f : {48u, 52u, 56u}) EXPECT_EQ(U32(kRoot + f), 0x80000000u) << "copied as stored";
  EXPECT_EQ(Float(kRoot + 60), 1.0f);
  EXPECT_EQ(Vec(kRoot + 64), (std::array<float, 4>{1, 0, 0, 0}));
  EXPECT_EQ(Vec(kRoot + 112), (std::array<float, 4>{0, 0, 0, 0.5f}));
  for (uint32_t f : {132u, 136u, 140u, 144u, 148u}) EXPECT_EQ(U32(kRoot + f), 0u) << f;
  // Writes may fall in the first 152 bytes of the root or in the 0x100 bytes of stack below r1.
  // Anything else, including the last 8 bytes of the filled block, must be unchanged.
  EXPECT_TRUE(snap.ChangesOutside({{kRoot, 152}, {ctx().r1.u32 - 0x100, 0x100}}).empty());
}

// The first call allocates, constructs and publishes the object. The second finds the global
// pointer set, makes no calls and raises the count in the first word from 1 to 2.
TEST_F(UIRootSetupTest, TheInputObjectIsCreatedOnceAndCountsReferences) {
  constexpr uint32_t kObject = 0x83C72000u;
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kObject; });
  // Stands in for the constructor by setting the count to 1. It writes nothing else, so the
  // 0xFFFFFFFF found at +12 comes from the acquiring routine.
  Stub(addr::UIInputObject_Construct, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32, 1); });
  Run(guest::UIInput_Acquire);
  EXPECT_EQ(ctx().r3.u32, kObject);
  EXPECT_EQ(U32(kInputPtr), kObject);
  EXPECT_EQ(U32(kObject + 12), 0xFFFFFFFFu);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocTagged, addr::UIInputObject_Construct}));
  EXPECT_EQ(Calls()[0].r3(), 120u);
  EXPECT_EQ(Calls()[0].r4(), 0x820225F0u);
  EXPECT_EQ(Calls()[0].r5(), 0x8202261Cu);
  EXPECT_EQ(Calls()[0].r6(), 127u);

  ClearCalls();
  Run(guest::UIInput_Acquire);
  EXPECT_EQ(ctx().r3.u32, kObject);
  EXPECT_EQ(U32(kObject), 2u);
  EXPECT_TRUE(Calls().empty());
}

// With a null block the constructor must not run, as it would write through address 0. The call
// sequence shows that a message is printed instead.
TEST_F(UIRootSetupTest, AFailedInputAllocationIsReportedAndGivesZero) {
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::DebugLogChannelPrint);
  Run(guest::UIInput_Acquire);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocTagged, addr::DebugLogChannelPrint}));
  EXPECT_EQ(Calls()[1].r3(), 0x820225C0u);
}

TEST_F(UIRootSetupTest, RemovingAChildClearsEverySlotThatHoldsIt) {
  constexpr uint32_t kChild = 0x83C73000u;
  // A result other than 0 from the destroy call adds a log line and nothing more: the slots are
  // still cleared and the routine still returns 0.
  for (uint32_t destroy_result : {0u, 5u}) {
    ClearCalls();
    // The child sits in the current slot at +136 and again at +144, with other values between and
    // after. Written anew in each round, because the round before has cleared both places.
    PutWords(kRoot + 136, {kChild, 0x111, kChild, 0x222});
    Stub(addr::ScreenStack_PopAll);
    Stub(addr::ScreenStack_Destroy, [destroy_result](vela::PPCContext& c, uint8_t*) { c.r3.u64 = destroy_result; });
    Stub(addr::DebugLogChannelPrint);
    ctx().r3.u64 = kRoot;
    ctx().r4.u64 = kChild;
    Run(guest::UIRoot_RemoveChild);
    EXPECT_EQ(ctx().r3.u32, 0u);
    EXPECT_EQ(U32(kRoot + 136), 0u);
    EXPECT_EQ(U32(kRoot + 140), 0x111u);
    EXPECT_EQ(U32(kRoot + 144), 0u);
    EXPECT_EQ(U32(kRoot + 148), 0x222u);
    // The screens are popped before the stack is destroyed, since popping still needs it.
    std::vector<uint32_t> expected = {addr::ScreenStack_PopAll, addr::ScreenStack_Destroy};
    if (destroy_result != 0) expected.push_back(addr::DebugLogChannelPrint);
    ASSERT_EQ(Targets(Calls()), expected);
    EXPECT_EQ(Calls()[0].r3(), kChild);
    EXPECT_EQ(Calls()[1].r3(), kChild);
  }
}

// Sets up a root whose current stack is kStack and stubs the render calls, so each pass reduces to
// a list of targets that can be compared.
class UIRootPassTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutU32(kRootPtr, kRoot);
    PutU32(kDrawContextPtr, 0x83C74000u);
    PutU32(kRoot + 136, kStack);
    // The value that the clear call is expected to receive in f1.
    PutFloat(0x82000A30u, 1.0f);
    for (uint32_t a : {addr::Render_Setup2DView, addr::Render_SetDefault2DState, addr::Render_Clear,
                       addr::UILayer_Draw, addr::Render_SetTextureAddressMode0, addr::Render_End2DPass}) {
      Stub(a);
    }
  }
};

TEST_F(UIRootPassTest, TheFullPassClearsDepthOnlyWithOpenScreens) {
  for (int32_t count : {0, 2}) {
    ClearCalls();
    // The number of open screens. At 0 the clear is left out, while the layer is still drawn and
    // the pass still ended.
    PutU32(kStack + 136, uint32_t(count));
    ctx().r3.u64 = kRoot;
    Run(guest::UIRoot_Render);
    EXPECT_EQ(ctx().r3.u32, 0u);
    std::vector<uint32_t> expected = {addr::Render_Setup2DView, addr::Render_SetDefault2DState};
    if (count > 0) expected.push_back(addr::Render_Clear);
    expected.insert(expected.end(), {addr::UILayer_Draw, addr::Render_SetTextureAddressMode0, addr::Render_End2DPass});
    ASSERT_EQ(Targets(Calls()), expected);
    EXPECT_EQ(Calls()[0].r3(), 0x83C74000u);
    for (const auto& c : CallsTo(addr::Render_Clear)) {
      EXPECT_EQ(c.r3(), 4u);
      EXPECT_EQ(c.r4(), 0u);
      EXPECT_EQ(c.f[0], 1.0);
    }
    EXPECT_EQ(CallsTo(addr::UILayer_Draw).at(0).r3(), kStack);
    // The full pass draws layer 0; the short pass draws layer 1.
    EXPECT_EQ(CallsTo(addr::UILayer_Draw).at(0).r4(), 0u);
  }
}

TEST_F(UIRootPassTest, TheOverlayIsDrawnOnlyWhenShown) {
  constexpr uint32_t kOverlay = 0x83C75000u, kTable = 0x83C76000u;
  // The overlay hangs off the root at +132, and its draw routine is found through slot +24 of its
  // table, like that of any element.
  PutU32(kRoot + 132, kOverlay);
  PutU32(kOverlay, kTable);
  PutU32(kTable + 24, addr::DebugLogPrintA);  // stands in for the overlay's draw routine
  Stub(addr::DebugLogPrintA);
  // Bit 0x2 of the overlay's flags decides whether it is drawn.
  for (uint32_t flags : {0x0u, 0x2u}) {
    ClearCalls();
    PutU32(kOverlay + 112, flags);
    ctx().r3.u64 = kRoot;
    Run(guest::UIRoot_Render);
    const auto draws = CallsTo(addr::DebugLogPrintA);
    ASSERT_EQ(draws.size(), flags ? 1u : 0u);
    if (flags) EXPECT_EQ(draws[0].r3(), kOverlay);
  }
}

// Three screens are open, yet there is no clear and no closing End2DPass call, which sets this
// pass apart from the full one.
TEST_F(UIRootPassTest, TheShortPassDrawsLayerOne) {
  PutU32(kStack + 136, 3);
  ctx().r3.u64 = kRoot;
  Run(guest::UIRoot_DrawStack);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Render_Setup2DView, addr::Render_SetDefault2DState,
                                                     addr::UILayer_Draw, addr::Render_SetTextureAddressMode0}));
  EXPECT_EQ(Calls()[2].r4(), 1u);
}

TEST_F(UIRootPassTest, NoRootOrNoStackDrawsNothing) {
  for (vela::PPCFunc* pass : {guest::UIRoot_Render, guest::UIRoot_DrawStack}) {
    // The first round has a stack but a null global root pointer; the second has the pointer but
    // no current stack. Passing the root in r3 is not enough in the first round, as the global is
    // tested too.
    for (bool root_word : {false, true}) {
      ClearCalls();
      PutU32(kRootPtr, root_word ? kRoot : 0);
      PutU32(kRoot + 136, root_word ? 0 : kStack);
      ctx().r3.u64 = kRoot;
      Run(pass);
      EXPECT_EQ(ctx().r3.s32, -1);
      EXPECT_TRUE(Calls().empty());
    }
  }
}

TEST_F(UIRootSetupTest, FieldAt136AndTheServiceStart) {
  PutU32(kRoot + 136, 0x4321);
  ctx().r3.u64 = kRoot;
  Run(guest::UIObject_GetField136);
  EXPECT_EQ(ctx().r3.u32, 0x4321u);

  for (uint32_t a : {addr::Archive_Init, addr::Input_Init, addr::FrameState_Init, addr::PoolRecord_Init}) Stub(a);
  // The order of the four starts is fixed by the comparison below, and the last two each receive
  // the address of a global block.
  Run(guest::Engine_InitServices);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Archive_Init, addr::Input_Init, addr::FrameState_Init,
                                                     addr::PoolRecord_Init}));
  EXPECT_EQ(Calls()[2].r3(), 0x83A4EB40u);
  EXPECT_EQ(Calls()[3].r3(), 0x847FB174u);
}

}  // namespace
