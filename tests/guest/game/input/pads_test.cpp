// The controller helpers on synthetic pad records, with the platform's pad queries, the error raiser and the
// active user's setter stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "guest/game/input/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kPorts = 0x83CD6560u, kSides = 0x83CD62F0u, kRecord = 156;
constexpr uint32_t kSidePorts = 0x83A37C08u, kMissing = 0x83C27BA0u, kModeHandler = 0x83C1A820u;
constexpr uint32_t kActiveUser = 0x83A38770u, kInputObject = 0x8480BD30u, kFast = 0x83E09DB0u;
constexpr uint32_t kObject = 0x40001000u;

class PadsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_input);
    Stub(addr::Input_GetController, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = connected_.count(c.r3.u32) != 0 ? 0x40002000u + c.r3.u32 : 0;
    });
    Stub(addr::Input_IsButtonDown,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = down_.count(c.r3.u32) != 0 ? 1 : 0; });
    Stub(addr::SetError);
    Stub(addr::ActiveUser_Set);
    PutWords(kSidePorts, {0xFFFFFFFFu, 0xFFFFFFFFu});
    PutU32(kActiveUser, 0xFFFFFFFFu);
    ctx().r1.u64 = kStackTop;
  }
  uint32_t Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
    return ctx().r3.u32;
  }
  void FillPort(uint32_t port, uint8_t seed) {
    std::vector<uint8_t> bytes(kRecord);
    for (uint32_t i = 0; i < kRecord; ++i) bytes[i] = uint8_t(seed + i);
    PutBytes(kPorts + kRecord * port, bytes);
  }
  std::vector<uint32_t> ButtonCodesAsked() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Input_IsButtonDown)) out.push_back(c.r3());
    return out;
  }

  std::set<uint32_t> connected_ = {0, 1, 2, 3};
  std::set<uint32_t> down_;
};

TEST_F(PadsTest, SidesWithPortsGetACopyOfTheirPortRecords) {
  FillPort(2, 0x10);
  FillPort(0, 0x80);
  PutWords(kSidePorts, {2, 0});
  PutU8(kMissing, 1);
  const auto snap = Snapshot();
  Run(addr::Input_UpdateSidePads);
  EXPECT_EQ(Bytes(kSides, kRecord), Bytes(kPorts + 2 * kRecord, kRecord));
  EXPECT_EQ(Bytes(kSides + kRecord, kRecord), Bytes(kPorts, kRecord));
  EXPECT_EQ(U8(kMissing), 0);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].r3(), 2u);
  EXPECT_EQ(Calls()[1].r3(), 0u);
  EXPECT_TRUE(
      snap.ChangesOutside({{kSides, 2 * kRecord}, {kMissing, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(PadsTest, ASideWithoutPortOrActiveUserReadsAsZeros) {
  FillPort(0, 0x33);
  PutBytes(kSides, std::vector<uint8_t>(2 * kRecord, 0xEE));
  Run(addr::Input_UpdateSidePads);
  EXPECT_EQ(Bytes(kSides, 2 * kRecord), std::vector<uint8_t>(2 * kRecord, 0));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PadsTest, AMissingControllerRaisesTheErrorOnlyWhileAModeRuns) {
  struct Case {
    bool mode;
    int32_t port;  // side 0's port; -1 uses the active user 3
  };
  for (const Case& k : {Case{true, 1}, Case{false, 1}, Case{true, -1}, Case{false, -1}}) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " port " << k.port);
    connected_ = {0, 2};
    PutU32(kModeHandler, k.mode ? 0x82100000u : 0);
    PutWords(kSidePorts, {uint32_t(k.port), 0xFFFFFFFFu});
    PutU32(kActiveUser, 3);
    PutBytes(kSides, std::vector<uint8_t>(2 * kRecord, 0xEE));
    FillPort(1, 0x40);
    Run(addr::Input_UpdateSidePads);
    EXPECT_EQ(U8(kMissing), 1);
    const auto errors = CallsTo(addr::SetError);
    ASSERT_EQ(errors.size(), k.mode ? 2u : 0u);  // both sides fall back on the missing active user's pad
    for (const auto& e : errors) {
      EXPECT_EQ(e.r3(), 19u);
      EXPECT_EQ(e.r4(), 100u);
    }
    const auto made_active = CallsTo(addr::ActiveUser_Set);
    if (k.mode && k.port == 1) {
      ASSERT_EQ(made_active.size(), 1u);
      EXPECT_EQ(made_active[0].r3(), 2u);
    } else {
      EXPECT_TRUE(made_active.empty());
    }
    // A side with a port is copied in every case; a side on the active user keeps its record.
    if (k.port == 1)
      EXPECT_EQ(Bytes(kSides, kRecord), Bytes(kPorts + kRecord, kRecord));
    else
      EXPECT_EQ(Bytes(kSides, kRecord), std::vector<uint8_t>(kRecord, 0xEE));
    EXPECT_EQ(Bytes(kSides + kRecord, kRecord), std::vector<uint8_t>(kRecord, 0xEE));
  }
}

TEST_F(PadsTest, HeldDirectionsRepeatAfterTheLimit) {
  struct Case {
    uint8_t fast;
    uint16_t held;
    uint32_t now, before;
    uint16_t held_after;
    uint16_t repeated_after;
    uint32_t pressed_after;
  };
  const Case cases[] = {
      {0, 15, 0x25, 0x15, 16, 0x7777, 0x100},  // reaches 16: no repeat yet
      {0, 16, 0x25, 0x15, 0, 0x5, 0x105},      // the step to 17 reports the directions
      {1, 8, 0x23, 0x13, 0, 0x3, 0x103},       // fast: the step to 9
      {1, 7, 0x23, 0x13, 8, 0x7777, 0x100},
      {0, 16, 0x20, 0x10, 0, 0x0, 0x100},  // nothing held: the counter runs, nothing new
      {0, 9, 0x2, 0x1, 0, 0x7777, 0x100},  // a change restarts the count
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "held " << k.held << " fast " << int(k.fast));
    PutU8(kFast, k.fast);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t r = kSides + kRecord * s;
      PutU32(r + 8, k.now);
      PutU32(r + 12, k.before);
      PutU32(r + 16, 0x100);
      PutU16(r + 28, 0x7777);
      PutU16(r + 30, k.held);
    }
    const auto snap = Snapshot();
    Run(addr::Input_RepeatHeldDirections);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t r = kSides + kRecord * s;
      EXPECT_EQ(U16(r + 30), k.held_after);
      EXPECT_EQ(U16(r + 28), k.repeated_after);
      EXPECT_EQ(U32(r + 16), k.pressed_after);
    }
    EXPECT_TRUE(snap.ChangesOutside({{kSides, 2 * kRecord}}).empty());
  }
}

