// The entry form's state machine on a synthetic form task, layout tables and records: navigation with its
// wraps and jumps, text entry with the number texts, the yes/no dialog, the page switches, the incomplete
// message and the confirmation, and the fades around it all. The native services are stubbed after their
// descriptions (cursor steps, buttons, fades, message window phase).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/guest/presentation/entry_form_fixture.h"

namespace {

using namespace entry_form_test;

// The tables lie close together, so an index past one lands in the next. The field texts are ten
// pointers for each of two records, 80 bytes, and end at kGrid. The places take two bytes a field,
// so field 14 reads kPlaces + 28, which is kJumps.
constexpr uint32_t kFieldTexts = 0x83A22AA0u, kDescriptors = 0x83A22A10u;
constexpr uint32_t kPage0Rows = 0x83A22AFCu, kGrid = 0x83A22AF0u, kPlaces = 0x83A22B04u, kJumps = 0x83A22B20u;
constexpr uint32_t kJumpEnable = 0x83CD6918u, kKeysA = 0x83CD62E0u, kKeysB = 0x83CD62DCu;
constexpr uint32_t kBlinkRequest = 0x83C9F0E2u, kConfirmFlag = 0x83C983D3u, kNumberFormat = 0x82003504u;
constexpr uint16_t kUp = 8, kDown = 4, kLeft = 2, kRight = 1;

// Page 0 rows: fields 0, 1, 2, 3, 10. Page 1 grid, column 0: 4, 5, 6, 7, 9; column 1: 8, -, 11, -, 12.
constexpr uint8_t kPage0[5] = {0, 1, 2, 3, 10};
// The first five bytes are column 0 and the last five column 1, so a place is byte 5 * column +
// row. A byte with bit 0x80 set holds no field, as in rows 1 and 3 of column 1.
constexpr uint8_t kGridBytes[10] = {4, 5, 6, 7, 9, 8, 0x80, 11, 0x81, 12};

// Runs EntryForm_Step one frame at a time on a form task in guest memory. The stubs read the
// members below when they are called, so a test changes a native answer between two frames by
// writing a member.
class EntryFormStepsTest : public EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    for (uint32_t i = 0; i < 5; ++i) PutU8(kPage0Rows + i, kPage0[i]);
    for (uint32_t i = 0; i < 10; ++i) PutU8(kGrid + i, kGridBytes[i]);
    // The place table is the inverse of the two page lists: a jump looks up a field's column and
    // row here, and the field is then read back from the grid. Empty places get no entry.
    for (uint32_t row = 0; row < 5; ++row) {
      Place(kPage0[row], 0, row);
      Place(kGridBytes[row], 0, row);
      if ((kGridBytes[5 + row] & 0x80) == 0) Place(kGridBytes[5 + row], 1, row);
    }
    // Field texts: record r, field f at its record's place (fields 3 and 5 the number texts).
    const uint32_t offsets[10] = {0x000, 0x080, 0x100, 0x216, 0x140, 0x212, 0x180, 0x18A, 0x200, 0x220};
    for (uint32_t r = 0; r < 2; ++r) {
      for (uint32_t f = 0; f < 10; ++f) PutU32(kFieldTexts + 4 * (10 * r + f), Record(r) + offsets[f]);
    }
    PutString(kNumberFormat, "%d");
    PutU32(form_ + 0x10, cursor_);
    Stub(addr::NativeSvc_ReadButtons, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = buttons_; });
    // The wrapping step: r5 is the highest index allowed. With 4 there, up from 0 gives 4 and down
    // from 4 gives 0. With no direction pressed the index comes back as it was, even past the
    // maximum.
    Stub(addr::NativeSvc_StepCursorVertical, [](vela::PPCContext& c, uint8_t*) {
      int32_t i = int32_t(c.r4.u64);
      const int32_t m = int32_t(c.r5.u32);
      if ((c.r3.u32 & 15) == kUp) i = i - 1 < 0 ? m : i - 1;
      if ((c.r3.u32 & 15) == kDown) i = i + 1 > m ? 0 : i + 1;
      c.r3.u64 = uint64_t(int64_t(i));
    });
    const auto clamped = [](uint16_t less, uint16_t more) {
      return [less, more](vela::PPCContext& c, uint8_t*) {
        int32_t i = int32_t(c.r4.u64);
        if ((c.r3.u32 & 15) == less && i > 0) --i;
        if ((c.r3.u32 & 15) == more && i < int32_t(c.r5.u32)) ++i;
        c.r3.u64 = uint64_t(int64_t(i));
      };
    };
    Stub(addr::NativeSvc_StepCursorVerticalClamped, clamped(kUp, kDown));
    Stub(addr::NativeSvc_StepCursor, clamped(kLeft, kRight));
    Stub(addr::NativeSvc_AcceptPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = accept_; });
    Stub(addr::NativeSvc_Forward1F28, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = back_; });
    Stub(addr::NativeSvc_PlayCursorSound);
    Stub(addr::ServiceRecord_Set);
    Stub(addr::ServiceRecord_GetWord12, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = fade_left_; });
    Stub(addr::NativeObj_SetStateBytes);
    Stub(addr::NativeObj_StartStateTask);
    Stub(addr::NativeObj_SetStateByteF1);
    Stub(addr::NativeObj_GetStateByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(phase_)); });
    Stub(addr::TextEntry_Begin);
    Stub(addr::TextEntry_Step, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entry_ended_; });
    Stub(addr::EntryForm_FilterName);
    // The runtime's number reading: from the last character back, spaces as 0, commas skipped.
    Stub(addr::Text_ParseNumber, [this](vela::PPCContext& c, uint8_t*) {
      const std::string s = String(c.r3.u32);
      int64_t v = 0, power = 1;
      // The index is tested before it is lowered, so the unsigned count ends at 0 and an empty
      // text gives 0. "12,34" gives 4, 34, 234 and 1234, since a comma does not raise the power.
      // An unreadable character gives -1 for the whole text.
      for (size_t i = s.size(); i-- > 0;) {
        const char ch = s[i];
        if (ch == ',') continue;
        if (ch != ' ' && (ch < '0' || ch > '9')) {
          v = -1;
          break;
        }
        v += (ch == ' ' ? 0 : ch - '0') * power;
        power *= 10;
      }
      c.r3.u64 = uint64_t(v);
    });
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      char text[32];
      std::snprintf(text, sizeof text, String(c.r4.u32).c_str(), int32_t(c.r5.u32));
      PutString(c.r3.u32, text);
    });
  }

  void Place(uint8_t field, uint8_t column, uint8_t row) {
    PutU8(kPlaces + 2 * field, column);
    PutU8(kPlaces + 2 * field + 1, row);
  }
  // Puts the form in its running step, 2 at +0x05. The field byte is set apart from row and column
  // and need not match them. The wait at +0x62 and the bytes from +0x77 on are left as they were.
  void Form(uint32_t r, uint8_t page, uint8_t row, uint8_t column = 0, uint8_t field = 0) {
    PutU8(form_ + 0x61, uint8_t(r));
    PutU8(form_ + 0x74, page);
    PutU8(form_ + 0x76, row);
    PutU8(form_ + 0x75, column);
    PutU8(form_ + 0x03, field);
    PutU8(form_ + 0x05, 2);
  }
  // The mode at +0x06 is 0 for navigation, 1 for the action of the chosen field, 2 for the page
  // switch and 3 for the incomplete message; +0x07 is the step within it.
  void Mode(uint8_t mode, uint8_t sub_step) {
    PutU8(form_ + 0x06, mode);
    PutU8(form_ + 0x07, sub_step);
  }
  // Forgets the recorded calls first, so a count read after this belongs to one single frame.
  void Frame() {
    ClearCalls();
    Call(addr::EntryForm_Step, {form_});
  }
  uint8_t FormByte(uint32_t offset) const { return U8(form_ + offset); }

  const uint32_t form_ = Task(0), cursor_ = Task(1);
  // These stay set until a test changes them, so a pressed button is held over the following
  // frames. A fade is over when fade_left_ is 0, and a non-zero check_ is an address that was
  // refused.
  uint32_t buttons_ = 0, accept_ = 0, back_ = 0, fade_left_ = 0, entry_ended_ = 0, check_ = 0;
  // The phase of the message window: -1 when it is open and waiting, 0 when it has closed, and 1
  // in these tests while it is still opening.
  int32_t phase_ = 0;
};

