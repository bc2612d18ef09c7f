// Emitter groups and emitters: stopping groups, releasing emitters with their particles, the particle-list
// registry and the spawning step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
using pugil::testing::StubCall;
namespace addr = guest::addr;

constexpr uint32_t kScene = 0x83B00000u;
constexpr uint32_t kGroupList = 0x83B01000u;
constexpr uint32_t kEmitterList = 0x83B01100u;
constexpr uint32_t kRegistry = 0x83B01200u;
constexpr uint32_t kGroup = 0x83B02000u;
constexpr uint32_t kEmitterA = 0x83B03000u;
constexpr uint32_t kEmitterB = 0x83B03400u;
// The two definitions differ in flag 0x100 of their word at +432, which decides whether stopping a
// group also releases the emitter.
constexpr uint32_t kDefKeep = 0x83B04000u;
constexpr uint32_t kDefStop = 0x83B04400u;
constexpr uint32_t kParticleList = 0x83B05000u;
constexpr uint32_t kNodes = 0x83B06000u;
constexpr uint32_t kParamTable = 0x847D12E0u;
constexpr uint32_t kEffectManager = 0x847FB108u;

// Supplies a scene record with its group list, emitter list, registry and live counts. Each test
// adds the emitters, group and particles it needs, then stubs the callees or installs the real
// routines to choose how deep a call goes. Stubs that stand for list or group changes also write
// guest memory, because the routines under test read those words again.
class EmittersTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutU32(kScene + 308, kGroupList);
    PutU32(kScene + 312, kRegistry);
    PutU32(kScene + 320, kEmitterList);
    PutU32(kEmitterList + 20, 0x83B09000u);  // the emitter list is not empty
    // Live groups at +280 and live emitters at +284. The counts differ, so a decrement of the
    // wrong one shows up.
    PutU32(kScene + 280, 5);
    PutU32(kScene + 284, 9);
    PutU32(kDefKeep + 432, 0);
    PutU32(kDefStop + 432, 0x100);
  }
  // The slot is the address of the word inside the group that points back to this emitter, which
  // lets a release clear it without a search. Parent and slot are both 0 for an emitter without a
  // group. All emitters made here share one particle list.
  void PutEmitter(uint32_t emitter, uint32_t def, uint32_t parent, uint32_t slot) {
    PutU32(emitter + 92, def);
    PutU32(emitter + 96, kParticleList);
    PutU32(emitter + 116, parent);
    PutU32(emitter + 120, slot);
  }
  // The slots start at +20. The words at +12 and +16 both receive the length of the list, and a 0
  // passed as an empty slot counts too. The byte at +8 starts at 0, meaning the group isn't
  // retired yet.
  void PutGroup(std::initializer_list<uint32_t> emitters) {
    PutU8(kGroup + 8, 0);
    PutU32(kGroup + 12, uint32_t(emitters.size()));
    PutU32(kGroup + 16, uint32_t(emitters.size()));
    uint32_t i = 0;
    for (uint32_t e : emitters) PutU32(kGroup + 20 + 4 * i++, e);
  }
  // A pool-backed particle list of n particles: node k at kNodes + 256k, its particle 8 bytes later.
  std::vector<uint32_t> PutParticles(uint32_t n) {
    std::vector<uint32_t> particles;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t node = kNodes + 256 * k;
      // The next link is the node's second word, and 0 ends the list.
      PutU32(node + 4, k + 1 < n ? node + 256 : 0);
      particles.push_back(node + 8);
    }
    PutU32(kParticleList, n ? kNodes : 0);
    return particles;
  }
  // PoolList_Remove unlinks the particle's node from the list.
  void StubListRemove() {
    Stub(addr::PoolList_Remove, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t list = c.r3.u32, node = c.r4.u32 - 8;
      // Holds the address of a link word rather than of a node, starting with the list head, so
      // removing the first node needs no special case. If the node isn't found, the walk ends on a
      // 0 link and nothing is changed.
      uint32_t at = list;
      while (U32(at) != 0 && U32(at) != node) at = U32(at) + 4;
      if (U32(at) == node) PutU32(at, U32(node + 4));
    });
  }
  // The group routines of the effect system as they act on the group record.
  void StubGroupRetirement() {
    Stub(addr::EmitterGroup_Detach);
    // Must set the byte at +8, since that is how a later stop recognises a group that is already
    // retired.
    Stub(addr::EmitterGroup_SetReleased, [this](vela::PPCContext& c, uint8_t*) { PutU8(c.r3.u32 + 8, 1); });
    Stub(addr::IntrusiveList_Remove);
  }
};

