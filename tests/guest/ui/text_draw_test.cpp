// A text's per-character colours, its world matrix and its drawing.
#include <gtest/gtest.h>

#include "guest/ui/text/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs guest routines against a text object laid out by hand in guest memory at kText, its fields
// written and read by raw offset. The fixture points +420 at the string and +428 at the colour
// words and fills the text's own colour at +160, while stubs stand in for the helpers those
// routines call. A test fills in what its routine reads, puts kText in r3, runs it, then checks
// guest memory or the recorded calls. The flag word at +112 shows which work is due or done.
constexpr uint32_t kText = 0x40010000u, kString = 0x40020000u, kColours = 0x40030000u, kList = 0x40040000u;
constexpr uint32_t kDc = 0x40050000u;

class TextDrawTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_text);
    PutU32(0x8481899Cu, kDc);
    PutU32(kText + 420, kString);
    PutU32(kText + 428, kColours);
    // The own colour is 0.25, 0.5, 0.75, 1.0; its red, 0.25, is what a character without an event
    // colour is expected to hold.
    for (uint32_t i = 0; i < 4; ++i) PutFloat(kText + 160 + 4 * i, 0.25f * float(i + 1));
    // Packing takes the red float's bits as the colour, so the tests can tell colours apart.
    Stub(addr::Vec_Transform, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32); });
    // Keeps the packed word itself as the red component, so the Vec_Transform stub hands an
    // event's colour back unchanged.
    Stub(addr::ColorU32ToVec4, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, c.r4.u32);
      for (uint32_t i = 1; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, 0.0f);
    });
    Stub(addr::DrawContext_TopColor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_colour_; });
    Stub(addr::DrawContext_TopTransform, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_transform_; });
    Stub(addr::Matrix44_Multiply);
  }
  void Build() {
    ctx().r3.u64 = kText;
    Run(guest::UIText_BuildColors);
  }
  // Zero means the draw context has no colour multiplier or no transform; a test that needs one
  // sets its address before the run.
  uint32_t top_colour_ = 0, top_transform_ = 0;
};

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST_F(TextDrawTest, ColourEventsApplyFromTheirPositionOneACharacter) {
  PutString(kString, "abcdefg");
  // Two colour events share position 2, but a character takes one event, so the second lands on
  // character 3. The word 0x01010101 at position 4 brings back the own colour, and the kind 3
  // record at 5 replaces the f.
  PutWords(kList, {0, 2, Bits(0.5f), 0, 2, Bits(0.75f), 0, 4, 0x01010101u, 3, 5, 0, 0xFFFFFFFFu, 0, 0});
  PutU32(kText + 376, kList);
  PutU32(kText + 112, 0x20);
  Build();
  const uint32_t own = Bits(0.25f);
  const uint32_t expected[] = {own, own, Bits(0.5f), Bits(0.75f), own, own, own};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(U32(kColours + 4 * i), expected[i]) << i;
  EXPECT_EQ(String(kString), "abcde\ng") << "a line-break event turns its character into a line feed";
  // The build clears 0x20 and sets 0x8000; 0x10000 records that a line-break event was met.
  EXPECT_EQ(U32(kText + 112), 0x8000u | 0x10000u);
}

TEST_F(TextDrawTest, AnEmptyTextBuildsNothingButMarksTheBuild) {
  PutString(kString, "");
  PutU32(kText + 112, 0x20 | 0x10000);
  const auto before = Snapshot();
  Build();
  EXPECT_EQ(U32(kText + 112), 0x8000u);
  EXPECT_TRUE(before.ChangesOutside({{kText + 112, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TextDrawTest, TheDrawContextsMultiplierModulatesEveryColour) {
  PutString(kString, "ab");
  top_colour_ = 0x40060000u;
  for (uint32_t i = 0; i < 4; ++i) PutFloat(0x40060000u + 4 * i, 2.0f);
  PutFloat(0x8200DAF0u, 0.125f);
  Build();
  // 0.25 times the multiplier 2, plus the constant 0.125, gives 0.625.
  EXPECT_EQ(U32(kColours), Bits(0.25f * 2.0f + 0.125f));
}

TEST_F(TextDrawTest, TheWorldMatrixFollowsTheTopTransform) {
  for (uint32_t i = 0; i < 16; ++i) PutFloat(kText + 288 + 4 * i, float(i));
  PutU32(kText + 112, 0x10);
  ctx().r3.u64 = kText;
  Run(guest::UIText_UpdateWorldMatrix);
  EXPECT_EQ(Bytes(kText + 432, 64), Bytes(kText + 288, 64));
  // Element 14 of the matrix is also kept at +24.
  EXPECT_EQ(Float(kText + 24), 14.0f);
  EXPECT_EQ(U32(kText + 112), 0u);
  top_transform_ = 0x40070000u;
  ctx().r3.u64 = kText;
  Run(guest::UIText_UpdateWorldMatrix);
  // Both runs are counted here, so a single call shows that the run without a top transform
  // multiplied nothing.
  const auto m = CallsTo(addr::Matrix44_Multiply);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r3(), kText + 432);
  EXPECT_EQ(m[0].r4(), kText + 288);
  EXPECT_EQ(m[0].r5(), 0x40070000u);
}

TEST_F(TextDrawTest, DrawingHandsTheTextToTheRenderer) {
  for (uint32_t a : {addr::Render_SetCullNone, addr::Render_SetCullDefault, addr::UIElement_ApplyRenderState,
                     addr::TextRenderer_SetFont, addr::TextRenderer_DrawText}) {
    Stub(a);
  }
  Stub(addr::TextRenderer_DrawText, [](vela::PPCContext& c, uint8_t* b) {
    // The mode travels on the stack, so it is read during the call, while the caller's frame is
    // still live.
    EXPECT_EQ(vela::Load32(b, uint32_t(c.r1.u64) + 0x54), 0u) << "mode 0";
  });
  PutU32(0x848189C8u, 0x40080000u);
  PutU32(kText + 400, 0x40090000u);
  PutU32(kText + 404, 300);
  PutU32(kText + 388, 7);
  ctx().r3.u64 = kText;
  Run(guest::UIText_Draw);
  EXPECT_EQ(ctx().r3.u64, 0u);
  const std::vector<uint32_t> order = {addr::Render_SetCullNone, addr::UIElement_ApplyRenderState,
                                       addr::TextRenderer_SetFont, addr::TextRenderer_DrawText,
                                       addr::Render_SetCullDefault};
  ASSERT_EQ(Calls().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Calls()[i].target, order[i]);
  EXPECT_EQ(Calls()[2].r3(), 0x40080000u);
  EXPECT_EQ(Calls()[2].r4(), 0x40090000u);
  const auto& d = Calls()[3];
  EXPECT_EQ(d.r3(), kDc);
  EXPECT_EQ(d.r4(), kString);
  EXPECT_EQ(d.r5(), kText + 432);
  EXPECT_EQ(d.r6(), 300u);
  EXPECT_EQ(uint32_t(d.r[4]), kColours);
  EXPECT_EQ(uint32_t(d.r[5]), 7u);
}

}  // namespace