TEST_F(PadsTest, StartAndAnyButtonFindTheLowestUser) {
  EXPECT_EQ(Run(addr::Input_FindPressingUser), 0xFFFFFFFFu);
  EXPECT_EQ(ButtonCodesAsked(), (std::vector<uint32_t>{130, 146, 162, 178}));
  down_ = {130 + 16 * 2, 130 + 16 * 1};
  EXPECT_EQ(Run(addr::Input_FindPressingUser), 1u);

  down_.clear();
  EXPECT_EQ(Run(addr::Input_FindUserPressingAny), 0xFFFFFFFFu);
  const std::vector<uint32_t> codes = {132, 133, 134, 135, 130, 136, 137, 139, 140, 4219, 4220, 4227, 4228};
  std::vector<uint32_t> want;
  for (uint32_t u = 0; u < 4; ++u)
    for (uint32_t c : codes) want.push_back(c + 16 * u);
  EXPECT_EQ(ButtonCodesAsked(), want);
  down_ = {4228 + 16 * 3, 139 + 16 * 2};
  EXPECT_EQ(Run(addr::Input_FindUserPressingAny), 2u);
  EXPECT_EQ(ButtonCodesAsked().back(), 139u + 32);
}

TEST_F(PadsTest, JoinAndAcceptFollowTheLayoutBitAndNeedTheInputObject) {
  EXPECT_EQ(Run(addr::Input_FindUserPressingJoin), 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::Input_FindUserPressingAccept), 0xFFFFFFFFu);
  EXPECT_TRUE(Calls().empty());
  PutU32(kInputObject, kObject);
  EXPECT_EQ(Run(addr::UIInput_GetObject), kObject);

  PutU32(kObject + 4, 0);
  EXPECT_EQ(Run(addr::Input_FindUserPressingJoin), 0xFFFFFFFFu);
  EXPECT_EQ(ButtonCodesAsked(), (std::vector<uint32_t>{136, 152, 168, 184}));
  EXPECT_EQ(Run(addr::Input_FindUserPressingAccept), 0xFFFFFFFFu);
  EXPECT_EQ(ButtonCodesAsked(), (std::vector<uint32_t>{137, 131, 153, 147, 169, 163, 185, 179}));

  PutU32(kObject + 4, 0x4);
  down_ = {137 + 16};
  EXPECT_EQ(Run(addr::Input_FindUserPressingJoin), 1u);
  EXPECT_EQ(Run(addr::Input_FindUserPressingAccept), 0xFFFFFFFFu);
  down_ = {136 + 48};
  EXPECT_EQ(Run(addr::Input_FindUserPressingAccept), 3u);
  down_ = {131 + 32, 131 + 48};
  EXPECT_EQ(Run(addr::Input_FindUserPressingAccept), 2u);
}

}  // namespace
