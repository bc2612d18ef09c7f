// The scene state machine: clearing, resetting, entering nodes, running transitions, handling events,
// evaluating conditional transitions and the per-frame update.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "guest/ui/entry_lists/routines.h"
#include "guest/ui/scenes/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace scenes_machine_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

constexpr uint32_t kScene = 0x40001000u, kDesc = 0x40002000u, kStates = 0x40003000u, kMethods = 0x40004000u;
constexpr uint32_t kStart = 0x40005000u, kPassNode = 0x40005100u, kTransitions = 0x40006000u;
constexpr uint32_t kLists = 0x40007000u, kGlobals = 0x40008000u, kOwner = 0x40009000u, kOwnerRecord = 0x40009100u;
// Addresses put into the method table below and stubbed, so calls made through a node's table are
// recorded like direct ones.
constexpr uint32_t kEnter = 0x82F00000u, kExit = 0x82F00010u, kNext = 0x82F00020u;
constexpr uint32_t kQueue = 0x4000A000u, kDefaultQueueWord = 0x8480BD80u, kHeapWord = 0x83A4EB08u;
// kNone marks "no state" in the scene's index words.
constexpr uint32_t kStateCount = 4, kNone = 0xFFFFFFFFu;
constexpr uint32_t kTimeout = 0xBE048B88u, kRequest = 0x04D27185u;

// States are 48 bytes apart in one table, which is what lets the machine turn a node's address
// into an index and back.
uint32_t State(uint32_t i) { return kStates + 48 * i; }
uint32_t Transition(uint32_t i) { return kTransitions + 32 * i; }

// Runs the real state machine over one scene, a description with four states, a start node and a
// pass-through node. Script lookups and conditions are answered from the containers below, which
// start empty: by default no transition is found and no condition holds.
class SceneTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_scenes);
    InstallTable(guest::routine_lists::ui_entry_lists);
    PutU32(kHeapWord, 0);
    // A node's methods: enter at +8, exit at +12, and at +16 the one that yields the next
    // transition.
    PutWords(kMethods, {0, 0, kEnter, kExit, kNext});
    // The description begins with the state table and its length; the start node is at +52,
    // outside that table.
    PutWords(kDesc, {kStates, kStateCount});
    PutU32(kDesc + 52, kStart);
    for (uint32_t i = 0; i < kStateCount; ++i) {
      PutU32(State(i), kMethods);
      PutU32(State(i) + 4, 0x100 + i);  // mode value and group word
      // States hold 1 here, while the pass-through node holds 2.
      PutU32(State(i) + 8, 1);
    }
    PutU32(kStart, kMethods);
    PutU32(kPassNode, kMethods);
    PutU32(kPassNode + 8, 2);
    PutU32(kScene, kDesc);
    // The scene's current (+4), previous (+8) and pending (+12) state indices.
    for (uint32_t f : {4u, 8u, 12u}) PutU32(kScene + f, kNone);
    Stub(kEnter);
    Stub(kExit);
    // A node without a recorded follow-up yields 0, which ends a chain of transitions.
    Stub(kNext, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = next_.find(c.r3.u32);
      c.r3.u64 = it == next_.end() ? 0 : it->second;
    });
    for (uint32_t a : {addr::ScriptFsm_RunTransitionAction, addr::ScriptFsm_UpdateState,
                       addr::ScriptFsm_ResetDefinition, addr::UIModeChannel_Set, addr::ScriptEventQueues_Deliver}) {
      Stub(a);
    }
    // Keyed by state address and event, so the same event can have different transitions in
    // different states.
    Stub(addr::ScriptFsm_FindStateTransition, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = state_transitions_.find({c.r3.u32, c.r4.u32});
      c.r3.u64 = it == state_transitions_.end() ? 0 : it->second;
    });
    // Keyed by the event alone; the state's group word arrives in r4 and is checked by the tests.
    Stub(addr::ScriptFsm_FindGlobalTransition, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = global_transitions_.find(c.r5.u32);
      c.r3.u64 = it == global_transitions_.end() ? 0 : it->second;
    });
    Stub(addr::ScriptFsm_TransitionAllowed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = allowed_ ? 1 : 0; });
    // A condition counts as true if either its address or the word stored there is listed.
    // Matching by word is needed for conditions tested on a copy, whose address a test cannot know
    // beforehand.
    Stub(addr::ScriptFsm_TestCondition, [this](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = (true_conditions_.count(c.r3.u32) || true_conditions_.count(vela::Load32(m, c.r3.u32))) ? 1 : 0;
    });
    Stub(addr::ScriptFsm_GlobalTransitionBlocked, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = blocked_.count(c.r3.u32) ? 1 : 0;
    });
  }
  // A transition to a node; internal ones only run their action.
  uint32_t MakeTransition(uint32_t i, uint32_t target, bool internal = false, uint32_t handler = 0) {
    // Target node at +4, guard condition at +8 (0 for none) and flags at +16, where 2 makes the
    // transition internal.
    PutWords(Transition(i), {0, target, handler, 0, internal ? 2u : 0u});
    return Transition(i);
  }
  // The state's list of {event, condition, transition} records.
  void StateList(uint32_t state, std::vector<std::pair<uint32_t, uint32_t>> records) {
    // Each state gets its own 0x100 bytes, room for 21 records of 12 bytes.
    const uint32_t data = kLists + 0x100 * ((state - kStates) / 48);
    for (uint32_t i = 0; i < records.size(); ++i) {
      PutWords(data + 12 * i, {records[i].first, data + 12 * i + 4, records[i].second});
      // Replaces the second word of the record with the condition itself, unique per state and
      // record: record 1 of state 2 gets 0xC0000021.
      PutU32(data + 12 * i + 4, 0xC0000000u + i + 0x10 * ((state - kStates) / 48));  // the condition word
    }
    // The list's address and length sit at +32 and +44, the same offsets the description uses for
    // its global list.
    PutU32(state + 32, data);
    PutU32(state + 44, uint32_t(records.size()));
  }
  uint32_t Flags() const { return U32(kScene + 40); }
  Words Targets() const { return pugil::testing::Targets(Calls()); }

  std::map<uint32_t, uint32_t> next_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> state_transitions_;
  std::map<uint32_t, uint32_t> global_transitions_;
  std::set<uint32_t> true_conditions_, blocked_;
  bool allowed_ = true;
};

