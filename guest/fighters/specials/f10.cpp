// Fighter file F10's move programs: the special-move runner and the state dispatchers of its tables, the
// attack-button entries, the attacks chosen by strength and by the gap to the opponent, the follow-ups, the
// attack animations and the window in which a marked frame chains the next attack.
#include "guest/fighters/common/landing.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f10_moves {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
namespace field = fighters::specials::field;

// The player bytes of this file's attacks.
inline constexpr uint32_t kFacing = fighters::field::kFacing;
inline constexpr uint32_t kMoveCode = 0x98;      // the running special move
inline constexpr uint32_t kGap = 0x182;          // the gap word to the opponent
inline constexpr uint32_t kChainAllowed = 0x90;  // a marked frame may chain the follow-up
inline constexpr uint32_t kChainNear = 0x91, kChainFar = 0x92;  // the follow-up's variants by the gap ...
inline constexpr uint32_t kChainButton = 0x93;   // ... the bit number of its button ...
inline constexpr uint32_t kChainLimit = 0x94;    // ... the gap word that parts them ...
inline constexpr uint32_t kChainAnimation = 0x96;  // ... and its animation (a word)
inline constexpr uint32_t kVelocityX = 0x3C;
inline constexpr uint32_t kOpponentByte4A = 0x4A;

inline constexpr uint8_t kInReachVariant = 6;
inline constexpr uint8_t kMovingVariants = 3;     // follow-up B while moving: variants 3 to 5
inline constexpr uint16_t kFacingButton = 0x0002;
inline constexpr uint16_t kWithoutFirstGroup = 0x070F;
inline constexpr uint8_t kFirstGroupChainButton = 8;

// D0 = FR = 1 with FA = 0, or the zero answer.
inline void Answer(Arc& arc, bool yes) {
  arc.SetFA(0);
  arc.SetDL(0, yes ? 1 : 0);
  arc.SetFR(yes ? 1 : 0);
}

// The switches: the byte, the table, and how D0 forms the offset (none of them clears D0).
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F9_DispatchMoveStep, {field::kSubState, 0x83A301F4, 7, Selector::WordKept}},
    {addr::F10_DispatchByStrength, {field::kStrength, 0x83A302FC, 3, Selector::WordKept}},
    {addr::F10_DispatchMoveStepB, {field::kSubState, 0x83A30308, 2, Selector::WordKept}},
    {addr::F10_DispatchSubA, {field::kSubState, 0x83A30310, 3, Selector::WordKept}},
    {addr::F10_DispatchByVariant, {field::kSubIndex, 0x83A3031C, 3, Selector::WordDoubledKept}},
    {addr::F10_DispatchSubB, {field::kSubState, 0x83A30358, 3, Selector::WordKept}},
    {addr::F10_DispatchByAttackStrength, {field::kSubIndex, 0x83A30380, 7, Selector::WordDoubledKept}},
    {addr::F10_DispatchSubC, {field::kSubState, 0x83A3039C, 9, Selector::WordKept}},
    {addr::F10_DispatchMoveStepC, {field::kSubState, 0x83A303C0, 6, Selector::WordKept}},
    {addr::F10_DispatchMoveStepD, {field::kSubState, 0x83A303D8, 6, Selector::WordKept}},
};
inline constexpr SwitchTable kAttackStates{field::kPosture, 0x83A30448, 2, Selector::WordKept};
inline constexpr SwitchTable kSpecialMoves{kMoveCode, 0x83A30450, 5, Selector::WordKept};
inline constexpr SwitchTable kAttacksByKind{field::kKind, 0x83A30378, 2, Selector::WordKept};

// The hit pause first (the runner also sets FR = the pause byte), then the switch.
inline void PauseThenSwitch(Caller& call, uint8_t* base, const SwitchTable& table, bool pause_flag) {
  Arc arc(base);
  arc.SetFA(0);
  if (pause_flag) arc.SetFR(int8_t(Player(base).U8(field::kHitPause)));
  if (fighters::specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, table);
}
void RunSpecialMove(Caller& call, uint8_t* base) { PauseThenSwitch(call, base, kSpecialMoves, true); }
void HitStopThenDispatch188(Caller& call, uint8_t* base) { PauseThenSwitch(call, base, kAttackStates, false); }

