// Fighter file F2's attack side: the variant selectors of its ordinary attacks (by the gap to the opponent,
// the stick, the rule flags, the x velocity or a throw's reach test), the attack animation, the attack
// program with its chained follow-up, the airborne drift, the throw and the hold with its strikes, the
// attack entries and starters, the states of its special moves (the dash of move 2, the strikes and leaps,
// the rise of move 4, move 0's timed state and travelling strike, the super move's runs, the common closing
// states), and the file's dispatchers and per-frame programs.
#include "guest/fighters/specials/moves.h"

namespace guest {

namespace f2_specials {

using namespace attacks;
using fighters::specials::CountStart;
using fighters::specials::Step;

// F2's own fields of the player record.
inline constexpr uint32_t kSpecialMove = 0x80, kFollowUp = 0x81, kFollowUpLimit = 0x82, kFollowUpButtons = 0x84;
// RunAttack copies one of these bytes into the sub index when a follow-up starts: the near one for
// a gap strictly below kFollowUpLimit, the far one otherwise.
inline constexpr uint32_t kFollowUpNear = 0x86, kFollowUpFar = 0x87;
// kMoveConnected is tested as zero or non-zero by the special move states. While a hit freeze
// runs, RunSpecialMove writes the remaining freeze count into it, so its value can be larger than
// 1.
inline constexpr uint32_t kMoveConnected = 0x9A, kMoveEntered = 0x9B, kStillVariant = 0xA7;
// Offset 0x1A is shared. The hold's countdown, the dash's press timer and move 0's timer are the
// same byte under three names, so a state that uses it has to load it on entry and can't rely on
// the value surviving a change of move.
inline constexpr uint32_t kHoldTime = 0x1A, kCountdownB3 = 0x1B3;
// The group is stored in the posture byte as 0, 2 or 4, written by the three group starters before
// they dispatch.
inline constexpr uint32_t kAttackGroup = field::kPosture;
using fighters::field::kAirborne;
using fighters::field::kButtons;
using fighters::field::kButtonsPrevious;
using fighters::field::kByte1B2;
using fighters::field::kFrameTimer;
using fighters::field::kSpecialStarted;
using fighters::field::kStickInput;
inline constexpr uint32_t kOpponentHitByte = 0x4A;  // of the opponent's record

// Guest data.
inline constexpr uint32_t kAttackAnimations = 0x83A2E724u;  // four words by group and kind


// ---- Variant selectors.

// How a selector picks between its two plain variants once no throw was taken.
enum class Pick : uint8_t {
  GapBelow,      // the second variant when the gap is below the limit
  GapAndStick,   // below the limit: the second variant with a stick bit of 0x000B in D6.w, else the third
  HeldStick,     // the second variant when the held stick (+0x390) has a bit of 0x000B
  StandingStill  // the second variant (and the still mark) when the x velocity is 0
};
// One row describes one selector routine. `first` is the default variant, `second` and `third` are
// the alternatives named by `pick`, and `third` matters only to GapAndStick. The throw test comes
// before all of them.
struct Selection {
  uint32_t self;
  uint32_t strength;
  int32_t throw_record;  // -1: no throw test
  // Written to the sub index when the throw is taken; without a throw record it stays unused.
  uint8_t throw_variant;
  uint8_t first, second, third;
  Pick pick;
  // Compared strictly: a gap equal to the limit still gives the first variant. Rows whose pick
  // ignores the gap leave it at 0.
  uint16_t limit;
  bool clears_follow_up;
};
// The rows are addressed by number in the registrations at the end of the file, so a row can't be
// moved or inserted without renumbering those. Example, row B: a throw gives variant 3; without
// one, a gap of 0x1F gives 6 and a gap of 0x20 gives 1.
inline constexpr Selection kSelections[] = {
    {addr::F2_AttackSelectA, 0, -1, 0, 0, 5, 0, Pick::GapBelow, 0x20, true},
    {addr::F2_AttackSelectB, 1, 0, 3, 1, 6, 0, Pick::GapBelow, 0x20, false},
    {addr::F2_AttackSelectC, 2, 1, 4, 7, 2, 0, Pick::GapBelow, 0x30, false},
    {addr::F2_AttackSelectD, 0, -1, 0, 3, 0, 0, Pick::GapBelow, 0x0B, false},
    {addr::F2_AttackSelectE, 1, -1, 0, 4, 6, 1, Pick::GapAndStick, 0x0B, false},
    {addr::F2_AttackSelectF, 2, 2, 7, 2, 5, 0, Pick::HeldStick, 0, false},
    {addr::F2_AttackSelectG, 2, -1, 0, 5, 2, 0, Pick::StandingStill, 0, false},
};
inline constexpr uint32_t kThrowRuleBit = 6;
// The narrower mask applies when the rule bit is set. It drops bit 0x0008, so a stick of 0x0008
// alone can start a throw only while the rule bit is clear.
inline constexpr uint16_t kHorizontalStick = 0x0003, kThrowStick = 0x000B;

// The throw test: the stick in D6.w, masked by the rule flag, then the reach check of the record.
bool Throws(Caller& call, uint8_t* base, uint32_t record) {
  Arc arc(base);
  const bool horizontal_only = (call(addr::RuleFlags_TestBit, {kThrowRuleBit}) & 0xFFu) != 0;
  // The mask is applied to D6 itself, so the caller sees the reduced stick afterwards. Example:
  // 0x0009 becomes 0x0001 under the horizontal rule and stays 0x0009 without it.
  arc.SetDW(6, uint16_t(arc.DW(6) & (horizontal_only ? kHorizontalStick : kThrowStick)));
  // A neutral stick ends the test before the reach check is called at all.
  if (arc.DW(6) == 0) return false;
  arc.SetDL(0, record);
  call(addr::GorrathFixMoveHelperHook);
  return arc.FR() != 0;
}

// Tries the throw first and picks a plain variant only when that fails. The result is left in the
// sub index, which SetAttackAnimation later uses to choose the animation's variant.
void SelectAttack(Caller& call, uint8_t* base, const Selection& s) {
  Arc arc(base);
  const Player p(base);
  if (s.clears_follow_up) p.Set8(kFollowUp, 0);
  // A taken throw returns early, so it skips both the plain pick and the strength sound.
  if (s.throw_record >= 0 && Throws(call, base, uint32_t(s.throw_record))) {
    p.Set8(field::kSubIndex, s.throw_variant);
    return;
  }
  uint8_t variant = s.first;
  switch (s.pick) {
    case Pick::GapBelow:
      if (p.U16(field::kDistance) < s.limit) variant = s.second;
      break;
    case Pick::GapAndStick:
      if (p.U16(field::kDistance) < s.limit) {
        // Example with row E (limit 0x0B): a gap of 0x0B gives variant 4. A gap of 0x0A gives 6
        // when D6 is 0x0001, but 1 when D6 is 0x0004, because that bit is masked away.
        arc.SetDW(6, uint16_t(arc.DW(6) & kThrowStick));
        variant = arc.DW(6) != 0 ? s.second : s.third;
      }
      break;
    case Pick::HeldStick:
      // The stick is read again from the record, because a failed throw test may already have cut
      // D6 down to the horizontal bits.
      arc.SetDW(6, uint16_t(p.U16(kButtons) & kThrowStick));
      if (arc.DW(6) != 0) variant = s.second;
      break;
    case Pick::StandingStill:
      if (p.U16(field::kVelocityX) == 0) {
        variant = s.second;
        // StartAttackGroup4 clears this mark before its dispatch and reads it afterwards to decide
        // which answer to give.
        p.Set8(kStillVariant, 1);
      }
      break;
  }
  p.Set8(field::kSubIndex, variant);
  StrengthSound(call, base, s.strength);
}

// ---- Attack animation, attack program and the airborne drift.

void SetAttackAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The sum is a byte offset into a table of words, not a word index. A group of 2 with a kind of
  // 2 gives 6, the fourth word. Group, kind and sub index must therefore be set before this
  // routine is called.
  arc.SetDB(0, uint8_t(2u * p.U8(kAttackGroup) + p.U8(field::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + arc.DB(0)));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// Plays the attack to its last frame. On the way it may restart as a follow-up, which needs the
// follow-up byte set, a non-zero cue on the current frame and a fresh press of an accepted button.
void RunAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (LastFrame(arc, p)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(kFollowUp) == 0 || p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  // Keeps the buttons that are down now, were up before and are in the follow-up mask. Example:
  // now 0x0030, before 0x0010, mask 0x0070 gives 0x0020; a button that is merely held gives 0.
  arc.SetDW(0, uint16_t(p.U16(kButtons) & ~p.U16(kButtonsPrevious) & p.U16(kFollowUpButtons)));
  if (arc.DW(0) == 0) {
    Step(call);
    return;
  }
  // This check has priority over the follow-up: a non-zero answer hands the frame to the other
  // dispatcher and the follow-up isn't started.
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127);
    return;
  }
  // The follow-up is counted as a new attack start, and the opponent's hit byte is zeroed before
  // the new animation is set.
  CountStart(base);
  vela::Store8(base, p.Opponent() + kOpponentHitByte, 0);
  // The far variant is stored first and replaced when the gap is below the limit. The sub index
  // has to be final before F2_SetAttackAnimation, which reads it.
  p.Copy8(field::kSubIndex, kFollowUpFar);
  arc.SetDW(0, p.U16(field::kDistance));
  if (p.U16(field::kDistance) < p.U16(kFollowUpLimit)) p.Copy8(field::kSubIndex, kFollowUpNear);
  call(addr::F2_SetAttackAnimation);
}

// The drift of the held stick: toward bit 0x0002 by the rule set's amount, toward bit 0x0001 by a fixed one.
inline constexpr uint32_t kDriftRuleSet = 0x24000, kDrift = 0x18000, kDriftOtherWay = 0x20000;
// Despite the names, the bits act on x itself and not on the facing: 0x0002 lowers x and 0x0001
// raises it.
inline constexpr uint16_t kStickBack = 0x0002, kStickForward = 0x0001;
void RunAirDrift(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  // Landing is tested before anything moves. The airborne and special marks are cleared before
  // state 4 is entered, and the return keeps the drift and the velocity from being applied once
  // more.
  if (FallingAndLanded(call, base)) {
    p.Set8(kAirborne, 0);
    p.Set8(kSpecialStarted, 0);
    p.Set8(kByte1B2, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::Player_EnterState4);
    return;
  }
  Step(call);
  // The drift is left out on the last frame, while the ordinary velocity below is still applied
  // there.
  if (!LastFrame(arc, p)) {
    arc.SetDW(6, p.U16(kButtons));
    // The whole 32-bit position is used, with the fraction in its lower word. The drift per frame
    // is thus 1.5 units for 0x18000, 2.25 for 0x24000 and 2 for 0x20000.
    const uint32_t x = vela::Load32(base, p.at() + field::kX);
    // Bit 0x0002 is tested first, so it wins when both bits are set.
    if ((arc.DW(6) & kStickBack) != 0) {
      p.Set32(field::kX, x - (RuleSet(base) ? kDriftRuleSet : kDrift));
    } else if ((arc.DW(6) & kStickForward) != 0) {
      p.Set32(field::kX, x + kDriftOtherWay);
    }
  }
  call(addr::CurObj_AccelerateAndMove);
}

// ---- The throw and the hold.

inline constexpr uint32_t kThrowAnimation = 0x40, kKickHoldAnimation = 0x42;
inline constexpr uint16_t kKeepFacing = 0x0001;
// Unless bit 0x0001 of the stick input is set, the side byte is flipped together with the fighter,
// so that the throw plays out the other way round.
void StartThrow(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if ((p.U16(kStickInput) & kKeepFacing) == 0) {
    p.Set8(field::kSideByte, uint8_t(p.U8(field::kSideByte) ^ 1u));
    TurnRound(p);
  }
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, kThrowAnimation);
  call(addr::Player_SetAnimation);
}

