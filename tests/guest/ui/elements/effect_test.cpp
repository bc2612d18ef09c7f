// The effect element: construction and cloning, naming, stopping and clearing its effect, and the place it
// gives its instance in world mode and in screen mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/guest/ui/elements/element_test_support.h"

namespace {

namespace addr = element_test::addr;
namespace el = guest::ui_elements;
using FloatList = std::vector<float>;
using TargetList = std::vector<uint32_t>;

// Runs the effect element's routines against guest memory and checks the words they leave in the
// element, the neighbour routines they call, in order, and the stack pointer they give back. The
// fixture creates an element through the installed routine, fills in the constants that placement
// reads and empties the call log. Placement tests then set the flags word, the root frame and the
// position, and read back the stored place. Flag 0x20000 selects the root-frame path; without it
// the place comes from the view corners. The stop and release neighbours are empty stubs, so the
// instance word keeps its value after a stop.
constexpr uint32_t kName = 0x4C000000u, kInstance = 0x4C001000u, kEmitter = 0x4C002000u, kDef = 0x4C003000u;
constexpr uint32_t kCorners = 0x8481A4D0u, kHeightFactor = 0x82000AD8u, kXFactor = 0x82000A2Cu;
constexpr uint32_t kPlaceMask = 0x8200DB80u, kPositionMask = 0x8200DBB0u, kPermute = 0x8200DA70u;
constexpr uint32_t kWidth = 0x83A4EFF0u, kHeight = 0x83A4EFF4u, kRawHeight = 0x848189C0u;

class EffectTest : public element_test::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // A fixed hash lets the naming test recognise the stored key without depending on real
    // hashing.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234ABCDu; });
    // Reads the member at call time, so a test can set correction_ after SetUp and still change
    // the answer.
    Stub(addr::Options_DisplayAdjustActive, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = correction_; });
    Stub(addr::Vec3Normalize, [this](vela::PPCContext& c, uint8_t*) {
      const float x = Float(c.r4.u32), y = Float(c.r4.u32 + 4), z = Float(c.r4.u32 + 8);
      // The length is taken from all three lanes before the first write, so source and destination
      // may be the same address. A zero vector is copied unchanged, which avoids 0 / 0 and a NaN
      // in the place.
      const float n = std::sqrt(x * x + y * y + z * z);
      for (uint32_t i = 0; i < 3; ++i) PutFloat(c.r3.u32 + 4 * i, n == 0 ? Float(c.r4.u32 + 4 * i) : Float(c.r4.u32 + 4 * i) / n);
    });
    PutFloat(kXFactor, -1.0f);
    PutFloat(kHeightFactor, 0.5f);
    // Lane 0 of the stored place takes the scaled x; the position handed on has lane 3 from the zero vector.
    PutWords(kPlaceMask, {0xFFFFFFFFu, 0, 0, 0});
    PutWords(kPositionMask, {0, 0, 0, 0xFFFFFFFFu});
    PutVec(0x8200DAF0u, 0, 0, 0, 0);
    for (uint8_t b = 0; b < 16; ++b) PutU8(kPermute + b, b);  // the sum, byte for byte
    // Creation needs the routines and the allocator stub from the base SetUp. Emptying the log
    // afterwards lets the tests compare whole call lists.
    element_ = Call(guest::UIEffect_Create, {});
    ClearCalls();
  }
  // An instance of one emitter, whose definition places it at the instance's position.
  void GiveInstance() {
    PutU32(element_ + el::kInstance, kInstance);
    PutU32(kInstance + 12, 1);
    PutU32(kInstance + 20, kEmitter);
    PutU32(kEmitter + 92, kDef);
  }
  void Place() {
    guest::Caller call(ctx(), base(), addr::UIEffect_Create);
    EXPECT_EQ(el::UIEffect_Place(ctx(), call, base(), element_), 0);
    // r1 must return to the value the base SetUp gave it; a frame left open would shift the stack
    // for later calls.
    EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
  }
  FloatList PlaceOf() const { return Floats(element_ + el::kEffectPlace, 4); }

  uint32_t element_ = 0;
  uint32_t correction_ = 0;
};

