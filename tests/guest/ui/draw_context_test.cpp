// The draw context's three stacks, its creation and render-state helpers, and the render-pass table with
// its lookups and setters.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "guest/ui/draw/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The global word that holds the address of the shared draw context, or 0 while there is none.
constexpr uint32_t kContextPtr = 0x8481899Cu;
constexpr uint32_t kDc = 0x40010000u;
constexpr uint32_t kMatrixA = 0x40020000u, kMatrixB = 0x40020040u, kColour = 0x40020080u;
// Address of four floats, one per colour lane, that are added when a colour is combined with the
// one below it.
constexpr uint32_t kBias = 0x8200DAF0u;
// Constants that the routines load from guest memory. They have to be put there, or the routines
// would calculate with whatever the memory holds.
constexpr uint32_t kOneAt = 0x82000A30u, kZeroAt = 0x82000AA0u, kStencilScaleAt = 0x82004BB0u;
constexpr uint32_t kPassTablePtr = 0x8481A22Cu, kPassCount = 0x8481A224u, kPassCapacity = 0x8481A228u;
constexpr uint32_t kPasses = 0x40030000u;
constexpr uint32_t kResources = 0x40040000u;

using Matrix = std::array<float, 16>;

// Base for both groups of tests. The draw routines are installed for real, and of their callees
// only the matrix product is replaced for all tests; each test stubs whatever else it needs.
class DrawTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_draw);
    PutFloat(kOneAt, 1.0f);
    PutFloat(kZeroAt, 0.0f);
    PutFloat(kStencilScaleAt, 255.0f);
    // The engine's matrix product, row by row: destination = a x b.
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* b) {
      // The product is gathered in a local matrix and stored at the end, so it stays right even
      // when the destination is one of the sources.
      Matrix out{};
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          float sum = 0;
          for (int k = 0; k < 4; ++k) {
            // Matrices are stored row by row: 16 bytes per row and 4 per element, with the row of
            // a and the column of b running over k.
            sum += vela::LoadFloat(b, c.r4.u32 + 16 * i + 4 * k) * vela::LoadFloat(b, c.r5.u32 + 16 * k + 4 * j);
          }
          out[4 * i + j] = sum;
        }
      }
      for (int i = 0; i < 16; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, out[i]);
    });
  }
  void PutMatrix(uint32_t at, const Matrix& m) {
    for (int i = 0; i < 16; ++i) PutFloat(at + 4 * i, m[i]);
  }
  Matrix MatrixAt(uint32_t at) const {
    Matrix m;
    for (int i = 0; i < 16; ++i) m[i] = Float(at + 4 * i);
    return m;
  }
  static Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
};

TEST_F(DrawTest, TransformsCombineWithTheEntryBelow) {
  // With no entry the top is 0, not the address of an identity matrix, so callers have to expect a
  // null result.
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), 0u);
  PutMatrix(kMatrixA, Identity());
  Call(guest::DrawContext_PushTransform, {kDc, kMatrixA});
  // An entry is 128 bytes from +112 on: the pushed matrix, then the combined one 64 bytes later.
  // The combined matrices of the first three entries are at 176, 304 and 432, and the top is
  // always a combined one.
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), kDc + 176);
  EXPECT_EQ(MatrixAt(kDc + 112), Identity());
  EXPECT_EQ(MatrixAt(kDc + 176), Identity());
  // The first entry has nothing below it, so its combined matrix is a plain copy and no product is
  // made.
  EXPECT_TRUE(CallsTo(addr::Matrix44_Multiply).empty());
  const Matrix m = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
  PutMatrix(kMatrixB, m);
  Call(guest::DrawContext_PushTransform, {kDc, kMatrixB});
  EXPECT_EQ(U32(kDc + 96), 2u);
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), kDc + 304);
  EXPECT_EQ(MatrixAt(kDc + 240), m);
  EXPECT_EQ(MatrixAt(kDc + 304), m);
  ASSERT_EQ(CallsTo(addr::Matrix44_Multiply).size(), 1u);
  // The new matrix is the left factor and the combined matrix below it the right one. Since the
  // product depends on the order, swapping them would change the translation of nested elements.
  EXPECT_EQ(CallsTo(addr::Matrix44_Multiply)[0].r4(), kMatrixB);
  EXPECT_EQ(CallsTo(addr::Matrix44_Multiply)[0].r5(), kDc + 176);
  // A third push multiplies with the combined matrix below it.
  Call(guest::DrawContext_PushTransform, {kDc, kMatrixB});
  // This is m x m. The scales become 2 x 2 = 4 and 3 x 3 = 9, and the translation row gives 5 x 2
  // + 5 = 15 and 6 x 3 + 6 = 24.
  const Matrix mm = {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 0, 15, 24, 0, 1};
  EXPECT_EQ(MatrixAt(kDc + 432), mm);
  Call(guest::DrawContext_PopTransform, {kDc});
  // A pop only uncovers the entry below, whose combined matrix is still valid and need not be
  // worked out again.
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), kDc + 304);
  Call(guest::DrawContext_ResetTransforms, {kDc});
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), 0u);
}

