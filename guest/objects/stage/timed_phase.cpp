// The timed phase object's handlers: two countdown words (+0x80 and +0x84, lowered elsewhere) are polled each
// step; a countdown that has run out advances a sub-state byte, counts the event and reloads countdowns with a
// random duration. The phase handlers differ only in which countdowns they poll and what each event does, so
// they are one engine and a table of members. The last phase raises the finish flags.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_timed_phase_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Object fields.
constexpr uint32_t kRoutine = 0x02, kStage = 0x03, kSubB = 0x04, kSubA = 0x05, kY = 0x0C;
constexpr uint32_t kCountA = 0x80, kSeenA = 0x82, kCountB = 0x84, kSeenB = 0x86, kEventsA = 0x91, kMarkB = 0x92;
constexpr uint8_t kStageEvents = 6, kMarkValue = 3, kEventsFull = 15;

// Work RAM and globals.
constexpr uint32_t kFinishA = 0x598, kFinishB = 0x553, kPlane2ScrollY = 0xF0C, kFullFlag = 0x83C19E0C;
constexpr uint16_t kFinishScroll = 0x0100, kFinishDrop = 24;
constexpr uint32_t kDurations = 0x83A34C38;
constexpr uint16_t kFinishSound = 0x52;
constexpr uint32_t kCentre = 0x00001000;

// What an event of a countdown does: the sub-state byte it advances (0: none), whether it counts in +0x91
// or marks +0x92, and the countdowns it reloads afterwards.
struct Event {
  uint32_t advance = 0;
  bool count = false, mark = false, reload_a = false, reload_b = false;
};
struct PhaseHandler {
  uint32_t self;
  bool poll_a, poll_b;
  Event on_a, on_b;
};
constexpr Event kAStep{kSubA, true, false, false, false};
constexpr Event kBStep{kSubB, false, true, false, false};
constexpr PhaseHandler kStepBothReload80{
    addr::TimedPhase_StepBothReload80, true, true, {kSubA, true, false, true, false}, kBStep};
constexpr PhaseHandler kStepBoth{addr::TimedPhase_StepBoth, true, true, kAStep, kBStep};
constexpr PhaseHandler kStep84ReloadBoth{
    addr::TimedPhase_Step84ReloadBoth, false, true, {}, {kSubB, false, true, true, true}};
constexpr PhaseHandler kStep80Reload80{
    addr::TimedPhase_Step80Reload80, true, false, {kSubA, true, false, true, false}, {}};
constexpr PhaseHandler kStep80ReloadBoth{
    addr::TimedPhase_Step80ReloadBoth, true, false, {kSubA, true, false, true, true}, {}};

// A poll: true when the countdown has run out (FR negative).
bool RunOut(Caller& call, const Arc& arc, uint32_t poll) {
  call(poll);
  return arc.FR() < 0;
}

void Reload(Caller& call, Arc& arc, uint32_t field) {
  arc.SetA(1, arc.A(6) + field);
  call(addr::CurObj_ReloadRandomTimer);
}

void Apply(Caller& call, uint8_t* base, Arc& arc, const Event& e) {
  if (e.advance != 0) Advance(base, arc, e.advance);
  if (e.count) SetByte(base, arc, kEventsA, uint8_t(Byte(base, arc, kEventsA) + 1));
  if (e.mark) SetByte(base, arc, kMarkB, kMarkValue);
  if (e.reload_a) Reload(call, arc, kCountA);
  if (e.reload_b) Reload(call, arc, kCountB);
}

void RunPhase(vela::PPCContext& ctx, uint8_t* base, const PhaseHandler& h) {
  Caller call(ctx, base, h.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (h.poll_a && RunOut(call, arc, addr::CurObj_PollTimer80)) Apply(call, base, arc, h.on_a);
  if (h.poll_b && RunOut(call, arc, addr::CurObj_PollTimer84)) Apply(call, base, arc, h.on_b);
}

void Poll(uint8_t* base, uint32_t count, uint32_t seen) {
  Arc arc(base);
  arc.SetFA(0);
  const uint16_t value = vela::Load16(base, arc.A(6) + count);
  arc.SetDW(0, value);
  arc.SetFR(int16_t(value));
  if (int16_t(value) < 0) return;
  const uint16_t change = uint16_t(value - vela::Load16(base, arc.A(6) + seen));
  arc.SetFR(int16_t(change));
  if (change == 0) return;
  vela::Store16(base, arc.A(6) + seen, value);
  arc.SetFA(0);
  arc.SetDL(0, 1);
  arc.SetFR(1);
}

}  // namespace objects_stage_timed_phase_detail

