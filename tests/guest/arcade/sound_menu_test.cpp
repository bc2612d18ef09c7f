// The sound settings and sound test menu: first entry, cancel, the cursor's sounds, each row's action and
// the drawing, on a synthetic settings record and work RAM with the steppers and the sound code stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/arcade/setup/routines.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// The settings record, whose address the menu takes in r3.
constexpr uint32_t kSettings = 0x46000000u;
// The selected numbers of the two sound tests, both words.
constexpr uint32_t kFirstTest = 0x83C19C00u, kSecondTest = 0x83C19BFCu;
// The two levels in use, as bytes. The second has a copy beside it that must change along with it.
constexpr uint32_t kLevelA = 0x83CA6C8Eu, kLevelB = 0x83CA6C8Au, kLevelBCopy = 0x83CA6C8Bu;
// The levels last sent to the sound code. A level row sends its command only when its level
// differs from the one here.
constexpr uint32_t kSentA = 0x83C19BFBu, kSentB = 0x83C19BFAu, kPressed = 0x83C13428u;

// The menu routine itself is real. Its input comes from cancel_, confirm_, next_row_ and step_,
// and its output is read from the recorded sound calls, the settings and drawn_.
class SoundMenuTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    StubAll({addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback, addr::SoundCmd_SendFF05,
             addr::SoundCmd_Request, addr::SoundCmd_Send68, addr::Native_SetFlag19F00, addr::SoundCmd_UpdateStream,
             addr::SoundCmd_SendFF12, addr::SoundCmd_SendFF13, addr::SoundCmd_ReleaseHeldVoices,
             addr::SoundCmd_StopMusic, addr::Menu_ReturnToMainMenu, addr::ArcadeFloatTable_Get});
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_StepCursorQuiet, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_row_; });
    // Steps a value in r3 within the count in r4. Adding the count first keeps a step down from
    // going negative: 0 - 1 + 16 gives 15, and 71 + 1 + 72 leaves 0 in 72 values.
    const auto stepper = [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t((int32_t(c.r3.u32) + step_ + int32_t(c.r4.u32)) % int32_t(c.r4.u32));
    };
    Stub(addr::Menu_StepByteValue, stepper);
    Stub(addr::Menu_StepValueQuiet, stepper);
    // Ignores the format and writes just the number from r5, so the drawing test can compare plain
    // digits.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, std::to_string(c.r5.u32));
    });
    Stub(addr::NativeSvc_CopyText, [this](vela::PPCContext& c, uint8_t*) {
      uint32_t i = 0;
      // The zero is tested after it has been copied, so the text at the destination is terminated
      // too.
      do PutU8(c.r4.u32 + i, U8(c.r3.u32 + i));
      while (U8(c.r3.u32 + i++) != 0);
    });
    // The text is read out during the call, because a later value may be formatted into the same
    // buffer. At most 16 characters are taken, which bounds the read where no terminator was set
    // up.
    Stub(addr::ArcadeText_Draw, [this](vela::PPCContext& c, uint8_t*) {
      std::string text;
      for (uint32_t i = 0; i < 16 && U8(c.r7.u32 + i) != 0; ++i) text += char(U8(c.r7.u32 + i));
      drawn_.push_back({c.r6.u32, c.r7.u32, text, c.f1.f64, c.f2.f64, c.f3.f64});
    });
    // Marks the first entry as done, so that its calls don't appear in the other tests.
    PutU16(kRam + 0x0E, 1);
  }
  // Runs one frame with the cursor staying on the given row. The stepper is told to answer the
  // same row, so no sound for a cursor move is mixed with the row's own action.
  void Run(uint16_t row, int32_t step = 0) {
    PutU16(kRam + 0x12, row);
    next_row_ = row;
    step_ = step;
    drawn_.clear();
    ctx().r3.u64 = kSettings;
    Call(addr::SoundMenu_Run);
  }
  // The calls of the step, without the menu helpers and the drawing.
  std::vector<uint32_t> Sounds() const {
    std::vector<uint32_t> out;
    for (uint32_t t : Called()) {
      if (t != addr::Menu_CancelPressed && t != addr::Menu_StepCursorQuiet && t != addr::Menu_ConfirmPressed &&
          t != addr::Menu_StepByteValue && t != addr::Menu_StepValueQuiet && t != addr::ArcadeText_Draw &&
          t != addr::ArcadeFloatTable_Get && t != addr::FormatString && t != addr::NativeSvc_CopyText)
        out.push_back(t);
    }
    return out;
  }
  // Returns the first recorded call of the target, so a test that expects several has to look at
  // Calls() itself.
  const pugil::testing::StubCall& CallOf(uint32_t target) const {
    for (const auto& c : Calls())
      if (c.target == target) return c;
    ADD_FAILURE() << "no call";
    return Calls().front();
  }
  // One text as drawn: colour from r6, text address from r7, and position and scale from the first
  // three float registers.
  struct Drawn {
    uint32_t colour, address;
    std::string text;
    double x, y, scale;
  };
  std::vector<Drawn> drawn_;
  uint32_t cancel_ = 0, confirm_ = 0;
  uint16_t next_row_ = 0;
  int32_t step_ = 0;
};

