// The picture kept on screen across a launch: the choice of picture and of path, the draw path into the bound
// target and the front buffer, and the reset path at the display's resolution.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/engine/app/app_common.h"
#include "guest/engine/app/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Address of a word that points to the launch picture's record; the first test leaves the word
// alone and gets a front buffer as its picture instead.
constexpr uint32_t kLaunchPicture = 0x8481A36Cu;
constexpr uint32_t kDevice = 0x83E5DA18u;
// Two consecutive words, one pointer for each front buffer; SetUp fills them with 0x83300000 and
// 0x83300100, so an assertion can tell the buffers apart.
constexpr uint32_t kFront = 0x83E5DA1Cu;
constexpr uint32_t kFrontIndex = 0x83E5DA24u;
constexpr uint32_t kPicture = 0x83100000u;

constexpr uint32_t kModeFlag = 0x823F3E10u;
constexpr uint32_t kGetTargets = 0x823F4120u;
constexpr uint32_t kNoAlphaTest = 0x823F43D0u;
constexpr uint32_t kNoDepthTest = 0x823F4400u;
constexpr uint32_t kNoBlend = 0x823F4450u;
constexpr uint32_t kMatrixA = 0x823F4CA8u;
constexpr uint32_t kMatrixB = 0x823F4F28u;
constexpr uint32_t kOrtho = 0x823F5118u;
constexpr uint32_t kBindTargets = 0x823F53F0u;
constexpr uint32_t kUnbindTarget0 = 0x823F7578u;
constexpr uint32_t kDrawQuads = 0x823F7580u;
constexpr uint32_t kAcquireEdram = 0x823FAB40u;
constexpr uint32_t kCreateSurface = 0x823FC2B0u;
constexpr uint32_t kReleaseEdram = 0x823FC360u;
// Made-up guest addresses that the stubs hand back as objects. The tests only compare them as
// values, so they must stay distinct from each other.
constexpr uint32_t kSurface = 0x83200000u, kNewTexture = 0x83210000u, kOldColour = 0x83220000u,
                   kOldDepth = 0x83230000u;

// What the stubbed video mode query reports. The fields are not contiguous in the guest record:
// the stub stores them at +0, +4, +12, +20 and +24.
struct Mode {
  uint32_t width, height, wide;
  float refresh;
  uint32_t standard;
};

// Runs the hand-over with its graphics and video mode calls stubbed, so a test sees the order of
// calls, their arguments, and copies of the vertices and the surface description. A test sets the
// mode, flag and handles first, then calls Run, then reads the recorded calls.
class LaunchHandoverTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Constants the routine reads from guest memory. They surface in the assertions as the -1 to 1
    // projection, the depth 0.5 and the cropped u range 0.125 to 0.875; 50 is the refresh rate
    // that the PAL 50 cases carry.
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x8200E1E4u, 0.5f);
    PutFloat(0x82001A14u, 0.125f);
    PutFloat(0x82001A18u, 0.875f);
    PutFloat(0x82021D80u, 50.0f);
    PutU32(kDevice, 0x83F00000u);
    PutU32(kFront, 0x83300000u);
    PutU32(kFront + 4, 0x83300100u);
    // These calls only need to be recorded; the stubs below also return something or capture
    // memory.
    for (uint32_t a : {kNoAlphaTest, kNoDepthTest, kNoBlend, kMatrixA, kMatrixB, kOrtho, kBindTargets, kUnbindTarget0,
                       kAcquireEdram, kReleaseEdram, guest::addr::D3D_SetTexture, guest::addr::D3D_Resolve,
                       guest::addr::D3D_Reset, guest::addr::D3D_PersistDisplay}) {
      Stub(a);
    }
    // The vertices are copied while the call is running, since the routine may reuse their memory
    // before the assertions read them: four vertices of 24 bytes make the 96.
    Stub(kDrawQuads, [this](vela::PPCContext& c, uint8_t*) { quad_ = Bytes(c.r4.u32, 96); });
    Stub(kModeFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = flag_; });
    Stub(guest::addr::XGetVideoMode, [this](vela::PPCContext& c, uint8_t* b) {
      // All twelve words must be zero before the stub fills any of them. The result accumulates
      // with &=, so one stale word fails the check for the whole test.
      for (uint32_t i = 0; i < 48; i += 4) mode_cleared_ &= vela::Load32(b, c.r3.u32 + i) == 0;
      vela::Store32(b, c.r3.u32 + 0, mode_.width);
      vela::Store32(b, c.r3.u32 + 4, mode_.height);
      vela::Store32(b, c.r3.u32 + 12, mode_.wide);
      vela::StoreFloat(b, c.r3.u32 + 20, mode_.refresh);
      vela::Store32(b, c.r3.u32 + 24, mode_.standard);
    });
    // The surface comes back through the pointer in r4, not as a return value, so a surface_ of 0
    // plays a failed creation.
    Stub(kCreateSurface, [this](vela::PPCContext& c, uint8_t* b) {
      desc_ = Bytes(c.r3.u32, 28);
      vela::Store32(b, c.r4.u32, surface_);
    });
    Stub(guest::addr::D3D_CreateTexture, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = texture_; });
    // Colour goes out through r3 and depth through r5; the reset path is later expected to release
    // exactly these two.
    Stub(kGetTargets, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, kOldColour);
      vela::Store32(b, c.r5.u32, kOldDepth);
    });
  }

  void Run() { guest::app::LaunchHandover(ctx(), base(), guest::addr::ApplicationRun); }

  // Guest memory is big-endian, so the bytes are joined from the highest down: 3F 00 00 00 becomes
  // 0x3F000000, which is 0.5. A draw must have been captured first, or quad_ is empty and the
  // index runs outside it.
  float QuadFloat(uint32_t vertex, uint32_t offset) const {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | quad_[kVertexOffset(vertex) + offset + i];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // A vertex holds x, y and depth at +0, +4 and +8, its colour at +12, and u and v at +16 and +20.
  static uint32_t kVertexOffset(uint32_t vertex) { return 24 * vertex; }

  Mode mode_{1280, 720, 1, 60.0f, 1};
  uint32_t flag_ = 1;
  uint32_t surface_ = kSurface, texture_ = kNewTexture;
  bool mode_cleared_ = true;
  std::vector<uint8_t> quad_, desc_;
};

