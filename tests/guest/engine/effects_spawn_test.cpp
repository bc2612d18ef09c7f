// Effect spawning: instances, nodes, node initialisation and the rate helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Guest addresses of constants that the routines load from memory. SetUp stores the values there,
// so a test can change one and see whether a result really depends on it.
constexpr uint32_t kQ = 0x82000AA0u, kK = 0x82000A30u, kNoEnd = 0x82000A2Cu;
constexpr uint32_t kBandLow = 0x8201EB70u, kBandHigh = 0x82004BCCu;
constexpr uint32_t kOneVector = 0x8200DB00u, kZeroVector = 0x8200DAF0u;
constexpr uint32_t kParamTable = 0x847D12E0u;
constexpr uint32_t kSkippedFormat = 0x82022500u;

constexpr uint32_t kPoolAlloc = 0x8245CF28u;
constexpr uint32_t kFindById = 0x821739A8u;
constexpr uint32_t kFormatIntTemp = 0x824308A8u;
constexpr uint32_t kFormatString = 0x823F19B8u;
constexpr uint32_t kAddEntry = 0x82412B78u;
constexpr uint32_t kAddVector = 0x82412C68u;
constexpr uint32_t kSetVector = 0x82412BD8u;
constexpr uint32_t kSetFloat = 0x82412C30u;

constexpr uint32_t kSystem = 0x40000000u;
constexpr uint32_t kLibrary = 0x40001000u;
constexpr uint32_t kNodePool = 0x40002000u;
constexpr uint32_t kInstancePool = 0x40002100u;
constexpr uint32_t kRing = 0x40002200u;
constexpr uint32_t kDefs = 0x40010000u;
constexpr uint32_t kTemplates = 0x40020000u;
constexpr uint32_t kInstance = 0x40030000u;
constexpr uint32_t kNodes = 0x40040000u;
constexpr uint32_t kOrigin = 0x40050000u;
constexpr uint32_t kHandle = 0x40050100u;
constexpr uint32_t kRecord = 0x40060000u;
constexpr uint32_t kOut = 0x40060100u;

// A definition is a 16-byte header with room for eight entries of 128 bytes: 16 + 8 x 128 = 1040.
// The stride must agree with the routine's own, since SpawnByIndex turns index 2 into Def(2).
uint32_t Def(int i) { return kDefs + 1040 * uint32_t(i); }
uint32_t Template(int i) { return kTemplates + 496 * uint32_t(i); }
uint32_t Node(int i) { return kNodes + 160 * uint32_t(i); }

