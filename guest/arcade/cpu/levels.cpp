// The CPU player's base script levels: level 0 runs the fighter's script for the situation, level 2 one picked
// at random from the situation's choices. The moves between them, the return from an interrupting level, the
// script restarts and the reload of both base scripts when the situation changes.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_levels_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kSavedBaseLevel = 0x218;
constexpr uint32_t kScriptWorkByte = 0x216;
constexpr uint32_t kMatchPoint = 0x1EE;
constexpr uint32_t kLevel2Requests = 0x270, kLevel2RequestCount = 3;
constexpr uint32_t kLevelChances = 0x83B3D058u;  // pointer to the per-fighter chance table

uint8_t Level(const uint8_t* base, uint32_t player) { return vela::Load8(base, player + cpu::kLevel); }

// The chance roll between the base levels: A0 = the chance table, FR non-zero on success.
bool Roll(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, GA(kLevelChances)));
  call(addr::Player_ScriptRandomBit);
  return arc.FR() != 0;
}

// Back to the saved base level with fresh base scripts for the situation.
void ReturnToBase(Caller& call, uint8_t* base) {
  const uint32_t player = Arc(base).A(6);
  vela::Store8(base, player + cpu::kLevel, vela::Load8(base, player + kSavedBaseLevel));
  call(addr::Cpu_RestoreReactionFlags);
  cpu::ClearCommandOnReturn(base, player);
  call(addr::Cpu_EnterSituation);
}

// At level 0 a won chance switches through `to`; otherwise reading goes on.
void MaybeSwitch(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t to) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  const bool switches = Level(base, Arc(base).A(6)) == 0 && Roll(call, base);
  call.Tail(switches ? to : addr::Cpu_NextCommand);
}

void SetLevel2AndSave(Caller& call, uint8_t* base, uint32_t player) {
  vela::Store8(base, player + cpu::kLevel, 2);
  call(addr::Player_SaveScriptSlots);
}

}  // namespace arcade_cpu_levels_detail

// +0x1EE = 1 while the opponent's won rounds reach the match point.
PPC_FUNC(Cpu_UpdateMatchPointFlag) {
  using namespace arcade_cpu_levels_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5), player = arc.A(6);
  const int32_t won = int8_t(vela::Load8(base, wr::Opponent(base, ram, player) + wr::player::kRoundsWon));
  const int32_t match_point = int16_t(vela::Load16(base, ram + wr::global::kCpuMatchPointRounds));
  arcade::SetCompareFlags(arc, uint32_t(won), uint32_t(match_point), arcade::Size::Long, false);
  vela::Store8(base, player + kMatchPoint, won >= match_point ? 1 : 0);
}

PPC_FUNC(Cpu_ClearStepsAfterSituation) {
  using namespace arcade_cpu_levels_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (Level(base, player) < 4 &&
      vela::Load16(base, player + cpu::kLoadedSituation) != vela::Load16(base, player + cpu::kSituation))
    vela::Store8(base, player + cpu::kKeepLevel0Pc, 0);
  vela::Store8(base, player + cpu::kStep, 0);
  vela::Store8(base, player + cpu::kSubStep, 0);
}

PPC_FUNC(Cpu_RestartScriptQuiet) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_RestartScriptQuiet);
  const uint32_t player = Arc(base).A(6);
  if (Level(base, player) != 0) {
    call(addr::Cpu_RestoreReactionFlags);
    vela::Store16(base, player + cpu::kLevel2Pc, 1);
  } else {
    vela::Store16(base, player + cpu::kLevel0Pc, 1);
  }
}

// Level 2 from level 0, its reaction flags saved; both base scripts loaded anew. Reading does not go on.
PPC_FUNC(Cpu_EnterLevel2) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_EnterLevel2);
  const uint32_t player = Arc(base).A(6);
  if (Level(base, player) == 0) SetLevel2AndSave(call, base, player);
  vela::Store8(base, player + kScriptWorkByte, 0);
  call.Tail(addr::Cpu_LoadScripts);
}

// Back to level 0, which restarts its script unless the resume mark says to go on where it stopped.
PPC_FUNC(Cpu_LeaveLevel2) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LeaveLevel2);
  const uint32_t player = Arc(base).A(6);
  if (Level(base, player) == 0) {
    call.Tail(addr::Cpu_RestartScriptQuiet);
    return;
  }
  for (uint32_t i = 0; i < kLevel2RequestCount; ++i) vela::Store8(base, player + kLevel2Requests + i, 0);
  call(addr::Cpu_RestoreReactionFlags);
  vela::Store8(base, player + cpu::kLevel, 0);
  if (vela::Load8(base, player + cpu::kKeepLevel0Pc) == 0) vela::Store16(base, player + cpu::kLevel0Pc, 1);
  vela::Store8(base, player + cpu::kKeepLevel0Pc, 0);
  call.Tail(addr::Player_ScriptUpdateTimers270);
}

