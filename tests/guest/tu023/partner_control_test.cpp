// The partner control of game mode 2 in both images on a synthetic work RAM: the main player and the partner
// in A6 and A4, each partner-control mode, the join test of mode 0 that the Title Update changed (it refuses
// the main side's controller where the release refuses the active user's), a second controller taking the
// partner side, the flag word and the counters. The three mode-2 services run as the release builds them,
// at their image B places in image B.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/game/input/routines.h"
#include "guest/game/natives/routines.h"
#include "guest/native_services/routines.h"
#include "guest/tu023/partner/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kMain = kWorkRam + 0x700, kPartner = kWorkRam + 0xB00;  // with the main side byte 0
constexpr uint32_t kPorts = 0x83A37C08u;                                   // the same in both images
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The game's data as each image keeps it.
struct Places {
  uint32_t main_side, record, flags, active_user, a6, a4, work_ram_word;
};
constexpr Places kReleasePlaces{0x83CA294Eu, 0x83CD5128u, 0x83CA6CA0u, 0x83A38770u,
                                0x83CD52D8u, 0x83CD52E0u, 0x83E09CC0u};
constexpr Places kTitleUpdatePlaces{0x83CA2E66u, 0x83CD5640u, 0x83CA71B8u, 0x83A387E8u,
                                    0x83CD57F0u, 0x83CD57F8u, 0x83E0A1D8u};

// The player fields and record fields read or written.
constexpr uint32_t kVersionFlag = 0x382, kButtons = 0x390, kStick = 0x3A4, kAltVersion = 0x3B6, kCombo = 0x1F4;
constexpr uint32_t kMode = 4, kOption = 0x18, kComboWord = 0x14, kBestCombo = 0x16;

class PartnerControlTest : public GuestTest, public ::testing::WithParamInterface<guest::Image> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(GetParam());
    if (InB()) {
      InstallTable(guest::routine_lists::tu023_partner_image_b);
    } else {
      InstallTable(guest::routine_lists::native_services);
    }
    Stub(B(addr::Input_FindJoinController), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found_; });
    Stub(B(addr::Live_RequireSignIn), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = accepted_; });
    Services(true);
    PutU32(P().work_ram_word, kWorkRam);
    PutU32(kPorts, kNone);
    PutU32(kPorts + 4, kNone);
    PutU32(P().active_user, kNone);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  bool InB() const { return GetParam() == guest::Image::TitleUpdate023; }
  const Places& P() const { return InB() ? kTitleUpdatePlaces : kReleasePlaces; }
  static uint32_t B(uint32_t release) { return guest::CodeAddressInImage(release); }
  uint32_t Record() const { return P().record; }

  // The three mode-2 services: the release routines (recorded), or recording stubs that do nothing.
  void Services(bool real) {
    const auto forward = [real](vela::PPCFunc* fn) {
      return [real, fn](vela::PPCContext& c, uint8_t* b) {
        if (real) fn(c, b);
      };
    };
    Stub(B(addr::Mode2_PartnerHoldInput), forward(&guest::DummyControl_HoldInput));
    Stub(B(addr::Mode2_PartnerReaction), forward(&guest::DummyControl_UpdateRecovery));
    Stub(B(addr::Mode2_UpdateCounters), forward(&guest::DummyControl_UpdateGuard));
  }
  void Frame() {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(InB() ? addr_b::Mode2_ControlPartner : addr::DummyControl_Update);
  }
  uint32_t A(uint32_t which) const { return U32(which); }
  std::vector<uint32_t> ServiceCalls() const {
    std::vector<uint32_t> out;
    for (const uint32_t t : Targets(Calls())) {
      if (t != B(addr::Input_FindJoinController) && t != B(addr::Live_RequireSignIn)) out.push_back(t);
    }
    return out;
  }
  uint32_t found_ = kNone, accepted_ = 1;
  std::unique_ptr<ImageScope> scope_;
};

INSTANTIATE_TEST_SUITE_P(BothImages, PartnerControlTest, ::testing::ValuesIn(pugil::testing::kBothImages),
                         [](const ::testing::TestParamInfo<guest::Image>& info) {
                           return info.param == guest::Image::TitleUpdate023 ? "TitleUpdate" : "Release";
                         });