// Fixture for the spawn path. It lays out a system record with its pools and library, stubs the
// outer callees and installs the routines that call each other, so one call of CreateInstance runs
// down through CreateNode and EffectNode_Init to the pool and ring stubs.
class EffectSpawnTest : public engine_test::VectorTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kQ, 0.0f);
    PutFloat(kK, 1.0f);
    PutFloat(kNoEnd, -1.0f);
    PutFloat(kBandLow, -0.001f);
    PutFloat(kBandHigh, 0.001f);
    PutVec(kOneVector, 1.0f, 0.5f, 0.25f, 2.0f);
    PutVec(kZeroVector, 0, 0, 0, 0);
    // +284 counts the live nodes, and the first word of the node pool is its capacity. The room
    // tests compare the two, so a test can fill the system by writing the count alone.
    PutU32(kSystem + 284, 0);
    PutU32(kSystem + 292, 256);
    PutFloat(kSystem + 300, 3.5f);
    PutU32(kSystem + 308, kInstancePool);
    PutU32(kSystem + 312, kRing);
    PutU32(kSystem + 320, kNodePool);
    PutU32(kSystem + 328, kLibrary);
    PutU32(kNodePool + 0, 8);
    PutU32(kLibrary + 12, 3);
    PutU32(kLibrary + 16, kDefs);
    PutVec(kOrigin, 10.0f, 20.0f, 30.0f, 1.0f);

    // The pools hand out the records queued for them, then 0.
    Stub(kPoolAlloc, [this](vela::PPCContext& c, uint8_t*) {
      // The queue is chosen by the pool address in r3. A pool nobody filled gets a new empty queue
      // from operator[] and answers 0, like an exhausted one.
      auto& q = pool_queue_[c.r3.u32];
      c.r3.u64 = q.empty() ? 0 : q.front();
      if (!q.empty()) q.pop_front();
    });
    // Eight nodes match the capacity written above. There is one instance record, so a test that
    // creates a second instance must queue another first.
    for (int i = 0; i < 8; ++i) pool_queue_[kNodePool].push_back(Node(i));
    pool_queue_[kInstancePool].push_back(kInstance);
    Stub(guest::addr::SlotRing_Acquire, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x7000u + items_++; });
    Stub(kFormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40070000u; });
    Stub(kFormatString);
    Stub(kAddEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x55u; });
    // The vector arguments as they are at the call: r4 of AddVector, r5 of SetVector.
    Stub(kAddVector, [this](vela::PPCContext& c, uint8_t*) { vectors_.push_back(Vec(c.r4.u32)); });
    Stub(kSetVector, [this](vela::PPCContext& c, uint8_t*) { vectors_.push_back(Vec(c.r5.u32)); });
    Stub(kSetFloat);
    // Installed routines run for real when another routine calls their guest address, and they do
    // not appear in Calls(). The expected target lists rely on that.
    Install(guest::addr::EffectSystem_SpawnByIndex, &guest::EffectSystem_SpawnByIndex);
    Install(guest::addr::EffectSystem_CreateInstance, &guest::EffectSystem_CreateInstance);
    Install(guest::addr::EffectSystem_CreateNode, &guest::EffectSystem_CreateNode);
    Install(guest::addr::EffectNode_Init, &guest::EffectNode_Init);
    Install(guest::addr::Float_RateOverDuration, &guest::Float_RateOverDuration);
  }

  // A plain template: lifetime 2, start value 4, offset (1, 2, 3) with the delay 0.5 as its fourth element,
  // direction (0, 1, 0, 0); both parameter levels inside the band.
  void LayOutTemplate(int i, float lifetime = 2.0f) {
    // The 0 in the flags word at +432 selects the path without a range, where the start value
    // comes from +372. With bit 0x40 set, EffectNode_Init takes it from +324.
    const uint32_t t = Template(i);
    PutU32(t + 0, 0xA000u + uint32_t(i));
    PutVec(t + 64, 1.0f, 2.0f, 3.0f, 0.5f);
    PutVec(t + 112, 0.0f, 1.0f, 0.0f, 0.0f);
    PutFloat(t + 372, 4.0f);
    PutFloat(t + 392, lifetime);
    PutU32(t + 432, 0);
    PutFloat(t + 444, 0.0f);
    PutFloat(t + 448, 0.0f);
  }
  void LayOutDef(int d, uint32_t id, std::vector<int> templates) {
    PutU32(Def(d) + 0, id);
    PutU32(Def(d) + 4, uint32_t(templates.size()));
    for (size_t i = 0; i < templates.size(); ++i) PutU32(Def(d) + 16 + 128 * uint32_t(i), Template(templates[i]));
  }

  // Returns the routine's r3: 1 for a spawned effect, 0 for a refused one. A handle of 0 means no
  // owner, and then templates with a lifetime below Q get no node.
  uint32_t CreateInstance(uint32_t def, uint32_t handle) {
    ctx().r3.u64 = kSystem;
    ctx().r4.u64 = def;
    ctx().r5.u64 = kOrigin;
    ctx().r6.u64 = handle;
    Run(guest::EffectSystem_CreateInstance);
    return ctx().r3.u32;
  }

  std::map<uint32_t, std::deque<uint32_t>> pool_queue_;
  uint32_t items_ = 0;
  std::vector<std::array<float, 4>> vectors_;
};

// ---- SpawnByName / SpawnByIndex ----

