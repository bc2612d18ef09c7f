// The player script's operand readers and the command handlers of this stretch of the arcade program.
// Handlers whose command lets the script go on in the same frame end with the next command step.
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace script_commands_detail {

using namespace arcade::player_script;

// Sixteen slot bytes lie at 0x170 to 0x17F, and their saved copy fills 0x260 to 0x26F, right up to
// kReach at 0x270. A larger kSlotCount would make the copy overwrite the reach bytes.
constexpr uint32_t kSlots = 0x170, kSlotCompanions = 0x241, kSavedSlots = 0x260, kSlotCount = 16;
constexpr uint32_t kRepeat4 = 0x198, kTimer1A1 = 0x1A1, kStore1B3 = 0x1B3, kChannel = 0x200;
constexpr uint32_t kActionA = 0x201, kActionB = 0x202, kOperands = 0x205, kMarker = 0x210, kByte216 = 0x216;
constexpr uint32_t kSawCommand8 = 0x217, kKeepPosition = 0x21D, kReach = 0x270, kStore276 = 0x276;
constexpr uint32_t kRepeat6 = 0x27F, kMeter = 0x2B4, kMoveAndMeter = 0x2B6, kLimit182 = 0x182;
constexpr uint32_t kPosition0 = 0x138, kPosition2 = 0x13A;
constexpr uint32_t kOpponentFlags[3] = {0x124, 0x1F0, 0x123};
// The two skip marks are handed to Cpu_SkipToMarker in the low byte of D3, and each skip command
// has its own.
constexpr uint8_t kMeterFull = 48, kSkipMarkA = 0x94, kSkipMarkB = 0xA0;

// Operands are taken by successive calls, so the number and order of the calls in a handler have
// to match the bytes its command has in the script.
uint8_t Fetch(Caller& call, uint8_t* base) {
  call(addr::Cpu_FetchScriptByte);
  return Arc(base).DB(0);
}

// The last operand is still in the low byte of D0 afterwards, because storing it leaves the
// registers alone. Player_ScriptReadOperandVar relies on this.
void ReadOperands(Caller& call, uint8_t* base, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t v = Fetch(call, base);
    Player(base).Set8(kOperands + i, v);
  }
}

void Step(Caller& call) { call(addr::Cpu_NextCommand); }

// Without from_script the field becomes 1 and no byte is fetched. The flag therefore also says
// whether the command has an operand, and a wrong one would make the script read from the wrong
// place.
void SetAndStep(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t field, bool from_script) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t v = from_script ? Fetch(call, base) : uint8_t(1);
  Player(base).Set8(field, v);
  Step(call);
}

// Only the position word given is set to 1. The channel byte stays as it is, and the next command
// runs in the same frame.
void Restart(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t position) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Player(base).Set16(position, 1);
  Step(call);
}

}  // namespace script_commands_detail

PPC_FUNC(Player_ScriptReadOperandVar) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptReadOperandVar);
  StackFrame<0x60> frame(ctx, base);
  ReadOperands(call, base, 1);
  // A first operand of 0xC0 to 0xCF has a second byte: 0xC5 fetches one more, 0x45 does not. In
  // the second case 0x206 keeps its earlier value.
  if ((Arc(base).DB(0) & 0xF0) == 0xC0) {
    const uint8_t v = Fetch(call, base);
    Player(base).Set8(kOperands + 1, v);
  }
}

PPC_FUNC(Player_ScriptReadOperand1) {
  Caller call(ctx, base, addr::Player_ScriptReadOperand1);
  StackFrame<0x60> frame(ctx, base);
  script_commands_detail::ReadOperands(call, base, 1);
}

PPC_FUNC(Player_ScriptReadOperand2) {
  Caller call(ctx, base, addr::Player_ScriptReadOperand2);
  StackFrame<0x60> frame(ctx, base);
  script_commands_detail::ReadOperands(call, base, 2);
}

PPC_FUNC(Player_ScriptReadOperand3) {
  Caller call(ctx, base, addr::Player_ScriptReadOperand3);
  StackFrame<0x60> frame(ctx, base);
  script_commands_detail::ReadOperands(call, base, 3);
}

PPC_FUNC(Player_ScriptReadOperand4) {
  Caller call(ctx, base, addr::Player_ScriptReadOperand4);
  StackFrame<0x60> frame(ctx, base);
  script_commands_detail::ReadOperands(call, base, 4);
}

