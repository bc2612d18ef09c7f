// The effect system's render pass: collection, sorting, the choice of draw and the render-state switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

constexpr uint32_t kQ = 0x82000AA0u, kK = 0x82000A30u;
// SetUp gives these the round values 100, 1 and 10, on which the numbers in the draw choice cases
// rest.
constexpr uint32_t kDepthLimit = 0x82000C3Cu, kRadiusLimit = 0x82004E80u, kDepthPerRadius = 0x82005328u;
constexpr uint32_t kCurrentView = 0x83E5EFB0u;
constexpr uint32_t kPassWord = 0x83A4EC5Cu, kPassWordSource = 0x83A4F0A0u;
constexpr uint32_t kDepthState = 0x83A4EC54u;
constexpr uint32_t kTextureWord = 0x84805294u, kBlendWord = 0x84805298u;
// Four 16-byte vectors: three normalized axes and, at +48, the position. The particle draw reads
// its camera axes and camera position from this block.
constexpr uint32_t kCameraBasis = 0x848052C0u;
// The fixed buffer for sort records, used as long as they fit into 32768 bytes.
constexpr uint32_t kSortBuffer = 0x847FD290u;

constexpr uint32_t kRenderGlobalsUpdate = 0x824346A0u;
constexpr uint32_t kVec3Normalize = 0x823FEEB8u;
constexpr uint32_t kSphereVisible = 0x82402150u;
constexpr uint32_t kRecordsSort = 0x82432A28u;
constexpr uint32_t kDrawSimple = 0x82433038u;
constexpr uint32_t kMemAlloc = 0x8242DC08u;
constexpr uint32_t kMemFree = 0x8242D3B0u;
constexpr uint32_t kDepthWriteOn = 0x823F4420u, kDepthWriteOff = 0x823F4430u;
constexpr uint32_t kCullDefault = 0x823F4460u, kCullNone = 0x823F4478u;
constexpr uint32_t kResetWorld = 0x823F4F28u;
const uint32_t kDrawDetailed = guest::addr::EffectNode_DrawDetailed;
const uint32_t kDrawInstances = guest::addr::EffectNode_DrawInstances;

constexpr uint32_t kSystem = 0x40000000u;
constexpr uint32_t kLibrary = 0x40001000u;
constexpr uint32_t kPool = 0x40002000u;
constexpr uint32_t kView = 0x40003000u;
constexpr uint32_t kViewMatrix = 0x40004000u;
constexpr uint32_t kTextured = 0x40005000u;    // template drawn as particles
constexpr uint32_t kUntextured = 0x40005200u;  // template drawn as model instances
constexpr uint32_t kNodes = 0x40010000u;
constexpr uint32_t kAllocated = 0x48000000u;

// Like particles, nodes have their list link in front of them: list pointers hold the node's
// address minus 8 and the next link is at minus 4.
uint32_t Node(int i) { return kNodes + 16 + 160 * uint32_t(i); }