TEST_F(DrawTest, ColoursCombineLaneByLaneWithTheBias) {
  PutFloat(kBias, 0.0f);
  // Only the second lane has a bias, so a bias added to the wrong lane would be visible.
  PutFloat(kBias + 4, 0.25f);
  PutFloat(kBias + 8, 0.0f);
  PutFloat(kBias + 12, 0.0f);
  EXPECT_EQ(Call(guest::DrawContext_TopColor, {kDc}), 0u);
  PutFloat(kColour, 1.0f);
  PutFloat(kColour + 4, 1.0f);
  PutFloat(kColour + 8, 1.0f);
  PutFloat(kColour + 12, 0.5f);
  EXPECT_EQ(Call(guest::DrawContext_PushColor, {kDc, kColour}), 0u);
  // A colour entry is 32 bytes from +2176 on: four floats as pushed, then four combined. The first
  // top is therefore 2176 + 16 = 2192 and the second 2208 + 16 = 2224.
  EXPECT_EQ(Call(guest::DrawContext_TopColor, {kDc}), kDc + 2192);
  EXPECT_EQ(Float(kDc + 2192 + 12), 0.5f);
  PutFloat(kColour + 4, 0.5f);
  PutFloat(kColour + 12, 1.0f);
  Call(guest::DrawContext_PushColor, {kDc, kColour});
  EXPECT_EQ(Call(guest::DrawContext_TopColor, {kDc}), kDc + 2224);
  EXPECT_EQ(Float(kDc + 2208), 1.0f);
  EXPECT_EQ(Float(kDc + 2208 + 4), 0.5f);
  EXPECT_EQ(Float(kDc + 2224), 1.0f);
  // The result also shows that the first colour was copied without the bias: with it, the lane
  // below would be 1.25 and this one 0.875.
  EXPECT_EQ(Float(kDc + 2224 + 4), 0.75f);  // 1 x 0.5 + 0.25
  EXPECT_EQ(Float(kDc + 2224 + 8), 1.0f);
  // The fourth lane is combined the same way: 0.5 below times the new 1.0, plus a bias of 0, gives
  // 0.5.
  EXPECT_EQ(Float(kDc + 2224 + 12), 0.5f);
  Call(guest::DrawContext_PopColor, {kDc});
  EXPECT_EQ(Call(guest::DrawContext_TopColor, {kDc}), kDc + 2192);
}

TEST_F(DrawTest, TheBlendStackAnswersThreeWhenEmpty) {
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 3u);
  Call(guest::DrawContext_PushBlendMode, {kDc, 1});
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 1u);
  // Blend modes are not combined with the one below; the last one pushed simply applies until it
  // is popped.
  Call(guest::DrawContext_PushBlendMode, {kDc, 5});
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 5u);
  Call(guest::DrawContext_PopBlendMode, {kDc});
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 1u);
  Call(guest::DrawContext_ResetBlendModes, {kDc});
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 3u);
}

// Each stack: its depth word, its entries and size, its push and pop.
struct StackCase {
  const char* name;
  uint32_t depth, entries, size;
  vela::PPCFunc* push;
  vela::PPCFunc* pop;
};
// The three stacks lie close behind one another. Sixteen transforms end at 112 + 16 x 128 = 2160,
// the colour depth word, and sixteen colours end at 2176 + 16 x 32 = 2688, the blend depth word. A
// seventeenth entry would overwrite the depth of the next stack.
const StackCase kStacks[] = {
    {"transform", 96, 112, 128, guest::DrawContext_PushTransform, guest::DrawContext_PopTransform},
    {"colour", 2160, 2176, 32, guest::DrawContext_PushColor, guest::DrawContext_PopColor},
    {"blend", 2688, 2692, 4, guest::DrawContext_PushBlendMode, guest::DrawContext_PopBlendMode},
};