TEST_F(EmittersTest, AGroupWithoutStopWithGroupEmittersIsRetiredAtOnce) {
  PutEmitter(kEmitterA, kDefKeep, kGroup, kGroup + 20);
  PutEmitter(kEmitterB, kDefKeep, kGroup, kGroup + 24);
  // The empty slot between the two emitters has to be skipped, not followed as an address.
  PutGroup({kEmitterA, 0, kEmitterB});
  StubGroupRetirement();
  Stub(addr::Emitter_Release);
  ctx().r3.u64 = kScene;
  ctx().r4.u64 = kGroup;
  Run(guest::EmitterGroup_Stop);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::EmitterGroup_Detach, addr::EmitterGroup_SetReleased,
                                                     addr::IntrusiveList_Remove}));
  EXPECT_EQ(Calls()[1].r4(), 1u);
  EXPECT_EQ(Calls()[2].r3(), kGroupList);
  EXPECT_EQ(Calls()[2].r4(), kGroup);
  EXPECT_EQ(U32(kScene + 280), 4u);

  ClearCalls();
  auto snap = Snapshot();
  Run(guest::EmitterGroup_Stop);
  EXPECT_TRUE(Calls().empty()) << "a retired group is left alone";
  // The 0x100 bytes below the stack pointer are exempt as room for the routine's own stack frame;
  // nothing else may change.
  EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x100, 0x100}}).empty());
}

TEST_F(EmittersTest, StopReleasesOnlyTheEmittersThatStopWithTheirGroup) {
  // Only this emitter's definition carries flag 0x100, so it is the one to be released while its
  // neighbour stays.
  PutEmitter(kEmitterA, kDefStop, kGroup, kGroup + 20);
  PutEmitter(kEmitterB, kDefKeep, kGroup, kGroup + 24);
  PutGroup({kEmitterA, kEmitterB});
  StubGroupRetirement();
  Stub(addr::Emitter_Release);
  ctx().r3.u64 = kScene;
  ctx().r4.u64 = kGroup;
  Run(guest::EmitterGroup_Stop);
  const auto releases = CallsTo(addr::Emitter_Release);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].r3(), kEmitterA);
  EXPECT_EQ(releases[0].r4(), kScene);
  EXPECT_EQ(Calls().at(0).target, addr::Emitter_Release) << "emitters go before the group is retired";
}

