// Object type 0x9A, made in pairs by an attack of the fighters: the marker (variant non-zero) plays one
// animation for 190 logic steps; the controller (variant 0) sticks to the player that made it until the
// work-RAM phase byte says go, then overrides six display words, the plane-0 scroll record's first byte and
// one palette colour, fills the background grid, throws six sparks around its owner, and after 120 more steps
// restores what it changed and frees itself.
#include <cstdint>
#include <utility>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_override_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Object fields.
constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kSub = 0x03, kX = 0x08, kY = 0x0C;
// kCount has three uses: the number of sparks so far, then the controller's hold time, and in the
// marker its life.
constexpr uint32_t kAttribute = 0x10, kFacing = 0x12, kField13 = 0x13, kColourWord = 0x16, kCount = 0x1A;
constexpr uint32_t kDelay = 0x1B, kVariant = 0x21, kOwner = 0x28, kSparkFlag = 0x46;
constexpr uint32_t kSavedScroll = 0x90;
constexpr uint8_t kSparkType = 0x20, kSparkVariant = 2, kSparkCount = 6, kMarkerSteps = 190, kHoldSteps = 120;

// Player fields.
constexpr uint32_t kOpponent = 0x39E, kFighterId = 0x39D, kField3B1 = 0x3B1, kSide = 0x381;
constexpr uint8_t kSpecialOpponent = 8;

// Work RAM.
constexpr uint32_t kPhase = 0x3C4, kOverride5A1 = 0x5A1, kOverride1042 = 0x1042, kScrollByte = 0xF80;
constexpr uint32_t kDisplayTimerWord = 0x318;
constexpr uint8_t kPhaseGo = 2, kPhaseOverride = 3, kPhaseRestored = 4;

// The six display words, where they are saved, and the values of the override (+0x318 is set after the
// fighter art has taken +0x54 and +0x56).
struct DisplayWord {
  // The offset is into work RAM, while saved is the address of a guest global, so the saved words
  // do not depend on the object.
  uint32_t offset, saved;
  uint16_t value;
};
// The timer word must stay last: WaitAndOverride skips it by its offset but then takes its value
// from entry 5.
constexpr DisplayWord kDisplayWords[] = {
    {0x38, 0x83C19DF8, 0},      {0x3A, 0x83C19DF4, 5}, {0x4E, 0x83C19DF0, 0x0E49},
    {0x54, 0x83C19DEC, 0x6540}, {0x56, 0x83C19DE4, 0}, {kDisplayTimerWord, 0x83C19DE8, 0x4000},
};

// Guest data and globals.
constexpr uint32_t kControllerFrame = 0x83C19DFC;  // long: the controller's frame
constexpr uint32_t kMarkerList = 0x83B3F738;       // long: the marker's animation offset list
constexpr uint32_t kMarkerEntryOffset = 0x50;
constexpr uint32_t kColour27Flag = 0x83BE58E0;
constexpr uint32_t kSparkDelays = 0x83A347B0, kSparkX = 0x83A347D8, kSparkY = 0x83A347B8;
constexpr uint32_t kControllerTable = 0x83A3481C, kControllerRoutines = 4;
constexpr uint32_t kOpeningTable = 0x83A347F8, kOpeningStates = 2;
constexpr uint32_t kRegion1 = 0x83E09CE8, kOverrideColour = 0xC02;
constexpr uint16_t kColourValue = 0x7BDE, kColour = 26, kColourSpecial = 27;

// Sound of a spark.
constexpr uint16_t kSparkSound = 0x004B, kSparkSoundSide1 = 0x010B, kSparkOption = 0x01E0;
constexpr uint32_t kSparkPosition = 0x00041020, kSparkPositionMirrored = 0x00031020;

uint32_t Owner(uint8_t* base, const Arc& arc) { return arc.A(5) + vela::Load16(base, arc.A(6) + kOwner); }

}  // namespace objects_stage_override_detail

PPC_FUNC(ObjType9A_Root) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  // The variant goes through FR as a signed byte; any non-zero value takes the marker's route, and
  // only 0 reaches the controller's table.
  arc.SetFR(int8_t(Byte(base, arc, kVariant)));
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte2_480C);
    return;
  }
  // The on-screen byte is cleared before each controller routine, so it is set only if something
  // called during this step sets it again.
  SetByte(base, arc, kOnScreen, 0);
  objects::Dispatch(call, base, {kRoutine, kControllerTable, kControllerRoutines});
}

