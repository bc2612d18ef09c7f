// The entry form's tasks on synthetic task records, records and game data: the starters and the form's first
// state, the page texts queued every frame (with their cuts and number formats), the panels shown by page and
// dialog, and the cursor on text fields, action fields and the yes/no dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/guest/presentation/entry_form_fixture.h"

namespace {

using namespace entry_form_test;

// The strings lie between floats of the page layout, so a test string must fit its gap together
// with its terminator: kNumberRead and kPage1Number have four bytes before the next float,
// kPage0Number has eight.
constexpr uint32_t kStartPosition = 0x82000AA0u, kPanelSprites = 0x83A22B3Cu, kPanelShade = 0x82000AD8u;
constexpr uint32_t kFormStates = 0x83A22B68u, kCursorPlaces = 0x83A229A8u, kBlinkRequest = 0x83C9F0E2u;
constexpr uint32_t kTextFormat = 0x82003548u, kNumberRead = 0x82003504u, kPage0Number = 0x8200352Cu;
constexpr uint32_t kPage1Number = 0x82003524u, kNoText = 0x8200350Cu, kYesText = 0x82003518u;

// One text queued for drawing: the text, its place and depth.
struct Queued {
  std::string text;
  float x, y, depth;
  uint32_t r6;
};

// Calls the form's task routines directly, with the form at Task(0) and its panels and cursor in
// further tasks. Members give the free tasks and the end of a blink, and the texts queued for
// drawing are caught in queued_.
class EntryFormTasksTest : public EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    PutFloat(kStartPosition, 1.0f);
    PutFloat(kPanelShade, 0.5f);
    PutFloat(0x82000A30u, 1.0f);  // full colour
    PutFloat(0x82000E08u, 0.75f);  // action-field alpha
    PutFloat(0x820034FCu, 300.0f);  // the dialog's x, and its y for answers 0 and 1
    PutFloat(0x820034F8u, 310.0f);
    PutFloat(0x82000BF4u, 320.0f);
    // Distinct places let a field be recognised by its position: field 9 lies at x 90, y 14.
    for (uint32_t f = 0; f < 13; ++f) {
      PutFloat(kCursorPlaces + 8 * f, 10.0f * float(f));
      PutFloat(kCursorPlaces + 8 * f + 4, 5.0f + float(f));
    }
    for (uint32_t p = 0; p < 6; ++p) PutU16(kPanelSprites + 2 * p, uint16_t(100 + p));
    // The page layout: one distinct float per x and y constant, the line depth 0.25.
    const uint32_t places[] = {0x8200353Cu, 0x82003540u, 0x82003538u, 0x82003534u, 0x82003528u,
                               0x82000CE8u, 0x82001A28u, 0x82000AD0u, 0x82003508u};
    // A drawn coordinate names the constant it was read from: 1004 is places[4]. Whole numbers
    // this small are exact as floats, so the tests can compare for equality.
    for (uint32_t i = 0; i < 9; ++i) PutFloat(places[i], float(1000 + i));
    PutFloat(0x82003544u, 0.25f);
    PutString(kTextFormat, "%s");
    PutString(kNumberRead, "%d");
    PutString(kPage0Number, "No.%d");
    PutString(kPage1Number, "%dp");  // four bytes: the float of row 3 follows
    PutString(kNoText, "NO");
    PutString(kYesText, "YES");
    // Hands out the listed tasks in order and then 0, which is how a test lets the form run out of
    // tasks.
    Stub(addr::NativeSvc_Dispatch, [this](vela::PPCContext& c, uint8_t*) {
      if (free_tasks_.empty()) {
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = free_tasks_.front();
      free_tasks_.erase(free_tasks_.begin());
    });
    // The format decides what r5 is: a guest address for %s, a number otherwise. The buffer is far
    // longer than the 38 or 26 characters kept of a page text, so the cuts seen in the tests are
    // not made here.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      const std::string format = String(c.r4.u32);
      char text[300];
      if (format.find("%s") != std::string::npos) {
        std::snprintf(text, sizeof text, format.c_str(), String(c.r5.u32).c_str());
      } else {
        std::snprintf(text, sizeof text, format.c_str(), int32_t(c.r5.u32));
      }
      PutString(c.r3.u32, text);
    });
    Stub(addr::GlyphText_QueueString, [this](vela::PPCContext& c, uint8_t*) {
      queued_.push_back({String(c.r7.u32), float(c.f1.f64), float(c.f2.f64), float(c.f3.f64), c.r6.u32});
    });
    Stub(addr::ArcadeFloatTable_Get);
    Stub(addr::Stub_Args1Ret0);
    Stub(addr::NativeObj_StartTask);
    Stub(addr::EntryForm_RunWithFades);
    Stub(addr::NativeTask_PulseColour);
    Stub(addr::NativeTask_BlinkCountdown, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blink_done_; });
  }

  // A child of the form task, as the starter leaves it.
  uint32_t Child(uint32_t i, uint8_t kind, uint8_t parameter) {
    const uint32_t t = Task(i);
    // Panels and cursor read the page, field and dialog from the form through this pointer.
    PutU32(t + 0x14, form_);
    PutU8(t + 0x60, kind);
    PutU8(t + 0x61, parameter);
    return t;
  }
  // Clears the texts and the calls first, so both lists hold one frame only.
  void Draw() {
    queued_.clear();
    ClearCalls();
    Call(addr::FormTask_DispatchAndDraw, {form_});
  }
  std::vector<std::string> QueuedTexts() const {
    std::vector<std::string> out;
    for (const auto& q : queued_) out.push_back(q.text);
    return out;
  }

  const uint32_t form_ = Task(0);
  std::vector<uint32_t> free_tasks_;
  std::vector<Queued> queued_;
  uint32_t blink_done_ = 0;
};