// Stubs the routines that EffectSystem_Render calls and lets a test steer them through hidden_,
// stop_at_ and alloc_fails_. The tests then look at the order of the recorded calls and at the
// words the pass leaves in guest memory.
class EffectRenderTest : public engine_test::VectorTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kQ, 0.0f);
    PutFloat(kK, 1.0f);
    PutFloat(kDepthLimit, 100.0f);
    PutFloat(kRadiusLimit, 1.0f);
    PutFloat(kDepthPerRadius, 10.0f);
    PutU32(kCurrentView, kView);
    PutU32(kPassWordSource, 0xABCDu);
    // The depth plane: distance along -z from 50, dist = 50 - z.
    PutVec(kView + 272, 0, 0, 1, 50.0f);
    // The system holds its node pool at +320, the library that collects statistics at +328 and the
    // flags at +332. The word at +300 is copied to +112 of each collected node.
    PutU32(kSystem + 320, kPool);
    PutU32(kSystem + 328, kLibrary);
    PutU32(kSystem + 332, 0);
    PutU32(kSystem + 300, 0x3F000000u);
    // The texture word of the template decides the kind of draw: non-zero for particles, zero for
    // model instances.
    PutU32(kTextured + 452, 0x1234u);
    PutU32(kUntextured + 452, 0);

    Stub(kRenderGlobalsUpdate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kViewMatrix; });
    // Does the real arithmetic, because the camera basis test checks the resulting vectors and not
    // just the calls.
    Stub(kVec3Normalize, [this](vela::PPCContext& c, uint8_t*) {
      const float x = Float(c.r4.u32), y = Float(c.r4.u32 + 4), z = Float(c.r4.u32 + 8);
      const float len = std::sqrt(x * x + y * y + z * z);
      PutFloat(c.r3.u32, x / len);
      PutFloat(c.r3.u32 + 4, y / len);
      PutFloat(c.r3.u32 + 8, z / len);
    });
    // r4 points to the sphere at node +16, so 16 is taken off to get the node address that hidden_
    // holds.
    Stub(kSphereVisible, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = hidden_.count(c.r4.u32 - 16) ? 0 : 1;
    });
    // The runtime's sort: by key, largest first, equal keys in their order.
    Stub(kRecordsSort, [this](vela::PPCContext& c, uint8_t*) {
      struct R {
        uint32_t node, key, flag;
      };
      std::vector<R> r;
      // A record is three words: node, key and instance flag. Keys move as raw words and become
      // floats only for the comparison, so the exact bits of a NaN key survive the sort.
      for (uint32_t i = 0; i < c.r4.u32; ++i) {
        const uint32_t at = c.r3.u32 + 12 * i;
        r.push_back({U32(at), U32(at + 4), U32(at + 8)});
      }
      sorted_input_ = r.size();
      std::stable_sort(r.begin(), r.end(), [](const R& a, const R& b) {
        return std::bit_cast<float>(a.key) > std::bit_cast<float>(b.key);
      });
      for (uint32_t i = 0; i < r.size(); ++i) PutWords(c.r3.u32 + 12 * i, {r[i].node, r[i].key, r[i].flag});
    });
    // A result of 1 from either normal draw asks the pass to stop drawing normal nodes.
    Stub(kDrawSimple, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stop_at_.count(c.r3.u32) ? 1 : 0; });
    Stub(kDrawDetailed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stop_at_.count(c.r3.u32) ? 1 : 0; });
    // The instance draw leaves its own state in the words the normal draws share.
    Stub(kDrawInstances, [this](vela::PPCContext&, uint8_t*) {
      PutU32(kTextureWord, 0x77u);
      PutU32(kBlendWord, 0x77u);
    });
    Stub(kMemAlloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_fails_ ? 0 : kAllocated; });
    for (uint32_t a : {kMemFree, kDepthWriteOn, kDepthWriteOff, kCullDefault, kCullNone, kResetWorld}) Stub(a);
  }

  // Nodes in list order with their z (the depth key is 50 - z) and template.
  void LayOutNodes(const std::vector<std::pair<float, uint32_t>>& nodes, int32_t live = -1) {
    // As with the links below, the pool's head pointer is the node address minus 8, or 0 for an
    // empty list.
    PutU32(kPool + 20, nodes.empty() ? 0 : Node(0) - 8);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const uint32_t n = Node(int(i));
      PutVec(n + 16, 0, 0, nodes[i].first, 2.0f);
      PutU32(n + 92, nodes[i].second);
      PutU32(n - 4, i + 1 < nodes.size() ? Node(int(i) + 1) - 8 : 0);
    }
    // The live count can differ from the number of linked nodes. That lets a test end the walk
    // early, or ask for a large sort buffer with a single node in the list.
    PutU32(kSystem + 284, uint32_t(live < 0 ? int32_t(nodes.size()) : live));
  }
  void Render() {
    ctx().r3.u64 = kSystem;
    Run(guest::EffectSystem_Render);
  }
  // The draw calls and state switches of the pass, in order.
  std::vector<uint32_t> DrawTargets() const {
    std::vector<uint32_t> out;
    // Drops the calls of the setup and collection phase, so an expected list shows just draws,
    // state switches and sort buffer handling.
    for (uint32_t t : Targets(Calls())) {
      if (t == kRenderGlobalsUpdate || t == kVec3Normalize || t == kSphereVisible || t == kRecordsSort) continue;
      out.push_back(t);
    }
    return out;
  }

  // Both sets hold node addresses, and the stubs look them up on each call, so tests may fill them
  // after SetUp.
  std::set<uint32_t> hidden_;
  std::set<uint32_t> stop_at_;
  bool alloc_fails_ = false;
  size_t sorted_input_ = 0;
};

