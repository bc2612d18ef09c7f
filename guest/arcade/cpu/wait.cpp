// The CPU player's wait and hold commands: loaders set a frame count or limits and run the condition the
// opcode selects; the conditions keep the command running until a count runs out, a distance or height is
// passed, a projectile is gone or near, or a running attack has finished; holds keep a stance kind for a
// number of frames while their flags allow.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_wait_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kWaitCount = 0x220;
constexpr uint32_t kDistanceLimit = 0x232, kHeightLimit = 0x234;  // w
constexpr uint32_t kOwnWaitCounts = 0x1D8;
constexpr uint32_t kSign197 = 0x197;
constexpr uint32_t kFollowUpAllowed = 0x287, kCaptured = 0x288;
constexpr uint32_t kHoldCount = 0x21E, kHoldVariant = 0x21F, kHoldKind = 0x27B;
constexpr uint32_t kWaitCounts = 0x83A254ECu, kHoldCounts = 0x83A254B0u, kHoldCountsHigh = 0x83A25490u;
constexpr uint32_t kFrameHolds = 0x16;  // of an animation frame

uint8_t Get(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
void Set(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, at, v); }

uint32_t Opponent(const uint8_t* base, const Arc& arc) { return wr::Opponent(base, arc.A(5), arc.A(6)); }

// A player's projectile object: +0x1D4, or +0x2AE when that is 0; 0 for none.
uint16_t Projectile(const uint8_t* base, uint32_t player) {
  const uint16_t first = vela::Load16(base, player + wr::player::kProjectileA);
  return first != 0 ? first : vela::Load16(base, player + wr::player::kProjectileB);
}

// The condition's frame: the command ends, or goes on with the level-2 switch check.
void EndOrGoOn(Caller& call, uint8_t* base, bool ends) {
  if (ends) {
    call.Tail(addr::Cpu_EndCommand);
    return;
  }
  call(addr::Cpu_TestLevel2Switch);
  if (Arc(base).FR() != 0) call.Tail(addr::Cpu_SwitchToLevel2);
}

// The opcode's condition runs; D0.w carries only the opcode byte into the dispatch.
void RunCondition(Caller& call, uint8_t* base, uint32_t runner) {
  Arc arc(base);
  arc.SetDW(0, arc.DB(0));
  call.Tail(runner);
}

bool CountDown(uint8_t* base, uint32_t player) {
  const uint8_t left = uint8_t(Get(base, player + kWaitCount) - 1);
  Set(base, player + kWaitCount, left);
  return left == 0;
}

void WaitAttack(Caller& call, uint8_t* base, uint32_t end) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (Get(base, player + cpu::kAttackRequest) == 0) {
    Set(base, player + kFollowUpAllowed, 0);
    Set(base, player + kCaptured, 0);
    call.Tail(end);
    return;
  }
  if (Get(base, player + kCaptured) != 0 && Get(base, arc.A(5) + wr::global::kRoundResult) == 0 &&
      Get(base, player + kFollowUpAllowed) != 0)
    call.Tail(addr::Player_ActionStartStored);
}

}  // namespace arcade_cpu_wait_detail

// Loaders.
PPC_FUNC(Cpu_LoadWaitFrames) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadWaitFrames);
  const uint32_t player = Arc(base).A(6);
  Set(base, player + kWaitCount, Get(base, player + cpu::kArg1));
  RunCondition(call, base, addr::Cpu_RunOpcodeA);
}

PPC_FUNC(Cpu_LoadDistanceLimit) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadDistanceLimit);
  const uint32_t player = Arc(base).A(6);
  vela::Store16(base, player + kDistanceLimit, Get(base, player + cpu::kArg1));
  RunCondition(call, base, addr::Cpu_RunOpcodeA);
}

