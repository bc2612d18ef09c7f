// The number entry: its start and opening, the two-item menu (cursor steps, cancel, taking the number), the
// text-entry window over the number and the text read back, the closing fade before the result, and the
// shown lines with their caps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace number_entry_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Four halfwords in a row make up the entry's own state, which is why the snapshots below allow
// eight bytes from kState. The countdown has the address that the menu page tests call kPageTimer.
constexpr uint32_t kState = 0x83CA28FCu, kCursor = 0x83CA28FEu, kResult = 0x83CA2900u, kCountdown = 0x83CA2902u;
constexpr uint32_t kNumber = 0x83C1A258u, kText = 0x83C1A268u, kHead = 0x83C1A25Cu;
// The number being worked on is kNumber. It is taken from kEdited at the start and goes back there
// only when the player takes it, so a cancel leaves kEdited as it was.
constexpr uint32_t kEdited = 0x83CA07BCu, kStoredFirst = 0x83CA07C0u, kStoredSecond = 0x83CA07C4u;
constexpr uint32_t kNumberFormat = 0x82003504u, kStoredFormat = 0x8200352Cu, kEditedFormat = 0x82007D9Cu;
constexpr uint32_t kHeadFormat = 0x82007DB0u, kPictureAlpha = 0x82000AD8u;
// The words of the fade block are, in order, an active flag, the direction (0 in, 1 out), the
// colour and the frames left.
constexpr uint32_t kFade = 0x83CA2980u, kFadeSize = 20;
constexpr uint32_t kPicture = 0x70001000u, kFrameTask = 0x70002000u;
// The guest stack is left out of every snapshot comparison, since the routine may use its frame
// freely.
constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};

class NumberEntryTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::NativeSvc_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::NativeSvc_ConfirmPressedAny, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    // The value only has to be recognisable: the cursor test checks that it reaches the stepper
    // unchanged.
    Stub(addr::NativeSvc_ReadInputAll, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x0008; });
    Stub(addr::NativeSvc_StepCursorWrap, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stepped_; });
    Stub(addr::NativeObj_StartTask);
    // Effect 25 gets one object address and any other number a second one, so a test can tell
    // which object a value was written to.
    Stub(addr::NativeObj_StartEffectTask,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 25 ? kPicture : kFrameTask; });
    Stub(addr::SelectorSprites_Start);
    Stub(addr::Stub_Args1Ret0);
    Stub(addr::ArcadeSvc_DrawColouredStrip);
    Stub(addr::ArcadeFloatTable_Get);
    // Writes the first value, r5, in decimal to the buffer in r3 and ignores the format. It has to
    // write something real because the text-entry window is opened over this text.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, std::to_string(c.r5.u32)); });
    // The sixteen parameter bytes are copied while the call runs, because the routine builds them
    // on its stack and they need not outlive it.
    Stub(addr::TextEntry_Open, [this](vela::PPCContext& c, uint8_t*) { params_ = Bytes(c.r3.u32, 16); });
    Stub(addr::TextEntry_Update, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(update_); });
    PutString(kNumberFormat, "%d");
    PutFloat(kPictureAlpha, 0.5f);
  }
  // Runs one frame and gives its answer: 0 while the entry is open, 1 when the number was taken
  // and 2 after a cancel. The call record is not cleared, so counts add up over several frames.
  int32_t Run() { return int32_t(CallWith(addr::NumberEntry_Run, {})); }
  int16_t State() const { return int16_t(U16(kState)); }
  // The text-entry window opened over the number.
  void OpenWindow(uint32_t number) {
    PutU16(kState, 2);
    PutU16(kCursor, 0);
    PutU32(kNumber, number);
    // Confirm on item 0 opens the window. It is released again afterwards, so that the frames a
    // test runs next do not confirm anything.
    confirm_ = 1;
    Run();
    confirm_ = 0;
  }
  // The state-step calls of the last frame, without the shown lines' calls.
  std::vector<uint32_t> StepTargets() const {
    // The shown lines are formatted in every frame whatever the state, so their calls are dropped
    // here to leave those of the state step.
    std::vector<uint32_t> out;
    for (const uint32_t t : Targets(Calls())) {
      if (t != addr::ArcadeFloatTable_Get && t != addr::FormatString) out.push_back(t);
    }
    return out;
  }
  uint32_t cancel_ = 0, confirm_ = 0, stepped_ = 0;
  int32_t update_ = 0;
  std::vector<uint8_t> params_;
};

