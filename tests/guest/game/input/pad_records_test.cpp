// The four controllers' pad records on synthetic input-layer answers: the block test, the stick reader, the
// control-state setter and the two button-state queries stubbed, the stick and button tables laid out.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "guest/game/input/routines.h"
#include "tests/support/guest_fixture.h"

namespace pad_records_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kPads = 0x83CD6560u, kRecord = 156;
constexpr uint32_t kAssignments = 0x83C31DD8u;
constexpr uint32_t kButtonsTable = 0x8200B110u, kBitsTable = 0x8200B130u;
constexpr uint32_t kZero = 0x82000AA0u, kDeadZone = 0x82004A48u, kScale = 0x8200B52Cu, kTurn = 0x82004A44u;
constexpr uint32_t kBounds[8] = {0x8200B528u, 0x8200B520u, 0x8200B51Cu, 0x8200B518u,
                                 0x8200B514u, 0x8200B510u, 0x8200B50Cu, 0x8200B524u};
constexpr uint32_t kCurrentInput = 0x83E3A044u, kInputObject = 0x41300000u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kStickOff = 0x83E38489u;

uint32_t Pad(uint32_t i) { return kPads + kRecord * i; }

class PadRecordsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_input);
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    Stub(addr::Input_ReadStick, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(Float(c.r4.u32), -1.0f);  // both outputs start at the idle level
      EXPECT_EQ(Float(c.r5.u32), -1.0f);
      if (c.r3.u32 == stick_code_) {
        PutFloat(c.r4.u32, angle_);
        PutFloat(c.r5.u32, magnitude_);
      }
    });
    Stub(addr::Input_SetControlState, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kInputObject);
      EXPECT_EQ(c.r5.u32, 0x20000001u);
      state_.insert(c.r4.u32);
    });
    Stub(addr::Input_ReadButtonState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = state_.count(c.r3.u32) != 0 ? 1 : 0; });
    Stub(addr::Input_IsButtonDown,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = down_.count(c.r3.u32) != 0 ? 7 : 0; });
    PutFloat(kZero, -1.0f);
    PutFloat(kDeadZone, 0.25f);
    PutFloat(kScale, 2.0f);
    PutFloat(kTurn, 360.0f);
    const float bounds[8] = {22.5f, 67.5f, 112.5f, 157.5f, 202.5f, 247.5f, 292.5f, 337.5f};
    for (int k = 0; k < 8; ++k) PutFloat(kBounds[k], bounds[k]);
    for (uint32_t j = 0; j < 8; ++j) PutU32(kButtonsTable + 4 * j, 136 + j);
    for (uint32_t k = 0; k < 7; ++k) PutU32(kBitsTable + 4 * k, 0x10u << k);
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 8; ++j) PutU32(kAssignments + 100 * i + 0x34 + 4 * j, 0xFFFFFFFFu);
    PutU32(kCurrentInput, kInputObject);
    ctx().r1.u64 = kStackTop;
  }
  void Update() {
    ClearCalls();
    CallGuest(addr::PadRecords_Update);
  }
  std::vector<uint32_t> Sent() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Input_SetControlState)) out.push_back(c.r4());
    return out;
  }

  uint64_t blocked_ = 0;
  uint32_t stick_code_ = 0xFFFF;
  float angle_ = 0, magnitude_ = 0;
  std::set<uint32_t> state_, down_;
};

