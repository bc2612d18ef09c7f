// How a fighter routine is registered: its body is written first, as a function of the file's own
// namespace, and one line then registers it at its guest address. A framed routine's body gets the caller
// and the memory (and the arguments its line gives); a leaf that calls nothing gets the memory alone; a
// member of a family of routines that differ only in data gets its record, which names its own address.
//
//   PUGIL_FIGHTER_ROUTINE(M1_SuperStart, m1_detail::SuperStart)
//   PUGIL_FIGHTER_ROUTINE(M1_StepToEndA, attacks::StepToEnd, addr::M1_FinishByFrameFlag)
//   PUGIL_FIGHTER_LEAF(M1_SuperFlashWait, m1_detail::SuperFlashWait)
//   PUGIL_FIGHTER_MEMBER(M5_PoseStartA, m5_detail::kPoseStarts, 0, m5_detail::PoseStart)
//   PUGIL_FIGHTER_SWITCH(M5_KindSwitchA, m5_detail::kSwitches, 0)
#pragma once

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

// The routine `name` on a frame of its own: body(call, base, arguments...).
#define PUGIL_FIGHTER_ROUTINE(name, body, ...)            \
  PPC_FUNC(name) {                                        \
    ::guest::Caller call(ctx, base, addr::name);          \
    ::guest::StackFrame<0x60> frame(ctx, base);           \
    body(call, base __VA_OPT__(, ) __VA_ARGS__);          \
  }

// The routine `name` that keeps no frame and calls nothing: body(base, arguments...).
#define PUGIL_FIGHTER_LEAF(name, body, ...) \
  PPC_FUNC(name) { body(base __VA_OPT__(, ) __VA_ARGS__); }

// The routine `name`, member `index` of the family `members` (each record's `self` is its routine's
// address), on a frame of its own: body(call, base, members[index]).
#define PUGIL_FIGHTER_MEMBER(name, members, index, body)  \
  PPC_FUNC(name) {                                        \
    static_assert((members)[index].self == addr::name);   \
    ::guest::Caller call(ctx, base, addr::name);          \
    ::guest::StackFrame<0x60> frame(ctx, base);           \
    body(call, base, (members)[index]);                   \
  }

// The one-line switch `name`, member `index` of the switch family `members`.
#define PUGIL_FIGHTER_SWITCH(name, members, index) \
  PUGIL_FIGHTER_MEMBER(name, members, index, ::guest::fighters::RunSwitchMember)