TEST_F(SoundMenuTest, TheFirstEntryCopiesTheLevelsAndRegistersTheCallback) {
  // Back to 0, so that this run is a first entry.
  PutU16(kRam + 0x0E, 0);
  PutU8(kLevelA, 4);
  PutU8(kLevelB, 9);
  // Three different values, so the 3.0 expected in f[2] shows that this argument was loaded from
  // the third address.
  PutFloat(0x82000C14u, 1.0f);
  PutFloat(0x82000C3Cu, 2.0f);
  PutFloat(0x82004A5Cu, 3.0f);
  Run(1);
  EXPECT_EQ(U16(kRam + 0x0E), 1u);
  EXPECT_EQ(U8(kSentA), 4u);
  EXPECT_EQ(U8(kSentB), 9u);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback}));
  EXPECT_EQ(CallOf(addr::NativeSvc_RegisterCallback).f[2], 3.0);
  // The first run has set the entry word to 1, so a second one copies and registers nothing.
  Run(1);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(SoundMenuTest, MovingOffTheTestRowsStopsTheirSounds) {
  // Set by hand because Run keeps the cursor on its row, and here the stepper has to answer
  // another one.
  next_row_ = 4;
  PutU16(kRam + 0x12, 3);
  step_ = 0;
  ctx().r3.u64 = kSettings;
  Call(addr::SoundMenu_Run);
  EXPECT_EQ(U16(kRam + 0x12), 4u);
  std::vector<uint32_t> s = Sounds();
  // The two leading calls are the stop and the cursor sound. The row just reached may add calls of
  // its own, so the length is only a minimum.
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], addr::SoundCmd_SendFF05);
  EXPECT_EQ(s[1], addr::SoundCmd_Send68);
  PutU16(kRam + 0x12, 4);
  next_row_ = 5;
  Call(addr::SoundMenu_Run);
  s = Sounds();
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], addr::SoundCmd_Request);
  // Leaving row 4 stops its sound with a request for -256, where leaving row 3 sends the FF05
  // command.
  EXPECT_EQ(CallOf(addr::SoundCmd_Request).r[1], uint64_t(int64_t(-256)));
  EXPECT_EQ(s[1], addr::SoundCmd_Send68);
  PutU16(kRam + 0x12, 0);
  // Rows 0 and 8 have no test sound to stop, so the move makes the cursor sound alone.
  next_row_ = 8;
  Call(addr::SoundMenu_Run);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_Send68});
}

TEST_F(SoundMenuTest, TheSettingRows) {
  Run(0, 1);
  EXPECT_EQ(U8(kSettings + 0x18), 1u);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{addr::Native_SetFlag19F00, addr::SoundCmd_UpdateStream}));
  EXPECT_EQ(CallOf(addr::Native_SetFlag19F00).r3(), 1u);
  // With no step the value stays the same, and an unchanged row 0 must not set the flag or update
  // the stream again.
  Run(0, 0);
  EXPECT_TRUE(Sounds().empty());
  Run(1, 1);
  EXPECT_EQ(U8(kSettings + 0x25), 1u);
  EXPECT_EQ(CallOf(addr::Menu_StepByteValue).r4(), 2u);
  EXPECT_EQ(CallOf(addr::Menu_StepByteValue).r5(), 3u);
  // Row 2 is stored twice, in the settings record and in work RAM, and both have to agree.
  Run(2, 1);
  EXPECT_EQ(U8(kSettings + 0x26), 1u);
  EXPECT_EQ(U8(kRam + 0x38F), 1u);
}

