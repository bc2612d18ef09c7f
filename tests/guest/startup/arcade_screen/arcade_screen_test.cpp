// The arcade screen and polygon services on a synthetic screen buffer and vertex arrays, with the frame
// arena, the texture layer and the draw routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/arcade_screen/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Each test sets up input vertices or the screen buffer, calls a draw service and reads the
// vertices it wrote into the frame arena. The arena is a cursor: one stub returns it, another
// moves it on, and the draw stubs record the address and count they are given. The globals and
// constants the routines load are set in SetUp with values chosen so that each sum can be done by
// hand. Tests that draw repeatedly and look at a fixed address have to put the cursor back
// themselves.
constexpr uint32_t kScreen = 0x40000000u, kTexture0 = 0x41000000u, kTexture1 = 0x41000100u;
constexpr uint32_t kLevel = 0x42000000u, kArena = 0x43000000u, kInput = 0x44000000u;

class ArcadeScreenTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console);
    InstallTable(guest::routine_lists::startup_arcade_screen);
    // Returns the cursor without moving it; only the bump below does that, so a routine that
    // writes vertices without bumping would have them overwritten by the next one.
    Stub(addr::FrameArena_AllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cursor_; });
    Stub(addr::FrameArena_Bump, [this](vela::PPCContext& c, uint8_t*) {
      // Sizes are rounded up to a multiple of 4, so 5 bytes move the cursor by 8.
      cursor_ += (c.r3.u32 + 3) & ~3u;
      c.r3.u64 = cursor_;
    });
    Stub(addr::Texture_LockLevel, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lock_; });
    for (const uint32_t t : {addr::Texture_UnlockLevel, addr::Render_BindTexture0, addr::Render_UnbindTexture0,
                             addr::Render_DrawTexturedPrimitives, addr::Render_DrawColouredPrimitives}) {
      Stub(t);
    }
    // Only key 9 is registered. Any other gives 0, which the image quad must treat as no texture.
    Stub(addr::ImageRegistry_Find, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 9 ? 0x45000000u : 0; });
    // The texture is reached through offset 40 of the image, the same word the image creation
    // fills in.
    PutU32(0x45000000u + 40, 0x45001000u);
    PutU32(0x83E09EB8u, kScreen);
    PutU32(0x83C339DCu, kTexture0);
    PutU32(0x83C339E0u, kTexture1);
    const float rect[4] = {10, 20, 110, 220};
    // The fight rectangle in the order left, top, right, bottom, measured downwards from the top.
    for (int i = 0; i < 4; ++i) PutFloat(0x83BE951Cu + 4 * i, rect[i]);
    PutFloat(0x82000E9Cu, 720.0f);  // the flip
    PutFloat(0x82004BD0u, 0.5f);    // depth scale
    PutFloat(0x82000E18u, 0.25f);   // layer depth
    // These four are the texture coordinates of the quad's edges, running from 0 to 1 across and
    // from 0 to 0.5 down.
    PutFloat(0x82001A14u, 0.0f);
    PutFloat(0x82001A18u, 1.0f);
    PutFloat(0x82001A10u, 0.0f);
    PutFloat(0x82001A0Cu, 0.5f);
  }
  void Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
  }
  std::vector<float> Floats(uint32_t at, uint32_t n) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(Float(at + 4 * i));
    return out;
  }
  // Current arena position; set it back to kArena before a draw whose vertices are to be read
  // there.
  uint32_t cursor_ = kArena;
  // Address returned by a texture lock; 0 makes the lock fail.
  uint32_t lock_ = kLevel;
};

TEST_F(ArcadeScreenTest, ClearBlacksOutOrMarksTheScreen) {
  // The last halfword of the 0x40000-byte buffer is made non-zero, so a clear that stops short is
  // noticed.
  PutU16(kScreen + 0x3FFFE, 0x1234);
  Call(addr::ArcadeScreen_Clear);
  EXPECT_EQ(U16(kScreen + 0x3FFFE), 0u);
  // A non-zero byte here selects the marker colour 0x7C1F in place of black.
  PutU8(0x83BE5ADAu, 1);
  Call(addr::ArcadeScreen_Clear);
  EXPECT_EQ(U16(kScreen), 0x7C1Fu);
  EXPECT_EQ(U16(kScreen + 0x3FFFE), 0x7C1Fu);
  EXPECT_EQ(U16(kScreen + 0x40000), 0u) << "nothing past the buffer";
}