inline constexpr uint32_t kGrabSound = 0x014C0076;
inline constexpr uint32_t kThrowDamage = 11;
// The cue is read as a signed byte. A negative cue plays the grab sound, a positive one deals the
// damage and moves to the next state, and zero just lets the animation run.
void ThrowGrab(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const int8_t cue = int8_t(p.U8(field::kCue));
  if (cue < 0) {
    // The cue is zeroed so that the sound isn't repeated while the same frame stays on show.
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kGrabSound);
  } else if (cue > 0) {
    fighters::Advance(p, field::kSubState);
    arc.SetDL(0, 0);
    arc.SetDL(2, kThrowDamage);
    // The facing handed to the opponent's state is the opposite of the thrower's.
    arc.SetDB(1, uint8_t(p.U8(field::kFacing) ^ 1u));
    call(addr::Opponent_EnterState20);
  }
  Step(call);
}

inline constexpr uint16_t kThrowEndFrame = 0x8000;
inline constexpr uint16_t kThrowShift = 0x28;
// Steps the animation until the frame word is exactly 0x8000, then turns the fighter, shifts him
// and ends the attack.
void FinishThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(field::kFrameWord) != kThrowEndFrame) {
    Step(call);
    return;
  }
  TurnRound(p);
  const uint16_t x = p.U16(field::kX);
  // The facing is read after TurnRound, so the order of the two matters. A non-zero facing shifts
  // toward higher x: from x = 0x100 the result is 0x128, and with facing 0 it is 0xD8.
  p.Set16(field::kX, p.U8(field::kFacing) != 0 ? uint16_t(x + kThrowShift) : uint16_t(x - kThrowShift));
  call(addr::Player_ResetByFrameFlag);
}

// A strike of the hold: the hit class, the hit object's parameter, its offset (given for facing 0) and the
// hit's sound pair; on cue 2 a heavier strike with an extra sound.
struct Strike {
  uint32_t damage_class, spark;
  int16_t x, y;
  uint32_t sound;
};
inline constexpr Strike kStrike{10, 2, -0x39, 0x40, 0x0111004D};
inline constexpr Strike kHeavyStrike{10, 2, -0x28, 0x4D, 0x014D0077};
inline constexpr uint8_t kHeavyCue = 2;
// Played in addition to the heavy strike's own pair. It is the same sound the plain strike passes
// with its hit.
inline constexpr uint32_t kStrikeSound = 0x0111004D;

// Ends the hold for both sides: the opponent leaves it with the holder's facing in D1, then the
// holder's own attack is reset. RunHold uses it for both of its timeouts.
void Release(Caller& call, uint8_t* base) {
  Arc(base).SetDB(1, Player(base).U8(field::kFacing));
  call(addr::Opponent_EnterHeldState);
  call(addr::Player_ResetByFrameFlag);
}