TEST_F(DrawTest, APushOntoAFullStackIsRefusedAndTouchesNoOtherStack) {
  PutMatrix(kMatrixA, Identity());
  for (const StackCase& s : kStacks) {
    SCOPED_TRACE(s.name);
    // A blend mode is passed by value, while a matrix or a colour is passed by address.
    const uint64_t arg = s.push == guest::DrawContext_PushBlendMode ? 7 : s.push == guest::DrawContext_PushColor ? kColour : kMatrixA;
    for (int i = 0; i < 16; ++i) Call(s.push, {kDc, arg});
    EXPECT_EQ(U32(kDc + s.depth), 16u);
    const auto before = Snapshot();
    Call(s.push, {kDc, arg});
    EXPECT_EQ(U32(kDc + s.depth), 16u);
    // Only the guest call stack may differ. A push that wrote its entry and merely left the depth
    // at 16 would still be caught here.
    const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  // The combined matrix of entry 15 is at 112 + 15 x 128 + 64 = 2096, which equals 48 + 128 x 16.
  // For the colours, 2176 + 15 x 32 + 16 is 2672, or 2160 + 32 x 16.
  EXPECT_EQ(Call(guest::DrawContext_TopTransform, {kDc}), kDc + 48 + 128 * 16);
  EXPECT_EQ(Call(guest::DrawContext_TopColor, {kDc}), kDc + 2160 + 32 * 16);
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 7u);
}

TEST_F(DrawTest, APopFromAnEmptyStackIsRefusedSoTheNextPushLandsInTheFirstEntry) {
  PutMatrix(kMatrixA, Identity());
  PutFloat(kColour, 0.5f);
  for (const StackCase& s : kStacks) {
    SCOPED_TRACE(s.name);
    const auto before = Snapshot();
    Call(s.pop, {kDc});
    Call(s.pop, {kDc});
    // A refused pop writes no memory at all, so no region is excluded from this comparison.
    EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
    EXPECT_EQ(U32(kDc + s.depth), 0u);
    const uint64_t arg = s.push == guest::DrawContext_PushBlendMode ? 7 : s.push == guest::DrawContext_PushColor ? kColour : kMatrixA;
    const auto before_push = Snapshot();
    Call(s.push, {kDc, arg});
    EXPECT_EQ(U32(kDc + s.depth), 1u);
    // If the two pops had taken the depth below 0, the push would write in front of the first
    // entry. Only that entry, the depth word and the call stack may change.
    const auto outside = before_push.ChangesOutside(
        {{kDc + s.entries, s.size}, {kDc + s.depth, 4}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  EXPECT_EQ(Call(guest::DrawContext_TopBlendMode, {kDc}), 7u);
  EXPECT_EQ(Float(Call(guest::DrawContext_TopColor, {kDc})), 0.5f);
}

TEST_F(DrawTest, AcquireMakesTheContextOnceAndCountsItsReferences) {
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDc; });
  Stub(addr::TextRenderer_Acquire, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40050000u; });
  Stub(addr::DisplayObject0_CallSlot1, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1280; });
  Stub(addr::DisplayObject0_CallSlot2, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 720; });
  Stub(addr::Texture_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40060000u; });
  Stub(addr::Texture_LoadNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40070000u; });
  Stub(addr::HashName);
  Stub(addr::RenderPassTable_Init);
  // The options object is reached through this global word, and the word at +4 of the object is
  // what EngineObjects_Init is expected to receive.
  PutU32(0x83A4EB30u, 0x40080000u);
  PutU32(0x40080004u, 0x40090000u);
  Stub(addr::DebugLog_GetOptions, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, 0x83A4EB30u); });
  Stub(addr::EngineObjects_Init);
  // The table's Init is only a stub here, so the table pointer is put in place by hand. The new
  // context then starts with the first pass, at kPasses.
  PutU32(kPassTablePtr, kPasses);
  // The three depth words start with junk, so finding 0 at the end proves that making the context
  // clears them and does not rely on zeroed memory.
  PutU32(kDc + 96, 5);
  PutU32(kDc + 2160, 5);
  PutU32(kDc + 2688, 5);
  EXPECT_EQ(Call(guest::DrawContext_Acquire, {}), kDc);
  EXPECT_EQ(Call(guest::DrawContext_Acquire, {}), kDc);
  EXPECT_EQ(U32(kContextPtr), kDc);
  // The first word of the context counts its references: two acquires give 2, with a single
  // allocation.
  EXPECT_EQ(U32(kDc), 2u);
  ASSERT_EQ(CallsTo(addr::Mem_AllocTagged).size(), 1u);
  // The size covers the last stack, which ends at 2692 + 16 x 4 = 2756.
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 2768u);
  EXPECT_EQ(U32(kDc + 4), 0x83A4EB40u);
  EXPECT_EQ(U32(kDc + 8), 0x40050000u);
  EXPECT_EQ(U32(kDc + 12), kPasses);
  EXPECT_EQ(U32(kDc + 16), 0x40070000u);
  EXPECT_EQ(U32(0x84818998u), 0x40060000u);
  ASSERT_EQ(CallsTo(addr::Texture_Create).size(), 1u);
  const auto& t = CallsTo(addr::Texture_Create)[0];
  // The created texture takes its width and height from the display, 1280 by 720 here. Its address
  // goes to a global word, while the loaded texture is kept in the context at +16.
  EXPECT_EQ(t.r3(), 1280u);
  EXPECT_EQ(t.r4(), 720u);
  EXPECT_EQ(t.r5(), 22u);
  EXPECT_EQ(uint32_t(t.r[5]), 0x82024978u);
  EXPECT_EQ(CallsTo(addr::Texture_LoadNamed)[0].r3(), 0x82024958u);
  EXPECT_EQ(CallsTo(addr::RenderPassTable_Init)[0].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::EngineObjects_Init)[0].r3(), 0x40090000u);
  for (uint32_t depth : {96u, 2160u, 2688u}) EXPECT_EQ(U32(kDc + depth), 0u);
}