TEST_F(EmittersTest, ReleasingTheLastEmitterRetiresItsGroupOnce) {
  // With both real routines installed, calls between them run for real: the stop releases the only
  // emitter, and that release empties the group. The group must still be retired once, not once by
  // each routine.
  Install(addr::EmitterGroup_Stop, guest::EmitterGroup_Stop);
  Install(addr::Emitter_Release, guest::Emitter_Release);
  PutEmitter(kEmitterA, kDefStop, kGroup, kGroup + 20);
  PutGroup({kEmitterA});
  PutParticles(0);
  StubGroupRetirement();
  StubListRemove();
  Stub(addr::ParticleListRegistry_Remove);
  ctx().r3.u64 = kScene;
  ctx().r4.u64 = kGroup;
  Run(guest::EmitterGroup_Stop);
  EXPECT_EQ(CallsTo(addr::EmitterGroup_SetReleased).size(), 1u);
  const auto unlinks = CallsTo(addr::IntrusiveList_Remove);
  ASSERT_EQ(unlinks.size(), 2u);
  // The emitter leaves its list first and the group follows, so the order of the two unlinks
  // matters as well as their number.
  EXPECT_EQ(unlinks[0].r3(), kEmitterList);
  EXPECT_EQ(unlinks[0].r4(), kEmitterA);
  EXPECT_EQ(unlinks[1].r3(), kGroupList);
  EXPECT_EQ(U32(kGroup + 16), 0u);
  EXPECT_EQ(U32(kGroup + 20), 0u) << "the emitter's group slot is cleared";
  EXPECT_EQ(U32(kEmitterA + 120), 0u);
  EXPECT_EQ(U32(kScene + 280), 4u);
  EXPECT_EQ(U32(kScene + 284), 8u);
}

TEST_F(EmittersTest, ReleaseStopsChildGroupsAndReleasesAttachedEffectsOfEveryParticle) {
  PutEmitter(kEmitterA, kDefKeep, 0, 0);
  PutU32(kEmitterA + 128, 0x55);
  const auto particles = PutParticles(3);
  // The three particles cover different attachments: the first has a child group at +144, the
  // second a child group at +148 and an effect at +152, the third has none.
  PutU32(particles[0] + 144, 0x83B07000u);
  PutU32(particles[1] + 148, 0x83B07100u);
  PutU32(particles[1] + 152, 0x83B07200u);
  StubListRemove();
  Stub(addr::EmitterGroup_Stop);
  Stub(addr::EffectManager_Release);
  Stub(addr::ParticleListRegistry_Remove);
  Stub(addr::IntrusiveList_Remove);
  Stub(addr::ParamTable_Release);
  ctx().r3.u64 = kEmitterA;
  ctx().r4.u64 = kScene;
  Run(guest::Emitter_Release);
  // Each particle's attachments go before the particle itself: stop and remove for the first,
  // stop, release and remove for the second, a bare remove for the third. Registry, emitter list
  // and parameter handle follow once the list is drained.
  ASSERT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::EmitterGroup_Stop, addr::PoolList_Remove, addr::EmitterGroup_Stop,
                                   addr::EffectManager_Release, addr::PoolList_Remove, addr::PoolList_Remove,
                                   addr::ParticleListRegistry_Remove, addr::IntrusiveList_Remove,
                                   addr::ParamTable_Release}));
  EXPECT_EQ(Calls()[0].r3(), kScene);
  EXPECT_EQ(Calls()[0].r4(), 0x83B07000u);
  EXPECT_EQ(Calls()[3].r3(), kEffectManager);
  EXPECT_EQ(Calls()[3].r4(), 0x83B07200u);
  EXPECT_EQ(Calls()[6].r3(), kRegistry);
  EXPECT_EQ(Calls()[6].r4(), kParticleList);
  EXPECT_EQ(Calls()[8].r3(), kParamTable);
  EXPECT_EQ(Calls()[8].r4(), 0x55u);
  EXPECT_EQ(U32(kParticleList), 0u);
  // The handle is zeroed after its release, so the emitter no longer refers to it.
  EXPECT_EQ(U32(kEmitterA + 128), 0u);
  EXPECT_EQ(U32(kScene + 284), 8u);
}

TEST_F(EmittersTest, ReleaseWithAnEmptyEmitterListLeavesTheGroupAlone) {
  PutEmitter(kEmitterA, kDefKeep, kGroup, kGroup + 20);
  PutGroup({kEmitterA});
  PutParticles(0);
  // A 0 here marks the emitter list as empty. The release then still takes the particle list out
  // of the registry, but it neither unlinks the emitter nor lowers its group's count.
  PutU32(kEmitterList + 20, 0);
  Stub(addr::ParticleListRegistry_Remove);
  Stub(addr::IntrusiveList_Remove);
  ctx().r3.u64 = kEmitterA;
  ctx().r4.u64 = kScene;
  Run(guest::Emitter_Release);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ParticleListRegistry_Remove}));
  EXPECT_EQ(U32(kGroup + 16), 1u);
}

