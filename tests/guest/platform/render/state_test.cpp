// Render-state and stencil wrappers: which runtime setter each calls, with what value, in what order, and the
// engine-side mirrors they keep.
#include <gtest/gtest.h>

#include <optional>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;
using vela::d3d::RenderState;
using S = RenderState;

// One setter call the wrapper must make. old_value is what the device shadow held just before that
// call and value is what it holds afterwards, so a pair such as 1, 1 describes a call that is made
// although nothing changes.
struct Expect {
  uint32_t routine;
  RenderState state;
  uint32_t old_value;
  uint32_t value;
};

// A guest byte the wrapper also stores. In the cases below, before always differs from after, so a
// wrapper that skipped the store would be caught.
struct Mirror {
  uint32_t address;
  uint8_t before;
  uint8_t after;
};

// One wrapper call with its starting state and full outcome. A state that is not seeded in before
// is expected to read 0 as its old value, which is why most cases list only the states whose old
// value matters.
struct StateCase {
  const char* name;
  uint32_t routine;
  // At most four values, because the test body maps them onto r3 to r6 by index. A longer list
  // would run past that array.
  std::vector<uint32_t> args;                            // r3, r4, ...
  std::vector<std::pair<RenderState, uint32_t>> before;  // device shadow before the call
  std::vector<Expect> calls;
  // When empty, neither mirror is seeded or checked, so such a case says nothing about the mirror
  // bytes.
  std::optional<Mirror> mirror;
};

std::string Describe(const std::vector<vela::d3d::Call>& calls) {
  std::string text;
  for (const auto& c : calls) text += vela::d3d::Describe(c) + "\n";
  return text;
}

class RenderStateTest : public RenderTest, public ::testing::WithParamInterface<StateCase> {};

// The shadow is read back only after the whole wrapper has run, so a state may appear just once in
// a case's calls; with two entries for the same state, the first would be compared with the second
// one's result.
TEST_P(RenderStateTest, CallsTheSettersInOrderAndUpdatesTheShadow) {
  const StateCase& c = GetParam();
  // Seeding writes device memory directly and adds nothing to the call log, so the count asserted
  // below covers the wrapper's own calls alone.
  for (auto [state, value] : c.before) vela::d3d::WriteRenderState(base(), device(), state, value);
  if (c.mirror) PutU8(c.mirror->address, c.mirror->before);
  vela::PPCRegister* regs[] = {&ctx().r3, &ctx().r4, &ctx().r5, &ctx().r6};
  for (size_t i = 0; i < c.args.size(); ++i) regs[i]->u64 = c.args[i];

  CallGuest(c.routine);

  const auto& calls = log().calls();
  // This has to be an ASSERT, since the loop below indexes c.calls with positions from the log. On
  // a mismatch the whole logged sequence is printed.
  ASSERT_EQ(calls.size(), c.calls.size()) << Describe(calls);
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(vela::d3d::Describe(calls[i]));
    EXPECT_EQ(calls[i].op, Op::kSetRenderState);
    EXPECT_EQ(calls[i].routine, c.calls[i].routine);
    EXPECT_EQ(calls[i].device(), device()) << "every setter gets the device from RenderDevice";
    EXPECT_EQ(RenderState(calls[i].state), c.calls[i].state);
    EXPECT_EQ(calls[i].old_value, c.calls[i].old_value);
    EXPECT_EQ(calls[i].value, c.calls[i].value);
    // A redundant set still appears in the log. EnableAlphaTestAgain goes from 1 to 1, so the call
    // is expected but changed() must be false.
    EXPECT_EQ(calls[i].changed(), c.calls[i].old_value != c.calls[i].value);
    EXPECT_EQ(vela::d3d::ReadRenderState(base(), device(), c.calls[i].state), c.calls[i].value);
  }
  if (c.mirror) {
    EXPECT_EQ(U8(c.mirror->address), c.mirror->after);
  }
}

