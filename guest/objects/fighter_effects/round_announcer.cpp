// The round announcer (type 0x22): it shows the round's picture over the fight, calls the round with the
// announcer's voice, shows the second picture, clears a block of both cell tables and tells the fight
// control that the announcement is over. While the freeze byte is set it plays a shorter sequence of two
// sprite frames instead.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace round_announcer_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// An object is taken through short step routines chosen by its sub-state byte, which AddToSubState
// raises by 2. A step waits on the level word or the counter, or prepares them for the step after
// it, so the table order matters. The main sequence drives the global picture values and the
// sounds; the alternative one drives sprite frames and the level. Both end by clearing the
// sub-state and moving the state on. A5 points to work RAM and A6 to the object.
constexpr uint8_t kAnnouncerType = 0x22;
constexpr uint32_t kSubState = 0x03, kLevel = 0x16, kFrame = 0x1C, kQuiet = 0x46;
constexpr uint32_t kNoFrame = 0xDEADBEEFu;
// Work RAM.
constexpr uint32_t kRoundNumber = 0x542, kFinalRoundNumber = 0x6DC, kFreeze = 0x496, kVersusByte = 0x490;
constexpr uint32_t kRoundCounter = 0x4CF, kModeCounter = 0x6D9, kSecondPictureByte = 0x3C3;
constexpr uint32_t kRoundStartByte = 0x3A5, kAnnounced = 0x50B;
struct Side {
  uint32_t player;
  uint32_t colour_line;  // the side's place in video memory region 1
};
constexpr Side kSides[] = {{0x700, 0x40}, {0xB00, 0x220}};
constexpr uint32_t kTakesPart = 0x382, kFighterId = 0x39D;
constexpr uint8_t kRecolouredFighter = 8;
// Guest globals and game data.
constexpr uint32_t kGameModeByte = 0x83CA294Fu;
constexpr uint32_t kPictureIndex = 0x83A21304u, kPictureProgress = 0x83BE5AC0u, kPictureExtra = 0x83BE5AC4u;
constexpr uint32_t kZeroProgress = 0x82000AA0u;
constexpr uint32_t kColourBlock = 0x83B3EC24u, kAltFirstFrame = 0x83B3EC54u, kAltSecondFrame = 0x83B3EC5Cu;
constexpr uint32_t kPaletteRegion = 0x83E09CE8u, kCellGrid = 0x83E09CC4u, kSecondCells = 0x83E09D6Cu;
constexpr uint32_t kGridBlock = 0x11B0, kSecondBlock = 0x200;
// Sub-states count in twos: the four steps here use 0 to 6, the seven main steps 0 to 12. This
// table's 16 bytes end where the next one begins.
constexpr objects::StateTable kAltSteps{kSubState, 0x83A33268u, 4};
constexpr objects::StateTable kMainSteps{kSubState, 0x83A33278u, 7};
// Pictures, sounds and timings.
constexpr uint16_t kFinalPicture = 5, kSecondPicture = 6;
constexpr uint32_t kNoPicture = 0xFFFFFFFFu;
constexpr uint16_t kRampStart = 0xFFF0;  // -16
constexpr uint16_t kRoundSound = 0xAB, kSecondSound = 0xAC, kFinalRoundSound = 0xAD, kRoundCalls = 0x1C7;
constexpr uint8_t kHighRoundByte = 3;
constexpr uint8_t kNumberWait = 40, kNumberHold = 30, kSecondHold = 50, kAltSettle = 120, kAltRecover = 110;
constexpr uint16_t kAltLevel = 64;
constexpr uint32_t kSoundPlace = 0x00071020u, kSoundParameter = 0x00000C10u;