PPC_FUNC(Player_ScriptCmdTestMoveAndMeter) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdTestMoveAndMeter);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Player_ScriptReadOperand4);
  const Player me(base);
  Arc arc(base);
  arc.SetDB(0, me.U8(kOperands));
  arc.SetDB(1, arc.DB(0) & 0xF0);
  // The high four bits of the first operand have to be 5. For 0x53 the low four bits, 3, then go
  // to the command test in D0. This exit and the next leave the result at 0 and do not run a
  // further command.
  if (arc.DB(1) != 0x50) {
    me.Set8(kMoveAndMeter, 0);
    return;
  }
  arc.SetDW(0, arc.DW(0) & 0x000F);
  call(addr::Cpu_TestFighterCommandBit);
  if (Arc(base).FR() == 0) {
    me.Set8(kMoveAndMeter, 0);
    return;
  }
  me.Set8(kMoveAndMeter, 1);
  // The result stays 1 only at a meter of exactly 48, and the script then stops here for this
  // call. With another value the result goes back to 0 and the script carries on with its next
  // command.
  if (me.U8(kMeter) == kMeterFull) return;
  me.Set8(kMoveAndMeter, 0);
  Step(call);
}

PPC_FUNC(Player_ScriptRestartChannel0) {
  script_commands_detail::Restart(ctx, base, addr::Player_ScriptRestartChannel0, script_commands_detail::kPosition0);
}

PPC_FUNC(Player_ScriptRestartChannel2) {
  script_commands_detail::Restart(ctx, base, addr::Player_ScriptRestartChannel2, script_commands_detail::kPosition2);
}

PPC_FUNC(Player_ScriptReturnToChannel0) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptReturnToChannel0);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // On channel 0 there is nothing to return from, so its script is just restarted and the clean-up
  // below is left out.
  if (me.U8(kChannel) == 0) {
    call(addr::Player_ScriptRestartChannel0);
    return;
  }
  for (const uint32_t f : {kReach, kReach + 1, kReach + 2, kChannel, kActionA, kActionB}) me.Set8(f, 0);
  me.Set8(kMarker, 1);
  // The keep flag saves the position of channel 0 for a single return. It is cleared right after,
  // so the next return restarts that script at 1 unless the flag has been set again.
  if (me.U8(kKeepPosition) == 0) me.Set16(kPosition0, 1);
  me.Set8(kKeepPosition, 0);
  // Comes after the three bytes from 0x270 have been cleared, so the update works on the zeros and
  // not on the values of the channel being left.
  call(addr::Player_ScriptUpdateTimers270);
  call(addr::Cpu_RestoreReactionFlags);
  Step(call);
}

PPC_FUNC(Player_ScriptCmdSetByte1A1) {
  script_commands_detail::SetAndStep(ctx, base, addr::Player_ScriptCmdSetByte1A1, script_commands_detail::kTimer1A1, false);
}

PPC_FUNC(Player_ScriptCmdSetByte276) {
  script_commands_detail::SetAndStep(ctx, base, addr::Player_ScriptCmdSetByte276, script_commands_detail::kStore276, true);
}

PPC_FUNC(Player_ScriptCmdSetByte216) {
  script_commands_detail::SetAndStep(ctx, base, addr::Player_ScriptCmdSetByte216, script_commands_detail::kByte216, false);
}

PPC_FUNC(Player_ScriptCmdSetByte1B3) {
  script_commands_detail::SetAndStep(ctx, base, addr::Player_ScriptCmdSetByte1B3, script_commands_detail::kStore1B3, true);
}

PPC_FUNC(Player_ScriptCmdNop) {
  Caller call(ctx, base, addr::Player_ScriptCmdNop);
  StackFrame<0x60> frame(ctx, base);
  script_commands_detail::Step(call);
}

PPC_FUNC(Player_ScriptCmdSetSlot) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdSetSlot);
  StackFrame<0x60> frame(ctx, base);
  // The mask limits the slot to 0 to 15, which keeps both addresses inside their 16-byte ranges:
  // 0x1F selects slot 15 at 0x17F.
  const uint32_t n = Fetch(call, base) & 0x0F;
  const Player me(base);
  Arc(base).SetA(3, me.at() + kSlots + n);
  Arc(base).SetA(2, me.at() + kSlotCompanions + n);
  const uint8_t value = Fetch(call, base);
  me.Set8(kSlots + n, value);
  // Clearing a slot also clears its companion, while a non-zero value leaves the companion alone.
  if (value == 0) me.Set8(kSlotCompanions + n, 0);
  Step(call);
}

