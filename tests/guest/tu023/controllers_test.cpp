// The Title Update's controller watch and the menus' controller mask in image B on synthetic pad records: the
// popup once per disconnection with no active user after it, input no longer blocked on the ticks after, the
// latch cleared when the controller is back, no popup and no latch while no mode runs; and the mask always
// set, every controller when neither side has one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/input/routines.h"
#include "guest/game/natives/routines.h"
#include "guest/tu023/interface/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

constexpr uint32_t kPorts = 0x83A37C08u, kActiveUserB = 0x83A387E8u, kMissingB = 0x83C27F18u;
constexpr uint32_t kLatchesB = 0x83C27F1Cu, kModeHandlerB = 0x83C1A8A0u;
constexpr uint32_t kPortRecordsB = 0x83CD6A78u, kSideRecordsB = 0x83CD6808u, kPadBytes = 156;
constexpr uint32_t kInputObjectWordB = 0x8480C250u, kInputObject = 0x40A00000u;

class ControllerTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_interface_image_b);
    Stub(B(addr::Input_GetController), [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = connected_.count(c.r3.u32) != 0 ? 0x40000000u + c.r3.u32 : 0;
    });
    Stub(B(addr::SetError));
    Stub(B(addr::ActiveUser_Set));
    Stub(B(addr::UIObject_SetWord8));
    PutU32(kInputObjectWordB, kInputObject);
    PutU32(kActiveUserB, 0xFFFFFFFFu);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  static uint32_t B(uint32_t release) { return guest::CodeAddressInImage(release); }
  void Ports(int32_t p1, int32_t p2) {
    PutU32(kPorts, uint32_t(p1));
    PutU32(kPorts + 4, uint32_t(p2));
  }
  void Tick() {
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(addr_b::ControllerWatch_Update);
  }
  std::vector<uint32_t> Args(uint32_t routine) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(routine)) out.push_back(c.r3());
    return out;
  }
  std::set<uint32_t> connected_;
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(ControllerTest, AnUnpluggedControllerRaisesThePopupOncePerDisconnection) {
  Ports(1, 0);
  connected_ = {0};
  PutU32(kModeHandlerB, 0x8223DFD0u);
  Tick();
  EXPECT_EQ(Args(B(addr::SetError)), std::vector<uint32_t>{19});
  EXPECT_EQ(CallsTo(B(addr::SetError))[0].r4(), 100u);
  EXPECT_EQ(Args(B(addr::ActiveUser_Set)), std::vector<uint32_t>{0});
  EXPECT_EQ(U8(kMissingB), 1);
  EXPECT_EQ(U8(kLatchesB + 1), 1);
  // The next ticks: no popup, input no longer blocked by that controller.
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_TRUE(CallsTo(B(addr::SetError)).empty());
    EXPECT_EQ(U8(kMissingB), 0);
  }
  // Back in: the latch clears; out again: the popup comes again.
  connected_ = {0, 1};
  Tick();
  EXPECT_EQ(U8(kLatchesB + 1), 0);
  EXPECT_TRUE(CallsTo(B(addr::SetError)).empty());
  connected_ = {0};
  Tick();
  EXPECT_EQ(Args(B(addr::SetError)), std::vector<uint32_t>{19});
  EXPECT_EQ(U8(kMissingB), 1);
}

TEST_F(ControllerTest, WithoutARunningModeThereIsNoPopupAndNoLatch) {
  Ports(2, -1);
  PutU32(kModeHandlerB, 0);
  for (int i = 0; i < 2; ++i) {
    Tick();
    EXPECT_TRUE(CallsTo(B(addr::SetError)).empty());
    EXPECT_TRUE(CallsTo(B(addr::ActiveUser_Set)).empty());
    EXPECT_EQ(U8(kMissingB), 1);
    EXPECT_EQ(U8(kLatchesB + 2), 0);
  }
}

TEST_F(ControllerTest, EachSideGetsItsPortsRecordOrAClearedOne) {
  for (uint32_t port = 0; port < 4; ++port) {
    for (uint32_t i = 0; i < kPadBytes; ++i) PutU8(kPortRecordsB + kPadBytes * port + i, uint8_t(0x10 * port + i));
  }
  for (uint32_t i = 0; i < 2 * kPadBytes; ++i) PutU8(kSideRecordsB + i, 0xEE);
  Ports(3, -1);
  connected_ = {};  // missing: still copied
  PutU32(kModeHandlerB, 1);
  Tick();
  EXPECT_EQ(Bytes(kSideRecordsB, kPadBytes), Bytes(kPortRecordsB + 3 * kPadBytes, kPadBytes));
  EXPECT_EQ(Bytes(kSideRecordsB + kPadBytes, kPadBytes), std::vector<uint8_t>(kPadBytes, 0));
}

