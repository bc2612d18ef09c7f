// How a fighter routine is registered: its body is written first, as a function of the file's own
// namespace, and one line then registers it at its guest address. A framed routine's body gets the caller
// and the memory (and the arguments its line gives); a leaf that calls nothing gets the memory alone; a
// frameless routine that ends in a tail branch returns the branch's target; a member of a family of
// routines that differ only in data gets its record, which names its own address. Routines that take
// their arguments in the PowerPC registers or keep another frame stay written out as PPC_FUNC bodies.
//
//   PUGIL_FIGHTER_ROUTINE(M1_SuperStart, m1_detail::SuperStart)
//   PUGIL_FIGHTER_ROUTINE(M1_StepToEndA, attacks::StepToEnd, addr::M1_FinishByFrameFlag)
//   PUGIL_FIGHTER_LEAF(M1_SuperFlashWait, m1_detail::SuperFlashWait)
//   PUGIL_FIGHTER_TAIL(M1_JumpKickAnimate, m1_detail::JumpKickAnimate)
//   PUGIL_FIGHTER_RECORD(M1_PunchThrowStartA, m1_detail::kPunchThrowA, m1_detail::PunchThrowStart)
//   PUGIL_FIGHTER_MEMBER(M5_PoseStartA, m5_detail::kPoseStarts, 0, m5_detail::PoseStartRoutine)
//   PUGIL_FIGHTER_SWITCH(M5_KindSwitchA, m5_detail::kSwitches, 0)
//   PUGIL_FIGHTER_PLACED(M15_AttackState, AttackState)    // a routine the binder places where a table says
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/core/table_entry.h"

namespace guest::fighters {

// The body of a routine that only forwards: one call of `target`.
inline void Forward(Caller& call, [[maybe_unused]] uint8_t* base, uint32_t target) { call(target); }

}  // namespace guest::fighters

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

// The routine `name` whose data is the record `record` (its `self` is the routine's address), on a frame
// of its own: body(call, base, record).
#define PUGIL_FIGHTER_RECORD(name, record, body)  \
  PPC_FUNC(name) {                                \
    static_assert((record).self == addr::name);   \
    ::guest::Caller call(ctx, base, addr::name);  \
    ::guest::StackFrame<0x60> frame(ctx, base);   \
    body(call, base, (record));                   \
  }

// The routine `name` that keeps no frame and ends in a tail branch: body(base, arguments...) gives the
// routine it branches to (image A), or 0 when it returns without one.
#define PUGIL_FIGHTER_TAIL(name, body, ...)                                          \
  PPC_FUNC(name) {                                                                   \
    const uint32_t tail_target = body(base __VA_OPT__(, ) __VA_ARGS__);              \
    if (tail_target != 0) ::guest::TailA(ctx, base, tail_target);                    \
  }

// The routine `name`, member `index` of the family `members`: body(call, base, members[index]).
#define PUGIL_FIGHTER_MEMBER(name, members, index, body) PUGIL_FIGHTER_RECORD(name, (members)[index], body)

// The one-line switch `name`, member `index` of the switch family `members`.
#define PUGIL_FIGHTER_SWITCH(name, members, index) \
  PUGIL_FIGHTER_MEMBER(name, members, index, ::guest::fighters::RunSwitchMember)

// The routine `name` that has no address of its own: the binder places it where the game's table entry
// that reaches it says (a TABLE_ENTRY line), and its calls are made from there; on a frame of its own:
// body(call, base, arguments...). Written in the namespace of the line's name, beside its place cell.
#define PUGIL_FIGHTER_PLACED(name, body, ...)                                              \
  PPC_FUNC(name) {                                                                        \
    ::guest::Caller call(ctx, base, ::guest::InImage(::guest::PlacedAt(placed::name)));   \
    ::guest::StackFrame<0x60> frame(ctx, base);                                           \
    body(call, base __VA_OPT__(, ) __VA_ARGS__);                                          \
  }