// One frame of the hold. The checks run in a fixed order: the hold's own time, the opponent's
// count, the holder's count, and only then the cue that lands a strike. A frame on which the hold
// ends therefore lands no strike.
void RunHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // StartHold sets the count to 130 and then runs this routine itself, so the first count already
  // falls in the starting frame.
  if (CountDown(p, kHoldTime) == 0) {
    Release(call, base);
    return;
  }
  call(addr::Opponent_CountDownWord7C);
  if (arc.FR() != 0) {
    Release(call, base);
    return;
  }
  call(addr::CurObj_CountDownWord7C);
  // The holder's count running out doesn't end the hold. It cuts the frame timer to 1, so the
  // current animation frame is about to run out.
  if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
  const uint8_t cue = p.U8(field::kCue);
  if (cue == 0) {
    Step(call);
    return;
  }
  // Any non-zero cue other than 2 lands the plain strike.
  const Strike& strike = cue == kHeavyCue ? kHeavyStrike : kStrike;
  arc.SetDL(2, strike.damage_class);
  arc.SetDL(3, strike.spark);
  arc.SetDW(4, uint16_t(strike.x));
  arc.SetDW(5, uint16_t(strike.y));
  arc.SetDL(6, strike.sound);
  if (cue == kHeavyCue) {
    call(addr::SaveArcadeRegisters);
    arc.SetDL(1, kStrikeSound);
    call(addr::SoundCmd_PlayAtObjectVariant);
  }
  // The offsets in the strike rows are for facing 0, so the other facing mirrors x: -0x39 becomes
  // 0x39. The height is the same for both.
  if (p.U8(field::kFacing) != 0) arc.SetDW(4, uint16_t(-arc.DWs(4)));
  call(addr::Player_ApplyHeldHit);
  // A non-zero answer from the hit ends the attack at once, without the animation step.
  if (arc.FR() != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  Step(call);
}

// ---- Attack entries and starters.

// The attack routine of the button kind: D0 cleared, D0.b = the kind, the entry at 2 x the kind.
void DispatchKind(Caller& call, uint8_t* base, uint32_t table) {
  DispatchState(call, base, SwitchTable{field::kKind, table, 0, Selector::WordKept, true});
}

inline constexpr uint8_t kGroup2 = 2, kGroup4 = 4;
// The follow-up is cleared and the group stored before the dispatch, so the selected routine works
// on current values. The start is counted only after the routine has returned.
void StartAttackGroup0(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kFollowUp, 0);
  // The throw test and the GapAndStick pick take the stick from D6.w, not from the record, so it
  // is loaded before the dispatch.
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(kAttackGroup, 0);
  DispatchKind(call, base, 0x83A2E828u);
  CountStart(base);
  Answer(arc, kStarted);
}

// Unlike group 0, this starter leaves the follow-up byte and D6 as they were.
void StartAttackGroup2(Caller& call, uint8_t* base) {
  Arc arc(base);
  Player(base).Set8(kAttackGroup, kGroup2);
  DispatchKind(call, base, 0x83A2E830u);
  CountStart(base);
  Answer(arc, kStarted);
}

void StartAttackGroup4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // Must be zeroed before the dispatch: only the StandingStill pick sets it, and a 1 left from an
  // earlier attack would send this one down the state-changed path.
  p.Set8(kStillVariant, 0);
  CountStart(base);
  p.Set8(kAttackGroup, kGroup4);
  arc.SetDW(6, p.U16(kButtons));
  DispatchKind(call, base, 0x83A2E838u);
  // The standing variant is an attack in a state of its own, so the state byte is set here and the
  // caller is told that the state changed, not merely that an attack started.
  if (p.U8(kStillVariant) != 0) {
    p.Set8(field::kState, kAttackState);
    Answer(arc, kStateChanged);
    return;
  }
  Answer(arc, kStarted);
}

void BeginAttackAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  Arc(base).SetDB(0, p.U8(field::kSubIndex));
  call(addr::F2_SetAttackAnimation);
}

inline constexpr uint8_t kHoldSteps = 130;
inline constexpr uint16_t kOpponentHoldBase = 35, kHoldBase = 12, kStrikeCount = 6;
// Sets up the hold and runs its first frame at once. A kind of 0 shares the throw's animation
// number; any other kind uses the second hold animation.
void StartHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  arc.SetDW(1, p.U8(field::kKind) != 0 ? kKickHoldAnimation : kThrowAnimation);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  // The time and both random timers have to be set before F2_RunHold below, which counts in the
  // same call.
  p.Set8(kHoldTime, kHoldSteps);
  arc.SetDW(0, kOpponentHoldBase);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDW(0, kHoldBase);
  arc.SetDW(1, kStrikeCount);
  call(addr::CurObj_SetRandomTimer);
  call(addr::F2_RunHold);
}

// ---- Dispatchers and per-frame programs.

// A stub: a byte of the player into D0.b (D0's upper bytes as the caller left them), doubled in place for
// the variant stubs; the entry at 2 x D0.w. Some first clear a byte or end with an animation of the
// chosen variant.
struct Stub {
  uint32_t self, index, table, room;
  // Sub-state bytes advance in steps of 2, while the variants are numbered 0, 1, 2. Doubling
  // brings both to the same scale: variant 3 becomes 6, and 2 x 6 = 12 is the fourth four-byte
  // entry.
  bool doubled = false;
  uint32_t clear_before = 0;  // a byte set to `before_value` first (0: none)
  // Not always a clear: F2_DispatchSub4B uses the pair to set its countdown byte to 2 on each
  // call.
  uint8_t before_value = 0;
  uint16_t animation_after = 0;  // 0: none
};
// The registrations at the end of the file refer to these rows by number, so their order is fixed.
// `room` is the number of four-byte entries: the first table, at 0x83A2E7A4 with 3 entries, ends
// where the second begins, at 0x83A2E7B0.
inline constexpr Stub kStubs[] = {
    {addr::F2_DispatchIndexA, field::kStrength, 0x83A2E7A4u, 3},
    {addr::F2_DispatchIndexB, field::kStrength, 0x83A2E7B0u, 3},
    {addr::F2_DispatchIndexAnimate48, field::kStrength, 0x83A2E7BCu, 3, false, kFollowUp, 0, 0x48},
    {addr::F2_DispatchIndexAnimate4A, field::kStrength, 0x83A2E7C8u, 3, false, 0, 0, 0x4A},
    {addr::F2_DispatchSub4A, field::kSubState, 0x83A2E7D4u, 4},
    {addr::F2_DispatchSub4B, field::kSubState, 0x83A2E7ECu, 6, false, kCountdownB3, 2},
    {addr::F2_DispatchSub5A, field::kStep, 0x83A2E804u, 2},
    {addr::F2_DispatchSub4C, field::kSubState, 0x83A2E840u, 2},
    {addr::F2_DispatchSub4D, field::kSubState, 0x83A2E848u, 2},
    {addr::F2_DispatchVariantA, field::kSubIndex, 0x83A2E850u, 8, true},
    {addr::F2_DispatchVariantB, field::kSubIndex, 0x83A2E870u, 3, true},
    {addr::F2_DispatchSub4E, field::kSubState, 0x83A2E87Cu, 4},
    {addr::F2_DispatchSub4F, field::kSubState, 0x83A2E88Cu, 6},
    {addr::F2_DispatchSub4G, field::kSubState, 0x83A2E904u, 10},
    {addr::F2_DispatchSub4H, field::kSubState, 0x83A2E92Cu, 6},
    {addr::F2_DispatchVariantC, field::kSubIndex, 0x83A2E944u, 8, true},
    {addr::F2_DispatchKindA, field::kKind, 0x83A2E964u, 2},
    {addr::F2_DispatchKindB, field::kKind, 0x83A2E980u, 2},
};
void RunStub(Caller& call, uint8_t* base, const Stub& s) {
  Arc arc(base);
  const Player p(base);
  if (s.clear_before != 0) p.Set8(s.clear_before, s.before_value);
  DispatchState(call, base, {s.table, s.room}, p.U8(s.index), s.doubled ? Selector::WordDoubledKept : Selector::WordKept);
  if (s.animation_after != 0) {
    // The sub index is read only now because the dispatched routine may just have chosen the
    // variant.
    arc.SetDB(0, p.U8(field::kSubIndex));
    arc.SetDW(1, s.animation_after);
    call(addr::Player_SetAnimation);
  }
}