// The variant by the gap word: the far one, or the near one while the gap is below the limit.
inline uint8_t ByGap(const Player& p, uint8_t far, uint16_t limit) {
  return p.U16(kGap) < limit ? uint8_t(far - 1) : far;
}
inline void StrengthSound(Caller& call, uint8_t* base, uint8_t strength) {
  Arc(base).SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}

// The strength starts: light by the gap alone; medium and heavy try the in-reach variant first while the
// buttons in D6 allow it.
struct StrengthStart {
  uint32_t self;
  uint8_t far;      // the variant at or past the limit (the near one is one less)
  uint16_t limit;
  uint8_t sound;    // the strength sound
  bool reach;       // the in-reach variant is tried
};
inline constexpr StrengthStart kStarts[] = {
    {addr::F10_StartLightAttack, 1, 42, 0, false},
    {addr::F10_StartMediumAttack, 3, 29, 1, true},
    {addr::F10_StartHeavyAttack, 5, 53, 2, true},
};
void RunStrengthStart(Caller& call, uint8_t* base, const StrengthStart& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainAllowed, 0);
  if (s.reach) {
    arc.SetDW(6, arc.DW(6) & 0x0003);
    if (arc.DW(6) != 0) {
      arc.SetDL(0, 0);
      call(addr::Player_GrabReachCheck);
      if (arc.FR() != 0) {
        p.Set8(field::kSubIndex, kInReachVariant);
        p.Set8(kFacing, (p.U16(field::kButtons) & kFacingButton) != 0 ? 1 : 0);
        return;
      }
    }
  }
  p.Set8(field::kSubIndex, ByGap(p, s.far, s.limit));
  StrengthSound(call, base, s.sound);
}

// The follow-ups: the start counted, the posture, the strength as the variant and its sound.
void StartFollowUpA(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::commands::CountStart(base);
  p.Set8(field::kPosture, 2);
  p.Set8(kChainAllowed, 0);
  const uint8_t strength = uint8_t(p.U8(field::kStrength) >> 1);
  p.Set8(field::kSubIndex, strength);
  StrengthSound(call, base, strength);
  Answer(arc, true);
}
void StartFollowUpB(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::commands::CountStart(base);
  p.Set8(field::kPosture, 4);
  const uint8_t strength = uint8_t(p.U8(field::kStrength) >> 1);
  p.Set8(field::kSubIndex, strength);
  StrengthSound(call, base, strength);
  arc.SetDW(1, p.U8(field::kKind) != 0 ? 72 : 82);
  if (p.U16(kVelocityX) != 0) p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + kMovingVariants));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  Answer(arc, true);
}
// An attack button newly pressed: the start, whose answer stands; otherwise false.
inline void OnAttackButton(Caller& call, uint8_t* base, uint32_t start) {
  call(addr::Player_ReadAttackButton);
  Arc arc(base);
  if (arc.FR() != 0) {
    call(start);
  } else {
    Answer(arc, false);
  }
}
void AttackButtonEntry(Caller& call, uint8_t* base) { OnAttackButton(call, base, addr::F10_StartFollowUpA); }
void TryFollowUpB(Caller& call, uint8_t* base) { OnAttackButton(call, base, addr::F10_StartFollowUpB); }
void TryFollowUpC(Caller& call, uint8_t* base) { OnAttackButton(call, base, addr::F10_AttackByKind); }

// The attack by the button's kind: the buttons in D6 for it, the posture cleared, and the start counted.
void AttackByKind(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDL(0, 0);
  p.Set8(field::kPosture, 0);
  fighters::DispatchState(call, base, kAttacksByKind);
  fighters::commands::CountStart(base);
  Answer(arc, true);
}

// The attack animations: the set by posture and kind, the variant as the sub-index.
inline void StepOnAndAnimate(Caller& call, uint8_t* base, uint16_t animation) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  attacks::Animate(call, base, animation, p.U8(field::kSubIndex), attacks::Width::Word);
}
void AttackAnimate(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool kick = p.U8(field::kKind) != 0;
  StepOnAndAnimate(call, base, p.U8(field::kPosture) == 0 ? (kick ? 68 : 66) : (kick ? 78 : 70));
}
void AttackAnimate66(Caller& call, uint8_t* base) { StepOnAndAnimate(call, base, 66); }