TEST_P(PartnerControlTest, TheRoutineAndItsServicesStandAtTheirImagesPlaces) {
  if (InB()) {
    EXPECT_EQ(B(addr::DummyControl_Update), addr_b::Mode2_ControlPartner);
    EXPECT_EQ(addr_b::Mode2_ControlPartner, 0x823B9A50u);
    EXPECT_EQ(B(addr::Mode2_PartnerHoldInput), 0x823B93E8u);
    EXPECT_EQ(B(addr::Mode2_PartnerReaction), 0x823B9460u);
    EXPECT_EQ(B(addr::Mode2_UpdateCounters), 0x823B9648u);
  } else {
    EXPECT_EQ(addr::Mode2_ControlPartner, 0x823B9B10u);
    EXPECT_EQ(addr::Mode2_PartnerHoldInput, 0x823B94A8u);
    EXPECT_EQ(addr::Mode2_PartnerReaction, 0x823B9520u);
    EXPECT_EQ(addr::Mode2_UpdateCounters, 0x823B9708u);
  }
}

// A6 holds the main player and A4 the partner on return; the partner's version flag is set.
TEST_P(PartnerControlTest, TheMainSideByteChoosesTheMainPlayerAndThePartner) {
  const struct {
    uint8_t side;
    uint32_t main, partner;
  } cases[] = {{0, kMain, kPartner}, {1, kPartner, kMain}, {0x80, kPartner, kMain}};
  for (const auto& c : cases) {
    PutU8(P().main_side, c.side);
    PutU8(Record() + kMode, 7);  // no partner control: only the common steps
    PutU8(c.partner + kVersionFlag, 0);
    PutU8(c.main + kVersionFlag, 0);
    Frame();
    EXPECT_EQ(A(P().a6), c.main) << int(c.side);
    EXPECT_EQ(A(P().a4), c.partner) << int(c.side);
    EXPECT_EQ(U8(c.partner + kVersionFlag), 1) << int(c.side);
    EXPECT_EQ(U8(c.main + kVersionFlag), 0) << int(c.side);
  }
}

// Modes 1 to 3 clear the partner's buttons and stick every frame, then the held input and the reaction run
// on the record; every mode ends with the counters.
TEST_P(PartnerControlTest, ModesOneToThreeClearThePartnersInputsBeforeTheServices) {
  const struct {
    uint8_t mode;
    uint16_t buttons;  // as the release hold-input service leaves them
  } cases[] = {{1, 0}, {2, 0x0004}, {3, 0x0008}};
  for (const auto& c : cases) {
    PutU8(Record() + kMode, c.mode);
    PutU16(kPartner + kButtons, 0xF773);
    PutU16(kPartner + kStick, 0x0F0F);
    found_ = 2;
    Frame();
    EXPECT_EQ(U16(kPartner + kButtons), c.buttons) << int(c.mode);
    EXPECT_EQ(U16(kPartner + kStick), 0) << int(c.mode);
    EXPECT_EQ(ServiceCalls(), (std::vector<uint32_t>{B(addr::Mode2_PartnerHoldInput), B(addr::Mode2_PartnerReaction),
                                                      B(addr::Mode2_UpdateCounters)}))
        << int(c.mode);
    for (const auto& call : Calls()) EXPECT_EQ(call.r3(), Record()) << int(c.mode);
    EXPECT_TRUE(CallsTo(B(addr::Input_FindJoinController)).empty()) << int(c.mode);
    EXPECT_EQ(U32(kPorts + 4), kNone);
  }
}

// The join test of mode 0: the release refuses the active user's controller, the Title Update the
// controller the main side already has; neither takes -1, and a refused sign-in leaves the side open.
TEST_P(PartnerControlTest, ModeZeroRefusesOneControllerByImage) {
  struct Case {
    uint32_t main_port, active_user, found, accepted;
    bool asks_a, asks_b;  // Live_RequireSignIn is called for the controller found
  };
  const Case cases[] = {
      {1, 0, 0, 1, false, true},         // the active user's controller: joins in the Title Update only
      {1, 0, 1, 1, true, false},         // the main side's controller: joins in the release only
      {kNone, 0, 0, 1, false, true},     // the main side has none: any controller found may join
      {kNone, 0, 3, 1, true, true},
      {1, 0, kNone, 1, false, false},    // nothing pressed
      {kNone, kNone, kNone, 1, false, false},
      {1, 0, 2, 0, true, true},          // not signed in: the side stays open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.main_port << " " << c.active_user << " " << c.found);
    PutU32(kPorts, c.main_port);
    PutU32(kPorts + 4, kNone);
    PutU32(P().active_user, c.active_user);
    found_ = c.found;
    accepted_ = c.accepted;
    Frame();
    ASSERT_EQ(CallsTo(B(addr::Input_FindJoinController)).size(), 1u);
    const bool asks = InB() ? c.asks_b : c.asks_a;
    const auto sign_ins = CallsTo(B(addr::Live_RequireSignIn));
    ASSERT_EQ(sign_ins.size(), asks ? 1u : 0u);
    if (asks) {
      EXPECT_EQ(sign_ins[0].r3(), 0u);
      EXPECT_EQ(sign_ins[0].r4(), c.found);
    }
    EXPECT_EQ(U32(kPorts + 4), asks && c.accepted ? c.found : kNone);
    EXPECT_EQ(U32(kPorts), c.main_port);
    EXPECT_EQ(U32(P().active_user), c.active_user);
    EXPECT_EQ(ServiceCalls(), std::vector<uint32_t>{B(addr::Mode2_UpdateCounters)});
  }
}

