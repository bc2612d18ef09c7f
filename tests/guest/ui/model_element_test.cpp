// The model element: creation, copies, loading from a package, colour and world matrix from the draw
// context, the per-frame update with its animation nodes, drawing, release and destruction.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/model/routines.h"
#include "guest/ui/cyclers/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace model_element_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;

// The tests build records by hand in guest memory at these addresses, run the routines on them,
// then read back the memory and the recorded calls. The addresses lie 0x10000 apart, so a 480-byte
// element cannot run into the next record.
constexpr uint32_t kModel = 0x40010000u, kCopy = 0x40020000u, kResource = 0x40030000u, kNodes = 0x40040000u;
constexpr uint32_t kTarget = 0x40050000u, kTargetMatrix = 0x40060000u, kDrawContext = 0x40070000u;
constexpr uint32_t kTopColour = 0x40080000u, kTopMatrix = 0x40090000u, kRoot = 0x400A0000u, kHeapCell = 0x400B0000u;
// The class table points at kSetUp and kRelease, which are both stubbed, so a call made through
// the table shows up in the call record under its own address.
constexpr uint32_t kClassTable = 0x82022B0Cu, kSetUp = 0x82F00200u, kRelease = 0x82F00210u;
constexpr uint32_t kFlags = 0x70, kColour = 0xA0, kLocal = 0x120;
// kResourceWord holds the instance that takes the colour, kTargetWord the one that takes the
// matrix and is drawn. The world matrix fills 64 bytes from 400 and the final colour 16 bytes from
// 464, which ends exactly at the 480 bytes that Create asks for.
constexpr uint32_t kResourceWord = 384, kTargetWord = 388, kWorld = 400, kFinal = 464;

class ModelElementTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_model);
    InstallTable(guest::routine_lists::ui_cyclers);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::Mem_FreeTagged, addr::UIElement_SetText,
                             addr::UIElement_UpdateCommon, addr::ModelNode_Advance, addr::UIElement_ApplyRenderState,
                             addr::ModelInstance_Draw, addr::Resource_ReleaseInstance, kSetUp, kRelease}) {
      Stub(a);
    }
    // The first allocation answers kModel and later ones kCopy, so a test that calls Create and
    // then Clone can tell the two records apart. With refuse_ set the allocator answers null.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = refuse_ ? 0 : (allocs_++ == 0 ? kModel : kCopy);
    });
    // The shifted address tells a cloned instance from a plain copy of the word, which would still
    // read kResource.
    Stub(addr::Resource_CloneInstance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x100; });
    Stub(addr::DrawContext_TopClip, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_colour_; });
    Stub(addr::DrawContext_TopTransform, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_matrix_; });
    // This is no real product: it doubles the matrix in r4 and ignores r5. A doubled value in the
    // result shows that the routine went through the multiply, and the recorded r5 shows which
    // matrix it passed.
    Stub(addr::Matrix44_Multiply, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < 16; ++i) PutFloat(c.r3.u32 + 4 * i, Float(c.r4.u32 + 4 * i) * 2.0f);
    });
    Stub(addr::ResourcePackage_LoadInstance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kResource; });
    // Word 1, at byte 4, is the set-up routine and word 11, at byte 44, is the release routine.
    PutWords(kClassTable, {0, kSetUp, 0, 0, 0, 0, 0, 0, 0, 0, 0, kRelease});
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(0x8200DB40u + 4 * i, i == 0 ? 1.0f : 0.0f);
      PutFloat(0x8200DB50u + 4 * i, i == 1 ? 1.0f : 0.0f);
      PutFloat(0x8200DB60u + 4 * i, i == 2 ? 1.0f : 0.0f);
      PutFloat(0x8200DAF0u + 4 * i, 0.0f);
      PutFloat(0x8200DB00u + 4 * i, 1.0f);
    }
    // Nothing is stored at kDrawContext itself, because the look-ups of the top colour and the top
    // transform are stubs that answer from the fixture.
    PutU32(0x8481899Cu, kDrawContext);
    // ApplyMatrix follows this pointer at offset 4 of the target and writes its 64 bytes there,
    // not into the target record.
    PutU32(kTarget + 4, kTargetMatrix);
  }
  uint32_t Create() { return Call(guest::UIModelElement_Create, {}); }
  void Colour(uint32_t at, float a, float b, float c, float d) {
    PutFloat(at, a);
    PutFloat(at + 4, b);
    PutFloat(at + 8, c);
    PutFloat(at + 12, d);
  }
  bool refuse_ = false;
  // Zero in top_colour_ or top_matrix_ stands for nothing pushed, which is how each test starts.
  uint32_t allocs_ = 0, top_colour_ = 0, top_matrix_ = 0;
};