TEST_F(ControllerTest, AnUnassignedSideWatchesTheActiveUserWithoutALatch) {
  Ports(-1, -1);
  PutU32(kActiveUserB, 2);
  PutU32(kModeHandlerB, 1);
  for (int i = 0; i < 2; ++i) {
    Tick();
    EXPECT_EQ(Args(B(addr::SetError)), (std::vector<uint32_t>{19, 19}));
    EXPECT_TRUE(CallsTo(B(addr::ActiveUser_Set)).empty());
    EXPECT_EQ(U8(kMissingB), 1);
  }
}

TEST_F(ControllerTest, TheMenusMaskIsAlwaysSet) {
  const struct {
    int32_t p1, p2, active;
    uint32_t mask;
  } cases[] = {
      {-1, -1, 0, 0xFFFFFFFFu},        // neither side has a controller
      {-1, -1, -1, 0xFFFFFFFFu},
      {2, 0, -1, 0xFFFF000Au},         // no active user: set all the same
      {2, 0, 3, 0xFFFF000Au},          // an active user controlling no side
      {3, -1, 3, 0xFFFF0010u},
      {1, 7, 1, 0xFFFF0004u},          // a port outside 0 to 3 adds nothing
      {5, 9, 5, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    Ports(c.p1, c.p2);
    PutU32(kActiveUserB, uint32_t(c.active));
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(addr_b::Native_SetUiControllerMask);
    ASSERT_EQ(CallsTo(B(addr::UIObject_SetWord8)).size(), 1u);
    EXPECT_EQ(CallsTo(B(addr::UIObject_SetWord8))[0].r3(), kInputObject);
    EXPECT_EQ(CallsTo(B(addr::UIObject_SetWord8))[0].r4(), c.mask);
  }
}

// The pads' translation: a pad's keep flag is already clear when its stick is read, and a pad whose direction
// input reads as set gets no directions from its stick (the reads stop at the first set one).
TEST_F(ControllerTest, AHeldDirectionKeepsTheStickOut) {
  constexpr uint32_t kDeadZoneB = 0x82004A48u, kStickOffB = 0x83E389A9u;
  // The stick reader and the digital state maker stay at their release places in this synthetic image B.
  static const guest::CodeRelocation kKept[] = {{addr::Input_MakeDigitalState, addr::Input_MakeDigitalState + 4, 0},
                                                {addr::Input_ReadStick, addr::Input_ReadStick + 4, 0}};
  ASSERT_LT(kKept[0].start, kKept[1].start);
  guest::SetCodeRelocations({kKept, 2});
  Stub(B(addr::Input_IsBlocked), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  std::vector<uint8_t> keep_at_stick;
  Stub(addr::Input_ReadStick, [&keep_at_stick](vela::PPCContext& c, uint8_t* b) {
    const uint32_t pad = c.r3.u32 / 16;
    keep_at_stick.push_back(vela::Load8(b, kPortRecordsB + kPadBytes * pad + 152));
    vela::StoreFloat(b, c.r5.u32, 1.0f);
  });
  Stub(addr::Input_MakeDigitalState, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x101; });
  // Pad i holds its direction 0x84 + i (pad 3 none).
  Stub(B(addr::Input_ReadButtonState), [](vela::PPCContext& c, uint8_t*) {
    const uint32_t code = c.r3.u32;
    c.r3.u64 = code >= 0x80 && (code - 0x80) / 16 < 3 && (code - 0x80) % 16 == 4 + (code - 0x80) / 16 ? 1 : 0;
  });
  Stub(B(addr::Input_IsButtonDown), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(B(addr::Input_SetControlState));
  PutFloat(kDeadZoneB, 0.5f);
  PutU8(kStickOffB, 0);
  for (uint32_t pad = 0; pad < 4; ++pad) PutU8(kPortRecordsB + kPadBytes * pad + 152, 1);
  ctx().r1.u64 = kStackTop;
  ClearCalls();
  CallGuest(addr_b::PadInput_Translate);
  guest::ResetCodeRelocations();
  EXPECT_EQ(keep_at_stick, (std::vector<uint8_t>{0, 0, 0, 0}));
  // The reads right after each pad's stick: its direction inputs in order, up to the first set one.
  std::vector<std::vector<uint32_t>> reads;
  const auto& calls = Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].target != addr::Input_ReadStick) continue;
    reads.emplace_back();
    for (size_t j = i + 1; j < calls.size() && calls[j].target == B(addr::Input_ReadButtonState); ++j) {
      reads.back().push_back(calls[j].r3());
    }
  }
  EXPECT_EQ(reads, (std::vector<std::vector<uint32_t>>{
                       {0x84}, {0x94, 0x95}, {0xA4, 0xA5, 0xA6}, {0xB4, 0xB5, 0xB6, 0xB7}}));
  for (const auto& c : CallsTo(B(addr::Input_SetControlState))) EXPECT_GE(c.r4(), 0xB0u);  // pad 3 only
}

}  // namespace