TEST_F(SceneTest, ClearEmptiesTheRecordWhileASlotIsActive) {
  // Fills every word up to the flags at +40, so a field that Clear leaves alone keeps a
  // recognisable value.
  PutWords(kScene, {kDesc, 2, 3, 1, kOwner, 9, 9, 9, 9, 9, 0x7FF});
  PutU32(kScene + 84, 5);
  PutU32(kScene + 88, 0x40010000u);
  PutU32(kScene + 92, 1);
  Call(guest::UIScene_Clear, {kScene});
  EXPECT_EQ(U32(kScene), 0u);
  EXPECT_EQ(U32(kScene + 16), 0u);
  for (uint32_t f : {4u, 8u, 12u}) EXPECT_EQ(U32(kScene + f), kNone);
  for (uint32_t f : {40u, 84u, 88u, 92u}) EXPECT_EQ(U32(kScene + f), 0u);
  EXPECT_EQ(U32(kScene + 20), 9u) << "the event words are the update's";
  // With a slot active, the record is emptied and the description itself is left untouched.
  EXPECT_TRUE(CallsTo(addr::ScriptFsm_ResetDefinition).empty());
}

TEST_F(SceneTest, ClearWithoutAnActiveSlotOnlyResetsTheDescription) {
  // 0xFFFFFFFF in this word means no slot is active; SetUp's 0 means one is.
  PutU32(kHeapWord, kNone);
  PutU32(kScene + 4, 2);
  PutU32(kScene + 92, 1);
  Call(guest::UIScene_Clear, {kScene});
  // The scene keeps its description and state; only +92 is cleared, and the description is reset
  // instead.
  EXPECT_EQ(U32(kScene), kDesc);
  EXPECT_EQ(U32(kScene + 4), 2u);
  EXPECT_EQ(U32(kScene + 92), 0u);
  const auto resets = CallsTo(addr::ScriptFsm_ResetDefinition);
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].r3(), kDesc);
}