// No current view, no pool and no live nodes each end the pass before the first call. The old
// value is put back after each case, so that only one condition is missing at a time.
TEST_F(EffectRenderTest, NothingToDrawReturnsAtOnce) {
  LayOutNodes({{0, kTextured}});
  struct Case {
    uint32_t address, value;
  };
  for (const Case& c : {Case{kCurrentView, 0}, Case{kSystem + 320, 0}, Case{kSystem + 284, 0}}) {
    const uint32_t saved = U32(c.address);
    PutU32(c.address, c.value);
    const auto snapshot = Snapshot();
    Render();
    EXPECT_TRUE(Calls().empty());
    // The routine may still use its own stack frame, so changes there are ignored.
    EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
    PutU32(c.address, saved);
  }
}

TEST_F(EffectRenderTest, BuildsTheCameraBasisFromTheViewMatrix) {
  LayOutNodes({{0, kTextured}});
  // Length 5, so the first axis becomes (0.6, 0, 0.8). The third row, (0, 0, -5), becomes (0, 0,
  // -1), whose z is at 32 + 8 = 40.
  PutVec(kViewMatrix + 0, 3, 0, 4, 7);
  PutVec(kViewMatrix + 16, 0, 2, 0, 7);
  PutVec(kViewMatrix + 32, 0, 0, -5, 7);
  PutVec(kViewMatrix + 48, 1, 2, 3, 4);
  Render();
  EXPECT_EQ(U32(kPassWord), 0xABCDu);
  const auto norm = CallsTo(kVec3Normalize);
  ASSERT_EQ(norm.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(norm[i].r3(), kCameraBasis + 16 * i);
    EXPECT_EQ(norm[i].r4(), kViewMatrix + 16 * i);
  }
  EXPECT_FLOAT_EQ(Float(kCameraBasis + 0), 0.6f);
  EXPECT_FLOAT_EQ(Float(kCameraBasis + 8), 0.8f);
  EXPECT_EQ(Float(kCameraBasis + 40), -1.0f);
  // The fourth row is copied as it stands, including its last float, and is not normalized.
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(Float(kCameraBasis + 48 + 4 * j), float(j + 1));
}

TEST_F(EffectRenderTest, CollectsRecordsWithDepthKeysAndDrawsFarthestFirst) {
  // The template's float at +440 is added to the depth key: 50 - 40 + 0.5 = 10.5 for node 0 and 50
  // - 30 + 0.5 = 20.5 for node 2.
  PutFloat(kTextured + 440, 0.5f);
  LayOutNodes({{40, kTextured}, {10, kUntextured}, {30, kTextured}});
  Render();
  // Keys 10.5, 40, 20.5: the instance node first, then node 2, then node 0.
  const std::vector<uint32_t> expected = {kDrawInstances, kDepthWriteOff, kCullNone, kResetWorld, kDrawSimple,
                                          kDrawSimple, kDepthWriteOn, kCullDefault};
  EXPECT_EQ(DrawTargets(), expected);
  EXPECT_EQ(CallsTo(kDrawInstances).at(0).r3(), Node(1));
  EXPECT_EQ(CallsTo(kDrawSimple).at(0).r3(), Node(2));
  EXPECT_EQ(CallsTo(kDrawSimple).at(1).r3(), Node(0));
  // The records as the sort leaves them: node, key, instance flag.
  const auto sort = CallsTo(kRecordsSort);
  ASSERT_EQ(sort.size(), 1u);
  EXPECT_EQ(sort[0].r3(), kSortBuffer);
  EXPECT_EQ(sort[0].r4(), 3u);
  // Records are 12 bytes, so the keys of the first two are at +4 and +16 and their flags at +8 and
  // +20.
  EXPECT_EQ(Float(kSortBuffer + 4), 40.0f);
  EXPECT_EQ(U32(kSortBuffer + 8), 1u);
  EXPECT_EQ(Float(kSortBuffer + 16), 20.5f);
  EXPECT_EQ(U32(kSortBuffer + 20), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(U32(Node(i) + 112), 0x3F000000u);
  // Leaves the cached depth state at a value that is neither on nor off, the same one the particle
  // tests start from.
  EXPECT_EQ(U32(kDepthState), 0xFFFFFFFFu);
}

// A node at infinite depth with an infinite bias: the key's sum is invalid and is the console's positive NaN.
TEST_F(EffectRenderTest, AnInvalidDepthKeyIsTheConsolesNaN) {
  // The distance is 50 - infinity, and adding the infinite bias gives -infinity + infinity.
  // PowerPC produces the positive quiet NaN for that, while x86 arithmetic would set the sign bit
  // and give 0xFFC00000.
  PutFloat(kTextured + 440, std::numeric_limits<float>::infinity());
  LayOutNodes({{std::numeric_limits<float>::infinity(), kTextured}});
  Render();
  EXPECT_EQ(U32(kSortBuffer + 4), 0x7FC00000u);
}

TEST_F(EffectRenderTest, SwitchingBackFromInstancesResetsTheNormalDrawState) {
  // The keys are 40, 30, 20 and 10, so the nodes are drawn in list order and alternate between the
  // two kinds, forcing a switch each time.
  LayOutNodes({{10, kTextured}, {20, kUntextured}, {30, kTextured}, {40, kUntextured}});
  PutU32(kTextureWord, 5);
  PutU32(kBlendWord, 6);
  std::vector<std::pair<uint32_t, uint32_t>> words_at_draw;
  // Replaces the stub of the fixture to catch the two words at the moment of the draw. The first
  // draw must not see the 5 and 6 from above, nor the second the 0x77 left by the instance draw.
  Stub(kDrawSimple, [&](vela::PPCContext& c, uint8_t*) {
    words_at_draw.push_back({U32(kTextureWord), U32(kBlendWord)});
    c.r3.u64 = 0;
  });
  Render();
  const std::vector<uint32_t> expected = {kDepthWriteOff, kCullNone, kResetWorld, kDrawSimple, kDrawInstances,
                                          kDepthWriteOff, kCullNone, kResetWorld, kDrawSimple, kDrawInstances,
                                          kDepthWriteOn,  kCullDefault, kResetWorld};
  EXPECT_EQ(DrawTargets(), expected);
  EXPECT_EQ(words_at_draw, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 0}}));
  // Ended in the instance state: the words are cleared once more.
  EXPECT_EQ(U32(kTextureWord), 0u);
  EXPECT_EQ(U32(kBlendWord), 0u);
}

