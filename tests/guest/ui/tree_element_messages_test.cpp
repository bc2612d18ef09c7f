// Element messages, the animation start and end, the frame update and the handler names after loading.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/anim/ui_anim.h"
#include "guest/ui/tree/element_tree.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_element_messages_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
namespace ua = guest::ui_anim;
using Words = std::vector<uint32_t>;

// Sends messages to elements and checks which reactions run, in what order and with what
// arguments, along with the animation and frame-update routines that send such messages
// themselves. Elements carry lists of reaction nodes for handlers, animations and sounds, which a
// test fills by pushing nodes at the head. The routines behind those reactions, and the
// animation-instance routines, are stubs, so the recorded calls are what most tests compare.
// Fixture fields choose whether a step reports the end of an animation and whether a new instance
// can be had.
constexpr uint32_t kElements = 0x40010000u, kStride = 0x200u, kNodes = 0x40030000u;
constexpr uint32_t kInstance = 0x40040000u, kOldInstance = 0x40041000u, kAnimDef = 0x40042000u;
constexpr uint32_t kScene = 0x40050000u, kVtable = 0x40060000u, kRefresh = 0x82F00010u;
constexpr uint32_t kScriptContext = 0x40070000u, kArgument = 0x40071000u, kTable = 0x40072000u;
constexpr uint32_t kUpdate = 0x68DDF2FEu, kEnded = 0x1BE90661u, kMessage = 0xCAFE0001u;
constexpr uint32_t E(uint32_t i) { return kElements + kStride * i; }
constexpr uint32_t Node(uint32_t i) { return kNodes + 0x10 * i; }

class ElementMessagesTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIScript_DispatchEvent, addr::UIElement_PlayAnimNamed,
                             addr::UISound_PlayByHash, addr::UIElement_PropagateFlags,
                             addr::UIElement_ComputeWorldMatrix, addr::UIObject_UnlinkAll, addr::AnimInstance_Bind,
                             addr::AnimInstance_Rewind, kRefresh}) {
      Stub(a);
    }
    Stub(addr::HandlerRef_Invoke, [this](vela::PPCContext& c, uint8_t*) {
      // The event record is on the stack only while the message is handled.
      if (c.r4.u32 != kArgument) event_.assign({U32(c.r4.u32), U32(c.r4.u32 + 4), U32(c.r4.u32 + 8), U32(c.r4.u32 + 12)});
    });
    // A test sets `step_ended_` to 1 to make the step report that the animation has ended.
    Stub(addr::UIAnim_Step, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = step_ended_; });
    Stub(addr::UIAnim_Play, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::AnimInstance_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = created_; });
    // The message routine takes the script context from this global, and the dispatch test expects
    // it as the first argument.
    PutU32(0x8480BD80u, kScriptContext);
    PutFloat(0x82000AA0u, 0.0f);
    // Slot 3 of the class table is what finishing an animation calls last, here seen as kRefresh.
    PutU32(kVtable + 4 * 3, kRefresh);
    for (uint32_t i = 0; i < 8; ++i) {
      PutU32(E(i) + ut::kElementVtable, kVtable);
      // Kind 1 keeps the elements from being treated as groups, whose kind is 0 and whose flags
      // end up different after an update.
      PutU32(E(i) + ut::kElementKind, 1);
    }
  }
  // A reaction node {next, key, reaction, argument} put at the head of one of the element's lists.
  void React(uint32_t element, uint32_t list, uint32_t node, uint32_t key, uint32_t reaction, uint32_t argument = 0) {
    PutWords(Node(node), {U32(element + list), key, reaction, argument});
    PutU32(element + list, Node(node));
  }
  void Model(uint32_t element, uint32_t scene) {
    PutU32(element + ut::kElementKind, 3);
    PutU32(element + ut::kElementSubKind, 1);
    // The scene object is kept at +0x180, which still lies inside the 0x200 bytes given to each
    // element.
    PutU32(element + 0x180, scene);
  }
  uint32_t Send(uint32_t element, uint32_t message) {
    // The handler takes the address of the message word, not the message itself.
    PutU32(0x40080000u, message);
    return Call(guest::UIElement_HandleMessage, {element, 0x40080000u});
  }
  Words event_;
  uint64_t step_ended_ = 0;
  uint32_t created_ = kInstance;
};

