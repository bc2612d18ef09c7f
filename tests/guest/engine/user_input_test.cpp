// The user input record: per-pad button words with stick directions, auto-repeat navigation, the active pad
// mask, and the query of which user pressed an action.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Drives the guest input routines against a record built in guest memory, with the layers below
// them stubbed. UserInputTest points the global pointer at kRecord and runs Init; a test then
// fills the tables through Pad and sticks_, calls Update and reads the words back at fixed
// offsets. Stick bits kept in the record carry over from one update to the next, so the order of
// updates within a test matters. TakePressTest needs no record: its two stubs share a set of slot
// codes, one querying it and the other erasing from it.
constexpr uint32_t kUserInputPtr = 0x8480BD30u;
constexpr uint32_t kHeldTable = 0x84818300u, kPressedTable = 0x848182F0u, kReleasedTable = 0x848182E0u;
constexpr uint32_t kGetHeld = 0x82445E98u, kGetPressed = 0x82445E38u, kGetReleased = 0x82445E68u;
constexpr uint32_t kGetEnabled = 0x824357C8u;
constexpr uint32_t kRemap = 0x82435A70u;
constexpr uint32_t kGetStickXY = 0x823F32E0u;
constexpr uint32_t kWasPressed = 0x823F3190u;
constexpr uint32_t kConsumeEdge = 0x823F2EA0u;

// Runs of four words indexed by pad 0 to 3: Held(3) is kRecord + 28 and Pressed(0) follows at
// kRecord + 32. The run at kRecord + 80, between Navigation and Timer, has no helper and keeps
// each pad's stick bits between updates. The repeat interval is at kRecord + 112, the enabled word
// at kRecord + 116.
constexpr uint32_t kRecord = 0x40001000u;
constexpr uint32_t Held(uint32_t p) { return kRecord + 16 + 4 * p; }
constexpr uint32_t Pressed(uint32_t p) { return kRecord + 32 + 4 * p; }
constexpr uint32_t Released(uint32_t p) { return kRecord + 48 + 4 * p; }
constexpr uint32_t Navigation(uint32_t p) { return kRecord + 64 + 4 * p; }
constexpr uint32_t Timer(uint32_t p) { return kRecord + 96 + 4 * p; }

class UserInputTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kUserInputPtr, kRecord);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000D08u, 0.5f);
    PutFloat(0x820230C0u, -0.5f);
    for (auto [getter, table] : {std::pair{kGetHeld, kHeldTable}, std::pair{kGetPressed, kPressedTable},
                                 std::pair{kGetReleased, kReleasedTable}}) {
      Stub(getter, [table](vela::PPCContext& c, uint8_t* b) {
        // A pad from 4 up reads as zero instead of running into the neighbouring table.
        c.r3.u64 = c.r3.u32 < 4 ? vela::Load32(b, table + 4 * c.r3.u32) : 0;
      });
    }
    Stub(kGetEnabled, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + 116); });
    // An identity remap: the word in r4 goes unchanged to the address in r5, so the tests compare
    // raw button bits.
    Stub(kRemap, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r5.u32, c.r4.u32); });
    Stub(kGetStickXY, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t pad = (c.r3.u32 - 16) / 32;
      vela::StoreFloat(b, c.r4.u32, sticks_[pad][0]);
      vela::StoreFloat(b, c.r5.u32, sticks_[pad][1]);
    });
    for (auto [a, fn] : {std::pair{addr::UserInput_SetActiveMask, &guest::UserInput_SetActiveMask},
                         std::pair{addr::UserInput_SetEnabled, &guest::UserInput_SetEnabled},
                         std::pair{addr::UserInput_StickDirection, &guest::UserInput_StickDirection}}) {
      Install(a, fn);
    }
    ctx().r3.u64 = kRecord;
    Run(guest::UserInput_Init);
  }
  // The input layer's words of pad p for this frame.
  void Pad(uint32_t p, uint32_t held, uint32_t pressed = 0, uint32_t released = 0) {
    PutU32(kHeldTable + 4 * p, held);
    PutU32(kPressedTable + 4 * p, pressed);
    PutU32(kReleasedTable + 4 * p, released);
  }
  void Update(double dt = 1.0 / 60) {
    ctx().r3.u64 = kRecord;
    ctx().f1.f64 = dt;
    Run(guest::UserInput_Update);
    EXPECT_EQ(ctx().r3.u64, 0u);
  }
  float sticks_[4][2] = {};
};

TEST_F(UserInputTest, InitSetsTheDefaultsAndLeavesTheButtonWordsAlone) {
  PutU32(Held(0), 0x1234);
  PutFloat(kRecord + 112, 7.0f);
  ctx().r3.u64 = kRecord;
  Run(guest::UserInput_Init);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(kRecord), 1u);
  EXPECT_EQ(U32(kRecord + 4), 2u);
  EXPECT_EQ(U32(kRecord + 8), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRecord + 116), 1u);
  EXPECT_EQ(Float(kRecord + 112), 0.0f);
  EXPECT_EQ(U32(Held(0)), 0x1234u);
}

