// The finish effect: the fight watcher's second machine (+0x80 to +0x83). When the fight reports a finish and
// a player carries the finish mark, it reports a profile value, has the high-definition presentation apply
// two named effect definitions, changes a display word and plays sound 203; its countdown then restores the
// display words and clears the flags of the background override.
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

namespace objects_stage_finish_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Watcher fields.
constexpr uint32_t kEffectState = 0x80, kCountdown = 0x81, kFlashStep = 0x82, kScrollValue = 0x83;
constexpr uint8_t kLastFlashStep = 14;
constexpr uint32_t kEffectTable = 0x83A33C48, kEffectStates = 4;

// Work RAM.
constexpr uint32_t kFinish = 0x584, kMark1 = 0x9C2, kMark2 = 0xDC2, kVersion1 = 0xA82, kVersion2 = 0xE82;
constexpr uint32_t kExtra1 = 0xAC1, kExtra2 = 0xEC1, kEffectWord = 0x4E, kPlayer1Word50 = 0x750;
constexpr uint32_t kPlayer2Word50 = 0xB50, kOverride1042 = 0x1042, kOverride5A1 = 0x5A1, kScrollByte = 0xF80;
constexpr uint16_t kEffectWordValue = 0x0E49;

// Display words restored at the end, and where they were saved.
struct SavedWord {
  uint32_t offset, saved;
};
constexpr uint32_t kSavedEffectWord = 0x83C19CE0;
constexpr SavedWord kRestored[] = {
    {0x38, 0x83C19CE8}, {0x3A, 0x83C19CE4}, {kEffectWord, kSavedEffectWord}, {0x54, 0x83C19CDC}, {0x318, 0x83C19CD8}};

// The presentation: vector, its stored flag, nodes and definition names.
constexpr uint32_t kVector = 0x83C19CF0, kVectorStored = 0x83C19D00;
constexpr uint32_t kNodeA = 0x83E37FD8, kNodeB = 0x847FAFB8;
constexpr uint32_t kNameExtra = 0x82007028, kNameNormal = 0x82007018, kNameB = 0x82007000;

constexpr uint32_t kProfileValue = 9;
constexpr uint16_t kFinishSound = 203;
constexpr uint32_t kCentreNoSweep = 0x00071020, kFinishOption = 0x00000100;

constexpr uint32_t kGridBase = 0x83E09CC4, kGridLongs = 0x108, kGridLongCount = 10;

void Apply(Caller& call, uint32_t node, uint32_t name) {
  const uint32_t hash = call(addr::HashName, {GA(name)});
  call(addr::HdEffect_ApplyToNode, {GA(node), hash, GA(kVector), 0u});
}

}  // namespace objects_stage_finish_detail

PPC_FUNC(ObjType21_EffectStep) {
  using namespace objects_stage_finish_detail;
  Caller call(ctx, base, addr::ObjType21_EffectStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  objects::Dispatch(call, base, {kEffectState, kEffectTable, kEffectStates});
}

PPC_FUNC(ObjType21_FinishStart) {
  using namespace objects_stage_finish_detail;
  Caller call(ctx, base, addr::ObjType21_FinishStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t wram = arc.A(5);
  arc.SetFA(0);
  arc.SetDB(0, vela::Load8(base, wram + kFinish));
  if (arc.DBs(0) <= 0) return;
  const bool mark1 = vela::Load8(base, wram + kMark1) != 0, mark2 = vela::Load8(base, wram + kMark2) != 0;
  if (!mark1 && !mark2) return;
  if ((mark1 && vela::Load8(base, wram + kVersion1) == 0) || (mark2 && vela::Load8(base, wram + kVersion2) == 0)) {
    call(addr::PlayerEvent_ReportFlaggedSide, {kProfileValue});
  }
  const bool extra = call(addr::ObjType21_OtherExtraFlag) != 0;
  if (call(addr::NetMatch_PresentationGate) != 0) {
    const uint8_t stored = vela::Load8(base, GA(kVectorStored));
    if ((stored & 1) == 0) {
      vela::Store8(base, GA(kVectorStored), stored | 1);
      call(addr::Vec_StoreVector, {GA(kVector)});
    }
    Apply(call, kNodeA, extra ? kNameExtra : kNameNormal);
    Apply(call, kNodeB, kNameB);
  }
  vela::Store16(base, GA(kSavedEffectWord), vela::Load16(base, wram + kEffectWord));
  vela::Store16(base, wram + kEffectWord, kEffectWordValue);
  objects_stage::RequestSound(call, arc, kFinishSound, kCentreNoSweep, kFinishOption);
  call(addr::ObjType21_FinishTick);
}

PPC_FUNC(ObjType21_FinishTick) {
  using namespace objects_stage_finish_detail;
  Caller call(ctx, base, addr::ObjType21_FinishTick);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t wram = arc.A(5);
  const uint8_t left = uint8_t(Byte(base, arc, kCountdown) - 1);
  SetByte(base, arc, kCountdown, left);
  if (left == 0) {
    call(addr::ObjType21_ClearGridLongs);
    Advance(base, arc, kEffectState);
    for (const auto& w : kRestored) vela::Store16(base, wram + w.offset, vela::Load16(base, GA(w.saved)));
    vela::Store16(base, wram + kPlayer1Word50, 0);
    vela::Store16(base, wram + kPlayer2Word50, 0);
    vela::Store8(base, wram + kOverride1042, 0);
    vela::Store8(base, wram + kOverride5A1, 0);
    vela::Store8(base, wram + kScrollByte, Byte(base, arc, kScrollValue));
  }
  const uint8_t flash = uint8_t(Byte(base, arc, kFlashStep) + 1);
  SetByte(base, arc, kFlashStep, int8_t(flash - kLastFlashStep) > 0 ? 0 : flash);
  if (vela::Load8(base, wram + kOverride5A1) == 0) call(addr::ObjType21_FinishAdvance);
}

PPC_FUNC(ObjType21_FinishAdvance) {
  using namespace objects_stage_finish_detail;
  Arc arc(base);
  Advance(base, arc, kEffectState);
}

// 1 when the player opposite the finish mark's holder (player 2 when player 1 holds it) is an extra fighter.
PPC_FUNC(ObjType21_OtherExtraFlag) {
  using namespace objects_stage_finish_detail;
  Arc arc(base);
  const uint32_t wram = arc.A(5);
  const uint32_t extra = vela::Load8(base, wram + kMark1) != 0 ? kExtra2 : kExtra1;
  ctx.r3.u64 = vela::Load8(base, wram + extra) != 0 ? 1 : 0;
}

PPC_FUNC(ObjType21_ClearGridLongs) {
  using namespace objects_stage_finish_detail;
  const uint32_t longs = vela::Load32(base, GA(kGridBase)) + kGridLongs;
  for (uint32_t i = 0; i < kGridLongCount; ++i) vela::Store32(base, longs + 4 * i, 0);
}

}  // namespace guest