TEST_F(ElementMessagesTest, AMessageTriggersHandlerAnimationAndSoundInThatOrder) {
  React(E(0), ut::kElementHandlerRefs, 0, kMessage, 0x04000007u);
  React(E(0), ut::kElementNamedAnims, 1, kMessage, 0xA1u);
  React(E(0), ut::kElementSoundEvents, 2, kMessage, 0x50u);
  EXPECT_EQ(Send(E(0), kMessage), 0u);
  EXPECT_EQ(Targets(Calls()), (Words{addr::HandlerRef_Invoke, addr::UIElement_PlayAnimNamed, addr::UISound_PlayByHash}));
  // The handler gets the address of the reaction word inside the node, while the animation and the
  // sound below get the value stored there.
  EXPECT_EQ(Calls()[0].r3(), Node(0) + 8);
  EXPECT_EQ(event_, (Words{E(0), 45, 0, 0}));
  EXPECT_EQ(Calls()[1].r3(), E(0));
  EXPECT_EQ(Calls()[1].r4(), 0xA1u);
  EXPECT_EQ(Calls()[2].r3(), 0x50u);
  EXPECT_EQ(Calls()[2].r4(), 0u);
}

TEST_F(ElementMessagesTest, OnlyTheNodeNearestTheHeadRunsAndItsArgumentIsPassed) {
  React(E(0), ut::kElementHandlerRefs, 0, kMessage, 0x1u);
  React(E(0), ut::kElementHandlerRefs, 1, 0x999u, 0x2u);
  // Added last, so this node is at the head. Node 0 has the same key but lies behind it and is not
  // run.
  React(E(0), ut::kElementHandlerRefs, 2, kMessage, 0x3u, kArgument);
  Send(E(0), kMessage);
  const auto calls = CallsTo(addr::HandlerRef_Invoke);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), Node(2) + 8);
  // A non-zero argument in the node takes the place of the event record.
  EXPECT_EQ(calls[0].r4(), kArgument);
}

TEST_F(ElementMessagesTest, AMessageWithoutNodesDoesNothing) {
  React(E(0), ut::kElementSoundEvents, 0, 0x777u, 0x50u);
  PutU32(0x40080000u, kMessage);
  const auto before = Snapshot();
  Call(guest::UIElement_HandleMessage, {E(0), 0x40080000u});
  EXPECT_TRUE(Calls().empty());
  // The stack is left out of the comparison because the call may use it; everywhere else memory
  // must stay as it was.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ElementMessagesTest, AModelGraphicPassesMessagesButNotUpdateToItsSceneObject) {
  Model(E(0), kScene);
  React(E(0), ut::kElementHandlerRefs, 0, kMessage, 0x1u);
  React(E(0), ut::kElementSoundEvents, 1, kUpdate, 0x60u);
  React(E(0), ut::kElementHandlerRefs, 2, kUpdate, 0x2u);
  Send(E(0), kMessage);
  const auto dispatched = CallsTo(addr::UIScript_DispatchEvent);
  ASSERT_EQ(dispatched.size(), 1u);
  // The eight argument registers in order: context, scene object, 0, the message, 0, 0, 1, 0.
  const uint64_t expected[8] = {kScriptContext, kScene, 0, kMessage, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dispatched[0].r[i], expected[i]) << i;
  // For a model with a scene object the third word of the event record names that object; for the
  // plain element above it was 0.
  EXPECT_EQ(event_, (Words{E(0), 45, kScene, 0}));
  ClearCalls();
  // Emptied so that the next comparison can pass only if the second message reached its handler
  // too.
  event_.clear();
  Send(E(0), kUpdate);
  EXPECT_TRUE(CallsTo(addr::UIScript_DispatchEvent).empty());
  // The update message is held back from the scene object only; the element's own handler and
  // sound still react to it.
  EXPECT_EQ(event_, (Words{E(0), 45, kScene, 0}));
  EXPECT_EQ(CallsTo(addr::UISound_PlayByHash).size(), 1u);
}