TEST_F(EffectSpawnTest, SpawnByNameWithIdZeroReturnsAtOnce) {
  Stub(kFindById);
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = 0;
  Run(guest::EffectSystem_SpawnByName);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(EffectSpawnTest, SpawnByNameOfAnUnknownIdSpawnsNothing) {
  // The search answers -1 for an unknown id, and that negative index has to end the spawn before a
  // pool is asked.
  Stub(kFindById, [](vela::PPCContext& c, uint8_t*) { c.r3.s64 = -1; });
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = 0x1234u;
  ctx().r5.u64 = kOrigin;
  Run(guest::EffectSystem_SpawnByName);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFindById}));
  EXPECT_EQ(Calls()[0].r3(), kLibrary + 12);
  EXPECT_EQ(Calls()[0].r4(), 0x1234u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(EffectSpawnTest, SpawnByNameSpawnsTheDefinitionFound) {
  LayOutTemplate(0);
  LayOutDef(2, 0x1234u, {0});
  Stub(kFindById, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = 0x1234u;
  ctx().r5.u64 = kOrigin;
  ctx().r6.u64 = kHandle;
  Run(guest::EffectSystem_SpawnByName);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(U32(kHandle), kInstance);
  EXPECT_EQ(U32(kInstance + 4), Def(2));
}

TEST_F(EffectSpawnTest, SpawnByIndexRefusesANegativeIndexAndAnEmptyTable) {
  for (int32_t index : {-1, -5}) {
    ctx().r3.u64 = kSystem;
    ctx().r4.s64 = index;
    Run(guest::EffectSystem_SpawnByIndex);
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
  // Index 0 is valid in itself, but a table address of 0 leaves nothing to index. The call list,
  // checked once at the end, covers all three attempts.
  PutU32(kLibrary + 16, 0);
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = 0;
  Run(guest::EffectSystem_SpawnByIndex);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

// ---- CreateInstance ----

TEST_F(EffectSpawnTest, CreateInstanceFillsTheInstanceAndLinksItsNodes) {
  LayOutTemplate(0);
  LayOutTemplate(1);
  LayOutDef(0, 0x1234u, {0, 1});
  PutU32(kSystem + 280, 4);
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 1u);
  EXPECT_EQ(U32(kSystem + 280), 5u);
  EXPECT_EQ(U32(kSystem + 284), 2u);
  EXPECT_EQ(U32(kInstance + 0), kHandle);
  EXPECT_EQ(U32(kInstance + 4), Def(0));
  EXPECT_EQ(U8(kInstance + 8), 0u);
  EXPECT_EQ(U32(kInstance + 12), 2u);
  EXPECT_EQ(U32(kInstance + 16), 2u);
  for (int i = 0; i < 2; ++i) {
    // Node and slot refer to each other. For i = 1 the slot is at kInstance + 24; the node holds
    // that address at +120, the instance at +116 and its definition entry, Def(0) + 144, at +124.
    EXPECT_EQ(U32(kInstance + 20 + 4 * uint32_t(i)), Node(i));
    EXPECT_EQ(U32(Node(i) + 116), kInstance);
    EXPECT_EQ(U32(Node(i) + 120), kInstance + 20 + 4 * uint32_t(i));
    EXPECT_EQ(U32(Node(i) + 124), Def(0) + 16 + 128 * uint32_t(i));
    EXPECT_EQ(Vec(Node(i) + 64), (std::array<float, 4>{1.0f, 0.5f, 0.25f, 2.0f}));
    EXPECT_EQ(U32(Node(i) + 92), Template(i));
  }
  // The link to the owner also runs both ways: +0 of the instance holds the handle's address and
  // the handle holds the instance, so a release can clear the owner's side.
  EXPECT_EQ(U32(kHandle), kInstance);
}

// A lifetime below Q gives a node without an end time, so such a template is skipped when no
// handle is given. Its slot stays 0 but keeps its place: template 1 still goes to the slot at +24,
// with the first node record, because the skipped one never asked the pool.
TEST_F(EffectSpawnTest, ShortLivedNodesAreMadeOnlyForAnOwner) {
  LayOutTemplate(0, -1.0f);  // lifetime below Q
  LayOutTemplate(1);
  LayOutDef(0, 0x1234u, {0, 1});
  EXPECT_EQ(CreateInstance(Def(0), 0), 1u);
  EXPECT_EQ(U32(kInstance + 20), 0u);
  EXPECT_EQ(U32(kInstance + 24), Node(0));
  EXPECT_EQ(U32(kInstance + 16), 2u);  // the live count starts at the definition's count
  EXPECT_EQ(U32(kSystem + 284), 1u);
  // The skipped node's template id is formatted and dropped.
  const auto id = CallsTo(kFormatIntTemp);
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(id[0].r3(), 0xA000u);
  const auto text = CallsTo(kFormatString);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].r4(), kSkippedFormat);
  EXPECT_EQ(text[0].r5(), 0x40070000u);
  EXPECT_LT(text[0].r3(), kStackTop);
  EXPECT_GE(text[0].r3(), kStackTop - kStackSize);

  // With an owner handle the same definition makes both nodes.
  pool_queue_[kInstancePool].push_back(kInstance + 0x100);
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 1u);
  EXPECT_NE(U32(kInstance + 0x100 + 20), 0u);
  EXPECT_NE(U32(kInstance + 0x100 + 24), 0u);
  EXPECT_EQ(CallsTo(kFormatIntTemp).size(), 1u);
}

