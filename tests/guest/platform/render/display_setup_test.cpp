// Display and device set-up: back-buffer size, display globals and device creation.
#include <gtest/gtest.h>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;

// Follows display start-up through three guest routines, each tested with the next one stubbed.
// Set-up picks a back-buffer size from the console video mode and passes it on, the video-mode
// routine stores it in the display globals, and device creation reads those globals to build the
// device, two textures and the render targets. The globals are thus the link between the stages,
// and each fixture preloads what the stage before would have left. Calls to stubs and calls to the
// runtime are logged separately.
constexpr uint32_t kDisplaySetup = 0x823F6BF8, kSetVideoMode = 0x823F6AD8, kDeviceCreate = 0x823F6730;
constexpr uint32_t kPillarbox = 0x83E5DA50;

struct SetupCase {
  // Used as the gtest name suffix, so it must be unique in the suite and contain letters and
  // digits only.
  const char* name;
  guest::console::VideoMode mode;
  uint32_t multisample;
  uint32_t requested;
  uint8_t force;
  float ratio_limit;
  uint32_t width, height;
  uint8_t pillarbox;
};

class DisplaySetupTest : public RenderTest, public ::testing::WithParamInterface<SetupCase> {};

// The stubbed video-mode routine receives the chosen size in r4 and r5, which makes its logged
// call the place to read the result. Only the pillarbox byte is read from guest memory.
TEST_P(DisplaySetupTest, ChoosesTheBackBuffer) {
  const SetupCase& c = GetParam();
  guest::console::CurrentVideoMode() = c.mode;
  PutU32(0x83E5DA34, c.multisample);
  PutFloat(0x82000BFC, c.ratio_limit);
  Stub(kSetVideoMode);
  // The stub logs the call and still performs the fill, so the routine goes on with a zeroed
  // record.
  Stub(0x839C3A48, [](vela::PPCContext& x, uint8_t* b) { guest::Console_memset_2(x, b); });
  ctx().r3.u64 = 0x40000000;
  ctx().r4.u64 = c.requested;
  ctx().r5.u64 = c.force;
  ctx().r6.u64 = 1;
  CallGuest(kDisplaySetup);
  const auto calls = CallsTo(kSetVideoMode);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), 0x40000000u);
  EXPECT_EQ(calls[0].r4(), c.width);
  EXPECT_EQ(calls[0].r5(), c.height);
  EXPECT_EQ(calls[0].r6(), c.force);
  // r[4] is guest register r7. The 1 passed to set-up in r6 moves up one place, as r6 now carries
  // the force flag.
  EXPECT_EQ(uint32_t(calls[0].r[4]), 1u);
  EXPECT_EQ(U8(kPillarbox), c.pillarbox);
  const auto clears = CallsTo(0x839C3A48);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].r4(), 0u);
  EXPECT_EQ(clears[0].r5(), 48u) << "the video-mode record is cleared first";
}

guest::console::VideoMode Mode(uint32_t height, bool interlaced, bool wide, bool hd, uint32_t standard) {
  guest::console::VideoMode m;
  m.height = height;
  m.interlaced = interlaced;
  m.widescreen = wide;
  m.high_definition = hd;
  m.standard = standard;
  return m;
}