TEST_F(ModelElementTest, CreateSetsUpTheRecord) {
  // A stale word is planted first, so that reading 0 afterwards proves Create clears the field and
  // does not rely on fresh memory.
  PutU32(kModel + kResourceWord, 0x1234);
  EXPECT_EQ(Create(), kModel);
  EXPECT_EQ(U32(kModel), kClassTable);
  ASSERT_EQ(CallsTo(kSetUp).size(), 1u);
  EXPECT_EQ(CallsTo(kSetUp)[0].r3(), kModel);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 480u);
  EXPECT_EQ(U32(kModel + 20), 3u);
  EXPECT_EQ(U32(kModel + 368), 2u);
  EXPECT_EQ(U32(kModel + kResourceWord), 0u);
  EXPECT_EQ(U32(kModel + kTargetWord), 0u);
  EXPECT_EQ(int32_t(U32(kModel + 392)), -1);
  for (uint32_t r = 0; r < 4; ++r) {
    // Row 3 is zero throughout, its corner element included, so the world matrix of a new element
    // is not yet an identity.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(Float(kModel + kWorld + 16 * r + 4 * c), r == c && r < 3 ? 1.0f : 0.0f);
    EXPECT_EQ(Float(kModel + kFinal + 4 * r), 1.0f);
  }
}

// A refused allocation is logged once and answered with null, and the set-up routine must not run
// because there is no record to pass it.
TEST_F(ModelElementTest, CreateWithoutMemory) {
  refuse_ = true;
  EXPECT_EQ(Create(), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_TRUE(CallsTo(kSetUp).empty());
}

TEST_F(ModelElementTest, CloneCopiesAndGivesTheCopyItsOwnInstance) {
  Create();
  PutU32(kModel + kResourceWord, kResource);
  PutU32(kModel + kTargetWord, kTarget);
  PutFloat(kModel + kColour, 0.25f);
  EXPECT_EQ(Call(guest::UIModelElement_Clone, {kModel}), kCopy);
  EXPECT_EQ(U32(kCopy + kResourceWord), kResource + 0x100);
  EXPECT_EQ(U32(kCopy + kTargetWord), kTarget);
  EXPECT_EQ(Float(kCopy + kColour), 0.25f);
  ASSERT_EQ(CallsTo(addr::UIElement_SetText).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetText)[0].r3(), kCopy);
  EXPECT_EQ(CallsTo(addr::UIElement_SetText)[0].r4(), kModel);
  // Without a model there is nothing to copy.
  allocs_ = 1;
  // The call record is not cleared, so a count that stays at 1 means this second clone made no
  // instance.
  PutU32(kModel + kResourceWord, 0);
  Call(guest::UIModelElement_Clone, {kModel});
  EXPECT_EQ(CallsTo(addr::Resource_CloneInstance).size(), 1u);
}

// Load finds the UI heap through three steps: the root pointer, its word at offset 16, and the
// cell that this points to. That heap must be current only while the package loads, and the
// caller's heap must be back afterwards.
TEST_F(ModelElementTest, LoadUsesTheUIHeapAndMakesTheModelItsOwnTarget) {
  PutU32(0x847FAF4Cu, kRoot);
  PutU32(kRoot + 16, kHeapCell);
  PutU32(kHeapCell, 0x7777);
  PutU32(0x83A4EB08u, 0x1111);
  uint32_t heap_during = 0;
  // This stub replaces the one from SetUp to sample the current heap in the middle of the load,
  // since the swap can no longer be seen once Load returns.
  Stub(addr::ResourcePackage_LoadInstance, [&](vela::PPCContext& c, uint8_t*) {
    heap_during = U32(0x83A4EB08u);
    c.r3.u64 = kResource;
  });
  PutString(0x40100000u, "models\\hero");
  EXPECT_EQ(Call(guest::UIModel_Load, {kModel, 0x40100000u}), 0u);
  EXPECT_EQ(heap_during, 0x7777u);
  EXPECT_EQ(U32(0x83A4EB08u), 0x1111u);
  EXPECT_EQ(CallsTo(addr::ResourcePackage_LoadInstance)[0].r3(), 0x40100000u);
  EXPECT_EQ(U32(kModel + kResourceWord), kResource);
  EXPECT_EQ(U32(kModel + kTargetWord), kResource);
}