uint16_t RamWord(uint8_t* base, const Arc& arc, uint32_t at) { return vela::Load16(base, arc.A(5) + at); }
bool FinalRound(uint8_t* base, const Arc& arc) {
  return RamWord(base, arc, kRoundNumber) == RamWord(base, arc, kFinalRoundNumber);
}
void AddToSubState(uint8_t* base, uint32_t object) {
  vela::Store8(base, object + kSubState, uint8_t(fx::Byte(base, object + kSubState) + 2));
}
uint16_t Level(uint8_t* base, uint32_t object) { return vela::Load16(base, object + kLevel); }
void SetLevel(uint8_t* base, uint32_t object, uint16_t level) { vela::Store16(base, object + kLevel, level); }

// The step countdown +0x1A, with FA = old XOR new; true when it reached 0.
bool CountDown(uint8_t* base, Arc& arc, uint32_t object) {
  const uint8_t left = fx::CountDown(base, arc, object + kCounter);
  arc.SetFA(arc.FA() ^ arc.FR());
  return left == 0;
}

void ShowPicture(uint8_t* base, uint32_t picture) {
  vela::Store32(base, GA(kPictureIndex), picture);
  vela::Store32(base, GA(kPictureProgress), vela::Load32(base, GA(kZeroProgress)));
  vela::Store32(base, GA(kPictureExtra), 0);
}

// An announcer sound at the centre, with the arcade registers kept around the request.
void Announce(Caller& call, Arc& arc, uint16_t sound) {
  objects::RequestSound(call, arc, {sound, false}, {kSoundPlace}, objects::SoundRegister{kSoundParameter});
}

// A ramp up from -16 by 2 a step; true on the step that finds it at 0.
bool RampedIn(uint8_t* base, uint32_t object) {
  // From -16 the level takes eight steps to reach 0, and the ninth call returns true. The start
  // must be negative and even: from -15 it would go from -1 to 1 and miss 0.
  const uint16_t level = Level(base, object);
  if (level == 0) return true;
  SetLevel(base, object, uint16_t(level + 2));
  return false;
}

}  // namespace round_announcer_detail

PPC_FUNC(Arcade_ClearLongs16) {
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint32_t at = arc.A(0);
  for (uint32_t i = 0; i < 16; ++i) vela::Store32(base, at + 4 * i, 0);
  // A0 ends just past the 64 cleared bytes, so a caller must load it again for another block.
  arc.SetA(0, at + 64);
}

PPC_FUNC(Announce_Finish) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_Finish);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(fx::Byte(base, arc.A(6) + kQuiet)));
  // With the quiet byte set, the object is freed without touching the two fight bytes. The byte
  // lives in the object, so it is read before Obj_Free.
  if (arc.FR() == 0) {
    vela::Store8(base, arc.A(5) + kRoundStartByte, 0);
    vela::Store8(base, arc.A(5) + kAnnounced, 1);
  }
  call(addr::Obj_Free);
}

// The colour block is copied for each side whose fighter is recoloured, whether or not a record was free.
PPC_FUNC(SpawnObjectType22) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::SpawnObjectType22);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = fx::TakeObject(call, base, arc, kAnnouncerType);
  // The object is 0 when no record was taken; the colour work below must still run, so there is no
  // early return.
  if (object != 0) {
    vela::Store8(base, object + kQuiet, 0);
    vela::Store32(base, object + kFrame, kNoFrame);
  }
  const uint32_t ram = arc.A(5);
  for (const Side& side : kSides) {
    const uint32_t player = ram + side.player;
    if (fx::Byte(base, player + kFighterId) != kRecolouredFighter) continue;
    // A side with a zero takes-part byte is passed over only while the round number is 0; with any
    // other round number fighter 8 gets its colours regardless.
    if (fx::Byte(base, player + kTakesPart) == 0 && RamWord(base, arc, kRoundNumber) == 0) continue;
    arc.SetA(0, vela::Load32(base, GA(kColourBlock)));
    // The low 8 bits of the region pointer are dropped, so the side's place counts from a 256-byte
    // boundary.
    arc.SetA(1, (vela::Load32(base, GA(kPaletteRegion)) & 0xFFFFFF00u) + side.colour_line);
    call(addr::Arcade_CopyLongs8);
  }
}

