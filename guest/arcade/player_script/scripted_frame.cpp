// One frame of a script-driven player: its special cases, its timers and script bookkeeping, then its state
// routine and its script channel alternating until the state routine asks for no further pass; the
// object state dispatchers, the fighter's script tables and the starts of script channels 0, 2, 6 and 4.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace scripted_frame_detail {

using namespace arcade::player_script;
using arcade::flow::Global32;
using arcade::flow::WorkRam;

constexpr uint32_t kStep = 0x02, kState = 0x03, kSubState = 0x04, kWord2C = 0x2C, kHeld = 0x63;
constexpr uint32_t kTriggerB = 0x194, kTriggerLatch = 0x16F, kTriggerBlock = 0x19B, kRepeat4 = 0x198;
constexpr uint32_t kPosition6 = 0x1EC, kScript6 = 0x1E8, kChannel = 0x200, kByte216 = 0x216;
constexpr uint32_t kScript4 = 0x22C, kPosition4 = 0x230, kChoice4 = 0x240, kAnotherPass = 0x258;
constexpr uint32_t kChannel4List = 0x27A, kHeader6 = 0x27C, kChannel6List = 0x27D, kChoice6 = 0x27E, kRepeat6 = 0x27F;
constexpr uint32_t kHeader4 = 0x21C, kFighter = 0x39D, kExtraFighter = 0x3C1, kOpponentFrozen = 0x1FA;
constexpr uint32_t kOnlyAnimate = 0x3A5, kSpecialFrame = 0x3C4, kRoundsPlayed = 0x542, kLateLists = 0x380;
constexpr uint32_t kChannelRoutines = 0x83A25200u, kStateRoutines = 0x83A251D4u;
constexpr uint32_t kTable04A = 0x83A251BCu, kTable04B = 0x83A251C4u, kTable02 = 0x83A25210u;
constexpr uint32_t kScripts6 = 0x83B3D2E8u, kScripts4 = 0x83B3D2E4u, kThresholds4 = 0x83A2521Cu;
constexpr uint32_t kScriptTables = 0x83B3D2ECu;
constexpr uint32_t kTable0 = 0x1E0, kTable2 = 0x1E4, kSituation = 0x1D6, kSecondChoices = 0x1EE;
constexpr uint32_t kScript0 = 0x130, kPosition0 = 0x138, kHeader0 = 0x20E;
constexpr uint32_t kScript2 = 0x134, kPosition2 = 0x13A, kHeader2 = 0x20F, kChoice2 = 0x23E;
constexpr uint8_t kExtraFighterSelector = 16, kFighter8 = 8;
// A state routine that asks for a further pass on every pass would keep the frame running for ever.
constexpr int kMaxPasses = 64;

uint32_t FighterRecord(const uint8_t* base, uint32_t table) {
  const Player me(const_cast<uint8_t*>(base));
  Arc arc(const_cast<uint8_t*>(base));
  arc.SetDL(0, 0);
  arc.SetDB(0, me.U8(kFighter));
  if (me.U8(kExtraFighter) != 0) arc.SetDL(0, kExtraFighterSelector);
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  return vela::Load32(base, Global32(base, table) + arc.DW(0));
}

// A base channel's start: +0x216 cleared, then the entry of the situation +0x1D6 in the channel's table
// (the long at `table_field`): the table plus the signed word at 2 x situation (D0.w the offset, D1.w the
// word).
uint32_t SituationEntry(uint8_t* base, uint32_t table_field) {
  const Player me(base);
  Arc arc(base);
  me.Set8(kByte216, 0);
  const uint32_t table = me.U32(table_field);
  arc.SetDW(0, uint16_t(me.U16(kSituation) * 2));
  arc.SetDW(1, vela::Load16(base, table + uint32_t(int32_t(arc.DWs(0)))));
  return table + uint32_t(int32_t(arc.DWs(1)));
}

// A base channel's script: its pointer, its header byte, and its position at the first command.
void StartBaseScript(uint8_t* base, uint32_t script, uint32_t script_field, uint32_t header, uint32_t position) {
  const Player me(base);
  me.Set32(script_field, script);
  me.Set8(header, vela::Load8(base, script));
  me.Set16(position, 1);
}

uint8_t RandomIndex(Caller& call, uint8_t* base, uint16_t mask) {
  call(addr::Arcade_RandomByte);
  Arc arc(base);
  arc.SetDW(0, arc.DW(0) & mask);
  return uint8_t(arc.DW(0));
}

void ByteDispatch(Caller& call, uint8_t* base, uint32_t field, uint32_t table, bool clear_d0) {
  Arc arc(base);
  if (clear_d0) arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + field));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