TEST_F(EmittersTest, RegistryRemovalEmptiesOnlyARegisteredList) {
  // The registry holds a count, then at +8 and +12 the addresses of two parallel arrays. With a
  // count of 2 the third entry of each array is out of use, although its memory is filled.
  PutU32(kRegistry, 2);
  PutU32(kRegistry + 8, 0x83B08000u);
  PutU32(kRegistry + 12, 0x83B08100u);
  PutWords(0x83B08000u, {0x11, 0x22, 0x33});
  PutWords(0x83B08100u, {0x83B05800u, kParticleList, 0x83B05900u});
  PutParticles(2);
  StubListRemove();
  auto snap = Snapshot();
  ctx().r3.u64 = kRegistry;
  ctx().r4.u64 = 0x83B05900u;  // past the count
  Run(guest::ParticleListRegistry_Remove);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x100, 0x100}}).empty());

  ctx().r4.u64 = kParticleList;
  Run(guest::ParticleListRegistry_Remove);
  EXPECT_EQ(CallsTo(addr::PoolList_Remove).size(), 2u);
  // The list was found at index 1, so entry 1 of the other array is cleared while entry 0 keeps
  // its value.
  EXPECT_EQ(U32(0x83B08004u), 0u);
  EXPECT_EQ(U32(0x83B08000u), 0x11u);
  EXPECT_EQ(U32(kParticleList), 0u);
}

// A drain that waited for an empty list would never return here, because the stub unlinks nothing.
// Two particles give two calls, and the unchanged head then ends the loop.
TEST_F(EmittersTest, ARemovalThatDoesNotUnlinkEndsTheDrain) {
  PutU32(kRegistry, 1);
  PutU32(kRegistry + 8, 0x83B08000u);
  PutU32(kRegistry + 12, 0x83B08100u);
  PutU32(0x83B08100u, kParticleList);
  PutParticles(2);
  Stub(addr::PoolList_Remove);  // leaves the list as it is
  ctx().r3.u64 = kRegistry;
  ctx().r4.u64 = kParticleList;
  Run(guest::ParticleListRegistry_Remove);
  EXPECT_EQ(CallsTo(addr::PoolList_Remove).size(), 2u) << "one pass, then the unchanged head ends it";
}

struct StepCase {
  const char* name;
  uint32_t flags;
  // A countdown of zero or less means particles are due, one for each interval that has passed.
  // The factor is what the stubbed Emitter_SpawnFactor returns, and it scales the number spawned.
  float countdown, interval, factor;
  // A limit of 0 means no limit; otherwise limit - live is the room left. The last value caps a
  // single step whatever the room.
  int32_t limit, live, most;
  int32_t spawned;  // 0: Emitter_Spawn not called; -1: the step returns at once
};

