// The emblem: a screen-fixed object with one still frame, drawn without culling. Its variant 1 counts in
// over eight frames, then plays its sound and creates its set of six objects; its variant 0 only shows the
// frame.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace emblem_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kLayer = 0x10, kFacing = 0x12, kPaletteOverride = 0x13, kCountIn = 0x16;
inline constexpr uint32_t kCounter = 0x1A, kVariant = 0x21, kPlane = 0x25;

// The start value must be a whole multiple of the step, because Emblem_CountIn tests for exactly
// 0: 0xC0 / 0x18 gives 8 calls.
inline constexpr uint16_t kEmblemX = 0xA0, kEmblemY = 0xB0, kCountInStart = 0xC0, kCountInStep = 0x18;
inline constexpr uint16_t kCounterStart = 0xB8;
inline constexpr uint8_t kEmblemLayer = 6;
inline constexpr uint32_t kFramePointer = 0x83B448F4u;

// The arrival sound of the set.
inline constexpr uint16_t kSoundD1 = 0x01A0, kSoundD3 = 0x01C7;
inline constexpr uint32_t kSoundD2 = 0x00071820u;

// The set, in the order the pool receives it; the last two are placed and the second of them mirrored.
struct Member {
  uint8_t type;
  bool sets_variant;
  uint8_t variant;
  bool placed;
  uint16_t x, y;
  bool mirrored;
};
inline constexpr Member kSet[] = {
    {0x53, true, 1, false, 0, 0, false},        {0x54, true, 1, false, 0, 0, false},
    {0x29, true, 0, false, 0, 0, false},        {0x29, true, 1, false, 0, 0, false},
    {0x65, false, 0, true, 0x110, 0x40, false}, {0x65, false, 0, true, 0x70, 0x40, true},
};

// Both dispatchers select by the sub state at +0x03 but through different tables, and only
// Emblem_Main displays the object afterwards.
inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::Emblem_Main, {0x03, 0x83A32EF4u, 2}, objects::After::Display},
    {addr::Emblem_RunSubState, {0x03, 0x83A32EFCu, 2}},
};
}  // namespace emblem_detail

PUGIL_OBJECT_DISPATCHER(emblem_detail::kDispatchers, Emblem_Main, 0)
PUGIL_OBJECT_DISPATCHER(emblem_detail::kDispatchers, Emblem_RunSubState, 1)

PPC_FUNC(Emblem_SpawnSet) {
  using namespace emblem_detail;
  Caller call(ctx, base, addr::Emblem_SpawnSet);
  StackFrame<0x60> frame(ctx, base);
  // The order decides what is lost when the pool is short: with room for four objects, the two of
  // type 0x65 are missing.
  for (const Member& m : kSet) {
    const uint32_t spawned = screens::Spawn(call, base, m.type);
    if (spawned == 0) return;  // the pool ran out: the rest of the set is not made
    // A field whose flag is off in the table is not written, so it keeps whatever Spawn left
    // there.
    if (m.sets_variant) vela::Store8(base, spawned + kVariant, m.variant);
    if (m.placed) {
      vela::Store16(base, spawned + kX, m.x);
      vela::Store16(base, spawned + kY, m.y);
    }
    if (m.mirrored) vela::Store8(base, spawned + kFacing, 1);
  }
}

PPC_FUNC(Emblem_CountIn) {
  using namespace emblem_detail;
  Caller call(ctx, base, addr::Emblem_CountIn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t old_value = vela::Load16(base, object + kCountIn);
  const uint16_t new_value = uint16_t(old_value - kCountInStep);
  vela::Store16(base, object + kCountIn, new_value);
  arc.SetFA(int16_t(old_value));
  arc.SetFR(int16_t(new_value));
  // The value runs 0xA8, 0x90 and on down to 0x18, then reaches 0 on the eighth call. A value that
  // stepped past 0 would wrap round as 16 bits and go on counting.
  if (new_value != 0) return;
  // The sub state moves on before the spawning and whatever its outcome, so a set cut short by a
  // full pool is not tried again from here.
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kPaletteOverride, 0);
  screens::RequestSound(call, base, {kSoundD1, false}, {kSoundD2}, {kSoundD3, false});
  call(addr::Emblem_SpawnSet);
}

PPC_FUNC(Emblem_Init) {
  using namespace emblem_detail;
  Caller call(ctx, base, addr::Emblem_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetFA(0);
  arc.SetFR(int8_t(variant));
  if (variant != 0) {
    // Only the sub state moves on this path; the byte at kState stays as it was. The override of
    // 0xFF written next lasts until Emblem_CountIn clears it at the end of the count.
    arcade::NextState(base, object + kSubState);
    vela::Store8(base, object + kPaletteOverride, 0xFF);
    vela::Store16(base, object + kCountIn, kCountInStart);
    vela::Store16(base, object + kCounter, kCounterStart);
  } else {
    arcade::NextState(base, object + kState);
    vela::Store8(base, object + kSubState, 2);
  }
  vela::Store8(base, object + kLayer, kEmblemLayer);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store16(base, object + kX, kEmblemX);
  vela::Store16(base, object + kY, kEmblemY);
  // The constant is the address of a long that in turn holds the frame's address, so A0 must get
  // the loaded value.
  arc.SetA(0, vela::Load32(base, GA(kFramePointer)));
  call(addr::CurObj_StartFrame);
  // Variant 0 is dispatched and displayed in the same step that sets it up, which is why this
  // comes after the sub state, position and frame are in place. Other variants return without that
  // call.
  if (variant == 0) call(addr::Emblem_Main);
}

}  // namespace guest