// The channel's header byte and its start position; bit 0 of the second byte asks for a repeat.
void LoadScript(uint8_t* base, uint32_t script, uint32_t script_field, uint32_t header, uint32_t position,
                uint32_t repeat) {
  const Player me(base);
  me.Set32(script_field, script);
  me.Set8(header, vela::Load8(base, script));
  me.Set16(position, 1);
  me.Set8(repeat, 0);
  Arc(base).SetDB(0, vela::Load8(base, script + 1));
  if (vela::Load8(base, script + 1) & 1) {
    me.Set8(repeat, 1);
    me.Set16(position, 2);
  }
}

}  // namespace scripted_frame_detail

PPC_FUNC(Player_ScriptedFrame) {
  using namespace scripted_frame_detail;
  Caller call(ctx, base, addr::Player_ScriptedFrame);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Player_AddSuperMeterByMode, {2});
  {
    const Player me(base);
    const WorkRam ram(base);
    if (me.U8(kExtraFighter) != 0) {
      if (ram.U8(kSpecialFrame) != 0) {
        call(addr::Player_SpecialFrameExtraFighter);
        return;
      }
    } else if (ram.U16(kRoundsPlayed) == 0 && me.U8(kFighter) == kFighter8 && ram.U8(kSpecialFrame) != 0) {
      call(addr::Player_SpecialFrameFighter8);
      return;
    }
    if (ram.U8(kOnlyAnimate) != 0) {
      call(addr::CurObj_StepAnimation);
      return;
    }
    const Player opponent = me.Opponent();
    Arc(base).SetA(0, opponent.at());
    if (opponent.U8(kOpponentFrozen) != 0) return;
    me.Set8(kTriggerB, 0);
    me.Set8(kTriggerLatch, 0);
    me.Set8(kTriggerBlock, 0);
  }
  call(addr::PlayerTimers_Tick);
  if (Player(base).U8(kHeld) & 0x80) {
    Arc(base).SetA(0, Player(base).Opponent().at());
    call(addr::Player_RandomFromRecord);
    call(addr::Opponent_AnimateByFighterId);
    return;
  }
  call(addr::Player_ScriptUpdateTimers270);
  call(addr::Cpu_ReactionFrameChecks);
  call(addr::Cpu_UpdateLevel4Request);
  const uint8_t state = Player(base).U8(kState);
  bool channel_first = !(state == 14 || state == 20);
  for (int pass = 0;; ++pass) {
    if (pass == kMaxPasses) {
      vela::LogError("arcade", "Scripted player frame stopped after {} passes", kMaxPasses);
      break;
    }
    if (channel_first) {
      Arc arc(base);
      arc.SetDL(0, 0);
      arc.SetDB(0, Player(base).U8(kChannel));
      const uint32_t routine = vela::Load32(base, GA(kChannelRoutines) + 2u * arc.DW(0));
      arc.SetA(1, routine);
      call.At(routine);
    }
    channel_first = true;
    Player(base).Set8(kAnotherPass, 0);
    call(addr::CurObj_DispatchByte03);
    if (Player(base).U8(kAnotherPass) == 0) break;
  }
  call(addr::Player_CheckVitality);
}

PPC_FUNC(CurObj_DispatchByte04A) {
  Caller call(ctx, base, addr::CurObj_DispatchByte04A);
  StackFrame<0x60> frame(ctx, base);
  scripted_frame_detail::ByteDispatch(call, base, scripted_frame_detail::kSubState, scripted_frame_detail::kTable04A, false);
}

PPC_FUNC(CurObj_DispatchByte04B) {
  Caller call(ctx, base, addr::CurObj_DispatchByte04B);
  StackFrame<0x60> frame(ctx, base);
  scripted_frame_detail::ByteDispatch(call, base, scripted_frame_detail::kSubState, scripted_frame_detail::kTable04B, false);
}

PPC_FUNC(CurObj_DispatchByte03) {
  Caller call(ctx, base, addr::CurObj_DispatchByte03);
  StackFrame<0x60> frame(ctx, base);
  scripted_frame_detail::ByteDispatch(call, base, scripted_frame_detail::kState, scripted_frame_detail::kStateRoutines, true);
}

PPC_FUNC(CurObj_DispatchByte02) {
  Caller call(ctx, base, addr::CurObj_DispatchByte02);
  StackFrame<0x60> frame(ctx, base);
  scripted_frame_detail::ByteDispatch(call, base, scripted_frame_detail::kStep, scripted_frame_detail::kTable02, false);
}