// Every frame of an attack: an ended animation ends it; a marked frame with the chain allowed and its button
// newly pressed takes a new guard state or chains the follow-up; otherwise the animation runs on.
void AttackFollowUpWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(field::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  bool pressed = false;
  if (p.U8(kChainAllowed) != 0 && p.U8(field::kCue) != 0) {
    arc.SetDL(0, uint32_t(uint16_t(~p.U16(field::kButtonsPrevious)) & p.U16(field::kButtons)));
    arc.SetDB(1, p.U8(kChainButton));
    pressed = ((arc.DL(0) >> (arc.DB(1) & 31)) & 1) != 0;
  }
  if (!pressed) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    if (p.U8(kChainButton) == kFirstGroupChainButton) {
      p.Set16(field::kButtons, p.U16(field::kButtons) & kWithoutFirstGroup);
    }
    call(addr::CurObj_DispatchByte127);
    return;
  }
  fighters::commands::CountStart(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + kOpponentByte4A, 0);
  const uint8_t variant = p.U16(kGap) >= p.U16(kChainLimit) ? p.U8(kChainFar) : p.U8(kChainNear);
  p.Set8(field::kSubIndex, variant);
  arc.SetDB(0, variant);
  arc.SetDB(0, uint8_t(p.U8(field::kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, p.U16(kChainAnimation));
  call(addr::Player_SetAnimation);
}

// The move steps of the special moves.
namespace pf = fighters::field;
inline constexpr uint32_t kStrength2 = 0x83, kStrength6 = 0x87;  // the strengths of moves 2 and 6
inline constexpr uint32_t kLastMark = 0x99, kStepTable = 0x9C;    // move 6's step walk
inline constexpr uint32_t kStepPhaseOver = 0x181, kByte1A = 0x1A, kByte1FA = 0x1FA, kByte2B5 = 0x2B5;
inline constexpr uint32_t kAttack62 = 0x62, kAttack70 = 0x70, kSuperByte = 0x2AD;
inline constexpr uint32_t kShotStrength4 = 0x8B, kShotStrength5 = 0x8F;
inline constexpr uint32_t kLeapMotion = 0x83A302C4, kStepMotion = 0x83A30328, kStepTables = 0x83A30340;
inline constexpr uint16_t kSuperAnimation = 84;

inline void NextSubState(const Player& p) { p.Set8(field::kSubState, uint8_t(p.U8(field::kSubState) + 2)); }
inline bool FacingZero(const Player& p) { return p.U8(kFacing) == 0; }
// The four motion words of a record: x velocity, x acceleration, y velocity, y acceleration.
inline void LoadMotion(uint8_t* base, const Player& p, uint32_t record) {
  p.Set16(pf::kVelocityX, vela::Load16(base, record));
  p.Set16(pf::kAccelerationX, vela::Load16(base, record + 2));
  p.Set16(pf::kVelocityY, vela::Load16(base, record + 4));
  p.Set16(pf::kAccelerationY, vela::Load16(base, record + 6));
}
inline void Negate16(const Player& p, uint32_t off) { p.Set16(off, uint16_t(-p.S16(off))); }
// A sound request from the registers, the registers it uses saved around it.
inline void RegisterSound(Caller& call, uint8_t* base, uint32_t d1, uint32_t d2, uint32_t d3) {
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(1, d1);
  arc.SetDL(2, d2);
  arc.SetDL(3, d3);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}
inline void FacingSound(Caller& call, uint8_t* base, uint32_t pair, uint16_t parameter) {
  Arc arc(base);
  arc.SetDL(1, pair);
  arc.SetDW(3, parameter);
  call(addr::SoundCmd_PlayOnFacingSide);
}
inline uint32_t BySide(const Player& p, uint32_t first, uint32_t second) {
  return p.U8(field::kSideIndex) != 0 ? second : first;
}
inline constexpr uint32_t kSwoopPan = 0x00062010, kSwoopPanFacing = 0x00050010, kSwoopParameter = 0x020000C0;

void LeapMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  NextSubState(p);
  RegisterSound(call, base, BySide(p, 145, 359), FacingZero(p) ? 0x00002000u : 0u, 0);
  p.Set16(kByte1A, 8);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(kStrength2));
  LoadMotion(base, p, kLeapMotion + uint32_t(arc.DW(0)) * 4u);
  arc.SetDW(0, uint16_t(p.U8(kStrength2) >> 1));
  arc.SetDL(1, 76);
  call(addr::Player_SetAnimation);
}

void StepMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  NextSubState(p);
  p.Set8(kLastMark, 0);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(kStrength6));
  arc.SetDW(1, uint16_t(arc.DW(0) * 4));
  p.Set32(kStepTable, kStepTables + arc.DW(1));
  LoadMotion(base, p, kStepMotion + arc.DW(1));
  if (FacingZero(p)) Negate16(p, pf::kVelocityX);
  arc.SetDW(0, uint16_t(arc.DW(0) / 2));
  arc.SetDW(1, 80);
  call(addr::Player_SetAnimation);
  RegisterSound(call, base, BySide(p, 146, 360), FacingZero(p) ? kSwoopPan : kSwoopPanFacing, kSwoopParameter);
  FacingSound(call, base, 0x018C018B, 176);
  call(addr::F10_StepMove_Advance);
}

void StepMoveAdvance(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  const int8_t mark = int8_t(p.U8(field::kCue));
  if (mark == 0) {
    NextSubState(p);
    p.Set8(kStepPhaseOver, 1);
    return;
  }
  if (uint8_t(mark) == p.U8(kLastMark)) return;
  arc.SetDW(0, uint16_t((mark - 1) * 2));
  arc.SetA(0, vela::Load32(base, p.at() + kStepTable));
  int16_t step = int16_t(vela::Load16(base, arc.A(0) + uint32_t(int16_t(arc.DW(0)))));
  if (FacingZero(p)) step = int16_t(-step);
  arc.SetDW(1, uint16_t(step));
  p.Set16(pf::kX, uint16_t(p.U16(pf::kX) + uint16_t(step)));
  p.Set8(kLastMark, uint8_t(mark));
}

void AirborneUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::Landed(call, base)) {
    NextSubState(p);
    p.Set8(kStepPhaseOver, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::CurObj_StepAnimation);
  } else if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
  }
}

void StartAnim74(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  NextSubState(p);
  arc.SetDL(0, p.U8(kMoveCode) != 0 ? 1 : 0);
  arc.SetDL(1, 74);
  call(addr::Player_SetAnimation);
}

void SuperMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  NextSubState(p);
  p.Set8(kAttack62, 6);
  p.Set8(kAttack70, 8);
  p.Set16(pf::kVelocityX, 0x0900);
  p.Set16(pf::kAccelerationX, 0);
  p.Set16(pf::kVelocityY, 0x0B00);
  p.Set16(pf::kAccelerationY, 0x01A0);
  if (FacingZero(p)) {
    Negate16(p, pf::kVelocityX);
    Negate16(p, pf::kAccelerationX);
  }
  p.Set8(kByte1FA, 1);
  call(addr::Player_StartSuperMove);
  arc.SetDW(1, kSuperAnimation);
  call(addr::Player_SetAnimationFirst);
}

void SuperMoveAir(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!fighters::Landed(call, base)) {
    call(addr::F10_StepUnlessByte15);
    return;
  }
  NextSubState(p);
  p.Set8(kStepPhaseOver, 0);
  call(addr::SoundCmd_PlayCommonSound);
  if (p.Ram8(fighters::ram::kStageFlag) != 0) {
    arc.SetDL(0, 1);
    arc.SetDW(1, kSuperAnimation);
    call(addr::Player_SetAnimation);
  } else {
    p.Set16(pf::kFrameTimer, 1);
    call(addr::CurObj_StepAnimation);
  }
}

// The execution states the moves share.
void StepUnlessByte15(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  Arc(base).SetFR(int8_t(Player(base).U8(field::kCue)));
  if (Player(base).U8(field::kCue) == 0) call(addr::CurObj_StepAnimation);
}

void SetStrengthAndSound(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, uint8_t(p.U8(field::kStrength) >> 1));
  p.Set8(field::kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  Answer(arc, true);
}

void SuperFlashWait(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kSuperByte)));
  if (p.U8(kSuperByte) != 0) return;
  NextSubState(p);
  p.Set8(kByte1FA, 0);
  p.Set8(kByte2B5, 1);
  FacingSound(call, base, 0x01680092, 0x00C0);
  FacingSound(call, base, 0x018C018B, 0x00B0);
}

