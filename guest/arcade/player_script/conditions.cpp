// The player script's condition tests on the player, its opponent and chance, the channel 4 entry's flag and
// the distance to the opponent's object that the threat distance uses, and the two random pickers.
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace conditions_detail {

using namespace arcade::player_script;

constexpr uint32_t kFrame = 0x1C, kAirborne = 0x181, kLimit182 = 0x182, kLimit184 = 0x184, kFlags197 = 0x197;
constexpr uint32_t kMeter = 0x2B4, kChannel = 0x200, kObject = 0x1D4, kX = 0x08;
constexpr uint8_t kChannel4 = 4;
constexpr uint8_t kMeterFull = 48;
constexpr uint32_t kChanceMask = 0x4EAACD25u, kPicks = 0x83A258D0u;

// The false exit of the tests: FA = 0, D0 = 0, FR = 0.
void False(uint8_t* base) { Answer(base, false); }

// The twins on word +0x184: true when the opponent is airborne, bit 7 of +0x197 is as asked, and D0.w lies
// above (or below) the word.
void Test184(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool flagged) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  arc.SetA(0, me.Opponent().at());
  if (me.Opponent().U8(kAirborne) == 0) return False(base);
  if (((me.U8(kFlags197) & 0x80) != 0) != flagged) return False(base);
  const uint16_t v = arc.DW(0), limit = me.U16(kLimit184);
  arcade::SetCompareFlags(arc, v, limit, arcade::Size::Word, false);
  if (flagged ? v > limit : v < limit) {
    call(addr::Arcade_SetD0True);
    return;
  }
  False(base);
}

void RandomIndex(Caller& call, uint8_t* base) {
  call(addr::Arcade_RandomByte);
  Arc arc(base);
  arc.SetDW(0, arc.DW(0) & 0x001F);
}

}  // namespace conditions_detail

// In channel 4 the answer of the channel 4 list's flag byte; in any other channel D2 = 0, FA = 0, FR = 0.
PPC_FUNC(Player_TestChannel4Entry) {
  using namespace conditions_detail;
  Caller call(ctx, base, addr::Player_TestChannel4Entry);
  StackFrame<0x60> frame(ctx, base);
  if (Player(base).U8(kChannel) == kChannel4) {
    call(addr::Cpu_TestActionFlagA);
    return;
  }
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDL(2, 0);
  arc.SetFR(0);
}

// D1.w = the horizontal distance from the player to the opponent's object (+0x1D4 of the opponent, a work RAM
// offset) and D2 = FR = 0; without such an object D1.w = 0 and D2 = FR = -1. D3 = 0, A0 = the object (or
// the opponent).
PPC_FUNC(Player_OpponentObjectDistance) {
  using namespace conditions_detail;
  const Player me(base);
  Arc arc(base);
  arc.SetDL(3, 0);
  const uint32_t ram = arcade::work_ram::Base(base);
  const uint32_t opponent = ram + me.U16(arcade::work_ram::player::kOpponent);
  arc.SetA(0, opponent);
  const uint16_t object = vela::Load16(base, opponent + kObject);
  arc.SetDW(1, object);
  if (object != 0) {
    const uint32_t at = ram + object;
    arc.SetA(0, at);
    const int16_t distance = int16_t(vela::Load16(base, at + kX) - me.U16(kX));
    arc.SetDW(1, uint16_t(distance < 0 ? -distance : distance));
  }
  arc.SetDL(2, object != 0 ? 0u : 0xFFFFFFFFu);
  arc.SetFA(0);
  arc.SetFR(int32_t(arc.DL(2)));
}

PPC_FUNC(Player_TestBelow182) {
  using namespace conditions_detail;
  Caller call(ctx, base, addr::Player_TestBelow182);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  const uint16_t v = arc.DW(0), limit = me.U16(kLimit182);
  arcade::SetCompareFlags(arc, v, limit, arcade::Size::Word, false);
  if (v < limit) {
    call(addr::Arcade_SetD0True);
    return;
  }
  False(base);
}

PPC_FUNC(Player_TestAbove184Flagged) {
  conditions_detail::Test184(ctx, base, addr::Player_TestAbove184Flagged, true);
}

PPC_FUNC(Player_TestBelow184Unflagged) {
  conditions_detail::Test184(ctx, base, addr::Player_TestBelow184Unflagged, false);
}

PPC_FUNC(Player_TestNotAtTargetX) {
  Caller call(ctx, base, addr::Player_TestNotAtTargetX);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Cpu_AimAtOpponentSpot);
  call(addr::Player_TestAtTargetX);
  arcade::player_script::Answer(base, Arc(base).FR() == 0);
}

PPC_FUNC(Player_TestOpponentFrame08Clear) {
  using namespace conditions_detail;
  const Player me(base);
  const uint32_t frame = me.Opponent().U32(kFrame);
  Arc(base).SetA(0, frame);
  bool clear = true;
  for (const uint32_t f : {0x08u, 0x09u, 0x0Au}) clear = clear && vela::Load8(base, frame + f) == 0;
  Answer(base, clear);
}

PPC_FUNC(Player_TestMeterFull) {
  using namespace conditions_detail;
  Answer(base, Player(base).U8(kMeter) == kMeterFull);
}

PPC_FUNC(Player_TestFrameByte12Clear) {
  using namespace conditions_detail;
  const uint32_t frame = Player(base).U32(kFrame);
  Arc(base).SetA(0, frame);
  Answer(base, vela::Load8(base, frame + 0x12) == 0);
}

PPC_FUNC(Arcade_RandomChance) {
  using namespace conditions_detail;
  Caller call(ctx, base, addr::Arcade_RandomChance);
  StackFrame<0x60> frame(ctx, base);
  RandomIndex(call, base);
  Arc arc(base);
  arc.SetDL(1, kChanceMask);
  Answer(base, (kChanceMask & (1u << arc.DW(0))) != 0);
}

PPC_FUNC(Arcade_RandomPickTable58D0) {
  using namespace conditions_detail;
  Caller call(ctx, base, addr::Arcade_RandomPickTable58D0);
  StackFrame<0x60> frame(ctx, base);
  RandomIndex(call, base);
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, GA(kPicks) + arc.DW(0)));
}

}  // namespace guest