// With nothing pushed the element's own colour is copied. Otherwise each component is multiplied
// by the pushed colour and the constant vector is added: alpha is 1.0 * 0.5 + 0.125 = 0.625. The
// first call clears flag 0x20 and leaves 0x10, yet the second call still recomputes the colour.
TEST_F(ModelElementTest, ColourOutsideAndInsideAPushedColour) {
  Colour(kModel + kColour, 0.5f, 1.0f, 2.0f, 1.0f);
  PutU32(kModel + kFlags, 0x30);
  Call(guest::UIModel_UpdateColor, {kModel});
  EXPECT_EQ(Bytes(kModel + kFinal, 16), Bytes(kModel + kColour, 16));
  EXPECT_EQ(U32(kModel + kFlags), 0x10u);
  top_colour_ = kTopColour;
  Colour(kTopColour, 2.0f, 0.5f, 0.25f, 0.5f);
  Colour(0x8200DAF0u, 0.0f, 0.0f, 0.0f, 0.125f);
  Call(guest::UIModel_UpdateColor, {kModel});
  EXPECT_FLOAT_EQ(Float(kModel + kFinal), 1.0f);
  EXPECT_FLOAT_EQ(Float(kModel + kFinal + 4), 0.5f);
  EXPECT_FLOAT_EQ(Float(kModel + kFinal + 8), 0.5f);
  EXPECT_FLOAT_EQ(Float(kModel + kFinal + 12), 0.625f);
}

TEST_F(ModelElementTest, WorldMatrixOutsideAndInsideAPushedTransform) {
  for (uint32_t i = 0; i < 16; ++i) PutFloat(kModel + kLocal + 4 * i, float(i));
  PutU32(kModel + kFlags, 0x30);
  Call(guest::UIModelElement_UpdateWorldMatrix, {kModel});
  EXPECT_EQ(Bytes(kModel + kWorld, 64), Bytes(kModel + kLocal, 64));
  // The word at offset 24 follows element 14 of the world matrix, the third value of its last row:
  // 14 here, and 28 once the stub has doubled it.
  EXPECT_EQ(Float(kModel + 24), 14.0f);
  // Only flag 0x10 belongs to the matrix; 0x20 has to survive, because the colour update clears
  // that one.
  EXPECT_EQ(U32(kModel + kFlags), 0x20u);
  top_matrix_ = kTopMatrix;
  Call(guest::UIModelElement_UpdateWorldMatrix, {kModel});
  const auto mul = CallsTo(addr::Matrix44_Multiply);
  ASSERT_EQ(mul.size(), 1u);
  EXPECT_EQ(mul[0].r4(), kModel + kLocal);
  EXPECT_EQ(mul[0].r5(), kTopMatrix);
  EXPECT_EQ(Float(kModel + kWorld + 4), 2.0f);
  EXPECT_EQ(Float(kModel + 24), 28.0f);
}

TEST_F(ModelElementTest, ApplyWritesOnlyWhereThereIsAModelOrTarget) {
  Colour(0x40100000u, 1, 2, 3, 4);
  // Both words are still zero at this point, so neither call may change any guest memory.
  const auto before = Snapshot();
  Call(guest::UIModel_ApplyColor, {kModel, 0x40100000u});
  Call(guest::UIModel_ApplyMatrix, {kModel, 0x40100000u});
  EXPECT_TRUE(before.Changes().empty());
  PutU32(kModel + kResourceWord, kResource);
  PutU32(kModel + kTargetWord, kTarget);
  Call(guest::UIModel_ApplyColor, {kModel, 0x40100000u});
  Call(guest::UIModel_ApplyMatrix, {kModel, 0x40100000u});
  EXPECT_EQ(Bytes(kResource + 80, 16), Bytes(0x40100000u, 16));
  EXPECT_EQ(Bytes(kTargetMatrix, 64), Bytes(0x40100000u, 64));
}