void ApplyShiftByte15(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  const int8_t shift = int8_t(p.U8(field::kCue));
  arc.SetDB(0, uint8_t(shift));
  if (shift != 0) {
    arc.SetDW(0, uint16_t(int16_t(shift)));
    if (shift < 0) {
      NextSubState(p);
      p.Set8(kStepPhaseOver, 1);
    } else {
      if (FacingZero(p)) arc.SetDW(0, uint16_t(-int16_t(arc.DW(0))));
      p.Set16(pf::kX, uint16_t(p.U16(pf::kX) + arc.DW(0)));
    }
  }
  p.Set8(field::kCue, 0);
  call(addr::CurObj_StepAnimation);
}

// The rise until the vertical velocity turns negative, then the fall: a drift by the facing.
inline void StartFall(const Player& p, uint16_t drift, bool mirror_acceleration) {
  NextSubState(p);
  p.Set16(pf::kVelocityX, drift);
  p.Set16(pf::kAccelerationX, 0);
  p.Set16(pf::kVelocityY, 0);
  p.Set16(pf::kAccelerationY, 0x0060);
  if (FacingZero(p)) {
    Negate16(p, pf::kVelocityX);
    if (mirror_acceleration) Negate16(p, pf::kAccelerationX);
  }
}
void ApexToFall(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (p.S16(pf::kVelocityY) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StartFall(p, 0x0100, false);
  arc.SetDW(1, 0x0050);
  arc.SetDW(0, 0x0003);
  call(addr::Player_SetAnimation);
}
void ApexToFallByRule(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (p.S16(pf::kVelocityY) >= 0) {
    call(addr::F10_StepUnlessByte15);
    return;
  }
  StartFall(p, fighters::commands::AlternativeRules(base) ? 0x0400 : 0x0100, true);
  call(addr::CurObj_StepAnimation);
}

// The shot of moves 0 and 4: on the frame that ends the animation, a pool object of type 4 at the player
// with the move's strength and variant, linked both ways, and its sound; then the attack data loaded.
inline constexpr uint32_t kShotLink = 0x1D4;
inline constexpr uint8_t kShotType = 4, kShotVariant4 = 2;
namespace shot {
inline constexpr uint32_t kActive = 0x00, kType = 0x20, kStrength = 0x21, kVariant = 0x46, kOwner = 0x28;
}  // namespace shot
void ReleaseProjectile(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.S16(field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  NextSubState(p);
  call(addr::Obj_AllocFromList5C3);
  if (arc.FR() != 0) {
    const uint32_t object = arc.A(4);
    const bool move4 = p.U8(kMoveCode) != 0;
    vela::Store8(base, object + shot::kActive, 1);
    vela::Store8(base, object + shot::kType, kShotType);
    vela::Store16(base, object + pf::kX, p.U16(pf::kX));
    vela::Store16(base, object + pf::kY, p.U16(pf::kY));
    vela::Store8(base, object + kFacing, p.U8(kFacing));
    vela::Store8(base, object + shot::kStrength, p.U8(move4 ? kShotStrength5 : kShotStrength4));
    vela::Store8(base, object + shot::kVariant, move4 ? kShotVariant4 : 0);
    vela::Store16(base, object + shot::kOwner, uint16_t(p.at()));
    p.Set16(kShotLink, uint16_t(object));
    RegisterSound(call, base, BySide(p, 0x0090, 0x0166), FacingZero(p) ? kSwoopPan : kSwoopPanFacing,
                  kSwoopParameter);
  }
  call(p.U8(field::kVersion) != 0 ? addr::Player_PickTableFixedE : addr::Player_PickTableByRulesE);
  call(addr::CurObj_StepAnimation);
}

// A slide that slows down and stops where its velocity would pass zero; moved as for facing 1.
void SlideDecelerate(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.S16(pf::kVelocityX) < 0) {
    p.Set16(pf::kVelocityX, 0);
    p.Set16(pf::kAccelerationX, 0);
    NextSubState(p);
  } else if (!FacingZero(p)) {
    call(addr::CurObj_AccelerateAndMove);
  } else {
    Negate16(p, pf::kVelocityX);
    Negate16(p, pf::kAccelerationX);
    call(addr::CurObj_AccelerateAndMove);
    Negate16(p, pf::kVelocityX);
    Negate16(p, pf::kAccelerationX);
  }
  call(addr::CurObj_ClampToGlobalLimit);
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::f10_moves

namespace guest {

PUGIL_FIGHTER_SWITCH(F9_DispatchMoveStep, f10_moves::kSwitches, 0)
PUGIL_FIGHTER_MEMBER(F10_StartLightAttack, f10_moves::kStarts, 0, f10_moves::RunStrengthStart)
PUGIL_FIGHTER_MEMBER(F10_StartMediumAttack, f10_moves::kStarts, 1, f10_moves::RunStrengthStart)
PUGIL_FIGHTER_MEMBER(F10_StartHeavyAttack, f10_moves::kStarts, 2, f10_moves::RunStrengthStart)
PUGIL_FIGHTER_ROUTINE(F10_SetStrengthAndSound, f10_moves::SetStrengthAndSound)
PUGIL_FIGHTER_ROUTINE(F10_StartFollowUpA, f10_moves::StartFollowUpA)
PUGIL_FIGHTER_ROUTINE(F10_StartFollowUpB, f10_moves::StartFollowUpB)
PUGIL_FIGHTER_ROUTINE(F10_AttackAnimate, f10_moves::AttackAnimate)
PUGIL_FIGHTER_ROUTINE(F10_AttackFollowUpWindow, f10_moves::AttackFollowUpWindow)
PUGIL_FIGHTER_ROUTINE(F10_AttackAnimate66, f10_moves::AttackAnimate66)
PUGIL_FIGHTER_ROUTINE(F10_SuperMove_Start, f10_moves::SuperMoveStart)
PUGIL_FIGHTER_ROUTINE(F10_SuperFlashWait, f10_moves::SuperFlashWait)
PUGIL_FIGHTER_ROUTINE(F10_ApplyShiftByte15, f10_moves::ApplyShiftByte15)
PUGIL_FIGHTER_ROUTINE(F10_StepUnlessByte15, f10_moves::StepUnlessByte15)
PUGIL_FIGHTER_ROUTINE(F10_SuperMove_Air, f10_moves::SuperMoveAir)
PUGIL_FIGHTER_ROUTINE(F10_StepMove_Advance, f10_moves::StepMoveAdvance)
PUGIL_FIGHTER_ROUTINE(F10_ApexToFall, f10_moves::ApexToFall)
PUGIL_FIGHTER_ROUTINE(F10_AirborneUntilLanding, f10_moves::AirborneUntilLanding)
PUGIL_FIGHTER_ROUTINE(F10_StartAnim74, f10_moves::StartAnim74)
PUGIL_FIGHTER_ROUTINE(F10_ReleaseProjectile, f10_moves::ReleaseProjectile)
PUGIL_FIGHTER_ROUTINE(F10_LeapMove_Start, f10_moves::LeapMoveStart)
PUGIL_FIGHTER_ROUTINE(F10_AttackButtonEntry, f10_moves::AttackButtonEntry)
PUGIL_FIGHTER_ROUTINE(F10_TryFollowUpB, f10_moves::TryFollowUpB)
PUGIL_FIGHTER_SWITCH(F10_DispatchByStrength, f10_moves::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(F10_DispatchMoveStepB, f10_moves::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(F10_DispatchSubA, f10_moves::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(F10_DispatchByVariant, f10_moves::kSwitches, 4)
PUGIL_FIGHTER_ROUTINE(F10_ApexToFallByRule, f10_moves::ApexToFallByRule)
PUGIL_FIGHTER_ROUTINE(F10_StepMove_Start, f10_moves::StepMoveStart)
PUGIL_FIGHTER_SWITCH(F10_DispatchSubB, f10_moves::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(F10_SlideDecelerate, f10_moves::SlideDecelerate)
PUGIL_FIGHTER_ROUTINE(F10_AttackByKind, f10_moves::AttackByKind)
PUGIL_FIGHTER_SWITCH(F10_DispatchByAttackStrength, f10_moves::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F10_DispatchSubC, f10_moves::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F10_DispatchMoveStepC, f10_moves::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F10_DispatchMoveStepD, f10_moves::kSwitches, 9)
PUGIL_FIGHTER_ROUTINE(F10_TryFollowUpC, f10_moves::TryFollowUpC)
PUGIL_FIGHTER_ROUTINE(F10_HitStopThenDispatch188, f10_moves::HitStopThenDispatch188)
PUGIL_FIGHTER_ROUTINE(F10_RunSpecialMove, f10_moves::RunSpecialMove)

}  // namespace guest