// The wrapper counts its own steps at +0x05: 0 starts the fade in, 1 waits for it, 2 runs the
// form, 3 starts the fade out, 4 waits again, and 5 moves +0x04 from 1 to 2. The form itself is
// stubbed, so the test writes the 3 with which it leaves.
TEST_F(EntryFormStepsTest, TheWrapperFadesInRunsTheFormFadesOutAndHandsBack) {
  Stub(addr::EntryForm_Step);
  PutU8(form_ + 0x04, 1);
  const auto run = [this] {
    ClearCalls();
    Call(addr::EntryForm_RunWithFades, {form_});
  };
  run();
  ASSERT_EQ(CallsTo(addr::ServiceRecord_Set).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r3(), 0xFF000000u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r4(), 10u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 0u);
  fade_left_ = 3;
  run();
  EXPECT_EQ(FormByte(0x05), 1) << "the fade has frames left";
  fade_left_ = 0;
  run();
  EXPECT_EQ(FormByte(0x05), 2);
  EXPECT_TRUE(CallsTo(addr::EntryForm_Step).empty()) << "the form starts on the next frame";
  run();
  run();
  EXPECT_EQ(CallsTo(addr::EntryForm_Step).size(), 1u) << "the form runs until it is left";
  EXPECT_EQ(CallsTo(addr::EntryForm_Step)[0].r3(), form_);
  PutU8(form_ + 0x05, 3);
  run();
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 1u) << "fade out";
  fade_left_ = 1;
  run();
  EXPECT_EQ(FormByte(0x05), 4);
  fade_left_ = 0;
  run();
  EXPECT_EQ(FormByte(0x05), 5);
  EXPECT_EQ(FormByte(0x04), 1);
  run();
  EXPECT_EQ(FormByte(0x04), 2) << "handed back";
  EXPECT_TRUE(Calls().empty());
}