class EmitterStepTest : public EmittersTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EmitterStepTest, SpawnsTheDueParticlesWithinTheLimits) {
  const StepCase& c = GetParam();
  PutEmitter(kEmitterA, kDefKeep, 0, 0);
  PutU32(kEmitterA, c.flags);
  PutFloat(kEmitterA + 4, c.countdown);
  PutFloat(kEmitterA + 12, c.interval);
  PutVec(kEmitterA + 16, 1, 2, 3, 4);
  // Differs from the position at +16, so the test can tell whether the step got as far as copying
  // the position here. A step that returns at once leaves the nines.
  PutVec(kEmitterA + 32, 9, 9, 9, 9);
  PutU32(kDefKeep + 436, uint32_t(c.limit));
  PutU32(kEmitterA + 100, uint32_t(c.live));
  PutU32(kEmitterA + 104, uint32_t(c.most));
  // With no scene flags set the interval is used as it stands and isn't stretched.
  PutU32(kScene + 332, 0);
  const float factor = c.factor;
  Stub(addr::Emitter_SpawnFactor, [factor](vela::PPCContext& x, uint8_t*) { x.f1.f64 = factor; });
  Stub(addr::Emitter_Spawn);
  ctx().r3.u64 = kEmitterA;
  ctx().r5.u64 = kScene;
  ctx().f1.f64 = 1.0 / 60;
  Run(guest::Emitter_Step);
  if (c.spawned < 0) {
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Vec(kEmitterA + 32), (std::array<float, 4>{9, 9, 9, 9}));
    return;
  }
  // For countdown -1 and interval 0.5, n = int(1 + 2) = 3 and the new countdown is -1 + 1.5 = 0.5.
  // Factor and limits don't enter into n: with factor two, 6 particles are spawned but the
  // countdown still grows by three intervals.
  const int32_t n = int32_t(1.0f - c.countdown / c.interval);
  EXPECT_EQ(Float(kEmitterA + 4), c.countdown + float(n) * c.interval) << "the countdown grows by n intervals";
  const auto spawns = CallsTo(addr::Emitter_Spawn);
  if (c.spawned == 0) {
    EXPECT_TRUE(spawns.empty());
  } else {
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(int32_t(spawns[0].r4()), c.spawned);
    EXPECT_EQ(spawns[0].r3(), kEmitterA);
    EXPECT_EQ(spawns[0].r5(), kScene);
  }
  // The position is carried over even when nothing was spawned, as for a full emitter or a factor
  // of zero.
  EXPECT_EQ(Vec(kEmitterA + 32), (std::array<float, 4>{1, 2, 3, 4}));
}

// Flag 0x2 has to be set and 0x4 clear for a step to do anything. The due cases share n = 3, so
// their results differ only through factor and limits: a limit of 10 with 8 live leaves room for
// 2, and a most of 2 cuts the same 3 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmitterStepTest,
    ::testing::Values(StepCase{"retired group", 0x6, -1, 0.5f, 1, 0, 0, 100, -1},
                      StepCase{"not spawning", 0x0, -1, 0.5f, 1, 0, 0, 100, -1},
                      StepCase{"not yet due", 0x2, 0.25f, 0.5f, 1, 0, 0, 100, -1},
                      StepCase{"due: three", 0x2, -1.0f, 0.5f, 1, 0, 0, 100, 3},
                      StepCase{"factor two", 0x2, -1.0f, 0.5f, 2, 0, 0, 100, 6},
                      StepCase{"cut to the limit's room", 0x2, -1.0f, 0.5f, 1, 10, 8, 100, 2},
                      StepCase{"full emitter", 0x2, -1.0f, 0.5f, 1, 10, 10, 100, 0},
                      StepCase{"no limit", 0x2, -1.0f, 0.5f, 1, 0, 500, 100, 3},
                      StepCase{"cut to the most per step", 0x2, -1.0f, 0.5f, 1, 0, 0, 2, 2},
                      StepCase{"factor zero", 0x2, -1.0f, 0.5f, 0, 0, 0, 100, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      // Test names may hold only letters, digits and underscores, so "due: three" becomes
      // "due__three". The cast is needed because isalnum is undefined for negative char values.
      std::replace_if(n.begin(), n.end(), [](char ch) { return !isalnum(static_cast<unsigned char>(ch)); }, '_');
      return n;
    });

