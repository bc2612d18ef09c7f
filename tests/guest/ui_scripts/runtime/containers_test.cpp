// The script runtime's containers on synthetic memory: the ordered map's forward step, its erasure of a range node by
// node with rebalancing and of the whole map at once, its destruction, the release of named entries' pair storage
// and the definitions' storage with its maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "guest/core/ordered_map.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "tests/guest/ui_scripts/map_test_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace runtime_containers_test {

namespace addr = guest::addr;
using pugil::testing::Targets;

constexpr uint32_t kMap = 0x48000200u, kResult = 0x48000040u, kPosition = 0x48000060u;
constexpr uint32_t kHeap = 0x48100000u;

uint64_t Position(uint32_t container, uint32_t item) { return uint64_t(container) << 32 | item; }

class RuntimeContainersTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Stub(addr::Mem_DeleteObject);
    Stub(addr::Std_RaiseException);
    Stub(addr::Mem_AllocAligned16, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x49000000u; });
  }
  // A map of the keys (value key x 10) built as the engine builds it, its nodes 32 bytes apart from the heap.
  void Build(const std::vector<uint32_t>& keys) {
    guest::GuestOrderedMap map(base(), kMap, 4);
    map.Construct([this](uint32_t) { return Take(); });
    for (const uint32_t k : keys) {
      const uint32_t node = map.FindOrInsert(k, [this](uint32_t) { return Take(); });
      PutU32(node + map_test::kValue, k * 10);
      nodes_[k] = node;
    }
  }
  uint32_t Take() {
    const uint32_t at = next_;
    next_ += 32;
    return at;
  }
  uint32_t Head() const { return U32(kMap + 4); }
  std::vector<uint32_t> Freed() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Mem_DeleteObject)) out.push_back(c.r3());
    return out;
  }
  // Erases [first, last) and answers the node of the result position.
  uint32_t Erase(uint32_t first, uint32_t last) {
    EXPECT_EQ(CallWith(addr::HashIndexMap_EraseRange, {kResult, kMap, Position(kMap, first), Position(kMap, last)}),
              kResult);
    EXPECT_EQ(U32(kResult), kMap);
    return U32(kResult + 4);
  }

  std::map<uint32_t, uint32_t> nodes_;
  uint32_t next_ = kHeap;
};

TEST_F(RuntimeContainersTest, ErasingTheWholeMapFreesEveryNodeAndEmptiesTheHead) {
  Build({20, 10, 30});
  const uint32_t head = Head();
  const auto before = Snapshot();
  EXPECT_EQ(Erase(nodes_[10], head), head);
  // Along the left spine from the root: its right subtree first, then the node.
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>(3, addr::Mem_DeleteObject));
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{nodes_[30], nodes_[20], nodes_[10]}));
  EXPECT_EQ((std::vector<uint32_t>{U32(head), U32(head + 4), U32(head + 8), U32(kMap + 8)}),
            (std::vector<uint32_t>{head, head, head, 0}));
  EXPECT_EQ(U8(head + map_test::kColour), map_test::kBlack);
  EXPECT_TRUE(before
                  .ChangesOutside({{kStackTop - kStackSize, kStackSize}, {head, 12}, {kMap + 8, 4}, {kResult, 8}})
                  .empty())
      << "the freed nodes are not written";

  // An empty map erases nothing.
  ClearCalls();
  EXPECT_EQ(Erase(head, head), head);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RuntimeContainersTest, ErasingARangeUnlinksNodeByNodeAndKeepsARedBlackTree) {
  std::vector<uint32_t> keys;
  for (uint32_t k = 1; k <= 40; ++k) keys.push_back((k * 17) % 41);
  Build(keys);
  std::vector<uint32_t> left(keys);
  std::sort(left.begin(), left.end());
  // [5, 12): seven nodes in key order, the position of 12 answered.
  EXPECT_EQ(Erase(nodes_[5], nodes_[12]), nodes_[12]);
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{nodes_[5], nodes_[6], nodes_[7], nodes_[8], nodes_[9], nodes_[10],
                                            nodes_[11]}));
  left.erase(std::remove_if(left.begin(), left.end(), [](uint32_t k) { return k >= 5 && k < 12; }), left.end());
  EXPECT_EQ(map_test::CheckedKeys(base(), kMap), left);
  // Then one node at a time in an order that takes roots, leaves and inner nodes, the smallest and the largest.
  for (const uint32_t k : {20u, 1u, 40u, 13u, 30u, 2u, 39u, 25u, 14u, 33u, 3u, 4u, 21u, 22u, 38u}) {
    SCOPED_TRACE(k);
    ClearCalls();
    const auto it = std::find(left.begin(), left.end(), k);
    const uint32_t next = it + 1 == left.end() ? Head() : nodes_[*(it + 1)];
    EXPECT_EQ(Erase(nodes_[k], next), next);
    EXPECT_EQ(Freed(), (std::vector<uint32_t>{nodes_[k]}));
    left.erase(it);
    EXPECT_EQ(map_test::CheckedKeys(base(), kMap), left);
  }
  // The tail from a node to the head goes node by node too.
  ClearCalls();
  EXPECT_EQ(Erase(nodes_[left[1]], Head()), Head());
  EXPECT_EQ(Freed().size(), left.size() - 1);
  EXPECT_EQ(map_test::CheckedKeys(base(), kMap), (std::vector<uint32_t>{left[0]}));
}