// Room is tested for the definition's whole template count before a pool is asked: 1 live + 8
// wanted = 9 is more than 8, so nothing is made, while 0 + 8 = 8 fits.
TEST_F(EffectSpawnTest, CreateInstanceIsAllOrNothingAtTheRoomTest) {
  for (int i = 0; i < 8; ++i) LayOutTemplate(i);
  LayOutDef(0, 0x1234u, {0, 1, 2, 3, 4, 5, 6, 7});
  PutU32(kSystem + 284, 1);  // seven of eight node records free
  PutU32(kSystem + 280, 3);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  // With exactly enough room the whole effect is spawned.
  PutU32(kSystem + 284, 0);
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 1u);
  EXPECT_EQ(U32(kSystem + 284), 8u);
}

TEST_F(EffectSpawnTest, NoFreeInstanceRecordLeavesTheCountUnchanged) {
  LayOutTemplate(0);
  LayOutDef(0, 0x1234u, {0});
  // With an empty queue the stub returns 0. The instance count may rise only once a record is in
  // hand, and the handle must not receive an address.
  pool_queue_[kInstancePool].clear();
  PutU32(kSystem + 280, 3);
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 0u);
  EXPECT_EQ(U32(kSystem + 280), 3u);
  EXPECT_EQ(U32(kHandle), 0u);
  EXPECT_EQ(CreateInstance(0, kHandle), 0u);
}

TEST_F(EffectSpawnTest, ANodeThatCannotBeMadeLeavesItsSlotEmpty) {
  LayOutTemplate(0);
  LayOutTemplate(1);
  LayOutDef(0, 0x1234u, {0, 1});
  // The capacity word still says 8, so the room test passes and the pool itself fails at the
  // second request. The effect counts as spawned all the same, with 0 in that slot and one live
  // node.
  pool_queue_[kNodePool] = {Node(0)};  // the second node record is missing
  EXPECT_EQ(CreateInstance(Def(0), kHandle), 1u);
  EXPECT_EQ(U32(kInstance + 20), Node(0));
  EXPECT_EQ(U32(kInstance + 24), 0u);
  EXPECT_EQ(U32(kSystem + 284), 1u);
}

// ---- CreateNode ----

TEST_F(EffectSpawnTest, CreateNodeMarksTheNodeAndTakesTheSystemsStartValue) {
  // EffectNode_Init alone leaves 0 at +112 and clears the whole flags word of a plain template, as
  // PlainTemplate shows. CreateNode therefore has to add the 3.5 from +300 of the system and the
  // flag 0x2 after it.
  LayOutTemplate(0);
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = Template(0);
  ctx().r5.u64 = kOrigin;
  Run(guest::EffectSystem_CreateNode);
  EXPECT_EQ(ctx().r3.u32, Node(0));
  EXPECT_EQ(Float(Node(0) + 112), 3.5f);
  EXPECT_EQ(U32(Node(0)) & 0x2u, 0x2u);
}

TEST_F(EffectSpawnTest, CreateNodeWithAFullPoolReturnsZero) {
  LayOutTemplate(0);
  PutU32(kSystem + 284, 8);
  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = Template(0);
  ctx().r5.u64 = kOrigin;
  Run(guest::EffectSystem_CreateNode);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
  PutU32(kSystem + 284, 0);
  pool_queue_[kNodePool].clear();
  ctx().r3.u64 = kSystem;
  Run(guest::EffectSystem_CreateNode);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kSystem + 284), 0u);
}

// ---- EffectNode_Init ----

class NodeInitTest : public EffectSpawnTest {
 protected:
  // The flags word is filled before the run, as in a record used before. The two paths treat old
  // bits differently: the plain one clears the word, the ranged one changes bits 0x1 and 0x4 and
  // keeps the rest.
  void Init(uint32_t node_flags_before = 0xF0u) {
    PutU32(Node(0), node_flags_before);
    ctx().r3.u64 = Node(0);
    ctx().r4.u64 = Template(0);
    ctx().r5.u64 = kOrigin;
    ctx().r6.u64 = kSystem;
    Run(guest::EffectNode_Init);
  }
};