TEST_F(EmittersTest, StepPublishesThePositionAndLevelOfAParameterHandle) {
  PutEmitter(kEmitterA, kDefKeep, 0, 0);
  PutU32(kEmitterA, 0x2);
  PutFloat(kEmitterA + 4, 1.0f);  // not due: the step returns before publishing
  PutU32(kEmitterA + 128, 0x77);
  Stub(addr::ParamTable_SetVector);
  ctx().r3.u64 = kEmitterA;
  ctx().r5.u64 = kScene;
  Run(guest::Emitter_Step);
  EXPECT_TRUE(Calls().empty());

  // A countdown of exactly 0 is already due: n = int(1 - 0) = 1, so this step runs on to the
  // publishing calls.
  PutFloat(kEmitterA + 4, 0.0f);
  PutFloat(kEmitterA + 12, 1.0f);
  PutU32(kEmitterA + 128, 0x77);
  PutFloat(kDefKeep + 444, 2.0f);
  PutFloat(kEmitterA + 28, 3.0f);
  PutFloat(0x82024A48u, 0.5f);
  // A factor of 0 keeps Emitter_Spawn from being called, which shows that publishing doesn't
  // depend on new particles.
  Stub(addr::Emitter_SpawnFactor, [](vela::PPCContext& x, uint8_t*) { x.f1.f64 = 0; });
  Stub(addr::ParamTable_SetFloat);
  ctx().r3.u64 = kEmitterA;
  ctx().r5.u64 = kScene;
  Run(guest::Emitter_Step);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Emitter_SpawnFactor, addr::ParamTable_SetVector,
                                                     addr::ParamTable_SetFloat}));
  EXPECT_EQ(Calls()[1].r3(), kParamTable);
  EXPECT_EQ(Calls()[1].r4(), 0x77u);
  EXPECT_EQ(Calls()[1].r5(), kEmitterA + 16);
  EXPECT_EQ(Calls()[2].f[0], 3.0);
}

TEST_F(EmittersTest, StretchedIntervalWhenTheSceneLags) {
  PutEmitter(kEmitterA, kDefKeep, 0, 0);
  PutU32(kEmitterA, 0x2);
  PutFloat(kEmitterA + 4, -1.0f);
  PutFloat(kEmitterA + 12, 0.5f);
  // Selects the stretched interval. It doubles from 0.5 to 1, so n = int(1 + 1) = 2 and the
  // countdown ends at -1 + 2 = 1. Unstretched, the same emitter would spawn 3 and end at 0.5.
  PutU32(kScene + 332, 0x8);
  PutFloat(kScene + 300, 10.0f);
  PutFloat(kEmitterA + 112, 0.0f);
  PutFloat(0x820224F8u, 2.0f);
  PutFloat(0x82000BFCu, 2.0f);  // interval 1: n = 2
  // Large enough not to cut the expected 2, so the result depends on the interval alone.
  PutU32(kEmitterA + 104, 100);
  Stub(addr::Emitter_SpawnFactor, [](vela::PPCContext& x, uint8_t*) { x.f1.f64 = 1; });
  Stub(addr::Emitter_Spawn);
  ctx().r3.u64 = kEmitterA;
  ctx().r5.u64 = kScene;
  ctx().f1.f64 = 1.0;
  Run(guest::Emitter_Step);
  ASSERT_EQ(CallsTo(addr::Emitter_Spawn).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Emitter_Spawn)[0].r4(), 2u);
  EXPECT_EQ(Float(kEmitterA + 4), 1.0f);
}