// Reason 1 at +0x78 is the back action. It clears the byte at 07D2 for both records, and beside it
// 07D3 for record 0 or 07CE for record 1. With reason 0 the three bytes keep their 7.
TEST_F(EntryFormStepsTest, LeavingByTheBackActionSendsTheStartingServiceBack) {
  const struct {
    uint8_t r, reason;
    bool clears_07ce, clears_07d3;
  } cases[] = {{0, 1, false, true}, {1, 1, true, false}, {0, 0, false, false}, {1, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << int(c.r) << " reason " << int(c.reason));
    PutU8(0x83CA07CEu, 7);
    PutU8(0x83CA07D3u, 7);
    PutU8(0x83CA07D2u, 7);
    PutU8(form_ + 0x04, 1);
    PutU8(form_ + 0x05, 5);
    PutU8(form_ + 0x61, c.r);
    PutU8(form_ + 0x78, c.reason);
    const auto before = Snapshot();
    Call(addr::EntryForm_RunWithFades, {form_});
    EXPECT_EQ(U8(0x83CA07CEu), c.clears_07ce ? 0 : 7);
    EXPECT_EQ(U8(0x83CA07D3u), c.clears_07d3 ? 0 : 7);
    EXPECT_EQ(U8(0x83CA07D2u), c.reason == 1 ? 0 : 7);
    const auto changes = before.ChangesOutside({kStack, {form_ + 0x04, 1}, {0x83CA07CEu, 1}, {0x83CA07D2u, 2}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

// Row 0 is barred to record 1, so the step is repeated with the same button: up from 1 goes to 0
// and then 4, down from 4 to 0 and then 1. With no button the repeat cannot move, and after five
// calls the row is 1. Row 9 with down wraps to 0 and needs a second step too.
TEST_F(EntryFormStepsTest, TheRowWrapsAndRecordOneNeverRestsOnRowZero) {
  const struct {
    uint32_t r;
    uint8_t row;
    uint16_t buttons;
    uint8_t row_after, field_after;
    size_t steps;  // calls of the vertical step this frame
  } cases[] = {
      {0, 1, kUp, 0, 0, 1},   {1, 1, kUp, 4, 10, 2},  {1, 4, kDown, 1, 1, 2}, {0, 4, kDown, 0, 0, 1},
      {1, 2, 0, 2, 2, 1},     {0, 2, kDown, 3, 3, 1}, {1, 0, 0, 1, 1, 5},     {1, 9, kDown, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.r << " row " << int(c.row) << " buttons " << c.buttons);
    Form(c.r, 0, c.row);
    Mode(0, 0);
    buttons_ = c.buttons;
    Frame();
    EXPECT_EQ(FormByte(0x76), c.row_after);
    EXPECT_EQ(FormByte(0x03), c.field_after);
    EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursorVertical).size(), c.steps);
    EXPECT_EQ(CallsTo(addr::NativeSvc_ReadButtons)[0].r3(), 3u) << "both pads";
    EXPECT_EQ(FormByte(0x06), 0);
  }
}

// The grid byte of column 1 in the current row decides whether the horizontal step is called, so
// rows 1 and 3 make no call. A column of 1 carried into such a row is kept, and only the field is
// taken from column 0.
TEST_F(EntryFormStepsTest, OnPageOneTheColumnMovesOnlyWhereColumnOneHasAField) {
  const struct {
    uint8_t row, column;
    uint16_t buttons;
    uint8_t column_after, field_after;
    bool stepped;
  } cases[] = {
      {0, 0, kRight, 1, 8, true}, {0, 1, kLeft, 0, 4, true}, {2, 0, kRight, 1, 11, true},
      {1, 1, kRight, 1, 5, false},  // column 1 of row 1 is empty: the field comes from column 0
      {3, 0, kRight, 0, 7, false}, {4, 1, 0, 1, 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << int(c.row) << " column " << int(c.column));
    Form(0, 1, c.row, c.column);
    Mode(0, 0);
    buttons_ = c.buttons;
    Frame();
    EXPECT_EQ(FormByte(0x75), c.column_after);
    EXPECT_EQ(FormByte(0x03), c.field_after);
    EXPECT_EQ(FormByte(0x76), c.row) << "left and right leave the row";
    EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursor).size(), c.stepped ? 1u : 0u);
  }
}

