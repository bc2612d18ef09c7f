// What the effect modules and stage objects of the effect-object area share beside the pool's own names
// (effect_objects.h): field access, the owner, the node table cell and the presentation-gated node work.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/effect_objects/effect_objects.h"
#include "guest/arcade/effect_objects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::effect_modules {

namespace field = arcade::effect_objects::field;
namespace owner = arcade::effect_objects::owner;
using arcade::effect_objects::kHitObjectType;
using arcade::effect_objects::kHitResult;
using arcade::effect_objects::kObjEffectHandleTable;
using arcade::effect_objects::SlotIndex;
inline constexpr uint32_t kPlayer1 = arcade::work_ram::kPlayerSide0, kPlayer2 = arcade::work_ram::kPlayerSide1;

inline uint8_t Byte(const uint8_t* base, uint32_t object, uint32_t f) { return vela::Load8(base, object + f); }
inline void SetByte(uint8_t* base, uint32_t object, uint32_t f, uint8_t v) { vela::Store8(base, object + f, v); }
inline uint16_t Word(const uint8_t* base, uint32_t object, uint32_t f) { return vela::Load16(base, object + f); }
inline void SetWord(uint8_t* base, uint32_t object, uint32_t f, uint16_t v) { vela::Store16(base, object + f, v); }
inline int16_t SignedWord(const uint8_t* base, uint32_t object, uint32_t f) { return int16_t(Word(base, object, f)); }
inline void Advance(uint8_t* base, uint32_t object, uint32_t f) { arcade::NextState(base, object + f); }

inline uint32_t WorkRam(const uint8_t* base) { return arcade::work_ram::Base(base); }
// The player that owns the object: work RAM + its unsigned word +0x28.
inline uint32_t Owner(const uint8_t* base, uint32_t object) { return WorkRam(base) + Word(base, object, field::kOwner); }

inline uint32_t NodeCell(uint32_t slot) { return GA(arcade::effect_objects::HandleEntry(slot)); }

// The presentation gate: closed (0) while frames are re-simulated.
inline bool GateOpen(Caller& call) { return uint8_t(call(addr::NetMatch_PresentationGate)) != 0; }

inline uint64_t FacingArgument(const uint8_t* base, uint32_t object) {
  return uint64_t(int64_t(int8_t(Byte(base, object, field::kFacing))));
}
inline double PixelX(const uint8_t* base, uint32_t object) { return double(float(SignedWord(base, object, field::kX))); }
inline double LiftedY(const uint8_t* base, uint32_t object) {
  return double(float(int32_t(SignedWord(base, object, field::kY)) - arcade::effect_objects::kNodeHeightOffset));
}

// Stores the slot index into the module's slot word and feeds the slot's node at the object's position (the
// x offset float is added while the facing byte is 0).
inline void FeedNode(Caller& call, uint8_t* base, uint32_t object, uint32_t slot_word, uint32_t x_offset) {
  const uint32_t slot = SlotIndex(base, object);
  vela::Store32(base, GA(slot_word), slot);
  double x = PixelX(base, object);
  if (Byte(base, object, field::kFacing) == 0) x = double(float(x) + vela::LoadFloat(base, GA(x_offset)));
  call(addr::HdEffect_Update, {0, 0, FacingArgument(base, object), vela::Load32(base, NodeCell(slot))},
       {x, LiftedY(base, object)});
}

// Removes the slot's node from the effect scene, when there is one.
inline void RemoveNode(Caller& call, uint8_t* base, uint32_t slot) {
  const uint32_t node = vela::Load32(base, NodeCell(slot));
  if (node == 0) return;
  call(addr::SceneTree_RemoveNode, {GA(arcade::effect_objects::kEffectSceneTree), node});
  vela::Store32(base, NodeCell(slot), 0);
}

// A one-shot burst of the named effect at the object's position, held in a cell on the guest stack and
// detached from it at once.
inline void SpawnBurst(Caller& call, uint8_t* base, uint32_t object, uint32_t cell, uint32_t name, uint32_t offset) {
  vela::Store32(base, cell, 0);
  const uint32_t hash = call(addr::HashName, {GA(name)});
  call(addr::HdEffect_Spawn, {cell, 0, 0, FacingArgument(base, object), hash, offset},
       {PixelX(base, object), LiftedY(base, object)});
  const uint32_t node = vela::Load32(base, cell);
  if (node == 0) return;
  call(addr::EffectNode_Detach, {node});
  vela::Store32(base, cell, 0);
}