PPC_FUNC(Announce_Begin) {
  using namespace round_announcer_detail;
  Arc arc(base);
  fx::AddToState(base, arc.A(6));
  if (fx::Byte(base, arc.A(5) + kFreeze) != 0) return;
  const uint32_t counter = vela::Load8(base, GA(kGameModeByte)) == 1 ? kModeCounter : kRoundCounter;
  uint8_t count = fx::Byte(base, arc.A(5) + counter);
  // D0 receives the count plus one, capped at 99: 0 gives 1, 98 gives 99, and 120 is first cut to
  // 98.
  if (count >= 99) count = 98;
  arc.SetDB(0, count);
  arc.SetDW(0, uint16_t(count + 1));
}

PPC_FUNC(Announce_ShowNumber) {
  using namespace round_announcer_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  AddToSubState(base, object);
  SetLevel(base, object, kRampStart);
  arc.SetDW(0, FinalRound(base, arc) ? kFinalPicture : RamWord(base, arc, kRoundNumber));
  ShowPicture(base, uint32_t(int32_t(arc.DWs(0))));
}

PPC_FUNC(Announce_NumberIn) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_NumberIn);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!RampedIn(base, object)) return;
  AddToSubState(base, object);
  vela::Store8(base, object + kCounter, kNumberWait);
  const bool high = fx::Byte(base, arc.A(5) + kRoundNumber) == kHighRoundByte;
  // This is the first of two sounds, 0xAB or, for the final round, 0xAD. CallNumber plays the
  // second once the 40-step wait is over.
  Announce(call, arc, high || FinalRound(base, arc) ? kFinalRoundSound : kRoundSound);
}

PPC_FUNC(Announce_CallNumber) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_CallNumber);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!CountDown(base, arc, object)) return;
  AddToSubState(base, object);
  vela::Store8(base, object + kCounter, kNumberHold);
  const uint16_t round = RamWord(base, arc, kRoundNumber);
  // Round 2 plays 0x1C7 + 2 = 0x1C9. In the final round 0xAB comes here, after 0xAD, instead of a
  // numbered call.
  Announce(call, arc, FinalRound(base, arc) ? kRoundSound : uint16_t(round + kRoundCalls));
}

PPC_FUNC(Announce_HoldNumber) {
  using namespace round_announcer_detail;
  Arc arc(base);
  // Nothing but the counter changes for 30 steps; the level stays at 0, where NumberOut needs to
  // start.
  if (CountDown(base, arc, arc.A(6))) AddToSubState(base, arc.A(6));
}

PPC_FUNC(Announce_NumberOut) {
  using namespace round_announcer_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // From 0 the level falls by 1 a step and reaches -16 on the sixteenth, half the speed of the
  // ramp in.
  const uint16_t level = uint16_t(Level(base, object) - 1);
  SetLevel(base, object, level);
  // The level is left at -16, the value SecondIn's ramp starts from, so it is not set again.
  if (level != kRampStart) return;
  AddToSubState(base, object);
  vela::Store8(base, arc.A(5) + kSecondPictureByte, 0);
  ShowPicture(base, kSecondPicture);
}

PPC_FUNC(Announce_HoldSecond) {
  using namespace round_announcer_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!CountDown(base, arc, object)) return;
  vela::Store32(base, GA(kPictureIndex), kNoPicture);
  vela::Store8(base, object + kSubState, 0);
  fx::AddToState(base, object);
}