TEST_F(UserInputTest, TheStickIsFoldedIntoOneDirectionBit) {
  struct Case {
    float x, y;
    uint32_t bit;
  };
  // The thresholds are strict: exactly 0.5 or -0.5 gives no bit. An equal diagonal goes to the
  // horizontal axis, so (0.8, 0.8) gives 0x40000, the same as (0.9, 0).
  const Case cases[] = {
      {0.0f, 0.9f, 0x8000},   {0.0f, -0.9f, 0x10000}, {-0.9f, 0.0f, 0x20000}, {0.9f, 0.0f, 0x40000},
      {0.8f, 0.8f, 0x40000},  {-0.8f, 0.8f, 0x20000}, {0.1f, 0.4f, 0},        {0.5f, 0.1f, 0},
      {0.2f, -0.5f, 0},
  };
  for (const Case& c : cases) {
    sticks_[2][0] = c.x;
    sticks_[2][1] = c.y;
    ClearCalls();
    ctx().r3.u64 = 2;
    Run(guest::UserInput_StickDirection);
    EXPECT_EQ(ctx().r3.u64, c.bit) << c.x << ", " << c.y;
    EXPECT_EQ(CallsTo(kGetStickXY).at(0).r3(), 80u) << "the stick slot of player 3";
  }
  PutU32(kRecord + 4, 0);
  ClearCalls();
  ctx().r3.u64 = 2;
  Run(guest::UserInput_StickDirection);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(Calls().empty());
}

// Stick edges come from comparing this frame's direction with the bits kept at kRecord + 80. Frame
// one: 0x1 from the pad and 0x8000 from the stick give 0x8001 in both words. Frame two finds
// 0x8000 already kept, so pressed is 0. Frame three finds the stick centred and moves the bit to
// released.
TEST_F(UserInputTest, AStickDirectionIsHeldPressedOnceAndReleasedLikeAButton) {
  sticks_[0][1] = 0.9f;
  Pad(0, 0x1, 0x1);
  Update();
  EXPECT_EQ(U32(Held(0)), 0x8001u);
  EXPECT_EQ(U32(Pressed(0)), 0x8001u) << "the first update reports the held direction as pressed";
  Pad(0, 0x1);
  Update();
  EXPECT_EQ(U32(Held(0)), 0x8001u);
  EXPECT_EQ(U32(Pressed(0)), 0u);
  sticks_[0][1] = 0.0f;
  Update();
  EXPECT_EQ(U32(Held(0)), 0x1u);
  EXPECT_EQ(U32(Released(0)), 0x8000u);
  EXPECT_EQ(U32(kRecord + 80), 0u);
}

TEST_F(UserInputTest, WithoutTheStickOptionTheStickContributesNothing) {
  // Seeds a direction as if held the frame before; turning the option off must still give that
  // press its release.
  PutU32(kRecord + 80, 0x8000);
  PutU32(kRecord + 4, 0);
  sticks_[0][1] = 0.9f;
  Update();
  EXPECT_EQ(U32(Held(0)), 0u);
  EXPECT_EQ(U32(Released(0)), 0x8000u);
  EXPECT_EQ(U32(kRecord + 80), 0u);
}

TEST_F(UserInputTest, ADisabledRecordReadsZeroAndReEnablingDoesNotRepeatTheStickPress) {
  sticks_[1][0] = 0.9f;
  Pad(1, 0x4, 0x4);
  Update();
  EXPECT_EQ(U32(Pressed(1)), 0x40004u);
  // A disabled update zeroes the four output words but not the kept bits at kRecord + 84. The
  // stick, still pushed when the record is enabled again, therefore counts as held and not as a
  // new press.
  PutU32(kRecord + 116, 0);
  Update();
  for (uint32_t word : {Held(1), Pressed(1), Released(1), Navigation(1)}) EXPECT_EQ(U32(word), 0u);
  EXPECT_EQ(U32(kRecord + 84), 0x40000u) << "the stick bits stay";
  PutU32(kRecord + 116, 1);
  Pad(1, 0x4);
  Update();
  EXPECT_EQ(U32(Held(1)), 0x40004u);
  EXPECT_EQ(U32(Pressed(1)), 0u);
}

TEST_F(UserInputTest, TheRemapSeesEveryWordInOrder) {
  Pad(3, 0x80, 0x100, 0x2);
  Update();
  // r5 is the destination address, so the list checks order and extent at once: the navigation
  // word does not go through the remap.
  std::vector<uint32_t> order;
  for (const auto& c : CallsTo(kRemap)) {
    if (c.r3() == 3) order.push_back(c.r5());
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{Held(3), Pressed(3), Released(3)}));
}