// Widths at 16:9 are rounded up: 800 lines give 1422.2 and become 1424, 700 lines give 1244.4 and
// become 1248. An interlaced 576 mode asked for 800 lines is held to 720, and 4:3 then gives 960.
// The ratio limit is 10 except in the multisampling case, where 1.5 turns a request for 720 lines
// into 1920 by 1440. Forcing keeps the requested height and leaves the pillarbox byte at 0 even in
// a wide mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplaySetupTest,
    ::testing::Values(
        SetupCase{"HdRaisesLowHeightTo720", Mode(720, false, true, true, 1), 0, 600, 0, 10, 1280, 720, 1},
        SetupCase{"HdKeepsTallerHeight", Mode(720, false, true, true, 1), 0, 800, 0, 10, 1424, 800, 1},
        SetupCase{"Sd480Standard1", Mode(480, true, false, false, 1), 0, 480, 0, 10, 720, 480, 0},
        SetupCase{"Sd480Standard2", Mode(480, true, false, false, 2), 0, 480, 0, 10, 720, 480, 0},
        SetupCase{"Pal576Standard3", Mode(576, true, false, false, 3), 0, 576, 0, 10, 720, 576, 0},
        SetupCase{"Sd480OtherStandardIsFourThirds", Mode(480, true, false, false, 3), 0, 480, 0, 10, 640, 480, 0},
        SetupCase{"ForcedWidthRoundedUp", Mode(720, false, false, false, 1), 0, 700, 1, 10, 1248, 700, 0},
        SetupCase{"ForcedExact", Mode(720, false, true, true, 1), 0, 720, 1, 10, 1280, 720, 0},
        SetupCase{"RatioLimitWithMultisampling", Mode(720, false, false, true, 1), 1, 720, 0, 1.5f, 1920, 1440, 0},
        SetupCase{"InterlacedSdCapsAt720", Mode(576, true, false, false, 3), 0, 800, 0, 10, 960, 720, 0}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

class VideoModeTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Device creation is replaced, so these tests see just the globals and the pointer handed on
    // in r3.
    Stub(kDeviceCreate);
    // Neither constant equals 1280 / 720, about 1.778, so the stored aspect shows which source it
    // came from.
    PutFloat(0x82000A20, 1.75f);
    PutFloat(0x82000A24, 1.25f);
    // A recognisable depth format: it must survive when depth is wanted and become 0xFFFFFFFF when
    // it is not.
    PutU32(0x83A38B28, 0x1234);
  }
  void Run(uint32_t w, uint32_t h, uint8_t request169, uint8_t depth) {
    ctx().r3.u64 = 0x40000000;
    ctx().r4.u64 = w;
    ctx().r5.u64 = h;
    ctx().r6.u64 = request169;
    ctx().r7.u64 = depth;
    CallGuest(kSetVideoMode);
  }
};

TEST_F(VideoModeTest, RecordsTheDisplayGlobals) {
  auto mode = Mode(720, true, false, true, 1);
  mode.refresh_rate = 59.94f;
  guest::console::CurrentVideoMode() = mode;
  Run(1280, 720, 1, 1);
  EXPECT_EQ(U32(0x83A38B18), 1280u);
  EXPECT_EQ(U32(0x83A38B1C), 720u);
  EXPECT_EQ(U8(0x83E5DA11), 1u);
  EXPECT_EQ(Float(0x83E5DA28), 59.94f);
  EXPECT_EQ(U8(0x83E5DA30), 1u);
  EXPECT_EQ(U8(0x83E5DA12), 0u);
  // The mode is not widescreen and the pillarbox byte is not set, so the aspect is the plain
  // quotient of width and height.
  EXPECT_EQ(Float(0x83E5DA2C), 1280.0f / 720.0f);
  EXPECT_EQ(U32(0x83A38B28), 0x1234u);
  ASSERT_EQ(CallsTo(kDeviceCreate).size(), 1u);
  EXPECT_EQ(CallsTo(kDeviceCreate)[0].r3(), 0x40000000u);
}

TEST_F(VideoModeTest, AspectComesFromThePillarboxOrTheWideConstant) {
  guest::console::CurrentVideoMode() = Mode(720, false, true, true, 1);
  PutU8(kPillarbox, 1);
  Run(1280, 720, 0, 1);
  EXPECT_EQ(Float(0x83E5DA2C), 1.25f);
  EXPECT_EQ(U8(0x83E5DA12), 1u);
  PutU8(kPillarbox, 0);
  Run(1280, 720, 1, 1);
  EXPECT_EQ(Float(0x83E5DA2C), 1.75f);
}

// 0xFFFFFFFF is the value that makes device creation skip the depth target, as
// WithoutDepthTargetTheFirstClearIsColourOnly shows from the other side.
TEST_F(VideoModeTest, NoDepthWantedDropsTheDepthFormat) {
  Run(640, 480, 0, 0);
  EXPECT_EQ(U32(0x83A38B28), 0xFFFFFFFFu);
}