// A jump sets row and column from the target's place: 12 lies at column 1, row 4, and 9 at column
// 0, row 4. When both jump bits are down at once the pair's first byte wins, so the third case
// goes to 12. Bit 0x10 is no jump key, and with the enable word 0 nothing moves.
TEST_F(EntryFormStepsTest, JumpKeysTakeTheCursorToTheFieldsPairedPlace) {
  PutU8(kJumps + 2 * 4, 12);  // field 4: key A to 12, key B to 9
  PutU8(kJumps + 2 * 4 + 1, 9);
  const struct {
    uint32_t enable;
    uint16_t keys_a, keys_b;
    uint8_t field_after;
  } cases[] = {{1, 0x20, 0, 12}, {1, 0, 0x40, 9}, {1, 0x40, 0x20, 12}, {0, 0x20, 0x40, 4}, {1, 0x10, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enable << " " << c.keys_a << " " << c.keys_b);
    Form(0, 1, 0, 0, 4);
    Mode(0, 0);
    PutU32(kJumpEnable, c.enable);
    PutU16(kKeysA, c.keys_a);
    PutU16(kKeysB, c.keys_b);
    Frame();
    EXPECT_EQ(FormByte(0x03), c.field_after);
    EXPECT_EQ(CallsTo(addr::NativeSvc_PlayCursorSound).size(), c.field_after != 4 ? 1u : 0u);
  }
}

// On page 0 the back action writes reason 1 and the wrapper's step 3, and the accept button is not
// even read. On page 1 it enters the page switch behind the step that posts the blink, with a wait
// of 1 instead of 16, so the fade out starts on the next frame.
TEST_F(EntryFormStepsTest, TheBackActionLeavesPageZeroAndSwitchesFromPageOneWithoutABlink) {
  back_ = 1;
  Form(1, 0, 2);
  Mode(0, 0);
  Frame();
  EXPECT_EQ(FormByte(0x78), 1);
  EXPECT_EQ(FormByte(0x05), 3) << "the wrapper fades out";
  EXPECT_TRUE(CallsTo(addr::NativeSvc_AcceptPressed).empty());

  Form(1, 1, 2);
  Mode(0, 0);
  Frame();
  EXPECT_EQ(FormByte(0x06), 2);
  EXPECT_EQ(FormByte(0x07), 1);
  EXPECT_EQ(U16(form_ + 0x62), 1);
  EXPECT_EQ(FormByte(0x05), 2);
  Frame();
  EXPECT_EQ(FormByte(0x07), 2);
  EXPECT_EQ(U8(kBlinkRequest), 0) << "no blink was posted";
  ASSERT_EQ(CallsTo(addr::ServiceRecord_Set).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 1u);
}

