// The start of a player animation: each entry names its starter in A4, and the common step picks the
// fighter's animation table from the fighter id, the two version flags and the extra-fighter flag before it
// runs it (the alternative entry takes the table from its caller's D6.b instead).
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace animation_start_detail {

constexpr uint32_t kExtraAlternative = 0x83CA6C88u;  // one byte per side
constexpr uint32_t kSide = 0x381, kVersion = 0x382, kSecondVersion = 0x3B6, kFighter = 0x39D;
constexpr uint32_t kExtraFighter = 0x3C1;
constexpr uint8_t kExtraSelector = 16, kExtraAlternativeSelector = 33, kAlternativeOffset = 17;

// A4 = the starter, then the step that chooses the table.
void Start(Caller& call, uint8_t* base, uint32_t starter, uint32_t chooser) {
  Arc(base).SetA(4, GA(starter));
  call.Tail(chooser);
}

}  // namespace animation_start_detail

PPC_FUNC(Player_RunAnimationStarter) {
  namespace d = animation_start_detail;
  Caller call(ctx, base, addr::Player_RunAnimationStarter);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetDB(6, vela::Load8(base, player + d::kFighter));
  arc.SetFA(0);
  if (vela::Load8(base, player + d::kExtraFighter) != 0) {
    arc.SetDL(6, d::kExtraSelector);
    if (vela::Load8(base, GA(d::kExtraAlternative) + vela::Load8(base, player + d::kSide)) != 0) {
      arc.SetDL(6, d::kExtraAlternativeSelector);
    }
    if (vela::Load8(base, player + d::kVersion) == 0) arc.SetDL(6, d::kExtraAlternativeSelector);
  } else if (vela::Load8(base, player + d::kVersion) != 0 && vela::Load8(base, player + d::kSecondVersion) != 0) {
    arc.SetDB(6, uint8_t(arc.DB(6) + d::kAlternativeOffset));
  }
  arc.SetDW(6, uint16_t(int16_t(arc.DBs(6)) * 4));
  call.At(arc.A(4));
}

PPC_FUNC(Player_SetAnimationAlt) {
  Caller call(ctx, base, addr::Player_SetAnimationAlt);
  animation_start_detail::Start(call, base, addr::AnimStart_FromTable, addr::Player_RunStarterForSelector);
}

PPC_FUNC(Player_SetAnimationFacing) {
  Caller call(ctx, base, addr::Player_SetAnimationFacing);
  animation_start_detail::Start(call, base, addr::AnimStub_TableFacing, addr::Player_RunAnimationStarter);
}

PPC_FUNC(Player_SetAnimation) {
  Caller call(ctx, base, addr::Player_SetAnimation);
  animation_start_detail::Start(call, base, addr::AnimStart_FromTable, addr::Player_RunAnimationStarter);
}

PPC_FUNC(Player_SetAnimationFirst) {
  Caller call(ctx, base, addr::Player_SetAnimationFirst);
  animation_start_detail::Start(call, base, addr::AnimStart_FirstFromTable, addr::Player_RunAnimationStarter);
}

}  // namespace guest