TEST_F(EffectRenderTest, NodesOutsideTheViewAreSkippedOnlyWithFlag4) {
  LayOutNodes({{10, kTextured}, {20, kTextured}});
  hidden_ = {Node(0)};
  Render();
  EXPECT_EQ(CallsTo(kDrawSimple).size(), 2u);
  ClearCalls();
  // The first pass has stamped this word, so it is cleared to show that a skipped node is not
  // stamped again.
  PutU32(Node(0) + 112, 0);
  PutU32(kSystem + 332, 4);
  Render();
  ASSERT_EQ(CallsTo(kDrawSimple).size(), 1u);
  EXPECT_EQ(CallsTo(kDrawSimple)[0].r3(), Node(1));
  EXPECT_EQ(U32(Node(0) + 112), 0u);
  EXPECT_EQ(CallsTo(kRecordsSort).at(0).r4(), 1u);
}

TEST_F(EffectRenderTest, TheWalkEndsAfterTheLiveNodeCount) {
  // Three nodes are linked but only two are counted as live, so the third must not be tested for
  // visibility or sorted.
  LayOutNodes({{10, kTextured}, {20, kTextured}, {30, kTextured}}, 2);
  Render();
  EXPECT_EQ(CallsTo(kSphereVisible).size(), 2u);
  EXPECT_EQ(sorted_input_, 2u);
}

// Node 1 is dropped, node 2 is still drawn because it is an instance node, and node 3 is dropped
// without switching back to the normal state. The pass therefore ends in the instance state and
// finishes with kResetWorld.
TEST_F(EffectRenderTest, ANormalDrawThatAsksToStopSuppressesLaterNormalDraws) {
  LayOutNodes({{10, kTextured}, {20, kTextured}, {30, kUntextured}, {40, kTextured}});
  stop_at_ = {Node(0)};  // the farthest node, drawn first
  Render();
  const std::vector<uint32_t> expected = {kDepthWriteOff, kCullNone,    kResetWorld,  kDrawSimple,
                                          kDrawInstances, kDepthWriteOn, kCullDefault, kResetWorld};
  EXPECT_EQ(DrawTargets(), expected);
}

struct ChoiceCase {
  const char* name;
  uint32_t flags;
  float z;       // depth key 50 - z
  float radius;  // node +28
  bool detailed;
  // The factor expected in f1; it is not looked at when the simple draw is expected.
  float detail;
};