PPC_FUNC(Player_ScriptCmdMaskSlots) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdMaskSlots);
  StackFrame<0x60> frame(ctx, base);
  // Four mask bits drive five slots, so the fifth is always cleared. A mask of 0x05 sets slots 0
  // and 2 to 1 and clears 1, 3 and 4.
  uint8_t mask = Fetch(call, base) & 0x0F;
  const Player me(base);
  for (uint32_t i = 0; i < 5; ++i) {
    const uint8_t companion = me.U8(kSlotCompanions + i);
    const bool set = (mask & 1) != 0;
    mask = uint8_t(mask >> 1);
    // A selected slot keeps its companion value, and a slot that is not selected loses it.
    me.Set8(kSlotCompanions + i, set ? companion : 0);
    me.Set8(kSlots + i, set ? 1 : 0);
  }
  Arc arc(base);
  // Leaves the registers as a finished loop would: both addresses just past the fifth entry and D2
  // counted down past 0.
  arc.SetA(3, me.at() + kSlots + 5);
  arc.SetA(2, me.at() + kSlotCompanions + 5);
  arc.SetDW(2, 0xFFFF);
  Step(call);
}

PPC_FUNC(Player_ScriptCmdSetRepeatFlag) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdSetRepeatFlag);
  StackFrame<0x60> frame(ctx, base);
  // The operand is fetched before the channel is looked at. On channels other than 4 and 6 it is
  // dropped, but it still has to be taken so that the next command is read from the right place.
  const uint8_t v = Fetch(call, base);
  const Player me(base);
  if (me.U8(kChannel) == 4) me.Set8(kRepeat4, v);
  else if (me.U8(kChannel) == 6) me.Set8(kRepeat6, v);
  Step(call);
}

PPC_FUNC(Player_ScriptRunCommandByte) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptRunCommandByte);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t command = Fetch(call, base);
  Arc arc(base);
  arcade::SetResultFlags(arc, command, arcade::Size::Byte);
  // Bit 7 separates the two kinds: 0x80 and up are control commands, lower values load an action.
  // Only an action command of exactly 8 leaves its mark at 0x217.
  if (command & 0x80) {
    call(addr::Cpu_RunControlCommand);
    return;
  }
  if (command == 8) Player(base).Set8(kSawCommand8, 1);
  call(addr::Cpu_LoadActionCommand);
}

PPC_FUNC(Player_ScriptCmdSkipIfOpponentClear) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdSkipIfOpponentClear);
  StackFrame<0x60> frame(ctx, base);
  const Player opponent = Player(base).Opponent();
  Arc(base).SetA(0, opponent.at());
  bool clear = true;
  // All three opponent bytes have to be 0 for the skip; a single non-zero one lets the script go
  // on with the command that follows.
  for (const uint32_t f : kOpponentFlags) clear = clear && opponent.U8(f) == 0;
  if (clear) {
    Arc(base).SetDB(3, kSkipMarkA);
    call(addr::Cpu_SkipToMarker);
  }
  Step(call);
}

PPC_FUNC(Player_ScriptCmdSkipIfAtMost182) {
  using namespace script_commands_detail;
  Caller call(ctx, base, addr::Player_ScriptCmdSkipIfAtMost182);
  StackFrame<0x60> frame(ctx, base);
  // The byte is widened to a word, so the unsigned compare covers the whole field. An operand of
  // 0x40 skips when the field is 0x40 or more and goes on at 0x3F.
  const uint16_t operand = Fetch(call, base);
  Arc arc(base);
  arc.SetDW(0, operand);
  arc.SetDW(1, Player(base).U16(kLimit182));
  arcade::SetCompareFlags(arc, operand, arc.DW(1), arcade::Size::Word, false);
  if (operand <= arc.DW(1)) {
    Arc(base).SetDB(3, kSkipMarkB);
    call(addr::Cpu_SkipToMarker);
  }
  Step(call);
}

PPC_FUNC(Player_SaveScriptSlots) {
  using namespace script_commands_detail;
  const Player me(base);
  // Copies only the slots. Their companions at 0x241 are not saved, so the copy alone cannot bring
  // them back.
  for (uint32_t i = 0; i < kSlotCount; ++i) me.Set8(kSavedSlots + i, me.U8(kSlots + i));
}

}  // namespace guest
