// The holding assists of variants 13, 18 and 19: the first state of an assist that takes over the display of
// a caught opponent. It hides the caught record, turns or shifts itself and starts its own animation with a
// fixed palette word, and is drawn.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"

namespace guest {

namespace objects::assists::holders {

using namespace assist;

constexpr uint32_t kDepth = 0x06, kLayer = 0x10, kPaletteOverride = 0x13, kPaletteWord = 0x16, kPlane = 0x25;
constexpr uint32_t kCatchKind = 0x46;
// Fields of the caught player record read by the shifted start.
constexpr uint32_t kExtraFighter = 0x3C1, kPlayerByte3B1 = 0x3B1, kOpponentOffset = 0x39E;
constexpr uint16_t kPalette = 26, kExtraFighterPalette = 27;
constexpr uint32_t kTurnedPaletteSlot = 0x83B47A8Cu, kTurnedPaletteLine = 0x3A0;  // line 29
constexpr uint32_t kShiftedHeldFrame = 0x83C19CA4u, kShiftedFrame = 0x83C19CA8u, kTurnedFrame = 0x83C19C94u;
constexpr uint32_t kSignalFrame = 0x83C19C90u, kSignalSetFrame = 0x83C19C8Cu;

// The caught record (A3 = work RAM base + the link word) stops being drawn.
uint32_t HideCaught(uint8_t* base) {
  const uint32_t caught = Summoner(base);
  Arc(base).SetA(3, caught);
  vela::Store8(base, caught + kVisible, 0);
  return caught;
}

void SetPaletteWord(uint8_t* base, uint16_t word) {
  vela::Store8(base, Object(base) + kPaletteOverride, 1);
  SetObjectWord(base, kPaletteWord, word);
}

// The start of the turned variants: on the main camera, layer 6, facing turned.
void StartTurned(uint8_t* base) {
  const uint32_t object = Object(base);
  AdvanceState(base, kState);
  vela::Store8(base, object + kPlane, 0);
  SetObjectWord(base, kDepth, 0);
  vela::Store8(base, object + kLayer, 6);
  vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
}

}  // namespace objects::assists::holders

PPC_FUNC(HoldAssist_StartShifted) {
  using namespace objects::assists::holders;
  Caller call(ctx, base, addr::HoldAssist_StartShifted);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = Object(base);
  AdvanceState(base, kState);
  uint32_t pointer = kShiftedFrame;
  if (vela::Load8(base, object + kCatchKind) != 0) {
    SetObjectWord(base, kY, uint16_t(ObjectWord(base, kY) - 12));
    vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
    pointer = kShiftedHeldFrame;
  } else {
    uint16_t x = uint16_t(ObjectWord(base, kX) - 61);
    if (vela::Load8(base, object + kFacing) != 0) x = uint16_t(x + 122);
    SetObjectWord(base, kX, x);
    SetObjectWord(base, kY, uint16_t(ObjectWord(base, kY) + 22));
  }
  arc.SetA(0, vela::Load32(base, GA(pointer)));
  const uint32_t caught = HideCaught(base);
  // The extra fighter's colours: read from the caught record, the one of the two that is a player.
  SetPaletteWord(base, kPalette);
  if (vela::Load8(base, caught + kExtraFighter) != 0 && vela::Load8(base, caught + kPlayerByte3B1) == 0) {
    SetObjectWord(base, kPaletteWord, kExtraFighterPalette);
  }
  arc.SetA(2, WorkRam(base) + vela::Load16(base, caught + kOpponentOffset));
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_CullAndDispatchThunk);
}

PPC_FUNC(HoldAssist_StartTurned) {
  using namespace objects::assists::holders;
  Caller call(ctx, base, addr::HoldAssist_StartTurned);
  StackFrame<0x60> frame(ctx, base);
  StartTurned(base);
  MergeAssistPalette(call, base, kTurnedPaletteSlot, kTurnedPaletteLine);
  StartFrameAt(call, base, kTurnedFrame);
  HideCaught(base);
  SetPaletteWord(base, kPalette);
  call(addr::CurObj_CullAndDispatchThunk);
}

PPC_FUNC(HoldAssist_StartTurnedBySignal) {
  using namespace objects::assists::holders;
  Caller call(ctx, base, addr::HoldAssist_StartTurnedBySignal);
  StackFrame<0x60> frame(ctx, base);
  StartTurned(base);
  HideCaught(base);
  StartFrameAt(call, base, vela::Load8(base, Object(base) + kCatchKind) != 0 ? kSignalSetFrame : kSignalFrame);
  SetPaletteWord(base, kPalette);
  call(addr::CurObj_CullAndDispatchThunk);
}

}  // namespace guest
