// The CPU player's switches between script levels: the interrupting levels 4 (a threat of the opponent) and 6
// (a reaction slot fired) are entered, restarted or left, and level 0 gives way to level 2; the reaction
// rolls and the per-frame upkeep of the requests that lead there.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_switches_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kSavedBaseLevel = 0x218, kRunAgain = 0x258;
constexpr uint32_t kRequestedKind = 0x275, kLastThreatKind = 0x274, kThreatDelay = 0x277, kThreatResponse = 0x273;
constexpr uint32_t kKeepLevel4 = 0x198, kLevel6Requests = 0x199, kRequestedSlot = 0x19A;
constexpr uint32_t kPolledSlot = 0x16E, kRunningSlot = 0x27D, kLevel4Latch = 0x194;
constexpr uint32_t kLevel2Request = 0x270;
constexpr uint32_t kFlags = 0x170, kTimers = 0x241;
constexpr uint32_t kThreatDelays = 0x83A25970u;
constexpr uint32_t kThreatChances = 0x83B3D124u;  // pointer
constexpr uint32_t kCommandPermissions = 0x83A25990u;
constexpr uint16_t kLevel2Entry = 20;
constexpr uint8_t kEnter = 1, kRestart = 2, kLeave = 3;

uint8_t Get(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
void Set(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, at, v); }

struct Interrupting {
  uint8_t level, other;
  uint32_t starter;
};

// The switch both interrupting levels share, by the test's answer in D0.b.
void Switch(Caller& call, uint8_t* base, const Interrupting& to) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t how = arc.DB(0);
  if (how == kLeave) {
    Set(base, player + cpu::kLevel, Get(base, player + kSavedBaseLevel));
    call(addr::Cpu_RestoreReactionFlags);
    cpu::ClearCommandOnReturn(base, player);
    call(addr::Cpu_EnterSituation);
    Set(base, player + kRunAgain, 1);
    return;
  }
  if (how == kRestart) {
    call(addr::Cpu_RestoreReactionFlags);
  } else {
    const uint8_t level = Get(base, player + cpu::kLevel);
    if (level == 0) {
      Set(base, player + kSavedBaseLevel, 0);
      call(addr::Player_SaveScriptSlots);
    } else {
      call(addr::Cpu_RestoreReactionFlags);
      // An interrupting level never takes the place of the saved base level.
      if (level != to.other) Set(base, player + kSavedBaseLevel, level);
    }
    Set(base, player + cpu::kLevel, to.level);
  }
  call(to.starter);
  for (const uint32_t f : {kLevel2Request, kLevel2Request + 1, kLevel2Request + 2, uint32_t(cpu::kAttackRequest),
                           uint32_t(cpu::kFlag213), 0x22Bu, 0x212u, uint32_t(cpu::kStep), uint32_t(cpu::kSubStep),
                           uint32_t(cpu::kHolding)})
    Set(base, player + f, 0);
  cpu::MarkCommandOver(base, player);
  Set(base, player + kRunAgain, 1);
}

}  // namespace arcade_cpu_switches_detail

// D0 = FR = 0 no switch, 1 enter level 4, 2 restart it with another kind, 3 leave it.
PPC_FUNC(Cpu_TestLevel4Switch) {
  using namespace arcade_cpu_switches_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  uint32_t answer = 0;
  const bool blocked = Get(base, player + cpu::kLevel6Request) != 0 || Get(base, player + kLevel4Latch) != 0 ||
                       Get(base, player + cpu::kFlag161) != 0;
  if (!blocked) {
    const bool requested = Get(base, player + cpu::kRequestHold) != 0;
    if (Get(base, player + cpu::kLevel) == 4) {
      if (requested) {
        if (Get(base, player + kRequestedKind) != Get(base, player + cpu::kRequestKind)) answer = kRestart;
      } else if (Get(base, player + kKeepLevel4) == 0) {
        answer = kLeave;
      }
    } else if (requested) {
      answer = kEnter;
    }
    if (answer == kEnter || answer == kRestart) Set(base, player + kLevel4Latch, 1);
  }
  arcade::ReturnAnswer(arc, 0, answer);
}

PPC_FUNC(Cpu_SwitchToLevel4) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SwitchToLevel4);
  const uint32_t player = Arc(base).A(6);
  Set(base, player + cpu::kRequestKind, Get(base, player + kRequestedKind));
  Switch(call, base, {4, 6, addr::Player_StartScriptChannel4});
}

PPC_FUNC(Cpu_SwitchToLevel6) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SwitchToLevel6);
  Switch(call, base, {6, 4, addr::Player_StartScriptChannel6});
}

PPC_FUNC(Cpu_SwitchToRequestedLevel6) {
  using namespace arcade_cpu_switches_detail;
  const uint32_t player = Arc(base).A(6);
  Set(base, player + kRunningSlot, Get(base, player + kRequestedSlot));
  TailA(ctx, base, addr::Cpu_SwitchToLevel6);
}