// The index 0x101 shows that only its low byte is stored, as 1. Apart from kind and index the
// starter writes the routine at +0x18 and three floats, all from the one start constant. With no
// task free it returns 0 and writes nothing.
TEST_F(EntryFormTasksTest, StartingTheFormTakesAHiddenTaskAtTheListsHead) {
  free_tasks_ = {Task(3)};
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::EntryForm_Start, {0x101}), Task(3));
  const auto dispatch = CallsTo(addr::NativeSvc_Dispatch);
  ASSERT_EQ(dispatch.size(), 1u);
  EXPECT_EQ(dispatch[0].r3(), 0u);
  EXPECT_EQ(dispatch[0].r4(), 0u);
  EXPECT_EQ(dispatch[0].r5(), 0u) << "link mode 0";
  EXPECT_EQ(U32(Task(3) + 0x18), addr::FormTask_DispatchKind);
  EXPECT_EQ(U8(Task(3) + 0x60), 0);
  EXPECT_EQ(U8(Task(3) + 0x61), 1) << "the record index's low byte";
  for (const uint32_t at : {0x20u, 0x24u, 0x28u}) EXPECT_EQ(Float(Task(3) + at), 1.0f);
  const auto changes = before.ChangesOutside({kStack, {Task(3) + 0x18, 4}, {Task(3) + 0x20, 12}, {Task(3) + 0x60, 2}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);

  ClearCalls();
  const auto none = Snapshot();
  EXPECT_EQ(Call(addr::EntryForm_Start, {0}), 0u) << "no task free";
  EXPECT_TRUE(none.ChangesOutside({kStack}).empty());
}

