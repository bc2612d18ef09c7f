// The screen offset page: a test pattern, a three-row menu, and an adjusting state in which the four
// directions move the whole picture within 15 steps each way.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/arcade/menus/text.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace screen_offset_detail {

using namespace arcade::flow;
using arcade::menus::DataFloat;
using arcade::menus::Text;

// Runs the screen offset page as a three-state machine: state 0 draws the test pattern, state 1
// handles the menu and state 2 moves the picture. The offsets are two signed bytes of the record
// passed in r3. After the state's own work, each call hands both offsets to
// FighterPresentation_Setup and queues the texts again, so a change takes effect in the call that
// made it.
constexpr uint32_t kHorizontal = 0x19, kVertical = 0x1A;
constexpr int8_t kLimit = 15;
constexpr uint32_t kState = state::kTimer0E, kAdjustWord = state::kSub2, kRow = state::kTimer12;
constexpr uint32_t kPatternLayer = 0x83E09E80u, kPatternWords = 0x83E09E98u, kRowStride = 256;
constexpr uint32_t kDirections = 0x83C13428u, kColourBits = 0x83CD694Cu;
constexpr uint32_t kBothSides = 3;

// Rows start 256 bytes apart whatever their width: 24 longs cover 96 bytes, and the rest of the
// row is left as it was.
void Fill(uint8_t* base, uint32_t at, uint32_t rows, uint32_t longs, uint32_t value) {
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t i = 0; i < longs; ++i) vela::Store32(base, at + r * kRowStride + 4 * i, value);
}

// Takes a wider integer so that a step past the limit is still seen as such: 16 becomes 15 and -16
// becomes -15.
int8_t Clamp(int32_t v) { return int8_t(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v); }

void BackToMainMenu(Caller& call) {
  call(addr::Arcade_ClearVideoRam);
  call(addr::MenuBackdrop_Reset);
  call(addr::Menu_ReturnToMainMenu);
}

void Number(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t buffer, int8_t value, double x,
            uint32_t colour) {
  vela::Store32(base, buffer, 0);
  // The sign selects the format and the number is passed as a magnitude: -7 uses the second format
  // with 7. Zero counts as positive.
  call(addr::FormatString, {buffer, GA(value >= 0 ? 0x82006DE4u : 0x82006DECu), uint64_t(value < 0 ? -value : value)});
  Text(ctx, call, base, x, DataFloat(base, 0x82000D0Cu), colour, buffer);
}

}  // namespace screen_offset_detail