TEST_F(UserInputTest, AHeldButtonRepeatsEachTimeTheIntervalHasPassed) {
  PutFloat(kRecord + 112, 0.25f);
  std::vector<int> fired;
  for (int frame = 0; frame < 40; ++frame) {
    Pad(0, 0x10, frame == 0 ? 0x10 : 0);
    Update(1.0 / 60);
    if (U32(Navigation(0)) != 0) {
      EXPECT_EQ(U32(Navigation(0)), 0x10u);
      EXPECT_EQ(Float(Timer(0)), 0.0f);
      fired.push_back(frame);
    }
  }
  // The timer gains 1/60 each frame from the press, fires once it reaches 0.25 and starts again from zero.
  EXPECT_EQ(fired, (std::vector<int>{0, 15, 30}));
  // Frame 30 was the last to fire, so after frame 39 the timer stands near 9/60. The zero expected
  // below is therefore the work of the release.
  Pad(0, 0);
  Update(1.0 / 60);
  EXPECT_EQ(Float(Timer(0)), 0.0f) << "released: the timer is reset";
}

// The timer gains the full double time step in one single-precision sum: 1 + 2^-24 + 2^-50 rounds up to the
// next single above 1, where a time step rounded to single first would leave the timer at 1.
TEST_F(UserInputTest, TheTimerAddsTheDoubleTimeStep) {
  // An interval of 4 keeps the timer from firing, which would reset it and hide the rounding.
  PutFloat(kRecord + 112, 4.0f);
  PutFloat(Timer(0), 1.0f);
  Pad(0, 0x10);
  Update(0x1p-24 + 0x1p-50);
  EXPECT_EQ(U32(Navigation(0)), 0u);
  EXPECT_EQ(U32(Timer(0)), 0x3F800001u);
}

TEST_F(UserInputTest, WithoutAnIntervalTheNavigationWordIsTheHeldWord) {
  for (int frame = 0; frame < 3; ++frame) {
    Pad(2, 0x30, frame == 0 ? 0x30 : 0);
    Update();
    EXPECT_EQ(U32(Navigation(2)), 0x30u);
    EXPECT_EQ(Float(Timer(2)), 0.0f) << "the timers do not run";
  }
}

TEST_F(UserInputTest, PressedOfActiveOrsThePressedWordsOfTheActivePads) {
  PutWords(Pressed(0), {0x1, 0x2, 0x4, 0x8});
  struct Case {
    uint32_t mask, buttons;
  };
  // Mask bit p + 1 selects pad p, and bit 0 selects none: 0x12 has bits 1 and 4 set, so pads 0 and
  // 3 give 0x1 | 0x8 = 0x9.
  for (const Case& c : {Case{0xFFFFFFFFu, 0xF}, Case{0, 0}, Case{0x1, 0}, Case{0x4, 0x2}, Case{0x12, 0x9}}) {
    PutU32(kRecord + 12, 2);
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = c.mask;
    Run(guest::UserInput_SetActiveMask);
    EXPECT_EQ(ctx().r3.u64, 0u);
    ctx().r3.u64 = kRecord;
    Run(guest::UserInput_PressedOfActive);
    EXPECT_EQ(ctx().r3.u64, c.buttons) << c.mask;
    EXPECT_EQ(U32(kRecord + 12), 0xFFFFFFFFu);
  }
}

TEST_F(UserInputTest, TheSettersStoreTheirWords) {
  ctx().r3.u64 = kRecord;
  ctx().f1.f64 = 0.1;
  Run(guest::UserInput_SetRepeatInterval);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(Float(kRecord + 112), 0.1f);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 0;
  Run(guest::UserInput_SetEnabled);
  EXPECT_EQ(U32(kRecord + 116), 0u);
}

// A slot code is action + 32 * (user - 1), so action 5 of user 2 is 37. Querying leaves the set
// alone; a press stays visible until the routine calls the consume stub for it.
class TakePressTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Stub(kWasPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = pressed_.count(c.r3.u32) ? 1 : 0; });
    Stub(kConsumeEdge, [this](vela::PPCContext& c, uint8_t*) { pressed_.erase(c.r3.u32); });
  }
  uint32_t Take(uint32_t action, uint32_t user) {
    ctx().r3.u64 = action;
    ctx().r4.u64 = user;
    Run(guest::Input_TakePress);
    return ctx().r3.u32;
  }
  std::set<uint32_t> pressed_;
};

TEST_F(TakePressTest, AnyUserGivesTheLowestPadAndEachPressCountsOnce) {
  // Slots of users 2 and 4. Each successful call consumes its slot, so the third call finds
  // nothing and returns 0.
  pressed_ = {5 + 32, 5 + 96};
  EXPECT_EQ(Take(5, 0), 2u);
  EXPECT_EQ(Take(5, 0), 4u);
  EXPECT_EQ(Take(5, 0), 0u);
}

TEST_F(TakePressTest, OneUserIsAskedOnlyForItsOwnSlot) {
  pressed_ = {7, 7 + 64};
  EXPECT_EQ(Take(7, 2), 0u);
  EXPECT_EQ(Take(7, 3), 3u);
  EXPECT_EQ(Take(7, 3), 0u);
  EXPECT_EQ(Take(7, 1), 1u);
  std::vector<uint32_t> asked;
  for (const auto& c : CallsTo(kWasPressed)) asked.push_back(c.r3());
  EXPECT_EQ(asked, (std::vector<uint32_t>{7 + 32, 7 + 64, 7 + 64, 7}));
}

}  // namespace