class DeviceCreateTest : public RenderTest {
 protected:
  // Stand for the objects the creation stub hands out; being distinct, they show which target each
  // later call received.
  static constexpr uint32_t kColourTarget = 0x40100000, kDepthTarget = 0x40200000;
  void SetUp() override {
    RenderTest::SetUp();
    PutU32(0x83A38B18, 1280);
    PutU32(0x83A38B1C, 720);
    PutU32(0x83A38B20, 0x18280186);  // front-buffer format
    PutU32(0x83A38B24, 0x2A);        // colour target format
    PutU32(0x83A38B28, 0x2B);        // depth target format
    PutU32(0x83A38B2C, 0x8000);
    PutU32(0x83A38B30, 0x400000);
    PutU32(0x83A38B34, 8);
    PutU32(0x83E5DA34, 0);
    PutFloat(kK1, 1.0f);
    // 224 is the tile count subtracted from 2048 when the target descriptions are filled in.
    Stub(0x823FC548, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 224; });  // Edram_TileCount32
    // The first description word is the format, which is how the stub tells colour from depth. It
    // returns the object through the out-pointer in r4, so a test that wants a failed creation
    // only has to leave that word alone.
    Stub(0x823FC2B0, [this](vela::PPCContext& c, uint8_t* b) {                // RenderTarget_Create
      const uint32_t format = vela::Load32(b, c.r3.u32);
      vela::Store32(b, c.r4.u32, format == 0x2A ? kColourTarget : kDepthTarget);
    });
    for (uint32_t a : {0x823FAB40u, 0x823FC4B0u, 0x823FA0B0u, 0x8394B190u, 0x823F53F0u, 0x823F44D8u}) Stub(a);
    Stub(0x839FF3C0, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memset(c, b); });
  }
  void Create(uint32_t callbacks = 0) {
    // Cleared first, so a nonzero word afterwards can only come from this creation, and a failed
    // one leaves 0. Passing 0 as callbacks selects the default table, while any other pointer is
    // stored as given.
    PutU32(kRenderDevice, 0);
    ctx().r3.u64 = callbacks;
    CallGuest(kDeviceCreate);
  }
};

