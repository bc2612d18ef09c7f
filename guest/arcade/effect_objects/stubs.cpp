// The state dispatch stubs of the stage objects and of the effect modules: each reads one state byte of the
// current object A6 into D0.b and calls the routine that its own jump table names for that value (one engine
// and a table of the members' byte and table); and the two stubs gated by the players' freeze bytes, which
// only draw a frozen object that was visible in its run state.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/effect_objects/effect_objects.h"
#include "guest/arcade/effect_objects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_object_stubs_detail {

namespace eo = arcade::effect_objects;

struct StateStub {
  uint32_t self;
  uint32_t byte;   // the state byte (+0x02) or the sub-state byte (+0x03)
  uint32_t table;  // entry k: the routine for the value 2 x k
};

constexpr uint32_t kState = eo::field::kState, kSubState = eo::field::kSubState;

constexpr StateStub kStubs[] = {
    {addr::CurObj_StateStubP1, kState, 0x83A34CC0u},       {addr::CurObj_StateStubP2, kState, 0x83A34CECu},
    {addr::CurObj_StateStubE1, kState, 0x83A34DE0u},       {addr::CurObj_StateStubE2, kState, 0x83A34DF4u},
    {addr::CurObj_StateStubE3, kState, 0x83A34E20u},       {addr::CurObj_StateStubE4, kState, 0x83A34E34u},
    {addr::CurObj_StateStubE5, kState, 0x83A34E48u},       {addr::CurObj_SubStateStubE6A, kSubState, 0x83A34E5Cu},
    {addr::CurObj_SubStateStubE6B, kSubState, 0x83A34E64u}, {addr::CurObj_StateStubE6, kState, 0x83A34E80u},
    {addr::CurObj_StateStubE7, kState, 0x83A34E9Cu},       {addr::CurObj_StateStubE8, kState, 0x83A34EB0u},
    {addr::CurObj_StateStubE9, kState, 0x83A34ED8u},       {addr::CurObj_StateStubE10, kState, 0x83A34EFCu},
    {addr::CurObj_StateStubE11, kState, 0x83A34F10u},      {addr::CurObj_SubStateStubE12A, kSubState, 0x83A34F30u},
    {addr::CurObj_SubStateStubE12B, kSubState, 0x83A34F38u}, {addr::CurObj_StateStubE12, kState, 0x83A34F54u},
    {addr::CurObj_SubStateStubE13A, kSubState, 0x83A34F74u}, {addr::CurObj_SubStateStubE13B, kSubState, 0x83A34F7Cu},
    {addr::CurObj_StateStubE13, kState, 0x83A34F98u},
};

// D0.b = the byte; the routine at table + 2 x D0.w (D0.w signed; its upper byte is the caller's, clear).
// No other register and no flag changes.
void RunStateStub(vela::PPCContext& ctx, uint8_t* base, const StateStub& stub) {
  Caller call(ctx, base, stub.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + stub.byte));
  arcade::DispatchAt(call, base, stub.table, arcade::WordSelectorOffset(arc));
}

constexpr const StateStub& Member(uint32_t self) {
  for (const StateStub& s : kStubs) {
    if (s.self == self) return s;
  }
  return kStubs[0];
}

// The freeze-gated stubs: the target items' and the animated stage prop's entries.
struct GatedStub {
  uint32_t self;
  uint32_t table;
};
constexpr GatedStub kTargetItems = {addr::CurObj_StateStubWhenPlayersIdle, 0x83A34D50u};
constexpr GatedStub kStageProp = {addr::CurObj_StateStubWhenPlayersIdleProp, 0x83A34D94u};
// Each player's freeze byte +0x1FA, in work RAM.
constexpr uint32_t kFreezeByte = 0x1FA;
constexpr uint32_t kFreezeSide0 = arcade::work_ram::kPlayerSide0 + kFreezeByte;
constexpr uint32_t kFreezeSide1 = arcade::work_ram::kPlayerSide1 + kFreezeByte;
constexpr uint8_t kRunState = 2;

// While neither player is frozen the state byte picks the routine as in the plain stubs; while one is, an
// object in its run state that was visible at the last cull is only drawn. The byte tests leave FR and FA.
void RunGatedStub(vela::PPCContext& ctx, uint8_t* base, const GatedStub& stub) {
  Caller call(ctx, base, stub.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t work_ram = arc.A(5), object = arc.A(6);
  if (vela::Load8(base, work_ram + kFreezeSide0) == 0 && vela::Load8(base, work_ram + kFreezeSide1) == 0) {
    arc.SetDB(0, vela::Load8(base, object + eo::field::kState));
    arcade::DispatchAt(call, base, stub.table, arcade::WordSelectorOffset(arc));
    return;
  }
  if (vela::Load8(base, object + eo::field::kState) == kRunState && vela::Load8(base, object + eo::field::kVisible) != 0) {
    call(addr::CurObj_DispatchByte22);
  }
}

}  // namespace effect_object_stubs_detail

#define PUGIL_EFFECT_STATE_STUB(Name) \
  PPC_FUNC(Name) { effect_object_stubs_detail::RunStateStub(ctx, base, effect_object_stubs_detail::Member(addr::Name)); }

PUGIL_EFFECT_STATE_STUB(CurObj_StateStubP1)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubP2)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE1)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE2)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE3)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE4)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE5)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE6A)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE6B)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE6)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE7)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE8)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE9)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE10)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE11)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE12A)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE12B)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE12)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE13A)
PUGIL_EFFECT_STATE_STUB(CurObj_SubStateStubE13B)
PUGIL_EFFECT_STATE_STUB(CurObj_StateStubE13)

#undef PUGIL_EFFECT_STATE_STUB

PPC_FUNC(CurObj_StateStubWhenPlayersIdle) {
  effect_object_stubs_detail::RunGatedStub(ctx, base, effect_object_stubs_detail::kTargetItems);
}
PPC_FUNC(CurObj_StateStubWhenPlayersIdleProp) {
  effect_object_stubs_detail::RunGatedStub(ctx, base, effect_object_stubs_detail::kStageProp);
}

}  // namespace guest
