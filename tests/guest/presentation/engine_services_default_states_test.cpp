// The default render state at engine start: every render-state wrapper called in its order with its
// arguments, the vectors handed over as stack copies of the game's constants, with every wrapper stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/presentation/engine_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

// Runs the default-state routine once per test and compares what reached the wrappers with a
// hand-written list. Each stub reads the vectors behind its pointer arguments while the call is in
// progress and appends them to vectors_, while the fixture logs the target and registers. The main
// test then walks the call log, the expected list and vectors_ by one shared index, so every stub
// adds exactly one entry there, even an empty one. Two further tests cover the float arguments
// beyond the logged four and the writes to guest memory.
constexpr uint32_t kVectorA = 0x8200DAF0u, kVectorB = 0x8200DB00u, kVectorF = 0x8200DB40u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kViewBound = 0x82000A2Cu, kViewFar = 0x82000E98u;
// All 64 bits are set because whole registers are compared; a zero-extended 0xFFFFFFFF would not
// match.
constexpr uint64_t kMinusOne = ~0ull;

using Vec = std::vector<float>;
// No lane value occurs twice, so a swapped vector or a shifted lane shows up in the comparison.
const Vec kA{1, 2, 3, 4}, kB{5, 6, 7, 8}, kF{9, 10, 11, 12};

// One wrapper call: target, integer arguments, float arguments, and the four floats each vector argument
// pointed at when the call ran.
struct Expected {
  uint32_t target;
  // Matched from r3 upwards, and just as many as are listed: an empty list checks no integer
  // argument.
  std::vector<uint64_t> ints = {};
  // Matched from f1 upwards. Entries past the fourth are not compared by the main test.
  std::vector<double> floats = {};
  // Compared as a whole, unlike the two lists above, so an empty list demands that the stub read
  // no vectors.
  std::vector<Vec> vectors = {};
};

class EngineServicesDefaultStatesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_engine_services);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kVectorA + 4 * i, kA[i]);
      PutFloat(kVectorB + 4 * i, kB[i]);
      PutFloat(kVectorF + 4 * i, kF[i]);
    }
    // Distinct values show that each comes from its address.
    PutFloat(kZero, -0.5f);
    PutFloat(kOne, 2.0f);
    PutFloat(kViewBound, 0.25f);
    PutFloat(kViewFar, 100.0f);
    // Which argument registers (3 = r3) hold vector addresses, per wrapper.
    const std::map<uint32_t, std::vector<int>> vector_args = {
        {addr::Render_WriteStateBlock, {3, 4, 5, 6}}, {addr::Render_WriteStateWord, {3}},
        {addr::Render_SetLight, {4, 5}},              {addr::Render_SetLightColor, {4}},
        {addr::Render_SetLightParams, {4}},           {addr::Render_SetFog, {5}},
    };
    // The table of real routines is installed before this loop, and the stubs then take over the
    // wrappers' addresses.
    for (const uint32_t t : Wrappers()) {
      const auto found = vector_args.find(t);
      const std::vector<int> regs = found == vector_args.end() ? std::vector<int>{} : found->second;
      // The register list is copied into the stub because the local one ends with this loop pass.
      Stub(t, [this, regs](vela::PPCContext& c, uint8_t*) {
        std::vector<Vec> seen;
        for (const int r : regs) {
          // The address refers to a stack copy that may be overwritten once the wrapper returns,
          // so the floats are taken now and not after the run.
          const uint32_t at = c.gpr(r).u32;
          EXPECT_EQ(at % 16, 0u) << "vectors are 16-byte aligned";
          seen.push_back({Float(at), Float(at + 4), Float(at + 8), Float(at + 12)});
        }
        vectors_.push_back(seen);
      });
    }
  }
  // A wrapper called by the routine has to be listed here. Otherwise it would add no entry to
  // vectors_, and the later indices would no longer line up with the call log.
  static std::vector<uint32_t> Wrappers() {
    return {addr::Render_SetDepthFunc,         addr::Render_WriteStateBlock,    addr::Render_WriteStateWord,
            addr::Render_ResetMatrixPaletteEntry, addr::Render_ResetWorldMatrix, addr::Render_ResetViewMatrix,
            addr::Render_SetOrthoProjection,  addr::Render_SetLight,            addr::Render_SetLightColor,
            addr::Render_SetLightParams,      addr::DebugOutputSink,            addr::Render_ClearLightColor,
            addr::Render_ResetTextureMatrix0, addr::Render_SetTextureFilter0,   addr::Render_SetTextureAddressMode0,
            addr::Render_SetFog,              addr::Render_EnableAlphaTest,     addr::Render_EnableDepthTest,
            addr::Render_EnableAlphaBlend,    addr::Render_SetCullDefault,      addr::Render_SetStateFloatPair,
            addr::Render_UnbindTexture0,      addr::Render_SetAlphaTestFunc,    addr::Render_SetBlendAlpha,
            addr::Render_EnableDepthWrite,    addr::Render_SetCullMode,         addr::Render_SetWireframe,
            addr::Render_SetFloatState,       addr::Render_SetColorWriteAll,    addr::Render_DisableStencil,
            addr::Render_SetStencilFunc,      addr::Render_SetStencilMask,      addr::Render_SetStencilOps,
            addr::Render_ResetStageBindings};
  }
  void Run() {
    // The call log and vectors_ are emptied together, which keeps their indices in step.
    ClearCalls();
    vectors_.clear();
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::Render_SetDefaultStates);
  }
  std::vector<std::vector<Vec>> vectors_;
};

