// Records linked in pairs on synthetic memory: the one-word accessors, linking, the other end and the side of
// an end, and the marked walks with their visiting routine.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/session_lists/routines.h"
#include "tests/support/guest_fixture.h"

namespace session_list_nodes_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the list record routines as guest calls and checks both their answers and the bytes they
// change. Records share one layout: in an end, word 0 names its pair; in a pair, words 4 and 8
// name its ends. Word 12 is an end's payload or a climbed record's mark, and byte 16 says whether
// an end is active. The base fixture installs the routines and stubs the visiting routine so its
// calls can be read back; a derived fixture builds a chain of seven records for the walks.
// Snapshots come after the setup writes, so the differences belong to the routine.
constexpr uint32_t kNodes = 0x40000000u;
constexpr uint32_t kNodeSize = 0x20u;
constexpr uint32_t kRoutine = 0x82600000u;
constexpr uint32_t kArgument = 0x5151u;

// Records lie 0x20 bytes apart but use 17 bytes, so a small overrun lands in padding, where a
// snapshot shows it.
constexpr uint32_t N(uint32_t i) { return kNodes + kNodeSize * i; }

class ListNodesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_session_lists);
    Stub(kRoutine);
  }
  // Fills the four words and the active byte; bytes 17 to 31 keep their old contents.
  void Node(uint32_t i, uint32_t pair, uint32_t first, uint32_t second, uint32_t payload, uint8_t active) {
    PutWords(N(i), {pair, first, second, payload});
    PutU8(N(i) + 16, active);
  }
  // The narrowing makes an answer of 0xFFFFFFFF compare as -1.
  int32_t Signed(uint32_t routine, std::initializer_list<uint64_t> args) {
    return int32_t(CallWith(routine, std::vector<uint64_t>(args)));
  }
  // The stack as a start and length, starting at its low end. Snapshot comparisons exclude it
  // because the routines may use it as scratch space.
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - kStackSize, kStackSize}; }
};

TEST_F(ListNodesTest, AccessorsReadAndWriteTheirFields) {
  Node(0, 0x11111111u, 0, 0x33333333u, 0x44444444u, 0xA5);
  EXPECT_EQ(CallWith(addr::Ref_GetWord0, {N(0)}), 0x11111111u);
  EXPECT_EQ(CallWith(addr::Ref_GetWord8, {N(0)}), 0x33333333u);
  EXPECT_EQ(CallWith(addr::Ref_GetWord12, {N(0)}), 0x44444444u);
  EXPECT_EQ(CallWith(addr::Ref_GetByte16, {N(0)}), 0xA5u);
  EXPECT_EQ(CallWith(addr::Ref_HasWord4, {N(0)}), 0u);
  // Just the top bit is set, so the answer must be a normalised 1, neither the word itself nor a
  // signed test above zero.
  PutU32(N(0) + 4, 0x80000000u);
  EXPECT_EQ(CallWith(addr::Ref_HasWord4, {N(0)}), 1u);
  CallWith(addr::Ref_SetWord0, {N(0), 0x12345678u});
  EXPECT_EQ(U32(N(0)), 0x12345678u);
}