TEST_F(DrawTest, AFailedAllocationLeavesNoContextAndTheNextAcquireTriesAgain) {
  int calls = 0;
  // Only the first allocation fails, because the counter is compared before it is raised. It is
  // captured by reference and so has to outlive the calls below.
  Stub(addr::Mem_AllocTagged, [&calls](vela::PPCContext& c, uint8_t*) { c.r3.u64 = calls++ == 0 ? 0 : kDc; });
  Stub(addr::DrawContext_Construct);
  EXPECT_EQ(Call(guest::DrawContext_Acquire, {}), 0u);
  // The global word must stay 0 after the failure. It is what makes the next acquire allocate
  // again and not return a context that was never made.
  EXPECT_EQ(U32(kContextPtr), 0u);
  EXPECT_TRUE(CallsTo(addr::DrawContext_Construct).empty());
  EXPECT_EQ(Call(guest::DrawContext_Acquire, {}), kDc);
  // The constructor is stubbed, so the count of 1 comes from the acquire itself.
  EXPECT_EQ(U32(kDc), 1u);
}

TEST_F(DrawTest, ReleaseTextureDestroysTheResourceAtZero) {
  Stub(addr::Resource_Destroy);
  // The reference count of a resource is at +88. Going from 2 to 1 keeps the resource, and going
  // from 1 to 0 destroys it.
  PutU32(kResources + 88, 2);
  EXPECT_EQ(Call(guest::DrawContext_ReleaseTexture, {kDc, kResources}), 0u);
  EXPECT_EQ(U32(kResources + 88), 1u);
  EXPECT_TRUE(CallsTo(addr::Resource_Destroy).empty());
  Call(guest::DrawContext_ReleaseTexture, {kDc, kResources});
  ASSERT_EQ(CallsTo(addr::Resource_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Resource_Destroy)[0].r3(), kResources);
}