TEST_F(ElementMessagesTest, ModelsWithoutASceneObjectAndOtherSubKindsAreNotPassedOn) {
  Model(E(0), 0);
  Model(E(1), kScene);
  // This element does have a scene object, so only its sub-kind can be what stops the dispatch.
  PutU32(E(1) + ut::kElementSubKind, 2);
  Send(E(0), kMessage);
  Send(E(1), kMessage);
  EXPECT_TRUE(CallsTo(addr::UIScript_DispatchEvent).empty());
}

TEST_F(ElementMessagesTest, SendToASubtreeReachesTheElementThenEveryDescendant) {
  PutU32(E(0) + ut::kElementFirstChild, E(1));
  PutU32(E(1) + ut::kElementNextSibling, E(2));
  PutU32(E(1) + ut::kElementFirstChild, E(3));
  for (uint32_t i = 0; i < 4; ++i) React(E(i), ut::kElementSoundEvents, i, kMessage, 0x100 + i);
  Call(guest::UIElement_SendMessage, {E(0), kMessage, 1});
  Words sounds;
  for (const auto& c : CallsTo(addr::UISound_PlayByHash)) sounds.push_back(c.r3());
  // A child's own children come before its next sibling: E(0), E(1), then E(3) under E(1), and
  // only then E(2).
  EXPECT_EQ(sounds, (Words{0x100, 0x101, 0x103, 0x102}));
  ClearCalls();
  // With the last argument 0 the message stays with the element itself.
  Call(guest::UIElement_SendMessage, {E(0), kMessage, 0});
  ASSERT_EQ(CallsTo(addr::UISound_PlayByHash).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UISound_PlayByHash)[0].r3(), 0x100u);
}

TEST_F(ElementMessagesTest, UpdateWithoutAnimationOrStaleMatrixSendsUpdateOnly) {
  PutU32(E(0) + ut::kElementFirstChild, E(1));
  // The reaction sits on the child, so its sound shows that the update message goes down the
  // subtree.
  React(E(1), ut::kElementSoundEvents, 0, kUpdate, 0x55u);
  EXPECT_EQ(Call(guest::UIElement_Update, {E(0)}, {0.5}), 0u);
  EXPECT_EQ(Targets(Calls()), (Words{addr::UISound_PlayByHash}));
  EXPECT_EQ(U32(E(0) + ut::kElementFlags), 0u);
}

TEST_F(ElementMessagesTest, UpdateStepsTheAnimationAndRebuildsTheMatrix) {
  PutU32(E(0) + ut::kElementCurrentAnim, kInstance);
  PutU32(E(0) + ut::kElementFlags, 0x1);
  Call(guest::UIElement_Update, {E(0)}, {0.25});
  const auto steps = CallsTo(addr::UIAnim_Step);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].r3(), kInstance);
  EXPECT_EQ(steps[0].f[0], 0.25);
  EXPECT_EQ(U32(E(0) + ut::kElementCurrentAnim), kInstance);
  // The step stub changes no flags, so having a current animation is by itself enough to get the
  // matrix rebuilt. The step comes first so that the matrix is built from the values it has just
  // set.
  EXPECT_EQ(Targets(Calls()), (Words{addr::UIAnim_Step, addr::UIElement_ComputeWorldMatrix, addr::UIElement_PropagateFlags}));
  // Out of date cleared, moved and changed set; a text element keeps them for its own code.
  EXPECT_EQ(U32(E(0) + ut::kElementFlags), 0x31u);
  EXPECT_EQ(CallsTo(addr::UIElement_PropagateFlags)[0].r4(), 0x30u);
}