// The player's own table of counts, by the argument. Arguments are 0..0x7F; a larger one is taken by its low
// seven bits rather than read before the table.
PPC_FUNC(Cpu_LoadWaitFramesFromOwnTable) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadWaitFramesFromOwnTable);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t index = Get(base, player + cpu::kArg1) & 0x7Fu;
  arc.SetA(0, player + kOwnWaitCounts);
  Set(base, player + kWaitCount, Get(base, player + kOwnWaitCounts + index));
  RunCondition(call, base, addr::Player_ActionDispatch205Thunk);
}

PPC_FUNC(Cpu_LoadRandomWaitFrames) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadRandomWaitFrames);
  const uint32_t random = call(addr::Arcade_RandomByte) & 0x1Fu;
  Set(base, Arc(base).A(6) + kWaitCount, Get(base, GA(kWaitCounts) + random));
  RunCondition(call, base, addr::Player_ActionDispatch205Thunk);
}

PPC_FUNC(Cpu_LoadDistanceAndHeightLimits) {
  using namespace arcade_cpu_wait_detail;
  const uint32_t player = Arc(base).A(6);
  vela::Store16(base, player + kDistanceLimit, Get(base, player + cpu::kArg1));
  vela::Store16(base, player + kHeightLimit, Get(base, player + cpu::kArg2));
  TailA(ctx, base, addr::Cpu_LoadRandomWaitFrames);
}

PPC_FUNC(Cpu_LoadDistanceLimitRandomWait) {
  using namespace arcade_cpu_wait_detail;
  const uint32_t player = Arc(base).A(6);
  vela::Store16(base, player + kDistanceLimit, Get(base, player + cpu::kArg1));
  TailA(ctx, base, addr::Cpu_LoadRandomWaitFrames);
}

// Conditions.
PPC_FUNC(Cpu_WaitFrames) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitFrames);
  EndOrGoOn(call, base, CountDown(base, Arc(base).A(6)));
}

PPC_FUNC(Cpu_WaitWhileProjectileOut) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitWhileProjectileOut);
  Arc arc(base);
  const uint16_t projectile = Projectile(base, arc.A(6));
  arc.SetDW(0, projectile);
  EndOrGoOn(call, base, projectile == 0);
}

// Until the opponent lands, or (while +0x197 is negative) rises to the height limit.
PPC_FUNC(Cpu_WaitOnOpponentHeight) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitOnOpponentHeight);
  Arc arc(base);
  const uint32_t player = arc.A(6), opponent = Opponent(base, arc);
  bool ends = Get(base, opponent + wr::player::kAirborne) == 0;
  if (!ends && int8_t(Get(base, player + kSign197)) < 0) {
    const uint16_t limit = vela::Load16(base, player + kHeightLimit);
    arc.SetDW(0, limit);
    ends = !(limit < vela::Load16(base, opponent + wr::object::kY));
  }
  EndOrGoOn(call, base, ends);
}

PPC_FUNC(Cpu_WaitFramesAtDistance) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitFramesAtDistance);
  const uint32_t player = Arc(base).A(6);
  const bool near = vela::Load16(base, player + wr::player::kGap) < vela::Load16(base, player + kDistanceLimit);
  EndOrGoOn(call, base, near || CountDown(base, player));
}

// Until the opponent's projectile is gone or nearer than the distance limit.
PPC_FUNC(Cpu_WaitWhileProjectileFar) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitWhileProjectileFar);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint16_t projectile = Projectile(base, Opponent(base, arc));
  arc.SetDW(0, projectile);
  bool ends = projectile == 0;
  if (!ends) {
    const uint32_t object = wr::AtOffset(arc.A(5), projectile);
    int16_t d = int16_t(uint16_t(vela::Load16(base, object + wr::object::kX) - vela::Load16(base, player + wr::object::kX)));
    if (d < 0) d = int16_t(-d);
    arc.SetDW(0, uint16_t(d));
    ends = uint16_t(d) < vela::Load16(base, player + kDistanceLimit);
  }
  EndOrGoOn(call, base, ends);
}

PPC_FUNC(Cpu_WaitAttackDone) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitAttackDone);
  arcade_cpu_wait_detail::WaitAttack(call, base, addr::Cpu_EndCommand);
}