TEST_F(DrawTest, BlendModesSelectTheirWrapperAndOthersChangeNothing) {
  // The position in this array is the blend mode, so its order is part of what is tested.
  const uint32_t wrappers[8] = {addr::Render_SetBlendOpaque,   addr::Render_SetBlendAlpha,
                                addr::Render_SetBlendAdditive, addr::Render_SetBlendSubtractive,
                                addr::Render_SetBlendScreen,   addr::Render_SetBlendMultiply,
                                addr::Render_SetBlendMax,      addr::Render_SetBlendMin};
  for (uint32_t w : wrappers) Stub(w);
  for (uint32_t mode = 0; mode < 8; ++mode) {
    ClearCalls();
    Call(guest::DrawContext_SetBlendMode, {kDc, mode});
    ASSERT_EQ(Calls().size(), 1u) << mode;
    EXPECT_EQ(Calls()[0].target, wrappers[mode]);
  }
  ClearCalls();
  // 8 is the first value past the table, and 0xFFFFFFFF would be -1 if read as signed. Neither may
  // select a wrapper.
  for (uint64_t mode : {uint64_t(8), uint64_t(0xFFFFFFFF)}) Call(guest::DrawContext_SetBlendMode, {kDc, mode});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DrawTest, SetRenderPassFallsBackToTheFirstPass) {
  PutU32(kPassTablePtr, kPasses);
  Call(guest::DrawContext_SetRenderPass, {kDc, 2});
  // Passes are 248 bytes apart, so pass 2 starts 496 bytes into the table.
  EXPECT_EQ(U32(kDc + 12), kPasses + 2 * 248);
  // Before the table is made entry 0 is no pass: the first pass is asked for again, and stays 0.
  PutU32(kPassTablePtr, 0);
  // Works like a lookup in a table at address 0: index 0 gives 0. Replacing the routine also makes
  // its calls countable, and two are expected, the request and a single fallback.
  Stub(addr::RenderPassTable_At, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 248 * c.r3.u32; });
  Call(guest::DrawContext_SetRenderPass, {kDc, 0});
  EXPECT_EQ(U32(kDc + 12), 0u);
  ASSERT_EQ(CallsTo(addr::RenderPassTable_At).size(), 2u);
  EXPECT_EQ(CallsTo(addr::RenderPassTable_At)[1].r3(), 0u);
}

TEST_F(DrawTest, TheLineStripDrawsIntoNoRenderTarget) {
  Stub(addr::Render_ClearRenderTarget0);
  Stub(addr::Render_DrawUserPrimitives);
  Call(guest::Draw_LineStrip, {kDc, 0x40000000u, 5}, {2.0});
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::Render_ClearRenderTarget0);
  // The arguments change places on the way: the caller gives the vertices and then the count,
  // while the primitive call takes its type 3, the count 5 and then the vertices.
  EXPECT_EQ(Calls()[1].r3(), 3u);
  EXPECT_EQ(Calls()[1].r4(), 5u);
  EXPECT_EQ(Calls()[1].r5(), 0x40000000u);
}

TEST_F(DrawTest, TheForwardersReachTheEngineObjectList) {
  Stub(addr::EngineObjects_Find, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 1; });
  Stub(addr::EngineObject_Detach, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 77; });
  Stub(addr::EngineObjects_UpdateAll);
  Stub(addr::EngineObjects_Walk);
  // The first argument, 9, is dropped and the second moves into its place. The target gets 0x100
  // and its result 0x101 is passed back.
  EXPECT_EQ(Call(guest::EngineObjects_Find_Fwd, {9, 0x100}), 0x101u);
  // Here the target's result, 77, is not passed on; the forwarder returns 0.
  EXPECT_EQ(Call(guest::EngineObject_Detach_Fwd, {9, 0x200}), 0u);
  EXPECT_EQ(CallsTo(addr::EngineObject_Detach)[0].r3(), 0x200u);
  Call(guest::EngineObjects_UpdateAll_Fwd, {}, {0.5});
  EXPECT_EQ(CallsTo(addr::EngineObjects_UpdateAll)[0].f[0], 0.5);
  Call(guest::EngineObjects_Walk_Fwd, {});
  EXPECT_EQ(CallsTo(addr::EngineObjects_Walk).size(), 1u);
}