// A hit object (type 0x20) of the 60-object pool at the object's whole-pixel position and facing. Returns
// whether the pool had one (A4 is then the new object).
inline bool MakeHitObject(Caller& call, uint8_t* base, uint32_t object, uint8_t strength) {
  Arc arc(base);
  call(addr::Obj_Alloc);
  if (arc.FR() == 0) return false;
  const uint32_t hit = arc.A(4);
  SetByte(base, hit, field::kActive, 1);
  SetByte(base, hit, field::kType, kHitObjectType);
  SetWord(base, hit, field::kX, Word(base, object, field::kX));
  SetWord(base, hit, field::kY, Word(base, object, field::kY));
  SetByte(base, hit, field::kFacing, Byte(base, object, field::kFacing));
  SetByte(base, hit, field::kStrength, strength);
  return true;
}

// Clears the owner's word that refers to its effect object (A4 = the owner).
inline void ClearOwnerWord(uint8_t* base, uint32_t object, uint32_t word = owner::kEffectWord) {
  const uint32_t player = Owner(base, object);
  Arc(base).SetA(4, player);
  vela::Store16(base, player + word, 0);
}

// |word| as an unsigned 16-bit number (-32768 reads as 32768); the test flags of the word.
inline uint16_t Magnitude(Arc& arc, uint16_t word) {
  arcade::SetResultFlags(arc, word, arcade::Size::Word);
  return int16_t(word) < 0 ? uint16_t(0u - word) : word;
}

// Starts entry `entry` (D0.b) of whatever animation list A0 holds when the routine runs: the stage objects
// that start an animation without loading A0 keep the program's behaviour.
inline void StartFromHeldList(Caller& call, uint8_t* base, uint8_t entry) {
  Arc(base).SetDB(0, entry);
  call(addr::CurObj_StartAnimationFromList);
}

// Starts entry `entry` of the animation list held in the long at `list_pointer`.
inline void StartAnimation(Caller& call, uint8_t* base, uint32_t list_pointer, uint8_t entry) {
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, GA(list_pointer)));
  arc.SetDB(0, entry);
  call(addr::CurObj_StartAnimationFromList);
}

// The closing routine of the modules that end at their range (E6 and E7): one burst per call while the gate
// is open and the slot's node removed; without the range-end flag, or out of sight, on to the release state;
// otherwise the object goes on through its ending animation (E6 also keeps moving) until its last frame.
struct RangeClosing {
  uint32_t self;
  uint32_t slot_word;
  uint32_t name, variant_name;  // variant_name is used while +0x46 is 0xFF (0: never)
  uint32_t burst_offset;        // r8 of the spawn
  uint32_t range_end;           // the flag's field
  bool clears_owner_without_range_end;
  bool moves;
};

inline void RunRangeClosing(vela::PPCContext& ctx, uint8_t* base, const RangeClosing& m) {
  constexpr uint8_t kVariantSelects = 0xFF;
  Caller call(ctx, base, m.self);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t object = Arc(base).A(6);
  const uint32_t slot = SlotIndex(base, object);
  vela::Store32(base, GA(m.slot_word), slot);
  if (GateOpen(call)) {
    const bool variant = m.variant_name != 0 && Byte(base, object, field::kVariant) == kVariantSelects;
    SpawnBurst(call, base, object, frame.Local(0), variant ? m.variant_name : m.name, m.burst_offset);
    RemoveNode(call, base, slot);
  }
  Arc arc(base);
  // The tests below leave FR and FA as the program's byte and word tests do.
  const uint8_t range_end = Byte(base, object, m.range_end);
  arcade::SetResultFlags(arc, range_end, arcade::Size::Byte);
  if (range_end == 0) {
    if (m.clears_owner_without_range_end) ClearOwnerWord(base, object);
    Advance(base, object, field::kState);
    return;
  }
  const uint8_t visible = Byte(base, object, field::kVisible);
  arcade::SetResultFlags(arc, visible, arcade::Size::Byte);
  if (visible == 0) {
    Advance(base, object, field::kState);
    return;
  }
  if (m.moves) call(addr::CurObj_MoveByOwnTable);
  call(addr::CurObj_StepAnimation);
  const uint16_t image = Word(base, object, field::kImage);
  arcade::SetResultFlags(arc, image, arcade::Size::Word);
  if (int16_t(image) < 0) {
    Advance(base, object, field::kState);
    return;
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest::effect_modules