TEST_F(RuntimeContainersTest, EraseAllAndDestroyEraseFromTheFirstNodeToTheHead) {
  Build({2, 1, 3});
  const uint32_t head = Head();
  Stub(addr::HashIndexMap_EraseRange);
  CallWith(addr::HashIndexMap_EraseAll, {kMap});
  CallWith(addr::HashIndexMap_Destroy, {kMap});
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::HashIndexMap_EraseRange, addr::HashIndexMap_EraseRange,
                                                     addr::Mem_DeleteObject}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Calls()[i].r4(), kMap);
    EXPECT_EQ(Calls()[i].r[2], Position(kMap, nodes_[1]));
    EXPECT_EQ(Calls()[i].r[3], Position(kMap, head));
  }
  EXPECT_EQ(Calls()[2].r3(), head) << "the head node is freed last";
}

TEST_F(RuntimeContainersTest, TheForwardStepReachesTheHeadAfterTheLargest) {
  Build({10, 20, 30});
  PutWords(kPosition, {kMap, nodes_[10]});
  std::vector<uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    CallWith(addr::HashIndexMap_IterIncrement, {kPosition});
    seen.push_back(U32(kPosition + 4));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{nodes_[20], nodes_[30], Head()}));
  // Past the head, and without a map: reported and left where they are.
  CallWith(addr::HashIndexMap_IterIncrement, {kPosition});
  EXPECT_EQ(U32(kPosition + 4), Head());
  PutWords(kPosition, {0, nodes_[10]});
  CallWith(addr::HashIndexMap_IterIncrement, {kPosition});
  EXPECT_EQ(U32(kPosition + 4), nodes_[10]);
}

TEST_F(RuntimeContainersTest, DestroyRangeFreesEachEntrysPairStorageOnly) {
  constexpr uint32_t kEntries = 0x48200000u;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t e = kEntries + 32 * i;
    PutWords(e, {0x100 + i, 0x200 + i, 0x300 + i, i, 0x77, i == 1 ? 0 : 0x48300000u + 0x100 * i, 0x11, 0x22});
  }
  const auto before = Snapshot();
  CallWith(addr::NamedEntry_DestroyRange, {kEntries, kEntries + 96});
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{0x48300000u, 0x48300200u}));
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t e = kEntries + 32 * i;
    EXPECT_EQ((std::vector<uint32_t>{U32(e), U32(e + 4), U32(e + 8), U32(e + 12), U32(e + 16)}),
              (std::vector<uint32_t>{0x100 + i, 0x200 + i, 0x300 + i, i, 0x77}));
    EXPECT_EQ((std::vector<uint32_t>{U32(e + 20), U32(e + 24), U32(e + 28)}), (std::vector<uint32_t>{0, 0, 0}));
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {kEntries, 96}}).empty());
}

TEST_F(RuntimeContainersTest, DefinitionStorageIs380BytesEachUpToItsMaximum) {
  EXPECT_EQ(CallWith(addr::SetDefArray_AllocateElements, {3}), 0x49000000u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocAligned16}));
  EXPECT_EQ(Calls()[0].r3(), 3u * 380u);
  ClearCalls();
  CallWith(addr::SetDefArray_AllocateElements, {11302545});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_AllocAligned16}));
  ClearCalls();
  uint32_t thrown = 0;
  Stub(addr::Std_RaiseException, [&](vela::PPCContext& c, uint8_t* m) { thrown = vela::Load32(m, c.r3.u32); });
  CallWith(addr::SetDefArray_AllocateElements, {11302546});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Std_RaiseException}));
  EXPECT_EQ(thrown, 0x820233C4u) << "the allocation failure's class";
}

}  // namespace runtime_containers_test