TEST_F(PadRecordsTest, EachUpdateRestartsTheRecordsAndCollectsTheirBits) {
  for (uint32_t i = 0; i < 4; ++i) {
    PutU32(Pad(i) + 8, 0x1000 + i);
    PutU32(Pad(i) + 16, 0xFFFF);
  }
  state_ = {16 * 1 + 130, 16 * 1 + 132};  // pad 1: start and up now
  down_ = {16 * 3 + 135, 16 * 3 + 131};   // pad 3: left and the second button held
  const auto before = Snapshot();
  Update();
  EXPECT_EQ(U32(Pad(0) + 12), 0x1000u);
  EXPECT_EQ(U32(Pad(0) + 8), 0u);
  EXPECT_EQ(U32(Pad(0) + 16), 0u);
  EXPECT_EQ(U32(Pad(1) + 8), 0x8002u);
  EXPECT_EQ(U32(Pad(1) + 12), 0x1001u);
  EXPECT_EQ(U32(Pad(3) + 16), 0x4004u);
  EXPECT_EQ(U32(Pad(3) + 8), 0u);
  EXPECT_TRUE(before.ChangesOutside({{Pad(0) + 8, 12}, {Pad(1) + 8, 12}, {Pad(2) + 8, 12}, {Pad(3) + 8, 12},
                                     {kStackTop - kStackSize, kStackSize}}).empty());
  // Per pad: the stick, the six fixed controls held, the six fixed controls now.
  std::vector<uint32_t> want = {addr::Input_IsBlocked};
  for (int i = 0; i < 4; ++i) {
    want.push_back(addr::Input_ReadStick);
    for (int k = 0; k < 6; ++k) want.push_back(addr::Input_IsButtonDown);
    for (int k = 0; k < 6; ++k) want.push_back(addr::Input_ReadButtonState);
  }
  std::vector<uint32_t> targets;
  for (const auto& c : Calls()) targets.push_back(c.target);
  EXPECT_EQ(targets, want);
  const uint32_t fixed[6] = {132, 133, 134, 135, 130, 131};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Calls()[2 + 13 * 2 + k].r3(), 32 + fixed[k]);
  EXPECT_EQ(Calls()[1 + 13 * 3].r3(), 48u + 128);
}

TEST_F(PadRecordsTest, AKeptRecordAddsTheNewBitsOnceAndThenRestartsAgain) {
  PutU32(Pad(2) + 8, 0x2);
  PutU32(Pad(2) + 12, 0x55);
  PutU32(Pad(2) + 16, 0x8000);
  PutU8(Pad(2) + 152, 1);
  state_ = {32 + 133};
  Update();
  EXPECT_EQ(U32(Pad(2) + 8), 0x3u);
  EXPECT_EQ(U32(Pad(2) + 12), 0x55u);
  EXPECT_EQ(U32(Pad(2) + 16), 0x8000u);
  EXPECT_EQ(U8(Pad(2) + 152), 0);
  Update();
  EXPECT_EQ(U32(Pad(2) + 12), 0x3u);
  EXPECT_EQ(U32(Pad(2) + 8), 0x1u);
  EXPECT_EQ(U32(Pad(2) + 16), 0u);
}

TEST_F(PadRecordsTest, WhileInputIsHeldBackTheRecordsKeepTheirContents) {
  struct Case {
    uint64_t blocked;
    uint8_t mode;
    uint32_t byte;  // a flag byte set, 0 = none
    uint32_t pending_level;
  };
  const Case cases[] = {
      {1, 1, 0, 0},           {0, 1, 0x83E38488u, 0}, {0, 3, 0x83C27BA0u, 0}, {0, 3, 0x83E37F80u, 0},
      {0, 3, 0x83E37F7Fu, 0}, {0, 3, 0x83E37F7Cu, 0}, {0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    blocked_ = c.blocked;
    PutU8(kGameMode, c.mode);
    if (c.byte != 0) PutU8(c.byte, 1);
    PutU32(0x83E37F74u, c.pending_level);
    PutU32(Pad(0) + 8, 0x77);
    const auto before = Snapshot();
    Update();
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
    EXPECT_TRUE(CallsTo(addr::Input_ReadStick).empty());
    if (c.byte != 0) PutU8(c.byte, 0);
  }
  // The pause flag holds input back only while its release flag is clear; outside online play the flags
  // are the block test's to judge, and a pending level of 0 or below holds nothing.
  blocked_ = 0;
  PutU8(kGameMode, 3);
  PutU8(0x83E37F7Cu, 1);
  PutU8(0x83E37F7Du, 1);
  PutU32(0x83E37F74u, 0xFFFFFFFFu);
  Update();
  EXPECT_EQ(CallsTo(addr::Input_ReadStick).size(), 4u);
  PutU8(kGameMode, 1);
  PutU8(0x83C27BA0u, 1);
  Update();
  EXPECT_EQ(CallsTo(addr::Input_ReadStick).size(), 4u);
}

TEST_F(PadRecordsTest, TheSticksSectorSendsItsDirectionsWhichTheButtonTestsThenSee) {
  struct Case {
    float angle;  // before the scale of 2
    std::vector<uint32_t> codes;
    uint32_t bits;
  };
  const Case cases[] = {
      {0.0f, {133}, 0x1},          {11.25f, {133}, 0x1},        {20.0f, {133, 134}, 0x9},  {45.0f, {134}, 0x8},
      {56.25f, {134}, 0x8},        {70.0f, {134, 132}, 0xA},    {90.0f, {132}, 0x2},       {110.0f, {132, 135}, 0x6},
      {135.0f, {135}, 0x4},        {160.0f, {135, 133}, 0x5},   {168.75f, {135, 133}, 0x5}, {169.0f, {133}, 0x1},
      {-45.0f, {135}, 0x4},        // -90 wraps to 270
  };
  stick_code_ = 16 * 1 + 128;
  magnitude_ = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    angle_ = c.angle;
    state_.clear();
    Update();
    std::vector<uint32_t> want;
    for (uint32_t code : c.codes) want.push_back(16 + code);
    EXPECT_EQ(Sent(), want);
    EXPECT_EQ(U32(Pad(1) + 8), c.bits);
  }
}

