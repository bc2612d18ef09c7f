// The small UI object natives that remain, the branches to the animation player natives, and the helpers
// those natives use on an object's animation player: speed, pause, time scale and the engine's player lists.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace anim_player_detail {

namespace gv = guest_values;

// A UI object: its record's byte the first native marks, its handler reference and its virtual slot 56
// (byte 224).
constexpr uint32_t kRecordMark = 0x3C, kHandlerRef = 0x50;
constexpr uint8_t kMarked = 0xFF;
constexpr uint32_t kHandlerKindMask = 0x3C000000u;  // bits 26..29
constexpr uint32_t kSlot224 = 224 / 4;
// An animation player: its two parts, time scale and speed; a part's rate value.
constexpr uint32_t kPlayerPartA = 0x0, kPlayerPartB = 0x4, kPlayerTimeScale = 0x14, kPlayerSpeed = 0x20;
constexpr uint32_t kPartRate = 0x8;
// The game record and its three player lists.
constexpr uint32_t kGameRecordPtr = 0x83C1A8B8u;
constexpr uint32_t kPlayerListA = 0x1AC4, kPlayerListB = 0x1AC8, kPlayerListC = 0x1ACC;
// The float constants: zero, the speed stored instead of zero, the least time scale.
constexpr uint32_t kZero = 0x82000AA0u, kStillSpeed = 0x82000A2Cu, kLeastTimeScale = 0x82004BCCu;

void Unlink(Caller& call, uint8_t* base, uint32_t list_word, uint32_t player) {
  const uint32_t record = gv::Word(base, kGameRecordPtr);
  call(addr::IntrusiveList_Remove, {vela::Load32(base, record + list_word), player});
}

// The branch routines and the natives they lead to.
struct BranchTarget {
  uint32_t branch, target;
};
constexpr BranchTarget kBranches[] = {{addr::Native_AnimPlayerRelease, addr::AnimPlayer_NativeRelease},
                                      {addr::Native_AnimPlayerSetTimeScale, addr::AnimPlayer_NativeSetTimeScale},
                                      {addr::Native_AnimPlayerSetSpeed, addr::AnimPlayer_NativeSetSpeed},
                                      {addr::Native_AnimPlayerPause, addr::AnimPlayer_NativePause}};
void Branch(vela::PPCContext& ctx, uint8_t* base, uint32_t self) {
  Caller call(ctx, base, self);
  for (const BranchTarget& b : kBranches) {
    if (b.branch == self) call.Tail(b.target);
  }
}

}  // namespace anim_player_detail

PPC_FUNC(Native_SetRecordByte60) {
  namespace d = anim_player_detail;
  const uint32_t record = vela::Load32(base, ctx.r3.u32 + script_sync::kObjectRecord);
  vela::Store8(base, record + d::kRecordMark, d::kMarked);
}

// (object, r4, f1): the object's virtual routine at byte 224 with r4 and f1 as they came and r6 = 0.
PPC_FUNC(Native_CallObjectSlot224) {
  Caller call(ctx, base, addr::Native_CallObjectSlot224);
  const uint32_t object = ctx.r3.u32;
  ctx.r6.u64 = 0;
  call.TailAt(SlotTarget(base, object, anim_player_detail::kSlot224));
}

// (object or 0, r4): runs the object's handler when its reference names a kind.
PPC_FUNC(Native_InvokeObjectHandler) {
  namespace d = anim_player_detail;
  Caller call(ctx, base, addr::Native_InvokeObjectHandler);
  const uint32_t object = ctx.r3.u32;
  if (object == 0 || (vela::Load32(base, object + d::kHandlerRef) & d::kHandlerKindMask) == 0) return;
  call.Tail(addr::UIObject_FindByNameChainTemp, {object + d::kHandlerRef, ctx.r4.u64, 0});
}

// The four branches to the animation player natives: every register as it came.
PPC_FUNC(Native_AnimPlayerRelease) { anim_player_detail::Branch(ctx, base, addr::Native_AnimPlayerRelease); }
PPC_FUNC(Native_AnimPlayerSetTimeScale) { anim_player_detail::Branch(ctx, base, addr::Native_AnimPlayerSetTimeScale); }
PPC_FUNC(Native_AnimPlayerSetSpeed) { anim_player_detail::Branch(ctx, base, addr::Native_AnimPlayerSetSpeed); }
PPC_FUNC(Native_AnimPlayerPause) { anim_player_detail::Branch(ctx, base, addr::Native_AnimPlayerPause); }

PPC_FUNC(EmptyRoutine) {}

// (player, f1): the speed; a speed of exactly 0.0 becomes the still speed.
PPC_FUNC(AnimPlayer_SetSpeed) {
  namespace d = anim_player_detail;
  namespace gv = guest_values;
  const double speed = ctx.f1.f64 == gv::Constant(base, d::kZero) ? gv::Constant(base, d::kStillSpeed) : ctx.f1.f64;
  vela::StoreFloat(base, ctx.r3.u32 + d::kPlayerSpeed, float(speed));
}

PPC_FUNC(AnimPlayer_Pause) {
  namespace d = anim_player_detail;
  vela::StoreFloat(base, ctx.r3.u32 + d::kPlayerSpeed, float(guest_values::Constant(base, d::kZero)));
}

// (player, f1): the new time scale, at least the least one; each part's rate follows by old / new.
PPC_FUNC(AnimPlayer_SetTimeScale) {
  namespace d = anim_player_detail;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::AnimPlayer_SetTimeScale);
  const uint32_t player = ctx.r3.u32;
  const double least = gv::Constant(base, d::kLeastTimeScale);
  const double scale = ctx.f1.f64 > least ? double(float(ctx.f1.f64)) : least;
  const double factor = double(float(double(vela::LoadFloat(base, player + d::kPlayerTimeScale)) / scale));
  for (const uint32_t field : {d::kPlayerPartA, d::kPlayerPartB}) {
    const uint32_t part = vela::Load32(base, player + field);
    if (part == 0) continue;
    const double rate = double(float(double(vela::LoadFloat(base, part + d::kPartRate)) * factor));
    call(addr::AnimPart_SetRate, {part}, {rate});
  }
  vela::StoreFloat(base, player + d::kPlayerTimeScale, float(scale));
}

PPC_FUNC(AnimPlayer_UnlinkA) {
  Caller call(ctx, base, addr::AnimPlayer_UnlinkA);
  anim_player_detail::Unlink(call, base, anim_player_detail::kPlayerListA, ctx.r3.u32);
}
PPC_FUNC(AnimPlayer_UnlinkB) {
  Caller call(ctx, base, addr::AnimPlayer_UnlinkB);
  anim_player_detail::Unlink(call, base, anim_player_detail::kPlayerListB, ctx.r3.u32);
}
PPC_FUNC(AnimPlayer_UnlinkC) {
  Caller call(ctx, base, addr::AnimPlayer_UnlinkC);
  anim_player_detail::Unlink(call, base, anim_player_detail::kPlayerListC, ctx.r3.u32);
}

}  // namespace guest