TEST_F(SceneTest, ResetKeepsAPendingStateOnlyWhenAsked) {
  struct Case {
    uint32_t keep, pending, want_flags, want_current, want_pending;
  };
  // A pending state survives only if keeping is asked for and a state is pending. Then both
  // indices stay and 0x80 remains from 0x7FF to mark the change for the next update; otherwise
  // both become none and no flag is left.
  for (const Case& c : {Case{1, 2, 0x80, 1, 2}, Case{0, 2, 0, kNone, kNone}, Case{1, kNone, 0, kNone, kNone},
                        Case{0x100, 2, 0, kNone, kNone}}) {  // only the low byte of the flag counts
    PutWords(kScene + 4, {1, 3, c.pending, kOwner, 5, 6, 7, 8, 9, 0x7FF});
    // Two sets of four values: the working ones at +44 are overwritten with those at +60, here 9.0
    // with 0.5, 1.5, 2.5 and 3.5.
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kScene + 44 + 4 * i, 9.0f);
      PutFloat(kScene + 60 + 4 * i, float(i) + 0.5f);
    }
    PutFloat(kScene + 76, 3.0f);
    Call(guest::UIScene_Reset, {kScene, c.keep});
    EXPECT_EQ(Flags(), c.want_flags) << c.keep << " " << c.pending;
    EXPECT_EQ(U32(kScene + 4), c.want_current);
    EXPECT_EQ(U32(kScene + 12), c.want_pending);
    EXPECT_EQ(U32(kScene + 8), kNone);
    for (uint32_t f : {20u, 24u, 28u, 32u}) EXPECT_EQ(U32(kScene + f), 0u);
    // The forwarded value at +36 and the owner survive a reset, while the words from +20 to +32 do
    // not.
    EXPECT_EQ(U32(kScene + 36), 9u);
    EXPECT_EQ(U32(kScene + 16), kOwner);
    EXPECT_EQ(Float(kScene + 76), 0.0f);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kScene + 44 + 4 * i), float(i) + 0.5f);
  }
}

// The entry list's choice (the same routine) applies the value word while +92 is 0.
TEST_F(SceneTest, EnterNodeSetsTheIndexPublishesAndMarksReentry) {
  PutU32(kScene + 92, 0);
  // A nonzero +28 marks a state to be entered again: its index is also written to the pending word
  // at +12.
  PutU32(State(2) + 28, 1);
  Call(guest::EntryList_SelectEntry, {kScene, State(2)});
  EXPECT_EQ(U32(kScene + 4), 2u);
  EXPECT_EQ(U32(kScene + 12), 2u);
  ASSERT_EQ(CallsTo(addr::UIModeChannel_Set).size(), 1u);
  // The state's word at +4, published because +92 is 0.
  EXPECT_EQ(CallsTo(addr::UIModeChannel_Set)[0].r3(), 0x102u);
  ClearCalls();
  PutU32(kScene + 92, 1);
  // Null, one past the last state and one before the first: an address outside the table gives no
  // index, so the current state becomes none.
  for (uint32_t node : {0u, State(kStateCount), kStates - 48}) {
    PutU32(kScene + 4, 1);
    Call(guest::EntryList_SelectEntry, {kScene, node});
    EXPECT_EQ(U32(kScene + 4), kNone) << std::hex << node;
  }
  Call(guest::EntryList_SelectEntry, {kScene, State(1)});
  EXPECT_EQ(U32(kScene + 4), 1u);
  // With +92 nonzero, choosing a valid state still sets the index but publishes nothing.
  EXPECT_TRUE(CallsTo(addr::UIModeChannel_Set).empty());
}

