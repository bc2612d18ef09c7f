// The settings pages of the front-end: the ten-row page that edits seven settings and leaves the front-end,
// the seven-row page drawn as text, and the two-side page with one row cursor per side.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/arcade/menus/text.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace settings_pages_detail {

using namespace arcade::flow;
using arcade::menus::DataFloat;
using arcade::menus::Text;

// Handles the input of three settings pages: a cursor picks a row, and the row steps a byte of a
// settings record or triggers an action. The ten-row page edits a record at a fixed address and
// draws nothing itself, the seven-row page edits and draws the record passed in r3, and the
// two-side page leaves its input to Menu_TwoSideInputStep before calling its drawing routine. The
// last two do their window set-up once, guarded by a word in work RAM.
constexpr uint32_t kSettings = 0x83CD5158u, kSaveArea = 0x83C19C14u, kCopied17 = 0x83CA6C9Eu;
constexpr uint32_t kLeftFrontEnd = 0x83CA6C9Bu, kRowBytes = 0x83C19BF8u;
constexpr uint32_t kCursor = state::kTimer12, kFirstFrame = state::kTimer0E, kBusy = 0x680, kBothSides = 3;
constexpr uint32_t kHighlighted = 1, kValueHighlighted = 3, kNormal = 7;
constexpr uint8_t kExitRow = 8;

// Gives the byte's offset in the record and the count passed to the stepping routine.
struct EditedByte {
  uint32_t field, count;
};
// The index is the row. The order matches kPage1Values in menu_pages.cpp: row 2 edits 0x83CD5158 +
// 0x15 = 0x83CD516D, the byte that page shows in row 2. Change both lists together.
constexpr EditedByte kTenRowBytes[] = {{0x1E, 3}, {0x1F, 3}, {0x15, 16}, {0x27, 2}, {0x28, 2}, {0x20, 2}, {0x29, 2}};
// Rows 2 and 3 use bytes 0x14 and 0x13, in that order; DrawSevenRowPage highlights them by the
// same numbering.
constexpr EditedByte kSevenRowBytes[] = {{0x10, 8}, {0x12, 2}, {0x14, 5}, {0x13, 8}, {0x17, 2}};

bool Pressed(Caller& call, uint32_t test) { return call(test, {1}) == 1; }

// Shared by cancel and the last row of the ten-row page, so both ways out leave the same state
// behind.
void Leave(uint8_t* base) {
  const WorkRam ram(base);
  ram.Set16(state::kStage, 3);
  ram.Set16(state::kSub, 0);
  SetGlobal8(base, kLeftFrontEnd, 1);
}

void StepByte(Caller& call, uint8_t* base, uint32_t record, const EditedByte& b) {
  // The byte goes out sign-extended, and the low byte of the result is stored.
  const int8_t value = int8_t(vela::Load8(base, record + b.field));
  const uint32_t v = call(addr::Menu_StepByteValue, {uint64_t(int64_t(value)), b.count, kBothSides});
  vela::Store8(base, record + b.field, uint8_t(v));
}

// Stores the new cursor and returns it signed, so callers can test the range with row >= 0.
int16_t StepCursor(Caller& call, uint8_t* base, uint32_t rows) {
  const uint32_t v = call(addr::Menu_StepCursor, {WorkRam(base).U16(kCursor), rows, kBothSides});
  WorkRam(base).Set16(kCursor, uint16_t(v));
  return int16_t(v);
}

// Runs its body while the guard word is 0 and sets the word, so later calls return at once. The
// parameter x is the guest address of a float, not a coordinate. The float registers are loaded
// after the window reset and just before the call that takes them.
void FirstFrame(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t x) {
  const WorkRam ram(base);
  if (ram.U16(kFirstFrame) != 0) return;
  ram.Set16(kFirstFrame, 1);
  call(addr::NativeSvc_ResetWindows);
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(x)));
  ctx.f2.f64 = double(vela::LoadFloat(base, GA(0x82000C3Cu)));
  ctx.f3.f64 = double(vela::LoadFloat(base, GA(0x82004A5Cu)));
  call(addr::NativeSvc_RegisterCallback);
}