TEST_F(ArcadeScreenTest, DrawUploadsIntoTheTwoTexturesInTurn) {
  for (uint32_t i = 0; i < 64; ++i) PutU8(kScreen + i, uint8_t(i));
  // The choice is kept in guest memory between calls, so three draws show the switch to the second
  // texture and back.
  const uint32_t order[] = {kTexture0, kTexture1, kTexture0};
  for (const uint32_t texture : order) {
    Call(addr::ArcadeScreen_Draw, {0});
    ASSERT_EQ(CallsTo(addr::Texture_LockLevel).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Texture_LockLevel)[0].r3(), texture);
    EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), texture);
    EXPECT_EQ(Bytes(kLevel, 64), Bytes(kScreen, 64));
  }
  lock_ = 0;  // a failed lock: no copy, but the unlock and the draw still happen
  Call(addr::ArcadeScreen_Draw, {0});
  EXPECT_EQ(CallsTo(addr::Texture_UnlockLevel).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 1u);
}

// Depth is (8 - layer) * 0.25: layer 0 gives 2.0, layer 9 gives -0.25. Layers outside 0 to 8 are
// not clamped.
TEST_F(ArcadeScreenTest, TheScreenQuadCoversTheFightRectangleAtTheLayersDepth) {
  const struct {
    int32_t layer;
    float z;
  } cases[] = {{0, 2.0f}, {8, 0.0f}, {9, -0.25f}, {-1, 2.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    cursor_ = kArena;
    // Layer -1 arrives as 0xFFFFFFFF with the upper half of the register clear, so the routine has
    // to read the low word as signed to reach 2.25.
    Call(addr::ArcadeScreen_Draw, {uint32_t(c.layer)});
    const auto draw = CallsTo(addr::Render_DrawTexturedPrimitives);
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_EQ(draw[0].r3(), 6u);
    EXPECT_EQ(draw[0].r4(), 4u);
    EXPECT_EQ(draw[0].r5(), kArena);
    // A vertex is 24 bytes: position, colour at 12 and texture coordinates at 16. y is flipped,
    // 720 - 20 = 700 for the top edge and 720 - 220 = 500 for the bottom one.
    EXPECT_EQ(Floats(kArena, 3), (std::vector<float>{10, 700, c.z}));
    EXPECT_EQ(U32(kArena + 12), 0xFFFFFFFFu);
    EXPECT_EQ(Floats(kArena + 16, 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(Floats(kArena + 24, 2), (std::vector<float>{110, 700}));
    EXPECT_EQ(Floats(kArena + 48, 2), (std::vector<float>{10, 500}));
    EXPECT_EQ(Floats(kArena + 72, 3), (std::vector<float>{110, 500, c.z}));
    EXPECT_EQ(Floats(kArena + 88, 2), (std::vector<float>{1, 0.5f}));
  }
}

TEST_F(ArcadeScreenTest, ColouredStripFlipsAndScalesEachVertex) {
  for (uint32_t i = 0; i < 3; ++i) {
    PutFloat(kInput + 16 * i, float(i));
    PutFloat(kInput + 16 * i + 4, 100.0f + i);
    PutFloat(kInput + 16 * i + 8, 4.0f);
    PutU32(kInput + 16 * i + 12, 0xAA000000u + i);
  }
  Call(addr::ArcadeSvc_DrawColouredStrip, {kInput, 3});
  // The texture must be unbound before the draw, or the coloured strip would be drawn with the
  // last one still bound.
  EXPECT_EQ(Calls()[0].target, addr::Render_UnbindTexture0);
  for (uint32_t i = 0; i < 3; ++i) {
    // y becomes 720 - (100 + i) = 620 - i, depth 4 * 0.5 = 2, and x passes through.
    EXPECT_EQ(Floats(kArena + 16 * i, 3), (std::vector<float>{float(i), 620.0f - i, 2.0f}));
    EXPECT_EQ(U32(kArena + 16 * i + 12), 0xAA000000u + i);
  }
  EXPECT_EQ(CallsTo(addr::Render_DrawColouredPrimitives)[0].r4(), 3u);
  // A count of 0 isn't cut short: the unbind and a draw of 0 vertices still happen.
  Call(addr::ArcadeSvc_DrawColouredStrip, {kInput, 0});
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_DrawColouredPrimitives)[0].r4(), 0u);
}

TEST_F(ArcadeScreenTest, ImageQuadBindsTheRegisteredTextureOnly) {
  for (uint32_t i = 0; i < 4; ++i) {
    // Input vertices hold x, y, z, u, v and then the colour at 20. The output puts the colour at
    // 12 ahead of u and v, so the fields are reordered and not just copied.
    for (uint32_t f = 0; f < 5; ++f) PutFloat(kInput + 24 * i + 4 * f, float(10 * i + f));
    PutU32(kInput + 24 * i + 20, 0xBB000000u + i);
  }
  Call(addr::ArcadeSvc_DrawImageB, {kInput, 4, 9});
  ASSERT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x45001000u);
  // Vertex 1 is 10, 11, 12 on input, giving y = 720 - 11 = 709 and depth 12 * 0.5 = 6.
  EXPECT_EQ(Floats(kArena + 24, 3), (std::vector<float>{10, 709, 6}));
  EXPECT_EQ(U32(kArena + 24 + 12), 0xBB000001u);
  EXPECT_EQ(Floats(kArena + 24 + 16, 2), (std::vector<float>{13, 14}));
  Call(addr::ArcadeSvc_DrawImageB, {kInput, 4, 10});
  EXPECT_TRUE(CallsTo(addr::Render_BindTexture0).empty()) << "an unknown key keeps the bound texture";
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 1u);
  cursor_ = kArena + 0x1000;
  // Four vertices of 24 bytes fill 96, so this word is the first one a fifth vertex would
  // overwrite.
  PutU32(kArena + 0x1000 + 96, 0xCCCCCCCCu);
  Call(addr::ArcadeSvc_DrawImageB, {kInput, 6, 9});
  EXPECT_EQ(U32(kArena + 0x1000 + 96), 0xCCCCCCCCu) << "a count above four stays in its 96 bytes";
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives)[0].r4(), 4u);
}

