// The script natives of the named render slots: each finds the slot by the name hash the script passes and
// sets one field through the slot table's own setter, or works on the slot's track block. A name no slot
// carries changes nothing (and reads as 0).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace render_slots_detail {

namespace en = element_natives;
namespace sl = element_natives::slot;

// The level key's scale of the slot's level when the script passes a value below the zero constant.
constexpr uint32_t kLevelKeyScale = 0x8200E1FCu;

// How a setter native passes the script's values on: two switches or one, one float or two (each with the
// layer index), or one float for the slot itself.
enum class Shape { kSwitch, kSwitches, kValue, kValues, kSlotValue };

struct Member {
  uint32_t self;
  uint32_t setter;
  Shape shape;
};

constexpr Member kSetSwitchA{addr::NativeRenderSlot_SetSwitchA, addr::RenderPass_SetStageAddressModeU, Shape::kSwitch};
constexpr Member kSetModeB{addr::RenderEntryNative_SetModeB, addr::RenderPass_SetStageAddressModeV, Shape::kSwitch};
constexpr Member kSetSwitches{addr::NativeRenderSlot_SetSwitches, addr::RenderPass_SetStageAddressModes,
                              Shape::kSwitches};
constexpr Member kSetValue0{addr::NativeRenderSlot_SetValue0, addr::RenderPass_SetStageOffsetU, Shape::kValue};
constexpr Member kSetValue1{addr::NativeRenderSlot_SetValue1, addr::RenderPass_SetStageOffsetV, Shape::kValue};
constexpr Member kSetValues01{addr::NativeRenderSlot_SetValues01, addr::RenderPass_SetStageOffset, Shape::kValues};
constexpr Member kSetValue2{addr::NativeRenderSlot_SetValue2, addr::RenderPass_SetStageFloat3, Shape::kValue};
constexpr Member kSetValue3{addr::NativeRenderSlot_SetValue3, addr::RenderPass_SetStageFloat4, Shape::kValue};
constexpr Member kSetValues23{addr::NativeRenderSlot_SetValues23, addr::RenderPass_SetStageFloats34, Shape::kValues};
constexpr Member kSetValue4{addr::NativeRenderSlot_SetValue4, addr::RenderPass_SetStageFloat5, Shape::kValue};
constexpr Member kSetValue5{addr::NativeRenderSlot_SetValue5, addr::RenderPass_SetStageScaleU, Shape::kValue};
constexpr Member kSetValue6{addr::NativeRenderSlot_SetValue6, addr::RenderPass_SetStageScaleV, Shape::kValue};
constexpr Member kSetValues56{addr::NativeRenderSlot_SetValues56, addr::RenderPass_SetStageScale, Shape::kValues};
constexpr Member kSetLevel{addr::NativeRenderSlot_SetLevel, addr::RenderPass_SetStencilRef, Shape::kSlotValue};
constexpr Member kSetFactor{addr::NativeRenderSlot_SetFactor, addr::RenderPass_SetFloat164, Shape::kSlotValue};

// The script's switch value: 1 turns the switch on (2), anything else off (0).
uint32_t Switch(uint32_t value) { return value == 1 ? sl::kSwitchOn : sl::kSwitchOff; }

void RunSetter(vela::PPCContext& ctx, uint8_t* base, const Member& m) {
  Caller call(ctx, base, m.self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t hash = ctx.r3.u32, layer = ctx.r4.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  const double f1 = ctx.f1.f64, f2 = ctx.f2.f64;
  const uint32_t record = call(addr::RenderSlot_Lookup, {hash});
  if (record == 0) return;
  switch (m.shape) {
    case Shape::kSwitch:
      call(m.setter, {record, layer, Switch(a)});
      break;
    case Shape::kSwitches:
      call(m.setter, {record, layer, Switch(a), Switch(b)});
      break;
    case Shape::kValue:
      call(m.setter, {record, layer}, {f1});
      break;
    case Shape::kValues:
      call(m.setter, {record, layer}, {f1, f2});
      break;
    case Shape::kSlotValue:
      call(m.setter, {record}, {f1});
      break;
  }
}

// A native on the slot's track block: the routine with the block (and the script's flag), or 0 for no slot.
template <typename Body>
void OnTrackBlock(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Body body) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = call(addr::RenderSlot_Lookup, {ctx.r3.u32});
  if (record == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  body(call, record + sl::kTrackBlock);
}

}  // namespace render_slots_detail

PPC_FUNC(RenderSlot_Lookup) {
  Caller call(ctx, base, addr::RenderSlot_Lookup);
  call.Tail(addr::RenderPassTable_Find, {ctx.r3.u32});
}