// Builds the whole sequence in call order: 3 opening calls, 8 palette slots, 3 matrix calls, 4
// lights of 5 calls and 28 closing calls, 62 in all. The order of the entries is part of what is
// tested.
std::vector<Expected> ExpectedCalls() {
  std::vector<Expected> e = {
      {addr::Render_SetDepthFunc, {3}},
      {addr::Render_WriteStateBlock, {}, {}, {kA, kA, kA, kB}},
      {addr::Render_WriteStateWord, {}, {}, {kB}},
  };
  for (uint64_t slot = 0; slot < 8; ++slot) e.push_back({addr::Render_ResetMatrixPaletteEntry, {slot}});
  e.push_back({addr::Render_ResetWorldMatrix});
  e.push_back({addr::Render_ResetViewMatrix});
  // The fixture's values show the sources: 0.25 comes from kViewBound, 2.0 from kOne and 100.0
  // from kViewFar.
  e.push_back({addr::Render_SetOrthoProjection, {}, {0.25, 2.0, 0.25, 2.0, 2.0, 100.0}});
  for (uint64_t light = 0; light < 4; ++light) {
    // The two floats are the fixture's value at kZero, set to -0.5 there so that a hard-coded 0
    // would fail.
    e.push_back({addr::Render_SetLight, {light}, {-0.5, -0.5}, {kA, kA}});
    e.push_back({addr::Render_SetLightColor, {light}, {}, {kA}});
    e.push_back({addr::Render_SetLightParams, {light}, {}, {kF}});
    e.push_back({addr::DebugOutputSink, {light}});
    e.push_back({addr::Render_ClearLightColor, {light}});
  }
  // The stencil function, mask and operations are set twice, first with 0 and then with 1 as their
  // first argument.
  const std::vector<Expected> rest = {
      {addr::Render_ResetTextureMatrix0},
      {addr::Render_SetTextureFilter0, {1, 1}},
      {addr::Render_SetTextureAddressMode0, {0, 0}},
      {addr::Render_SetFog, {}, {-0.5, 2.0}, {kA}},
      {addr::Render_EnableAlphaTest},
      {addr::Render_EnableDepthTest},
      {addr::Render_EnableAlphaBlend},
      {addr::Render_SetCullDefault},
      {addr::Render_SetStateFloatPair},
      {addr::Render_UnbindTexture0},
      {addr::Render_SetAlphaTestFunc, {6, 8}},
      {addr::Render_SetBlendAlpha},
      {addr::Render_EnableDepthWrite},
      {addr::Render_SetCullMode, {2}},
      {addr::DebugOutputSink, {1}},
      {addr::Render_SetWireframe, {0}},
      {addr::Render_SetFloatState, {}, {-0.5}},
      {addr::Render_SetColorWriteAll},
      {addr::DebugOutputSink},
      {addr::DebugOutputSink},
      {addr::Render_DisableStencil},
      {addr::Render_SetStencilFunc, {0, 7, 0, kMinusOne}},
      {addr::Render_SetStencilMask, {0, kMinusOne}},
      {addr::Render_SetStencilOps, {0, 0, 0, 0}},
      {addr::Render_SetStencilFunc, {1, 7, 0, kMinusOne}},
      {addr::Render_SetStencilMask, {1, kMinusOne}},
      {addr::Render_SetStencilOps, {1, 0, 0, 0}},
      {addr::Render_ResetStageBindings},
  };
  e.insert(e.end(), rest.begin(), rest.end());
  return e;
}

TEST_F(EngineServicesDefaultStatesTest, EveryWrapperIsCalledInItsOrderWithItsArguments) {
  Run();
  const auto expected = ExpectedCalls();
  // A different number of calls must stop the test here, since the loop indexes the log and
  // vectors_ by the expected length.
  ASSERT_EQ(Calls().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& call = Calls()[i];
    const auto& e = expected[i];
    EXPECT_EQ(call.target, e.target);
    for (size_t k = 0; k < e.ints.size(); ++k) EXPECT_EQ(call.r[k], e.ints[k]) << "r" << 3 + k;
    // The call log holds four floats, so a longer list is cut off here; the view's last two have
    // their own test below.
    for (size_t k = 0; k < e.floats.size() && k < 4; ++k) EXPECT_EQ(call.f[k], e.floats[k]) << "f" << 1 + k;
    EXPECT_EQ(vectors_[i], e.vectors);
  }
}

// The view takes six float arguments; the fixture records four, so the last two are read as the call runs.
TEST_F(EngineServicesDefaultStatesTest, TheViewGetsItsBoundsAndDepthRange) {
  std::vector<double> seen;
  // Replaces the fixture's stub for this wrapper and adds nothing to vectors_, which this test
  // does not read.
  Stub(addr::Render_SetOrthoProjection, [&seen](vela::PPCContext& c, uint8_t*) {
    for (int i = 1; i <= 6; ++i) seen.push_back(c.fpr(i).f64);
  });
  Run();
  // The exact length matters as well: a second call would append six more values.
  EXPECT_EQ(seen, (std::vector<double>{0.25, 2.0, 0.25, 2.0, 2.0, 100.0}));
}

TEST_F(EngineServicesDefaultStatesTest, ItWritesNothingButItsStack) {
  // Taken after the fixture has written its constants, so those do not count as changes.
  const auto before = Snapshot();
  Run();
  const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
