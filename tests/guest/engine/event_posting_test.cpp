// UI event posting through the lobby gate, the element's event check, the frame step over the rings, and
// the UI input queries.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/ui/routines.h"
#include "guest/platform/input/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/src/support/log_capture.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs translated guest routines against guest memory and checks what they leave in r3, in memory
// and in the list of recorded calls. A test writes the words a routine reads, puts the arguments
// in registers from r3 up, replaces the callees with stubs and then runs the routine. The
// table-driven tests reuse one guest memory from row to row, so a row must write the inputs it
// depends on, and calls are cleared before a row that counts them. The image B test differs in
// calling the poster by its address, so that its callees are resolved for that image.
constexpr uint32_t kQueues = 0x83C50000u;
constexpr uint32_t kTarget = 0x83C51000u;
constexpr uint32_t kSource = 0x83C52000u;
// An event with this value passes a closed gate in both posters, without force and without a
// matching source.
constexpr uint32_t kMagic = 0x6C938971u;

class EventPostingTest : public GuestTest {
 protected:
  // The push is stubbed without a handler, so a posted event shows up as a recorded call and no
  // ring contents need to be set up.
  void StubGate(uint32_t answer) {
    Stub(addr::Lobby_LocalPlayerGate, [answer](vela::PPCContext& c, uint8_t*) { c.r3.u64 = answer; });
    Stub(addr::UIEventQueue_Push);
  }
};