TEST_F(SceneTest, ANormalTransitionLeavesRunsAndEnters) {
  PutU32(kScene + 4, 0);
  const uint32_t t = MakeTransition(0, State(2));
  Call(guest::UIScene_RunTransition, {kScene, State(0), t});
  // Entering with +92 at 0 hands the state's mode value over.
  EXPECT_EQ(Targets(), (Words{kExit, addr::ScriptFsm_RunTransitionAction, addr::UIModeChannel_Set, kEnter, kNext}));
  EXPECT_EQ(CallsTo(kExit)[0].r3(), State(0));
  EXPECT_EQ(CallsTo(kExit)[0].r4(), kScene);
  EXPECT_EQ(CallsTo(kEnter)[0].r3(), State(2));
  EXPECT_EQ(U32(kScene + 4), 2u);
  // The state that was left becomes the previous one.
  EXPECT_EQ(U32(kScene + 8), 0u);
  // The internal transition in the next test ends with 0x0C; leaving and entering a state adds
  // 0x30.
  EXPECT_EQ(Flags(), 0x3Cu);
}

TEST_F(SceneTest, AnInternalTransitionStaysInItsState) {
  PutU32(kScene + 4, 1);
  const uint32_t t = MakeTransition(0, State(2), true);
  Call(guest::UIScene_RunTransition, {kScene, State(1), t});
  // Only the action runs. The target in the record is ignored, and no exit or enter method is
  // called.
  EXPECT_EQ(Targets(), (Words{addr::ScriptFsm_RunTransitionAction}));
  EXPECT_EQ(U32(kScene + 4), 1u);
  EXPECT_EQ(Flags(), 0x0Cu);
}

TEST_F(SceneTest, PassThroughNodesChainUntilOneYieldsNone) {
  PutU32(kScene + 4, 0);
  const uint32_t into_pass = MakeTransition(0, kPassNode);
  // Once entered, the pass-through node yields a second transition, which leads on to state 3.
  next_[kPassNode] = MakeTransition(1, State(3));
  Call(guest::UIScene_RunTransition, {kScene, State(0), into_pass});
  // One call runs both transitions. The mode value is published once, for state 3, as the
  // pass-through node is not in the state table and has none to give.
  EXPECT_EQ(Targets(), (Words{kExit, addr::ScriptFsm_RunTransitionAction, kEnter, kNext, kExit,
                              addr::ScriptFsm_RunTransitionAction, addr::UIModeChannel_Set, kEnter, kNext}));
  EXPECT_EQ(CallsTo(kExit)[1].r3(), kPassNode);
  EXPECT_EQ(U32(kScene + 4), 3u);
  EXPECT_EQ(U32(kScene + 8), 0u) << "the state current before the chain";
}

TEST_F(SceneTest, EndingOutsideAStateResetsTheScene) {
  PutU32(kScene + 4, 0);
  PutU32(kScene + 40, 0x81);
  PutU32(kScene + 12, 2);
  // Two ways to end up nowhere: a pass-through node that yields no follow-up, and a transition
  // whose target is null.
  for (uint32_t target : {kPassNode, 0u}) {
    const uint32_t t = MakeTransition(0, target);
    Call(guest::UIScene_RunTransition, {kScene, State(0), t});
    EXPECT_EQ(U32(kScene + 4), kNone);
    // The reset does not keep the pending state, although 2 was pending and bit 0x80 was set.
    EXPECT_EQ(U32(kScene + 12), kNone);
    EXPECT_EQ(U32(kScene + 8), kNone) << "reset clears the previous state";
    EXPECT_EQ(Flags(), 0u);
    // Puts the scene back in state 0 so that the second target also starts from a state.
    PutU32(kScene + 4, 0);
  }
  // With no current state there is nothing to leave.
  ClearCalls();
  PutU32(kScene + 4, kNone);
  Call(guest::UIScene_RunTransition, {kScene, 0, MakeTransition(0, State(1))});
  EXPECT_TRUE(CallsTo(kExit).empty());
  EXPECT_EQ(U32(kScene + 4), 1u);
}