TEST_F(SoundMenuTest, TheFirstSoundTest) {
  // The first test looks up its sound number in a byte table, so selection 5 requests 0x3C.
  PutU8(0x83A2DE10u + 5, 0x3C);
  PutU16(kFirstTest, 71);
  Run(3, 1);
  EXPECT_EQ(U16(kFirstTest), 0u);  // wraps in 72 values
  EXPECT_EQ(CallOf(addr::Menu_StepValueQuiet).r4(), 72u);
  // With this button pressed the selection ends at 0, where the step alone would have made it 1,
  // and the sound is stopped.
  PutU32(kPressed, 0x10);
  Run(3, 1);
  EXPECT_EQ(U16(kFirstTest), 0u);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_SendFF05});
  // Confirming at selection 0 stops the sound and does not look up entry 0 of the table.
  confirm_ = 1;
  Run(3);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_SendFF05});
  PutU16(kFirstTest, 5);
  Run(3);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_Request});
  const auto& request = CallOf(addr::SoundCmd_Request);
  EXPECT_EQ(request.r3(), 0u);
  EXPECT_EQ(request.r4(), 0x3Cu);
  EXPECT_EQ(request.r5(), 0u);
  EXPECT_EQ(request.r6(), 0u);
  EXPECT_EQ(CallOf(addr::Menu_ConfirmPressed).r3(), 0u);
}

TEST_F(SoundMenuTest, TheSecondSoundTest) {
  // The second test's table holds words, so selection 200 is found 400 bytes in.
  PutU16(0x83A2DBF0u + 2 * 200, 0x1234);
  PutU16(kSecondTest, 0);
  // One step down from 0 wraps to the last of 270 values.
  Run(4, -1);
  EXPECT_EQ(U16(kSecondTest), 269u);
  PutU32(kPressed, 0x10);
  Run(4);
  // This is -256 as 32 bits, the same stop request that is sent when the cursor leaves this row.
  EXPECT_EQ(CallOf(addr::SoundCmd_Request).r4(), 0xFFFFFF00u);
  confirm_ = 1;
  PutU16(kSecondTest, 200);
  Run(4);
  EXPECT_EQ(CallOf(addr::SoundCmd_Request).r4(), 0x1234u);
  // Selection 0 is again a stop, even on confirm.
  PutU16(kSecondTest, 0);
  Run(4);
  EXPECT_EQ(CallOf(addr::SoundCmd_Request).r4(), 0xFFFFFF00u);
}

// A level has 16 values, so one step down from 0 gives 15. The new level goes to the settings
// record and is sent, and the sent copy follows it.
TEST_F(SoundMenuTest, TheLevelsAreSentOnlyWhenChanged) {
  PutU8(kLevelA, 0);
  PutU8(kSentA, 0);
  Run(5, -1);
  EXPECT_EQ(U8(kLevelA), 15u);
  EXPECT_EQ(U8(kSentA), 15u);
  EXPECT_EQ(U8(kSettings + 0x1B), 15u);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_SendFF12});
  Run(5, 0);
  EXPECT_TRUE(Sounds().empty());
  // The level steps from 3 to 4, which matches the level last sent. The copy and the settings
  // record are still updated, but no command goes out until the next step makes it 5.
  PutU8(kLevelB, 3);
  PutU8(kSentB, 4);
  Run(6, 1);
  EXPECT_EQ(U8(kLevelB), 4u);
  EXPECT_EQ(U8(kLevelBCopy), 4u);
  EXPECT_EQ(U8(kSettings + 0x1C), 4u);
  EXPECT_TRUE(Sounds().empty());
  Run(6, 1);
  EXPECT_EQ(U8(kSentB), 5u);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{addr::SoundCmd_SendFF13});
}

TEST_F(SoundMenuTest, TheDefaultsLeaveRowZeroAndTheLastSentLevels) {
  // Covers offsets 0x18 to 0x1C, so the two stored levels at 0x1B and 0x1C start at 7.
  PutBytes(kSettings + 0x18, {1, 0, 0, 7, 7});
  PutU8(kSettings + 0x25, 1);
  PutU8(kSettings + 0x26, 0);
  PutU16(kFirstTest, 3);
  PutU16(kSecondTest, 4);
  PutU8(kLevelA, 6);
  PutU8(kLevelB, 6);
  PutU8(kLevelBCopy, 6);
  PutU8(kSentA, 6);
  PutU8(kSentB, 6);
  // Being on the row is not enough: without confirm nothing is reset.
  Run(7);
  EXPECT_EQ(U16(kFirstTest), 3u);  // no confirm
  confirm_ = 1;
  Run(7);
  // Row 0's setting is the one value here that the defaults leave at its old 1.
  EXPECT_EQ(U8(kSettings + 0x18), 1u);
  EXPECT_EQ(U16(kFirstTest), 0u);
  EXPECT_EQ(U16(kSecondTest), 0u);
  // The default for row 2 is 1, not 0, and its copy in work RAM is set with it.
  EXPECT_EQ(U8(kSettings + 0x26), 1u);
  EXPECT_EQ(U8(kRam + 0x38F), 1u);
  EXPECT_EQ(U8(kSettings + 0x25), 0u);
  EXPECT_EQ(U8(kLevelA), 0u);
  EXPECT_EQ(U8(kLevelB), 0u);
  EXPECT_EQ(U8(kLevelBCopy), 0u);
  EXPECT_EQ(U8(kSettings + 0x1B), 0u);
  EXPECT_EQ(U8(kSettings + 0x1C), 0u);
  // The sent levels stay at 6 although both levels are now 0 and both commands go out, so after
  // the defaults the two no longer match.
  EXPECT_EQ(U8(kSentA), 6u);
  EXPECT_EQ(U8(kSentB), 6u);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{addr::SoundCmd_SendFF12, addr::SoundCmd_SendFF13}));
}