TEST_F(EffectTest, CreateGivesAnElementWithoutEffect) {
  ClearCalls();
  const uint32_t e = Call(guest::UIEffect_Create, {});
  ASSERT_EQ(Targets(), (TargetList{addr::Mem_AllocTagged, kConstruct}));
  EXPECT_EQ(Calls()[0].r3(), 416u);
  EXPECT_EQ(Calls()[0].r4(), 0x82025860u);
  EXPECT_EQ(Calls()[0].r5(), 0x82025884u);
  EXPECT_EQ(Calls()[0].r6(), 39u);
  EXPECT_EQ(Calls()[1].r3(), e);
  // The allocator stub fills the block with 0xA5 and the construct operation is an empty stub, so
  // these values, zero included, must have been written by creation itself.
  EXPECT_EQ(U32(e + el::kClassTable), el::kEffectClass);
  EXPECT_EQ(U32(e + el::kObjectType), 3u);
  EXPECT_EQ(U32(e + el::kKind), 3u);
  EXPECT_EQ(U32(e + el::kEffectKey), 0xFFFFFFFFu);
  EXPECT_EQ(U32(e + el::kInstance), 0u);
  // Refuses just the next allocation. Creation must then return 0 and skip the construct call,
  // which would otherwise run on address 0.
  Refuse(1);
  ClearCalls();
  EXPECT_EQ(Call(guest::UIEffect_Create, {}), 0u);
  EXPECT_EQ(Targets(), TargetList{addr::Mem_AllocTagged});
}

TEST_F(EffectTest, ACloneStartsWithTheSourcesInstance) {
  GiveInstance();
  PutU32(element_ + el::kEffectKey, 0x55u);
  const uint32_t c = Call(guest::UIEffect_Clone, {element_});
  ASSERT_NE(c, 0u);
  EXPECT_EQ(Targets(), (TargetList{addr::Mem_AllocTagged, kConstruct, addr::Console_memcpy, addr::UIElement_SetText}));
  // The copy spans the same 416 bytes that creation allocates, so it carries over the key and the
  // instance word. Source and clone then refer to one and the same instance.
  EXPECT_EQ(Calls()[2].r5(), 416u);
  EXPECT_EQ(Calls()[3].r3(), c);
  EXPECT_EQ(Calls()[3].r4(), element_);
  EXPECT_EQ(U32(c + el::kInstance), kInstance);
  EXPECT_EQ(U32(c + el::kEffectKey), 0x55u);
  // Without a block the clone gives up before construction, the copy and the text call.
  Refuse(1);
  ClearCalls();
  EXPECT_EQ(Call(guest::UIEffect_Clone, {element_}), 0u);
  EXPECT_EQ(Targets(), TargetList{addr::Mem_AllocTagged});
}

TEST_F(EffectTest, NamingStoresTheKeyAndDestroysARunningInstance) {
  guest::Caller call(ctx(), base(), addr::UIEffect_Create);
  EXPECT_EQ(el::UIEffect_SetEffectName(call, base(), element_, kName), 0);
  EXPECT_EQ(Targets(), TargetList{addr::HashName});
  EXPECT_EQ(Calls()[0].r3(), kName);
  EXPECT_EQ(U32(element_ + el::kEffectKey), 0x1234ABCDu);
  GiveInstance();
  ClearCalls();
  el::UIEffect_SetEffectName(call, base(), element_, kName);
  ASSERT_EQ(Targets(), (TargetList{addr::HashName, addr::EffectSystem_ReleaseInstance}));
  EXPECT_EQ(Calls()[1].r3(), el::kUIEffectManager);
  EXPECT_EQ(Calls()[1].r4(), kInstance);
  EXPECT_EQ(U32(element_ + el::kInstance), kInstance);  // the stop leaves the word to the manager
}