TEST_F(EventPostingTest, RingAPostsUnlessTheGateOrTheElementDropsTheEvent) {
  struct Case {
    const char* name;
    uint32_t gate;
    uint32_t source, event;
    uint8_t check, force;
    uint32_t blocked;
    bool posted;
  };
  // The second row is the plain drop: gate 0, a foreign source, no force. The next three rows
  // change one input of it at a time, and each change is enough to let the event through. The last
  // three keep the gate open and vary the element check, which drops an event only when it is
  // asked for and answers 1.
  const Case cases[] = {
      {"gate open", 1, kSource, 0x1111, 0, 0, 0, true},
      {"lobby without a local player", 0, kSource, 0x1111, 0, 0, 0, false},
      {"... but forced", 0, kSource, 0x1111, 0, 1, 0, true},
      {"... but target is source", 0, kTarget, 0x1111, 0, 0, 0, true},
      {"... but the passing event", 0, kSource, kMagic, 0, 0, 0, true},
      {"checked and blocked", 1, kSource, 0x1111, 1, 0, 1, false},
      {"checked and free", 1, kSource, 0x1111, 1, 0, 0, true},
      {"blocked but unchecked", 1, kSource, 0x1111, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    StubGate(c.gate);
    const uint32_t blocked = c.blocked;
    Stub(addr::UIElement_IsEventBlocked, [blocked](vela::PPCContext& x, uint8_t*) { x.r3.u64 = blocked; });
    ctx().r3.u64 = kQueues;
    ctx().r4.u64 = kTarget;
    ctx().r5.u64 = c.source;
    ctx().r6.u64 = c.event;
    ctx().r7.u64 = 7;
    ctx().r8.u64 = 8;
    // With check 0 the register holds 0x100, which is nonzero as a word but zero in its low byte.
    // A poster testing the whole word would run the element check here and fail the call count
    // below.
    ctx().r9.u64 = 0x100u | c.check;   // read as bytes
    ctx().r10.u64 = 0x200u | c.force;
    Run(guest::UIScript_DispatchEvent);
    const auto pushes = CallsTo(addr::UIEventQueue_Push);
    ASSERT_EQ(pushes.size(), c.posted ? 1u : 0u);
    // Gate and force are enough in this condition because the rows that pass by a matching source
    // or by kMagic have check 0.
    EXPECT_EQ(CallsTo(addr::UIElement_IsEventBlocked).size(), (c.check && (c.gate || c.force)) ? 1u : 0u);
    if (c.posted) {
      // Ring A starts 4 bytes into the queues object. In the recorded call r[0] is r3, so r[4] and
      // r[5] below are r7 and r8, passed on unchanged.
      EXPECT_EQ(pushes[0].r3(), kQueues + 4);
      EXPECT_EQ(pushes[0].r4(), kTarget);
      EXPECT_EQ(pushes[0].r6(), c.event);
      EXPECT_EQ(uint32_t(pushes[0].r[4]), 7u);
      EXPECT_EQ(uint32_t(pushes[0].r[5]), 8u);
    }
  }
}

TEST_F(EventPostingTest, RingBPostsWithTheGateAndAnswersTheRing) {
  struct Case {
    uint32_t gate, target, event;
    uint8_t force;
    bool posted;
    uint32_t r3;
  };
  // A posted event answers the address of ring B, 1040 bytes into the queues object. A dropped one
  // leaves the gate's own answer in r3: 0 when the gate is closed, and 1 in the last row, where
  // the gate is open but the target is null.
  const Case cases[] = {
      {1, kTarget, 0x1111, 0, true, kQueues + 1040},
      {0, kTarget, 0x1111, 0, false, 0},
      {0, kTarget, 0x1111, 1, true, kQueues + 1040},
      {0, kTarget, kMagic, 0, true, kQueues + 1040},
      {1, 0, 0x1111, 0, false, 1},
  };
  for (const Case& c : cases) {
    ClearCalls();
    StubGate(c.gate);
    ctx().r3.u64 = kQueues;
    ctx().r4.u64 = c.target;
    ctx().r5.u64 = kTarget;  // the same source: ring B's gate does not look at it
    ctx().r6.u64 = c.event;
    ctx().r9.u64 = c.force;
    Run(guest::UIScript_DispatchEventB);
    EXPECT_EQ(CallsTo(addr::UIEventQueue_Push).size(), c.posted ? 1u : 0u);
    EXPECT_EQ(ctx().r3.u32, c.r3);
  }
}

TEST_F(EventPostingTest, AnElementWaitingForTheEventIsMarkedAndTheNextIsDecidedByItsOwner) {
  constexpr uint32_t kState = 0x83C53000u, kOwner = 0x83C54000u;
  PutU32(kTarget + 16, kState);
  // The word at +320 equals the event passed in r4, which is what makes this element count as
  // waiting for it.
  PutU32(kTarget + 320, 0xE);
  PutU32(kState + 36, 0x101);
  PutU32(kTarget + 220, kOwner);
  PutU32(kOwner + 36, 1);
  // The stub really sets the flag, since the second run depends on it: 0x101 | 0x200 gives 0x301,
  // and with 0x200 present the routine no longer calls UIObject_SetFlags.
  Stub(addr::UIObject_SetFlags, [this](vela::PPCContext& c, uint8_t*) {
    PutU32(kState + 36, U32(kState + 36) | c.r4.u32);
  });
  ctx().r3.u64 = kTarget;
  ctx().r4.u64 = 0xE;
  Run(guest::UIElement_IsEventBlocked);
  EXPECT_EQ(ctx().r3.u32, 1u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kTarget);
  EXPECT_EQ(Calls()[0].r4(), 0x200u);
  EXPECT_EQ(U32(kState + 36), 0x301u);

  ClearCalls();
  ctx().r3.u64 = kTarget;
  ctx().r4.u64 = 0xE;
  Run(guest::UIElement_IsEventBlocked);
  EXPECT_EQ(ctx().r3.u32, 1u) << "still waiting: the owner rule blocks it";
  EXPECT_TRUE(Calls().empty());
}

TEST_F(EventPostingTest, TheOwnerRuleDecidesForAnElementNotWaiting) {
  constexpr uint32_t kState = 0x83C53000u, kOwner = 0x83C54000u;
  struct Case {
    uint32_t state, owner_state;
    bool has_owner;
    uint32_t blocked;
  };
  // Under an owner whose word is 1, an element is free only with state 0x1. State 0x0 lacks that
  // bit, and 0x401, 0x301 and 0x100 carry higher bits that block. With the owner's word 0, or with
  // no owner, even state 0x0 is free.
  const Case cases[] = {
      {0x1, 1, true, 0},    {0x0, 1, true, 1},    {0x401, 1, true, 1}, {0x301, 1, true, 1},
      {0x0, 0, true, 0},    {0x0, 1, false, 0},   {0x100, 1, true, 1},
  };
  PutU32(kTarget + 16, kState);
  // 0xF differs from the event 0xE used below, so the waiting path is not taken and the owner rule
  // alone gives the answer.
  PutU32(kTarget + 320, 0xF);
  for (const Case& c : cases) {
    PutU32(kState + 36, c.state);
    PutU32(kTarget + 220, c.has_owner ? kOwner : 0);
    PutU32(kOwner + 36, c.owner_state);
    ctx().r3.u64 = kTarget;
    ctx().r4.u64 = 0xE;
    Run(guest::UIElement_IsEventBlocked);
    EXPECT_EQ(ctx().r3.u32, c.blocked) << std::hex << c.state << " owner " << c.owner_state;
  }
  ctx().r3.u64 = 0;
  Run(guest::UIElement_IsEventBlocked);
  EXPECT_EQ(ctx().r3.u32, 1u) << "a null element";
}

TEST_F(EventPostingTest, TheFrameStepConsumesBothRingsUpToTheirMarks) {
  // The third word of a ring is copied into its first: 3 becomes 7 and 60 becomes 1. The second
  // ring shows that the value may also go down, so the step is a plain copy and not a maximum.
  PutWords(kQueues + 4, {3, 9, 7});
  PutWords(kQueues + 1040, {60, 2, 1});
  auto snap = Snapshot();
  ctx().r3.u64 = kQueues;
  Run(guest::UIObject_SetWordsB);
  EXPECT_EQ(U32(kQueues + 4), 7u);
  EXPECT_EQ(U32(kQueues + 1040), 1u);
  EXPECT_TRUE(snap.ChangesOutside({{kQueues + 4, 4}, {kQueues + 1040, 4}}).empty());
}

constexpr uint32_t kInput = 0x83C60000u;

TEST_F(EventPostingTest, SelectionFindsTheFirstActiveControllerWithTheButton) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t words;
  };
  // Both routines follow the same rules and differ in where their four state words start, at +32
  // or at +64.
  for (const Case& sel : {Case{guest::UIObject_SelectSlotA, 32}, Case{guest::UIObject_SelectSlotB, 64}}) {
    struct Port {
      uint32_t active, mask;
      std::vector<uint32_t> states;
      uint32_t result, port;  // port 9: +12 unchanged
    };
    // Bit n + 1 of the active word belongs to the state word n. With 0x1C bit 1 is clear, so the
    // match in state 0 is passed over and 1 is written to +12. With 0x10 only state 3 counts.
    const Port cases[] = {
        {0x1E, 0x10, {0, 0x10, 0x10, 0}, 1, 1},
        {0x1C, 0x10, {0x10, 0x10, 0x10, 0}, 1, 1},  // port 1 inactive
        {0x10, 0x10, {0x10, 0x10, 0x10, 0x10}, 1, 3},
        {0x00, 0x10, {0x10, 0x10, 0x10, 0x10}, 0, 9},
        {0x1E, 0x20, {0x10, 0x10, 0x10, 0x10}, 0, 9},
    };
    for (const Port& c : cases) {
      ClearCalls();
      PutU32(kInput + 8, c.active);
      PutU32(kInput + 12, 9);
      PutWords(kInput + sel.words, c.states);
      // The getter is installed, not stubbed, so it answers the real word and stays out of the
      // recorded calls. The single call expected below is therefore the store.
      Install(addr::Ref_GetWord8, [](vela::PPCContext& x, uint8_t* b) { x.r3.u64 = vela::Load32(b, x.r3.u32 + 8); });
      Stub(addr::UIObject_SetWord8);
      ctx().r3.u64 = kInput;
      ctx().r4.u64 = c.mask;
      Run(sel.fn);
      EXPECT_EQ(ctx().r3.u32, c.result);
      EXPECT_EQ(U32(kInput + 12), c.port);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].r3(), kInput);
      EXPECT_EQ(Calls()[0].r4(), c.active) << "the active word is stored back";
    }
  }
}