// The address check is called only when the text at +0x200 and the name at +0x000 are both
// non-empty, and its 0 means that the address is accepted. The mode becomes 1 in all four cases;
// the flag at +0x77 matters later, when the action field reads it.
TEST_F(EntryFormStepsTest, AcceptMarksARecordIncompleteUnlessItsTextsAndAddressAreThere) {
  const struct {
    bool text200, name;
    uint32_t address_check;
    uint8_t incomplete;
    size_t checks;
  } cases[] = {{true, true, 0, 0, 1}, {false, true, 0, 1, 0}, {true, false, 0, 1, 0}, {true, true, 1, 1, 1}};
  Stub(addr::EntryForm_CheckAddress, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = check_; });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text200 << c.name << c.address_check);
    PutString(Record(1) + 0x200, c.text200 ? "x" : "");
    PutString(Record(1) + 0x000, c.name ? "y" : "");
    check_ = c.address_check;
    accept_ = 1;
    Form(1, 0, 1);
    Mode(0, 0);
    Frame();
    EXPECT_EQ(FormByte(0x77), c.incomplete);
    EXPECT_EQ(FormByte(0x06), 1);
    EXPECT_EQ(FormByte(0x07), 0);
    const auto checks = CallsTo(addr::EntryForm_CheckAddress);
    ASSERT_EQ(checks.size(), c.checks);
    if (!checks.empty()) EXPECT_EQ(checks[0].r3(), 1u);
  }
}

// The message's steps at +0x07 are 0 to open the window, 1 to wait until it is open, 2 to wait for
// an answer and 3 to wait until it has closed. Field 10 comes here only because the flag at +0x77
// is set.
TEST_F(EntryFormStepsTest, AnIncompleteRecordShowsMessageOneUntilItCloses) {
  Form(0, 0, 4, 0, 10);
  Mode(1, 0);
  PutU8(form_ + 0x77, 1);
  Frame();
  EXPECT_EQ(FormByte(0x06), 3);
  phase_ = 1;
  Frame();
  ASSERT_EQ(CallsTo(addr::NativeObj_SetStateBytes).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeObj_SetStateBytes)[0].r3(), 1u);
  EXPECT_EQ(FormByte(0x07), 1) << "the window is still opening";
  phase_ = -1;
  Frame();
  EXPECT_EQ(FormByte(0x07), 2);
  Frame();
  EXPECT_EQ(FormByte(0x07), 2) << "waits for an answer";
  back_ = 1;
  Frame();
  EXPECT_EQ(FormByte(0x07), 3);
  ASSERT_EQ(CallsTo(addr::NativeObj_SetStateByteF1).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeObj_SetStateByteF1)[0].r3(), 1u);
  phase_ = 0;
  Frame();
  EXPECT_EQ(FormByte(0x06), 0);
  EXPECT_EQ(FormByte(0x07), 0);

  // A complete record switches pages instead.
  Form(0, 0, 4, 0, 10);
  Mode(1, 0);
  PutU8(form_ + 0x77, 0);
  Frame();
  EXPECT_EQ(FormByte(0x06), 2);
  EXPECT_EQ(FormByte(0x07), 0);
}

// The switch has four steps at +0x07: 0 posts the blink, 1 counts the wait of 16 down, 2 waits for
// the fade out and 3 for the fade in. The page changes between the two fades. Back on page 0,
// record 1 starts at row 1, field 1, because row 0 is barred to it.
TEST_F(EntryFormStepsTest, APageSwitchBlinksTheCursorFadesAndLandsOnTheNewPagesFirstField) {
  const struct {
    uint32_t r;
    uint8_t page;
    uint8_t page_after, row_after, field_after;
  } cases[] = {{0, 0, 1, 0, 4}, {1, 0, 1, 0, 4}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.r << " page " << int(c.page));
    Form(c.r, c.page, 2, 1, 11);
    Mode(1, 0);
    // Marks for the form to clear: posting the blink writes 0 to the cursor's +0x06, and the page
    // change sets +0x05 back from 2, the value of a cursor that has blinked out.
    PutU8(cursor_ + 0x06, 3);
    PutU8(cursor_ + 0x05, 2);
    Frame();  // field 11: mode 2 at once
    EXPECT_EQ(FormByte(0x06), 2);
    EXPECT_EQ(U16(form_ + 0x62), 16);
    Frame();
    EXPECT_EQ(FormByte(0x07), 1);
    EXPECT_EQ(U8(kBlinkRequest), 16);
    EXPECT_EQ(U8(cursor_ + 0x06), 0);
    PutU8(kBlinkRequest, 0);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(FormByte(0x07), 1) << "16 frames of blink";
    Frame();
    EXPECT_EQ(FormByte(0x07), 2);
    ASSERT_EQ(CallsTo(addr::ServiceRecord_Set).size(), 1u);
    fade_left_ = 4;
    Frame();
    EXPECT_EQ(FormByte(0x07), 2);
    fade_left_ = 0;
    Frame();
    EXPECT_EQ(FormByte(0x07), 3);
    EXPECT_EQ(FormByte(0x74), c.page_after);
    EXPECT_EQ(FormByte(0x76), c.row_after);
    EXPECT_EQ(FormByte(0x75), 0);
    EXPECT_EQ(FormByte(0x03), c.field_after);
    EXPECT_EQ(U8(cursor_ + 0x05), 0);
    EXPECT_EQ(U8(cursor_ + 0x02), 1);
    EXPECT_EQ(CallsTo(addr::ServiceRecord_Set)[0].r5(), 0u) << "fade in";
    Frame();
    EXPECT_EQ(FormByte(0x06), 0);
  }
}