PPC_FUNC(Menu_RunScreenOffsetPage) {
  using namespace screen_offset_detail;
  Caller call(ctx, base, addr::Menu_RunScreenOffsetPage);
  // The 0x20 bytes of locals hold two 16-byte number buffers.
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t record = ctx.r3.u32;
  // The state is taken once, so a transition made below gets its own input handling in the next
  // call, while the drawing rereads the word.
  const int16_t page_state = int16_t(WorkRam(base).U16(kState));
  if (page_state == 0) {
    const WorkRam ram(base);
    ram.Set16(kState, 1);
    ram.Set16(0x34, 0);
    ram.Set16(0x36, 3);
    ram.Set16(0x54, 0x06C1);
    ram.Set16(0x4E, 4);
    const uint32_t layer = Global32(base, kPatternLayer);
    Fill(base, layer, 15, 24, 0x07010004u);
    // The offset 0x204 is two rows down and one long to the right. The inner 12 by 22 block
    // therefore leaves a border of the first value: two rows above, one below and one long on
    // either side.
    Fill(base, layer + 0x204, 12, 22, 0x07010005u);
    const uint32_t words = Global32(base, kPatternWords);
    vela::Store16(base, words + 0x82, 0xFC00);
    vela::Store16(base, words + 0xA2, 0xFFFF);
    call(addr::NativeSvc_ResetWindows);
    // The three float arguments are loaded after NativeSvc_ResetWindows, so that call can't
    // disturb them before the registration.
    ctx.f1.f64 = DataFloat(base, 0x82000C14u);
    ctx.f2.f64 = DataFloat(base, 0x82000C3Cu);
    ctx.f3.f64 = DataFloat(base, 0x82000E08u);
    call(addr::NativeSvc_RegisterCallback);
  } else if (page_state == 1) {
    const uint32_t row = call(addr::Menu_StepCursor, {WorkRam(base).U16(kRow), 3, kBothSides});
    WorkRam(base).Set16(kRow, uint16_t(row));
    if (call(addr::Menu_ConfirmPressed, {1}) == 1) {
      const int16_t r = int16_t(WorkRam(base).U16(kRow));
      if (r == 0) {
        WorkRam(base).Set16(kState, 2);
        WorkRam(base).Set16(kAdjustWord, 0);
      } else if (r == 1) {
        // Resetting zeroes both bytes, and the setup call further down applies this at once.
        vela::Store8(base, record + kHorizontal, 0);
        vela::Store8(base, record + kVertical, 0);
      } else if (r == 2) {
        // Returning doesn't end the function: the texts are still queued in this call.
        BackToMainMenu(call);
      }
    } else if (call(addr::Menu_CancelPressed, {1}) == 1) {
      BackToMainMenu(call);
    }
  } else if (page_state == 2) {
    const uint32_t d = Global32(base, kDirections) & 0xF;
    // The sound depends on a direction being held, not on movement, so it also plays at the limit.
    if (d != 0) call(addr::SoundCmd_Send68);
    int32_t h = int8_t(vela::Load8(base, record + kHorizontal)), v = int8_t(vela::Load8(base, record + kVertical));
    // Bits 2 and 1 lower and raise the horizontal offset, bits 8 and 4 the vertical one. Opposite
    // directions cancel: 3 leaves h unchanged.
    if (d & 2) --h;
    if (d & 1) ++h;
    if (d & 8) --v;
    if (d & 4) ++v;
    vela::Store8(base, record + kHorizontal, uint8_t(Clamp(h)));
    vela::Store8(base, record + kVertical, uint8_t(Clamp(v)));
    if (call(addr::Menu_CancelPressed, {1}) == 1) WorkRam(base).Set16(kState, 1);
  }
  const int8_t h = int8_t(vela::Load8(base, record + kHorizontal)), v = int8_t(vela::Load8(base, record + kVertical));
  // Both offsets are sign-extended to the full register width, so -1 arrives as -1 and not as 255.
  call(addr::FighterPresentation_Setup, {uint64_t(int64_t(h)), uint64_t(int64_t(v))});
  call(addr::ArcadeFloatTable_Get, {1});
  Text(ctx, call, base, DataFloat(base, 0x82003534u), DataFloat(base, 0x82006A4Cu), 3, GA(0x82006E04u));
  call(addr::ArcadeFloatTable_Get, {0});
  const int16_t cursor = int16_t(WorkRam(base).U16(kRow));
  for (uint32_t i = 0; i < 3; ++i)
    Text(ctx, call, base, DataFloat(base, 0x82006C58u), 192 + 48 * i, cursor == int16_t(i) ? 1 : 7,
         vela::Load32(base, GA(0x83A2DE58u) + 4 * i));
  // Read again after the input, so entering or leaving the adjusting state changes the number
  // colour in the same call.
  const bool adjusting = int16_t(WorkRam(base).U16(kState)) == 2;
  // While adjusting, the numbers take 3 or 7 according to bit 0x20 of the colour word; in the
  // other states they stay at 7.
  const uint32_t colour = adjusting && (Global32(base, kColourBits) & 0x20) != 0 ? 3 : 7;
  Text(ctx, call, base, DataFloat(base, 0x82004A54u), DataFloat(base, 0x82000D0Cu), 7, GA(0x82006DF4u));
  const uint32_t buffer = frame.Local(0);
  Number(ctx, call, base, buffer, int8_t(vela::Load8(base, record + kHorizontal)), DataFloat(base, 0x82004B6Cu),
         colour);
  // The second number has a buffer of its own, because formatting it into the first would
  // overwrite a text whose address was already passed on.
  Number(ctx, call, base, buffer + 0x10, int8_t(vela::Load8(base, record + kVertical)), DataFloat(base, 0x82006DE0u),
         colour);
}

}  // namespace guest
