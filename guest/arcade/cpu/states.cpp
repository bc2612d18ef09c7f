// The CPU player's state entries, the one-byte tests its state handlers branch on, and the links through
// which its state tables hand states over to the common player code.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_states_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

// Offsets from the player's address in A6. The script-level switches also set the byte at 0x258 to
// 1 whenever they enter, restart or leave an interrupting level.
constexpr uint32_t kRunAgain = 0x258, kFollowUpAllowed = 0x287, kCaptured = 0x288;
constexpr uint32_t kHoldKind = 0x27B, kRoundEndKind = 0x1A3, kFlag18B = 0x18B, kRequestKindField = 0x188;
constexpr uint32_t kFlag124 = 0x124, kFlag1F0 = 0x1F0, kOpponentFrameFlag = 0x212;
constexpr uint8_t kState8 = 8, kAttackState = 0x0A, kWinState = 0x10, kRoundEndState = 0x12;
constexpr uint8_t kVersus = 3;

uint8_t Get(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
void Set(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, at, v); }

// Leaves the sub-sub-state as it was; an entry that needs it at zero has to clear it itself.
void SetStates(uint8_t* base, uint32_t player, uint8_t state, uint8_t sub) {
  Set(base, player + wr::object::kState, state);
  Set(base, player + wr::object::kSubState, sub);
}

// Takes a full address, so the same helper serves player bytes (A6) and global bytes (A5). The
// answer is left in the result flags, with the byte itself unchanged.
void TestByte(uint8_t* base, uint32_t at) {
  Arc arc(base);
  arcade::SetResultFlags(arc, Get(base, at), arcade::Size::Byte);
}

// A link calls one dispatcher of the common player code and returns.
void Link(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t dispatcher) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  call(dispatcher);
}

// The state goes to the object's state byte and the kind to the player's byte at 0x1A3.
struct Outcome {
  uint8_t state, kind;
};

// The round-end state and kind from the round result, the freeze flag and the match kind.
Outcome RoundEnd(const uint8_t* base, uint32_t ram, uint32_t player) {
  const uint8_t result = Get(base, ram + wr::global::kRoundResult);
  // The mask keeps the shift within 0 to 7, whatever the side byte holds.
  const uint8_t side = Get(base, player + wr::player::kSideIndex) & 7u;  // a bit number of the result byte
  const bool won = ((result >> side) & 1u) != 0;
  // Bit 7 marks a result shared by both sides. With the freeze flag clear it outranks the side
  // bits: 0x82 gives side 1 a draw although its own bit is set, while 0x02 gives side 1 the win
  // and side 0 the loss.
  const bool both = int8_t(result) < 0;
  const Outcome win{kWinState, 0}, draw{kRoundEndState, 4}, loss{kRoundEndState, 2};
  if (Get(base, ram + wr::global::kFreeze) == 0) return both ? draw : won ? win : loss;
  // While frozen, the side bits count only in match kind 3 with bit 7 clear. A side without its
  // bit then gets a draw or a loss by the byte kCpuStateTest587.
  if (Get(base, ram + wr::global::kMatchKind) == kVersus && !both) {
    if (won) return win;
    return Get(base, ram + wr::global::kCpuStateTest587) != 0 ? draw : loss;
  }
  // Every other frozen case ignores the side bits, and a loss cannot come out of it.
  return Get(base, ram + wr::global::kCpuStateTest598) == 0 ? draw : win;
}

}  // namespace arcade_cpu_states_detail

// State 8: the follow-up forgotten, sub-state 4 when the current frame says so, then the polled reaction slot.
PPC_FUNC(Cpu_EnterState8) {
  using namespace arcade_cpu_states_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_EnterState8);
  const uint32_t player = Arc(base).A(6);
  Set(base, player + kRunAgain, 1);
  call(addr::Arcade_TestGlobal496);
  SetStates(base, player, kState8, 0);
  Set(base, player + kFollowUpAllowed, 0);
  Set(base, player + kCaptured, 0);
  const uint32_t frame = vela::Load32(base, player + wr::object::kFrame);
  // Must follow SetStates, which has just put the sub-state to 0.
  if (Get(base, frame + 0x12) != 0) Set(base, player + wr::object::kSubState, 4);
  // As a tail call, its answer becomes this entry's: D0 is 1 when the polled slot switched the
  // player to level 6, otherwise 0.
  call.Tail(addr::Cpu_TryReactionSlot);
}

PPC_FUNC(Cpu_EnterHoldState) {
  using namespace arcade_cpu_states_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_EnterHoldState);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  Set(base, player + wr::object::kState, kState8);
  Set(base, player + wr::object::kSubSubState, 0);
  // Kind 2 alone gets sub-state 2 and 0x16 in D1; every other kind, 1 included, shares sub-state 0
  // and 0x12.
  const bool kind2 = Get(base, player + kHoldKind) == 2;
  Set(base, player + wr::object::kSubState, kind2 ? 2 : 0);
  arc.SetDW(1, kind2 ? 0x16 : 0x12);
  call.Tail(addr::Player_SetAnimationFirst);
}