// On opening, the text is read as a number and written back plainly: "1,234" becomes "1234", and
// an unreadable text becomes "0". On closing, a readable text is kept as typed, so " 7" keeps its
// space, while an empty or unreadable one is replaced by "0".
TEST_F(EntryFormStepsTest, NumberTextsAreWrittenAgainBeforeTheirEntryAndRepairedAfterIt) {
  const struct {
    uint8_t field;
    uint32_t offset, size;
    std::string before, opened, typed, closed;
  } cases[] = {
      {3, 0x216, 10, "1,234", "1234", "56", "56"},
      {3, 0x216, 10, "x1", "0", "1x", "0"},
      {3, 0x216, 10, "", "0", "", "0"},
      {3, 0x216, 10, "12,345,678", "12345678", " 7", " 7"},
      {5, 0x212, 4, "12", "12", "abc", "0"},
      {5, 0x212, 4, "9,99", "999", "", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // The fill comes before the text because it covers both number fields.
    PutBytes(Record(0) + 0x200, std::vector<uint8_t>(0x29, 0x11));
    PutString(Record(0) + c.offset, c.before);
    const uint32_t text = Record(0) + c.offset, descriptor = kDescriptors + 16 * c.field;
    Form(0, 0, 3, 0, c.field);
    Mode(1, 0);
    const auto before = Snapshot();
    Frame();
    EXPECT_EQ(String(text, c.size), c.opened);
    const auto formats = CallsTo(addr::FormatString);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].r3(), text);
    EXPECT_EQ(formats[0].r4(), kNumberFormat);
    EXPECT_EQ(U32(descriptor + 8), text);
    ASSERT_EQ(CallsTo(addr::TextEntry_Begin).size(), 1u);
    EXPECT_EQ(CallsTo(addr::TextEntry_Begin)[0].r3(), descriptor);
    EXPECT_EQ(FormByte(0x07), 1);
    const auto changes = before.ChangesOutside({kStack, {text, c.size}, {descriptor + 8, 4}, {form_ + 0x07, 1}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    Frame();
    EXPECT_EQ(FormByte(0x07), 1) << "the entry is open";
    // The whole field is cleared so that no digit of the opened number is left behind a shorter
    // typed text.
    PutBytes(text, std::vector<uint8_t>(c.size, 0));
    PutString(text, c.typed);
    entry_ended_ = 1;
    Frame();
    // Without this the next case's entry would end on the frame that expects it to be still open.
    entry_ended_ = 0;
    EXPECT_EQ(String(text, c.size), c.closed);
    EXPECT_EQ(FormByte(0x06), 0);
    EXPECT_TRUE(CallsTo(addr::EntryForm_FilterName).empty());
  }
}

// A number with more digits than its field holds is written whole, on into the next field, as the game does.
TEST_F(EntryFormStepsTest, ANumberTooLargeForItsFieldIsWrittenOnIntoTheNextField) {
  PutString(Record(0) + 0x212, "012345");  // runs past its 4-byte field into the next
  Form(0, 1, 1, 0, 5);
  Mode(1, 0);
  Frame();
  // Read as a number the text loses its leading zero. The five digits take +0x212 to +0x216 and
  // the terminator +0x217, so the text at +0x216 is the single digit 5.
  EXPECT_EQ(String(Record(0) + 0x212), "12345");
  EXPECT_EQ(String(Record(0) + 0x216), "5") << "the next field holds the number's last digit";
}

// Mode 1 with step 1 is an entry already open, so a single frame closes it. The filter needs both
// record 0 and field 0. Neither field used here is a number text, so nothing is formatted.
TEST_F(EntryFormStepsTest, OnlyTheNameOfRecordZeroIsFilteredWhenItsEntryCloses) {
  for (uint32_t r : {0u, 1u}) {
    for (uint8_t field : {uint8_t(0), uint8_t(1)}) {
      SCOPED_TRACE(testing::Message() << "record " << r << " field " << int(field));
      Form(r, 0, field, 0, field);
      Mode(1, 1);
      entry_ended_ = 1;
      Frame();
      const auto filtered = CallsTo(addr::EntryForm_FilterName);
      ASSERT_EQ(filtered.size(), r == 0 && field == 0 ? 1u : 0u);
      if (!filtered.empty()) EXPECT_EQ(filtered[0].r3(), Record(0));
      EXPECT_TRUE(CallsTo(addr::FormatString).empty());
    }
  }
}

// The dialog's index runs opposite to the stored byte and starts at stored ^ 1. For a stored 0 it
// starts at 1, up moves it to 0, and accepting there stores 1. Opening, moving and answering can
// all happen in one frame.
TEST_F(EntryFormStepsTest, TheYesNoDialogStoresOnlyAnAcceptedAnswer) {
  const struct {
    uint8_t stored;
    uint16_t buttons;
    uint32_t accept, back;
    uint8_t stored_after, mode_after;
  } cases[] = {
      {0, 0, 1, 0, 0, 0},      // the cursor starts on the other answer: accepting at once keeps 0
      {0, kUp, 1, 0, 1, 0},    // moved to the answer for 1
      {1, kDown, 1, 0, 0, 0},  // moved to the answer for 0
      {0, kUp, 0, 1, 0, 0},    // backing out stores nothing
      {1, kUp, 0, 0, 1, 1},    // neither: the dialog stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.stored) << " " << c.buttons << " " << c.accept << c.back);
    PutU8(Record(1) + 0x220, c.stored);
    Form(1, 1, 4, 0, 9);
    Mode(1, 0);
    buttons_ = c.buttons;
    accept_ = c.accept;
    back_ = c.back;
    Frame();
    EXPECT_EQ(FormByte(0x79), 1) << "the dialog is shown this frame";
    EXPECT_EQ(U8(Record(1) + 0x220), c.stored_after);
    EXPECT_EQ(FormByte(0x06), c.mode_after);
    ASSERT_EQ(CallsTo(addr::NativeSvc_StepCursorVerticalClamped).size(), 1u);
    EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursorVerticalClamped)[0].r4(), uint32_t(c.stored ^ 1));
  }
  Mode(0, 0);
  Frame();
  EXPECT_EQ(FormByte(0x79), 0) << "cleared at the start of every frame";
}