// Six tasks are taken in order: five panels and then the cursor, whose address goes to the form's
// +0x10. The record picks the fourth panel, 3 or 4, and the first row, since record 1 may not rest
// on row 0.
TEST_F(EntryFormTasksTest, TheFirstStateMakesThePanelsForItsRecordAndTheCursor) {
  const struct {
    uint8_t r;
    uint8_t record_panel, row;
  } cases[] = {{0, 3, 0}, {1, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.r));
    ClearCalls();
    free_tasks_ = {Task(1), Task(2), Task(3), Task(4), Task(5), Task(6)};
    PutU8(form_ + 0x04, 0);
    PutU8(form_ + 0x61, c.r);
    // Values as an earlier run could leave them, so that the reset to 0 can be seen.
    PutU8(form_ + 0x74, 1);
    PutU8(form_ + 0x78, 1);
    PutU8(form_ + 0x75, 1);
    PutU8(form_ + 0x02, 0);
    Call(addr::EntryForm_Open, {form_});
    EXPECT_EQ(U8(form_ + 0x04), 1);
    EXPECT_EQ(U8(form_ + 0x74), 0);
    EXPECT_EQ(U8(form_ + 0x78), 0);
    EXPECT_EQ(U8(form_ + 0x75), 0);
    EXPECT_EQ(U8(form_ + 0x76), c.row);
    EXPECT_EQ(U8(form_ + 0x03), c.row);
    const uint8_t panels[5] = {0, 1, 2, c.record_panel, 5};
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(U8(Task(1 + i) + 0x60), 1) << i;
      EXPECT_EQ(U8(Task(1 + i) + 0x61), panels[i]) << i;
      EXPECT_EQ(U32(Task(1 + i) + 0x14), form_);
      EXPECT_EQ(U32(Task(1 + i) + 0x18), addr::FormTask_DispatchKind);
    }
    EXPECT_EQ(U8(Task(6) + 0x60), 2);
    EXPECT_EQ(U32(form_ + 0x10), Task(6));
    for (const auto& d : CallsTo(addr::NativeSvc_Dispatch)) EXPECT_EQ(d.r5(), 1u) << "children go to the tail";
    ASSERT_EQ(CallsTo(addr::Stub_Args1Ret0).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0)[0].r3(), 0x83CA0A8Cu);
    const std::vector<uint32_t> targets = Targets();
    // Two opening calls, six requests for a task and the form's first frame make nine, so index 8
    // is the last.
    ASSERT_EQ(targets.size(), 9u);
    EXPECT_EQ(targets[0], addr::Stub_Args1Ret0);
    EXPECT_EQ(targets[1], addr::NativeObj_StartTask);
    EXPECT_EQ(targets[8], addr::EntryForm_RunWithFades) << "the form's first frame runs at once";
  }
  ClearCalls();
  // The only task goes to the first panel and the cursor's request gets 0. The form still held
  // Task(6) from the loop, so the 0 checked below was written by this call.
  free_tasks_ = {Task(1)};
  Call(addr::EntryForm_Open, {form_});
  EXPECT_EQ(U32(form_ + 0x10), 0u) << "no task was free for the cursor";
}

// The state at +0x04 picks a word of the routine table, and that routine runs before the texts are
// queued. Page 0 shows the text at +0x200, the name, the text at +0x080 and the number at +0x216.
// The name of 40 characters is cut to 38 in the drawn copy only.
TEST_F(EntryFormTasksTest, EveryFrameRunsTheStateRoutineThenQueuesThePageTexts) {
  const uint32_t r0 = Record(0);
  PutString(r0 + 0x200, "ZIP");
  PutString(r0 + 0x000, std::string(40, 'n'));
  PutString(r0 + 0x080, "a@b.c");
  PutString(r0 + 0x216, "42");
  PutWords(kFormStates, {addr::EntryForm_Open, addr::EntryForm_RunWithFades});
  Stub(addr::EntryForm_Open);
  PutU8(form_ + 0x61, 0);
  PutU8(form_ + 0x04, 1);
  Draw();
  ASSERT_EQ(CallsTo(addr::EntryForm_RunWithFades).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EntryForm_RunWithFades)[0].r3(), form_);
  EXPECT_EQ(Targets()[0], addr::EntryForm_RunWithFades);
  ASSERT_EQ(CallsTo(addr::ArcadeFloatTable_Get).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[0].r3(), 1u);
  const std::vector<std::string> page0 = {"ZIP", std::string(38, 'n'), "a@b.c", "No.42"};
  EXPECT_EQ(QueuedTexts(), page0);
  ASSERT_EQ(queued_.size(), 4u);
  const float xs[4] = {1000, 1000, 1000, 1005}, ys[4] = {1001, 1002, 1003, 1004};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(queued_[i].x, xs[i]) << i;
    EXPECT_EQ(queued_[i].y, ys[i]) << i;
    EXPECT_EQ(queued_[i].depth, 0.25f);
    EXPECT_EQ(queued_[i].r6, 0u);
  }
  EXPECT_EQ(String(r0), std::string(40, 'n')) << "the record keeps its whole text";

  // A state past the table's four routines runs the routine the word after them names, and the page is drawn.
  PutU32(kFormStates + 4 * 4, addr::EntryForm_RunWithFades);
  PutU8(form_ + 0x04, 4);
  Draw();
  EXPECT_EQ(CallsTo(addr::EntryForm_RunWithFades).size(), 1u);
  EXPECT_EQ(QueuedTexts(), page0);
}

