// Scene nodes and skeleton instances: a new node's every field (with and without a transform record), the
// model reference a node moves from its old model to its new one, and a skeleton instance's copy with its own
// block (bind matrices and bone entries copied, current matrices reset to the start pose); allocations that
// fail give no record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/scene_fixture.h"

namespace {

using namespace scene_test;
namespace node = guest::scene::node;
namespace sk = guest::scene::skeleton;

// Node and skeleton records are created or changed by the guest routines and then compared field
// by field. Allocator blocks are filled with 0xEE beforehand, so a byte that a routine leaves
// alone is told apart from one it sets to zero, and a snapshot shows writes outside the allowed
// ranges. SceneSkeletonTest adds a source skeleton to the same setup. Tests that run several
// rounds clear the recorded calls first, and those needing the same blocks again also reset
// blocks_.
constexpr uint32_t kTransform = 0x58000000u, kPose = 0x59000000u;
constexpr uint32_t kNode = 0x55000000u, kSource = 0x55100000u, kSourceBlock = 0x55200000u;
constexpr uint32_t kModelA = 0x55300000u, kModelB = 0x55310000u;

class SceneNodesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The value is 1.5 and not 1, so the node's scalar can match only if it was read from this
    // address.
    PutFloat(sc::kOne, 1.5f);
    PutFloat(sc::kNodeScalar184, 0.25f);
    // These are the values both vectors of a new node must have, and also those of the last row of
    // the start pose.
    PutVec(sc::kZeroVector, {0, 0, 0, 1});
    PutVec(sc::kIdentityRow0, {1, 0, 0, 0});
    PutVec(sc::kIdentityRow1, {0, 1, 0, 0});
    PutVec(sc::kIdentityRow2, {0, 0, 1, 0});
    Stub(addr::TransformRecord_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTransform; });
    Stub(addr::Pose_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPose; });
    // The allocator's blocks hold old bytes, to show what is not written.
    for (uint32_t i = 0; i < 4; ++i) PutBytes(Block(i), std::vector<uint8_t>(0x200, 0xEE));
  }
};