TEST_F(SceneTest, HandleEventFindsTheStateOrGlobalTransition) {
  // Replaced so that only the choice of transition is tested; nothing changes state between the
  // events.
  Stub(addr::UIScene_RunTransition);
  PutU32(kScene + 4, 1);
  state_transitions_[{State(1), 0xAAAA}] = Transition(0);
  global_transitions_[0xBBBB] = Transition(1);
  Call(guest::UIScene_HandleEvent, {kScene, 0xAAAA, 5, 6});
  // The two event values are stored at +20 and +24 before the transition runs, where actions and
  // conditions can reach them.
  EXPECT_EQ(U32(kScene + 20), 5u);
  EXPECT_EQ(U32(kScene + 24), 6u);
  auto runs = CallsTo(addr::UIScene_RunTransition);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].r4(), State(1));
  EXPECT_EQ(runs[0].r5(), Transition(0));
  Call(guest::UIScene_HandleEvent, {kScene, 0xBBBB, 0, 0});
  const auto globals = CallsTo(addr::ScriptFsm_FindGlobalTransition);
  // Only the second event got this far: the global list is asked only after the state's own lookup
  // finds nothing, so a state can override a global transition.
  ASSERT_EQ(globals.size(), 1u);
  EXPECT_EQ(globals[0].r3(), kDesc);
  // The group word of state 1, 0x100 + 1.
  EXPECT_EQ(globals[0].r4(), 0x101u);
  EXPECT_EQ(CallsTo(addr::UIScene_RunTransition).back().r5(), Transition(1));
  // No transition, or one whose guard is false: nothing runs.
  ClearCalls();
  Call(guest::UIScene_HandleEvent, {kScene, 0xCCCC, 0, 0});
  // The transition for 0xAAAA is still found, but a refusal by its guard stops it.
  allowed_ = false;
  Call(guest::UIScene_HandleEvent, {kScene, 0xAAAA, 0, 0});
  EXPECT_TRUE(CallsTo(addr::UIScene_RunTransition).empty());
}

TEST_F(SceneTest, TheForwardingEventKeepsItsValueAndHandlesTheNamedEvent) {
  Stub(addr::UIScene_RunTransition);
  PutU32(kScene + 4, kNone);  // no state: the lookups get 0
  PutWords(kScene + 20, {7, 7});
  // For this event the values change meaning: 0x55 is kept at +36, and 0xDDDD is the event to
  // handle in its place, with both of its own values set to 0.
  Call(guest::UIScene_HandleEvent, {kScene, kRequest, 0x55, 0xDDDD});
  EXPECT_EQ(U32(kScene + 36), 0x55u);
  EXPECT_EQ(U32(kScene + 20), 0u);
  EXPECT_EQ(U32(kScene + 24), 0u);
  const auto finds = CallsTo(addr::ScriptFsm_FindStateTransition);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].r3(), 0u);
  EXPECT_EQ(finds[0].r4(), 0xDDDDu);
  // With no current state there is no group word either, so 0 is passed.
  EXPECT_EQ(CallsTo(addr::ScriptFsm_FindGlobalTransition)[0].r4(), 0u);
}

TEST_F(SceneTest, TheTimeoutFiresOncePerRunOfTheTimer) {
  Stub(addr::UIScene_HandleEvent);
  PutU32(kScene + 4, 0);
  // The timer at +76 is 0, so the timeout is due although its condition is not listed as true.
  StateList(State(0), {{kTimeout, MakeTransition(0, State(1))}});
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  ASSERT_EQ(CallsTo(addr::UIScene_HandleEvent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIScene_HandleEvent)[0].r4(), kTimeout);
  // Bit 0x100 records that the timeout was posted. Without it the event would fire on each pass
  // while the timer stays at 0.
  EXPECT_EQ(Flags(), 0x100u);
  ClearCalls();
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  EXPECT_TRUE(CallsTo(addr::UIScene_HandleEvent).empty()) << "posted already; its condition is false";
  // The posted bit is cleared, so this time the running timer alone holds the timeout back.
  PutU32(kScene + 40, 0);
  PutFloat(kScene + 76, 0.5f);
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  EXPECT_TRUE(CallsTo(addr::UIScene_HandleEvent).empty()) << "the timer still runs";
}