TEST_F(ListNodesTest, ResetClearsTheFieldsOnly) {
  // The nonzero fill makes cleared bytes visible and exposes writes past byte 16.
  for (uint32_t b = 0; b < kNodeSize; ++b) PutU8(N(0) + b, 0xCC);
  const auto before = Snapshot();
  CallWith(addr::ListNode_Reset, {N(0)});
  for (uint32_t b = 0; b < 17; ++b) EXPECT_EQ(U8(N(0) + b), 0u) << b;
  const auto outside = before.ChangesOutside({{N(0), 17}, Stack()});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

TEST_F(ListNodesTest, LinkAndTheOtherEnd) {
  // Linking writes four words: both ends into the pair, and the pair into word 0 of both ends.
  CallWith(addr::ListPair_Link, {N(0), N(1), N(2)});
  EXPECT_EQ(U32(N(0) + 4), N(1));
  EXPECT_EQ(U32(N(0) + 8), N(2));
  EXPECT_EQ(U32(N(1)), N(0));
  EXPECT_EQ(U32(N(2)), N(0));
  EXPECT_EQ(CallWith(addr::ListPair_Other, {N(1)}), N(2));
  EXPECT_EQ(CallWith(addr::ListPair_Other, {N(2)}), N(1));
  EXPECT_EQ(Signed(addr::ListNode_IsTailNotHead, {N(1)}), 0);
  EXPECT_EQ(Signed(addr::ListNode_IsTailNotHead, {N(2)}), 1);
  Node(3, 0, 0, 0, 0, 0);
  EXPECT_EQ(CallWith(addr::ListPair_Other, {N(3)}), 0u);
  EXPECT_EQ(Signed(addr::ListNode_IsTailNotHead, {N(3)}), -1);
  Node(4, N(0), 0, 0, 0, 0);  // names the pair but is neither of its ends
  EXPECT_EQ(CallWith(addr::ListPair_Other, {N(4)}), 0u);
  // An answer of 0 therefore does not prove that a record is the first end; a stray record naming
  // the pair gets it too.
  EXPECT_EQ(Signed(addr::ListNode_IsTailNotHead, {N(4)}), 0);
}

TEST_F(ListNodesTest, MarkedWalkWithMarkZeroChangesNothing) {
  // Both ends are active, so a walk that ran would have called the routine. Zero is also what an
  // unmarked record holds, so it could not serve as a mark.
  Node(0, 0, N(1), N(2), 0, 0);
  Node(1, N(0), 0, 0, 0, 1);
  Node(2, N(0), 0, 0, 7, 1);
  const auto before = Snapshot();
  CallWith(addr::NodeList_ForEachMarked, {N(1), 0, kRoutine, kArgument});
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
  EXPECT_TRUE(CallsTo(kRoutine).empty());
}

// A chain: ends 1 and 2 of pair 0; pair 0 is an end of pair 3 whose other end is 4; pair 3 is an end of pair
// 5 whose other end is 6.
class ListChainTest : public ListNodesTest {
 protected:
  void SetUp() override {
    ListNodesTest::SetUp();
    Node(0, N(3), N(1), N(2), 0, 0);
    Node(1, N(0), 0, 0, 0x101, 0);
    Node(2, N(0), 0, 0, 0x202, 1);
    Node(3, N(5), N(0), N(4), 0, 0);
    Node(4, N(3), 0, 0, 0x404, 1);
    // The ends are swapped here compared with the lower pairs: the climb arrives from the second
    // end, and the other end sits in word 4.
    Node(5, 0, N(6), N(3), 0, 0);
    Node(6, N(5), 0, 0, 0x606, 1);
  }
  // Gives the payloads in call order, which is also the order of the climb, and checks the
  // passed-through argument on the way.
  std::vector<uint32_t> Visited() const {
    std::vector<uint32_t> payloads;
    for (const auto& c : CallsTo(kRoutine)) {
      EXPECT_EQ(c.r[1], kArgument);
      payloads.push_back(c.r3());
    }
    return payloads;
  }
};

TEST_F(ListChainTest, MarkedWalkClimbsAndCallsForActiveOtherEnds) {
  Node(1, N(0), 0, 0, 0, 0);  // the start carries no mark yet
  CallWith(addr::NodeList_ForEachMarked, {N(1), 0x77, kRoutine, kArgument});
  EXPECT_EQ(U32(N(1) + 12), 0x77u);
  EXPECT_EQ(U32(N(0) + 12), 0x77u);
  EXPECT_EQ(U32(N(3) + 12), 0x77u);
  // The climb goes 1, 0, 3, 5. Record 1 finds end 2, pair 0 finds end 4 and pair 3 finds end 6;
  // pair 5 has no pair above it.
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x202, 0x404, 0x606}));
}

TEST_F(ListChainTest, MarkedWalkStopsAtAnInactiveOtherEnd) {
  PutU8(N(4) + 16, 0);
  Node(1, N(0), 0, 0, 0, 0);
  CallWith(addr::NodeList_ForEachMarked, {N(1), 0x77, kRoutine, kArgument});
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x202}));
  EXPECT_EQ(U32(N(0) + 12), 0x77u);
  // Pair 0 was marked before its other end, 4, was found inactive; the climb broke off there, so
  // pair 3 stays unmarked.
  EXPECT_EQ(U32(N(3) + 12), 0u);
}