// The runtime setters of the console Direct3D runtime.
constexpr uint32_t kCull = 0x839A1DC0, kFill = 0x839A1DF0, kAlphaTest = 0x839A1E20, kAlphaBlend = 0x839A1E58;
constexpr uint32_t kAlphaRef = 0x839A2280, kAlphaFunc = 0x839A22E0;
constexpr uint32_t kZEnable = 0x839A24E8, kZWrite = 0x839A2528, kZFunc = 0x839A2558;
constexpr uint32_t kColourWrite = 0x839A2A80;
constexpr uint32_t kStencilEnable = 0x839A2590, kTwoSided = 0x839A25D0;
// The suffix F goes with the front-face stencil states and B with the back-face ones. The wrappers
// that take a face argument choose between these two rows.
constexpr uint32_t kFuncF = 0x839A2608, kFailF = 0x839A2638, kZFailF = 0x839A2670, kPassF = 0x839A26A8;
constexpr uint32_t kFuncB = 0x839A26D8, kFailB = 0x839A2708, kZFailB = 0x839A2740, kPassB = 0x839A2778;
constexpr uint32_t kRefF = 0x839A27A8, kMaskF = 0x839A27C8, kRefB = 0x839A2808, kMaskB = 0x839A2828;

// Cases worth knowing: wireframe turns any non-zero argument into fill mode 0x25 and zero into 0.
// For the stencil wrappers that take a face, r3 = 0 picks the back setters and any other value the
// front ones, so face 2 with function 6 ends in kFuncF. Resetting the stencil clears the front
// reference from 9 to 0 but makes no call for the back reference, which is seeded with 9 too.
// DisableDepthTestWhenOff shows that the setter is called and the mirror cleared even when the
// state is already 0.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, RenderStateTest,
    ::testing::Values(
        StateCase{"EnableAlphaTest", 0x823F43C0, {}, {}, {{kAlphaTest, S::kAlphaTestEnable, 0, 1}}},
        StateCase{"EnableAlphaTestAgain",
                  0x823F43C0,
                  {},
                  {{S::kAlphaTestEnable, 1}},
                  {{kAlphaTest, S::kAlphaTestEnable, 1, 1}}},
        StateCase{
            "DisableAlphaTest", 0x823F43D0, {}, {{S::kAlphaTestEnable, 1}}, {{kAlphaTest, S::kAlphaTestEnable, 1, 0}}},
        StateCase{
            "EnableDepthTest", 0x823F43E0, {}, {}, {{kZEnable, S::kZEnable, 0, 1}}, Mirror{kDepthTestMirror, 0, 1}},
        StateCase{"DisableDepthTest",
                  0x823F4400,
                  {},
                  {{S::kZEnable, 1}},
                  {{kZEnable, S::kZEnable, 1, 0}},
                  Mirror{kDepthTestMirror, 1, 0}},
        StateCase{"DisableDepthTestWhenOff",
                  0x823F4400,
                  {},
                  {},
                  {{kZEnable, S::kZEnable, 0, 0}},
                  Mirror{kDepthTestMirror, 1, 0}},
        StateCase{"EnableDepthWrite", 0x823F4420, {}, {}, {{kZWrite, S::kZWriteEnable, 0, 1}}},
        StateCase{"DisableDepthWrite", 0x823F4430, {}, {{S::kZWriteEnable, 1}}, {{kZWrite, S::kZWriteEnable, 1, 0}}},
        StateCase{"EnableAlphaBlend", 0x823F4440, {}, {}, {{kAlphaBlend, S::kAlphaBlendEnable, 0, 1}}},
        StateCase{"DisableAlphaBlend",
                  0x823F4450,
                  {},
                  {{S::kAlphaBlendEnable, 1}},
                  {{kAlphaBlend, S::kAlphaBlendEnable, 1, 0}}},
        StateCase{"SetCullMode", 0x823F4758, {2}, {}, {{kCull, S::kCullMode, 0, 2}}},
        StateCase{"SetCullNone", 0x823F4478, {}, {{S::kCullMode, 3}}, {{kCull, S::kCullMode, 3, 0}}},
        StateCase{"ColorWriteAll",
                  0x823F44B8,
                  {},
                  {{S::kColorWriteEnable0, 8}},
                  {{kColourWrite, S::kColorWriteEnable0, 8, 15}}},
        StateCase{"ColorWriteAlphaOnly",
                  0x823F44C8,
                  {},
                  {{S::kColorWriteEnable0, 15}},
                  {{kColourWrite, S::kColorWriteEnable0, 15, 8}}},
        StateCase{"WireframeOn", 0x823F4798, {1}, {}, {{kFill, S::kFillMode, 0, 0x25}}},
        StateCase{"WireframeAnyNonZero", 0x823F4798, {7}, {}, {{kFill, S::kFillMode, 0, 0x25}}},
        StateCase{"WireframeOff", 0x823F4798, {0}, {{S::kFillMode, 0x25}}, {{kFill, S::kFillMode, 0x25, 0}}},
        StateCase{"DepthFunc", 0x823F4A18, {3}, {{S::kZFunc, 4}}, {{kZFunc, S::kZFunc, 4, 3}}},
        StateCase{"AlphaTestFuncThenReference",
                  0x823F49C8,
                  {5, 128},
                  {},
                  {{kAlphaFunc, S::kAlphaFunc, 0, 5}, {kAlphaRef, S::kAlphaRef, 0, 128}}},
        StateCase{"DisableStencil",
                  0x823F6368,
                  {},
                  {{S::kStencilEnable, 1}},
                  {{kStencilEnable, S::kStencilEnable, 1, 0}},
                  Mirror{kStencilMirror, 1, 0}},
        StateCase{"ResetStencilOnlyFrontReference",
                  0x823F62C8,
                  {},
                  {{S::kStencilEnable, 1}, {S::kStencilRefFront, 9}, {S::kStencilRefBack, 9}},
                  {{kStencilEnable, S::kStencilEnable, 1, 0}, {kRefF, S::kStencilRefFront, 9, 0}},
                  Mirror{kStencilMirror, 1, 0}},
        StateCase{"EnableTwoSidedStencil",
                  0x823F6318,
                  {},
                  {},
                  {{kStencilEnable, S::kStencilEnable, 0, 1}, {kTwoSided, S::kTwoSidedStencil, 0, 1}},
                  Mirror{kStencilMirror, 0, 1}},
        StateCase{"EnableStencilWrite",
                  0x823F6260,
                  {5},
                  {{S::kStencilFuncFront, 3}, {S::kStencilMaskFront, 0xF0}},
                  {{kStencilEnable, S::kStencilEnable, 0, 1},
                   {kPassF, S::kStencilPassFront, 0, 2},
                   {kRefF, S::kStencilRefFront, 0, 5}},
                  Mirror{kStencilMirror, 0, 1}},
        StateCase{"StencilFuncFront",
                  0x823F6388,
                  {1, 4, 0x20, 0xFF},
                  {},
                  {{kFuncF, S::kStencilFuncFront, 0, 4},
                   {kRefF, S::kStencilRefFront, 0, 0x20},
                   {kMaskF, S::kStencilMaskFront, 0, 0xFF}}},
        StateCase{"StencilFuncAnyNonZeroFaceIsFront",
                  0x823F6388,
                  {2, 6, 1, 3},
                  {},
                  {{kFuncF, S::kStencilFuncFront, 0, 6},
                   {kRefF, S::kStencilRefFront, 0, 1},
                   {kMaskF, S::kStencilMaskFront, 0, 3}}},
        StateCase{"StencilFuncBack",
                  0x823F6388,
                  {0, 7, 2, 0x0F},
                  {{S::kStencilFuncBack, 7}},
                  {{kFuncB, S::kStencilFuncBack, 7, 7},
                   {kRefB, S::kStencilRefBack, 0, 2},
                   {kMaskB, S::kStencilMaskBack, 0, 0x0F}}},
        StateCase{"StencilMaskBack", 0x823F63F0, {0, 0x0F}, {}, {{kMaskB, S::kStencilMaskBack, 0, 0x0F}}},
        StateCase{"StencilMaskFront", 0x823F63F0, {1, 0x3C}, {}, {{kMaskF, S::kStencilMaskFront, 0, 0x3C}}},
        StateCase{"StencilOpsFrontInArgumentOrder",
                  0x823F6408,
                  {1, 1, 3, 2},
                  {},
                  {{kFailF, S::kStencilFailFront, 0, 1},
                   {kZFailF, S::kStencilZFailFront, 0, 3},
                   {kPassF, S::kStencilPassFront, 0, 2}}},
        StateCase{"StencilOpsBack",
                  0x823F6408,
                  {0, 5, 6, 7},
                  {{S::kStencilPassBack, 7}},
                  {{kFailB, S::kStencilFailBack, 0, 5},
                   {kZFailB, S::kStencilZFailBack, 0, 6},
                   {kPassB, S::kStencilPassBack, 7, 7}}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The table case for this wrapper checks which setters run; this one checks the fields it must not
// disturb. They are seeded with non-zero values, because a wrapper that reset them to 0 would
// otherwise go unnoticed.
TEST_F(RenderTest, StencilWriteLeavesFunctionMasksAndFailOperations) {
  using vela::d3d::ReadRenderState;
  vela::d3d::WriteRenderState(base(), device(), S::kStencilFuncFront, 3);
  vela::d3d::WriteRenderState(base(), device(), S::kStencilMaskFront, 0xF0);
  vela::d3d::WriteRenderState(base(), device(), S::kStencilFailFront, 4);
  vela::d3d::WriteRenderState(base(), device(), S::kStencilMaskBack, 0x0F);
  // The argument is the stencil reference, which is read back at the end from a byte of its own.
  ctx().r3.u64 = 5;
  CallGuest(0x823F6260);
  EXPECT_EQ(ReadRenderState(base(), device(), S::kStencilFuncFront), 3u);
  EXPECT_EQ(ReadRenderState(base(), device(), S::kStencilMaskFront), 0xF0u);
  EXPECT_EQ(ReadRenderState(base(), device(), S::kStencilFailFront), 4u);
  EXPECT_EQ(ReadRenderState(base(), device(), S::kStencilMaskBack), 0x0Fu);
  // The depth-control word carries enable (bit 0), front pass (bits 14..16) and the rest unchanged.
  EXPECT_EQ(U32(device() + vela::d3d::rec::kDepthControl), 1u | (3u << 8) | (4u << 11) | (2u << 14));
  EXPECT_EQ(U8(device() + vela::d3d::rec::kStencilRefFront), 5u);
}

// A blend mode, the routine that implements it, and the three values that routine passes to the
// operation, source and destination setters.
struct BlendCase {
  uint32_t mode;
  uint32_t routine;
  uint32_t op, src, dst;
};
// googletest finds this by argument-dependent lookup and uses it to print the parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class BlendModeTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

// Runs each mode twice, first through the dispatcher and then by calling the mode routine itself,
// and expects the same three setter calls. A wrong dispatcher entry thus fails only in the first
// pass, a wrong routine in both.
TEST_P(BlendModeTest, ModeSetsOperationThenSourceThenDestination) {
  const BlendCase& c = GetParam();
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "mode routine" : "Render_SetBlendMode");
    // Without this the second pass would see six calls and fail the count below.
    log().Clear();
    ctx().r3.u64 = c.mode;
    CallGuest(direct ? c.routine : 0x824327E0);
    const auto& calls = log().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].routine, 0x839A1EE8u);
    EXPECT_EQ(calls[0].value, c.op);
    EXPECT_EQ(calls[1].routine, 0x839A1F78u);
    EXPECT_EQ(calls[1].value, c.src);
    EXPECT_EQ(calls[2].routine, 0x839A2008u);
    EXPECT_EQ(calls[2].value, c.dst);
  }
}