TEST_F(SceneTest, InternalTransitionsLetThePassGoOnAndGuardsAreTested) {
  Stub(addr::UIScene_HandleEvent);
  PutU32(kScene + 4, 0);
  // Four true conditions in a row: an internal transition, one with a guard, and two plain ones.
  StateList(State(0), {{0xA1, MakeTransition(0, State(1), true)},
                       {0xA2, MakeTransition(1, State(1), false, 0x04000001u)},
                       {0xA3, MakeTransition(2, State(2))},
                       {0xA4, MakeTransition(3, State(3))}});
  true_conditions_ = {0xC0000000u, 0xC0000001u, 0xC0000002u, 0xC0000003u};
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  // The guarded record's handler is false: it does not fire; the third ends the pass.
  Words fired;
  for (const auto& c : CallsTo(addr::UIScene_HandleEvent)) fired.push_back(c.r4());
  EXPECT_EQ(fired, (Words{0xA1, 0xA3}));
  const auto tests = CallsTo(addr::ScriptFsm_TestCondition);
  // Four tests for three records: 0xA1, 0xA2, the guard of 0xA2, and 0xA3. After 0xA3 fires, the
  // fourth record is not looked at.
  ASSERT_EQ(tests.size(), 4u);
  EXPECT_EQ(tests[0].r3(), kLists + 4);
  EXPECT_EQ(tests[0].r4(), kScene);
  EXPECT_NE(tests[2].r3(), Transition(1) + 8) << "the guard is tested on a copy";
  EXPECT_EQ(U32(tests[2].r3()), 0x04000001u);
  ClearCalls();
  // With its guard true, 0xA2 is the first transition that leaves the state, so the pass ends
  // there and 0xA3 no longer fires.
  true_conditions_.insert(0x04000001u);
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  fired.clear();
  for (const auto& c : CallsTo(addr::UIScene_HandleEvent)) fired.push_back(c.r4());
  EXPECT_EQ(fired, (Words{0xA1, 0xA2}));
}

TEST_F(SceneTest, GlobalTransitionsFollowTheStateList) {
  Stub(addr::UIScene_HandleEvent);
  PutU32(kScene + 4, 2);
  StateList(State(2), {{0xA1, MakeTransition(0, State(1))}});  // its condition is false
  const uint32_t blocked = MakeTransition(1, State(1)), quiet = MakeTransition(2, State(1));
  const uint32_t internal = MakeTransition(3, State(1), true), normal = MakeTransition(4, State(3));
  // Global records are event, transition, condition, while state records have the condition before
  // the transition.
  PutWords(kGlobals, {0xB1, blocked, 0xE1, 0xB2, quiet, 0xE2, 0xB3, internal, 0xE3, 0xB4, normal, 0xE4,
                      0xB5, normal, 0xE5});
  PutU32(kDesc + 32, kGlobals);
  PutU32(kDesc + 44, 5);
  blocked_ = {blocked};
  // 0xE2 is left out, so 0xB2 is quiet. 0xB1 has a true condition but is blocked; 0xB3 is internal
  // and lets the pass go on; 0xB4 ends it before 0xB5.
  true_conditions_ = {0xE1, 0xE3, 0xE4, 0xE5};
  Call(guest::UIScene_EvaluateTransitions, {kScene});
  Words fired;
  for (const auto& c : CallsTo(addr::UIScene_HandleEvent)) fired.push_back(c.r4());
  EXPECT_EQ(fired, (Words{0xB3, 0xB4}));
  // Blocking is decided for the current state's group word, 0x100 + 2.
  EXPECT_EQ(CallsTo(addr::ScriptFsm_GlobalTransitionBlocked)[0].r4(), 0x102u);
}

