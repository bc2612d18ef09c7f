// The post-match panels of the fight control (type 0x1D): controllers that draw nothing themselves but,
// driven by the work RAM bytes the fight control sets, draw a picture into video memory once, fade part of
// the palette towards grey, run a per-fighter routine or create one object of type 0x31; and the spawners
// that make them with their type 0x92 companions.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace panel_detail {
inline constexpr uint32_t kState = 0x02, kX = 0x08, kY = 0x0C, kCountdown = 0x1A, kVariant = 0x21;
inline constexpr uint32_t kFighter = 0x80, kSpawned31 = 0x84, kPlayerLink = 0x88, kPlayerPalette = 0x8A;
// Work RAM (A5).
inline constexpr uint32_t kFighterId = 0x49D, kPalette = 0x4DA, kSide = 0x54C, kMode = 0x4B8, kPicture = 0x4B1;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;

inline constexpr uint8_t kPanelType = 0x1D, kCompanionType = 0x92, kEffectType = 0x31;
inline constexpr uint8_t kModeSpawn = 1, kModeFade = 2;
inline constexpr uint8_t kPictureWait = 60;
inline constexpr uint16_t kPictureX = 0xA0, kPictureY = 0xB0;
inline constexpr uint32_t kRoutineTable = 0x83A33038u;  // 16 fighters

inline void Place(uint8_t* base, uint32_t object, uint16_t x, uint16_t y) {
  vela::Store16(base, object + kX, x);
  vela::Store16(base, object + kY, y);
}

// The panel of `variant` with the fight control's fighter id and palette byte; its address or 0.
inline uint32_t SpawnPanel(Caller& call, uint8_t* base, uint8_t variant, uint16_t x) {
  const uint32_t ram = Arc(base).A(5);
  const uint32_t panel = screens::Spawn(call, base, kPanelType);
  if (panel == 0) return 0;
  vela::Store8(base, panel + kVariant, variant);
  vela::Store8(base, panel + kFighter, vela::Load8(base, ram + kFighterId));
  vela::Store8(base, panel + kPlayerPalette, vela::Load8(base, ram + kPalette));
  Place(base, panel, x, 0xB0);
  return panel;
}

inline void SpawnCompanion(Caller& call, uint8_t* base, uint16_t x) {
  const uint32_t companion = screens::Spawn(call, base, kCompanionType);
  if (companion == 0) return;
  vela::Store8(base, companion + kVariant, 1);
  Place(base, companion, x, 0x50);
}
}  // namespace panel_detail

PPC_FUNC(SpawnPanelSetA) {
  using namespace panel_detail;
  Caller call(ctx, base, addr::SpawnPanelSetA);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ram = Arc(base).A(5);
  const uint32_t panel = SpawnPanel(call, base, 0, 0x10);
  if (panel == 0) return;
  vela::Store8(base, panel + kSpawned31, 0);
  const bool side2 = vela::Load8(base, ram + kSide) != 0;
  vela::Store16(base, panel + kPlayerLink, uint16_t(ram + (side2 ? kPlayer2 : kPlayer1)));
  SpawnCompanion(call, base, 0x70);
}

PPC_FUNC(SpawnObjectType92Right) {
  Caller call(ctx, base, addr::SpawnObjectType92Right);
  StackFrame<0x60> frame(ctx, base);
  panel_detail::SpawnCompanion(call, base, 0xE0);
}

PPC_FUNC(SpawnPanelSetB) {
  using namespace panel_detail;
  Caller call(ctx, base, addr::SpawnPanelSetB);
  StackFrame<0x60> frame(ctx, base);
  // +0x84 and +0x88 keep what the record held.
  if (SpawnPanel(call, base, 1, 0x40) == 0) return;
  call(addr::SpawnObjectType92Right);
}

PPC_FUNC(Panel_SpawnType31Once) {
  using namespace panel_detail;
  Caller call(ctx, base, addr::Panel_SpawnType31Once);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t panel = Arc(base).A(6);
  const uint8_t spawned = vela::Load8(base, panel + kSpawned31);
  if (spawned != 0) return;
  vela::Store8(base, panel + kSpawned31, uint8_t(spawned + 1));
  const uint32_t effect = screens::Spawn(call, base, kEffectType);
  if (effect != 0) vela::Store8(base, effect + kVariant, 1);
}

PPC_FUNC(Panel_RunVariant0) {
  using namespace panel_detail;
  Caller call(ctx, base, addr::Panel_RunVariant0);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  switch (vela::Load8(base, arc.A(5) + kMode)) {
    case kModeSpawn:
      call(addr::Panel_SpawnType31Once);
      break;
    case kModeFade:
      call(addr::Palette_DesaturateTick);
      break;
    default: {
      const uint8_t fighter = vela::Load8(base, arc.A(6) + kFighter);
      arc.SetDL(0, fighter);
      // A fighter id past the table takes a code address out of the next datum, as the arcade program does.
      const uint32_t routine = vela::Load32(base, GA(kRoutineTable) + 4u * fighter);
      arc.SetA(0, routine);
      call.At(routine);
      break;
    }
  }
}

PPC_FUNC(Panel_RunVariant1) {
  using namespace panel_detail;
  Caller call(ctx, base, addr::Panel_RunVariant1);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t panel = arc.A(6), ram = arc.A(5);
  if (vela::Load8(base, panel + kState) == 0) {
    arcade::NextState(base, panel + kState);
    vela::Store8(base, panel + kCountdown, kPictureWait);
    arc.SetDW(0, kPictureX);
    arc.SetDW(1, kPictureY);
    call(addr::VideoRam_CellAddress);
    arc.SetDB(3, vela::Load8(base, panel + kFighter));
    arc.SetDL(2, vela::Load8(base, ram + kPicture));
    arc.SetDB(1, vela::Load8(base, ram + kPalette));
    call(addr::Palette_UpdateFromRegisters);
    return;
  }
  if (vela::Load8(base, ram + kMode) == kModeFade) {
    call(addr::Palette_DesaturateTick);
    return;
  }
  if (screens::CountDownByte(base, panel + kCountdown)) call(addr::Panel_SpawnType31Once);
}

PPC_FUNC(Panel_TypeRoutine) {
  Caller call(ctx, base, addr::Panel_TypeRoutine);
  StackFrame<0x60> frame(ctx, base);
  const bool variant0 = vela::Load8(base, Arc(base).A(6) + panel_detail::kVariant) == 0;
  call(variant0 ? addr::Panel_RunVariant0 : addr::Panel_RunVariant1);
}

}  // namespace guest