TEST_F(DeviceCreateTest, CreatesDeviceBuffersAndTargetsInOrder) {
  // Nonzero values go in first, since zeroed words prove nothing if they were zero to begin with.
  PutWords(kDisplayObjectTable, {1, 2, 3, 4});
  PutU32(0x83E3D8FC, 5);
  PutU32(0x83E3D900, 1);
  PutU32(0x83E3D904, 99);
  // The 0xA80 bytes end exactly where the first of the two global resources checked below begins,
  // so the fill and the resource fields do not overlap.
  vela::GuestFill(base(), 0x83E5DB60, 0xEE, 0xA80);
  vela::GuestFill(base(), 0x83E5D920, 0xEE, 32);
  Create();
  const uint32_t dev = U32(kRenderDevice);
  ASSERT_NE(dev, 0u) << "the runtime wrote the device word";
  EXPECT_EQ(U32(0x83E5EE08), 0x83A3AE58u) << "the default allocation callbacks";
  EXPECT_EQ(U32(0x83E3D8FC), 0u);
  EXPECT_EQ(U32(0x83E3D900), 0u);
  EXPECT_EQ(U32(0x83E3D904), 0u);
  EXPECT_EQ(Bytes(kDisplayObjectTable, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Bytes(0x83E5DB60, 0xA80), std::vector<uint8_t>(0xA80, 0));
  EXPECT_EQ(Bytes(0x83E5D920, 32), std::vector<uint8_t>(32, 0));

  const auto creates = D3DCalls(Op::kCreateDevice);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].r[0], 0u);
  EXPECT_EQ(creates[0].r[1], 1u);
  EXPECT_EQ(creates[0].r[2], 0u);
  EXPECT_EQ(creates[0].r[3], 1u);
  EXPECT_EQ(creates[0].r[5], kRenderDevice);
  // 31 words make the 124 bytes. Size, front-buffer format at word 16, and 0x8000, 0x400000 and 8
  // at words 19, 21 and 23 come from the globals the fixture wrote.
  const std::vector<uint32_t> params = {1280,       720, 0, 0,      0, 0,        1, 0, 0, 0, 0, 0, 0, 0x80000000u, 1, 1,
                                        0x18280186, 0,   0, 0x8000, 0, 0x400000, 0, 8, 0, 0, 0, 0, 0, 0,           0};
  std::vector<uint8_t> expected;
  for (uint32_t w : params) {
    // Guest memory is big-endian, so the high byte goes first: 1280 becomes 00 00 05 00.
    for (int s = 24; s >= 0; s -= 8) expected.push_back(uint8_t(w >> s));
  }
  EXPECT_EQ(creates[0].data, expected) << "the 124-byte presentation parameters";

  const auto textures = D3DCalls(Op::kCreateTexture);
  ASSERT_EQ(textures.size(), 2u);
  for (const auto& t : textures) {
    EXPECT_EQ(std::vector<uint32_t>(t.r, t.r + 8), (std::vector<uint32_t>{1280, 720, 1, 1, 1, 0x18280186, 0, 3}));
  }
  EXPECT_EQ(U32(0x83E5DA1C), textures[0].value);
  EXPECT_EQ(U32(0x83E5DA20), textures[1].value);
  // Both textures are created with identical arguments, so distinct handles are needed to show
  // that the two globals do not hold the same one.
  EXPECT_NE(textures[0].value, textures[1].value);

  const auto tiles = CallsTo(0x823FC548);
  ASSERT_EQ(tiles.size(), 1u);
  // The tile count is asked for at half the back-buffer size, 640 by 360 from 1280 by 720.
  EXPECT_EQ(tiles[0].r3(), 640u);
  EXPECT_EQ(tiles[0].r4(), 360u);
  EXPECT_EQ(tiles[0].r5(), 0u);
  const auto targets = CallsTo(0x823FC2B0);
  ASSERT_EQ(targets.size(), 2u);
  // Each description was on the stack when the creation ran; the stub saw format 0x2A then 0x2B.
  const auto binds = CallsTo(0x823F53F0);
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].r3(), kColourTarget);
  EXPECT_EQ(binds[0].r4(), 0u);
  EXPECT_EQ(binds[0].r5(), kDepthTarget);
  const auto clears = CallsTo(0x823F44D8);
  ASSERT_EQ(clears.size(), 1u);
  // 7 asks for colour, depth and stencil together, which is right only because a depth target
  // exists here.
  EXPECT_EQ(clears[0].r3(), 7u);
  EXPECT_EQ(clears[0].f[0], 1.0);
  const auto edram = CallsTo(0x823FAB40);
  ASSERT_EQ(edram.size(), 2u);
  EXPECT_EQ(edram[0].r3(), kColourTarget);
  EXPECT_EQ(edram[1].r3(), kDepthTarget);

  // Order of the set-up steps.
  std::vector<uint32_t> order;
  for (const auto& c : Calls()) order.push_back(c.target);
  // Both targets exist before either gets its EDRAM call, and binding comes before the clear,
  // because the clear acts on whatever is bound. Runtime calls such as the texture creations are
  // not part of this list.
  const std::vector<uint32_t> expected_order = {0x823FC548, 0x823FC2B0, 0x823FC2B0, 0x839FF3C0, 0x823FC4B0, 0x823FA0B0,
                                                0x8394B190, 0x823FAB40, 0x823FAB40, 0x823F53F0, 0x823F44D8};
  EXPECT_EQ(order, expected_order);

  // The two global resources.
  EXPECT_EQ(U32(0x83E5E5E0 + 0x15C), 1u);
  EXPECT_EQ(U32(0x83E5E5E0 + 0x48), 2u);
  EXPECT_EQ(U8(0x83E5E8A8 + 0x160), 1u);
  EXPECT_EQ(U8(0x83E5E8A8 + 0x161), 1u);
  EXPECT_EQ(U32(0x83E5E8A8 + 0x15C), 1u);
  EXPECT_EQ(U32(0x83E5E8A8 + 0x48), 2u);
  EXPECT_EQ(U32(0x83E5E8A8 + 0x108), 3u);
}