TEST_F(LaunchHandoverTest, TheLastFrameIsDrawnIntoTheFrontBufferAndPersisted) {
  PutU32(kFrontIndex, 3);  // the last present showed buffer 1: buffer 0 holds the frame presented before
  Run();
  EXPECT_TRUE(mode_cleared_) << "the video mode record is cleared before the query";
  const std::vector<uint32_t> expected = {guest::addr::XGetVideoMode, kNoDepthTest, kNoAlphaTest, kNoBlend, kMatrixA,
                                          kMatrixB, kOrtho, guest::addr::D3D_SetTexture, kDrawQuads,
                                          guest::addr::D3D_Resolve, kUnbindTarget0, guest::addr::D3D_PersistDisplay};
  ASSERT_EQ(Targets(Calls()), expected) << "a wide display takes the draw path without asking the flag";
  const auto tex = CallsTo(guest::addr::D3D_SetTexture)[0];
  EXPECT_EQ(tex.r3(), 0x83F00000u);
  EXPECT_EQ(tex.r4(), 0u);
  EXPECT_EQ(tex.r5(), 0x83300000u);
  // The full 64-bit register is compared: the upper half is clear here, whereas the reset path
  // passes the same low word sign-extended.
  EXPECT_EQ(tex.r[3], 0x80000000ull);
  const auto ortho = CallsTo(kOrtho).at(0);
  // With these bounds, corners at -1 and 1 fill the target edge to edge.
  EXPECT_EQ(ortho.f[0], -1.0);
  EXPECT_EQ(ortho.f[1], 1.0);
  EXPECT_EQ(ortho.f[2], -1.0);
  EXPECT_EQ(ortho.f[3], 1.0);
  const auto resolve = CallsTo(guest::addr::D3D_Resolve).at(0);
  EXPECT_EQ(resolve.r4(), 0u) << "flags";
  EXPECT_EQ(resolve.r5(), 0u) << "the whole target";
  EXPECT_EQ(resolve.r6(), 0x83300000u) << "into front buffer 0";
  EXPECT_EQ(resolve.f[0], 1.0);
  const auto persist = CallsTo(guest::addr::D3D_PersistDisplay).at(0);
  EXPECT_EQ(persist.r4(), 0x83300000u);
  EXPECT_EQ(persist.r5(), 0u);
  ASSERT_EQ(CallsTo(kDrawQuads).at(0).r3(), 1u);
  // Corners (x, y) and (u, v): the full texture at scale 1.
  const float expect[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
  // u grows with x, but v runs against y: the vertices at y = 1 take v = 0 and those at y = -1
  // take v = 1.
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(QuadFloat(v, 0), expect[v][0]) << v;
    EXPECT_EQ(QuadFloat(v, 4), expect[v][1]) << v;
    EXPECT_EQ(QuadFloat(v, 8), 0.5f) << v;
    EXPECT_EQ(QuadFloat(v, 16), expect[v][2]) << v;
    EXPECT_EQ(QuadFloat(v, 20), expect[v][3]) << v;
  }
  EXPECT_EQ(quad_[12], 0xFFu) << "white";
}