TEST_F(EffectTest, StopReleasesOrDestroysAndClearForgetsTheKey) {
  guest::Caller call(ctx(), base(), addr::UIEffect_Create);
  // The instance word is still 0, so even a nonzero mode makes no call.
  el::UIEffect_StopEffect(call, base(), element_, 1);
  EXPECT_TRUE(Calls().empty());
  GiveInstance();
  el::UIEffect_StopEffect(call, base(), element_, 0);
  // Mode 0 took the group stop; 7 shows that the release is not tied to mode 1. This second stop
  // still finds an instance because the stubbed first one left the word alone.
  el::UIEffect_StopEffect(call, base(), element_, 7);
  ASSERT_EQ(Targets(), (TargetList{addr::EmitterGroup_Stop, addr::EffectSystem_ReleaseInstance}));
  EXPECT_EQ(Calls()[0].r3(), el::kUIEffectManager);
  EXPECT_EQ(Calls()[0].r4(), kInstance);
  ClearCalls();
  PutU32(element_ + el::kEffectKey, 0x55u);
  // Clearing takes the release path rather than the group stop, and puts the key back to the value
  // a new element has.
  EXPECT_EQ(el::UIEffect_ClearEffect(call, base(), element_), 0);
  EXPECT_EQ(Targets(), TargetList{addr::EffectSystem_ReleaseInstance});
  EXPECT_EQ(U32(element_ + el::kEffectKey), 0xFFFFFFFFu);
}

TEST_F(EffectTest, WorldModeAppliesTheRootFrame) {
  PutU32(element_ + el::kFlags, 0x20000);
  PutVec(kRoot + 32, 1, 2, 3, 4);
  PutVec(kRoot + 64, 2, 0, 0, 0);
  PutVec(kRoot + 80, 0, 3, 0, 0);
  PutVec(kRoot + 96, 0, 0, 4, 1);
  // The position's x, y and z weight the root rows at +64, +80 and +96, which are added to the
  // vector at +32. For y that is 2 + 1 x 3 = 5, for z 3 + 1 x 4 = 7, and for lane 3 4 + 1 x 1 = 5,
  // so the position's own 9 does not enter.
  PutVec(element_ + el::kPosition, 1, 1, 1, 9);
  Place();
  EXPECT_EQ(PlaceOf(), (FloatList{3, 5, 7, 5}));
  // Vec3Normalize is absent because it belongs to the view ray, so this list also tells which path
  // ran.
  EXPECT_EQ(Targets(), TargetList{addr::Options_DisplayAdjustActive});
}

TEST_F(EffectTest, TheHeightCorrectionMovesY) {
  PutU32(element_ + el::kFlags, 0x20000);
  // A unit y row passes the position's y through unscaled, so the correction shows directly in
  // lane 1.
  PutVec(kRoot + 80, 0, 1, 0, 0);
  PutU32(kHeight, 800);
  PutU32(kRawHeight, 720);
  PutVec(element_ + el::kPosition, 0, 10, 0, 0);
  correction_ = 1;
  Place();
  EXPECT_EQ(PlaceOf()[1], 50.0f);  // 10 + (800 - 720) x 0.5
  // A height below the raw one must move y the other way, so the difference has to be signed; as
  // an unsigned number 700 - 720 would wrap to a huge value.
  PutU32(kHeight, 700);
  Place();
  EXPECT_EQ(PlaceOf()[1], 0.0f);  // 10 + (700 - 720) x 0.5
}

TEST_F(EffectTest, ScreenModeCarriesThePointAlongTheViewRay) {
  PutU32(kWidth, 640);
  PutU32(kHeight, 480);
  // Near corners at z = 0, far corners at z = 10, (0,0), (1,0), (1,1), (0,1) of a 2 x 2 square.
  const float xs[4] = {0, 2, 2, 0}, ys[4] = {0, 0, 2, 2};
  for (uint32_t k = 0; k < 4; ++k) {
    PutVec(kCorners + 16 * k, xs[k], ys[k], 0, 0);
    PutVec(kCorners + 64 + 16 * k, xs[k] * 3, ys[k] * 3, 10, 0);
  }
  struct Case {
    float x, y, z;
    FloatList want;
  };
  // x and y become fractions of the 640 x 480 screen and blend the four corners of each plane,
  // while z is a distance along the unit ray from the near point to the far one. For the centre
  // the ray is (2, 2, 10), of length sqrt(108), so z = 5 adds about 0.962 to x and y and gives a z
  // of about 4.811.
  const Case cases[] = {
      {0, 0, 2, {0, 0, 2, 0}},          // N0 and F0 alone: straight along z
      {640, 480, 0, {2, 2, 0, 0}},      // N2 at distance 0
      // The centre: from (1, 1, 0) towards (3, 3, 10).
      {320, 240, 5, {1 + 10 / std::sqrt(108.0f), 1 + 10 / std::sqrt(108.0f), 50 / std::sqrt(108.0f), 0}},
  };
  for (const Case& k : cases) {
    ClearCalls();
    PutVec(element_ + el::kPosition, k.x, k.y, k.z, 0);
    Place();
    const FloatList got = PlaceOf();
    for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], k.want[i], 1e-5) << k.x << " " << i;
    EXPECT_EQ(Targets(), (TargetList{addr::Options_DisplayAdjustActive, addr::Vec3Normalize}));
  }
  // Without a root there is no height correction to ask about.
  PutU32(el::kUIRootPtr, 0);
  ClearCalls();
  Place();
  EXPECT_EQ(Targets(), TargetList{addr::Vec3Normalize});
}