TEST_F(DeviceCreateTest, TargetDescriptionsCarryTheTileBudget) {
  std::vector<std::vector<uint32_t>> descs;
  // This stub records the seven description words during the call, since they lie on the guest
  // stack and may be overwritten later. It never writes the out-word, so both creations count as
  // failed.
  Stub(0x823FC2B0, [&](vela::PPCContext& c, uint8_t* b) {
    std::vector<uint32_t> d;
    for (uint32_t i = 0; i < 7; ++i) d.push_back(vela::Load32(b, c.r3.u32 + 4 * i));
    descs.push_back(d);
    EXPECT_EQ(vela::Load32(b, c.r4.u32), 0u) << "the out-word starts at 0";
  });
  PutU32(0x83E5DA34, 2);
  Create(0x40000000);
  EXPECT_EQ(U32(0x83E5EE08), 0x40000000u);
  ASSERT_EQ(descs.size(), 2u);
  // The last word is half of what remains of 2048 tiles: (2048 - 224) >> 1 is 912. Colour and
  // depth get the same share, and the second word is the multisample setting.
  EXPECT_EQ(descs[0], (std::vector<uint32_t>{0x2A, 2, 1280, 720, 0, 0, (2048 - 224) >> 1}));
  EXPECT_EQ(descs[1], (std::vector<uint32_t>{0x2B, 2, 1280, 720, 0, 0, (2048 - 224) >> 1}));
  // Both creations failed (out-words left 0): no EDRAM, no clear, the binding gets nothing.
  EXPECT_TRUE(CallsTo(0x823FAB40).empty());
  EXPECT_TRUE(CallsTo(0x823F44D8).empty());
  // Binding still runs once, with 0 as the colour target, so it has to accept an empty one.
  ASSERT_EQ(CallsTo(0x823F53F0).size(), 1u);
  EXPECT_EQ(CallsTo(0x823F53F0)[0].r3(), 0u);
}

TEST_F(DeviceCreateTest, WithoutDepthTargetTheFirstClearIsColourOnly) {
  PutU32(0x83A38B28, 0xFFFFFFFF);
  Create();
  EXPECT_EQ(CallsTo(0x823FC2B0).size(), 1u);
  ASSERT_EQ(CallsTo(0x823F44D8).size(), 1u);
  // Without a depth target only bit 1, colour, may be requested.
  EXPECT_EQ(CallsTo(0x823F44D8)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(0x823F53F0)[0].r5(), 0u);
}

TEST_F(DeviceCreateTest, FailedDeviceCreationStopsTheSetUp) {
  // A negative HRESULT means failure. Everything after the device depends on it, so no texture, no
  // stubbed guest routine and no resource set-up may follow; the last check reads a field that is
  // 3 after success.
  log().create_device_result = -1;
  Create();
  EXPECT_EQ(U32(kRenderDevice), 0u);
  EXPECT_TRUE(D3DCalls(Op::kCreateTexture).empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(0x83E5E8A8 + 0x108), 0u);
}

struct SegmentCase {
  uint32_t secondary, segments, expected;
};
// The stream goes back to decimal after the size, otherwise the segment count would be printed in
// hexadecimal too.
void PrintTo(const SegmentCase& c, std::ostream* os) {
  *os << "secondary 0x" << std::hex << c.secondary << std::dec << " in " << c.segments << " segments";
}

class RingSegmentTest : public DeviceCreateTest, public ::testing::WithParamInterface<SegmentCase> {};

// These globals replace the fixture's values before creation runs, and the routine writes the
// corrected count back to the same word.
TEST_P(RingSegmentTest, KeepsSegmentsAtMostHalfAMegabyte) {
  PutU32(0x83A38B30, GetParam().secondary);
  PutU32(0x83A38B34, GetParam().segments);
  Create();
  EXPECT_EQ(U32(0x83A38B34), GetParam().expected);
}

// The limit is 0x80000 bytes for each segment. 0x400000 in 2 segments would be 0x200000 each, so
// the count rises to 8; 0x300000 in 5 is just over the limit and becomes 6; 0x180000 in 3 meets it
// exactly and stays.
INSTANTIATE_TEST_SUITE_P(Segments, RingSegmentTest,
                         ::testing::Values(SegmentCase{0x400000, 8, 8}, SegmentCase{0x400000, 2, 8},
                                           SegmentCase{0x80000 * 3, 3, 3}, SegmentCase{0x300000, 5, 6},
                                           // A zero count is left alone rather than divided by.
                                           SegmentCase{0x400000, 0, 0}), ::pugil::testing::CaseName());

}  // namespace
}  // namespace render_test