TEST_F(EventPostingTest, RemapTurnsConfirmIntoCancelInTheRemapMode) {
  struct Case {
    uint32_t mode, flags, out;
  };
  // In mode 4, 0x80 becomes 0x100 and 0x100 becomes 0x80000000, both taken from the incoming
  // flags. So 0x180 gives 0x80000100: the 0x100 made from 0x80 is not mapped a second time. Other
  // bits pass through, as 0x81 to 0x101 shows.
  const Case cases[] = {
      {0, 0x80, 0x80},          {0, 0x180, 0x180},         {0x4, 0x80, 0x100},
      {0x4, 0x100, 0x80000000u}, {0x4, 0x180, 0x80000100u}, {0x4, 0x1, 0x1},
      {0x4, 0x81, 0x101},       {0x3, 0x80, 0x80},
  };
  PutU32(0x8480BD30u, kInput);
  constexpr uint32_t kOut = 0x83C61000u;
  for (const Case& c : cases) {
    PutU32(kInput + 4, c.mode);
    // The filler proves that the result is written even when the flags come out unchanged.
    PutU32(kOut, 0xDEAD);
    ctx().r4.u64 = c.flags;
    ctx().r5.u64 = kOut;
    Run(guest::InputFlags_Remap);
    EXPECT_EQ(U32(kOut), c.out) << std::hex << c.mode << " " << c.flags;
  }
  auto snap = Snapshot();
  // A null output address must lead to no write at all.
  ctx().r5.u64 = 0;
  Run(guest::InputFlags_Remap);
  EXPECT_TRUE(snap.Changes().empty());
}