TEST_F(NodeInitTest, PlainTemplate) {
  LayOutTemplate(0);
  Init();
  const uint32_t n = Node(0);
  EXPECT_EQ(U32(n + 0), 0u);
  // With no range, the start value 4 goes to both +80 and +84, +12 gets its reciprocal 1 / 4, and
  // the rate at +88 is 0.
  EXPECT_EQ(Float(n + 80), 4.0f);
  EXPECT_EQ(Float(n + 84), 4.0f);
  EXPECT_EQ(Float(n + 12), 0.25f);
  EXPECT_EQ(Float(n + 88), 0.0f);
  EXPECT_EQ(Float(n + 4), 0.75f);  // 0.25 + the delay 0.5
  EXPECT_EQ(Float(n + 8), 2.5f);   // delay + lifetime
  // The offset's fourth element is the template's delay (+76).
  EXPECT_EQ(Vec(n + 16), (std::array<float, 4>{11.0f, 22.0f, 33.0f, 1.5f}));
  // Origin plus offset gives 10 + 1, 20 + 2, 30 + 3 and 1 + 0.5. The same position goes to +16 and
  // +32, so a new node starts with distance 0 in EffectNode_ReachFactor.
  EXPECT_EQ(Vec(n + 32), (std::array<float, 4>{11.0f, 22.0f, 33.0f, 1.5f}));
  EXPECT_EQ(Vec(n + 48), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(U32(n + 92), Template(0));
  EXPECT_EQ(U32(n + 96), 0x7000u);
  EXPECT_EQ(U32(n + 100), 0u);
  EXPECT_EQ(U32(n + 104), 256u);
  EXPECT_EQ(Float(n + 108), 0.0f);
  EXPECT_EQ(Float(n + 112), 0.0f);
  EXPECT_EQ(U32(n + 128), 0u);
  EXPECT_EQ(U32(kSystem + 284), 1u);
  EXPECT_EQ(CallsTo(guest::addr::SlotRing_Acquire).at(0).r3(), kRing);
  // Both parameter levels inside the band: no parameter entries.
  EXPECT_TRUE(CallsTo(kAddVector).empty());
  EXPECT_TRUE(CallsTo(kAddEntry).empty());
}

TEST_F(NodeInitTest, RangedTemplateKeepsTheOtherFlagsAndTakesTheRate) {
  LayOutTemplate(0);
  const uint32_t t = Template(0);
  // Bit 0x40 selects the range. The start value becomes the 8 at +324 instead of the 4 at +372,
  // and the reciprocal at +12 follows it: 1 / 8.
  PutU32(t + 432, 0x40);
  PutFloat(t + 320, 2.0f);  // duration
  PutFloat(t + 324, 8.0f);  // from
  PutFloat(t + 328, 2.0f);  // to
  PutFloat(t + 392, 3.0f);  // lifetime: the scale of the duration
  Init(0xF4u);
  const uint32_t n = Node(0);
  EXPECT_EQ(U32(n + 0), 0xF1u);  // bit 0x1 set, bit 0x4 cleared, the rest kept
  EXPECT_EQ(Float(n + 80), 8.0f);
  EXPECT_EQ(Float(n + 12), 0.125f);
  EXPECT_EQ(Float(n + 88), -1.0f);  // (2 - 8) / (2 x 3)
  EXPECT_EQ(Float(n + 8), 3.5f);
}

TEST_F(NodeInitTest, ShortLifetimeGetsTheNoEndTime) {
  // The end time is the stored constant, not a sum: 0.5 - 2 would give -1.5.
  LayOutTemplate(0, -2.0f);
  Init();
  EXPECT_EQ(Float(Node(0) + 8), -1.0f);
}

TEST_F(NodeInitTest, ParameterEntriesOutsideTheBand) {
  LayOutTemplate(0);
  PutFloat(Template(0) + 448, 0.75f);  // one-shot level above Q
  PutFloat(Template(0) + 444, 0.5f);   // tracked level outside the band
  Init();
  // The two levels lead to different calls. The one at +448 makes a single AddVector call that
  // carries the level. The one at +444 creates an entry whose handle the two set calls need, so
  // AddEntry has to come before them.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{guest::addr::SlotRing_Acquire, kAddVector, kAddEntry,
                                                     kSetVector, kSetFloat}));
  const auto& calls = Calls();
  EXPECT_EQ(calls.at(1).r3(), kParamTable);
  EXPECT_EQ(calls.at(1).f[0], 0.75);
  EXPECT_NE(calls.at(1).r4(), Node(0) + 16);  // a copy of the position
  EXPECT_EQ(calls.at(2).r3(), kParamTable);
  EXPECT_EQ(calls.at(3).r3(), kParamTable);
  EXPECT_EQ(calls.at(3).r4(), 0x55u);
  EXPECT_EQ(calls.at(4).r4(), 0x55u);
  EXPECT_EQ(calls.at(4).f[0], 0.0);
  ASSERT_EQ(vectors_.size(), 2u);
  for (const auto& v : vectors_) EXPECT_EQ(v, (std::array<float, 4>{11.0f, 22.0f, 33.0f, 1.5f}));
  EXPECT_EQ(U32(Node(0) + 128), 0x55u);
}