class DrawChoiceTest : public EffectRenderTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DrawChoiceTest, ChoosesTheDetailedOrTheSimpleDraw) {
  const ChoiceCase& c = GetParam();
  LayOutNodes({{c.z, kTextured}});
  // Replaces the radius of 2 that LayOutNodes wrote into the fourth float of the centre.
  PutFloat(Node(0) + 28, c.radius);
  PutU32(kSystem + 332, c.flags);
  Render();
  if (c.detailed) {
    const auto calls = CallsTo(kDrawDetailed);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3(), Node(0));
    // The detailed draw gets the address of the view's depth plane, the same plane the keys were
    // computed from.
    EXPECT_EQ(calls[0].r4(), kView + 272);
    EXPECT_EQ(calls[0].f[0], c.detail);
    EXPECT_TRUE(CallsTo(kDrawSimple).empty());
  } else {
    EXPECT_EQ(CallsTo(kDrawSimple).size(), 1u);
    EXPECT_TRUE(CallsTo(kDrawDetailed).empty());
  }
}

// Flag 2 forces the detailed draw with factor 1, even at key 550. Flag 1 allows it with factor 0
// if the key is below 100, the radius above 1 and the key below 10 x radius. At z = 40 the key is
// 10, so radius 5 passes with 10 < 50. At z = -60 the key 110 fails the depth limit although 110 <
// 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawChoiceTest,
    ::testing::Values(ChoiceCase{"AlwaysDetailed", 2, 40, 0.5f, true, 1.0f},
                      ChoiceCase{"AlwaysDetailedWithLevelOfDetail", 3, -500, 0.5f, true, 1.0f},
                      ChoiceCase{"NoLevelOfDetail", 0, 40, 5.0f, false, 0},
                      ChoiceCase{"NearAndLarge", 1, 40, 5.0f, true, 0.0f},
                      ChoiceCase{"BeyondTheDepthLimit", 1, -60, 50.0f, false, 0},
                      ChoiceCase{"TooSmall", 1, 40, 1.0f, false, 0},
                      ChoiceCase{"FarForItsRadius", 1, 0, 4.0f, false, 0},      // key 50 >= 4 x 10
                      ChoiceCase{"JustNearForItsRadius", 1, 0, 5.5f, true, 0.0f}),  // key 50 < 55
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectRenderTest, SortBufferIsAllocatedAboveThirtyTwoKilobytes) {
  // The size follows from the live count, at 12 bytes a record: 2730 take 32760 bytes and fit into
  // the fixed buffer, 2731 take 32772 and exceed 32768. The allocated buffer must be freed in the
  // same pass.
  LayOutNodes({{10, kTextured}}, 2730);
  Render();
  EXPECT_TRUE(CallsTo(kMemAlloc).empty());
  EXPECT_EQ(CallsTo(kRecordsSort).at(0).r3(), kSortBuffer);
  ClearCalls();
  LayOutNodes({{10, kTextured}}, 2731);
  Render();
  ASSERT_EQ(CallsTo(kMemAlloc).size(), 1u);
  EXPECT_EQ(CallsTo(kMemAlloc)[0].r3(), 32772u);
  EXPECT_EQ(CallsTo(kRecordsSort).at(0).r3(), kAllocated);
  ASSERT_EQ(CallsTo(kMemFree).size(), 1u);
  EXPECT_EQ(CallsTo(kMemFree)[0].r3(), kAllocated);
}

TEST_F(EffectRenderTest, WithoutASortBufferNothingIsDrawnButTheStateIsRestored) {
  // 3000 records take 36000 bytes, too many for the fixed buffer, so the pass depends on the
  // allocation that fails below.
  LayOutNodes({{10, kTextured}}, 3000);
  PutU32(kSystem + 280, 1);
  alloc_fails_ = true;
  Render();
  EXPECT_EQ(DrawTargets(), (std::vector<uint32_t>{kMemAlloc, kDepthWriteOn, kCullDefault, kResetWorld}));
  // Both counters of the system are non-zero, so zeros here show that the statistics are not added
  // on this path.
  EXPECT_EQ(U32(kLibrary + 36), 0u);
  EXPECT_EQ(U32(kLibrary + 40), 0u);
}

TEST_F(EffectRenderTest, AddsTheSystemsCountersToTheLibraryStatistics) {
  LayOutNodes({{10, kTextured}, {20, kTextured}});
  // The counter at +280 goes to the library's +36 and the one at +288 to +44. The live node count,
  // 2 here, goes to +40 in between. All three are added to the totals already there, as in 100 + 3
  // = 103.
  PutU32(kSystem + 280, 3);
  PutU32(kSystem + 288, 7);
  PutWords(kLibrary + 36, {100, 200, 300});
  Render();
  EXPECT_EQ(U32(kLibrary + 36), 103u);
  EXPECT_EQ(U32(kLibrary + 40), 202u);
  EXPECT_EQ(U32(kLibrary + 44), 307u);
}

}  // namespace