TEST_F(EmittersTest, SpawnSpreadsParticlesAlongTheMovementAndStopsWhenThePoolIsEmpty) {
  PutEmitter(kEmitterA, kDefKeep, 0, 0);
  PutVec(kEmitterA + 16, 0, 0, 0, 1);
  // Starts are spaced from the position at +16 towards this one by the number asked for: (4, 8,
  // -4) / 4 = (1, 2, -1) per particle. The divisor stays 4 although only three particles get made.
  PutVec(kEmitterA + 32, 4, 8, -4, 1);
  PutVec(0x8200DAF0u, 0, 0, 0, 0);
  PutU32(kEmitterA + 100, 1);
  uint32_t handed = 0;
  // Hands out three particles 0x100 bytes apart, then returns 0 for an empty pool.
  Stub(addr::PoolList_Add, [&handed](vela::PPCContext& x, uint8_t*) { x.r3.u64 = handed < 3 ? 0x83B0A000u + 0x100 * handed++ : 0; });
  std::vector<std::array<float, 4>> starts;
  // Copies the start vector during the call, since only its address is passed and later particles
  // may reuse that memory.
  Stub(addr::Particle_Init, [&](vela::PPCContext& x, uint8_t*) { starts.push_back(Vec(x.r5.u32)); });
  ctx().r3.u64 = kEmitterA;
  ctx().r4.u64 = 4;
  ctx().r5.u64 = kScene;
  Run(guest::Emitter_Spawn);
  EXPECT_EQ(starts, (std::vector<std::array<float, 4>>{{0, 0, 0, 1}, {1, 2, -1, 1}, {2, 4, -2, 1}}));
  const auto inits = CallsTo(addr::Particle_Init);
  ASSERT_EQ(inits.size(), 3u);
  EXPECT_EQ(inits[1].r3(), 0x83B0A100u);
  EXPECT_EQ(inits[1].r4(), kEmitterA);
  EXPECT_EQ(inits[1].r6(), kScene);
  // The fourth request is the one that fails. It ends the spawn without a fourth init, and the
  // live count goes from 1 to 4.
  ASSERT_EQ(CallsTo(addr::PoolList_Add).size(), 4u);
  EXPECT_EQ(CallsTo(addr::PoolList_Add)[0].r3(), kParticleList);
  EXPECT_EQ(U32(kEmitterA + 100), 4u) << "only particles made are counted";
}

TEST_F(EmittersTest, ParticleInitSetsUpAndReturnsTheParticle) {
  // The callee leaves a different value in r3, so the routine has to keep the particle address
  // itself and put it back as its result.
  Stub(addr::Particle_Setup, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xBAD; });
  ctx().r3.u64 = 0x83B0A000u;
  ctx().r4.u64 = kEmitterA;
  ctx().r5.u64 = 0x83B0B000u;
  ctx().r6.u64 = kScene;
  Run(guest::Particle_Init);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x83B0A000u);
  EXPECT_EQ(Calls()[0].r4(), kEmitterA);
  EXPECT_EQ(Calls()[0].r5(), 0x83B0B000u);
  EXPECT_EQ(Calls()[0].r6(), kScene);
  EXPECT_EQ(ctx().r3.u32, 0x83B0A000u);
}

TEST_F(EmittersTest, InitCountersResetsTheScene) {
  // Replaces the 0 from SetUp. A nonzero value shows that the word at +300 is loaded from this
  // address rather than simply cleared.
  PutFloat(0x82000AA0u, 0.25f);
  // Fills seven words from +280 on, so the final 1 lands at +304 and has to be cleared along with
  // the two counts.
  PutWords(kScene + 280, {7, 8, 0, 0, 0, 0, 1});
  PutU32(kScene + 332, 0xFFFFFFFFu);
  auto snap = Snapshot();
  ctx().r3.u64 = kScene;
  Run(guest::EffectScene_InitCounters);
  EXPECT_EQ(U32(kScene + 280), 0u);
  EXPECT_EQ(U32(kScene + 284), 0u);
  EXPECT_EQ(Float(kScene + 300), 0.25f);
  EXPECT_EQ(U32(kScene + 304), 0u);
  // Starting from all ones proves that every bit outside 0x1D is cleared, not just that the wanted
  // ones are set.
  EXPECT_EQ(U32(kScene + 332), 0x1Du);
  // The words at +288 to +296 lie between the permitted ranges and have to stay as they were.
  EXPECT_TRUE(snap.ChangesOutside({{kScene + 280, 8}, {kScene + 300, 8}, {kScene + 332, 4}}).empty());
}

}  // namespace