PPC_FUNC(Cpu_RollLevel) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_RollLevel);
  call.Tail(Roll(call, base) ? addr::Cpu_EnterLevel2 : addr::Cpu_LeaveLevel2);
}

PPC_FUNC(Cpu_ReturnToBaseLevelQuiet) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ReturnToBaseLevelQuiet);
  ReturnToBase(call, base);
}

// The return, and the new level's step routine at once.
PPC_FUNC(Cpu_ReturnToBaseLevel) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ReturnToBaseLevel);
  ReturnToBase(call, base);
  call.Tail(addr::Cpu_RunLevel);
}

PPC_FUNC(Cpu_LoadScripts) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadScripts);
  call(addr::Player_StartScriptChannel0);
  call.Tail(addr::Player_StartScriptChannel2);
}

PPC_FUNC(Cpu_ReloadScriptsAndGoOn) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ReloadScriptsAndGoOn);
  vela::Store8(base, Arc(base).A(6) + kScriptWorkByte, 0);
  call(addr::Cpu_LoadScripts);
  call.Tail(addr::Cpu_NextCommand);
}

PPC_FUNC(Cpu_EnterSituation) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_EnterSituation);
  const uint32_t player = Arc(base).A(6);
  vela::Store16(base, player + cpu::kLoadedSituation, vela::Load16(base, player + cpu::kSituation));
  call(addr::Player_SelectScriptTables);
  call.Tail(addr::Cpu_LoadScripts);
}

// Control command: the current base script starts again (above level 0 the level-2 script's position).
PPC_FUNC(Cpu_RestartScript) {
  using namespace arcade_cpu_levels_detail;
  const uint32_t player = Arc(base).A(6);
  TailA(ctx, base, Level(base, player) != 0 ? addr::Player_ScriptRestartChannel2 : addr::Player_ScriptRestartChannel0);
}

PPC_FUNC(Cpu_SwitchToRandomLevel2) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SwitchToRandomLevel2);
  const uint32_t player = Arc(base).A(6);
  vela::Store8(base, player + cpu::kLevel, 2);
  vela::Store8(base, player + cpu::kStep, 0);
  vela::Store8(base, player + cpu::kSubStep, 0);
  call(addr::Player_SaveScriptSlots);
  vela::Store8(base, player + cpu::kFetchOutcome, 1);
  call.Tail(addr::Cpu_ReloadScriptsAndGoOn);
}

// Level 2 with the resume mark: the level-0 script goes on where it stopped when level 2 ends.
PPC_FUNC(Cpu_SwitchToLevel2Marked) {
  using namespace arcade_cpu_levels_detail;
  vela::Store8(base, Arc(base).A(6) + cpu::kKeepLevel0Pc, 1);
  TailA(ctx, base, addr::Cpu_SwitchToRandomLevel2);
}

PPC_FUNC(Cpu_MaybeSwitchToLevel2) {
  arcade_cpu_levels_detail::MaybeSwitch(ctx, base, addr::Cpu_MaybeSwitchToLevel2, addr::Cpu_SwitchToRandomLevel2);
}

PPC_FUNC(Cpu_MaybeSwitchToLevel2Marked) {
  arcade_cpu_levels_detail::MaybeSwitch(ctx, base, addr::Cpu_MaybeSwitchToLevel2Marked, addr::Cpu_SwitchToLevel2Marked);
}

PPC_FUNC(Cpu_SwitchToLevel2MarkedAtLevel0) {
  using namespace arcade_cpu_levels_detail;
  TailA(ctx, base, Level(base, Arc(base).A(6)) == 0 ? addr::Cpu_SwitchToLevel2Marked : addr::Cpu_NextCommand);
}

// Another level-2 script of the same situation, or level 2 itself from level 0.
PPC_FUNC(Cpu_NewLevel2Script) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_NewLevel2Script);
  if (Level(base, Arc(base).A(6)) == 0) {
    call.Tail(addr::Cpu_SwitchToRandomLevel2);
    return;
  }
  call(addr::Cpu_RestoreReactionFlags);
  call.Tail(addr::Cpu_ReloadScriptsAndGoOn);
}

PPC_FUNC(Cpu_RollNewScript) {
  using namespace arcade_cpu_levels_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_RollNewScript);
  call.Tail(Roll(call, base) ? addr::Cpu_NewLevel2Script : addr::Player_ScriptReturnToChannel0);
}

}  // namespace guest