inline constexpr SwitchTable kSpecialMoves{kSpecialMove, 0x83A2E96Cu, 5, Selector::WordKept};
inline constexpr SwitchTable kAttackGroups{kAttackGroup, 0x83A2E988u, 0, Selector::WordKept};
// Holds the move still during a hit freeze, initialises its marks on the first run, then
// dispatches by move number. The states it reaches learn of a hit through kMoveConnected.
void RunSpecialMove(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kHitFreeze) != 0 && CountDown(p, field::kHitFreeze) != 0) {
    // Example: a freeze of 3 stores 2, then 1, and on the third frame the count is 0 and the move
    // runs with kMoveConnected still 1. A freeze of 1 runs out at once and leaves the mark
    // untouched.
    p.Copy8(kMoveConnected, field::kHitFreeze);
    return;
  }
  // On the move's first run the connected mark is cleared, so a hit of an earlier move isn't taken
  // for one of this move.
  if (p.U8(kMoveEntered) == 0) {
    p.Set8(kMoveEntered, 1);
    p.Set8(kMoveConnected, 0);
  }
  DispatchState(call, base, kSpecialMoves);
}

void DispatchAttackGroup(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    // Here the frame on which the count reaches 0 is skipped too. A freeze of 3 holds an ordinary
    // attack for three frames, but a special move for two.
    CountDown(p, field::kHitFreeze);
    return;
  }
  DispatchState(call, base, kAttackGroups);
}

// ---- Move 2's dash: its start, the launch on the launch frame with the stage fields, the friction mover
// and the end-of-sequence test the dash state uses, and a short ending state.
inline constexpr uint32_t kMove2Strength = 0x8F, kStagePresses = 0x9C, kStage = 0x9D, kStageDone = 0x9E;
// kPressLists holds the address of the current strength's list, with one byte of needed presses
// per stage. kPressWindow is the value the press timer is refilled from.
inline constexpr uint32_t kPressesNeeded = 0x9F, kPressLists = 0xA0, kPressWindow = 0xA4;
inline constexpr uint32_t kStageLoops = 0xA5, kStageLoopsReload = 0xA6, kPressTimer = 0x1A, kSlid = 0xB5;
inline constexpr uint32_t kDashMotions = 0x83A2E740u, kDashPressLists = 0x83A2E734u;
inline constexpr uint32_t kDashWindows = 0x83A2E730u, kDashLoops = 0x83A2E72Cu;
inline constexpr uint32_t kDashAnimation = 0x4E;

void BeginMove2(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  // Strengths are stored in steps of 2, so half the value is the animation variant: strength 4
  // gives variant 2.
  arc.SetDB(0, uint8_t(p.U8(kMove2Strength) >> 1));
  arc.SetDW(1, kDashAnimation);
  call(addr::Player_SetAnimation);
}

// Waits until the first byte of the frame word is non-zero, then loads the speed and every counter
// that RunMove2Dash works with. The dash state must not run before this.
void LaunchMove2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kFrameWord) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  const uint32_t s = p.U8(kMove2Strength);
  // Each strength has a pair of words, speed then deceleration: strength 4 reads them at offsets 8
  // and 10.
  p.Set16(field::kVelocityX, vela::Load16(base, GA(kDashMotions) + 2 * s));
  p.Set16(field::kDecelerationX, vela::Load16(base, GA(kDashMotions) + 2 * s + 2));
  // Comes after both loads, since SlideWithFriction subtracts the deceleration and so needs it to
  // have the same sign as the velocity.
  FaceX(p);
  p.Set8(kStagePresses, 0);
  p.Set8(kStage, 0);
  p.Set8(kStageDone, 0);
  const uint32_t presses = GA(kDashPressLists) + 2 * s;
  p.Set32(kPressLists, presses);
  p.Set8(kPressesNeeded, vela::Load8(base, presses));
  // These two tables have one byte per strength, hence the halved index.
  const uint32_t i = s / 2;
  p.Set8(kPressWindow, vela::Load8(base, GA(kDashWindows) + i));
  p.Set8(kStageLoops, vela::Load8(base, GA(kDashLoops) + i));
  p.Copy8(kStageLoopsReload, kStageLoops);
  p.Copy8(kPressTimer, kPressWindow);
}

// Answers 1 on the last tick of a sequence: the frame timer stands at 1 and the word at offset 2
// of the current frame is negative. RunMove2Dash uses the answer to count the loops of its
// animation.
void StepAndTestEnd(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Step(call);
  // Loaded after the step, because the step may have moved on to another frame.
  const uint32_t frame = vela::Load32(base, p.at() + field::kFrame);
  const bool ends = p.U16(kFrameTimer) == 1 && int16_t(vela::Load16(base, frame + 2)) < 0;
  Answer(arc, ends ? 1 : 0);
}

// Brakes toward 0 in either direction and moves only while speed is left. kSlid tells whether the
// fighter moved in this call.
void SlideWithFriction(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSlid, 0);
  const int16_t v = p.S16(field::kVelocityX);
  if (v == 0) return;
  const int16_t d = int16_t(uint16_t(v - p.S16(field::kDecelerationX)));
  // Passing through 0 stops the fighter: speed 0x20 with deceleration 0x30 gives -0x10, which
  // becomes 0. The two directions differ when the result is exactly 0: a positive speed still
  // counts as sliding in that call, a negative one stops at once.
  if (v > 0 ? d < 0 : d >= 0) {
    p.Set16(field::kVelocityX, 0);
    return;
  }
  p.Set16(field::kVelocityX, uint16_t(d));
  p.Set8(kSlid, 1);
  call(addr::CurObj_MoveByVelocity);
}

void RunToEndWithSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrame(arc, p)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(field::kCue) != 0) {
    // Cleared so that the sound is played once for the cue, not on each tick of its frame.
    p.Set8(field::kCue, 0);
    call(addr::SoundCmd_PlayCommonSound);
  }
  Step(call);
}