TEST_F(ElementMessagesTest, AnAnimationEndingInThisUpdateIsReleasedAndAnnounced) {
  PutU32(E(0) + ut::kElementFirstChild, E(1));
  React(E(0), ut::kElementSoundEvents, 0, kEnded, 0x70u);
  React(E(1), ut::kElementSoundEvents, 1, kEnded, 0x71u);
  PutU32(E(0) + ut::kElementCurrentAnim, kInstance);
  step_ended_ = 1;
  Call(guest::UIElement_Update, {E(0)}, {1.0});
  // The instance is released before the end is announced, and the announcement reaches the child
  // as well. The matrix is still rebuilt in this last update.
  EXPECT_EQ(Targets(Calls()), (Words{addr::UIAnim_Step, addr::UIObject_UnlinkAll, addr::UISound_PlayByHash,
                                     addr::UISound_PlayByHash, addr::UIElement_ComputeWorldMatrix,
                                     addr::UIElement_PropagateFlags}));
  EXPECT_EQ(CallsTo(addr::UIObject_UnlinkAll)[0].r3(), kInstance);
  EXPECT_EQ(U32(E(0) + ut::kElementCurrentAnim), 0u);
}

TEST_F(ElementMessagesTest, AGroupClearsThePassedFlagsAfterPassingThem) {
  PutU32(E(0) + ut::kElementKind, 0);
  // 0x2A is 0x20, 0x8 and 0x2. The rebuild clears 0x8 and sets 0x30; a group then drops 0x30 once
  // it has been passed on, which leaves 0x2.
  PutU32(E(0) + ut::kElementFlags, 0x2A);
  Call(guest::UIElement_Update, {E(0)}, {0.0});
  EXPECT_EQ(U32(E(0) + ut::kElementFlags), 0x2u);
  EXPECT_EQ(CallsTo(addr::UIElement_PropagateFlags)[0].r4(), 0x30u);
  ClearCalls();
  // Without 0x8 nothing is rebuilt, but a pending 0x20 is still passed on and then cleared.
  PutU32(E(0) + ut::kElementFlags, 0x20);
  Call(guest::UIElement_Update, {E(0)}, {0.0});
  EXPECT_EQ(U32(E(0) + ut::kElementFlags), 0u);
  EXPECT_EQ(CallsTo(addr::UIElement_PropagateFlags)[0].r4(), 0x20u);
  EXPECT_TRUE(CallsTo(addr::UIElement_ComputeWorldMatrix).empty());
}

TEST_F(ElementMessagesTest, PlayReplacesTheCurrentInstanceAndAppliesItAtOnce) {
  PutU32(E(0) + ut::kElementCurrentAnim, kOldInstance);
  PutFloat(0x82000AA0u, 0.0f);
  EXPECT_EQ(Call(guest::UIElement_PlayAnim, {E(0), kAnimDef}), 0u);
  // The new instance is created and bound before the old one is released, so a failed creation can
  // still leave the old one in place. The final step by 0 time applies the new animation without
  // moving it forward.
  EXPECT_EQ(Targets(Calls()), (Words{addr::AnimInstance_Create, addr::AnimInstance_Bind, addr::UIObject_UnlinkAll,
                                     addr::UIAnim_Play, addr::UIAnim_Step}));
  EXPECT_EQ(Calls()[0].r3(), kAnimDef);
  EXPECT_EQ(Calls()[1].r3(), kInstance);
  EXPECT_EQ(Calls()[1].r4(), E(0));
  EXPECT_EQ(Calls()[2].r3(), kOldInstance);
  EXPECT_EQ(Calls()[4].r3(), kInstance);
  EXPECT_EQ(Calls()[4].f[0], 0.0);
  EXPECT_EQ(U32(E(0) + ut::kElementCurrentAnim), kInstance);
}