// Adds the allocations and lookups that making a pass needs. Results are derived from the
// arguments or from a counter, so a test can tell which call produced a stored value.
class RenderPassTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPasses; });
    // A texture's address is its name's address plus 0x100, so the value 0x8202547C in a global
    // word shows that the name at 0x8202537C was loaded.
    Stub(addr::Texture_LoadNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x100; });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0xABCD0000u; });
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      // Resources are handed out 0x200 bytes apart in the order they are asked for. A refused
      // request does not raise the counter.
      c.r3.u64 = fail_resource_ ? 0 : kResources + 0x200 * resources_++;
    });
    Stub(addr::RenderResource_Construct);
    Stub(addr::RenderPassParams_Init);
  }
  uint32_t Pass(uint32_t n) const { return kPasses + 248 * n; }
  int resources_ = 0;
  bool fail_resource_ = false;
};

TEST_F(RenderPassTest, InitMakesFourPassesAndThreeTexturesOnce) {
  Call(guest::RenderPassTable_Init, {1});
  EXPECT_EQ(U32(kPassTablePtr), kPasses);
  EXPECT_EQ(U32(kPassCount), 4u);
  EXPECT_EQ(U32(kPassCapacity), 5u);
  // Room for five passes of 248 bytes is taken at once, 5 x 248 = 1240. Four are filled, which
  // leaves one free entry.
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 1240u);
  EXPECT_EQ(U32(0x8481A230u), 0x8202547Cu);
  EXPECT_EQ(U32(0x8481A234u), 0x8202546Cu);
  EXPECT_EQ(U32(0x8481A238u), 0x8202545Cu);
  const uint32_t names[4] = {0x8200151Cu, 0x82025334u, 0x82025340u, 0x82025354u};
  for (uint32_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    // The id of a pass is the hash of its name, which the stub forms by an exclusive or with
    // 0xABCD0000. Distinct names thus give distinct ids for the lookups.
    const uint32_t id = names[n] ^ 0xABCD0000u;
    EXPECT_EQ(U32(Pass(n)), id);
    EXPECT_EQ(Call(guest::RenderPassTable_FindIndex, {id}), n);
    EXPECT_EQ(Call(guest::RenderPassTable_Find, {id}), Pass(n));
    // The word at +8 is for a resource given by the caller. It is 0 here, so each pass made its
    // own and keeps it at +244.
    EXPECT_EQ(U32(Pass(n) + 8), 0u);
    EXPECT_EQ(U32(Pass(n) + 244), kResources + 0x200 * n);
    // Only the two middle passes have the bits 0x18 and the word 1 at +168; the first and the last
    // have 0 in both.
    EXPECT_EQ(U32(Pass(n) + 4), n == 1 || n == 2 ? 0x18u : 0u);
    EXPECT_EQ(U32(Pass(n) + 168), n == 1 || n == 2 ? 1u : 0u);
    EXPECT_EQ(U32(Pass(n) + 160), 255u);
    EXPECT_EQ(Float(Pass(n) + 164), 1.0f);
    for (uint32_t stage = 0; stage < 2; ++stage) {
      // Each pass has two stage records of 36 bytes from +172 on. They end at 172 + 72 = 244,
      // directly before the resource pointer, so a third stage would overwrite it.
      const uint32_t s = Pass(n) + 172 + 36 * stage;
      EXPECT_EQ(U32(s), 2u);
      EXPECT_EQ(U32(s + 4), 2u);
      // The five floats from +8 to +24 start at 0, but the two scales after them start at 1, since
      // a scale of 0 would reduce the coordinates to nothing.
      for (uint32_t f = 8; f <= 24; f += 4) EXPECT_EQ(Float(s + f), 0.0f);
      EXPECT_EQ(Float(s + 28), 1.0f);
      EXPECT_EQ(Float(s + 32), 1.0f);
    }
    const uint32_t r = kResources + 0x200 * n;
    EXPECT_EQ(U32(r + 348), 1u);
    EXPECT_EQ(U32(r + 72), 2u);
    EXPECT_EQ(U32(r + 84), 10u);
    EXPECT_EQ(CallsTo(addr::RenderPassParams_Init)[n].r3(), Pass(n) + 12);
    EXPECT_EQ(CallsTo(addr::RenderPassParams_Init)[n].r4(), Pass(n));
  }
  EXPECT_EQ(Call(guest::RenderPassTable_At, {0}), Pass(0));
  // A second init, with either argument, changes nothing.
  ClearCalls();
  // The existing table stops the second init before it does anything. Passes already handed out
  // therefore stay valid, and no call is made.
  const auto before = Snapshot();
  Call(guest::RenderPassTable_Init, {1});
  Call(guest::RenderPassTable_Init, {0});
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RenderPassTest, WithoutExtraPassesOnlyTheDefaultIsMadeAndCreateExtraNeedsFewerThanTwo) {
  Call(guest::RenderPassTable_Init, {0});
  EXPECT_EQ(U32(kPassCount), 1u);
  // Raises the count from 1 to 2, the first number at which the extra passes are no longer made.
  Call(guest::RenderPass_CreatePlain, {});
  EXPECT_EQ(U32(kPassCount), 2u);
  const auto before = Snapshot();
  Call(guest::RenderPassTable_CreateExtra, {});
  EXPECT_EQ(U32(kPassCount), 2u);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(RenderPassTest, AFullTableOrAMissingResourceMakesNoPass) {
  Call(guest::RenderPassTable_Init, {1});
  // Takes the last free entry, so the next create meets a full table.
  Call(guest::RenderPass_CreatePlain, {});
  EXPECT_EQ(U32(kPassCount), 5u);
  EXPECT_EQ(Call(guest::RenderPass_Create, {0}), 0u);
  EXPECT_EQ(U32(kPassCount), 5u);
  // Opens one entry again, so that the next refusal can come only from the missing resource and
  // not from a full table.
  PutU32(kPassCount, 4);
  fail_resource_ = true;
  EXPECT_EQ(Call(guest::RenderPass_Create, {0}), 0u);
  // The count is raised only for a finished pass; otherwise lookups would reach a half-made entry.
  EXPECT_EQ(U32(kPassCount), 4u);
  // A pass given its resource makes none of its own.
  EXPECT_EQ(Call(guest::RenderPass_Create, {0x40077000u}), Pass(4));
  // The allocation still fails at this point, so success shows that none was attempted. The given
  // resource is kept at +8.
  EXPECT_EQ(U32(Pass(4) + 8), 0x40077000u);
  EXPECT_EQ(U32(kPassCount), 5u);
}

TEST_F(RenderPassTest, LookupsGiveTheFirstMatchAndMissOnAnEmptyTable) {
  // The table exists but its count is 0, so a lookup must not look at the entries at all.
  PutU32(kPassTablePtr, kPasses);
  EXPECT_EQ(int32_t(Call(guest::RenderPassTable_FindIndex, {0})), -1);
  EXPECT_EQ(Call(guest::RenderPassTable_Find, {0}), 0u);
  PutU32(kPassCount, 3);
  PutU32(Pass(0), 10);
  PutU32(Pass(1), 20);
  // The id 20 appears twice, and the search runs from the front, so index 1 wins over index 2.
  PutU32(Pass(2), 20);
  EXPECT_EQ(Call(guest::RenderPassTable_FindIndex, {20}), 1u);
  EXPECT_EQ(Call(guest::RenderPassTable_Find, {20}), Pass(1));
  EXPECT_EQ(int32_t(Call(guest::RenderPassTable_FindIndex, {30})), -1);
  Stub(addr::FormatIntTemp);
  EXPECT_EQ(Call(guest::RenderPassTable_FindIndexChecked, {0, 20}), 1u);
  // The checked lookup answers a miss with 0 and not with -1. That is also the index of the first
  // pass, so a caller cannot tell the two apart. The text is formatted for the miss only.
  EXPECT_EQ(Call(guest::RenderPassTable_FindIndexChecked, {0, 30}), 0u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp).size(), 1u);
}