// ---- The strikes and leaps of animations 0x56 and 0x54.
inline constexpr uint32_t kMove8Strength = 0x99, kHitRowHigh = 0x28F, kHitRowLow = 0x290;
inline constexpr uint32_t kGroundClasses = 0x83A2E754u, kGroundRows = 0x83A2E74Cu;
inline constexpr uint32_t kLandingClasses = 0x83A2E764u, kLandingRows = 0x83A2E75Cu;
inline constexpr uint32_t kStrikeAnimation = 0x56, kReboundAnimation = 0x54;
inline constexpr uint32_t kStrikeStartSound = 0x014C0076, kTakeOffSound = 0x014E0078, kStrikeHitSound = 0x01180050;
inline constexpr uint8_t kGroundReaction = 0x10, kGroundFreeze = 12, kLandingFreeze = 0x12, kStrikeSpark = 2;
inline constexpr int16_t kStrikeReach = 0x5D, kStrikeHeight = -8;

// The strike's hit class and hit parameters from the strength tables of move 8.
void LoadStrike(uint8_t* base, uint32_t classes, uint32_t rows) {
  // The strength serves directly as a byte offset. Strength 2 reads the class word at offset 2 and
  // the two hit bytes at offsets 2 and 3. The class stays in D2 for the hit call that follows.
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(kMove8Strength));
  arc.SetDW(2, vela::Load16(base, GA(classes) + arc.DB(0)));
  p.Set8(kHitRowHigh, vela::Load8(base, GA(rows) + arc.DB(0)));
  p.Set8(kHitRowLow, vela::Load8(base, GA(rows) + arc.DB(0) + 1));
}

void StartStrikeAnimation(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kSubState);
  Animate(call, base, kStrikeAnimation, 0, Width::Word, Width::Long);
  PlayPair(call, base, kStrikeStartSound);
}

// Steps the animation until a cue appears, then lands the ground strike. The cue's frame isn't
// stepped, and the state advances whether or not the strike hits.
void StrikeOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  LoadStrike(base, kGroundClasses, kGroundRows);
  arc.SetDB(0, kGroundReaction);
  arc.SetDB(1, p.U8(field::kFacing));
  arc.SetDB(3, kStrikeSpark);
  // Places the hit 0x5D units in front: toward higher x for a non-zero facing, toward lower x for
  // facing 0.
  arc.SetDW(4, uint16_t(p.U8(field::kFacing) != 0 ? kStrikeReach : -kStrikeReach));
  arc.SetDW(5, uint16_t(kStrikeHeight));
  arc.SetDL(6, kStrikeHitSound);
  call(addr::Player_ApplyHitCEntryB);
  call(addr::SpawnObjectType36);
  // When the move runs under RunSpecialMove, this freeze also leaves kMoveConnected non-zero for
  // the next state.
  p.Set8(field::kHitFreeze, kGroundFreeze);
}

inline constexpr uint16_t kLeapRise = 0x17, kLeapSpeed = 0x0240, kLeapSpeedRuleSet = 0x01B0;
inline constexpr uint16_t kLeapLift = 0x0800, kLeapGravity = 0x0080;
inline constexpr uint8_t kLeapCue = 2;
void LeapOnCue2(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The step comes first, so the cue tested below belongs to the frame now on show.
  Step(call);
  if (p.U8(field::kCue) != kLeapCue) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  // Lifts the fighter off the ground before the fall begins, because the next state tests for
  // landing from its first call.
  p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + kLeapRise));
  SetMotion(p, RuleSet(base) ? kLeapSpeedRuleSet : kLeapSpeed, 0, kLeapLift, kLeapGravity);
  // The position jumps by the strike's reach in the facing direction, and the x velocity is
  // negated for facing 0, so both go the same way.
  arc.SetDW(0, uint16_t(kStrikeReach));
  if (p.U8(field::kFacing) == 0) {
    arc.SetDW(0, uint16_t(-kStrikeReach));
    p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  }
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + arc.DW(0)));
}

inline constexpr uint8_t kHeldCue = 3;
// Moves first, then tests for landing. The landing itself delivers a second strike from its own
// tables, centred on the fighter with an x offset of 0.
void FallAndStrikeOnLanding(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(field::kHitFreeze, kLandingFreeze);
    LoadStrike(base, kLandingClasses, kLandingRows);
    arc.SetDB(3, kStrikeSpark);
    arc.SetDW(4, 0);
    arc.SetDW(5, uint16_t(kStrikeHeight));
    arc.SetDL(6, kStrikeHitSound);
    call(addr::Player_ApplyHitB);
    // This path returns without a step, so the animation is moved on explicitly.
    AdvanceFrameNow(call, base);
    call(addr::SpawnObjectType36);
    return;
  }
  // Cue 3 holds the current frame until the fighter lands, however long the fall takes.
  if (p.U8(field::kCue) != kHeldCue) Step(call);
}

inline constexpr uint16_t kJumpSpeed = 0x0300, kJumpGravity = 0x0060;
void StartJumpAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  // With the rule set active the speed is negated before FaceX applies the facing, so the jump
  // goes backward instead of forward.
  SetMotion(p, RuleSet(base) ? uint16_t(-kJumpSpeed) : kJumpSpeed, 0, kLeapLift, kJumpGravity);
  FaceX(p);
  Animate(call, base, kStrikeAnimation, 1, Width::Word, Width::Long);
}

inline constexpr uint8_t kTakeOffCue = 1, kLandCue = 2;
inline constexpr uint16_t kTakeOffSoundParameter = 0xA0;
// The take-off and launch sound, on the side away from the facing.
void LaunchSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDB(0, uint8_t(Player(base).U8(field::kFacing) ^ 1u));
  arc.SetDL(1, kTakeOffSound);
  arc.SetDW(3, kTakeOffSoundParameter);
  call(addr::SoundCmd_PlaySideVariant);
}

// On cue 1 the fighter leaves the ground. The connected mark is cleared there, so the states after
// it react only to contacts made from then on. The animation is stepped on that frame too.
void TakeOffOnCue1(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == kTakeOffCue) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    p.Set8(kMoveConnected, 0);
    LaunchSound(call, base);
  }
  Step(call);
}

// With four-byte entries at 2 x the sub-state, 16 selects the ninth state of the table.
inline constexpr uint8_t kReboundSubState = 16;
void EnterRebound(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kSubState, kReboundSubState);
  Animate(call, base, kReboundAnimation, 1, Width::Word, Width::Long);
}

void LandOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == kLandCue) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
  }
  Step(call);
}

// ---- Move 4's rise, move 0's timed state, the common end and the turn to the opponent with animation 0x4C.
inline constexpr uint32_t kMove4Strength = 0x93, kMove0Strength = 0x8B, kMove0Timer = 0x1A;
inline constexpr uint32_t kRiseMotions = 0x83A2E76Cu, kMove0Timers = 0x83A2E784u;
inline constexpr uint32_t kRiseAnimation = 0x52, kRiseVoice = 0x76, kRiseVoiceParameter = 0x03400098;
inline constexpr uint32_t kTurnAnimation = 0x4C;
inline constexpr uint32_t kFacedOpponent = 0x1A0, kFaceTurned = 0x593;
// Each pattern is 16 equally likely outcomes, one per bit. 0xAAAA has 8 bits set, 0x1044 has 3,
// and 0xEFBB is its complement with 13.
inline constexpr uint16_t kFrozenPattern = 0xAAAA, kBehindPattern = 0x1044, kAheadPattern = 0xEFBB;
inline constexpr uint8_t kLoudCue = 0x4A;
inline constexpr uint32_t kLoudCueSound = 0x00790079, kCueSound = 0x00780078;