PPC_FUNC(Cpu_WaitAttackDoneB) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WaitAttackDoneB);
  arcade_cpu_wait_detail::WaitAttack(call, base, addr::Player_ActionClear287AndEnd);
}

// D0 = FR = 1 while the hold goes on: the opponent (or, for a kind that watches projectiles, its projectile)
// shows no holding frame, the hold runs and is requested, and its count has not run out.
PPC_FUNC(Cpu_TestHoldGoesOn) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_TestHoldGoesOn);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  bool goes_on = true;
  if (Get(base, player + kHoldVariant) == 0) {
    const uint32_t opponent = Opponent(base, arc);
    arc.SetA(0, opponent);
    call(addr::Cpu_TestActionFlagA);
    const uint16_t projectile = Projectile(base, opponent);
    if (arc.FR() != 0 && projectile != 0) arc.SetA(0, wr::AtOffset(arc.A(5), projectile));
    const uint32_t frame = vela::Load32(base, arc.A(0) + wr::object::kFrame);
    if (Get(base, frame + kFrameHolds) != 0) goes_on = false;
  }
  if (goes_on && (Get(base, player + cpu::kHolding) == 0 || Get(base, player + cpu::kRequestHold) == 0)) goes_on = false;
  if (goes_on) {
    const uint8_t left = uint8_t(Get(base, player + kHoldCount) - 1);
    Set(base, player + kHoldCount, left);
    goes_on = left != 0;
  }
  arcade::ReturnCondition(arc, 0, goes_on);
}

PPC_FUNC(Cpu_HoldStep) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_HoldStep);
  Arc arc(base);
  call(addr::Cpu_TestHoldGoesOn);
  if (arc.DL(0) != 0) return;
  Set(base, arc.A(6) + cpu::kHolding, 0);
  Set(base, arc.A(6) + cpu::kSubStep, 4);
}

PPC_FUNC(Cpu_HoldStepOrEnd) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_HoldStepOrEnd);
  Arc arc(base);
  call(addr::Cpu_TestHoldGoesOn);
  if (arc.DL(0) == 0) call.Tail(addr::Cpu_EndHoldCommand);
}

PPC_FUNC(Cpu_BeginHoldKind2) {
  using namespace arcade_cpu_wait_detail;
  const uint32_t player = Arc(base).A(6);
  Set(base, player + kHoldVariant, 0);
  Set(base, player + kHoldKind, 2);
  Set(base, player + kHoldCount, 2);
  TailA(ctx, base, addr::Cpu_HoldStep);
}

// The hold's kind and count from the opcode: 0xC1 and 0xC2 count by the argument, 0x03 and 0x83 are the
// kinds 0 and 2, any other opcode draws its count from the tables.
PPC_FUNC(Cpu_BeginHold) {
  using namespace arcade_cpu_wait_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_BeginHold);
  const uint32_t player = Arc(base).A(6);
  arcade::NextState(base, player + cpu::kSubStep);
  Set(base, player + cpu::kHolding, 1);
  Set(base, player + kHoldVariant, 0);
  const uint8_t op = Get(base, player + cpu::kOpcode);
  if (op == 0xC1 || op == 0xC2) {
    Set(base, player + kHoldKind, op & 0x7Fu);
    Set(base, player + kHoldCount, Get(base, player + cpu::kArg1));
    call.Tail(addr::Cpu_HoldStep);
    return;
  }
  if (op == 0x03) {
    call.Tail(addr::Player_ActionStart21E);
    return;
  }
  if (op == 0x83) {
    call.Tail(addr::Cpu_BeginHoldKind2);
    return;
  }
  Set(base, player + kHoldVariant, op & 0x80u);
  Set(base, player + kHoldKind, op & 0x7Fu);
  const uint32_t random = call(addr::Arcade_RandomByte) & 0x1Fu;
  Set(base, player + kHoldCount, Get(base, GA((op & 0x80u) ? kHoldCountsHigh : kHoldCounts) + random));
  call.Tail(addr::Cpu_HoldStep);
}

}  // namespace guest