PPC_FUNC(ObjType9A_OpeningDispatch) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_OpeningDispatch);
  StackFrame<0x60> frame(ctx, base);
  // The sub-state runs before culling and drawing, so the position and frame set by AttachToOwner
  // are already in place when the object is first drawn.
  objects::Dispatch(call, base, {kSub, kOpeningTable, kOpeningStates});
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(ObjType9A_AttachToOwner) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_AttachToOwner);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  Advance(base, arc, kSub);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(1, owner);
  // Position and facing are copied here only; WaitAndOverride does not refresh them while it
  // waits.
  vela::Store16(base, self + kX, vela::Load16(base, owner + kX));
  vela::Store16(base, self + kY, vela::Load16(base, owner + kY));
  SetByte(base, arc, kFacing, vela::Load8(base, owner + kFacing));
  const uint32_t opponent = arc.A(5) + vela::Load16(base, owner + kOpponent);
  arc.SetA(2, opponent);
  SetByte(base, arc, kField13, 1);
  // Colour 27 needs both conditions: the opponent's fighter id is 8 and its byte at 0x3B1 is zero.
  // Any other case uses 26.
  const bool special =
      vela::Load8(base, opponent + kFighterId) == kSpecialOpponent && vela::Load8(base, opponent + kField3B1) == 0;
  vela::Store16(base, self + kColourWord, special ? kColourSpecial : kColour);
  // The flag is written in both cases, so a 1 left by an earlier controller does not stay behind.
  vela::Store8(base, GA(kColour27Flag), special ? 1 : 0);
  arc.SetA(0, vela::Load32(base, GA(kControllerFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(ObjType9A_WaitAndOverride) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_WaitAndOverride);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t wram = arc.A(5);
  // The test is for exactly 2. Below, the phase is moved on to 3, which marks the override as in
  // force.
  if (vela::Load8(base, wram + kPhase) != kPhaseGo) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(base, arc, kRoutine);
  // The next routine counts its sub-states from 0, so the value left by the opening must be
  // cleared along with the advance.
  SetByte(base, arc, kSub, 0);
  vela::Store8(base, wram + kPhase, kPhaseOverride);
  vela::Store8(base, wram + kOverride5A1, 1);
  vela::Store8(base, wram + kOverride1042, 1);
  // This byte is kept in the object itself, unlike the display words, and must be read before the
  // store of 0 that follows.
  SetByte(base, arc, kSavedScroll, vela::Load8(base, wram + kScrollByte));
  vela::Store8(base, wram + kScrollByte, 0);
  // All six words are saved in a pass of their own before any is overwritten, so HoldAndRestore
  // gets back the state from before the override, the timer word included.
  for (const auto& w : kDisplayWords) vela::Store16(base, GA(w.saved), vela::Load16(base, wram + w.offset));
  for (const auto& w : kDisplayWords) {
    if (w.offset != kDisplayTimerWord) vela::Store16(base, wram + w.offset, w.value);
  }
  call(addr::FighterArt_ApplyState, {0u});
  vela::Store16(base, wram + kDisplayTimerWord, kDisplayWords[5].value);
  // The region pointer is rounded down to a multiple of 256 before the offset is added: 0x12345678
  // would give 0x12345600 + 0xC02 = 0x12346202.
  const uint32_t colour = (vela::Load32(base, GA(kRegion1)) & 0xFFFFFF00u) + kOverrideColour;
  // The top bit of the colour word is kept and the other 15 are replaced, so the result is 0x7BDE
  // or 0xFBDE.
  vela::Store16(base, colour, uint16_t((vela::Load16(base, colour) & 0x8000) | kColourValue));
  call(addr::Grid_Fill200);
}

PPC_FUNC(ObjType9A_ArmSparkDelay) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_ArmSparkDelay);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kSub);
  call(addr::Arcade_RandomByte);
  // The low three bits of the random byte choose one of eight delays. SparkTick counts the delay
  // down, and going back to sub-state 0 draws a new one for the next spark.
  SetByte(base, arc, kDelay, vela::Load8(base, GA(kSparkDelays) + (arc.DW(0) & 7)));
}

