// The reactive stage prop: one object type of the stage background whose variant (0 to 16) picks its run
// routine. The run routines idle with random pauses, turn, and answer the stage reaction flag that attack
// programs of some fighters raise with an animation and a sound. Stage code creates the objects with the type,
// the variant, the attribute +0x46 and the position.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_reactive_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Object fields.
constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kSub = 0x03, kAttribute = 0x10, kFacing = 0x12;
constexpr uint32_t kCue = 0x15, kPause = 0x1A, kVariant = 0x21, kGivenAttribute = 0x46, kSoundRequest = 0x86;
constexpr uint32_t kExtraRepeats = 0x88;
constexpr uint8_t kRepeatingVariant = 3;

// Work RAM: the stage reaction flag.
constexpr uint32_t kReactionFlag = 0x593;

// Game data.
constexpr uint32_t kVariantList = 0x83B4EB2C;   // long: the animation list, one entry per variant
constexpr uint32_t kReactFrame = 0x83B4EB98;    // long: the timed reaction's frame
constexpr uint32_t kVariantTable = 0x83A33D60;  // run routine per variant
constexpr uint32_t kPauseA = 0x83A33CE8, kPauseB = 0x83A33CF8, kPauseReact = 0x83A33D08;  // 8 words each
constexpr uint32_t kFrameCounter = 0x83E37F78;  // long: the fight's frame counter

constexpr uint16_t kReactSound = 418, kReactedSound = 410, kIdleSound = 422;
constexpr uint32_t kCentreNoSweep = 0x00071020;
constexpr uint16_t kReactOption = 0x0050;
constexpr uint32_t kSoundBits = 0xFF4B3BDF;  // 24 of the 32 random values request the sound

// One of the two twin machines: its reaction marker and frame long (read by the fight frame), its animation
// list, its sub-state table and the facing it turns to on a reaction.
struct Twin {
  uint32_t marker, stamp, list, table;
  uint8_t react_facing;
};
constexpr Twin kLeft{0x83C19D08, 0x83C19D0C, 0x83B4EB24, 0x83A33D38, 1};
constexpr Twin kRight{0x83C19D09, 0x83C19D10, 0x83B4EB28, 0x83A33D48, 0};
constexpr uint32_t kTwinStates = 4;

bool Reacting(uint8_t* base, const Arc& arc) { return vela::Load8(base, arc.A(5) + kReactionFlag) != 0; }

uint8_t Random(Caller& call, const Arc& arc) {
  call(addr::Arcade_RandomByte);
  return arc.DB(0);
}

// Entry `entry` of the animation list whose address is the long at `list`.
void StartFromList(Caller& call, uint8_t* base, Arc& arc, uint32_t list, uint8_t entry) {
  arc.SetDB(0, entry);
  arc.SetA(0, vela::Load32(base, GA(list)));
  call(addr::CurObj_StartAnimationFromList);
}
void RestartVariant(Caller& call, uint8_t* base, Arc& arc) {
  StartFromList(call, base, arc, kVariantList, Byte(base, arc, kVariant));
}

// Word +0x1A counted down; true when it has gone negative.
bool PauseOver(uint8_t* base, const Arc& arc) {
  const uint16_t left = uint16_t(vela::Load16(base, arc.A(6) + kPause) - 1);
  vela::Store16(base, arc.A(6) + kPause, left);
  return int16_t(left) < 0;
}
void LoadPause(uint8_t* base, const Arc& arc, uint32_t table, uint8_t random) {
  vela::Store16(base, arc.A(6) + kPause, vela::Load16(base, GA(table) + (random & 0x0E)));
}

// The idle handlers: at a frame cue, on a random bit, the variant's animation starts again, after a pause
// drawn from `pause` when the handler has one.
enum class CueBit { Set, Clear };
void Idle(vela::PPCContext& ctx, uint8_t* base, uint32_t self, CueBit acts_on, uint32_t pause) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  if (Byte(base, arc, kCue) == 0) return;
  SetByte(base, arc, kCue, 0);
  const bool bit = (Random(call, arc) & 1) != 0;
  if (bit != (acts_on == CueBit::Set)) return;
  if (pause != 0) LoadPause(base, arc, pause, Random(call, arc));
  SetByte(base, arc, kSub, 0);
  RestartVariant(call, base, arc);
}

void Wait(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Twin& twin) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (Reacting(base, arc)) {
    SetByte(base, arc, kSub, 4);
    SetByte(base, arc, kSoundRequest, 1);
    SetByte(base, arc, kFacing, twin.react_facing);
    StartFromList(call, base, arc, twin.list, 2);
    return;
  }
  vela::Store8(base, GA(twin.marker), 0);
  // The draw here decides nothing: the test after it reads the flag word of the reaction test, which is
  // clear on this path, so the prop turns on every waiting step.
  Random(call, arc);
  SetByte(base, arc, kFacing, Byte(base, arc, kFacing) ^ 1);
  if (!PauseOver(base, arc)) return;
  Advance(base, arc, kSub);
  if (Random(call, arc) & 1) {
    call(addr::ReactiveProp_MaybeRequestSound);
  } else {
    arc.SetDW(0, 0);
  }
  StartFromList(call, base, arc, twin.list, arc.DB(0));
}