TEST_F(NumberEntryTest, TheStartTakesTheEditedValue) {
  // Leftovers of an earlier entry: the start must reset both the cursor and the result.
  PutU16(kCursor, 1);
  PutU16(kResult, 7);
  PutU32(kEdited, 4321);
  const auto snapshot = Snapshot();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(U16(kCursor), 0);
  EXPECT_EQ(U16(kResult), 0);
  EXPECT_EQ(U32(kNumber), 4321u);
  ASSERT_EQ(CallsTo(addr::Stub_Args1Ret0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0)[0].r3(), kHead);
  // Only the state halfwords and the number change. The routine called on kHead is a stub, so the
  // head itself stays as it was.
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kState, 8}, {kNumber, 4}}).empty());
}

TEST_F(NumberEntryTest, TheOpeningStartsItsTasksAndTheFadeIn) {
  PutU16(kState, 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(StepTargets(), (std::vector<uint32_t>{addr::NativeObj_StartTask, addr::NativeObj_StartEffectTask,
                                                  addr::NativeObj_StartEffectTask, addr::SelectorSprites_Start}));
  const auto effects = CallsTo(addr::NativeObj_StartEffectTask);
  EXPECT_EQ(effects[0].r3(), 25u);
  EXPECT_EQ(effects[1].r3(), 26u);
  // The picture's field at 0x50 takes the constant planted in SetUp, while the second object's is
  // 0.
  EXPECT_EQ(Float(kPicture + 0x50), 0.5f);
  EXPECT_EQ(Float(kFrameTask + 0x50), 0.0f);
  EXPECT_EQ(CallsTo(addr::SelectorSprites_Start)[0].r3(), kCursor);
  // The entry fades in from opaque black over ten frames.
  EXPECT_EQ(U32(kFade), 1u);
  EXPECT_EQ(U32(kFade + 4), 0u);
  EXPECT_EQ(U32(kFade + 8), 0xFF000000u);
  EXPECT_EQ(U32(kFade + 12), 10u);
}

TEST_F(NumberEntryTest, WithoutConfirmTheCursorSteps) {
  PutU16(kState, 2);
  PutU16(kCursor, 1);
  stepped_ = 0;
  EXPECT_EQ(Run(), 0);
  const auto steps = CallsTo(addr::NativeSvc_StepCursorWrap);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].r3(), 0x0008u);
  EXPECT_EQ(steps[0].r4(), 1u);
  // The last index is 1, as the menu has two items: 0 edits the number and 1 takes it.
  EXPECT_EQ(steps[0].r5(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeSvc_ReadInputAll)[0].r3(), 0u);
  EXPECT_EQ(U16(kCursor), 0);
  EXPECT_EQ(State(), 2);
}

