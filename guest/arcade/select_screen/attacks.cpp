// A player's attack routine chosen by one of its attack bytes through the game's jump tables, the winner's
// display after a match, and two small select helpers.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/select_screen/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace attacks_detail {

using namespace arcade::fight;

// As far as the next table bounds each.
inline constexpr arcade::StateTable kByKind{0x83A2CD0Cu, 6}, kByIndex{0x83A2CD24u, 3};
// An entry takes 4 bytes, which is how the counts follow from the addresses: two entries from 0x30
// end at 0x38, and four from there end at 0x48, where kSelectBytes begins.
inline constexpr arcade::StateTable kByKindB{0x83A2CD30u, 2}, kBySelector{0x83A2CD38u, 4};
inline constexpr uint32_t kKind = 0x186, kIndex = 0x187, kSelector = 0x188, kUseKind = 0x148;
inline constexpr uint32_t kDelay = 0x47, kDelayMark = 0xD8;

// D0.b = the player's byte, then the routine of the table for D0.w.
inline void Dispatch(Caller& call, uint8_t* base, arcade::StateTable table, uint32_t byte) {
  Arc arc(base);
  // Only the low byte of D0 is replaced. The table is chosen by D0.w, so bits 8 to 15 are whatever
  // the caller left there and must suit the table.
  arc.SetDB(0, vela::Load8(base, arc.A(6) + byte));
  arcade::DispatchInTable(call, base, table, arcade::WordSelectorOffset(arc));
}

inline constexpr uint32_t kSelectIndex = 0x83C13340u, kSelectBytes = 0x83A2CD48u, kLastPalette = 0x83C13328u;
inline constexpr uint32_t kFightPath = 0x83A2127Fu;
inline constexpr uint8_t kWinnerExtra = 8, kWinnerObjectType = 0x6B;
inline constexpr uint16_t kWinnerObjectX = 0x30, kWinnerObjectY = 0xB8;

}  // namespace attacks_detail

PPC_FUNC(Player_DispatchAttackKind) {
  Caller call(ctx, base, addr::Player_DispatchAttackKind);
  StackFrame<0x60> frame(ctx, base);
  attacks_detail::Dispatch(call, base, attacks_detail::kByKind, attacks_detail::kKind);
}

PPC_FUNC(Player_DispatchAttackIndex) {
  Caller call(ctx, base, addr::Player_DispatchAttackIndex);
  StackFrame<0x60> frame(ctx, base);
  attacks_detail::Dispatch(call, base, attacks_detail::kByIndex, attacks_detail::kIndex);
}

// Uses the same kind byte as Player_DispatchAttackKind, but with a table of two routines instead
// of six.
PPC_FUNC(Player_DispatchAttackKindB) {
  Caller call(ctx, base, addr::Player_DispatchAttackKindB);
  StackFrame<0x60> frame(ctx, base);
  attacks_detail::Dispatch(call, base, attacks_detail::kByKindB, attacks_detail::kKind);
}

PPC_FUNC(Player_DispatchAttackBy148) {
  using namespace attacks_detail;
  Caller call(ctx, base, addr::Player_DispatchAttackBy148);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t use_kind = vela::Load8(base, arc.A(6) + kUseKind);
  // The flags are set from the byte before the branch, so the routine that is called starts with
  // them.
  arcade::SetResultFlags(arc, use_kind, arcade::Size::Byte);
  if (use_kind != 0) {
    call(addr::Player_DispatchAttackKind);
    return;
  }
  Dispatch(call, base, kBySelector, kSelector);
}

// Counts the delay down by one a call and dispatches only when it is found at zero. A delay of 3
// is stored as 2, 1 and 0 over three calls, each setting the mark, and the fourth call dispatches.
// The mark is not cleared here.
PPC_FUNC(Player_AttackDelayOrDispatch) {
  using namespace attacks_detail;
  Caller call(ctx, base, addr::Player_AttackDelayOrDispatch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t p = arc.A(6);
  const uint8_t delay = vela::Load8(base, p + kDelay);
  // The flags describe the delay before it is decremented, so a delay of 1 still reads as nonzero.
  arcade::SetResultFlags(arc, delay, arcade::Size::Byte);
  if (delay == 0) {
    call(addr::Player_DispatchAttackBy148);
    return;
  }
  vela::Store8(base, p + kDelay, uint8_t(delay - 1));
  vela::Store8(base, p + kDelayMark, 1);
}

PPC_FUNC(Winner_ShowFighter) {
  using namespace attacks_detail;
  Caller call(ctx, base, addr::Winner_ShowFighter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Set16(0x30, 0);
  ram.Set16(0x32, 0);
  if (ram.U8(ram::kKeptFighter) == kWinnerExtra) {
    call(addr::Obj_Alloc);
    // A zero D0 means that no object was allocated. The display then goes on without it; otherwise
    // A4 holds the new object.
    if (arc.DL(0) != 0) {
      const uint32_t object = arc.A(4);
      vela::Store8(base, object, 1);
      vela::Store8(base, object + 0x20, kWinnerObjectType);
      vela::Store16(base, object + 0x08, kWinnerObjectX);
      vela::Store16(base, object + 0x0C, kWinnerObjectY);
    }
  }
  // Fighter and palette go into D3.b and D2.b before the path test, so they are set on the early
  // return too.
  arc.SetDB(3, ram.U8(ram::kKeptFighter));
  arc.SetDB(2, ram.U8(ram::kKeptPalette));
  if (vela::Load8(base, GA(kFightPath)) != 0) return;
  call(addr::VideoRam_LoadPaletteBlock20);
  call(addr::BgAnim_Spawn);
}

PPC_FUNC(Select_ReadTableByte) {
  using namespace attacks_detail;
  // The index is a signed word and the extra 2 shifts the table by one entry: index -1 reads
  // offset 0, index 0 offset 2 and index 3 offset 8. The byte found is returned as signed, so 0xFF
  // becomes -1.
  const int32_t index = int16_t(vela::Load16(base, GA(kSelectIndex)));
  ctx.r3.u64 = S(int8_t(vela::Load8(base, GA(kSelectBytes) + 2 + uint32_t(2 * index))));
}

PPC_FUNC(Select_StoreByte3328) {
  // Only the low 8 bits of r3 are kept, so 0x123 is stored as 0x23.
  vela::Store8(base, GA(attacks_detail::kLastPalette), uint8_t(ctx.r3.u32));
}

}  // namespace guest