// The answer at +0x7B starts at 1, which returns to the form, so it must be moved up to 0 before
// accepting leaves the form. The steps are a blink of 16 frames, the opening box, the choice,
// another 16 frames and the closing box.
TEST_F(EntryFormStepsTest, TheConfirmationLeavesOnAnswerZeroAndReturnsOnAnswerOne) {
  for (const uint8_t answer : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(answer));
    Form(0, 1, 4, 1, 12);
    Mode(1, 0);
    PutU8(cursor_ + 0x03, 12);
    PutU8(cursor_ + 0x06, 2);
    // Accepting sets this flag, so without the reset the second pass would find it already 1.
    PutU8(kConfirmFlag, 0);
    Frame();
    EXPECT_EQ(U8(kBlinkRequest), 16);
    EXPECT_EQ(U8(cursor_ + 0x06), 0);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_TRUE(CallsTo(addr::NativeObj_StartStateTask).empty());
    Frame();
    ASSERT_EQ(CallsTo(addr::NativeObj_StartStateTask).size(), 1u);
    EXPECT_EQ(CallsTo(addr::NativeObj_StartStateTask)[0].r3(), 47u);
    EXPECT_EQ(CallsTo(addr::NativeObj_StartStateTask)[0].r4(), form_ + 0x7B);
    EXPECT_EQ(FormByte(0x7B), 1);
    phase_ = 1;
    Frame();
    EXPECT_EQ(FormByte(0x07), 2);
    phase_ = -1;
    Frame();
    EXPECT_EQ(FormByte(0x07), 3);
    buttons_ = answer == 0 ? kUp : 0;
    Frame();
    EXPECT_EQ(FormByte(0x7B), answer);
    buttons_ = 0;
    accept_ = 1;
    Frame();
    accept_ = 0;
    EXPECT_EQ(FormByte(0x07), 4);
    EXPECT_EQ(U8(kConfirmFlag), 1);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_TRUE(CallsTo(addr::NativeObj_SetStateByteF1).empty());
    Frame();
    ASSERT_EQ(CallsTo(addr::NativeObj_SetStateByteF1).size(), 1u);
    EXPECT_EQ(CallsTo(addr::NativeObj_SetStateByteF1)[0].r3(), 47u);
    Frame();
    EXPECT_EQ(FormByte(0x07), 5) << "the box is still closing";
    phase_ = 0;
    Frame();
    if (answer == 0) {
      EXPECT_EQ(FormByte(0x05), 3) << "the form is left";
      EXPECT_EQ(FormByte(0x78), 0);
      EXPECT_EQ(U8(cursor_ + 0x03), 12);
    } else {
      EXPECT_EQ(FormByte(0x05), 2);
      EXPECT_EQ(FormByte(0x06), 0);
      EXPECT_EQ(FormByte(0x07), 0);
      // 0xFF is no field number, so the cursor task, which keeps the field it was last placed on
      // there, finds a difference and places itself again.
      EXPECT_EQ(U8(cursor_ + 0x03), 0xFF);
      EXPECT_EQ(U8(cursor_ + 0x02), 1) << "the cursor is shown again";
    }
  }
}