TEST_F(ArcadeScreenTest, BoxesAreStripsOfFourUnflippedCorners) {
  // Centre x and y, depth, half width and half height. x runs from 45 to 55 and y from 50 to 70;
  // depth is 2 * 0.5 = 1, and unlike the other services y isn't taken from 720.
  const float box[5] = {50, 60, 2, 5, 10};
  for (uint32_t i = 0; i < 5; ++i) PutFloat(kInput + 4 * i, box[i]);
  Call(addr::ArcadeSvc_DrawBoxes, {kInput, 1});
  EXPECT_EQ(Calls()[0].target, addr::Render_UnbindTexture0);
  const float corners[4][2] = {{45, 50}, {45, 70}, {55, 50}, {55, 70}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Floats(kArena + 16 * i, 3), (std::vector<float>{corners[i][0], corners[i][1], 1}));
    EXPECT_EQ(U32(kArena + 16 * i + 12), 0xFF0000FFu);
  }
  EXPECT_EQ(CallsTo(addr::Render_DrawColouredPrimitives)[0].r4(), 4u);
  // With no boxes the texture is still unbound, but no draw is issued, in contrast to the coloured
  // strip with a count of 0.
  Call(addr::ArcadeSvc_DrawBoxes, {kInput, 0});
  EXPECT_TRUE(CallsTo(addr::Render_DrawColouredPrimitives).empty());
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
}

}  // namespace