// Half the strength picks the animation variant, while the motion rows are 8 bytes each: strength
// 2 uses variant 1 and the row at offset 8. FaceX must follow the load, since the loaded speed
// doesn't know the facing.
void BeginMove4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  arc.SetDB(0, uint8_t(p.U8(kMove4Strength) >> 1));
  arc.SetDW(1, kRiseAnimation);
  call(addr::Player_SetAnimation);
  LoadMotion(base, p, GA(kRiseMotions) + 4u * p.U8(kMove4Strength));
  FaceX(p);
}

void RiseWithSound(Caller& call, uint8_t* base) {
  const Player p(base);
  // The test is the reverse of the usual one: the rise starts on a cue of 0, so a non-zero cue
  // marks the frames to wait through.
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    RequestVoice(call, base, kRiseVoice, kRiseVoiceParameter, true);
  }
  Step(call);
}

void AdvanceOnNonNegativeCue(Caller& call, uint8_t* base) {
  const Player p(base);
  // Cues 0x80 to 0xFF are negative as signed bytes and keep the state waiting; the animation is
  // stepped either way.
  if (int8_t(p.U8(field::kCue)) >= 0) fighters::Advance(p, field::kSubState);
  Step(call);
}

// Ends in one of two ways. A contact advances without moving and leaves the mark set for the next
// state. A timeout reloads the timer for the next state, clears the mark and still moves in that
// frame.
void RunMove0Timer(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kMoveConnected) != 0) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  if (CountDown(p, kMove0Timer) == 0) {
    fighters::Advance(p, field::kSubState);
    const uint32_t row = RuleSet(base) ? 4 : 0;
    // The table has a row of 4 bytes for each rule set, indexed by half the strength: strength 4
    // with the rule set active reads offset 4 + 2 = 6.
    p.Set8(kMove0Timer, vela::Load8(base, GA(kMove0Timers) + row + (p.U8(kMove0Strength) >> 1)));
    p.Set8(kMoveConnected, 0);
  }
  call(addr::CurObj_MoveByVelocity);
}

// The fighter is moved on the cue's frame as well, but the animation isn't stepped there.
void MoveUntilCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(field::kCue) == kLandCue) {
    fighters::Advance(p, field::kSubState);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  Step(call);
}

// Clears what a move may leave behind, then returns the address of the routine to continue with
// instead of calling it. That is why it is registered with PUGIL_FIGHTER_TAIL and not as an
// ordinary routine.
uint32_t EndSpecialMove(uint8_t* base) {
  const Player p(base);
  p.Set16(field::kVelocityX, 0);
  p.Set8(kAirborne, 0);
  p.Set8(kMoveConnected, 0);
  return addr::Player_EnterState0;
}

void StartAnimation4CAtRandom(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kStep);
  // Turns toward the opponent: facing 1 when he is at a higher x, 0 when he is at a lower or equal
  // x.
  p.Set8(field::kFacing, 0);
  if (p.U16(field::kX) < vela::Load16(base, p.Opponent() + field::kX)) p.Set8(field::kFacing, 1);
  p.SetRam8(kFaceTurned, 1);
  const uint16_t pattern = fighters::specials::LevelPattern(p, kFrozenPattern, kAheadPattern, kBehindPattern);
  call(addr::Arcade_RandomByte);
  // The low four bits of the random byte choose one bit of the pattern, and that bit is the
  // variant. In 0x1044, n = 2 gives 1 and n = 3 gives 0.
  const uint32_t n = arc.DB(0) & 0x0Fu;
  arc.SetDL(0, (pattern >> n) & 1u);
  arc.SetDL(1, kTurnAnimation);
  call(addr::Player_SetAnimation);
}

void RunAnimation4CSounds(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kFacedOpponent, 1);
  // The cue isn't cleared here, so the sound is requested on each call that finds it non-zero.
  const uint8_t cue = p.U8(field::kCue);
  if (cue != 0) {
    arc.SetDB(0, cue);
    PlayPair(call, base, cue == kLoudCue ? kLoudCueSound : kCueSound);
  }
  Step(call);
}

// ---- Move 2's dash state, move 0's launch and travel, the super move's runs and the common closing states.
inline constexpr uint32_t kDashClosings = 0x83A2E7E4u, kMove0Speeds = 0x83A2E8A4u;
inline constexpr uint32_t kDashLoopSound = 0x014B0075;
inline constexpr uint16_t kPunchButtons = 0x0070;
inline constexpr uint8_t kStages = 3;
inline constexpr uint32_t kDashAbortA = 0x587, kDashAbortB = 0x584, kTravelStop = 0x6D0;  // work RAM
inline constexpr uint32_t kSuperKind = 0x29D, kSuperWord = 0x29E;
inline constexpr uint16_t kSuperWordValue = 0x0048;
inline constexpr uint32_t kMove0Animation = 0x50, kTravelTime = 10;
inline constexpr uint32_t kTrackerState = 0x88;  // move 0's command tracker
using fighters::field::kBlockContact;
using fighters::field::kWallContact;

// The closing variant is a word read at the strength as byte offset, unlike the other dash
// animations, whose variant is computed.
void EndDash(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  arc.SetDL(0, vela::Load16(base, GA(kDashClosings) + p.U8(kMove2Strength)));
  arc.SetDW(1, kDashAnimation);
  call(addr::Player_SetAnimation);
}

// The dash runs in up to three stages. Each loops its animation a set number of times while punch
// presses are counted, and enough presses lead to the next stage. A stage that fails, the third
// stage's success or an abort flag leads to EndDash.
void RunMove2Dash(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::F2_SlideWithFriction);
  if (p.Ram8(kDashAbortA) != 0 || p.Ram8(kDashAbortB) != 0) {
    EndDash(call, base);
    return;
  }
  if (p.U8(kStageDone) == 0 && p.U8(kPressTimer) != 0) {
    CountDown(p, kPressTimer);
    // Only new presses count, and several punches pressed in the same frame count as one. Each
    // press refills the window, so the player has to keep pressing within it.
    if ((p.U16(kButtons) & ~p.U16(kButtonsPrevious) & kPunchButtons) != 0) {
      p.Set8(kStagePresses, uint8_t(p.U8(kStagePresses) + 1));
      if (p.U8(kStagePresses) == p.U8(kPressesNeeded)) p.Set8(kStageDone, 1);
      p.Copy8(kPressTimer, kPressWindow);
    }
  }
  call(addr::F2_StepAndTestEnd);
  // Before the end of a loop there is nothing to decide; the stage logic below runs only on the
  // loop's last tick.
  if (arc.FR() == 0) return;
  PlayPair(call, base, kDashLoopSound);
  if (CountDown(p, kStageLoops) != 0) return;
  if (p.U8(kStageDone) == 0) {
    if (p.U8(kPressTimer) == 0) {
      EndDash(call, base);
    } else {
      // The loops are used up but the window is still open, so one more loop is granted and the
      // question comes up again at its end.
      p.Set8(kStageLoops, 1);
    }
    return;
  }
  const uint8_t stage = uint8_t(p.U8(kStage) + 1);
  p.Set8(kStage, stage);
  if (stage == kStages) {
    EndDash(call, base);
    return;
  }
  // The list is indexed by stage: byte 0 was loaded at the launch, bytes 1 and 2 are loaded here.
  p.Set8(kPressesNeeded, vela::Load8(base, vela::Load32(base, p.at() + kPressLists) + stage));
  p.Set8(kStagePresses, 0);
  p.Copy8(kPressTimer, kPressWindow);
  p.Set8(kStageDone, 0);
  p.Copy8(kStageLoops, kStageLoopsReload);
  arc.SetDW(1, kDashAnimation);
  // There are four variants per stage: stage 1 with strength 2 gives (8 + 2) / 2 = 5.
  arc.SetDB(0, uint8_t(uint8_t(stage * 8u + p.U8(kMove2Strength)) >> 1));
  call(addr::Player_SetAnimation);
}