// ---- Rate helpers ----

struct RateCase {
  const char* name;
  // r0 to r12 are named after their byte offsets in the record: the duration, then three values.
  // One record serves both routines, the first using the step from r4 to r8 and the second the
  // step from r8 to r12.
  float r0, r4, r8, r12, scale;
  float over_duration, over_remaining;
};

class RateTest : public EffectSpawnTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, FloatRates) {
  const RateCase& c = GetParam();
  PutFloat(kRecord + 0, c.r0);
  PutFloat(kRecord + 4, c.r4);
  PutFloat(kRecord + 8, c.r8);
  PutFloat(kRecord + 12, c.r12);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = kOut;
  ctx().f1.f64 = c.scale;
  Run(guest::Float_RateOverDuration);
  EXPECT_FLOAT_EQ(Float(kOut), c.over_duration);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = kOut;
  ctx().f1.f64 = c.scale;
  Run(guest::Float_RateOverRemaining);
  EXPECT_FLOAT_EQ(Float(kOut), c.over_remaining);
}

// Rising gives (5 - 1) / (2 x 1) = 2 and (9 - 5) / ((1 - 2) x 1) = -4: a duration above 1 makes
// the remaining time negative. ZeroDuration divides 1 by 0 for infinity, while its remaining part
// is 0 / 1 = 0.
INSTANTIATE_TEST_SUITE_P(Cases, RateTest,
                         ::testing::Values(
                             // (r8 - r4) / (r0 * s) and (r12 - r8) / ((1 - r0) * s)
                             RateCase{"Rising", 2.0f, 1.0f, 5.0f, 9.0f, 1.0f, 2.0f, -4.0f},
                             RateCase{"Scaled", 0.5f, 4.0f, 2.0f, 3.0f, 4.0f, -1.0f, 0.5f},
                             RateCase{"ZeroDuration", 0.0f, 1.0f, 2.0f, 2.0f, 1.0f, INFINITY, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectSpawnTest, VecRateUsesOneReciprocalForAllComponents) {
  PutVec(kZeroVector, 0.0f, 0.0f, 0.0f, 100.0f);  // added after the scaling
  PutFloat(kRecord + 0, 2.0f);
  PutVec(kRecord + 16, 1.0f, 2.0f, 3.0f, 4.0f);
  PutVec(kRecord + 32, 5.0f, 2.0f, -3.0f, 8.0f);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = kOut;
  ctx().f1.f64 = 2.0;
  Run(guest::Vec_RateOverDuration);
  EXPECT_EQ(Vec(kOut), (std::array<float, 4>{1.0f, 0.0f, -1.5f, 101.0f}));
}

// The scale is the full double f1 in one single-precision product: 3 x (1 + 2^-24 - 2^-50) rounds to
// 3 + 2^-22, so 3 over it is just below 1, where the scale rounded to single first gives exactly 1. A zero
// duration with no difference is 0 / 0: the console's positive NaN.
TEST_F(EffectSpawnTest, FloatRatesTakeTheDoubleScaleAndGiveTheConsolesNaN) {
  struct Case {
    vela::PPCFunc* routine;
    float r0, from, to;
    double scale;
    // Expected as a bit pattern, because a NaN never compares equal, not even to itself.
    uint32_t rate;
  };
  // The remaining cases choose r0 so that 1 - r0 gives the same divisors as in the duration cases:
  // 1 - (-2) = 3 and 1 - 1 = 0.
  const Case cases[] = {
      {guest::Float_RateOverDuration, 3.0f, 1.0f, 4.0f, 1 + 0x1p-24 - 0x1p-50, 0x3F7FFFFFu},
      {guest::Float_RateOverRemaining, -2.0f, 1.0f, 4.0f, 1 + 0x1p-24 - 0x1p-50, 0x3F7FFFFFu},
      {guest::Float_RateOverDuration, 0.0f, 2.0f, 2.0f, 1.0, 0x7FC00000u},
      {guest::Float_RateOverRemaining, 1.0f, 2.0f, 2.0f, 1.0, 0x7FC00000u},
  };
  for (const Case& c : cases) {
    const bool remaining = c.routine == guest::Float_RateOverRemaining;
    PutFloat(kRecord + 0, c.r0);
    PutFloat(kRecord + (remaining ? 8 : 4), c.from);
    PutFloat(kRecord + (remaining ? 12 : 8), c.to);
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = kOut;
    ctx().f1.f64 = c.scale;
    Run(c.routine);
    EXPECT_EQ(U32(kOut), c.rate) << (remaining ? "remaining " : "duration ") << c.r0;
  }
}

// The vector rate is vector-unit arithmetic: a denormal difference counts as zero.
TEST_F(EffectSpawnTest, VecRateFlushesDenormals) {
  PutVec(kZeroVector, 0.0f, 0.0f, 0.0f, 0.0f);
  PutFloat(kRecord + 0, 1.0f);
  PutVec(kRecord + 16, 0.0f, 0.0f, 0.0f, 0.0f);
  // 2^-140 is below 2^-126, the smallest normal single, so both signs must give zero. The first
  // two checks compare bits, which also rules out a negative zero. The 1 shows that normal values
  // pass unchanged.
  PutVec(kRecord + 32, 0x1p-140f, -0x1p-140f, 1.0f, 0.0f);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = kOut;
  ctx().f1.f64 = 1.0;
  Run(guest::Vec_RateOverDuration);
  EXPECT_EQ(U32(kOut), 0u);
  EXPECT_EQ(U32(kOut + 4), 0u);
  EXPECT_EQ(Float(kOut + 8), 1.0f);
}

// ---- EffectNode_ReachFactor ----

struct ReachCase {
  const char* name;
  float reach;
  float dx, dy, dz, dw;
  float factor;
};

class ReachFactorTest : public EffectSpawnTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachFactorTest, Factor) {
  const ReachCase& c = GetParam();
  PutFloat(Template(0) + 464, c.reach);
  PutU32(Node(0) + 92, Template(0));
  PutVec(Node(0) + 32, 1.0f, 1.0f, 1.0f, 0.0f);
  PutVec(Node(0) + 16, 1.0f + c.dx, 1.0f + c.dy, 1.0f + c.dz, c.dw);
  ctx().r3.u64 = Node(0);
  Run(guest::EffectNode_ReachFactor);
  EXPECT_FLOAT_EQ(float(ctx().f1.f64), c.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachFactorTest,
                         ::testing::Values(ReachCase{"ReachZeroAnyPosition", 0.0f, 30.0f, 40.0f, 0.0f, 0.0f, 1.0f},
                                           ReachCase{"Inside", 10.0f, 3.0f, 4.0f, 0.0f, 0.0f, 1.0f},
                                           ReachCase{"ExactlyTheReach", 5.0f, 3.0f, 4.0f, 0.0f, 0.0f, 1.0f},
                                           ReachCase{"Twice", 5.0f, 6.0f, 0.0f, 8.0f, 0.0f, 2.0f},
                                           ReachCase{"FourthComponentIgnored", 5.0f, 3.0f, 4.0f, 0.0f, 900.0f,
                                                     1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectSpawnTest, ReachFactorIsAtLeastKWhenKIsAboveOne) {
  // Without the limit the factor would be 10 / 5 = 2, so a result of 3 shows that the limit is
  // loaded from kK.
  PutFloat(kK, 3.0f);
  PutFloat(Template(0) + 464, 5.0f);
  PutU32(Node(0) + 92, Template(0));
  PutVec(Node(0) + 16, 10.0f, 0.0f, 0.0f, 0.0f);  // twice the reach: 2, below K
  ctx().r3.u64 = Node(0);
  Run(guest::EffectNode_ReachFactor);
  EXPECT_EQ(ctx().f1.f64, 3.0);
}

}  // namespace