TEST_F(NumberEntryTest, ACancelClosesWithTwoOnceTheFadeHasEnded) {
  PutU16(kState, 2);
  cancel_ = 1;
  // Both buttons are down at once. Cancel is looked at first and wins, and confirm is then not
  // even asked for.
  confirm_ = 1;
  const auto snapshot = Snapshot();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kState, 8}, {kFade, kFadeSize}}).empty());
  // A cancel goes straight to the closing state 4 with its fade started, without the countdown of
  // state 3.
  EXPECT_EQ(State(), 4);
  EXPECT_EQ(U16(kResult), 2);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_ConfirmPressedAny).empty());
  EXPECT_EQ(U32(kFade + 4), 1u);
  EXPECT_EQ(U32(kFade + 12), 10u);
  // The real fade step runs here. Nine updates leave one of the ten frames, so the answer is still
  // 0; the tenth ends the fade and the result 2 comes out.
  for (int frame = 0; frame < 9; ++frame) {
    CallGuest(addr::ServiceRecord_Update);
    EXPECT_EQ(Run(), 0);
  }
  CallGuest(addr::ServiceRecord_Update);
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(Run(), 2);  // and on every later call
}

TEST_F(NumberEntryTest, TakingTheNumberStoresItAndClosesWithOne) {
  PutU16(kState, 2);
  PutU16(kCursor, 1);
  PutU32(kNumber, 765);
  confirm_ = 1;
  const auto snapshot = Snapshot();
  EXPECT_EQ(Run(), 0);
  // The fade block is not among the allowed ranges: taking the number starts the countdown, and
  // the fade comes only after it.
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kState, 8}, {kEdited, 4}}).empty());
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(U16(kResult), 1);
  EXPECT_EQ(U16(kCountdown), 16);
  EXPECT_EQ(U32(kEdited), 765u);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_StepCursorWrap).empty());
  // The countdown of 16 keeps state 3 for fifteen frames; the sixteenth enters state 4 and starts
  // the fade out.
  for (int frame = 0; frame < 15; ++frame) Run();
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(U32(kFade), 0u);
  Run();
  EXPECT_EQ(State(), 4);
  EXPECT_EQ(U32(kFade + 4), 1u);
  EXPECT_EQ(Run(), 0);
  // The fade is ended by hand this time, since the cancel test has already counted its frames.
  PutU32(kFade + 12, 0);
  EXPECT_EQ(Run(), 1);
}

TEST_F(NumberEntryTest, EditingOpensTheWindowOverTheNumberText) {
  // Old text fills the whole field, so the zeros after the five digits show that all ten bytes are
  // cleared and not just the terminator written.
  PutBytes(kText, {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'});
  const auto snapshot = Snapshot();
  OpenWindow(12345);
  EXPECT_EQ(State(), 5);
  EXPECT_EQ(Bytes(kText, 10), (std::vector<uint8_t>{'1', '2', '3', '4', '5', 0, 0, 0, 0, 0}));
  const auto formats = CallsTo(addr::FormatString);
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats[0].r3(), kText);
  EXPECT_EQ(formats[0].r4(), kNumberFormat);
  ASSERT_EQ(CallsTo(addr::TextEntry_Open).size(), 1u);
  // The word at offset 8 is the address of the text, 0x83C1A268, so the window works directly on
  // the field that is read back later.
  EXPECT_EQ(params_, (std::vector<uint8_t>{0, 8, 0x08, 0x82, 0x08, 0xF2, 0, 0, 0x83, 0xC1, 0xA2, 0x68, 1, 0, 0, 0}));
  // Opening the window does not store the number yet.
  EXPECT_EQ(U32(kEdited), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kState, 8}, {kNumber, 4}, {kText, 10}}).empty());
}

TEST_F(NumberEntryTest, TheWindowRunsUntilItAnswers) {
  OpenWindow(5);
  update_ = 0;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(State(), 5);
  // One call in total, so the frame that opened the window did not update it as well.
  EXPECT_EQ(CallsTo(addr::TextEntry_Update).size(), 1u);
  PutU16(kState, 9);  // every state from 5 on runs the window
  Run();
  EXPECT_EQ(CallsTo(addr::TextEntry_Update).size(), 2u);
  EXPECT_EQ(State(), 9);
}