// The routine addresses do not follow the mode numbers: they lie 0x50 apart in the order 1, 2, 3,
// 4, 0, 5, 6, 7. The dispatcher therefore cannot compute the address from the mode by a plain
// multiplication. Modes 3, 6 and 7 are the ones with a non-zero operation; mode 3, for example,
// sets operation 4, source 6 and destination 1.
INSTANTIATE_TEST_SUITE_P(Modes, BlendModeTest,
                         ::testing::Values(BlendCase{0, 0x823F4B68, 0, 1, 0}, BlendCase{1, 0x823F4A28, 0, 6, 7},
                                           BlendCase{2, 0x823F4A78, 0, 6, 1}, BlendCase{3, 0x823F4AC8, 4, 6, 1},
                                           BlendCase{4, 0x823F4B18, 0, 9, 5}, BlendCase{5, 0x823F4BB8, 0, 8, 7},
                                           BlendCase{6, 0x823F4C08, 3, 1, 1}, BlendCase{7, 0x823F4C58, 2, 1, 1}),
                         ::pugil::testing::CaseName());

TEST_F(RenderTest, BlendModeJumpsToTheModeRoutine) {
  // The stub stands in for the routine, so the call record holds the link register exactly as it
  // was on entry.
  Stub(0x823F4B18);
  ctx().r3.u64 = 4;
  CallGuest(0x824327E0);
  const auto calls = CallsTo(0x823F4B18);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].lr, kTestReturn) << "the mode routine returns to the caller of Render_SetBlendMode";
}