PPC_FUNC(Cpu_SwitchToSlotLevel6) {
  using namespace arcade_cpu_switches_detail;
  const uint32_t player = Arc(base).A(6);
  Set(base, player + kRunningSlot, Get(base, player + kPolledSlot));
  TailA(ctx, base, addr::Cpu_SwitchToLevel6);
}

PPC_FUNC(Cpu_TestLevel2Switch) {
  using namespace arcade_cpu_switches_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::ReturnCondition(arc, 0, Get(base, player + cpu::kLevel) == 0 && Get(base, player + kLevel2Request) != 0);
}

// Level 2 from the start of its script; the command ends and the new level runs.
PPC_FUNC(Cpu_SwitchToLevel2) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SwitchToLevel2);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  call(addr::Player_SaveScriptSlots);
  Set(base, player + cpu::kLevel, 2);
  vela::Store16(base, player + cpu::kLevel2Pc, 1);
  arc.SetDW(0, kLevel2Entry);
  call.Tail(addr::Cpu_EndCommand);
}

// Every frame: the reaction timers count down, the level-6 requests clear, and the two watched slots are checked.
PPC_FUNC(Cpu_ReactionFrameChecks) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ReactionFrameChecks);
  Arc arc(base);
  call(addr::Cpu_TickReactionTimers);
  Set(base, arc.A(6) + kLevel6Requests, 0);
  call(addr::Player_DecideOnOpponentFlags);
  if (arc.FR() == 0) call(addr::Player_DecideIfOpponentInBox);
}

// The slot a state handler polls: enabled, its timer run out, and its chance won, it switches to level 6; a
// lost chance reloads the slot's timer.
PPC_FUNC(Cpu_TryReactionSlot) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_TryReactionSlot);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t slot = Get(base, player + kPolledSlot) & 0x0Fu;  // the 16 slots
  bool switched = false;
  if (Get(base, player + kFlags + slot) != 0 && Get(base, player + kTimers + slot) == 0) {
    arc.SetDB(0, slot);
    call(addr::Cpu_RollFighterChance);
    if (arc.FR() != 0) {
      call(addr::Cpu_LatchFlag16F);
      if (arc.DL(0) != 0) {
        call(addr::Cpu_SwitchToSlotLevel6);
        switched = true;
      }
    } else {
      call(addr::Arcade_RandomPickTable58D0);
      Set(base, player + kTimers + slot, arc.DB(0));
    }
  }
  arcade::ReturnCondition(arc, 0, switched);
}

// The level-4 request follows the threats the player sees, by its threat response mode.
PPC_FUNC(Cpu_UpdateLevel4Request) {
  using namespace arcade_cpu_switches_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_UpdateLevel4Request);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t mode = Get(base, player + kThreatResponse);
  bool threat = false;
  if (mode != 0) {
    call(addr::Player_SelectResponse275);
    threat = arc.FR() != 0;
  }
  if (!threat) {
    Set(base, player + kThreatDelay, 0);
    Set(base, player + cpu::kRequestHold, 0);
    return;
  }
  const uint8_t delay = Get(base, player + kThreatDelay);
  if (delay != 0) {
    Set(base, player + kThreatDelay, uint8_t(delay - 1));
    Set(base, player + cpu::kRequestHold, 0);
    return;
  }
  const uint8_t kind = arc.DB(6);
  if (Get(base, player + cpu::kRequestHold) == 0 && mode == 2) {
    arc.SetA(0, vela::Load32(base, GA(kThreatChances)));
    call(addr::Player_ScriptRandomBit);
    if (arc.FR() == 0) {
      const uint32_t random = call(addr::Arcade_RandomByte) & 0x1Fu;
      Set(base, player + kThreatDelay, Get(base, GA(kThreatDelays) + random));
      return;
    }
  }
  Set(base, player + cpu::kRequestHold, 1);
  Set(base, player + kLastThreatKind, kind);
}

// D0.w = the command number: FR non-zero when the fighter may use it (its permission bit, or any command while
// a projectile object grants them).
PPC_FUNC(Cpu_TestFighterCommandBit) {
  using namespace arcade_cpu_switches_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint32_t entry = GA(kCommandPermissions) + 4u * cpu::FighterIndex(base, player);
  const uint16_t companion = vela::Load16(base, entry + 2);
  arc.SetDW(2, companion);
  if (companion != 0 && (vela::Load16(base, player + wr::player::kProjectileA) != 0 ||
                         vela::Load16(base, player + wr::player::kProjectileB) != 0)) {
    arc.SetDL(0, 1);
    arc.SetFA(0);
    arc.SetFR(1);
    return;
  }
  const uint16_t permissions = vela::Load16(base, entry);
  arc.SetDW(1, permissions);
  const uint16_t bit = uint16_t(arc.DW(0) >> 1);
  arc.SetDW(0, bit);
  arcade::SetBitTestFlags(arc, permissions, bit);
}

}  // namespace guest