TEST_F(LaunchHandoverTest, TheLaunchPictureIsDrawnAtItsScale) {
  PutU32(kLaunchPicture, kPicture);
  PutU16(kPicture + 0, 640);
  PutU16(kPicture + 2, 360);
  PutU16(kPicture + 4, 1024);
  PutU16(kPicture + 6, 512);
  PutU32(kFrontIndex, 0);
  Run();
  // The texture is embedded in the picture's record at +28, so its address is passed rather than a
  // pointer loaded from there.
  EXPECT_EQ(CallsTo(guest::addr::D3D_SetTexture).at(0).r5(), kPicture + 28);
  EXPECT_EQ(CallsTo(guest::addr::D3D_Resolve).at(0).r6(), 0x83300000u) << "always front buffer 0";
  // The used size over the texture size: 640 / 1024 = 0.625 and 360 / 512 = 0.703125. Both are
  // exact in binary, so plain equality holds.
  EXPECT_EQ(QuadFloat(3, 16), 0.625f);
  EXPECT_EQ(QuadFloat(3, 20), 0.703125f);
}

// The flag is consulted separately for a display that is neither wide-screen nor 16:9, and for PAL
// at 50 Hz; either one with the flag set leads to the reset. A 4:3 PAL 50 display with the flag
// clear fails the first check and reaches the second, hence two queries.
TEST_F(LaunchHandoverTest, ThePathIsChosenByTheDisplayAndTheFlag) {
  struct Case {
    const char* name;
    Mode mode;
    uint32_t flag;
    bool reset;
    size_t asked;
  };
  const Case cases[] = {
      {"4:3", {640, 480, 0, 60.0f, 1}, 1, true, 1},
      {"4:3 flag clear", {640, 480, 0, 60.0f, 1}, 0, false, 1},
      {"4:3 wide-screen", {640, 480, 1, 60.0f, 1}, 1, false, 0},
      {"4:3 wide-screen PAL 50", {640, 480, 1, 50.0f, 3}, 1, true, 1},
      {"PAL 50", {1280, 720, 1, 50.0f, 3}, 1, true, 1},
      {"PAL 60", {1280, 720, 1, 60.0f, 3}, 1, false, 0},
      {"4:3 PAL 50 flag clear", {640, 480, 0, 50.0f, 3}, 0, false, 2},
      {"16:9", {1280, 720, 0, 60.0f, 1}, 1, false, 0},
  };
  for (const Case& c : cases) {
    // The call log carries over between cases, so without this the counts below would add up.
    ClearCalls();
    mode_ = c.mode;
    flag_ = c.flag;
    Run();
    EXPECT_EQ(CallsTo(guest::addr::D3D_Reset).size(), c.reset ? 1u : 0u) << c.name;
    EXPECT_EQ(CallsTo(kModeFlag).size(), c.asked) << c.name;
  }
}