TEST_F(RenderPassTest, TheStencilReferenceIsScaledAndItsLowestByteUsed) {
  Stub(addr::Render_DisableAlphaTest);
  Stub(addr::Render_EnableStencil);
  const uint32_t pass = Pass(0);
  // The scale of 255 turns 300 / 255 back into 300. The whole number is stored, and it is cut to a
  // byte only when applied: 300 - 256 = 44.
  Call(guest::RenderPass_SetStencilRef, {pass}, {300.0 / 255.0});
  EXPECT_EQ(U32(pass + 160), 300u);
  Call(guest::RenderPass_ApplyStencil, {pass});
  EXPECT_TRUE(Calls().empty());  // not a stencil pass
  // Bit 0x2 marks a stencil pass. Without it the apply call does nothing, and a null pass is
  // accepted in the same way.
  PutU32(pass + 4, 0x2);
  Call(guest::RenderPass_ApplyStencil, {pass});
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::Render_DisableAlphaTest);
  EXPECT_EQ(Calls()[1].r3(), 44u);
  ClearCalls();
  Call(guest::RenderPass_ApplyStencil, {0});
  EXPECT_TRUE(Calls().empty());
  struct Case {
    double value;
    uint32_t stored;
  } const cases[] = {{std::nan(""), 0}, {-1e30, 0}, {1e30, 0xFFFFFFFFu}, {-1.0, 0xFFFFFF01u}};
  for (const Case& c : cases) {
    Call(guest::RenderPass_SetStencilRef, {pass}, {c.value});
    EXPECT_EQ(U32(pass + 160), c.stored) << c.value;
  }
}

