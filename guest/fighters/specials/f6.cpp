// Fighter file F6: the attack animation start by the attack row and the decoded button, and the file's
// press-repeat attack routine, whose button, sub-indexes and distance threshold the attack set-ups load.
#include "guest/fighters/specials/f6.h"

#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f6 {

namespace {
inline constexpr uint32_t kDistance = 0x182, kOpponentRepeatMark = 0x4A;
inline constexpr uint16_t kDropButtonsFor = 0x0100;
}  // namespace

void F6_PickAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(2 * p.U8(specials::field::kPosture) + p.U8(specials::field::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + uint32_t(int32_t(int8_t(arc.DB(0))))));
  arc.SetDB(0, p.U8(specials::field::kSubIndex));
  call(addr::Player_SetAnimation);
}

void F6_PressRepeat(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t button = p.U16(field::kRepeatButton);
  if (!PressRepeatWanted(call, base, button, p.U8(field::kRepeatAllowed) != 0, button == kDropButtonsFor)) return;
  vela::Store8(base, p.Opponent() + kOpponentRepeatMark, 0);
  p.Copy8(specials::field::kSubIndex, p.U16(kDistance) < p.U16(field::kRepeatThreshold) ? field::kNearSubIndex
                                                                                         : field::kFarSubIndex);
  arc.SetDL(0, p.U8(specials::field::kStrength) >> 1);
  call(addr::SoundCmd_PlayStrengthSound);
  F6_PickAnimation(call, base);
}

}  // namespace guest::fighters::specials::f6