TEST_F(SceneTest, CallbacksHandleEventsOnlyWhileTheSceneRuns) {
  Stub(addr::UIScene_HandleEvent);
  // The owner's flags are read through its record: the pointer at +16, then the word at +36.
  PutU32(kOwner + 16, kOwnerRecord);
  struct Case {
    uint32_t owner, object_flags, scene_flags, want, handled;
  };
  // The owner bits 0x400, 0x20000 and 0x100 each give 0 without handling; another bit, such as
  // 0x1, does not matter. Without an owner, or without bit 2 in the scene's flags, the result is 1
  // but the event is dropped.
  for (const Case& c : {Case{0, 0, 2, 1, 0}, Case{kOwner, 0x400, 2, 0, 0}, Case{kOwner, 0x20000, 2, 0, 0},
                        Case{kOwner, 0x100, 2, 0, 0}, Case{kOwner, 0x1, 2, 1, 1}, Case{kOwner, 0, 0, 1, 0}}) {
    ClearCalls();
    PutU32(kOwnerRecord + 36, c.object_flags);
    PutU32(kScene + 40, c.scene_flags);
    EXPECT_EQ(Call(guest::UIScene_EventCallback, {c.owner, 0xEE, 1, 2, kScene}), c.want) << c.object_flags;
    EXPECT_EQ(CallsTo(addr::UIScene_HandleEvent).size(), c.handled);
  }
  ClearCalls();
  // The entry list's version returns 1 for a null scene, yet 0 for a scene without bit 2, where
  // the callback above returns 1.
  EXPECT_EQ(Call(guest::EntryList_ForwardIfEnabled, {0, 0xEE, 1, 2}), 1u);
  PutU32(kScene + 40, 0);
  EXPECT_EQ(Call(guest::EntryList_ForwardIfEnabled, {kScene, 0xEE, 1, 2}), 0u);
  PutU32(kScene + 40, 2);
  EXPECT_EQ(Call(guest::EntryList_ForwardIfEnabled, {kScene, 0xEE, 1, 2}), 1u);
  const auto handled = CallsTo(addr::UIScene_HandleEvent);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].r3(), kScene);
  EXPECT_EQ(handled[0].r4(), 0xEEu);
  EXPECT_EQ(handled[0].r6(), 2u);
}

TEST_F(SceneTest, AFrozenSceneOnlyCountsItsTimerDown) {
  // Bit 0x400 freezes the scene: no start, no event delivery and no evaluation.
  PutU32(kScene + 40, 0x400);
  PutFloat(kScene + 76, 0.25f);
  const auto before = Snapshot();
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {1.0});
  // 0.25 less 1.0 is held at 0.0, not stored as -0.75.
  EXPECT_EQ(Float(kScene + 76), 0.0f);
  EXPECT_TRUE(Calls().empty());
  // The timer word is the only scene memory that may change; the stack is excluded.
  const auto outside = before.ChangesOutside({{kScene + 76, 4}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {1.0});
  EXPECT_EQ(Float(kScene + 76), 0.0f) << "never below 0.0";
}

TEST_F(SceneTest, TheFirstUpdateStartsTheSceneAndRunsItsFrame) {
  Stub(addr::UIScene_Start);
  // Used when the caller passes 0 as the queue.
  PutU32(kDefaultQueueWord, kQueue);
  PutFloat(kScene + 76, 2.0f);
  // Bit 1 is not set, so the scene counts as not started; the other bits are leftovers that the
  // update must clear.
  PutU32(kScene + 40, 0x13C);
  Call(guest::UIScene_Update, {kScene, 0, 0}, {0.5});
  EXPECT_EQ(Float(kScene + 76), 1.5f);
  EXPECT_EQ(Targets(), (Words{addr::UIScene_Start, addr::ScriptEventQueues_Deliver,
                              addr::ScriptFsm_UpdateState}));
  // Without an owner the queue is walked with owner 0 and the scene's queue callback.
  const auto deliver = CallsTo(addr::ScriptEventQueues_Deliver)[0];
  EXPECT_EQ(deliver.r3(), kQueue);
  EXPECT_EQ(deliver.r4(), 0u);
  EXPECT_EQ(deliver.r5(), addr::UIScene_QueueCallback);
  EXPECT_EQ(deliver.r6(), kScene);
  // Only the started bit is left: 0x3C from earlier transitions and the posted timeout bit 0x100
  // are gone.
  EXPECT_EQ(Flags(), 0x001u);
  // With an owner the owner's callback walks the given queue; a started scene does not start again.
  ClearCalls();
  PutU32(kScene + 16, kOwner);
  Call(guest::UIScene_Update, {kScene, 0, 0x4000B000u}, {0.5});
  EXPECT_EQ(Targets(), (Words{addr::ScriptEventQueues_Deliver, addr::ScriptFsm_UpdateState}));
  const auto owned = CallsTo(addr::ScriptEventQueues_Deliver)[0];
  EXPECT_EQ(owned.r3(), 0x4000B000u);
  EXPECT_EQ(owned.r4(), kOwner);
  EXPECT_EQ(owned.r5(), addr::UIScene_EventCallback);
}