// The texts have limits of their own: 26 bytes for the one at +0x100 and 14 for the one at +0x140.
// A kA takes two bytes, so 14 bytes hold seven whole ones. The answer byte 2 also shows YES, so it
// is not compared with 1.
TEST_F(EntryFormTasksTest, PageOneShowsItsTextsTheNumberAndTheYesNoAnswer) {
  const uint32_t r1 = Record(1);
  PutString(r1 + 0x100, std::string(30, 'c'));
  PutString(r1 + 0x212, "7");
  PutString(r1 + 0x180, "0123456");
  PutString(r1 + 0x18A, "street");
  PutString(r1 + 0x140, kA + kA + kA + kA + kA + kA + kA + kA);  // 16 bytes: cut to 14 keeps seven
  PutWords(kFormStates, {addr::EntryForm_Open});
  Stub(addr::EntryForm_Open);
  PutU8(form_ + 0x04, 0);
  PutU8(form_ + 0x61, 1);
  PutU8(form_ + 0x74, 1);
  for (const uint8_t yes : {uint8_t(0), uint8_t(2)}) {
    PutU8(r1 + 0x220, yes);
    Draw();
    const std::vector<std::string> page1 = {std::string(26, 'c'), "7p", "0123456", "street",
                                            kA + kA + kA + kA + kA + kA + kA, yes == 0 ? "NO" : "YES"};
    EXPECT_EQ(QueuedTexts(), page1);
    ASSERT_EQ(queued_.size(), 6u);
    EXPECT_EQ(queued_[1].x, 1006.0f);
    EXPECT_EQ(queued_[2].x, 1007.0f);
    EXPECT_EQ(queued_[5].x, 1008.0f);
    EXPECT_EQ(queued_[5].y, 1004.0f);
  }
}

// These texts run on into the next field: 18 bytes from +0x200 reach +0x212, and both 128-byte
// texts end where another begins. The drawn copies must stop at 17 and 38 characters by
// themselves. The number is read up to the first character that does not fit, so "4,2" shows 4,
// while the entry's own reading skips commas.
TEST_F(EntryFormTasksTest, PageTextsStayInsideTheirBuffersWhateverTheRecordHolds) {
  const uint32_t r0 = Record(0);
  PutText(r0 + 0x200, std::string(18, 'z'));  // no terminator inside its field
  PutText(r0 + 0x212, "zz");
  PutText(r0 + 0x000, std::string(128, 'n'));
  PutText(r0 + 0x080, std::string(128, 'm'));
  PutText(r0 + 0x100, "rest");
  PutString(r0 + 0x216, "4,2");  // does not convert with the number format
  PutWords(kFormStates, {addr::EntryForm_Open});
  Stub(addr::EntryForm_Open);
  PutU8(form_ + 0x61, 0);
  Draw();
  const std::vector<std::string> page0 = {std::string(17, 'z'), std::string(38, 'n'), std::string(38, 'm'), "No.4"};
  EXPECT_EQ(QueuedTexts(), page0);
  PutString(r0 + 0x216, "x");
  Draw();
  EXPECT_EQ(queued_.back().text, "No.0") << "a text that does not read as a number shows 0";
  // A record index past the two shows the texts after them.
  PutText(Record(2) + 0x200, "past");
  PutU8(form_ + 0x61, 2);
  Draw();
  ASSERT_FALSE(queued_.empty());
  EXPECT_EQ(queued_.front().text, "past");
}