void BeginMove0(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperKind, 1);
  p.Set16(kSuperWord, kSuperWordValue);
  arc.SetDB(0, uint8_t(p.U8(kMove0Strength) >> 1));
  arc.SetDW(1, kMove0Animation);
  call(addr::Player_SetAnimation);
  const uint16_t speed = vela::Load16(base, GA(kMove0Speeds) + p.U8(kMove0Strength));
  // The table holds speeds toward higher x, so facing 0 negates them.
  p.Set16(field::kVelocityX, p.U8(field::kFacing) == 0 ? uint16_t(-int16_t(speed)) : speed);
  // The launch state is run in the same frame, after the speed and the animation it relies on are
  // in place.
  call(addr::F2_Move0LaunchOnCue1);
}

void Move0LaunchOnCue1(Caller& call, uint8_t* base) {
  const Player p(base);
  // A contact made before the take-off goes straight to the recoil, and the travel is never
  // entered.
  if (p.U8(kMoveConnected) != 0) {
    call(addr::CurObj_StartRecoil);
    return;
  }
  if (p.U8(field::kCue) == kTakeOffCue) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kTrackerState, 0);
    p.Set8(kMove0Timer, kTravelTime);
    p.Set16(field::kVelocityY, 0);
    p.Set8(kMoveConnected, 0);
    p.Set8(kAirborne, 1);
    LaunchSound(call, base);
  }
  Step(call);
}

// Sub-states are 2 apart, so adding 4 passes over the state that directly follows.
inline void SkipNextState(const Player& p) { p.Set8(field::kSubState, uint8_t(p.U8(field::kSubState) + 4)); }

// One frame of travel. A contact leads to the recoil before any movement; a wall or a block ahead,
// or the end of the timer, skips a state but still moves in that frame.
void Move0Travel(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kMoveConnected) != 0) {
    call(addr::CurObj_StartRecoil);
    return;
  }
  // Facing 0 tests bit 1 and facing 1 tests bit 2 of the two contact bytes combined. This is a bit
  // test, so a byte with both bits set also matches.
  if ((uint8_t(p.U8(field::kFacing) + 1) & (p.U8(kWallContact) | p.U8(kBlockContact))) != 0) {
    SkipNextState(p);
    call(addr::CurObj_MoveByVelocity);
    return;
  }
  if (vela::Load16(base, Arc(base).A(5) + kTravelStop) != 0) {
    call(addr::CurObj_StartRecoil);
    return;
  }
  if (CountDown(p, kMove0Timer) == 0) SkipNextState(p);
  call(addr::CurObj_MoveByVelocity);
}

void RecoverUntilLastFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kAirborne, 0);
  if (LastFrameOnShow(p)) {
    call(addr::F2_EndSpecialMove);
    return;
  }
  Step(call);
}

inline constexpr uint16_t kSuperDashSpeed = 0x0A00, kSuperDashSpeedRuleSet = 0x0900, kLaunchedSpeed = 0x0D00;
inline constexpr uint8_t kSuperDefenderFreeze = 6, kSuperAttackerFreeze = 0x0E, kSuperDashTime = 0x3A;
// Sets the freeze times, the super marks and the forward speed, then passes the rest of the frame
// to Player_StartSuperOnCue2. The rule set lowers the speed from 0x0A00 to 0x0900.
void BeginSuperDash(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kHitFreezeDefender, kSuperDefenderFreeze);
  p.Set8(kHitFreezeAttacker, kSuperAttackerFreeze);
  p.Set8(kSuperWait, 1);
  p.Set8(kSuperKind, 1);
  p.Set16(kSuperWord, kSuperWordValue);
  p.Set8(kMove0Timer, kSuperDashTime);
  SetMotion(p, RuleSet(base) ? kSuperDashSpeedRuleSet : kSuperDashSpeed, 0, 0, 0);
  FaceX(p);
  Animate(call, base, kReboundAnimation, 0, Width::Word, Width::Long);
  call(addr::Player_StartSuperOnCue2);
}

// Contact in the facing direction: facing + 1 in the wall or the block contact byte.
inline bool FacingContact(const Player& p) {
  // The whole byte has to equal the side value. A contact byte of 3 doesn't match here, though it
  // would in Move0Travel's bit test.
  const uint8_t side = uint8_t(p.U8(field::kFacing) + 1);
  return side == p.U8(kWallContact) || side == p.U8(kBlockContact);
}

inline constexpr uint8_t kCaughtHitKind = 0x4C, kCaughtHitByte = 2;
void DashUntilContact(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const uint32_t opponent = p.Opponent();
  // With the rule set active, this hit kind and hit byte in the opponent's record count as a
  // catch, even if the fighter's own connected mark is still 0.
  if (RuleSet(base) && vela::Load8(base, opponent + fighters::field::kHitKind) == kCaughtHitKind &&
      vela::Load8(base, opponent + kOpponentHitByte) == kCaughtHitByte) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  if (p.U8(kMoveConnected) != 0) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  Arc(base).SetDB(0, uint8_t(p.U8(field::kFacing) + 1));
  // Only a wall or a block without a hit reaches this line; a hit has already advanced to the next
  // state above.
  if (FacingContact(p)) call(addr::F2_EnterRebound);
}

void DashLaunchOnCue1(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != kTakeOffCue) {
    call(addr::AnimationStep_Call);
    return;
  }
  // The rule set replaces the speed given by BeginSuperDash with 0x0D00; otherwise the earlier
  // speed is kept.
  if (RuleSet(base)) {
    p.Set16(field::kVelocityX, kLaunchedSpeed);
    p.Set16(field::kDecelerationX, 0);
    FaceX(p);
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  LaunchSound(call, base);
  // The first flight step is taken in the launch frame itself.
  call(addr::F2_DashUntilWall);
}

void DashUntilWall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // Unlike in DashUntilContact, a hit here rebounds just as a wall does.
  if (p.U8(kMoveConnected) != 0) {
    call(addr::F2_EnterRebound);
    return;
  }
  Arc(base).SetDB(0, uint8_t(p.U8(field::kFacing) + 1));
  if (FacingContact(p)) call(addr::F2_EnterRebound);
}

void SettleOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != kLandCue) {
    call(addr::AnimationStep_Call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  // Cleared so that the states after the landing don't react to the hit of the flight.
  p.Set8(kMoveConnected, 0);
  call(addr::SoundCmd_PlayCommonSound);
}

void FallUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (Landed(call, base)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    Step(call);
    return;
  }
  // A non-zero cue holds its frame until the landing, which steps the animation on.
  if (p.U8(field::kCue) == 0) call(addr::AnimationStep_Call);
}