TEST_F(SceneTest, EvaluationStopsAfterThirtyTwoPassesOrWhenAsked) {
  Stub(addr::UIScene_EvaluateTransitions, [](vela::PPCContext& c, uint8_t* m) {
    // Acts as if a transition completed in every pass, so the loop would not end by itself and the
    // limit of 32 has to stop it.
    vela::Store32(m, c.r3.u32 + 40, vela::Load32(m, c.r3.u32 + 40) | 0x24);
  });
  PutU32(kScene + 40, 1);
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {0.0});
  EXPECT_EQ(CallsTo(addr::UIScene_EvaluateTransitions).size(), 32u);
  EXPECT_TRUE(CallsTo(addr::ScriptFsm_UpdateState).empty()) << "a transition completed in this frame";
  ClearCalls();
  // Bit 0x200 asks for no evaluation. It holds for one update only, as the flags end at 0x001.
  PutU32(kScene + 40, 0x201);
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {0.0});
  EXPECT_TRUE(CallsTo(addr::UIScene_EvaluateTransitions).empty());
  EXPECT_EQ(Flags(), 0x001u);
}

TEST_F(SceneTest, APendingChangeSwitchesStatesInsteadOfStarting) {
  Stub(addr::UIScene_Start);
  Stub(addr::UIScene_EvaluateTransitions);
  PutU32(kScene + 92, 1);
  PutU32(kScene + 4, 1);
  PutU32(kScene + 12, 3);
  // Bit 0x80 announces the pending change; the started bit is clear, so the change has to take
  // precedence over a normal start.
  PutU32(kScene + 40, 0x80);
  PutU32(State(3) + 28, 1);
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {0.0});
  // State 1 is left and state 3 entered directly, with no transition and so no action. The mode
  // value is published although +92 began at 1, a value with which EntryList_SelectEntry alone
  // publishes nothing.
  EXPECT_EQ(Targets(), (Words{kExit, addr::UIModeChannel_Set, kEnter, addr::ScriptEventQueues_Deliver,
                              addr::UIScene_EvaluateTransitions, addr::ScriptFsm_UpdateState}));
  EXPECT_EQ(CallsTo(kExit)[0].r3(), State(1));
  EXPECT_EQ(CallsTo(kEnter)[0].r3(), State(3));
  EXPECT_EQ(CallsTo(addr::UIModeChannel_Set)[0].r3(), 0x103u);
  EXPECT_EQ(U32(kScene + 4), 3u);
  EXPECT_EQ(U32(kScene + 12), 3u) << "the re-enter bit keeps it pending";
  EXPECT_EQ(Flags(), 0x001u);
  // A pending index outside the table restarts the scene from its start node.
  ClearCalls();
  // Index 4 is the first one past the table of four states.
  PutU32(kScene + 12, kStateCount);
  PutU32(kScene + 40, 0x80);
  Call(guest::UIScene_Update, {kScene, 0, kQueue}, {0.0});
  EXPECT_EQ(Targets()[0], addr::UIScene_Start);
  EXPECT_EQ(Flags(), 0x001u);
}

TEST_F(SceneTest, StartRunsTheStartNodesTransition) {
  Stub(addr::UIScene_RunTransition);
  next_[kStart] = Transition(5);
  Call(guest::UIScene_Start, {kScene});
  // The start node is asked for its transition like any other node, and the run is given the start
  // node as the one being left.
  EXPECT_EQ(CallsTo(kNext)[0].r3(), kStart);
  const auto runs = CallsTo(addr::UIScene_RunTransition);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].r3(), kScene);
  EXPECT_EQ(runs[0].r4(), kStart);
  EXPECT_EQ(runs[0].r5(), Transition(5));
}

}  // namespace scenes_machine_test