// Panels 0, 3 and 4 are shown on either page, 1 only on page 0, 2 only on page 1 and 5 only with
// the dialog. Page and dialog are then both turned over, so 1, 2 and 5 must change with them.
TEST_F(EntryFormTasksTest, PanelsShowByPageAndDialog) {
  PutFloat(form_ + 0x20, 7.0f);
  PutFloat(form_ + 0x24, 8.0f);
  PutFloat(form_ + 0x28, 9.0f);
  const struct {
    uint8_t p, page, dialog, shown;
  } cases[] = {
      {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 1},
      {3, 1, 1, 1}, {4, 0, 0, 1}, {5, 0, 0, 0}, {5, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << int(c.p) << " page " << int(c.page) << " dialog " << int(c.dialog));
    const uint32_t panel = Child(2, 1, c.p);
    PutU8(panel + 0x04, 0);
    // One bit is already set, so the 0x21 on panel 0 shows that 0x20 is added and the rest kept.
    PutU8(panel + 0x1D, 0x01);
    for (const uint32_t at : {0x54u, 0x58u, 0x5Cu}) PutFloat(panel + at, 1.0f);
    PutU8(form_ + 0x74, c.page);
    PutU8(form_ + 0x79, c.dialog);
    Call(addr::FormPanel_Init, {panel});
    EXPECT_EQ(U8(panel + 0x04), 1);
    EXPECT_EQ(U16(panel + 0x1E), 100 + c.p);
    EXPECT_EQ(Float(panel + 0x20), 7.0f);
    EXPECT_EQ(Float(panel + 0x28), 9.0f);
    EXPECT_EQ(U8(panel + 0x02), c.shown);
    EXPECT_EQ(Float(panel + 0x58), c.p == 0 ? 0.5f : 1.0f);
    EXPECT_EQ(U8(panel + 0x1D), c.p == 0 ? 0x21 : 0x01);
    // The visibility follows the form on later frames.
    PutU8(form_ + 0x74, c.page ^ 1);
    PutU8(form_ + 0x79, c.dialog ^ 1);
    Call(addr::FormPanel_UpdateVisibility, {panel});
    const bool follows = c.p == 1 || c.p == 2 || c.p == 5;
    EXPECT_EQ(U8(panel + 0x02), follows ? c.shown ^ 1 : c.shown);
  }
}

// A panel number past the six takes its sprite from the word after the table, as the game does.
TEST_F(EntryFormTasksTest, APanelPastTheSixTakesTheWordAfterTheSpriteTable) {
  PutU16(kPanelSprites + 2 * 6, 0x0606);
  const uint32_t panel = Child(2, 1, 6);
  Call(addr::FormPanel_Init, {panel});
  EXPECT_EQ(U16(panel + 0x1E), 0x0606);
}