// The fighter's record (selector 16 for the extra fighter) gives the channel 0 and channel 2 tables by the
// signed offsets of its first two words.
PPC_FUNC(Player_SelectScriptTables) {
  using namespace scripted_frame_detail;
  const Player me(base);
  Arc arc(base);
  arc.SetFA(0);
  const uint32_t record = FighterRecord(base, kScriptTables);
  arc.SetA(0, record);
  arc.SetDW(0, vela::Load16(base, record));
  const uint32_t table0 = record + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(1, table0);
  arc.SetDW(0, vela::Load16(base, record + 2));
  const uint32_t table2 = record + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(2, table2);
  me.Set32(kTable0, table0);
  me.Set32(kTable2, table2);
}

// The channel 0 script of the situation +0x1D6.
PPC_FUNC(Player_StartScriptChannel0) {
  using namespace scripted_frame_detail;
  const uint32_t script = SituationEntry(base, kTable0);
  Arc(base).SetA(1, script);
  StartBaseScript(base, script, kScript0, kHeader0, kPosition0);
}

// A random channel 2 script of the situation's sub-table: the choice comes from its first 32-byte list, or
// from the second one while +0x1EE is set. Only D0.b takes the random index, so the upper byte of the
// situation's offset stays in the index.
PPC_FUNC(Player_StartScriptChannel2) {
  using namespace scripted_frame_detail;
  Caller call(ctx, base, addr::Player_StartScriptChannel2);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t sub_table = SituationEntry(base, kTable2);
  Arc arc(base);
  arc.SetA(1, sub_table);
  const uint32_t choices = Player(base).U8(kSecondChoices) != 0 ? sub_table + 0x20 : sub_table;
  arc.SetA(2, choices);
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, arc.DB(0) & 0x1F);
  arc.SetDB(0, vela::Load8(base, choices + uint32_t(int32_t(arc.DWs(0)))));
  Player(base).Set8(kChoice2, arc.DB(0));
  arc.SetDW(0, uint16_t(arc.DBs(0) * 2));
  arc.SetDW(0, vela::Load16(base, sub_table + 0x40 + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t script = sub_table + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(2, script);
  StartBaseScript(base, script, kScript2, kHeader2, kPosition2);
}

PPC_FUNC(Player_StartScriptChannel6) {
  using namespace scripted_frame_detail;
  Caller call(ctx, base, addr::Player_StartScriptChannel6);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kByte216, 0);
  uint32_t list = FighterRecord(base, kScripts6);
  list += uint32_t(int32_t(int16_t(vela::Load16(base, list + 2u * me.U8(kChannel6List)))));
  const uint8_t choice = vela::Load8(base, list + RandomIndex(call, base, 0x1F));
  Arc(base).SetDB(0, choice);
  Player(base).Set8(kChoice6, choice);
  const uint32_t offsets = list + 0x20;
  const uint32_t script = offsets + uint32_t(int32_t(int16_t(vela::Load16(base, offsets + 2u * choice))));
  Arc(base).SetA(0, script);
  LoadScript(base, script, kScript6, kHeader6, kPosition6, kRepeat6);
}

PPC_FUNC(Player_StartScriptChannel4) {
  using namespace scripted_frame_detail;
  Caller call(ctx, base, addr::Player_StartScriptChannel4);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kByte216, 0);
  uint32_t lists = vela::Load32(base, FighterRecord(base, kScripts4) + 4u * me.U8(kChannel4List));
  uint32_t offsets_from = 128;
  const uint16_t late = WorkRam(base).U16(kLateLists);
  if (late == 6 || late == 8) {
    lists += 0x40;
    offsets_from = 64;
  }
  call(addr::Cpu_TestActionFlagB);
  if (Arc(base).FR() != 0) {
    const uint8_t threshold = vela::Load8(base, GA(kThresholds4) + RandomIndex(call, base, 0x0F));
    Arc(base).SetDB(0, threshold);
    if (Arc(base).DW(0) >= Player(base).U16(kWord2C)) {
      lists += 0x20;
      offsets_from -= 0x20;
    }
  }
  const uint8_t choice = vela::Load8(base, lists + RandomIndex(call, base, 0x1F));
  Player(base).Set8(kChoice4, choice);
  const uint32_t offsets = lists + offsets_from;
  const uint8_t doubled = uint8_t(choice + choice);
  const int32_t at = int32_t(int8_t(doubled));
  const uint32_t script = offsets + uint32_t(int32_t(int16_t(vela::Load16(base, offsets + uint32_t(at)))));
  Arc(base).SetDB(0, doubled);
  Arc(base).SetA(0, script);
  LoadScript(base, script, kScript4, kHeader4, kPosition4, kRepeat4);
}

}  // namespace guest