TEST_F(NumberEntryTest, TheTextIsReadBackIntoTheNumber) {
  struct Case {
    const char* text;
    uint32_t number;
  };
  // The value is compared unsigned against the cap: -1 reads as 4294967295 and is cut to 99999999,
  // just like 100000000, whose nine digits and terminator exactly fill the field.
  const Case cases[] = {
      {"", 0}, {"0", 0}, {"42", 42}, {"99999999", 99999999}, {"100000000", 99999999}, {"-1", 99999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reopening with 777 puts the state back to 5 and gives the number a value that none of the
    // cases expects, so a result of 0 must come from the text.
    OpenWindow(777);
    // Opening wrote 777 into the field, so it is cleared first and no old digit can follow a
    // shorter text.
    PutBytes(kText, std::vector<uint8_t>(10, 0));
    PutString(kText, c.text);
    update_ = -1;  // a closed window of either kind gives the text back
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(U32(kNumber), c.number);
    // An empty text counts as 0, and the field itself is rewritten to match.
    if (std::string(c.text).empty()) EXPECT_EQ(String(kText), "0");
  }
}

TEST_F(NumberEntryTest, ATextWithoutDigitsLeavesTheNumber) {
  OpenWindow(777);
  PutString(kText, "ab");
  update_ = 1;
  Run();
  // Where nothing can be read as a number the old one stays, unlike the empty text, which gives 0.
  EXPECT_EQ(U32(kNumber), 777u);
}

TEST_F(NumberEntryTest, TheShownLinesFollowTheState) {
  PutU16(kState, 3);
  // A running countdown keeps the routine in state 3, where it makes no calls of its own, so the
  // record holds only those of the shown lines.
  PutU16(kCountdown, 5);
  PutU16(kHead, 2026);
  PutU8(kHead + 2, 12);
  PutU8(kHead + 3, 28);
  EXPECT_EQ(Run(), 0);
  const auto calls = Targets(Calls());
  EXPECT_EQ(calls, (std::vector<uint32_t>{addr::ArcadeFloatTable_Get, addr::FormatString, addr::FormatString,
                                          addr::FormatString, addr::FormatString, addr::ArcadeFloatTable_Get}));
  const auto scales = CallsTo(addr::ArcadeFloatTable_Get);
  EXPECT_EQ(scales[0].r3(), 1u);
  EXPECT_EQ(scales[1].r3(), 0u);
  const auto lines = CallsTo(addr::FormatString);
  EXPECT_EQ(lines[0].r4(), kHeadFormat);
  EXPECT_EQ(lines[0].r5(), 2026u);
  EXPECT_EQ(lines[0].r6(), 12u);
  // r[4] is the argument after r6; the head format takes a halfword and the two bytes that follow
  // it.
  EXPECT_EQ(uint32_t(lines[0].r[4]), 28u);
  // The first two lines show the stored values with one format, and the third shows the number
  // being edited with another.
  const uint32_t formats[] = {kStoredFormat, kStoredFormat, kEditedFormat};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i + 1].r4(), formats[i]);
    EXPECT_GE(lines[i + 1].r3(), kStack.first);  // formatted on the routine's stack
  }
}

TEST_F(NumberEntryTest, TheShownValuesAreCappedAtEightDigits) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0}, {99999998, 99999998}, {99999999, 99999999}, {100000000, 99999999}, {0xFFFFFFFFu, 99999999}};
  PutU16(kState, 3);
  for (const auto& [value, shown] : cases) {
    SCOPED_TRACE(value);
    // Each frame counts this down, so it is set again for every case; otherwise the later rounds
    // would run it out and leave state 3.
    PutU16(kCountdown, 5);
    PutU32(kStoredFirst, value);
    PutU32(kStoredSecond, value);
    PutU32(kNumber, value);
    ClearCalls();
    Run();
    const auto lines = CallsTo(addr::FormatString);
    ASSERT_EQ(lines.size(), 4u);
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i].r5(), shown);
    EXPECT_EQ(U32(kNumber), value);  // the caps are of the shown lines only
  }
}

}  // namespace number_entry_test
