// The UI layer quad pass: each drawable layer's quads become vertices in the per-frame arena and one draw.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/scenes/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace scenes_layers_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

// The layer list, its layers, the word holding the arena's write position, and the arena where
// vertices are expected.
constexpr uint32_t kList = 0x847FB158u, kLayers = 0x40001000u, kArenaCursor = 0x83E3D8FCu, kArena = 0x40100000u;
constexpr uint32_t kUVs = 0x83A4F140u, kTarget = 0x40002000u, kOwners = 0x40003000u, kNodes = 0x40004000u;

// Runs the layer pass with a working list walk and arena but recorded render calls, so the
// vertices built from each quad can be read back from kArena.
class LayerTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_scenes);
    PutU32(kArenaCursor, kArena);
    // Gives each corner its own pair, such as (0.25, 0.75) for corner 1, so a swapped corner or
    // lane shows up.
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kUVs + 8 * i, 0.25f * float(i));
      PutFloat(kUVs + 8 * i + 4, 1.0f - 0.25f * float(i));
    }
    for (uint32_t a : {addr::Render_SetBlendMode, addr::Render_BindTexture0, addr::Render_UnbindTexture0,
                       addr::Render_DrawTexturedQuads}) {
      Stub(a);
    }
    // Returns the current position without moving it. The pass itself must store the new cursor,
    // which lets the tests see how much it commits.
    Stub(addr::FrameArena_AllocB, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, kArenaCursor); });
    Stub(addr::List_ForEach, [](vela::PPCContext& c, uint8_t* m) {
      // Kept in locals because every callback call overwrites the argument registers.
      const uint32_t callback = c.r4.u32, user = c.r5.u32;
      // The first node is at +20 of the list and the next at +4 of a node; the callback gets the
      // item at +8 and ends the walk by returning 0.
      for (uint32_t node = vela::Load32(m, c.r3.u32 + 20); node != 0; node = vela::Load32(m, node + 4)) {
        c.r3.u64 = node + 8;
        c.r4.u64 = user;
        vela::Call(c, m, callback, kTestReturn);
        if (c.r3.u32 == 0) break;
      }
    });
  }
  // A layer with its quads (each a list node holding a quad whose corners are numbered from `first`).
  uint32_t Layer(uint32_t i, int32_t count, uint32_t quads, uint32_t target = 0, uint32_t blend = 2, uint32_t hidden = 0) {
    const uint32_t layer = kLayers + 116 * i, owner = kOwners + 0x40 * i;
    // From +8: texture target, blend mode, hidden flag, owner of the quad list, and the announced
    // quad count at +24. The count and the real list length are set separately so tests can make
    // them disagree.
    PutWords(layer + 8, {target, blend, hidden, owner, uint32_t(count)});
    uint32_t next = 0;
    // Built from the last quad to the first, since each node needs the address of the one after
    // it; the walk then meets quad 0 first.
    for (uint32_t q = quads; q-- > 0;) {
      const uint32_t node = kNodes + 0x1000 * i + 0x100 * q;
      PutU32(node + 4, next);
      for (uint32_t c = 0; c < 4; ++c) {
        // The value encodes its place: layer 0, quad 1, corner 2, lane 2 is 12.2.
        for (uint32_t k = 0; k < 4; ++k) PutFloat(node + 8 + 16 * c + 4 * k, float(100 * i + 10 * q + c) + 0.1f * float(k));
      }
      // The colour follows at +88 of the quad; its last byte differs per quad.
      PutBytes(node + 8 + 88, {0x11, 0x22, 0x33, uint8_t(0x44 + q)});
      next = node;
    }
    PutU32(owner + 20, next);
    return layer;
  }
};