PPC_FUNC(Announce_AltStart) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_AltStart);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  AddToSubState(base, object);
  SetLevel(base, object, kAltLevel);
  vela::Store8(base, object + kCounter, kAltSettle);
  arc.SetA(0, vela::Load32(base, GA(kAltFirstFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(Announce_AltSettle) {
  using namespace round_announcer_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // From 64 the level reaches 0 after 64 steps and stays there for the other 56. AltDim relies on
  // that 0: a positive level would end the dim at once, since 4 is below 0xFFF0 as an unsigned
  // number.
  if (Level(base, object) != 0) SetLevel(base, object, uint16_t(Level(base, object) - 1));
  if (CountDown(base, arc, object)) AddToSubState(base, object);
}

// The dim goes on while the level lies between -15 and -1 (an unsigned compare with -16).
PPC_FUNC(Announce_AltDim) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_AltDim);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Starting at 0, the level becomes 0xFFFF, then 0xFFFE and so on; the sixteenth step gives
  // 0xFFF0 and ends the dim.
  const uint16_t level = uint16_t(Level(base, object) - 1);
  SetLevel(base, object, level);
  if (level > kRampStart) return;
  AddToSubState(base, object);
  vela::Store8(base, object + kCounter, kAltRecover);
  arc.SetA(0, vela::Load32(base, GA(kAltSecondFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(Announce_AltRecover) {
  using namespace round_announcer_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The level climbs from -16 to 0 in 16 steps, then holds until the 110 steps are over.
  if (Level(base, object) != 0) SetLevel(base, object, uint16_t(Level(base, object) + 1));
  if (!CountDown(base, arc, object)) return;
  fx::AddToState(base, object);
  // The ending matches HoldSecond's, so both sequences hand over with the sub-state at 0.
  vela::Store8(base, object + kSubState, 0);
}

PPC_FUNC(Grid_ClearBlockPair) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Grid_ClearBlockPair);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  // A0 carries the start address for Arcade_ClearLongs16: 64 bytes are cleared at 0x11B0 in the
  // first table and at 0x200 in the second.
  arc.SetA(0, vela::Load32(base, GA(kCellGrid)) + kGridBlock);
  call(addr::Arcade_ClearLongs16);
  arc.SetA(0, vela::Load32(base, GA(kSecondCells)) + kSecondBlock);
  call(addr::Arcade_ClearLongs16);
  call(addr::Arcade_RequestTimer31A);
}

PPC_FUNC(SpawnObjectType22Thunk) {
  objects::CallOnly<0x50>(ctx, base, addr::SpawnObjectType22Thunk, addr::SpawnObjectType22);
}

PPC_FUNC(Announce_SecondIn) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_SecondIn);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!RampedIn(base, object)) return;
  AddToSubState(base, object);
  // The counter is set before the direct call to HoldSecond below, which already counts this step:
  // 50 becomes 49 at once.
  vela::Store8(base, object + kCounter, kSecondHold);
  Announce(call, arc, kSecondSound);
  call(addr::Announce_HoldSecond);
}

PPC_FUNC(Announce_ClearGridAndAdvance) {
  Caller call(ctx, base, addr::Announce_ClearGridAndAdvance);
  StackFrame<0x50> frame(ctx, base);
  objects::fighter_effects::AddToState(base, Arc(base).A(6));
  call(addr::Grid_ClearBlockPair);
}

PPC_FUNC(Announce_DispatchStep) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_DispatchStep);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  // The freeze byte is read on each call while both tables share one sub-state byte, so a change
  // midway would carry the step number into the other sequence.
  objects::Dispatch(call, base, fx::Byte(base, arc.A(5) + kFreeze) != 0 ? kAltSteps : kMainSteps);
}

PPC_FUNC(Announce_RunSteps) {
  using namespace round_announcer_detail;
  Caller call(ctx, base, addr::Announce_RunSteps);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  call(addr::Announce_DispatchStep);
  arc.SetFA(0);
  // Written after the step has run, so the caller finds the versus byte in FR and not what the
  // step left there.
  arc.SetFR(int8_t(fx::Byte(base, arc.A(5) + kVersusByte)));
}

}  // namespace guest
