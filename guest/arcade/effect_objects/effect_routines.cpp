// The routines the effect modules share: the main routine that moves an object, feeds its slot's native node,
// animates and culls it and ends it by a hit or off screen (one engine; the members differ in their constants
// and in the few steps of their kind, the travelling objects' main routine among them); the closing and
// release routines that show a one-shot burst effect at the object, take the slot's node out of the scene and
// move the state on or free the object (one engine, with a fixed or a variant-chosen effect name); the node
// detach; the byte +0x4F dispatchers; the setters; and the state routines that make a single call.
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

namespace guest {

namespace effect_routines_detail {

namespace eo = arcade::effect_objects;
namespace f = arcade::effect_objects::field;

uint8_t Byte(const uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
int16_t SignedWord(const uint8_t* base, uint32_t object, uint32_t field) {
  return int16_t(vela::Load16(base, object + field));
}
void AddToState(uint8_t* base, uint32_t object) { arcade::NextState(base, object + f::kState); }

// The owning player (work RAM + the unsigned word +0x28) in A4, its effect word cleared.
void ClearOwnerEffectWord(uint8_t* base, uint32_t object) {
  const uint32_t player = arcade::work_ram::Base(base) + vela::Load16(base, object + f::kOwner);
  Arc(base).SetA(4, player);
  vela::Store16(base, player + eo::owner::kEffectWord, 0);
}

// The object's slot index into the module's slot word; returns the slot word's value.
uint32_t StoreSlot(uint8_t* base, uint32_t object, uint32_t slot_word) {
  vela::Store32(base, GA(slot_word), eo::SlotIndex(base, object));
  return vela::Load32(base, GA(slot_word));
}

// The facing byte sign-extended, as the register holds it.
uint64_t Facing(const uint8_t* base, uint32_t object) { return S(int8_t(Byte(base, object, f::kFacing))); }
double NodeX(const uint8_t* base, uint32_t object) { return double(float(SignedWord(base, object, f::kX))); }
double NodeY(const uint8_t* base, uint32_t object) {
  return double(float(int32_t(SignedWord(base, object, f::kY)) - eo::kNodeHeightOffset));
}

// ---- Closing and release routines ----

enum class Alternate : uint8_t { Never, EqualsFF, NonZero, Negative };
enum class Last : uint8_t { Advance, Free, SecondRelease };

struct Burst {
  uint32_t self;
  uint32_t slot;
  uint32_t name, alternate_name;
  Alternate alternate;
  uint32_t offset;  // r8: pixels toward the facing side
  Last last;
};

constexpr Burst kBursts[] = {
    {addr::EffectObjE1_Close, 0x83C19E10u, 0x82007040u, 0, Alternate::Never, 16, Last::Advance},
    {addr::EffectObjE1_Release, 0x83C19E10u, 0x82007040u, 0, Alternate::Never, 16, Last::Free},
    {addr::EffectObjE2_Close, 0x83C19E24u, 0x82007054u, 0, Alternate::Never, 0, Last::Advance},
    {addr::EffectObjE2_Release, 0x83C19E24u, 0x82007054u, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE4_Close, 0x83C19E54u, 0x8200707Cu, 0, Alternate::Never, 0, Last::Advance},
    {addr::EffectObjE4_Release, 0x83C19E54u, 0x8200707Cu, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE5_Close, 0x83C19E68u, 0x82007090u, 0, Alternate::Never, 0, Last::Advance},
    {addr::EffectObjE5_Release, 0x83C19E68u, 0x82007090u, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE6_BurstAndFree, 0x83C19E7Cu, 0x820070A0u, 0x820070B4u, Alternate::EqualsFF, 32, Last::Free},
    {addr::EffectObjE7_Release, 0x83C19E90u, 0x820070CCu, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE8_Close, 0x83C19EA4u, 0x820070E0u, 0, Alternate::Never, 0, Last::Advance},
    {addr::EffectObjE8_Release, 0x83C19EA4u, 0x820070E0u, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE9_Release, 0x83C19EB8u, 0x820070F4u, 0, Alternate::Never, 16, Last::Free},
    {addr::EffectObjE9_ReleaseFirst, 0x83C19EB8u, 0x820070F4u, 0, Alternate::Never, 16, Last::SecondRelease},
    {addr::EffectObjE10_Close, 0x83C19EBCu, 0x8200711Cu, 0, Alternate::Never, 0, Last::Advance},
    {addr::EffectObjE10_Release, 0x83C19EBCu, 0x8200711Cu, 0, Alternate::Never, 0, Last::Free},
    {addr::EffectObjE12_BurstAndAdvance, 0x83C19ED4u, 0x82007130u, 0x82007144u, Alternate::NonZero, 0, Last::Advance},
    {addr::EffectObjE12_BurstAndFree, 0x83C19ED4u, 0x82007130u, 0x82007144u, Alternate::NonZero, 0, Last::Free},
    {addr::EffectObjE13_BurstAndAdvance, 0x83C19EE8u, 0x8200715Cu, 0x82007174u, Alternate::Negative, 0, Last::Advance},
    {addr::EffectObjE13_BurstAndFree, 0x83C19EE8u, 0x8200715Cu, 0x82007174u, Alternate::Negative, 0, Last::Free},
};

constexpr const Burst& BurstMember(uint32_t self) {
  for (const Burst& b : kBursts) {
    if (b.self == self) return b;
  }
  return kBursts[0];
}

uint32_t ChosenName(const uint8_t* base, uint32_t object, const Burst& m) {
  const uint8_t variant = Byte(base, object, f::kVariant);
  bool alternate = false;
  switch (m.alternate) {
    case Alternate::EqualsFF: alternate = variant == 0xFF; break;
    case Alternate::NonZero: alternate = variant != 0; break;
    case Alternate::Negative: alternate = (variant & 0x80) != 0; break;
    case Alternate::Never: break;
  }
  return alternate ? m.alternate_name : m.name;
}

// The steps every closing and release routine shares: the slot word; while the presentation gate is open,
// the burst effect at the object (detached from the frame's cell at once) and the slot's node removed.
template <uint32_t kHeader>
void BurstAndRemoveNode(Caller& call, const StackFrame<kHeader>& frame, uint8_t* base, uint32_t object,
                        const Burst& m) {
  const uint32_t slot = StoreSlot(base, object, m.slot);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) == 0) return;
  const uint32_t cell = frame.Local(0);
  vela::Store32(base, cell, 0);
  const uint32_t hash = call(addr::HashName, {GA(ChosenName(base, object, m))});
  call(addr::HdEffect_Spawn, {cell, 0, 0, Facing(base, object), hash, m.offset}, {NodeX(base, object), NodeY(base, object)});
  const uint32_t burst = vela::Load32(base, cell);
  if (burst != 0) {
    call(addr::EffectNode_Detach, {burst});
    vela::Store32(base, cell, 0);
  }
  const uint32_t entry = GA(eo::HandleEntry(slot));
  const uint32_t node = vela::Load32(base, entry);
  if (node != 0) {
    call(addr::EmitterGroup_Stop, {GA(eo::kEffectSceneTree), node});
    vela::Store32(base, entry, 0);
  }
}

void RunBurst(vela::PPCContext& ctx, uint8_t* base, const Burst& m) {
  Caller call(ctx, base, m.self);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t object = Arc(base).A(6);
  BurstAndRemoveNode(call, frame, base, object, m);
  switch (m.last) {
    case Last::Advance:
      AddToState(base, object);
      ClearOwnerEffectWord(base, object);
      break;
    case Last::Free: call(addr::Obj_FreeToList5C3); break;
    case Last::SecondRelease: call(addr::EffectObjE9_Release); break;
  }
}

// ---- Main routines ----

// The steps a main routine's kind adds to the template or takes in another order.
enum class Kind : uint8_t {
  Template,   // move, feed, animate, cull
  AnimFirst,  // animates right after the move
  Distance,   // counts the distance moved and runs the step routine of +0x21; hit objects keep the variant
  Hold,       // a hold counter first; the end path releases the object itself
  Ground,     // falling below the ground level ends it as a hit; the owner-word routine clears the owner
  Travel,     // a hold counter, then as Distance, animating before it feeds the node
};

struct Main {
  uint32_t self;
  uint32_t slot;
  uint32_t x_offset;    // a float of the game's data, added while the facing byte is 0
  uint8_t hit_byte;     // the hit object's +0x21
  Kind kind;
  uint32_t step_table;  // Distance and Travel
  uint32_t dispatcher;  // Hold and Travel: the byte +0x4F dispatcher
};

constexpr Main kMains[] = {
    {addr::EffectObjE1_Run, 0x83C19E10u, 0x83A34DDCu, 4, Kind::Template, 0, 0},
    {addr::EffectObjE2_Run, 0x83C19E24u, 0x83A34DF0u, 5, Kind::Template, 0, 0},
    {addr::EffectObjE4_Run, 0x83C19E54u, 0x83A34E30u, 4, Kind::Template, 0, 0},
    {addr::EffectObjE6_Run, 0x83C19E7Cu, 0x83A34E70u, 4, Kind::Distance, 0x83A34E74u, 0},
    {addr::EffectObjE8_Run, 0x83C19EA4u, 0x83A34EACu, 4, Kind::AnimFirst, 0, 0},
    {addr::EffectObjE9_Run, 0x83C19EB8u, 0x83A34ED4u, 4, Kind::Hold, 0, addr::EffectObjE9_DispatchByte4F},
    {addr::EffectObjE11_Run, 0x83C19EC0u, 0x83A34F0Cu, 8, Kind::Ground, 0, 0},
    {addr::EffectObjE12_Travel, 0x83C19ED4u, 0x83A34F44u, 4, Kind::Travel, 0x83A34F48u, addr::EffectObjE12_DispatchByte4F},
    {addr::EffectObjE13_Travel, 0x83C19EE8u, 0x83A34F88u, 4, Kind::Travel, 0x83A34F8Cu, addr::EffectObjE13_DispatchByte4F},
};

constexpr const Main& MainMember(uint32_t self) {
  for (const Main& m : kMains) {
    if (m.self == self) return m;
  }
  return kMains[0];
}

constexpr uint32_t kGroundLevel = 0x48E;  // work RAM word
constexpr uint8_t kVariantHitByte = 7;

// The slot's node follows the object: at its x word (plus the module's offset while it faces 0) and 24
// above its y word.
void FeedNode(Caller& call, uint8_t* base, uint32_t object, const Main& m) {
  const uint32_t slot = StoreSlot(base, object, m.slot);
  float x = float(SignedWord(base, object, f::kX));
  if (Byte(base, object, f::kFacing) == 0) x = x + vela::LoadFloat(base, GA(m.x_offset));
  const uint32_t node = vela::Load32(base, GA(eo::HandleEntry(slot)));
  call(addr::HdEffect_Update, {0, 0, Facing(base, object), node}, {double(x), NodeY(base, object)});
}

// D6.w = x before the move, then old minus new; the distance word +0x80 adds it.
void MoveCountingDistance(Caller& call, uint8_t* base, uint32_t object) {
  Arc arc(base);
  arc.SetDW(6, vela::Load16(base, object + f::kX));
  call(addr::CurObj_MoveByOwnTable);
  arc.SetDW(6, uint16_t(arc.DW(6) - vela::Load16(base, object + f::kX)));
  vela::Store16(base, object + f::kDistance, uint16_t(vela::Load16(base, object + f::kDistance) + arc.DW(6)));
}

// The hold counter +0x47: counted down while not 0; while it still holds, the object is only culled (returns
// false); the frame it runs out, the byte +0x4F dispatcher runs.
bool PassHold(Caller& call, uint8_t* base, uint32_t object, const Main& m) {
  Arc arc(base);
  const uint8_t hold = Byte(base, object, f::kHold);
  arcade::SetResultFlags(arc, hold, arcade::Size::Byte);
  if (hold == 0) return true;
  const uint8_t left = uint8_t(hold - 1);
  vela::Store8(base, object + f::kHold, left);
  arcade::SetCounterFlags(arc, hold, left, arcade::Size::Byte, false);
  if (left != 0) {
    call(addr::CurObj_CullAndDispatch);
    return false;
  }
  call(m.dispatcher);
  return true;
}

// The hit object: a type 0x20 object of the 60-object pool at the object's whole-pixel position and facing.
// Returns false when the pool had none (FR = 0 from the allocation).
bool MakeHitObject(Caller& call, uint8_t* base, uint32_t object, uint8_t hit_byte, bool keep_variant) {
  Arc arc(base);
  call(addr::Obj_Alloc);
  if (arc.FR() == 0) return false;
  const uint32_t hit = arc.A(4);
  vela::Store8(base, hit + f::kActive, 1);
  vela::Store8(base, hit + f::kType, eo::kHitObjectType);
  vela::Store16(base, hit + f::kX, vela::Load16(base, object + f::kX));
  vela::Store16(base, hit + f::kY, vela::Load16(base, object + f::kY));
  vela::Store8(base, hit + f::kFacing, Byte(base, object, f::kFacing));
  vela::Store8(base, hit + f::kStrength, hit_byte);
  if (keep_variant) {
    arc.SetFA(0);
    const uint8_t variant = Byte(base, object, f::kVariant);
    vela::Store8(base, hit + f::kVariant, variant);
    if ((variant & 0x80) != 0) vela::Store8(base, hit + f::kStrength, kVariantHitByte);
  }
  return true;
}

// The end of the run: a result word of -1 (a hit; for the ground kind also a fall) leaves a hit object and
// goes to state 6, any other end to state 4.
void EndRun(Caller& call, uint8_t* base, uint32_t object, const Main& m, bool hit) {
  Arc arc(base);
  if (!hit) {
    const uint16_t result = vela::Load16(base, object + f::kResult);
    arcade::SetCompareFlags(arc, result, eo::kHitResult, arcade::Size::Word, true);
    hit = result == eo::kHitResult;
  }
  if (m.kind == Kind::Hold) {
    if (hit) {
      AddToState(base, object);
      MakeHitObject(call, base, object, m.hit_byte, false);
    }
    ClearOwnerEffectWord(base, object);
    call(addr::EffectObjE9_ReleaseFirst);
    return;
  }
  AddToState(base, object);
  if (!hit) return;
  const bool keep_variant = m.kind == Kind::Distance || m.kind == Kind::Travel;
  if (MakeHitObject(call, base, object, m.hit_byte, keep_variant)) {
    if (m.kind == Kind::Ground) {
      call(addr::EffectObjE11_ClearOwnerWord);
    } else {
      ClearOwnerEffectWord(base, object);
    }
  }
  AddToState(base, object);
}

void RunMain(vela::PPCContext& ctx, uint8_t* base, const Main& m) {
  Caller call(ctx, base, m.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const int16_t result = SignedWord(base, object, f::kResult);
  arcade::SetResultFlags(arc, uint16_t(result), arcade::Size::Word);
  if (result < 0) return EndRun(call, base, object, m, false);
  const uint8_t visible = Byte(base, object, f::kVisible);
  arcade::SetResultFlags(arc, visible, arcade::Size::Byte);
  if (visible == 0) return EndRun(call, base, object, m, false);
  if ((m.kind == Kind::Hold || m.kind == Kind::Travel) && !PassHold(call, base, object, m)) return;
  switch (m.kind) {
    case Kind::Distance:
      MoveCountingDistance(call, base, object);
      arc.SetDB(0, Byte(base, object, f::kStrength));
      arcade::DispatchAt(call, base, m.step_table, arcade::WordSelectorOffset(arc));
      break;
    case Kind::Travel:
      MoveCountingDistance(call, base, object);
      arc.SetDB(0, Byte(base, object, f::kStrength));
      arcade::DispatchAt(call, base, m.step_table, 2 * int32_t(Byte(base, object, f::kStrength)));
      call(addr::CurObj_StepAnimation);
      break;
    case Kind::Ground: {
      call(addr::CurObj_MoveByOwnTable);
      const uint16_t y = vela::Load16(base, object + f::kY);
      const uint16_t ground = vela::Load16(base, arc.A(5) + kGroundLevel);
      arc.SetDW(1, uint16_t(y - ground));
      arcade::SetCompareFlags(arc, y, ground, arcade::Size::Word, false);
      if (int16_t(arc.DW(1)) < 0) return EndRun(call, base, object, m, true);
      call(addr::CurObj_StepAnimation);
      break;
    }
    case Kind::AnimFirst:
    case Kind::Hold:
      call(addr::CurObj_MoveByOwnTable);
      call(addr::CurObj_StepAnimation);
      break;
    case Kind::Template:
      call(addr::CurObj_MoveByOwnTable);
      break;
  }
  FeedNode(call, base, object, m);
  if (m.kind == Kind::Template || m.kind == Kind::Distance) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// ---- Byte +0x4F dispatchers, setters ----

struct StepDispatch {
  uint32_t self, table;
};
constexpr StepDispatch kStepDispatches[] = {
    {addr::EffectObjE9_DispatchByte4F, 0x83A34EC0u},
    {addr::EffectObjE12_DispatchByte4F, 0x83A34F24u},
    {addr::EffectObjE13_DispatchByte4F, 0x83A34F68u},
};

// D0 = 0, D0.b = +0x4F: a negative byte goes to the debug sink; otherwise D0.w doubles and the routine at
// table + 2 x D0.w runs.
void RunStepDispatch(vela::PPCContext& ctx, uint8_t* base, const StepDispatch& d) {
  Caller call(ctx, base, d.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint8_t step = Byte(base, arc.A(6), f::kStepIndex);
  arc.SetDB(0, step);
  arcade::SetResultFlags(arc, step, arcade::Size::Byte);
  if ((step & 0x80) != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arcade::DispatchAt(call, base, d.table, arcade::WordSelectorOffset(arc));
}

constexpr uint32_t kPlayerWord182 = 0x182;
constexpr uint16_t kPlayerWord182Value = 0x0200;

void SetTimer(uint8_t* base, uint8_t frames) {
  const uint32_t object = Arc(base).A(6);
  vela::Store8(base, object + f::kTimerFlag, 1);
  vela::Store8(base, object + f::kTimer, frames);
}

// The travelling objects' main routine (E12 and E13) and the closing and release routines that choose their
// burst by the variant flag (E6, E12, E13): members of the engines above.
void EffectObj_Travel(vela::PPCContext& ctx, uint8_t* base, const Main& m) { RunMain(ctx, base, m); }
void EffectObj_BurstAndAdvance(vela::PPCContext& ctx, uint8_t* base, const Burst& m) { RunBurst(ctx, base, m); }
void EffectObj_BurstAndFree(vela::PPCContext& ctx, uint8_t* base, const Burst& m) { RunBurst(ctx, base, m); }

}  // namespace effect_routines_detail

#define PUGIL_EFFECT_MAIN(Name) \
  PPC_FUNC(Name) { effect_routines_detail::RunMain(ctx, base, effect_routines_detail::MainMember(addr::Name)); }
#define PUGIL_EFFECT_BURST(Name) \
  PPC_FUNC(Name) { effect_routines_detail::RunBurst(ctx, base, effect_routines_detail::BurstMember(addr::Name)); }

PUGIL_EFFECT_MAIN(EffectObjE1_Run)
PUGIL_EFFECT_MAIN(EffectObjE2_Run)
PUGIL_EFFECT_MAIN(EffectObjE4_Run)
PUGIL_EFFECT_MAIN(EffectObjE6_Run)
PUGIL_EFFECT_MAIN(EffectObjE8_Run)
PUGIL_EFFECT_MAIN(EffectObjE9_Run)
PUGIL_EFFECT_MAIN(EffectObjE11_Run)
PPC_FUNC(EffectObjE12_Travel) {
  effect_routines_detail::EffectObj_Travel(ctx, base, effect_routines_detail::MainMember(addr::EffectObjE12_Travel));
}
PPC_FUNC(EffectObjE13_Travel) {
  effect_routines_detail::EffectObj_Travel(ctx, base, effect_routines_detail::MainMember(addr::EffectObjE13_Travel));
}

PUGIL_EFFECT_BURST(EffectObjE1_Close)
PUGIL_EFFECT_BURST(EffectObjE1_Release)
PUGIL_EFFECT_BURST(EffectObjE2_Close)
PUGIL_EFFECT_BURST(EffectObjE2_Release)
PUGIL_EFFECT_BURST(EffectObjE4_Close)
PUGIL_EFFECT_BURST(EffectObjE4_Release)
PUGIL_EFFECT_BURST(EffectObjE5_Close)
PUGIL_EFFECT_BURST(EffectObjE5_Release)
PPC_FUNC(EffectObjE6_BurstAndFree) {
  effect_routines_detail::EffectObj_BurstAndFree(ctx, base, effect_routines_detail::BurstMember(addr::EffectObjE6_BurstAndFree));
}
PUGIL_EFFECT_BURST(EffectObjE7_Release)
PUGIL_EFFECT_BURST(EffectObjE8_Close)
PUGIL_EFFECT_BURST(EffectObjE8_Release)
PUGIL_EFFECT_BURST(EffectObjE9_Release)
PUGIL_EFFECT_BURST(EffectObjE9_ReleaseFirst)
PUGIL_EFFECT_BURST(EffectObjE10_Close)
PUGIL_EFFECT_BURST(EffectObjE10_Release)
PPC_FUNC(EffectObjE12_BurstAndAdvance) {
  effect_routines_detail::EffectObj_BurstAndAdvance(ctx, base, effect_routines_detail::BurstMember(addr::EffectObjE12_BurstAndAdvance));
}
PPC_FUNC(EffectObjE12_BurstAndFree) {
  effect_routines_detail::EffectObj_BurstAndFree(ctx, base, effect_routines_detail::BurstMember(addr::EffectObjE12_BurstAndFree));
}
PPC_FUNC(EffectObjE13_BurstAndAdvance) {
  effect_routines_detail::EffectObj_BurstAndAdvance(ctx, base, effect_routines_detail::BurstMember(addr::EffectObjE13_BurstAndAdvance));
}
PPC_FUNC(EffectObjE13_BurstAndFree) {
  effect_routines_detail::EffectObj_BurstAndFree(ctx, base, effect_routines_detail::BurstMember(addr::EffectObjE13_BurstAndFree));
}

#undef PUGIL_EFFECT_MAIN
#undef PUGIL_EFFECT_BURST

// The node's owner cell (its first word) and the node's hold on it are cleared; the node plays on.
PPC_FUNC(EffectNode_Detach) {
  const uint32_t node = ctx.r3.u32;
  const uint32_t cell = vela::Load32(base, node);
  if (cell == 0) return;
  vela::Store32(base, cell, 0);
  vela::Store32(base, node, 0);
}

PPC_FUNC(EffectObjE9_DispatchByte4F) {
  effect_routines_detail::RunStepDispatch(ctx, base, effect_routines_detail::kStepDispatches[0]);
}
PPC_FUNC(EffectObjE12_DispatchByte4F) {
  effect_routines_detail::RunStepDispatch(ctx, base, effect_routines_detail::kStepDispatches[1]);
}
PPC_FUNC(EffectObjE13_DispatchByte4F) {
  effect_routines_detail::RunStepDispatch(ctx, base, effect_routines_detail::kStepDispatches[2]);
}

// Both players' word +0x182 = 0x0200, player 1 first.
PPC_FUNC(Players_SetWord182) {
  namespace d = effect_routines_detail;
  const uint32_t work_ram = arcade::work_ram::Base(base);
  vela::Store16(base, work_ram + arcade::work_ram::kPlayerSide0 + d::kPlayerWord182, d::kPlayerWord182Value);
  vela::Store16(base, work_ram + arcade::work_ram::kPlayerSide1 + d::kPlayerWord182, d::kPlayerWord182Value);
}

PPC_FUNC(EffectObjE9_SetTimer4E) { effect_routines_detail::SetTimer(base, 60); }
PPC_FUNC(EffectObjE12_SetTimer4E) { effect_routines_detail::SetTimer(base, 58); }

PPC_FUNC(EffectObjE14_Free) {
  Caller call(ctx, base, addr::EffectObjE14_Free);
  StackFrame<0x50> frame(ctx, base);
  call(addr::Obj_FreeToList5C3);
}

PPC_FUNC(TextCard_GoToState2) {
  Caller call(ctx, base, addr::TextCard_GoToState2);
  StackFrame<0x50> frame(ctx, base);
  call(addr::TextCard_SetStateByte2);
}

}  // namespace guest