TEST_F(SoundMenuTest, CancelAndTheExitRowLeaveButStillDraw) {
  cancel_ = 1;
  // Differs from the current row, so the cursor would visibly move if the stepper's answer were
  // used after a cancel.
  next_row_ = 5;
  PutU16(kRam + 0x12, 2);
  ctx().r3.u64 = kSettings;
  Call(addr::SoundMenu_Run);
  EXPECT_EQ(U16(kRam + 0x12), 2u);  // the cursor is not moved
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{addr::SoundCmd_ReleaseHeldVoices, addr::SoundCmd_StopMusic,
                                             addr::Menu_ReturnToMainMenu}));
  EXPECT_EQ(drawn_.size(), 17u);  // the title, nine labels and seven values
  cancel_ = 0;
  Run(8);
  EXPECT_TRUE(Sounds().empty());
  confirm_ = 1;
  Run(8);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{addr::SoundCmd_ReleaseHeldVoices, addr::SoundCmd_StopMusic,
                                             addr::Menu_ReturnToMainMenu}));
  EXPECT_EQ(drawn_.size(), 17u);
}

// Gives each constant its own value, so every coordinate shows which address it was read from. The
// texts come in a fixed order: title, nine labels from index 1, then seven values from index 10.
TEST_F(SoundMenuTest, TheDrawing) {
  PutFloat(0x82005328u, 0.75f);
  PutFloat(0x82006C58u, 40.0f);
  PutFloat(0x82006888u, 300.0f);
  // The heights of the seven values, in row order. They become 500 to 506, unlike the labels,
  // whose heights are computed.
  const uint32_t ys[] = {0x82006D50u, 0x82000E00u, 0x82006D40u, 0x82004B5Cu, 0x82006D34u, 0x82004B20u, 0x82004B18u};
  for (uint32_t i = 0; i < 7; ++i) PutFloat(ys[i], float(500 + i));
  // The label table holds pointers, so a label's text address must come from the entry for its
  // row.
  for (uint32_t i = 0; i < 9; ++i) PutU32(0x83A2DBCCu + 4 * i, 0x47000000u + 0x10 * i);
  PutString(0x82006D2Cu, "MIN!");
  PutString(0x82006D24u, "MAX!");
  PutU8(kSettings + 0x18, 1);
  PutU8(kSettings + 0x26, 1);
  PutU16(kFirstTest, 12);
  PutU16(kSecondTest, 250);
  PutU8(kLevelA, 15);
  PutU8(kLevelB, 5);
  Run(3);
  ASSERT_EQ(drawn_.size(), 17u);
  EXPECT_EQ(drawn_[0].address, 0x82006D60u);
  EXPECT_EQ(drawn_[0].colour, 3u);
  for (uint32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const auto& d = drawn_[1 + i];
    EXPECT_EQ(d.address, 0x47000000u + 0x10 * i);
    // The selected label is drawn in colour 1 and the selected value in colour 3. All the others
    // use 7.
    EXPECT_EQ(d.colour, i == 3 ? 1u : 7u);
    EXPECT_EQ(d.x, 40.0);
    // Rows are 24 apart, so the label of row 3 is at 156 + 72 = 228.
    EXPECT_EQ(d.y, 156.0 + 24 * i);
    EXPECT_EQ(d.scale, 0.75);
  }
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const auto& d = drawn_[10 + i];
    EXPECT_EQ(d.colour, i == 3 ? 3u : 7u);
    EXPECT_EQ(d.x, 300.0);
    EXPECT_EQ(d.y, 500.0 + i);
  }
  EXPECT_EQ(drawn_[10].address, 0x82006D44u);
  EXPECT_EQ(drawn_[11].address, 0x82006BE0u);
  EXPECT_EQ(drawn_[12].address, 0x82006BE0u);
  EXPECT_EQ(drawn_[13].text, "12");
  EXPECT_EQ(drawn_[14].text, "250");
  // Level 15, the highest, is shown as a word instead of a number.
  EXPECT_EQ(drawn_[15].text, "MAX!");
  // Level 5 is shown as 10, twice its stored value.
  EXPECT_EQ(drawn_[16].text, "10");
}

}  // namespace
