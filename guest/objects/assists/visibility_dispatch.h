// A state dispatcher of the assist stretch: the shared dispatch, with the visible counter +0x01 cleared
// first where the dispatcher asks for it, and the visibility step the dispatcher names run afterwards.
#pragma once

#include <cstdint>

#include "guest/objects/assists/routines.h"
#include "guest/objects/core/dispatch.h"

namespace guest::objects::assists {

struct VisibilityDispatcher {
  uint32_t self;
  StateTable table;
  bool clear_visible = false;  // +0x01 = 0 before the state byte is read
  uint32_t visibility = 0;     // the culling routine run after the state routine (0: none)
};

inline void RunVisibilityDispatcher(vela::PPCContext& ctx, uint8_t* base, const VisibilityDispatcher& d) {
  Caller call(ctx, base, d.self);
  StackFrame<0x60> frame(ctx, base);
  if (d.clear_visible) vela::Store8(base, Arc(base).A(6) + field::kOnScreen, 0);
  Dispatch(call, base, d.table);
  if (d.visibility != 0) call(d.visibility);
}

#define PUGIL_ASSIST_DISPATCHER(members, name, index)                 \
  PPC_FUNC(name) {                                                    \
    static_assert(members[index].self == addr::name);                 \
    objects::assists::RunVisibilityDispatcher(ctx, base, members[index]); \
  }

}  // namespace guest::objects::assists
