// The state dispatchers of the stage props: each reads one state byte of the current object and calls the
// routine its own table (game data) names, a state past the table's room too (the data after it). And the small steps
// the props share.
#pragma once

#include "guest/arcade/core/machine.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/props/routines.h"

namespace guest::objects::props {

inline constexpr Dispatcher kPropDispatchers[] = {
    {addr::EventFigure_RunState, {0x02, 0x83A32F04u, 4}},
    {addr::BurstProp_RunState, {0x02, 0x83A32F1Cu, 4}},
    {addr::BurstProp_RunSubState, {0x03, 0x83A32F44u, 3, IndexForm::Byte}},
    {addr::PlainProp_RunState, {0x02, 0x83A32F50u, 4, IndexForm::Byte}},
    {addr::Shard_RunState, {0x02, 0x83A32F90u, 4}},
    {addr::CurObj_DispatchByte2_3008, {0x02, 0x83A33008u, 4}},
    {addr::CurObj_DispatchByte2_3294, {0x02, 0x83A33294u, 4}},
    {addr::CurObj_DispatchByte3_32A8, {0x03, 0x83A332A8u, 2}, After::Cull},
    {addr::CurObj_DispatchByte2_32B0, {0x02, 0x83A332B0u, 4}},
    {addr::CurObj_DispatchByte2_32C0, {0x02, 0x83A332C0u, 4}},
    {addr::CurObj_DispatchByte2_32D0, {0x02, 0x83A332D0u, 4}},
    {addr::CurObj_DispatchByte2_32E0, {0x02, 0x83A332E0u, 4}},
    {addr::CurObj_DispatchByte2_32F0, {0x02, 0x83A332F0u, 4}},
    {addr::CurObj_DispatchByte3_3300, {0x03, 0x83A33300u, 3}},
    {addr::CurObj_DispatchByte2_3314, {0x02, 0x83A33314u, 4}},
    {addr::VariantAnim_Dispatch1, {0x02, 0x83A3368Cu, 4}},
    {addr::VariantAnim_Dispatch2, {0x02, 0x83A3369Cu, 4}},
    {addr::VariantAnim_Dispatch3, {0x02, 0x83A336ACu, 4}},
    {addr::VariantAnim_DispatchByVariant, {0x21, 0x83A336BCu, 5}},
    {addr::ScatterAnim_Dispatch, {0x02, 0x83A336E8u, 4}},
    {addr::CurObj_DispatchByte2_3B0C, {0x02, 0x83A33B0Cu, 4}},
    {addr::CurObj_DispatchByte2_3B40, {0x02, 0x83A33B40u, 4}},
    {addr::CurObj_DispatchByte2_39A8, {0x02, 0x83A339A8u, 4}},
    {addr::CurObj_DispatchByte2_3A70, {0x02, 0x83A33A70u, 4}},
    {addr::CurObj_DispatchByte2_3A80, {0x02, 0x83A33A80u, 4}},
    {addr::CurObj_DispatchByte2_3A90, {0x02, 0x83A33A90u, 4}},
    {addr::CurObj_DispatchByte2_3AA0, {0x02, 0x83A33AA0u, 4}},
    {addr::CurObj_DispatchByte2_3AB0, {0x02, 0x83A33AB0u, 4}},
    {addr::CurObj_DispatchByte2_3AC0, {0x02, 0x83A33AC0u, 4}},
    {addr::CurObj_DispatchVariant_3AD0, {0x21, 0x83A33AD0u, 9, IndexForm::Word, true}},
};

// A sound request as the props make it: the registers saved, sound `id` (in D1.w, or the whole of D1 with
// `whole_d1`) with the pan and mode word `d2` and the parameter `d3`, the registers restored.
inline void RequestSound(Caller& call, Arc& arc, uint16_t id, uint32_t d2, uint32_t d3, bool whole_d1 = false) {
  objects::RequestSound(call, arc, {id, whole_d1}, {d2}, SoundRegister{d3});
}

// A countdown of the byte or word at `at`, with the counter flags; true when it reached 0.
inline bool CountDown(Arc& arc, uint8_t* base, uint32_t at, arcade::Size size) {
  return objects::CountDown(arc, base, at, size, CountFlags::Counter) == 0;
}

using objects::StartFrom;

// Entry `entry` (D0.b) of the animation list whose address the long at `pointer` holds.
inline void StartEntry(Caller& call, Arc& arc, uint8_t* base, uint32_t pointer, uint8_t entry,
                       uint32_t start = addr::CurObj_StartAnimationFromList) {
  arc.SetDB(0, entry);
  StartFrom(call, arc, base, pointer, start);
}

// The start of an object drawn on the fixed screen whose layer byte comes from an eight-entry table by
// variant, and whose variant 0 first writes a cell list into video memory; then the variant's animation.
struct TiledStart {
  uint32_t self;
  uint32_t layers;      // 8 bytes, one per variant
  uint32_t cell_list;   // triplets for `VideoRam_WriteFromList`
  uint32_t animations;  // the long holding the animation list's address
};

inline void RunTiledStart(vela::PPCContext& ctx, uint8_t* base, const TiledStart& start) {
  constexpr uint32_t kState = 0x02, kLayer = 0x10, kVariant = 0x21, kPlane = 0x25;  // eight layers
  Caller call(ctx, base, start.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kPlane, 0xFF);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDL(0, variant);
  // A variant past the layer table reads a byte of the data after it, as the arcade program does.
  vela::Store8(base, object + kLayer, vela::Load8(base, GA(start.layers) + variant));
  arcade::SetResultFlags(arc, variant, arcade::Size::Byte);
  if (variant == 0) {
    arc.SetA(0, GA(start.cell_list));
    call(addr::VideoRam_WriteFromList);
  }
  StartEntry(call, arc, base, start.animations, variant);
}

}  // namespace guest::objects::props