TEST_F(RenderPassTest, TheSettersWriteTheirStageWords) {
  const uint32_t pass = Pass(1);
  struct Case {
    vela::PPCFunc* fn;
    uint32_t offset;
  } const words[] = {{guest::RenderPass_SetStageAddressModeU, 0}, {guest::RenderPass_SetStageAddressModeV, 4}};
  for (const Case& c : words) {
    for (uint32_t stage = 0; stage < 2; ++stage) {
      // The value differs between the two stages, so a setter that ignored its stage number would
      // fail.
      Call(c.fn, {pass, stage, 7 + stage});
      EXPECT_EQ(U32(pass + 172 + 36 * stage + c.offset), 7 + stage);
    }
  }
  const Case floats[] = {{guest::RenderPass_SetStageOffsetU, 8},  {guest::RenderPass_SetStageOffsetV, 12},
                         {guest::RenderPass_SetStageFloat3, 16},  {guest::RenderPass_SetStageFloat4, 20},
                         {guest::RenderPass_SetStageFloat5, 24},  {guest::RenderPass_SetStageScaleU, 28},
                         {guest::RenderPass_SetStageScaleV, 32}};
  for (const Case& c : floats) {
    for (uint32_t stage = 0; stage < 2; ++stage) {
      const auto before = Snapshot();
      Call(c.fn, {pass, stage}, {0.1 + stage});
      // 0.1 has no exact binary form, so the expected value is narrowed to a float just as the
      // stored one is.
      EXPECT_EQ(Float(pass + 172 + 36 * stage + c.offset), float(0.1 + stage));
      // A setter may change its own four bytes and nothing else, not even the call stack.
      EXPECT_TRUE(before.ChangesOutside({{pass + 172 + 36 * stage + c.offset, 4}}).empty());
    }
  }
  Call(guest::RenderPass_SetFloat164, {pass}, {0.75});
  EXPECT_EQ(Float(pass + 164), 0.75f);
  // The pair setters go through the two single setters, in order.
  struct PairCase {
    vela::PPCFunc* fn;
    uint32_t first, second, offset;
    bool floats;
  } const pairs[] = {
      {guest::RenderPass_SetStageAddressModes, addr::RenderPass_SetStageAddressModeU,
       addr::RenderPass_SetStageAddressModeV, 0, false},
      {guest::RenderPass_SetStageOffset, addr::RenderPass_SetStageOffsetU, addr::RenderPass_SetStageOffsetV, 8, true},
      {guest::RenderPass_SetStageFloats34, addr::RenderPass_SetStageFloat3, addr::RenderPass_SetStageFloat4, 16, true},
      {guest::RenderPass_SetStageScale, addr::RenderPass_SetStageScaleU, addr::RenderPass_SetStageScaleV, 28, true},
  };
  for (const PairCase& p : pairs) {
    // Stage 1 is used because its record starts 36 bytes further on, so a pair setter that lost
    // the stage number would write to the wrong record. The second value always follows the first
    // by 4 bytes.
    const uint32_t s = pass + 172 + 36;
    if (p.floats) {
      Call(p.fn, {pass, 1}, {1.5, 2.5});
      EXPECT_EQ(Float(s + p.offset), 1.5f);
      EXPECT_EQ(Float(s + p.offset + 4), 2.5f);
    } else {
      Call(p.fn, {pass, 1, 11, 12});
      EXPECT_EQ(U32(s + p.offset), 11u);
      EXPECT_EQ(U32(s + p.offset + 4), 12u);
    }
  }
}

}  // namespace