TEST_F(SceneNodesTest, ANewNodeHasItsDefaults) {
  // 0x100 has a zero low byte, so the argument has to be tested as more than a byte.
  for (const uint32_t with_transform : {0u, 1u, 0x100u}) {
    SCOPED_TRACE(with_transform);
    ClearCalls();
    const uint32_t n = Block(blocks_);
    // The rounds move on through the blocks, so the one about to be given is filled again here.
    PutBytes(n, std::vector<uint8_t>(0x200, 0xEE));
    const auto before = Snapshot();
    EXPECT_EQ(Call(addr::SceneNode_Create, {with_transform}), n);
    const auto alloc = CallsTo(kAllocRoutine);
    ASSERT_EQ(alloc.size(), 1u);
    EXPECT_EQ(alloc[0].r3(), 192u);
    EXPECT_EQ(alloc[0].r4(), 16u);
    EXPECT_EQ(alloc[0].r5(), 12u);
    EXPECT_EQ(alloc[0].r6(), 0u);
    EXPECT_EQ(U32(n + node::kKind), 71u);
    EXPECT_EQ(CallsTo(addr::TransformRecord_Create).size(), with_transform ? 1u : 0u);
    EXPECT_EQ(U32(n + node::kTransform), with_transform ? kTransform : 0u);
    EXPECT_EQ(Float(n + node::kScalar8), 1.5f);
    for (const uint32_t field : {node::kFlags, node::kModel, node::kCallback, node::kCallbackArgument,
                                 node::kPaletteEven, node::kPaletteOdd, node::kSkeleton, node::kListNode,
                                 node::kListNode + 4, node::kListNode + 8})
      EXPECT_EQ(U32(n + field), 0u) << "+" << field;
    // All ones equals no ordinary frame number, so the first palette build of a new node is not
    // skipped.
    EXPECT_EQ(U32(n + node::kPaletteFrame), 0xFFFFFFFFu);
    EXPECT_EQ(Floats(n + node::kVector32, 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(Floats(n + node::kVector48, 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(U32(n + node::kWord180), 1u);
    EXPECT_EQ(Float(n + node::kScalar184), 0.25f);
    const auto init = CallsTo(addr::ModelDraw_InitContext);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].r3(), n + node::kDrawParams);
    // Bytes 20 to 31 and 188 to 191 are left as the allocator gave them, so code that uses them
    // must set them first.
    EXPECT_EQ(Bytes(n + 20, 12), std::vector<uint8_t>(12, 0xEE)) << "not written";
    EXPECT_EQ(Bytes(n + 188, 4), std::vector<uint8_t>(4, 0xEE)) << "not written";
    // The stubbed ModelDraw_InitContext writes nothing, so bytes that are still 0xEE show that the
    // node's creation leaves this record to that call.
    EXPECT_EQ(Bytes(n + node::kDrawParams, 80), std::vector<uint8_t>(80, 0xEE)) << "the draw record's initialiser";
    const auto changes = before.ChangesOutside({{n, 192}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SceneNodesTest, ANodeTheAllocatorCannotGiveIsZero) {
  fail_alloc_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::SceneNode_Create, {1}), 0u);
  // A transform was asked for, yet none is created: the node's own allocation comes first and its
  // failure ends the routine.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kAllocRoutine}));
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(SceneNodesTest, SettingAModelMovesTheNodesReference) {
  struct Case {
    const char* what;
    uint32_t old_model, new_model;
    int32_t old_count, new_count;
    int32_t old_after, new_after;
    bool destroyed;
  };
  // A count of 1 on the same model must stay 1 without a destroy, which releasing before comparing
  // would break. The old model is destroyed when its count reaches exactly 0: 1 becomes 0 and
  // destroys, while 0 becomes -1 and does not.
  const Case cases[] = {
      {"the same model", kModelA, kModelA, 3, 3, 3, 3, false},
      {"the same model with one reference", kModelA, kModelA, 1, 1, 1, 1, false},
      {"a new model, the old one's last reference", kModelA, kModelB, 1, 0, 0, 1, true},
      {"a new model, the old one still held", kModelA, kModelB, 2, 5, 1, 6, false},
      {"an old count that falls below 0", kModelA, kModelB, 0, 0, -1, 1, false},
      {"no old model", 0, kModelB, 0, 2, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutU32(kNode + node::kModel, c.old_model);
    PutU32(kModelA + sc::kModelCount, uint32_t(c.old_count));
    // For the same model both counts are one word, so it is written once.
    if (c.new_model != c.old_model) PutU32(c.new_model + sc::kModelCount, uint32_t(c.new_count));
    const auto before = Snapshot();
    Call(addr::SceneNode_SetModel, {kNode, c.new_model});
    EXPECT_EQ(U32(kNode + node::kModel), c.new_model);
    // The count can still be read after a destroy because the stub leaves the model's memory
    // alone.
    if (c.old_model != 0) EXPECT_EQ(int32_t(U32(c.old_model + sc::kModelCount)), c.old_after);
    EXPECT_EQ(int32_t(U32(c.new_model + sc::kModelCount)), c.new_after);
    const auto destroy = CallsTo(addr::Model_Destroy);
    ASSERT_EQ(destroy.size(), c.destroyed ? 1u : 0u);
    if (c.destroyed) EXPECT_EQ(destroy[0].r3(), c.old_model);
    const auto changes = before.ChangesOutside({{kNode + node::kModel, 4}, {kModelA + sc::kModelCount, 4},
                                                {kModelB + sc::kModelCount, 4}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SceneNodesTest, AModelOfZeroTakesNoReference) {
  PutU32(kNode + node::kModel, kModelA);
  PutU32(kModelA + sc::kModelCount, 1);
  const auto before = Snapshot();
  // The old model loses its last reference and is destroyed, while nothing is counted up at an
  // address near 0; the snapshot would show such a write.
  Call(addr::SceneNode_SetModel, {kNode, 0});
  EXPECT_EQ(U32(kNode + node::kModel), 0u);
  EXPECT_EQ(CallsTo(addr::Model_Destroy).size(), 1u);
  const auto changes = before.ChangesOutside({{kNode + node::kModel, 4}, {kModelA + sc::kModelCount, 4},
                                              {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

class SceneSkeletonTest : public SceneNodesTest {
 protected:
  // A source of n bones: bind matrix i holds floats 100 i + k, current matrices hold 7s, entries (i, ~i).
  void LaySource(int32_t n) {
    // A negative count lays out like 0, but the record below keeps the raw value.
    const uint32_t bones = n > 0 ? uint32_t(n) : 0;
    // The block holds the bind matrices, then the current ones, then the entries, 64 + 64 + 8 =
    // 136 bytes per bone. With 3 bones the current matrices start at 192 and the entries at 384,
    // 408 bytes in all. The words 0x5F000000 and 0x5E000000 differ from what the clone must have,
    // so a plain copy of the record would fail.
    PutWords(kSource, {kSourceBlock, kSourceBlock + 64 * bones, uint32_t(n), kSourceBlock + 128 * bones, 0x5F000000u,
                       0x5E000000u, kSourceBlock, 0, 82});
    for (uint32_t i = 0; i < bones; ++i) {
      for (uint32_t k = 0; k < 16; ++k) {
        PutFloat(kSourceBlock + 64 * i + 4 * k, float(100 * i + k));
        // No start-pose element is 7, so a current matrix copied from the source shows at once.
        PutFloat(kSourceBlock + 64 * bones + 64 * i + 4 * k, 7.0f);
      }
      // i and ~i differ for every bone, so entries out of order or with swapped words are noticed.
      PutWords(kSourceBlock + 128 * bones + 8 * i, {i, ~i});
    }
  }
};

TEST_F(SceneSkeletonTest, ACopyHasItsOwnBlockWithTheStartPose) {
  for (const int32_t n : {1, 3}) {
    SCOPED_TRACE(n);
    ClearCalls();
    // Sends the allocator back to its first block, so the record is Block(0) and the matrix block
    // Block(1) in both rounds.
    blocks_ = 0;
    for (uint32_t i = 0; i < 2; ++i) PutBytes(Block(i), std::vector<uint8_t>(0x200, 0xEE));
    LaySource(n);
    // Kept to compare with the copy and to show that the source was not written.
    const auto source = Bytes(kSourceBlock, 136 * uint32_t(n));
    const auto before = Snapshot();
    const uint32_t r = Call(addr::SkeletonInstance_Clone, {kSource});
    const uint32_t block = Block(1);
    EXPECT_EQ(r, Block(0));
    const auto alloc = CallsTo(kAllocRoutine);
    ASSERT_EQ(alloc.size(), 2u);
    EXPECT_EQ(alloc[0].r3(), 36u);
    EXPECT_EQ(alloc[0].r5(), 17u);
    EXPECT_EQ(alloc[1].r3(), 136u * uint32_t(n));
    EXPECT_EQ(alloc[1].r4(), 16u);
    EXPECT_EQ(alloc[1].r5(), 18u);
    EXPECT_EQ(alloc[1].r6(), 0u);
    const auto pose = CallsTo(addr::Pose_Create);
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_EQ(pose[0].r3(), 0u);
    // The new pose is made for the same number of bones and is not shared with the source.
    EXPECT_EQ(pose[0].r4(), uint32_t(n));
    const uint32_t bones = uint32_t(n);
    EXPECT_EQ(U32(r + sk::kBind), block);
    // The pointers must lead into the new block; the source's own values would tie the copy to the
    // source's matrices.
    EXPECT_EQ(U32(r + sk::kCurrent), block + 64 * bones);
    EXPECT_EQ(U32(r + sk::kBones), bones);
    EXPECT_EQ(U32(r + sk::kEntries), block + 128 * bones);
    EXPECT_EQ(U32(r + sk::kTransform), 0u);
    EXPECT_EQ(U32(r + sk::kPose), kPose);
    EXPECT_EQ(U32(r + sk::kBlock), block);
    EXPECT_EQ(U32(r + sk::kWord28), 0u);
    EXPECT_EQ(U32(r + sk::kKind), 82u);
    EXPECT_EQ(Bytes(block, 64 * bones), std::vector<uint8_t>(source.begin(), source.begin() + 64 * bones));
    // The current matrices become identity, not the source's 7s.
    for (uint32_t i = 0; i < bones; ++i)
      EXPECT_EQ(Floats(block + 64 * bones + 64 * i, 16),
                (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
          << "bone " << i;
    EXPECT_EQ(Bytes(block + 128 * bones, 8 * bones),
              std::vector<uint8_t>(source.begin() + 128 * bones, source.end()));
    EXPECT_EQ(Bytes(kSourceBlock, 136 * bones), source) << "the source is unchanged";
    const auto changes = before.ChangesOutside({{r, 36}, {block, 136 * bones}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SceneSkeletonTest, NoBonesCopyNothing) {
  for (const int32_t n : {0, -4}) {
    SCOPED_TRACE(n);
    ClearCalls();
    blocks_ = 0;
    LaySource(n);
    const uint32_t r = Call(addr::SkeletonInstance_Clone, {kSource});
    ASSERT_EQ(r, Block(0));
    const auto alloc = CallsTo(kAllocRoutine);
    ASSERT_EQ(alloc.size(), 2u);
    // A count of -4 asks for 0 bytes as well, so the size is not the raw count times 136, yet the
    // record keeps -4.
    EXPECT_EQ(alloc[1].r3(), 0u);
    EXPECT_EQ(U32(r + sk::kBones), uint32_t(n));
    EXPECT_EQ(U32(r + sk::kCurrent), Block(1));
    // The old bytes are still there, so neither a matrix nor an entry was written.
    EXPECT_EQ(Bytes(Block(1), 16), std::vector<uint8_t>(16, 0xEE));
  }
}

TEST_F(SceneSkeletonTest, AllocationsThatFailGiveNoCopy) {
  LaySource(2);
  // The record is the first request. When it fails there is nothing to free, and the block is not
  // asked for.
  fail_nth_ = 1;
  EXPECT_EQ(Call(addr::SkeletonInstance_Clone, {kSource}), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kAllocRoutine}));
  ClearCalls();
  blocks_ = 0;
  // The request count starts again, so that fail_nth_ of 2 means the matrix block of this second
  // call.
  requests_ = 0;
  fail_nth_ = 2;
  EXPECT_EQ(Call(addr::SkeletonInstance_Clone, {kSource}), 0u);
  const auto freed = CallsTo(kFreeRoutine);
  ASSERT_EQ(freed.size(), 1u);
  // The record was already allocated when the matrix block failed and would leak if it were not
  // freed.
  EXPECT_EQ(freed[0].r3(), Block(0)) << "the record goes back";
  // The pose is created after both allocations have succeeded, so this path has no pose to
  // release.
  EXPECT_TRUE(CallsTo(addr::Pose_Create).empty());
}

}  // namespace