PPC_FUNC(CurObj_PollTimer80) {
  using namespace objects_stage_timed_phase_detail;
  Poll(base, kCountA, kSeenA);
}

PPC_FUNC(CurObj_PollTimer84) {
  using namespace objects_stage_timed_phase_detail;
  Poll(base, kCountB, kSeenB);
}

PPC_FUNC(CurObj_ReloadRandomTimer) {
  using namespace objects_stage_timed_phase_detail;
  Caller call(ctx, base, addr::CurObj_ReloadRandomTimer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, vela::Load8(base, GA(kDurations) + (arc.DB(0) & 0x0F)));
  vela::Store16(base, arc.A(1), arc.DW(0));
  vela::Store16(base, arc.A(1) + 2, arc.DW(0));
}

PPC_FUNC(TimedPhase_StepBothReload80) {
  objects_stage_timed_phase_detail::RunPhase(ctx, base, objects_stage_timed_phase_detail::kStepBothReload80);
}
PPC_FUNC(TimedPhase_StepBoth) {
  objects_stage_timed_phase_detail::RunPhase(ctx, base, objects_stage_timed_phase_detail::kStepBoth);
}
PPC_FUNC(TimedPhase_Step84ReloadBoth) {
  objects_stage_timed_phase_detail::RunPhase(ctx, base, objects_stage_timed_phase_detail::kStep84ReloadBoth);
}
PPC_FUNC(TimedPhase_Step80Reload80) {
  objects_stage_timed_phase_detail::RunPhase(ctx, base, objects_stage_timed_phase_detail::kStep80Reload80);
}
PPC_FUNC(TimedPhase_Step80ReloadBoth) {
  objects_stage_timed_phase_detail::RunPhase(ctx, base, objects_stage_timed_phase_detail::kStep80ReloadBoth);
}

// A new stage on either countdown's run-out (B is polled only when A has not run out).
PPC_FUNC(TimedPhase_NextStage) {
  using namespace objects_stage_timed_phase_detail;
  Caller call(ctx, base, addr::TimedPhase_NextStage);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!RunOut(call, arc, addr::CurObj_PollTimer80) && !RunOut(call, arc, addr::CurObj_PollTimer84)) return;
  Advance(base, arc, kStage);
  SetByte(base, arc, kSubB, 0);
  SetByte(base, arc, kSubA, 0);
  SetByte(base, arc, kMarkB, 0);
  SetByte(base, arc, kEventsA, kStageEvents);
  Reload(call, arc, kCountA);
}

PPC_FUNC(TimedPhase_CountTo15) {
  using namespace objects_stage_timed_phase_detail;
  Caller call(ctx, base, addr::TimedPhase_CountTo15);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!RunOut(call, arc, addr::CurObj_PollTimer80)) return;
  Advance(base, arc, kSubB);
  const uint8_t events = uint8_t(Byte(base, arc, kEventsA) + 1);
  SetByte(base, arc, kEventsA, events);
  if (events == kEventsFull) vela::Store8(base, GA(kFullFlag), 1);
  Reload(call, arc, kCountA);
}

PPC_FUNC(TimedPhase_Finish) {
  using namespace objects_stage_timed_phase_detail;
  Caller call(ctx, base, addr::TimedPhase_Finish);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!RunOut(call, arc, addr::CurObj_PollTimer80)) return;
  Advance(base, arc, kSubB);
  vela::Store16(base, arc.A(5) + kPlane2ScrollY, kFinishScroll);
  vela::Store16(base, arc.A(6) + kY, uint16_t(vela::Load16(base, arc.A(6) + kY) - kFinishDrop));
  call(addr::SpawnObjectType36);
  objects_stage::RequestSound(call, arc, kFinishSound, kCentre);
  vela::Store8(base, arc.A(5) + kFinishA, 1);
  vela::Store8(base, arc.A(5) + kFinishB, 1);
}

PPC_FUNC(TimedPhase_AdvanceRoutine) {
  using namespace objects_stage_timed_phase_detail;
  Arc arc(base);
  Advance(base, arc, kRoutine);
}

}  // namespace guest
