// The stage platform: it takes over the scripted shift another stage object leaves in the work RAM, moves
// itself and every player standing on it, and runs the routines of the current mode, its rider byte and its
// sub-state through the game's tables.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace stage_platform_detail {

namespace em = effect_modules;

constexpr uint32_t kRiders = 0x90;                       // bit 0: player at +0x700, bit 1: player at +0xB00
constexpr uint32_t kShiftX = 0x54E, kShiftY = 0x550;     // work RAM words
constexpr uint32_t kModeByte = 0x397;                    // work RAM byte
constexpr uint32_t kPlayerCarried = 0x181;               // a player is carried only while this is 0
constexpr uint32_t kRiderRoutines = 0x83A34C98u, kModeRoutines = 0x83A34CA8u, kSubStateRoutines = 0x83A34CB8u;

void Carry(uint8_t* base, uint32_t player, bool rides, uint16_t dx, uint16_t dy) {
  namespace f = effect_modules::field;
  if (em::Byte(base, player, f::kActive) == 0 || !rides || em::Byte(base, player, kPlayerCarried) != 0) return;
  em::SetWord(base, player, f::kX, uint16_t(em::Word(base, player, f::kX) + dx));
  em::SetWord(base, player, f::kY, uint16_t(em::Word(base, player, f::kY) - dy));
}

// The routine of `table` at entry D0.b (D0.w doubled, then used as a word index).
void DispatchByte(Caller& call, uint8_t* base, uint32_t table, uint8_t value) {
  Arc arc(base);
  arc.SetDB(0, value);
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

}  // namespace stage_platform_detail

namespace spd = stage_platform_detail;

PPC_FUNC(Platform_RunRiderRoutine) {
  Caller call(ctx, base, addr::Platform_RunRiderRoutine);
  spd::DispatchByte(call, base, spd::kRiderRoutines, vela::Load8(base, Arc(base).A(6) + spd::kRiders));
}

PPC_FUNC(Platform_ApplyShift) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::Platform_ApplyShift);
  Arc arc(base);
  const uint32_t platform = arc.A(6), work_ram = em::WorkRam(base);
  const uint16_t dx = vela::Load16(base, work_ram + spd::kShiftX), dy = vela::Load16(base, work_ram + spd::kShiftY);
  arc.SetDW(5, dx);
  arc.SetDW(6, dy);
  vela::Store16(base, work_ram + spd::kShiftX, 0);
  vela::Store16(base, work_ram + spd::kShiftY, 0);
  em::SetWord(base, platform, f::kY, uint16_t(em::Word(base, platform, f::kY) - dy));
  em::SetWord(base, platform, f::kX, uint16_t(em::Word(base, platform, f::kX) + dx));
  const uint8_t riders = vela::Load8(base, platform + spd::kRiders);
  spd::Carry(base, work_ram + em::kPlayer1, (riders & 1) != 0, dx, dy);
  spd::Carry(base, work_ram + em::kPlayer2, (riders & 2) != 0, dx, dy);
  arcade::SetResultFlags(arc, riders, arcade::Size::Byte);
  spd::DispatchByte(call, base, spd::kModeRoutines, vela::Load8(base, work_ram + spd::kModeByte));
}

PPC_FUNC(Platform_Run) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::Platform_Run);
  Arc arc(base);
  call(addr::Platform_ApplyShift);
  call(addr::CurObj_RunWhenPlayersIdle);
  arc.SetDL(0, em::Byte(base, arc.A(6), em::field::kSubState));
  arcade::DispatchAt(call, base, spd::kSubStateRoutines, arcade::WordSelectorOffset(arc));
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