TEST_F(EffectTest, ARunningInstanceFollowsThePlace) {
  PutU32(element_ + el::kFlags, 0x20000);
  PutVec(kRoot + 32, 4, 5, 6, 7);
  GiveInstance();
  // 99 is a marker: lane 3 must end as 0, which neither an untouched word nor the root's 7 would
  // give.
  PutVec(kEmitter + 16, 0, 0, 0, 99);
  Place();
  // Lane 0 of the stored place is the scaled x; the emitter gets lanes 0 to 2 and lane 3 from the zero vector.
  EXPECT_EQ(PlaceOf(), (FloatList{-4, 5, 6, 7}));
  EXPECT_EQ(Floats(kEmitter + 16, 4), (FloatList{-4, 5, 6, 0}));
}

TEST_F(EffectTest, RestartStopsSoftlyAndCreatesTheInstanceAtThePlace) {
  PutU32(element_ + el::kFlags, 0x20000);
  PutVec(kRoot + 32, 4, 5, 6, 7);
  PutU32(element_ + el::kEffectKey, 0x77u);
  GiveInstance();
  // With the count at 0 placement has no emitter to move, while the nonzero instance word still
  // causes the stop.
  PutU32(kInstance + 12, 0);
  FloatList spawned;
  // The position is passed by address, so it is copied while the call runs, before that memory can
  // be reused.
  Stub(addr::EffectSystem_SpawnByName, [&](vela::PPCContext& c, uint8_t*) { spawned = Floats(c.r5.u32, 4); });
  guest::Caller call(ctx(), base(), addr::UIEffect_Create);
  EXPECT_EQ(el::UIEffect_Restart(ctx(), call, base(), element_), 0);
  ASSERT_EQ(Targets(), (TargetList{addr::EmitterGroup_Stop, addr::Options_DisplayAdjustActive,
                                   addr::EffectSystem_SpawnByName}));
  const auto spawn = Calls()[2];
  EXPECT_EQ(spawn.r3(), el::kUIEffectManager);
  EXPECT_EQ(spawn.r4(), 0x77u);
  // This is the address of the element's instance word, not the old instance held in it.
  EXPECT_EQ(spawn.r6(), element_ + el::kInstance);
  EXPECT_EQ(spawned, (FloatList{-4, 5, 6, 0}));
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
}

TEST_F(EffectTest, UpdateRunsTheCommonUpdateAndPlacesOnlyARunningInstance) {
  guest::Caller call(ctx(), base(), addr::UIEffect_Create);
  EXPECT_EQ(el::UIEffect_Update(ctx(), call, base(), element_, 0.5), 0);
  ASSERT_EQ(Targets(), TargetList{addr::UIElement_DrawChildren});
  EXPECT_EQ(Calls()[0].r3(), element_);
  EXPECT_EQ(Calls()[0].f[0], 0.5);
  GiveInstance();
  PutU32(element_ + el::kFlags, 0x20000);
  ClearCalls();
  el::UIEffect_Update(ctx(), call, base(), element_, 0.5);
  // The display-adjust query is the trace that placement ran, and it must come after the common
  // update.
  EXPECT_EQ(Targets(), (TargetList{addr::UIElement_DrawChildren, addr::Options_DisplayAdjustActive}));
}

}  // namespace