TEST_F(RenderTest, BlendModeAboveSevenChangesNothing) {
  // 8 is the first value out of range. 0xFFFFFFFF checks that the bound is compared as unsigned,
  // since a signed 32-bit comparison would take it for -1 and let it through.
  for (uint64_t mode : {8ull, 0xFFFFFFFFull, 100ull}) {
    ctx().r3.u64 = mode;
    auto snap = Snapshot();
    CallGuest(0x824327E0);
    EXPECT_TRUE(log().calls().empty()) << mode;
    EXPECT_TRUE(snap.Changes().empty()) << pugil::testing::DescribeChanges(snap.Changes());
  }
}

// The stored mode word links the three wrappers: setting a mode writes it, culling off passes 0 to
// the setter but leaves the word alone, and the default wrapper passes the word on again. The
// setter values are therefore 2, 0, 2.
TEST_F(RenderTest, CullNoneThenDefaultRestoresTheLastSetMode) {
  constexpr uint32_t kRenderCullMode = 0x83A38B44;
  PutU32(kRenderCullMode, 1);  // the executable's initial value
  ctx().r3.u64 = 2;
  CallGuest(0x823F4758);
  EXPECT_EQ(U32(kRenderCullMode), 2u);
  CallGuest(0x823F4478);
  EXPECT_EQ(U32(kRenderCullMode), 2u) << "culling off does not forget the mode";
  CallGuest(0x823F4460);
  const auto calls = D3DCalls(Op::kSetRenderState);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].value, 2u);
  EXPECT_EQ(calls[1].value, 0u);
  // A 1 here would mean that the set never stored its mode, and a 0 that culling off had
  // overwritten it.
  EXPECT_EQ(calls[2].value, 2u);
  EXPECT_EQ(calls[2].routine, 0x839A1DC0u);
}