TEST_F(ListChainTest, MarkedWalkStopsAtAVisitedRecord) {
  // A nonzero mark different from the walk's own still counts as visited, and it is not
  // overwritten.
  PutU32(N(3) + 12, 0x99);
  Node(1, N(0), 0, 0, 0, 0);
  CallWith(addr::NodeList_ForEachMarked, {N(1), 0x77, kRoutine, kArgument});
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x202, 0x404}));
  EXPECT_EQ(U32(N(3) + 12), 0x99u);
}

TEST_F(ListChainTest, MarkedWalkWithoutARoutineOnlyMarks) {
  Node(1, N(0), 0, 0, 0, 0);
  CallWith(addr::NodeList_ForEachMarked, {N(1), 0x77, 0, kArgument});
  EXPECT_TRUE(CallsTo(kRoutine).empty());
  // A mark on pair 3 shows that the climb went on past two active ends with no routine to call.
  EXPECT_EQ(U32(N(3) + 12), 0x77u);
}

TEST_F(ListChainTest, MarkedWalkEndsAtTheTopOfTheChain) {
  // The top pair belongs to no pair: the walk marks it and stops there without touching low memory.
  Node(7, 0, 0, 0, 0, 0);
  const auto before = Snapshot();
  CallWith(addr::NodeList_ForEachMarked, {N(5), 0x55, kRoutine, kArgument});
  EXPECT_EQ(U32(N(5) + 12), 0x55u);
  EXPECT_TRUE(CallsTo(kRoutine).empty());
  EXPECT_TRUE(before.ChangesOutside({{N(5) + 12, 4}, Stack()}).empty());
}

TEST_F(ListChainTest, VisitActivatesCallsAndFollowsThePair) {
  // Record 1 is called with 0x101. Its other end, 2, supplies 0x202 as the mark and gets no call
  // itself, because the walk starts one level up at pair 0.
  CallWith(addr::ListNode_Visit, {N(1), kRoutine, kArgument, 1});
  EXPECT_EQ(U8(N(1) + 16), 1u);
  // The node's own payload, then the walk from its pair carrying the other end's payload as the mark.
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x101, 0x404, 0x606}));
  EXPECT_EQ(U32(N(0) + 12), 0x202u);
  EXPECT_EQ(U32(N(3) + 12), 0x202u);
}

TEST_F(ListChainTest, VisitWithoutFollowingOnlyActivates) {
  const auto before = Snapshot();
  CallWith(addr::ListNode_Visit, {N(1), kRoutine, kArgument, 0});
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x101}));
  EXPECT_TRUE(before.ChangesOutside({{N(1) + 16, 1}, Stack()}).empty());
}

TEST_F(ListChainTest, VisitOfAVisitedPairOrALooseNodeDoesNothing) {
  // Any leftover value in the pair's word 12 blocks the visit before record 1 is activated; record
  // 7 is blocked by having no pair.
  PutU32(N(0) + 12, 1);
  Node(7, 0, 0, 0, 0x707, 0);
  const auto before = Snapshot();
  CallWith(addr::ListNode_Visit, {N(1), kRoutine, kArgument, 1});
  CallWith(addr::ListNode_Visit, {N(7), kRoutine, kArgument, 1});
  EXPECT_TRUE(CallsTo(kRoutine).empty());
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
}

TEST_F(ListChainTest, VisitOfANodeThatIsNotAnEndStopsAfterItsCall) {
  Node(7, N(0), 0, 0, 0x707, 0);
  CallWith(addr::ListNode_Visit, {N(7), kRoutine, kArgument, 1});
  EXPECT_EQ(U8(N(7) + 16), 1u);
  EXPECT_EQ(Visited(), (std::vector<uint32_t>{0x707}));
  // Record 7 has no other end whose payload could become the mark, so the pair is left unmarked.
  EXPECT_EQ(U32(N(0) + 12), 0u);
}

}  // namespace session_list_nodes_test