// D0.b = the request kind.
PPC_FUNC(Cpu_EnterAttackState) {
  using namespace arcade_cpu_states_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  Set(base, player + wr::object::kState, kAttackState);
  Set(base, player + kFlag18B, 1);
  // D0.b is still the caller's value here, since nothing before this line writes D0.
  Set(base, player + kRequestKindField, arc.DB(0));
  Set(base, player + wr::object::kSubState, 0);
  Set(base, player + wr::object::kSubSubState, 0);
  Set(base, player + cpu::kFlag161, 1);
  Set(base, player + kRunAgain, 1);
}

PPC_FUNC(Cpu_EnterRoundEndState) {
  using namespace arcade_cpu_states_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_EnterRoundEndState);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  Set(base, player + kFlag124, 0);
  Set(base, player + kFlag1F0, 0);
  Set(base, player + kRoundEndKind, 0);
  // Reads only global bytes and the side index, so the clears above cannot affect the outcome.
  const Outcome o = RoundEnd(base, arc.A(5), player);
  Set(base, player + wr::object::kState, o.state);
  Set(base, player + kRoundEndKind, o.kind);
  Set(base, player + wr::object::kSubState, 0);
  Set(base, player + wr::object::kSubSubState, 0);
  arc.SetDL(0, o.kind);
  arc.SetDL(1, o.state);
  // Replaces the state in the low word, while the long write before it has cleared the upper half.
  // D1 is therefore 2 for either state when the animation routine takes over.
  arc.SetDW(1, 2);
  call.Tail(addr::Player_SetAnimationFirst);
}

// The tests.
PPC_FUNC(Cpu_TestHold) { arcade_cpu_states_detail::TestByte(base, Arc(base).A(6) + arcade::cpu::kHolding); }
// Entering or restarting level 4 or 6 clears this byte, along with those at 0x212, the hold and
// the attack request, so these tests read zero right after such a switch.
PPC_FUNC(Cpu_TestFlag213) { arcade_cpu_states_detail::TestByte(base, Arc(base).A(6) + arcade::cpu::kFlag213); }
PPC_FUNC(Cpu_TestFlag212) {
  arcade_cpu_states_detail::TestByte(base, Arc(base).A(6) + arcade_cpu_states_detail::kOpponentFrameFlag);
}
PPC_FUNC(Cpu_TestAttackRequest) { arcade_cpu_states_detail::TestByte(base, Arc(base).A(6) + arcade::cpu::kAttackRequest); }
PPC_FUNC(Arcade_TestFlag584) {
  // Based on A5, not the player: this is the raw result byte that RoundEnd decodes, non-zero as
  // soon as any bit is set, whichever side it belongs to.
  arcade_cpu_states_detail::TestByte(base, Arc(base).A(5) + arcade::work_ram::global::kRoundResult);
}
PPC_FUNC(Cpu_TestHoldKind1) {
  Arc arc(base);
  // A comparison with 1 instead of a zero test, so kinds 0 and 2 both count as unequal.
  arcade::SetCompareFlags(arc, vela::Load8(base, arc.A(6) + arcade_cpu_states_detail::kHoldKind), 1,
                          arcade::Size::Byte, true);
}

// The links to the common player code.
PPC_FUNC(Cpu_LinkDispatchByte55) {
  arcade_cpu_states_detail::Link(ctx, base, addr::Cpu_LinkDispatchByte55, addr::Player_DispatchByte55);
}
PPC_FUNC(Cpu_LinkDispatchByte1A3A) {
  // Runs the round-end variant routine, whereas the B link below goes to the dispatcher for byte
  // 0x1A3, where the round-end entry stores kind 0, 2 or 4.
  arcade_cpu_states_detail::Link(ctx, base, addr::Cpu_LinkDispatchByte1A3A, addr::Player_RunRoundEndVariant);
}
PPC_FUNC(Cpu_LinkDispatchByte1A3B) {
  arcade_cpu_states_detail::Link(ctx, base, addr::Cpu_LinkDispatchByte1A3B, addr::Player_DispatchByte1A3);
}
PPC_FUNC(Cpu_LinkDispatchByte76) {
  arcade_cpu_states_detail::Link(ctx, base, addr::Cpu_LinkDispatchByte76, addr::Player_DispatchByte76);
}
PPC_FUNC(Cpu_LinkDispatchState) {
  arcade_cpu_states_detail::Link(ctx, base, addr::Cpu_LinkDispatchState, addr::Player_DispatchState297BC);
}

}  // namespace guest