TEST_F(EventPostingTest, AnyPortButtonTestsOnePortOrStopsAtTheFirstOfFour) {
  constexpr uint32_t kPads = 0x83C62000u;
  std::vector<uint32_t> answers;
  Stub(addr::Input_ReadButtonState, [&answers](vela::PPCContext& x, uint8_t*) {
    // The pads lie 32 bytes apart, so kPads + 64 picks answer 2. The list is captured by
    // reference, which lets a row change the answers without a new stub.
    x.r3.u64 = answers[(x.r3.u32 - kPads) / 32];
  });
  struct Case {
    uint32_t port;
    std::vector<uint32_t> answers;
    uint32_t result;
    std::vector<uint32_t> pads_asked;
  };
  // Ports 1 to 4 ask the single pad at (port - 1) * 32 and return its answer as it is, such as 5.
  // Port 0 asks the pads in order, stops at the first nonzero answer and returns 1, even where
  // that answer was 7. Port 5 asks none and returns 0.
  const Case cases[] = {
      {3, {0, 0, 5, 0}, 5, {kPads + 64}},
      {1, {1, 0, 0, 0}, 1, {kPads}},
      {0, {0, 0, 7, 1}, 1, {kPads, kPads + 32, kPads + 64}},
      {0, {0, 0, 0, 0}, 0, {kPads, kPads + 32, kPads + 64, kPads + 96}},
      {5, {1, 1, 1, 1}, 0, {}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    answers = c.answers;
    ctx().r3.u64 = kPads;
    ctx().r4.u64 = c.port;
    ctx().r5.u64 = 0x1000;
    Run(guest::Input_AnyPortButton);
    EXPECT_EQ(ctx().r3.u32, c.result) << c.port;
    std::vector<uint32_t> asked;
    for (const auto& call : Calls()) {
      asked.push_back(call.r3());
      EXPECT_EQ(call.r4(), c.port);
      EXPECT_EQ(call.r5(), 0x1000u);
    }
    EXPECT_EQ(asked, c.pads_asked) << c.port;
  }
}

TEST_F(EventPostingTest, SmallForwarders) {
  PutU32(kInput + 116, 0x1234);
  ctx().r3.u64 = kInput;
  Run(guest::UIObject_GetWord116);
  EXPECT_EQ(ctx().r3.u32, 0x1234u);
  struct Case {
    vela::PPCFunc* fn;
    uint32_t target;
  };
  for (const Case& c : {Case{guest::Script_GetResultWord, addr::Script_ResultWord},
                        Case{guest::Script_GetResultFloat, addr::Script_ResultFloat}}) {
    const auto [fn, target] = c;
    ClearCalls();
    Stub(target);
    Run(fn);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{target});
    // An unchanged link register shows that the forwarder jumps to its target, which then returns
    // straight to the test.
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
  }
}

// In image B the poster stands at its image B place and reaches the element check at that image's place; the
// lobby gate and the ring push have no image B place in any piece of the game, so each call to them misses,
// logged and counted, and nothing at their image A places (where image B keeps other code) is called.
TEST_F(EventPostingTest, InImageBThePosterChecksTheElementThereAndTheUnplacedCalleesMiss) {
  constexpr uint32_t kPosterB = 0x82437368u, kElementCheckB = 0x82437160u;
  pugil::testing::LogLines log;
  // These three stubs stand at image A addresses, so a call that wrongly went there would appear
  // in the recorded list.
  Stub(addr::Lobby_LocalPlayerGate);
  Stub(addr::UIEventQueue_Push);
  Stub(addr::UIElement_IsEventBlocked);
  // The answer 0 means not blocked, so the poster goes on to the push and its miss can be counted.
  Stub(kElementCheckB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  Install(kPosterB, &guest::UIScript_DispatchEvent);
  ctx().r1.u64 = kStackTop;
  ctx().r3.u64 = kQueues;
  ctx().r4.u64 = kTarget;
  ctx().r5.u64 = kSource;
  ctx().r6.u64 = 0x1111;
  ctx().r7.u64 = 7;
  ctx().r8.u64 = 8;
  ctx().r9.u64 = 1;  // checked
  ctx().r10.u64 = 1;  // forced past the gate
  const auto before = Snapshot();
  CallGuest(kPosterB);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kElementCheckB});
  EXPECT_EQ(Calls()[0].r3(), kTarget);
  EXPECT_EQ(Calls()[0].r4(), 0x1111u);
  EXPECT_EQ(Calls()[0].lr, kPosterB + 4);
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 2u) << "both calls went to the miss path";
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, guest::kNoImageBAddress);
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x82471E18")) << log.All();
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x82471BA0")) << log.All();
  // The 0x1000 bytes below the stack top are left out because the poster may use them for its own
  // frame.
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