void TwinRun(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Twin& twin) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, {kSub, twin.table, kTwinStates});
  call(addr::CurObj_CullAndDispatch);
  if (Byte(base, arc, kOnScreen) == 0 || Byte(base, arc, kSoundRequest) == 0) return;
  SetByte(base, arc, kSoundRequest, 0);
  if (Reacting(base, arc)) {
    vela::Store8(base, GA(twin.marker), 1);
    vela::Store32(base, GA(twin.stamp), vela::Load32(base, GA(kFrameCounter)));
    arc.SetDL(1, uint32_t(kReactedSound) << 16 | kReactedSound);
    call(addr::SoundCmd_PlayAtObjectFacing);  // D3 as the handlers before left it
  } else {
    arc.SetDL(1, uint32_t(kIdleSound) << 16 | kIdleSound);
    call(addr::SoundCmd_PlayObjectSound);
  }
}

}  // namespace objects_stage_reactive_detail

PPC_FUNC(ReactiveProp_Setup) {
  using namespace objects_stage_reactive_detail;
  Caller call(ctx, base, addr::ReactiveProp_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  if (Byte(base, arc, kVariant) == kRepeatingVariant) SetByte(base, arc, kExtraRepeats, 1);
  RestartVariant(call, base, arc);
}

PPC_FUNC(ReactiveProp_IdleA) {
  using namespace objects_stage_reactive_detail;
  Idle(ctx, base, addr::ReactiveProp_IdleA, CueBit::Set, kPauseA);
}
PPC_FUNC(ReactiveProp_IdleB) {
  using namespace objects_stage_reactive_detail;
  Idle(ctx, base, addr::ReactiveProp_IdleB, CueBit::Set, kPauseB);
}
PPC_FUNC(ReactiveProp_IdleC) {
  using namespace objects_stage_reactive_detail;
  Idle(ctx, base, addr::ReactiveProp_IdleC, CueBit::Clear, 0);
}

PPC_FUNC(ReactiveProp_MaybeRequestSound) {
  using namespace objects_stage_reactive_detail;
  Caller call(ctx, base, addr::ReactiveProp_MaybeRequestSound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t n = Random(call, arc) & 31;
  arc.SetDL(3, kSoundBits);
  if ((kSoundBits >> n) & 1) SetByte(base, arc, kSoundRequest, 1);
  arc.SetFA(0);
  arc.SetDL(0, 1);
  arc.SetFR(1);
}

PPC_FUNC(ReactiveProp_TimedReact) {
  using namespace objects_stage_reactive_detail;
  Caller call(ctx, base, addr::ReactiveProp_TimedReact);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (PauseOver(base, arc)) {
    Advance(base, arc, kSub);
    LoadPause(base, arc, kPauseReact, Random(call, arc));
  }
  if (!Reacting(base, arc)) return;
  SetByte(base, arc, kFacing, 1);
  SetByte(base, arc, kSub, 4);
  arc.SetA(0, vela::Load32(base, GA(kReactFrame)));
  call(addr::CurObj_StartFrame);
  objects_stage::RequestSound(call, arc, kReactSound, kCentreNoSweep, kReactOption);
}

PPC_FUNC(ReactiveProp_WaitLeft) {
  using namespace objects_stage_reactive_detail;
  Wait(ctx, base, addr::ReactiveProp_WaitLeft, kLeft);
}
PPC_FUNC(ReactiveProp_WaitRight) {
  using namespace objects_stage_reactive_detail;
  Wait(ctx, base, addr::ReactiveProp_WaitRight, kRight);
}
PPC_FUNC(ReactiveProp_TwinRun1) {
  using namespace objects_stage_reactive_detail;
  TwinRun(ctx, base, addr::ReactiveProp_TwinRun1, kLeft);
}
PPC_FUNC(ReactiveProp_TwinRun2) {
  using namespace objects_stage_reactive_detail;
  TwinRun(ctx, base, addr::ReactiveProp_TwinRun2, kRight);
}

// The run routine of the object's variant. A variant past the table (or a negative one) takes a routine out
// of the data around it, as the arcade program does.
PPC_FUNC(ReactiveProp_RunByVariant) {
  using namespace objects_stage_reactive_detail;
  Caller call(ctx, base, addr::ReactiveProp_RunByVariant);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kAttribute, Byte(base, arc, kGivenAttribute));
  arc.SetDB(1, Byte(base, arc, kVariant));
  const int16_t offset = int16_t(int8_t(arc.DB(1)) * 4);
  arc.SetDW(1, uint16_t(offset));
  call.At(vela::Load32(base, GA(kVariantTable) + uint32_t(int32_t(offset))));
}

}  // namespace guest