TEST_F(PadRecordsTest, AStickInsideTheDeadZoneOrWithTheStickOffSendsNothing) {
  stick_code_ = 128;
  angle_ = 45.0f;
  magnitude_ = 0.25f;  // not above the dead zone
  Update();
  EXPECT_TRUE(Sent().empty());
  magnitude_ = 0.5f;
  PutU8(kStickOff, 1);
  Update();
  EXPECT_TRUE(Sent().empty());
  PutU8(kStickOff, 0);
  Update();
  EXPECT_EQ(Sent(), std::vector<uint32_t>{134});
}

TEST_F(PadRecordsTest, ATurnThatCannotRaiseTheAngleLeavesItWhereItIs) {
  stick_code_ = 128;
  magnitude_ = 0.5f;
  angle_ = -45.0f;
  PutFloat(kTurn, 0.0f);
  Update();
  EXPECT_EQ(Sent(), std::vector<uint32_t>{133});  // -90 is not above the first bound
}

TEST_F(PadRecordsTest, AssignedButtonsGiveTheirActionsBitsAndOthersNothing) {
  const uint32_t pad = 2, assignments = kAssignments + 100 * pad + 0x34;
  const uint32_t words[8] = {0, 6, 7, 0xFFFFFFFFu, 3, 0x80000000u, 2, 1};
  for (uint32_t j = 0; j < 8; ++j) PutU32(assignments + 4 * j, words[j]);
  for (uint32_t j = 0; j < 8; ++j) {
    down_.insert(32 + 136 + j);
    if (j % 2 == 0) state_.insert(32 + 136 + j);
  }
  Update();
  // Held: buttons 0, 1, 4, 6, 7 (actions 0, 6, 3, 2, 1); now: buttons 0, 4, 6.
  EXPECT_EQ(U32(Pad(pad) + 16), 0x10u | 0x400u | 0x80u | 0x40u | 0x20u);
  EXPECT_EQ(U32(Pad(pad) + 8), 0x10u | 0x80u | 0x40u);
  std::vector<uint32_t> asked;
  for (const auto& c : CallsTo(addr::Input_IsButtonDown))
    if (c.r3() >= 32 + 136 && c.r3() < 32 + 136 + 8) asked.push_back(c.r3() - 32 - 136);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 4, 6, 7}));
}

TEST_F(PadRecordsTest, TheCodeTableAndTheDigitalState) {
  Stub(addr::Input_SetCodeTable);
  ClearCalls();
  CallGuest(addr::GameInput_SetCodeTable);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x8200B150u);
  EXPECT_EQ(Calls()[0].r4(), 239u);
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
  for (uint64_t v : {1ull, 0x80000000ull, 0x100000000ull, 0ull}) {
    EXPECT_EQ(CallWith(addr::Input_MakeDigitalState, {v}), (uint32_t(v) != 0 ? 0x20000001u : 0x20000000u));
  }
}

}  // namespace pad_records_test
