// The platform configuration at start-up: the one configuring call and the command line's start mode.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace platform_config_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kConfig = 0x8480BCD0u, kConfigured = 0x83C1E0F4u;
// Width and height are neighbouring words, which lets a later check exempt both with one 8-byte
// range.
constexpr uint32_t kWidth = 0x83A38754u, kHeight = 0x83A38758u;
constexpr uint32_t kWideFlag = 0x83C1A828u, kWideOption = 0x83E37F68u, kFactor = 0x83A21350u;
constexpr uint32_t kArgs = 0x8480BC88u, kArgCount = 0x8480BC8Cu, kArgArray = 0x40000000u, kArgText = 0x40001000u;

// Game_ConfigurePlatform does one of two jobs, chosen by the low byte of r3: non-zero fills the
// platform record, zero scans the command line. Configure and Scan each prepare the globals for
// one job and make the call.
class PlatformConfigTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    // The factor for a wide display comes from this word, the one for a narrow display from the
    // next.
    PutU32(0x820083E8u, std::bit_cast<uint32_t>(1.25f));
    PutU32(0x82000A30u, std::bit_cast<uint32_t>(1.0f));
    PutString(0x82008404u, "mode0");
    PutString(0x820083F8u, "modeone");
    PutString(0x820083ECu, "modetwo");
    Stub(addr::Console_XNotifyCreateListener, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xF00D; });
    Stub(addr::Input_SetActivePad);
  }
  void Configure(uint32_t width, uint32_t height, bool wide) {
    PutU32(kWidth, width);
    PutU32(kHeight, height);
    // The stub fills in just the wide-screen word, at +12 of the caller's structure. Width and
    // height come from the globals above.
    Stub(addr::XGetVideoMode, [wide](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, c.r3.u32 + 12, wide ? 1 : 0); });
    ClearCalls();
    ctx().r3.u64 = 1;
    CallGuest(addr::Game_ConfigurePlatform);
  }
  // Lays the arguments out as a C argv: an array of pointers to strings, each with 64 bytes of
  // room, so an argument must stay shorter than that.
  void Scan(const std::vector<std::string>& args) {
    uint32_t text = kArgText;
    for (size_t i = 0; i < args.size(); ++i) {
      PutString(text, args[i]);
      PutU32(kArgArray + 4 * uint32_t(i), text);
      text += 64;
    }
    PutU32(kArgs, kArgArray);
    PutU32(kArgCount, uint32_t(args.size()));
    ctx().r3.u64 = 0x100;  // only the low byte counts
    CallGuest(addr::Game_ConfigurePlatform);
  }
};

TEST_F(PlatformConfigTest, TheConfiguringCallFillsThePlatformRecordOnce) {
  Configure(1280, 720, true);
  EXPECT_EQ(U8(kConfigured), 1u);
  EXPECT_EQ(U8(kConfig + 0), 1u);
  EXPECT_EQ(U8(kConfig + 1), 1u);
  EXPECT_EQ(U32(kConfig + 4), 0u);
  EXPECT_EQ(U32(kConfig + 40), 1280u);
  EXPECT_EQ(U32(kConfig + 44), 720u);
  // 1280 / 720 as a single float.
  EXPECT_EQ(std::bit_cast<float>(U32(kConfig + 48)), 1.7777778f);
  EXPECT_EQ(U8(kConfig + 52), 0u);
  EXPECT_EQ(U8(kConfig + 60), 0u);
  // This value is fixed and doesn't follow the height of 720 given here.
  EXPECT_EQ(U32(kConfig + 64), 1080u);
  EXPECT_EQ(U8(kConfig + 68), 1u);
  EXPECT_EQ(U32(kConfig + 76), 0u);
  EXPECT_EQ(U8(kWideFlag), 1u);
  EXPECT_EQ(U32(kWideOption), 1u);
  EXPECT_EQ(std::bit_cast<float>(U32(kFactor)), 1.25f);
  EXPECT_EQ(U32(0x83A4EDA4u), 0x83A4EDD0u);  // the disk interface
  EXPECT_EQ(U32(0x83A388B4u), 0xF00Du);
  EXPECT_EQ(CallsTo(addr::Console_XNotifyCreateListener)[0].r3(), 237u);
  EXPECT_EQ(U32(0x83E38CE8u), 1u);
  ASSERT_EQ(CallsTo(addr::Input_SetActivePad).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Input_SetActivePad)[0].r3(), addr::LoadingFrame_PumpNotifications);
  // A second configuring call changes nothing, even with another width.
  const auto before = Snapshot();
  // The byte at kConfigured, set by the first call, makes this one return early, so not even
  // XGetVideoMode is called. The exempted ranges are the two words the test writes itself and the
  // stack.
  Configure(640, 480, false);
  EXPECT_TRUE(before.ChangesOutside({{kWidth, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlatformConfigTest, ANarrowDisplayTakesTheNarrowFactorAndAZeroHeightGivesInfinity) {
  Configure(640, 0, false);
  EXPECT_EQ(U8(kConfig + 68), 0u);
  EXPECT_EQ(U8(kWideFlag), 0u);
  EXPECT_EQ(U32(kWideOption), 0u);
  EXPECT_EQ(std::bit_cast<float>(U32(kFactor)), 1.0f);
  // Dividing 640 by 0 in floating point gives positive infinity, whose bits are 0x7F800000, with
  // no trap.
  EXPECT_EQ(U32(kConfig + 48), 0x7F800000u);
}

TEST_F(PlatformConfigTest, TheLastMatchingArgumentChoosesTheStartMode) {
  struct Case {
    std::vector<std::string> args;
    uint32_t mode;
  };
  // Case is ignored, as MODEONE shows, but the whole word must match: neither mode0x nor mode
  // counts. With modeone and then mode0 the later one wins and gives 0.
  const Case cases[] = {
      {{"nothing", "modetwo", "MODEONE"}, 1}, {{}, 0}, {{"mode0x", "ModeTwo"}, 2}, {{"modeone", "mode0"}, 0},
      {{"mode"}, 0},
  };
  for (const Case& k : cases) {
    // The mode must be reset for each case, because a scan without a match leaves the old value in
    // place.
    PutU32(kConfig + 4, 0);
    Scan(k.args);
    EXPECT_EQ(U32(kConfig + 4), k.mode) << k.args.size();
  }
  PutU32(kConfig + 4, 2);
  Scan({"other"});
  EXPECT_EQ(U32(kConfig + 4), 2u);  // no match changes nothing
}

}  // namespace platform_config_test