TEST_F(RenderTest, CullDefaultBeforeAnySetUsesTheInitialWord) {
  // 3 differs from the executable's initial 1, so a wrapper with a built-in default would not
  // pass.
  PutU32(0x83A38B44, 3);
  CallGuest(0x823F4460);
  ASSERT_EQ(log().calls().size(), 1u);
  EXPECT_EQ(log().calls()[0].value, 3u);
}

TEST_F(RenderTest, CullModeIsStoredAfterTheCall) {
  PutU32(0x83A38B44, 1);
  uint32_t seen = 0;
  // The stub samples the word at the moment the setter is entered, then runs the real setter so
  // that the call still has its usual effect. Had the wrapper stored first, seen would be 2.
  Stub(0x839A1DC0, [&](vela::PPCContext& c, uint8_t* b) {
    seen = vela::Load32(b, 0x83A38B44);
    guest::D3D_SetCullMode(c, b);
  });
  ctx().r3.u64 = 2;
  CallGuest(0x823F4758);
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(U32(0x83A38B44), 2u);
}

// The order here is the reverse of the cull mode's: the mirror byte must already hold the new
// value when the setter is entered.
TEST_F(RenderTest, MirrorsAreStoredBeforeTheSetter) {
  std::vector<uint8_t> seen;
  Stub(0x839A24E8, [&](vela::PPCContext& c, uint8_t* b) {
    seen.push_back(vela::Load8(b, kDepthTestMirror));
    guest::D3D_SetZEnable(c, b);
  });
  Stub(0x839A2590, [&](vela::PPCContext& c, uint8_t* b) {
    seen.push_back(vela::Load8(b, kStencilMirror));
    guest::D3D_SetStencilEnable(c, b);
  });
  CallGuest(0x823F43E0);  // depth test on
  CallGuest(0x823F6318);  // two-sided stencil on
  CallGuest(0x823F4400);  // depth test off
  CallGuest(0x823F6368);  // stencil off
  // The samples follow the four calls below one another: depth on, stencil on, depth off, stencil
  // off. If the stores came after the setters, the last two would still read 1.
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 1, 0, 0}));
}

// No wrapper may keep the device pointer between calls. Swapping the global word between two
// identical calls must send the second one to the new device, while device() goes on naming the
// first.
TEST_F(RenderTest, WrappersReadTheDeviceWordAfresh) {
  const uint32_t second = vela::d3d::NewDevice(base());
  CallGuest(0x823F43C0);
  PutU32(kRenderDevice, second);
  CallGuest(0x823F43C0);
  ASSERT_EQ(log().calls().size(), 2u);
  EXPECT_EQ(log().calls()[0].device(), device());
  EXPECT_EQ(log().calls()[1].device(), second);
}

}  // namespace
}  // namespace render_test