PPC_FUNC(NativeRenderSlot_SetSwitchA) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetSwitchA); }
PPC_FUNC(RenderEntryNative_SetModeB) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetModeB); }
PPC_FUNC(NativeRenderSlot_SetSwitches) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetSwitches); }
PPC_FUNC(NativeRenderSlot_SetValue4) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue4); }
PPC_FUNC(NativeRenderSlot_SetValue5) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue5); }
PPC_FUNC(NativeRenderSlot_SetValue6) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue6); }
PPC_FUNC(NativeRenderSlot_SetValues56) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValues56); }
PPC_FUNC(NativeRenderSlot_SetValue0) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue0); }
PPC_FUNC(NativeRenderSlot_SetValue1) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue1); }
PPC_FUNC(NativeRenderSlot_SetValues01) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValues01); }
PPC_FUNC(NativeRenderSlot_SetValue2) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue2); }
PPC_FUNC(NativeRenderSlot_SetValue3) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValue3); }
PPC_FUNC(NativeRenderSlot_SetValues23) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetValues23); }
PPC_FUNC(NativeRenderSlot_SetLevel) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetLevel); }
PPC_FUNC(NativeRenderSlot_SetFactor) { render_slots_detail::RunSetter(ctx, base, render_slots_detail::kSetFactor); }

// (name hash, track, word, x, y, z): a key queued on the slot's track; the word is passed on unused.
PPC_FUNC(RenderEntryNative_AddPoint) {
  const uint32_t track = ctx.r4.u32, word = ctx.r5.u32;
  const double x = ctx.f1.f64, y = ctx.f2.f64, z = ctx.f3.f64;
  render_slots_detail::OnTrackBlock(ctx, base, addr::RenderEntryNative_AddPoint, [&](Caller& call, uint32_t block) {
    call(addr::TrackSet_AddKey, {block, track, word}, {x, y, z});
  });
}

PPC_FUNC(NativeRenderSlot_ResetTracks) {
  render_slots_detail::OnTrackBlock(ctx, base, addr::NativeRenderSlot_ResetTracks,
                                    [](Caller& call, uint32_t block) { call(addr::TrackSet_Reset, {block}); });
}

PPC_FUNC(NativeRenderSlot_SetPlay) {
  const uint32_t flag = ctx.r4.u32;
  render_slots_detail::OnTrackBlock(ctx, base, addr::NativeRenderSlot_SetPlay, [&](Caller& call, uint32_t block) {
    call(addr::TrackSet_SetPlay, {block, flag});
  });
}

PPC_FUNC(NativeRenderSlot_IsPlaying) {
  render_slots_detail::OnTrackBlock(ctx, base, addr::NativeRenderSlot_IsPlaying,
                                    [](Caller& call, uint32_t block) { call(addr::TrackSet_IsPlaying, {block}); });
}

// (name hash, value, f2, f3): a key on track 0; a value below the zero constant stands for the slot's
// current level, scaled.
PPC_FUNC(NativeRenderSlot_AddLevelKey) {
  namespace rs = render_slots_detail;
  Caller call(ctx, base, addr::NativeRenderSlot_AddLevelKey);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t hash = ctx.r3.u32;
  double value = ctx.f1.f64;
  const double f2 = ctx.f2.f64, f3 = ctx.f3.f64;
  if (double(vela::LoadFloat(base, GA(rs::en::kZeroFloat))) > value) {
    const uint32_t record = call(addr::RenderSlot_Lookup, {hash});
    if (record == 0) return;
    const float level = float(double(vela::Load32(base, record + rs::sl::kLevel)));
    value = MulS(double(level), double(vela::LoadFloat(base, GA(rs::kLevelKeyScale))));
  }
  call(addr::RenderEntryNative_AddPoint, {hash, 0, 0}, {value, f2, f3});
}

PPC_FUNC(NativeRenderSlot_AddTrack1Key) {
  Caller call(ctx, base, addr::NativeRenderSlot_AddTrack1Key);
  call.Tail(addr::RenderEntryNative_AddPoint, {ctx.r3.u32, 1, 0});
}

PPC_FUNC(Float_GetConstantAA0) {
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(element_natives::kZeroFloat)));
}

// (entry id): the queue flag of the entry's track block toggled and the block marked changed.
PPC_FUNC(RenderEntryNative_ToggleQueueFlag) {
  Caller call(ctx, base, element_natives::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = call(addr::RenderSlot_Lookup, {ctx.r3.u32});
  if (record != 0) call(addr::TrackSet_TogglePlay, {record + element_natives::slot::kTrackBlock});
}

}  // namespace guest
