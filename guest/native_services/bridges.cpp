// Small native routines through which the arcade program passes presentation choices to the high-definition
// layer: the scene's colour scheme, the art slot words, the presentation set-up from the stored settings and
// the history of decoded data items.
#include <cstdint>
#include <iterator>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_bridges_detail {

// Work RAM fields.
constexpr uint32_t kArtLevelWord = 0x54, kArtLimitWord = 0x56, kStageWord = 0x480, kAltStageByte = 0x496;
// Taken off the stage number when the byte at +0x496 is nonzero: stage 15 then uses triple 2.
constexpr int32_t kAltStageShift = 13;

constexpr uint32_t kArtColour = 0x83BEDE48u;
constexpr uint32_t kArtColourCopies[] = {0x83BE8700u, 0x83BE8704u};
// The colour triples by scheme: the stage's own (scheme 0) or a fixed entry.
constexpr uint32_t kStageTriples = 0x83A36DF0u, kTripleSize = 3;
// Indexed by scheme. Entry 0 only holds the place, since scheme 0 computes its address from the
// stage; schemes 1 and 3 share one triple.
constexpr uint32_t kSchemeTriples[] = {0, 0x83A36E30u, 0x83A36E2Cu, 0x83A36E30u, 0x83C1A2DCu};

constexpr uint32_t kArtSlots = 0x83BEDEA0u, kArtSlotWords = 8;
constexpr uint32_t kSlotTables[] = {0x83BE8B40u, 0x83BE8D40u};
constexpr uint32_t kArtStarted = 0x83BE5A2Cu;

// These lie at +0x19 and +0x1A of the settings block that starts at 0x83CD5158.
constexpr uint32_t kSettingsFighterA = 0x83CD5171u, kSettingsFighterB = 0x83CD5172u;

constexpr uint32_t kHistory = 0x83C1A2CCu, kHistoryEntries = 8;

uint32_t WorkRam(const uint8_t* base) { return guest_values::Word(base, arcade::work_ram::kBaseWord); }

void CopyArtColour(uint8_t* base) {
  const uint32_t colour = guest_values::Word(base, kArtColour);
  for (const uint32_t at : kArtColourCopies) guest_values::SetWord(base, at, colour);
}

}  // namespace presentation_bridges_detail

PPC_FUNC(DataItem_PushHistory) {
  namespace d = presentation_bridges_detail;
  // Only the low 16 bits count, taken as signed: 0x00010005 is pushed as 5, while 0x8000 to 0xFFFF
  // are negative and leave the history untouched.
  const int16_t id = int16_t(ctx.r3.u32 & 0xFFFF);
  if (id < 0) return;
  const uint32_t history = GA(d::kHistory);
  // The shift runs from the oldest entry down, so each value is read before it is overwritten; the
  // other direction would spread entry 0 over the whole list. Entry 7 drops out and the newest id
  // ends up at index 0. Repeated ids are not merged.
  for (uint32_t i = d::kHistoryEntries - 1; i > 0; --i) {
    vela::Store16(base, history + 2 * i, vela::Load16(base, history + 2 * (i - 1)));
  }
  vela::Store16(base, history, uint16_t(id));
}

PPC_FUNC(FighterArt_CopyPaletteSlots) {
  namespace d = presentation_bridges_detail;
  Caller call(ctx, base, addr::FighterArt_CopyPaletteSlots);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t i = 0; i < d::kArtSlotWords; ++i) {
    const uint32_t word = guest_values::Word(base, d::kArtSlots + 4 * i);
    for (const uint32_t table : d::kSlotTables) guest_values::SetWord(base, table + 4 * i, word);
  }
  // The start check comes after the copy, so both tables already hold the current words when
  // FighterArt_Init runs.
  if (guest_values::Word(base, d::kArtStarted) == 0) call(addr::FighterArt_Init);
}

PPC_FUNC(FighterArt_ApplyState) {
  namespace d = presentation_bridges_detail;
  Caller call(ctx, base, addr::FighterArt_ApplyState);
  StackFrame<0x60> frame(ctx, base);
  const int32_t scheme = ctx.r3.s32;
  const uint32_t ram = d::WorkRam(base);
  const int32_t limit = int16_t(vela::Load16(base, ram + d::kArtLimitWord));
  // A zero limit copies the colour and skips the palette assignment, whatever the scheme.
  if (limit == 0) {
    d::CopyArtColour(base);
    return;
  }
  // The level is bits 4 to 7 of its word: 0x0073 gives 7, which is above a limit of 5 but not
  // above 7. This copy does not end the routine, so the scheme is still applied.
  if (int32_t((vela::Load16(base, ram + d::kArtLevelWord) >> 4) & 0xF) > limit) d::CopyArtColour(base);
  // Schemes outside 0 to 4 stop here, before the table is indexed; a colour copy made above
  // stands.
  if (scheme < 0 || scheme >= int32_t(std::size(d::kSchemeTriples))) return;
  uint32_t triple = 0;
  if (scheme == 0) {
    int32_t stage = int16_t(vela::Load16(base, ram + d::kStageWord));
    if (vela::Load8(base, ram + d::kAltStageByte) != 0) stage -= d::kAltStageShift;
    // Triples are three bytes apart, so stage 2 selects the one at +6.
    triple = GA(d::kStageTriples) + uint32_t(stage) * d::kTripleSize;
  } else {
    triple = GA(d::kSchemeTriples[scheme]);
  }
  call(addr::PaletteGroups_Assign, {triple});
}

PPC_FUNC(FighterPresentation_SetupFromSettings) {
  namespace d = presentation_bridges_detail;
  Caller call(ctx, base, addr::FighterPresentation_SetupFromSettings);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ScreenPosition_Apply,
       {vela::Load8(base, GA(d::kSettingsFighterA)), vela::Load8(base, GA(d::kSettingsFighterB))});
}

}  // namespace guest