void DrawSevenRowPage(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t record) {
  const int16_t cursor = int16_t(WorkRam(base).U16(kCursor));
  // Values follow the same cursor as the labels but use 3 when selected, where labels use 1.
  auto attr = [&](int row) { return cursor == row ? kValueHighlighted : kNormal; };
  auto b = [&](uint32_t f) { return int8_t(vela::Load8(base, record + f)); };
  call(addr::ArcadeFloatTable_Get, {1});
  Text(ctx, call, base, DataFloat(base, 0x82003534u), DataFloat(base, 0x82006A4Cu), 3, GA(0x82006C5Cu));
  call(addr::ArcadeFloatTable_Get, {0});
  for (int i = 0; i < 7; ++i)
    Text(ctx, call, base, DataFloat(base, 0x82006C58u), 192 + 24 * i, cursor == i ? kHighlighted : kNormal,
         vela::Load32(base, GA(0x83A2DBB0u) + 4u * uint32_t(i)));
  // Draws a bar of marks 0 to the value inclusive: a value of 0 gives one mark, 7 gives eight and
  // a negative one none.
  for (int i = 0; i < 8; ++i)
    if (i <= b(0x10))
      Text(ctx, call, base, DataFloat(base, 0x82006888u) + i * DataFloat(base, 0x82006C50u),
           DataFloat(base, 0x82000D0Cu), attr(0), GA(0x82006C54u));
  Text(ctx, call, base, DataFloat(base, 0x82006888u), DataFloat(base, 0x82006C4Cu), attr(1),
       GA(b(0x12) == 0 ? 0x82006BE0u : 0x82006B60u));
  // The byte is used directly as an index into 4-byte text addresses: a value of 3 reads at offset
  // 12. It has to stay in the range that the row's count allows.
  Text(ctx, call, base, DataFloat(base, 0x82006888u), DataFloat(base, 0x82000ADCu), attr(2),
       vela::Load32(base, GA(0x83A2DB9Cu) + uint32_t(4 * b(0x14))));
  Text(ctx, call, base, DataFloat(base, 0x82006C3Cu), DataFloat(base, 0x82000ADCu), attr(2), GA(0x82006C40u));
  Text(ctx, call, base, DataFloat(base, 0x82006888u), DataFloat(base, 0x82004B28u), attr(3),
       vela::Load32(base, GA(0x83A2DB7Cu) + uint32_t(4 * b(0x13))));
  Text(ctx, call, base, DataFloat(base, 0x82006888u), DataFloat(base, 0x82000CECu), attr(4),
       GA(b(0x17) == 0 ? 0x82006864u : 0x82006870u));
}

}  // namespace settings_pages_detail

PPC_FUNC(Menu_RunTenRowPage) {
  using namespace settings_pages_detail;
  Caller call(ctx, base, addr::Menu_RunTenRowPage);
  StackFrame<0x60> frame(ctx, base);
  // Returns before the cursor is stepped, so no input is taken while the busy word is set.
  if (WorkRam(base).U16(kBusy) != 0) return;
  const int16_t row = StepCursor(call, base, 10);
  // Tested ahead of the row actions, so cancel wins over a step or confirm in the same call; the
  // cursor has already moved by then.
  if (Pressed(call, addr::Menu_CancelPressed)) {
    Leave(base);
    return;
  }
  if (row >= 0 && row <= 6) {
    StepByte(call, base, GA(kSettings), kTenRowBytes[row]);
  } else if (row == 7) {
    if (Pressed(call, addr::Menu_ConfirmPressed)) call(addr::HighScore_InitTable);
  } else if (row == 8) {
    if (Pressed(call, addr::Menu_ConfirmPressed)) call(addr::SetupRecord_Init);
  } else if (row == 9) {
    // The last row leaves in the same way as cancel.
    if (Pressed(call, addr::Menu_ConfirmPressed)) Leave(base);
  }
}