TEST_F(ModelElementTest, UpdateStepsInOrderAndAdvancesTheNodes) {
  PutU32(kModel + kResourceWord, kResource);
  PutU32(kModel + kTargetWord, kTarget);
  PutU32(kResource + 16, kNodes);
  PutU32(kNodes + 124, 3);
  // The count at 124 covers entries of 8 bytes that start at 128, with the node pointer in the
  // first word. Of the three entries here the middle one is null, so only two nodes are advanced.
  PutWords(kNodes + 128, {0x40110000u, 0, 0, 0, 0x40120000u, 0});
  Colour(kModel + kColour, 0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(Call(guest::UIModel_Update, {kModel}, {0.25}), 0u);
  const auto common = CallsTo(addr::UIElement_UpdateCommon);
  ASSERT_EQ(common.size(), 1u);
  EXPECT_EQ(common[0].f[0], 0.25);
  const auto nodes = CallsTo(addr::ModelNode_Advance);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].r3(), 0x40110000u);
  EXPECT_EQ(nodes[1].r3(), 0x40120000u);
  EXPECT_EQ(nodes[1].f[0], 0.25);
  EXPECT_EQ(Float(kResource + 80), 0.5f);  // the colour reached the model
  EXPECT_EQ(Bytes(kTargetMatrix, 64), Bytes(kModel + kWorld, 64));
}

TEST_F(ModelElementTest, UpdateWithoutAModelOrWithNoNodesAdvancesNothing) {
  Call(guest::UIModel_Update, {kModel}, {0.25});
  EXPECT_TRUE(CallsTo(addr::ModelNode_Advance).empty());
  PutU32(kModel + kResourceWord, kResource);
  PutU32(kResource + 16, kNodes);
  // The count is signed: read as unsigned, -3 would become 4294967293 and the loop would run far
  // past the array.
  for (const int32_t count : {0, -3}) {
    PutU32(kNodes + 124, uint32_t(count));
    Call(guest::UIModel_Update, {kModel}, {0.25});
    EXPECT_TRUE(CallsTo(addr::ModelNode_Advance).empty()) << count;
  }
}

TEST_F(ModelElementTest, DrawAppliesRenderStatesAndDrawsTheTarget) {
  EXPECT_EQ(Call(guest::UIModel_Draw, {kModel}), 0u);
  // Comparing the whole call list shows that without a target the render states are still applied
  // and nothing else is called.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIElement_ApplyRenderState}));
  ClearCalls();
  PutU32(kModel + kTargetWord, kTarget);
  Call(guest::UIModel_Draw, {kModel});
  ASSERT_EQ(CallsTo(addr::ModelInstance_Draw).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ModelInstance_Draw)[0].r3(), kTarget);
}

TEST_F(ModelElementTest, ReleaseAndDestroy) {
  // Create does not run in this test, so the class table has to be put in by hand for Destroy to
  // find the release routine.
  PutU32(kModel, kClassTable);
  Call(guest::UIModel_Destroy, {kModel});
  EXPECT_TRUE(CallsTo(kRelease).empty());
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kModel);
  ClearCalls();
  // Release is called only when there is an instance, while the element's memory is freed either
  // way.
  PutU32(kModel + kResourceWord, kResource);
  Call(guest::UIModel_Destroy, {kModel});
  ASSERT_EQ(CallsTo(kRelease).size(), 1u);
  EXPECT_EQ(CallsTo(kRelease)[0].r3(), kModel);
  PutU32(kModel + kTargetWord, kTarget);
  // The stubbed release left the resource word in place, so the real release routine still has an
  // instance to give back. It clears both words, which keeps the target from pointing at a
  // released instance.
  EXPECT_EQ(int32_t(Call(guest::UIGraphicImage_ReleaseTexture, {kModel})), -1);
  EXPECT_EQ(CallsTo(addr::Resource_ReleaseInstance)[0].r3(), kResource);
  EXPECT_EQ(U32(kModel + kResourceWord), 0u);
  EXPECT_EQ(U32(kModel + kTargetWord), 0u);
}

}  // namespace model_element_test