TEST_F(LaunchHandoverTest, TheResetPathDrawsAtTheDisplaysResolution) {
  mode_ = {640, 480, 0, 60.0f, 1};
  Run();
  // The old targets are released only after colour 0 has been bound, and the new surface is bound
  // only after the acquire. The last bind takes the new surface off again once the picture is
  // persisted.
  const std::vector<uint32_t> expected = {
      guest::addr::XGetVideoMode, kModeFlag, guest::addr::D3D_Reset, kCreateSurface, guest::addr::D3D_CreateTexture,
      kGetTargets, kBindTargets, kReleaseEdram, kReleaseEdram, kAcquireEdram, kBindTargets, kNoDepthTest, kNoAlphaTest,
      kNoBlend, kMatrixA, kMatrixB, kOrtho, guest::addr::D3D_SetTexture, kDrawQuads, guest::addr::D3D_Resolve,
      guest::addr::D3D_PersistDisplay, kBindTargets};
  ASSERT_EQ(Targets(Calls()), expected);
  const auto reset = CallsTo(guest::addr::D3D_Reset)[0];
  // r4 is the address of the parameter record, read here after Run has returned, so the words must
  // still be intact by then.
  EXPECT_EQ(U32(uint32_t(reset.r4())), 640u);
  EXPECT_EQ(U32(uint32_t(reset.r4()) + 4), 480u);
  EXPECT_EQ(U32(uint32_t(reset.r4()) + 24), 1u);
  EXPECT_EQ(U32(uint32_t(reset.r4()) + 52), 0x80000000u);
  EXPECT_EQ(U32(uint32_t(reset.r4()) + 64), 0x28280106u);
  EXPECT_EQ(U32(uint32_t(reset.r4()) + 120), 0u);
  // Seven big-endian words: 00 00 02 80 at +8 is the width 640, and 00 00 01 E0 at +12 is the
  // height 480.
  EXPECT_EQ(desc_, (std::vector<uint8_t>{0x18, 0x28, 0x01, 0x86, 0, 0, 0, 0, 0, 0, 0x02, 0x80, 0, 0, 0x01, 0xE0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00}));
  const auto create = CallsTo(guest::addr::D3D_CreateTexture).at(0);
  EXPECT_EQ(create.r3(), 640u);
  EXPECT_EQ(create.r4(), 480u);
  EXPECT_EQ(uint32_t(create.r[5]), 0x28280106u);
  EXPECT_EQ(uint32_t(create.r[7]), 3u);
  const auto binds = CallsTo(kBindTargets);
  EXPECT_EQ(binds.at(0).r3(), 0u);
  EXPECT_EQ(binds.at(1).r3(), kSurface);
  // The old depth target stays bound beside the new surface, and also after the colour target is
  // removed.
  EXPECT_EQ(binds.at(1).r5(), kOldDepth);
  EXPECT_EQ(binds.at(2).r3(), 0u);
  EXPECT_EQ(binds.at(2).r5(), kOldDepth);
  EXPECT_EQ(CallsTo(kReleaseEdram).at(0).r3(), kOldColour);
  EXPECT_EQ(CallsTo(kReleaseEdram).at(1).r3(), kOldDepth);
  EXPECT_EQ(CallsTo(guest::addr::D3D_SetTexture).at(0).r[3], 0xFFFFFFFF80000000ull);
  const auto resolve = CallsTo(guest::addr::D3D_Resolve).at(0);
  // Unlike the draw path, the picture lands in the new texture, through an explicit rectangle, and
  // that texture is what gets persisted.
  EXPECT_EQ(resolve.r6(), kNewTexture);
  const uint32_t rect = resolve.r5();
  EXPECT_EQ(U32(rect + 8), 640u);
  EXPECT_EQ(U32(rect + 12), 480u);
  EXPECT_EQ(CallsTo(guest::addr::D3D_PersistDisplay).at(0).r4(), kNewTexture);
  // Only the middle three quarters of the width is sampled, at full height: a 1280 by 720 frame
  // would give 960 by 720, the same 4:3 shape as the 640 by 480 display.
  EXPECT_EQ(QuadFloat(0, 16), 0.125f);
  EXPECT_EQ(QuadFloat(1, 16), 0.875f);
  EXPECT_EQ(QuadFloat(3, 20), 1.0f);
}

// Both creations are attempted before either result matters: even without a surface the texture is
// still requested, and nothing is bound, drawn or persisted afterwards.
TEST_F(LaunchHandoverTest, TheResetPathStopsWithoutASurfaceOrATexture) {
  mode_ = {640, 480, 0, 60.0f, 1};
  for (const bool no_surface : {true, false}) {
    ClearCalls();
    // One handle fails at a time, so each is shown to stop the path by itself.
    surface_ = no_surface ? 0 : kSurface;
    texture_ = no_surface ? kNewTexture : 0;
    Run();
    EXPECT_EQ(Targets(Calls()).back(), guest::addr::D3D_CreateTexture) << no_surface;
    EXPECT_TRUE(CallsTo(guest::addr::D3D_PersistDisplay).empty());
  }
}

}  // namespace
