// The state dispatcher every object type of the arcade program is built from: a small routine that reads one
// state byte of the current object (A6) and calls the routine its own table names for that value, then, for
// some dispatchers, a fixed display or motion step. The tables are game data, read at run time; each lies
// below the next one, and a table's room (the distance to the next datum) is how many states its type uses.
// The dispatch itself reads whatever entry the state names, as the arcade program does.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects {

// Bytes of the 192-byte pool object that the frame reads (offsets from A6).
namespace field {
inline constexpr uint32_t kActive = 0x00, kOnScreen = 0x01, kRoutine = 0x02, kSubState = 0x03;
inline constexpr uint32_t kSubState2 = 0x04, kSubState3 = 0x05, kType = 0x20, kVariant = 0x21;
inline constexpr uint32_t kDisplay = 0x22, kPlane = 0x25;
}  // namespace field

// How the table offset is formed from D0 once the state byte is in D0.b: the word D0.w or the byte D0.b,
// sign-extended, times 2 (the two differ only when a routine left something in the high byte of D0.w); or,
// for the machines that step their state by 4, the word D0.w itself.
enum class IndexForm : uint8_t { Word, Byte, WordStep4 };

struct StateTable {
  uint32_t byte;     // the state byte served, from A6
  uint32_t address;  // the routine table (image A)
  uint32_t room;     // 4-byte entries up to the next datum (the layout's; the dispatch does not stop there)
  IndexForm form = IndexForm::Word;
  bool doubled = false;   // a variant dispatcher: D0.w doubled and kept first, one entry per variant
  bool clear_d0 = false;  // D0 = 0 before the byte is read
};

// The dispatch itself: D0.b = the state byte (the rest of D0 kept unless `clear_d0`), then the routine at
// the table offset, entered with every other register as the dispatcher received it. The offset is signed
// and not bounded: a state past the room takes its code address out of the next datum, one below 0 out of
// the data before the table, as the arcade program does.
inline void Dispatch(Caller& call, uint8_t* base, const StateTable& table) {
  Arc arc(base);
  if (table.clear_d0) arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + table.byte));
  if (table.doubled) arc.SetDW(0, uint16_t(arc.DW(0) << 1));
  const int32_t offset = table.form == IndexForm::WordStep4 ? int32_t(arc.DWs(0))
                         : table.form == IndexForm::Word    ? 2 * int32_t(arc.DWs(0))
                                                            : 2 * int32_t(arc.DBs(0));
  call.At(vela::Load32(base, GA(table.address) + uint32_t(offset)));
}

// The fixed steps some dispatchers run after the dispatch.
enum class After : uint8_t { Nothing, Cull, CullWide, Display, MoveAndCull, StepAnimation };

inline void RunAfter(Caller& call, After after) {
  switch (after) {
    case After::Nothing: break;
    case After::Cull: call(addr::CurObj_CullAndDispatch); break;
    case After::CullWide: call(addr::CurObj_CullWideAndDispatch); break;
    case After::Display: call(addr::CurObj_DispatchByte22); break;
    case After::MoveAndCull:
      call(addr::CurObj_AccelerateAndMove);
      call(addr::CurObj_CullAndDispatch);
      break;
    case After::StepAnimation: call(addr::CurObj_StepAnimationEx); break;
  }
}

// A dispatcher routine that does nothing else: its own address, its table and what follows the dispatch; some
// clear the visible counter +0x01 before they read the state byte, for the step after to count it afresh.
struct Dispatcher {
  uint32_t self;
  StateTable table;
  After after = After::Nothing;
  bool clear_visible = false;
};

inline void RunDispatcher(vela::PPCContext& ctx, uint8_t* base, const Dispatcher& d) {
  Caller call(ctx, base, d.self);
  StackFrame<0x60> frame(ctx, base);
  if (d.clear_visible) vela::Store8(base, Arc(base).A(6) + field::kOnScreen, 0);
  Dispatch(call, base, d.table);
  RunAfter(call, d.after);
}

// The routine `name`, member `index` of the family `members` (an array of `Dispatcher`).
#define PUGIL_OBJECT_DISPATCHER(members, name, index)        \
  PPC_FUNC(name) {                                           \
    static_assert(members[index].self == addr::name);        \
    objects::RunDispatcher(ctx, base, members[index]);       \
  }

}  // namespace guest::objects