// The byte starts at 0, the answer that leaves, to show that backing out overrides a choice
// already made and stays in the form.
TEST_F(EntryFormStepsTest, TheBackActionForcesTheConfirmationsAnswerToOne) {
  Form(0, 1, 4, 1, 12);
  Mode(1, 3);
  PutU8(form_ + 0x7B, 0);
  back_ = 1;
  Frame();
  EXPECT_EQ(FormByte(0x7B), 1);
}

// This frame posts the confirmation's blink and would also clear the cursor's +0x06. With a
// pointer of 0 only the form's own 0x80 bytes and the blink request may change.
TEST_F(EntryFormStepsTest, WithoutACursorTaskTheFormWritesNothingForIt) {
  PutU32(form_ + 0x10, 0);
  Form(0, 1, 4, 1, 12);
  Mode(1, 0);
  const auto before = Snapshot();
  Frame();
  const auto changes = before.ChangesOutside({kStack, {form_, 0x80}, {kBlinkRequest, 1}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// A record index past the two records names the bytes after them: the form works on them as on a record.
TEST_F(EntryFormStepsTest, ARecordIndexPastTheTwoRecordsWorksOnTheBytesAfterThem) {
  Stub(addr::EntryForm_CheckAddress, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = check_; });
  PutString(Record(2) + 0x200, "x");
  PutString(Record(2) + 0x000, "y");
  check_ = 0;
  accept_ = 1;
  Form(2, 0, 1);
  Mode(0, 0);
  Frame();
  EXPECT_EQ(FormByte(0x77), 0) << "the texts after the two records are there";
  EXPECT_EQ(FormByte(0x06), 1);
  const auto checks = CallsTo(addr::EntryForm_CheckAddress);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].r3(), 2u);
}

// Rows, columns and fields are the game's bytes as they stand: a row past the five takes its field from the
// byte after the page-0 list, and a field past the thirteen jumps by the byte after the jump pairs to a field
// whose place lies past the places (there the first jump pair).
TEST_F(EntryFormStepsTest, RowsAndFieldsPastTheTablesReadTheBytesAfterThem) {
  // Three bytes lie between the five rows and the places, so row 7 is the last that does not touch
  // a place. It stays 7 because no button is pressed.
  PutU8(kPage0Rows + 7, 0x33);
  Form(0, 0, 7);
  Mode(0, 0);
  Frame();
  EXPECT_EQ(FormByte(0x76), 7);
  EXPECT_EQ(FormByte(0x03), 0x33);

  // Field 0x20 reads its pair 64 bytes into the jump table and is sent to field 14. The place
  // found there is column 1, row 2, and grid byte 5 + 2 = 7 is field 11.
  PutU8(kJumps + 2 * 0x20, 14);
  PutU8(kJumps + 0, 1);  // the place of field 14: column 1, row 2
  PutU8(kJumps + 1, 2);
  Form(0, 1, 0, 0, 0x20);
  Mode(0, 0);
  PutU32(kJumpEnable, 1);
  PutU16(kKeysA, 0x20);
  Frame();
  EXPECT_EQ(FormByte(0x75), 1);
  EXPECT_EQ(FormByte(0x76), 2);
  EXPECT_EQ(FormByte(0x03), 11);
}

}  // namespace