PPC_FUNC(ObjType9A_SparkTick) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_SparkTick);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The delay is lowered before it is tested, so a delay of 5 runs out on the fifth call, and a
  // table entry of 0 would wrap to 255 and take 256 calls.
  const uint8_t delay = uint8_t(Byte(base, arc, kDelay) - 1);
  SetByte(base, arc, kDelay, delay);
  if (delay != 0) return;
  const uint8_t count = uint8_t(Byte(base, arc, kCount) + 1);
  SetByte(base, arc, kCount, count);
  // Expiries 1 to 6 each try for a spark. The seventh makes none: it moves on and reuses the count
  // as the hold time of 120.
  if (count == kSparkCount + 1) {
    Advance(base, arc, kSub);
    SetByte(base, arc, kCount, kHoldSteps);
    return;
  }
  // The next delay is arranged before the object is asked for, so a failed attempt still counts as
  // one of the six and the sequence goes on.
  SetByte(base, arc, kSub, 0);
  const uint32_t spark = objects::TakeObject(call, base, arc, kSparkType, objects::TakenWhen::FR);
  if (spark == 0) return;
  vela::Store8(base, spark + kVariant, kSparkVariant);
  vela::Store8(base, spark + kSparkFlag, 1);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(1, owner);
  vela::Store16(base, spark + kX, vela::Load16(base, owner + kX));
  vela::Store16(base, spark + kY, vela::Load16(base, owner + kY));
  // ScatterSpark adds to the position already in the spark, so the owner's position must be stored
  // first. It finds the spark through A4.
  call(addr::ObjType9A_ScatterSpark);
  objects_stage::RequestSound(call, arc, vela::Load8(base, owner + kSide) != 0 ? kSparkSoundSide1 : kSparkSound,
                              vela::Load8(base, owner + kFacing) != 0 ? kSparkPositionMirrored : kSparkPosition,
                              kSparkOption);
}

PPC_FUNC(ObjType9A_ScatterSpark) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_ScatterSpark);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t spark = arc.A(4);
  // X and Y each draw their own random byte, so the two offsets are chosen independently, X first.
  for (const auto& [field, table] : {std::pair{kX, kSparkX}, std::pair{kY, kSparkY}}) {
    call(addr::Arcade_RandomByte);
    // The mask keeps an even byte offset from 0 to 30, one of 16 words: a random byte of 0x37
    // gives 0x16, the word with index 11.
    arc.SetDW(1, vela::Load16(base, GA(table) + (arc.DW(0) & 0x1E)));
    // The sum wraps at 16 bits, so a table word such as 0xFFF0 moves the spark by -16.
    vela::Store16(base, spark + field, uint16_t(vela::Load16(base, spark + field) + arc.DW(1)));
  }
}

PPC_FUNC(ObjType9A_HoldAndRestore) {
  using namespace objects_stage_override_detail;
  Arc arc(base);
  // SparkTick set the count to 120; 119 calls do nothing more than lower it, and the next one
  // restores.
  const uint8_t left = uint8_t(Byte(base, arc, kCount) - 1);
  SetByte(base, arc, kCount, left);
  if (left != 0) return;
  const uint32_t wram = arc.A(5);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kSub, 0);
  vela::Store8(base, wram + kPhase, kPhaseRestored);
  // The timer word needs no special order here: all six go back in one pass from the globals
  // filled by WaitAndOverride.
  for (const auto& w : kDisplayWords) vela::Store16(base, wram + w.offset, vela::Load16(base, GA(w.saved)));
  vela::Store8(base, wram + kOverride1042, 0);
  vela::Store8(base, wram + kScrollByte, Byte(base, arc, kSavedScroll));
  vela::Store8(base, wram + kOverride5A1, 0);
}

PPC_FUNC(CurObj_FreeOwnedToList6D8) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::CurObj_FreeOwnedToList6D8);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kOnScreen, 0);
  // The owner is worked out from the object's link and passed in A0 while the object is still in
  // use; the references are cleared before it goes back to its list, so they do not outlive it.
  arc.SetA(0, Owner(base, arc));
  call(addr::Obj_ClearRefsInSlots2C4);
  call(addr::Obj_FreeToList6D8);
}

PPC_FUNC(ObjType9A_MarkerStart) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_MarkerStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kCount, kMarkerSteps);
  SetByte(base, arc, kAttribute, 6);
  const uint32_t list = vela::Load32(base, GA(kMarkerList));
  // The list holds signed 16-bit offsets from its own start. The one at byte 0x50 is sign-extended
  // before it is added, so 0xFFF0 would point 16 bytes before the list.
  arc.SetA(0, list + uint32_t(int32_t(int16_t(vela::Load16(base, list + kMarkerEntryOffset)))));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(ObjType9A_MarkerHold) {
  using namespace objects_stage_override_detail;
  Caller call(ctx, base, addr::ObjType9A_MarkerHold);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t left = uint8_t(Byte(base, arc, kCount) - 1);
  SetByte(base, arc, kCount, left);
  // Of the 190 calls the first 189 draw the marker; the last only advances the routine, so nothing
  // is drawn on that step.
  if (left != 0) {
    call(addr::CurObj_CullAndDispatch);
  } else {
    Advance(base, arc, kRoutine);
  }
}

}  // namespace guest