TEST_F(LayerTest, DrawableLayersAreDrawnOnceEachAndTheBlendModeIsRestored) {
  PutWords(kList + 4, {4, kLayers});
  Layer(0, 2, 2, kTarget, 2);
  Layer(1, 1, 1, 0, 3, 1);  // hidden
  const uint32_t negative = Layer(2, -3, 1, 0, 4);
  Layer(3, 3, 1, 0, 5);  // fewer quads than announced
  Call(guest::UILayers_Draw, {kList});
  // The hidden and the negative layer leave no trace in the calls, not even a blend change.
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (Words{addr::Render_SetBlendMode, addr::Render_BindTexture0, addr::FrameArena_AllocB, addr::List_ForEach,
                   addr::Render_DrawTexturedQuads, addr::Render_SetBlendMode, addr::Render_UnbindTexture0,
                   addr::FrameArena_AllocB, addr::List_ForEach, addr::Render_DrawTexturedQuads,
                   addr::Render_SetBlendMode}));
  const auto blends = CallsTo(addr::Render_SetBlendMode);
  EXPECT_EQ(blends[0].r3(), 2u);
  EXPECT_EQ(blends[1].r3(), 5u);
  // Mode 1 is set once at the end, after the last layer.
  EXPECT_EQ(blends[2].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kTarget + 4);
  const auto allocs = CallsTo(addr::FrameArena_AllocB);
  // Space is reserved by the announced count, 96 bytes per quad (4 vertices of 24): 2 * 96 = 192
  // and 3 * 96 = 288.
  EXPECT_EQ(allocs[0].r3(), 192u);
  EXPECT_EQ(allocs[1].r3(), 288u);
  EXPECT_EQ(CallsTo(addr::List_ForEach)[0].r3(), kOwners);
  const auto draws = CallsTo(addr::Render_DrawTexturedQuads);
  EXPECT_EQ(draws[0].r3(), 2u);
  EXPECT_EQ(draws[0].r4(), kArena);
  // The draw uses the number of quads found in the list, 1, not the 3 announced. Its vertices
  // start right behind the first layer's 192 bytes.
  EXPECT_EQ(draws[1].r3(), 1u);
  EXPECT_EQ(draws[1].r4(), kArena + 192);
  EXPECT_EQ(U32(kArenaCursor), kArena + 288) << "only what was written is committed";
  EXPECT_EQ(U32(negative + 24), 0u) << "a negative count is reset";
  EXPECT_EQ(U32(kLayers + 116 + 24), 1u) << "a hidden layer keeps its count";
  // The vertices: corners in order, colour A, B, G, R, the corner's (u, v).
  for (uint32_t q = 0; q < 2; ++q) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t v = kArena + 96 * q + 24 * c;
      EXPECT_EQ(Float(v), float(10 * q + c));
      EXPECT_FLOAT_EQ(Float(v + 8), float(10 * q + c) + 0.2f);
      // The first and third bytes keep their places while the second and fourth swap.
      EXPECT_EQ(Bytes(v + 12, 4), (std::vector<uint8_t>{0x11, uint8_t(0x44 + q), 0x33, 0x22}));
      EXPECT_EQ(Float(v + 16), 0.25f * float(c));
      EXPECT_EQ(Float(v + 20), 1.0f - 0.25f * float(c));
    }
  }
}

TEST_F(LayerTest, EmptyListsAndLayersDrawNothing) {
  PutWords(kList + 4, {0, kLayers});
  Call(guest::UILayers_Draw, {kList});
  // Even with no layers the closing blend mode is set.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::Render_SetBlendMode}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  ClearCalls();
  PutWords(kList + 4, {2, kLayers});
  Layer(0, 2, 0);  // no quads in the list
  Layer(1, 0, 2);  // nothing announced
  const auto before = Snapshot();
  Call(guest::UILayers_Draw, {kList});
  EXPECT_TRUE(CallsTo(addr::Render_DrawTexturedQuads).empty());
  // The first layer announces two quads and so reserves space, but finds none: it is not drawn and
  // the cursor stays put. The second announces none and reserves nothing, although its list has
  // quads.
  EXPECT_EQ(CallsTo(addr::FrameArena_AllocB).size(), 1u);
  EXPECT_EQ(U32(kArenaCursor), kArena);
  // The stack is excluded because the routine's own frames write there.
  const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

}  // namespace scenes_layers_test