void AnimateToState0(Caller& call, uint8_t* base) {
  Arc arc(base);
  if (LastFrame(arc, Player(base))) {
    call(addr::Player_EnterState0);
    return;
  }
  call(addr::AnimationStep_Call);
}

}  // namespace f2_specials

namespace f2s = f2_specials;

// The number is the row in the table named beside it. It must match the row whose `self` is the
// same routine, here and in the kStubs registrations below.
PUGIL_FIGHTER_MEMBER(F2_AttackSelectA, f2s::kSelections, 0, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectB, f2s::kSelections, 1, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectC, f2s::kSelections, 2, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectD, f2s::kSelections, 3, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectE, f2s::kSelections, 4, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectF, f2s::kSelections, 5, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectG, f2s::kSelections, 6, f2s::SelectAttack)
PUGIL_FIGHTER_ROUTINE(F2_RunAirDrift, f2s::RunAirDrift)
PUGIL_FIGHTER_ROUTINE(F2_SetAttackAnimation, f2s::SetAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F2_RunAttack, f2s::RunAttack)
PUGIL_FIGHTER_ROUTINE(F2_StartThrow, f2s::StartThrow)
PUGIL_FIGHTER_ROUTINE(F2_ThrowGrab, f2s::ThrowGrab)
PUGIL_FIGHTER_ROUTINE(F2_FinishThrow, f2s::FinishThrow)
PUGIL_FIGHTER_ROUTINE(F2_RunHold, f2s::RunHold)
PUGIL_FIGHTER_ROUTINE(F2_BeginMove2, f2s::BeginMove2)
PUGIL_FIGHTER_ROUTINE(F2_LaunchMove2, f2s::LaunchMove2)
PUGIL_FIGHTER_ROUTINE(F2_StepAndTestEnd, f2s::StepAndTestEnd)
PUGIL_FIGHTER_ROUTINE(F2_SlideWithFriction, f2s::SlideWithFriction)
PUGIL_FIGHTER_ROUTINE(F2_RunToEndWithSound, f2s::RunToEndWithSound)
PUGIL_FIGHTER_ROUTINE(F2_StartStrikeAnimation, f2s::StartStrikeAnimation)
PUGIL_FIGHTER_ROUTINE(F2_StrikeOnCue, f2s::StrikeOnCue)
PUGIL_FIGHTER_ROUTINE(F2_LeapOnCue2, f2s::LeapOnCue2)
PUGIL_FIGHTER_ROUTINE(F2_FallAndStrikeOnLanding, f2s::FallAndStrikeOnLanding)
PUGIL_FIGHTER_ROUTINE(F2_StartJumpAnimation, f2s::StartJumpAnimation)
PUGIL_FIGHTER_ROUTINE(F2_TakeOffOnCue1, f2s::TakeOffOnCue1)
PUGIL_FIGHTER_ROUTINE(F2_EnterRebound, f2s::EnterRebound)
PUGIL_FIGHTER_ROUTINE(F2_LandOnCue2, f2s::LandOnCue2)
PUGIL_FIGHTER_ROUTINE(F2_BeginMove4, f2s::BeginMove4)
PUGIL_FIGHTER_ROUTINE(F2_RiseWithSound, f2s::RiseWithSound)
PUGIL_FIGHTER_ROUTINE(F2_AdvanceOnNonNegativeCue, f2s::AdvanceOnNonNegativeCue)
PUGIL_FIGHTER_ROUTINE(F2_RunMove0Timer, f2s::RunMove0Timer)
PUGIL_FIGHTER_ROUTINE(F2_MoveUntilCue2, f2s::MoveUntilCue2)
PUGIL_FIGHTER_TAIL(F2_EndSpecialMove, f2s::EndSpecialMove)
PUGIL_FIGHTER_ROUTINE(F2_StartAnimation4CAtRandom, f2s::StartAnimation4CAtRandom)
PUGIL_FIGHTER_ROUTINE(F2_RunAnimation4CSounds, f2s::RunAnimation4CSounds)
PUGIL_FIGHTER_ROUTINE(F2_RunMove2Dash, f2s::RunMove2Dash)
PUGIL_FIGHTER_ROUTINE(F2_BeginMove0, f2s::BeginMove0)
PUGIL_FIGHTER_ROUTINE(F2_Move0LaunchOnCue1, f2s::Move0LaunchOnCue1)
PUGIL_FIGHTER_ROUTINE(F2_Move0Travel, f2s::Move0Travel)
PUGIL_FIGHTER_ROUTINE(F2_RecoverUntilLastFrame, f2s::RecoverUntilLastFrame)
PUGIL_FIGHTER_ROUTINE(F2_BeginSuperDash, f2s::BeginSuperDash)
PUGIL_FIGHTER_ROUTINE(F2_DashUntilContact, f2s::DashUntilContact)
PUGIL_FIGHTER_ROUTINE(F2_DashLaunchOnCue1, f2s::DashLaunchOnCue1)
PUGIL_FIGHTER_ROUTINE(F2_DashUntilWall, f2s::DashUntilWall)
PUGIL_FIGHTER_ROUTINE(F2_SettleOnCue2, f2s::SettleOnCue2)
PUGIL_FIGHTER_ROUTINE(F2_FallUntilLanding, f2s::FallUntilLanding)
PUGIL_FIGHTER_ROUTINE(F2_AnimateToState0, f2s::AnimateToState0)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexA, f2s::kStubs, 0, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexB, f2s::kStubs, 1, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexAnimate48, f2s::kStubs, 2, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexAnimate4A, f2s::kStubs, 3, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_BeginAttackAnimation, f2s::BeginAttackAnimation)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4A, f2s::kStubs, 4, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_StartHold, f2s::StartHold)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4B, f2s::kStubs, 5, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub5A, f2s::kStubs, 6, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup0, f2s::StartAttackGroup0)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup2, f2s::StartAttackGroup2)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup4, f2s::StartAttackGroup4)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4C, f2s::kStubs, 7, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4D, f2s::kStubs, 8, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantA, f2s::kStubs, 9, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantB, f2s::kStubs, 10, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4E, f2s::kStubs, 11, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4F, f2s::kStubs, 12, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup0, fighters::specials::AttackOnNewPress, addr::F2_StartAttackGroup0)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup2, fighters::specials::AttackOnNewPress, addr::F2_StartAttackGroup2)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup4, fighters::specials::AttackOnNewPress, addr::F2_StartAttackGroup4)
PUGIL_FIGHTER_ROUTINE(F2_ForwardSub4D, fighters::Forward, addr::F2_DispatchSub4D)
PUGIL_FIGHTER_ROUTINE(F2_ForwardVariantB, fighters::Forward, addr::F2_DispatchVariantB)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4G, f2s::kStubs, 13, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4H, f2s::kStubs, 14, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantC, f2s::kStubs, 15, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchKindA, f2s::kStubs, 16, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_RunSpecialMove, f2s::RunSpecialMove)
PUGIL_FIGHTER_MEMBER(F2_DispatchKindB, f2s::kStubs, 17, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_DispatchAttackGroup, f2s::DispatchAttackGroup)

}  // namespace guest