PPC_FUNC(Menu_RunSevenRowPage) {
  using namespace settings_pages_detail;
  Caller call(ctx, base, addr::Menu_RunSevenRowPage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  FirstFrame(ctx, call, base, 0x82000C14u);
  const int16_t row = StepCursor(call, base, 7);
  if (Pressed(call, addr::Menu_CancelPressed)) {
    // The page is still drawn and its byte still copied in the call that returns to the main menu.
    call(addr::Menu_ReturnToMainMenu);
  } else if (row >= 0 && row <= 4) {
    StepByte(call, base, record, kSevenRowBytes[row]);
  } else if (row == 5) {
    if (Pressed(call, addr::Menu_ConfirmPressed)) {
      // Applying the record to the work RAM must not change the bytes this page shows.
      vela::GuestCopy(base, GA(kSaveArea), record, 16);
      // The block copy covers bytes 0x00 to 0x0F, so byte 0x16 is outside it and is kept in a
      // local across the call.
      const uint8_t kept = vela::Load8(base, record + 0x16);
      call(addr::Arcade_ResetMatchBytes3F7);
      // Both restores come after Arcade_ResetMatchBytes3F7, so the saved values replace whatever
      // that call left in these bytes.
      vela::GuestCopy(base, record, GA(kSaveArea), 16);
      vela::Store8(base, record + 0x16, kept);
    }
  } else if (row == 6) {
    if (Pressed(call, addr::Menu_ConfirmPressed)) call(addr::Menu_ReturnToMainMenu);
  }
  DrawSevenRowPage(ctx, call, base, record);
  // Copied on each call after the input, so a change made in row 4 reaches the global at once.
  SetGlobal8(base, kCopied17, vela::Load8(base, record + 0x17));
}

PPC_FUNC(Menu_RunTwoSidePage) {
  using namespace settings_pages_detail;
  Caller call(ctx, base, addr::Menu_RunTwoSidePage);
  StackFrame<0x60> frame(ctx, base);
  FirstFrame(ctx, call, base, 0x82004B70u);
  // A nonzero result asks for the main menu, yet the cursors are copied and the page drawn once
  // more.
  if (call(addr::Menu_TwoSideInputStep) != 0) call(addr::Menu_ReturnToMainMenu);
  const WorkRam ram(base);
  // The row bytes are widened with their sign into two work RAM words. This follows the input
  // step, so the words hold the rows just chosen.
  ram.Set16(kCursor, uint16_t(int16_t(int8_t(Global8(base, kRowBytes)))));
  ram.Set16(0x16, uint16_t(int16_t(int8_t(Global8(base, kRowBytes + 1)))));
  call(addr::Menu_DrawTwoSidePage);
}

PPC_FUNC(Menu_TwoSideInputStep) {
  using namespace settings_pages_detail;
  Caller call(ctx, base, addr::Menu_TwoSideInputStep);
  StackFrame<0x60> frame(ctx, base);
  bool closes = false;
  // A side's confirm is tested only while its cursor is on row 8, and the loop stops at the first
  // side that closes the page.
  for (uint32_t side = 0; side < 2 && !closes; ++side)
    closes = Global8(base, kRowBytes + side) == kExitRow && call(addr::Menu_SideConfirmPressed, {1, side}) == 1;
  // Cancel works from any row, and is tested only if no confirm has closed the page.
  for (uint32_t side = 0; side < 2 && !closes; ++side) closes = call(addr::Menu_SideCancelPressed, {1, side}) == 1;
  if (closes) {
    // Both cursors go back to row 0, and the early return keeps either side's configuration step
    // from running in the closing call.
    SetGlobal8(base, kRowBytes, 0);
    SetGlobal8(base, kRowBytes + 1, 0);
    ctx.r3.u64 = 1;
    return;
  }
  // With the page still open, both sides are run in turn, and 0 tells the caller to stay.
  call(addr::ButtonConfig_RunSide, {0});
  call(addr::ButtonConfig_RunSide, {1});
  ctx.r3.u64 = 0;
}

}  // namespace guest