// With the main side byte set the roles swap: the test compares with side 2's controller and fills side 1's.
TEST_P(PartnerControlTest, ModeZeroOnTheSecondSideComparesWithSideTwo) {
  PutU8(P().main_side, 1);
  PutU32(kPorts + 4, 2);
  PutU32(P().active_user, 0);
  found_ = 2;
  Frame();
  const bool b = InB();
  EXPECT_EQ(CallsTo(B(addr::Live_RequireSignIn)).size(), b ? 0u : 1u);
  EXPECT_EQ(U32(kPorts), b ? kNone : 2u);
  found_ = 0;  // the active user's controller: side 1 is still open in the Title Update only
  Frame();
  EXPECT_EQ(CallsTo(B(addr::Live_RequireSignIn)).size(), b ? 1u : 0u);
  EXPECT_EQ(U32(kPorts), b ? 0u : 2u);
  EXPECT_EQ(U32(kPorts + 4), 2u);
}

// A second controller takes the partner side once it shows a join input and its user signs in; from then on
// the side keeps it and no search is made.
TEST_P(PartnerControlTest, ASecondControllerTakesThePartnerSideAndKeepsIt) {
  PutU32(kPorts, 0);
  PutU32(P().active_user, 0);
  found_ = kNone;
  Frame();
  EXPECT_EQ(CallsTo(B(addr::Input_FindJoinController)).size(), 1u);
  found_ = 3;
  accepted_ = 0;
  Frame();
  EXPECT_EQ(CallsTo(B(addr::Live_RequireSignIn)).size(), 1u);
  EXPECT_EQ(U32(kPorts + 4), kNone);
  accepted_ = 1;
  Frame();
  EXPECT_EQ(U32(kPorts + 4), 3u);
  found_ = 2;
  Frame();
  EXPECT_TRUE(CallsTo(B(addr::Input_FindJoinController)).empty());
  EXPECT_TRUE(CallsTo(B(addr::Live_RequireSignIn)).empty());
  EXPECT_EQ(U32(kPorts + 4), 3u);
  EXPECT_EQ(U32(kPorts), 0u);
}

// Mode 4 makes no search; a partner of the other version keeps its flag and sends the record back to mode 0
// for the next frame, any other partner has its version flag cleared.
TEST_P(PartnerControlTest, ModeFourFallsBackToModeZeroForThePartnersOtherVersion) {
  PutU8(Record() + kMode, 4);
  found_ = 2;
  Frame();
  EXPECT_EQ(U8(Record() + kMode), 4);
  EXPECT_EQ(U8(kPartner + kVersionFlag), 0);
  EXPECT_TRUE(CallsTo(B(addr::Input_FindJoinController)).empty());
  PutU8(kPartner + kAltVersion, 1);
  Frame();
  EXPECT_EQ(U8(Record() + kMode), 0);
  EXPECT_EQ(U8(kPartner + kVersionFlag), 1);
  EXPECT_TRUE(CallsTo(B(addr::Input_FindJoinController)).empty());
  EXPECT_EQ(ServiceCalls(), std::vector<uint32_t>{B(addr::Mode2_UpdateCounters)});
  Frame();  // mode 0 from this frame
  EXPECT_EQ(CallsTo(B(addr::Input_FindJoinController)).size(), 1u);
  EXPECT_EQ(U32(kPorts + 4), 2u);
}