TEST_F(ElementMessagesTest, PlayWithoutAFreeInstanceKeepsTheCurrentOne) {
  created_ = 0;
  PutU32(E(0) + ut::kElementCurrentAnim, kOldInstance);
  Call(guest::UIElement_PlayAnim, {E(0), kAnimDef});
  // Read from the register as a signed number, because the answer is negative.
  EXPECT_EQ(ctx().r3.s32, -2);
  EXPECT_EQ(Targets(Calls()), (Words{addr::AnimInstance_Create, addr::DebugLogPrintA}));
  EXPECT_EQ(Calls()[1].r3(), 0x82026800u);
  EXPECT_EQ(U32(E(0) + ut::kElementCurrentAnim), kOldInstance);
}

struct FinishCase {
  float rate;
  float expected_time;
};

TEST_F(ElementMessagesTest, FinishSeeksToTheEndTheRateRunsTowards) {
  // A rate of 0 counts as forward, so it seeks to the total time 3.0 as the rate 1.0 does; only
  // the negative rate seeks to 0.
  const FinishCase cases[] = {{1.0f, 3.0f}, {0.0f, 3.0f}, {-1.0f, 0.0f}};
  for (const FinishCase& f : cases) {
    ClearCalls();
    PutU32(E(0) + ut::kElementCurrentAnim, kInstance);
    PutFloat(kInstance + ua::kTotalTime, 3.0f);
    PutFloat(kInstance + ua::kRate, f.rate);
    EXPECT_EQ(Call(guest::UIElement_FinishAnim, {E(0), 1}), 0u);
    // Seeking comes first, then a step by 0 time applies the values at that point, and only then
    // is the element refreshed.
    EXPECT_EQ(Targets(Calls()), (Words{addr::AnimInstance_Rewind, addr::UIAnim_Step, kRefresh})) << f.rate;
    EXPECT_EQ(Calls()[0].f[0], f.expected_time) << f.rate;
    EXPECT_EQ(Calls()[1].f[0], 0.0);
    EXPECT_EQ(Calls()[2].r3(), E(0));
  }
}

TEST_F(ElementMessagesTest, FinishWithFlagZeroOnlyRefreshesAndWithoutAnimationDoesNothing) {
  PutU32(E(0) + ut::kElementCurrentAnim, kInstance);
  Call(guest::UIElement_FinishAnim, {E(0), 0});
  EXPECT_EQ(Targets(Calls()), (Words{kRefresh}));
  ClearCalls();
  // E(1) has no current animation, so even the refresh is left out.
  Call(guest::UIElement_FinishAnim, {E(1), 1});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ElementMessagesTest, HandlerNamesAreResolvedAndMissingOnesReported) {
  React(E(0), ut::kElementHandlerRefs, 0, 1, 0x04000011u);  // by name, found
  React(E(0), ut::kElementHandlerRefs, 1, 2, 0x08000022u);  // another kind: left alone
  React(E(0), ut::kElementHandlerRefs, 2, 3, 0x04000033u);  // by name, missing
  Stub(addr::NamedEntryTable_Request, [](vela::PPCContext& c, uint8_t*) {
    // 0x0003FFFF is the stub's answer for a name that is not found.
    c.r3.u64 = c.r5.u32 == 0x04000011u ? 0x0C000005u : 0x0003FFFFu;
  });
  EXPECT_EQ(Call(guest::UIElement_ResolveHandlerRefs, {E(0), kTable}), 0u);
  EXPECT_EQ(U32(Node(0) + 8), 0x0C000005u);
  EXPECT_EQ(U32(Node(1) + 8), 0x08000022u);
  // The answer is stored even when the name is missing, so the node no longer holds the unresolved
  // reference; the log is what reports it.
  EXPECT_EQ(U32(Node(2) + 8), 0x0003FFFFu);
  const auto requests = CallsTo(addr::NamedEntryTable_Request);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].r3(), kTable);
  EXPECT_EQ(requests[0].r4(), 0u);
  // Node 2 was pushed last and is therefore asked for first. Node 1 causes no request, which
  // leaves two in all.
  EXPECT_EQ(requests[0].r5(), 0x04000033u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x8202694Cu);
}

}  // namespace tree_element_messages_test