// Field 2 is a text field with sprite 28, alpha 1 and no pulse. Field 12 is an action field with
// sprite 27, alpha 0.75, bit 0x20 at +0x1D and a pulse call until a blink is asked for.
TEST_F(EntryFormTasksTest, TheCursorSitsOnTextFieldsAtFullColourAndPulsesOnActionFields) {
  const uint32_t cursor = Child(6, 2, 0);
  PutU8(form_ + 0x03, 2);
  Call(addr::FormCursor_Init, {cursor});
  EXPECT_EQ(U8(cursor + 0x04), 1);
  EXPECT_EQ(U8(cursor + 0x02), 1);
  EXPECT_EQ(U8(cursor + 0x03), 2) << "placed on the field in its first step";
  EXPECT_EQ(U16(cursor + 0x1E), 28);
  EXPECT_EQ(Float(cursor + 0x20), 20.0f);
  EXPECT_EQ(Float(cursor + 0x24), 7.0f);
  EXPECT_EQ(Float(cursor + 0x50), 1.0f);
  EXPECT_TRUE(CallsTo(addr::NativeTask_PulseColour).empty());

  PutU8(form_ + 0x03, 12);
  // A pulse counter in mid-run, which the move to a new field must set back to 0.
  PutU16(cursor + 0x70, 1);
  ClearCalls();
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_EQ(U16(cursor + 0x1E), 27);
  EXPECT_EQ(Float(cursor + 0x50), 0.75f);
  EXPECT_EQ(U8(cursor + 0x1D), 0x20);
  EXPECT_EQ(U16(cursor + 0x70), 0) << "the pulse restarts";
  EXPECT_EQ(Float(cursor + 0x20), 120.0f);
  ASSERT_EQ(CallsTo(addr::NativeTask_PulseColour).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeTask_PulseColour)[0].r3(), cursor);

  // A request moves +0x05 from 0 to 1 and stops the pulse in the same frame. The countdown is
  // first called one frame later, and when it reports the end +0x05 becomes 2, where the step
  // makes no more calls.
  PutU8(kBlinkRequest, 16);
  ClearCalls();
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_EQ(U8(cursor + 0x05), 1) << "a blink request ends the pulse";
  EXPECT_TRUE(CallsTo(addr::NativeTask_PulseColour).empty());
  ClearCalls();
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_EQ(CallsTo(addr::NativeTask_BlinkCountdown).size(), 1u);
  EXPECT_EQ(U8(cursor + 0x05), 1);
  blink_done_ = 1;
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_EQ(U8(cursor + 0x05), 2);
  ClearCalls();
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_TRUE(Calls().empty()) << "blinked out: nothing more until the field changes or the form resets it";

  // Back to a text field: sprite 28, full colour, no pulse and no blink.
  PutU8(form_ + 0x03, 0);
  // The form writes this 0 when it switches pages, which lets a blinked-out cursor start again.
  PutU8(cursor + 0x05, 0);
  PutU8(kBlinkRequest, 0);
  ClearCalls();
  Call(addr::FormCursor_Step, {cursor});
  EXPECT_EQ(U16(cursor + 0x1E), 28);
  EXPECT_EQ(U8(cursor + 0x1D), 0);
  EXPECT_EQ(Float(cursor + 0x50), 1.0f);
  EXPECT_TRUE(Calls().empty());
}

// With the dialog open the place comes from the answer: x 300 with y 310 for 0 and y 320 for 1.
// Without it the cursor is back at field 9, and the last frame shows that a changed answer then
// has no effect. The cursor keeps the dialog flag at +0x07.
TEST_F(EntryFormTasksTest, TheCursorMovesToTheDialogsAnswerAndBackToItsField) {
  const uint32_t cursor = Child(6, 2, 0);
  PutU8(form_ + 0x03, 9);
  Call(addr::FormCursor_Init, {cursor});
  EXPECT_EQ(Float(cursor + 0x20), 90.0f);
  const struct {
    uint8_t dialog, answer;
    float x, y;
  } frames[] = {{1, 0, 300, 310}, {1, 1, 300, 320}, {1, 0, 300, 310}, {0, 0, 90, 14}, {0, 1, 90, 14}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << int(f.dialog) << " " << int(f.answer));
    PutU8(form_ + 0x79, f.dialog);
    PutU8(form_ + 0x7A, f.answer);
    Call(addr::FormCursor_Step, {cursor});
    EXPECT_EQ(Float(cursor + 0x20), f.x);
    EXPECT_EQ(Float(cursor + 0x24), f.y);
    EXPECT_EQ(U8(cursor + 0x07), f.dialog);
  }
}

}  // namespace