// Bit 0 of the flag word follows the record's option byte every frame. Modes 0 and 4 clear the rest of the
// word in the Title Update and only bit 1 in the release; the other modes keep what the services left.
TEST_P(PartnerControlTest, TheFlagWordFollowsTheOptionByte) {
  Services(false);
  const struct {
    uint8_t mode, option;
    uint32_t release, title_update;
  } cases[] = {
      {0, 1, 0xF0F0F0F5u, 0x00000001u}, {0, 0, 0xF0F0F0F4u, 0x00000000u}, {4, 1, 0xF0F0F0F5u, 0x00000001u},
      {4, 0, 0xF0F0F0F4u, 0x00000000u}, {1, 1, 0xF0F0F0F7u, 0xF0F0F0F7u}, {3, 0, 0xF0F0F0F6u, 0xF0F0F0F6u},
      {5, 1, 0xF0F0F0F7u, 0xF0F0F0F7u}, {0xFF, 0, 0xF0F0F0F6u, 0xF0F0F0F6u},
  };
  for (const auto& c : cases) {
    PutU8(Record() + kMode, c.mode);
    PutU8(Record() + kOption, c.option);
    PutU32(kPorts + 4, 1);  // mode 0 makes no search
    PutU32(P().flags, 0xF0F0F0F6u);
    Frame();
    EXPECT_EQ(U32(P().flags), InB() ? c.title_update : c.release) << int(c.mode) << " " << int(c.option);
  }
}

// The counters service runs on the record with the partner in A4 in every mode.
TEST_P(PartnerControlTest, TheCountersFollowThePartner) {
  for (const uint8_t mode : {0, 1, 4, 9}) {
    PutU8(Record() + kMode, mode);
    PutU8(kPartner + kCombo, uint8_t(10 + mode));
    PutU16(Record() + kBestCombo, 0);
    Frame();
    EXPECT_EQ(U16(Record() + kComboWord), 10 + mode) << int(mode);
    EXPECT_EQ(U16(Record() + kBestCombo), 10 + mode) << int(mode);
    EXPECT_EQ(U16(kMain + 0x2C), 144) << int(mode);  // and it refills the main player every frame
  }
}

// What the routine writes itself: the two arcade registers, the partner's version flag, the flag word and the
// partner side's controller.
TEST_P(PartnerControlTest, ModeZeroWritesOnlyTheRegistersTheFlagsAndThePartnersController) {
  Services(false);
  PutU32(kPorts, 1);
  PutU32(P().active_user, 0);
  PutU32(P().flags, 0x10u);
  PutU8(Record() + kOption, 1);
  found_ = InB() ? 0 : 2;
  const auto before = Snapshot();
  Frame();
  EXPECT_EQ(U32(kPorts + 4), found_);
  const auto outside = before.ChangesOutside({{P().a6, 4},
                                              {P().a4, 4},
                                              {kPartner + kVersionFlag, 1},
                                              {P().flags, 4},
                                              {kPorts + 4, 4},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

// In mode 2 the routine itself writes the partner's two input words besides the registers and flags; in
// mode 4 with the other version the record's mode byte, and no controller.
TEST_P(PartnerControlTest, ModesTwoAndFourWriteOnlyTheirFields) {
  Services(false);
  PutU32(P().flags, 0x10u);
  PutU8(Record() + kMode, 2);
  PutU16(kPartner + kButtons, 0x0770);
  PutU16(kPartner + kStick, 0x0003);
  PutU16(kPartner + kButtons + 2, 0x0770);  // the previous frame's buttons stay
  auto before = Snapshot();
  Frame();
  auto outside = before.ChangesOutside({{P().a6, 4},
                                        {P().a4, 4},
                                        {kPartner + kVersionFlag, 1},
                                        {kPartner + kButtons, 2},
                                        {kPartner + kStick, 2},
                                        {P().flags, 4},
                                        {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  EXPECT_EQ(U16(kPartner + kButtons), 0);
  EXPECT_EQ(U16(kPartner + kButtons + 2), 0x0770);

  PutU8(Record() + kMode, 4);
  PutU8(kPartner + kAltVersion, 1);
  PutU8(kPartner + kVersionFlag, 0);
  PutU32(P().flags, 0x10u);
  before = Snapshot();
  Frame();
  outside = before.ChangesOutside({{P().a6, 4},
                                   {P().a4, 4},
                                   {kPartner + kVersionFlag, 1},
                                   {Record() + kMode, 1},
                                   {P().flags, 4},
                                   {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  EXPECT_EQ(U8(Record() + kMode), 0);
}

}  // namespace
