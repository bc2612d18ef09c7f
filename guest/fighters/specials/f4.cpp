// Fighter file F4: its three charge commands (a projectile move, a leaping move and a super move), their
// starts and deferred starts, the file's special-move state routine, the pause-gated dispatchers at the
// head of the file and its press-repeat attack routines.
#include "guest/fighters/specials/f4.h"

#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f4 {

namespace {

using attacks::Width;
using specials::field::kButtons;
using specials::field::kHitPause;
using specials::field::kOwnedObjectA;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kPendingStrength;
using specials::field::kFrameFlag169;
using specials::field::kStickInput;
using specials::field::kVersion;

// Each mask is the base bit that StrengthOf measures a found button from, so the same strength
// numbers come out of the lower and the upper button group.
inline constexpr uint16_t kLowerLightest = 0x0010, kUpperLightest = 0x0100;
// The +0x80 and +0x86 machines pair a step count with a level that falls as time passes. The +0x94
// machine has a plain count of 10 and no level, so its window does not depend on strength.
inline constexpr uint8_t kButtonSteps = 8, kButtonLevel = 6, kButtonWindow94 = 10;
inline constexpr uint8_t kMeter0 = 7, kMeter2 = 8;
inline constexpr uint8_t kMove0 = 0, kMove2 = 2, kMove4 = 4;

bool RuleSet(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }
// The +0x80 and +0x94 machines read their directions from this word, while the +0x86 machine reads
// kButtons instead. The two sources are not interchangeable.
uint16_t Stick(const Player& p) { return p.U16(kStickInput); }

// A refused start marks the check byte while deferral is allowed; `first_only` starts test the byte too.
void MarkRefused(const Player& p, bool first_only) {
  // With first_only set, a latch that is already nonzero is left as it is, so the move that was
  // refused first stays the pending one.
  if (first_only && p.U8(kPendingLatch) != 0) return;
  // While the frame flag is zero the refusal is simply forgotten. F4_DeferredMoveStart tests the
  // same flag before it replays a pending move.
  if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}

// A move start's shared close: the move counted, the event counter, the answer.
void CountedStart(Caller& call, uint8_t* base, uint8_t meter, int32_t answer) {
  // The two branches differ in order as well as in meter: with a meter amount the event counter is
  // bumped before the action is counted, without one it is bumped after. The answer is written
  // last, because the calls above it share the registers it goes into.
  Arc arc(base);
  if (meter != 0) {
    // The amount travels to the meter routine in D0, so it has to be loaded directly before that
    // call.
    arc.SetDL(0, meter);
    call(addr::Player_AddSuperMeter);
    call(addr::Match_BumpEventCounter);
    CountAction(base);
  } else {
    CountAction(base);
    call(addr::Match_BumpEventCounter);
  }
  Answer(base, answer);
}

}  // namespace

// The +0x80 machine: stick bit 0 held for the charge time, let go, the stick value 2, a lower button.

void F4_Command80Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  // Puts the machine back to an uncharged start. The rule set takes precedence over the version
  // flag in choosing the charge time, and the window and level are zeroed so that nothing from an
  // earlier attempt survives.
  const Player p(base);
  const uint32_t pointer = RuleSet(base) ? kCharge80Rules : p.U8(kVersion) != 0 ? kCharge80Version : kCharge80;
  p.Set8(field::kCharge80, ByteBehind(base, pointer));
  p.Set8(field::kWindow80, 0);
  p.Set8(field::kLevel80, 0);
}
// Arms the machine: the state moves on to the charging step and the full charge time is loaded in
// the same call, so Step2 finds a valid count on its first run.
void F4_Command80Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd80);
  F4_Command80Reload(call, base);
}
void F4_Command80Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  // One call without the bit reloads the whole charge, so the hold must be unbroken. Partial
  // charges do not add up.
  if ((Stick(p) & 0x0001) == 0) {
    F4_Command80Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge80)) StepOn(p, field::kCmd80);
}
// Waits for the release without a time limit. A finished charge is kept for as long as the
// direction stays held.
void F4_Command80Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((Stick(p) & 0x0001) != 0) return;
  StepOn(p, field::kCmd80);
  // The window is drawn at the moment of release, so holding the charge longer takes no time away
  // from the motion that must follow.
  p.Set8(field::kWindow80, DrawWindow(call, base, kWindows80));
}
// The window is counted before the stick is read, so the call in which it runs out no longer
// accepts the motion and the machine is cleared.
void F4_Command80Step6(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow80)) {
    call(addr::CurObj_ClearByte80);
    return;
  }
  // The low four bits must equal 2 exactly. A stick value of 0x0006 or 0x000A, where a second
  // direction is held as well, does not pass.
  if ((Stick(p) & 0x000F) != 0x0002) return;
  StepOn(p, field::kCmd80);
  p.Set8(field::kSteps80, kButtonSteps);
  p.Set8(field::kLevel80, kButtonLevel);
  // A button found in the same call as the direction completes the command at once. Otherwise
  // Step8 goes on looking while the window lasts.
  if (FindButtons(call, base, kLowerGroup)) F4_Command80Finish(call, base);
}
// Every call here either tries to finish with a found button or lets the window decay through
// CurObj_UpdateState83, the address that UpdateState83 is bound to at the end of the file.
void F4_Command80Step8(Caller& call, uint8_t* base) {
  if (FindButtons(call, base, kLowerGroup)) {
    F4_Command80Finish(call, base);
  } else {
    call(addr::CurObj_UpdateState83);
  }
}
// Takes over directly after a successful FindButtons and reads the found buttons from D0, so no
// call that changes D0 may be placed between the two.
void F4_Command80Finish(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kLowerLightest);
  p.Set8(field::kFound0, s);
  // Strength s needs a level of at least 2s + 2. At level 6 strengths 0 to 2 all pass; at level 4
  // strength 2 needs 6 and is turned away while strength 1 still passes. An object still held in
  // kOwnedObjectA also blocks the move, so a second projectile cannot be started while that field
  // is set.
  if (uint8_t(2 * s + 2) > p.U8(field::kLevel80) || p.U16(kOwnedObjectA) != 0) {
    call(addr::CurObj_UpdateState83);
    return;
  }
  // The pending fields are written before the rule check, so a refusal already finds the move and
  // strength recorded for F4_DeferredMoveStart. There is no latch test here, so a newer command of
  // this machine replaces a pending one.
  p.Set8(kPendingMove, kMove0);
  p.Copy8(kPendingStrength, field::kFound0);
  call(addr::Player_VersionRuleCheckEntry);
  // The rule check answers in FR: zero lets the move start now, nonzero refuses it.
  if (Arc(base).FR() == 0) {
    F4_StartMove0(call, base);
    return;
  }
  MarkRefused(p, false);
  // After a refusal the machine stays on its button step and only the window shrinks, so another
  // press can still succeed before the window closes.
  call(addr::CurObj_UpdateState83);
}

// The button window of the +0x80 machine: 8 frames at level 6, then 2 at each lower level.
namespace {
void UpdateState83(Caller& call, uint8_t* base) {
  if (ButtonWindowRunOut(Player(base), field::kSteps80, field::kLevel80)) call(addr::CurObj_ClearByte80);
}
}  // namespace

// The +0x86 machine: input bit 0x0004 held for the charge time, let go, bit 0x0008, an upper button.

void F4_Command86Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  // The charge time here depends on the version flag alone; the rule set plays no part, unlike in
  // the other two machines.
  const Player p(base);
  p.Set8(field::kCharge86, ByteBehind(base, p.U8(kVersion) != 0 ? kCharge86Version : kCharge86));
}
// Resetting the state byte is enough. Charge, window, steps and level are each rewritten by the
// step that begins to use them.
void F4_Command86Clear([[maybe_unused]] Caller& call, uint8_t* base) { Player(base).Set8(field::kCmd86, 0); }
// Arms the machine as F4_Command80Step0 does, with the charge loaded in the same call that enters
// the charging step.
void F4_Command86Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd86);
  F4_Command86Reload(call, base);
}
void F4_Command86Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  // The held bit comes from kButtons, not from the stick word. Letting it go for one call loads
  // the full charge again.
  if ((p.U16(kButtons) & 0x0004) == 0) {
    F4_Command86Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge86)) StepOn(p, field::kCmd86);
}
// The charge does not expire while the bit is held. The release moves the machine on and starts
// the time limit for the opposite bit.
void F4_Command86Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((p.U16(kButtons) & 0x0004) != 0) return;
  StepOn(p, field::kCmd86);
  p.Set8(field::kWindow86, DrawWindow(call, base, kWindows86));
}
void F4_Command86Step6(Caller& call, uint8_t* base) {
  const Player p(base);
  // The count comes first, so on the call that uses up the window a matching input is ignored and
  // the machine restarts.
  if (CountDown(p, field::kWindow86)) {
    F4_Command86Clear(call, base);
    return;
  }
  // Just this one bit is tested, so other inputs may be held with it. The +0x80 machine is
  // stricter at the same point.
  if ((p.U16(kButtons) & 0x0008) == 0) return;
  StepOn(p, field::kCmd86);
  p.Set8(field::kSteps86, kButtonSteps);
  p.Set8(field::kLevel86, kButtonLevel);
  if (FindButtons(call, base, kUpperGroup)) Player_SelectByButtonBits(call, base);
}
void F4_Command86Step8(Caller& call, uint8_t* base) {
  if (FindButtons(call, base, kUpperGroup)) {
    Player_SelectByButtonBits(call, base);
  } else {
    F4_Command86Decay(call, base);
  }
}
// Shortens the button window by one call and drops the machine to state 0 when steps and levels
// are both used up.
void F4_Command86Decay(Caller& call, uint8_t* base) {
  if (ButtonWindowRunOut(Player(base), field::kSteps86, field::kLevel86)) F4_Command86Clear(call, base);
}
// Finishes the +0x86 command from the buttons that FindButtons left in D0. Each way out other than
// a start goes through F4_Command86Decay, so the window keeps shrinking even while a button is
// being found.
void Player_SelectByButtonBits(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kUpperLightest);
  p.Set8(field::kFound2, s);
  // The level rule is the same as in F4_Command80Finish: strength 2 needs level 6, strength 1
  // needs 4 and strength 0 needs 2, so the strongest version is lost first as the window runs
  // down.
  if (uint8_t(2 * s + 2) > p.U8(field::kLevel86)) {
    F4_Command86Decay(call, base);
    return;
  }
  // A set latch means that an earlier refused move is waiting, and its move and strength must not
  // be overwritten. A start allowed now still uses this press, because F4_StartMove2 reads kFound2
  // and not the pending strength.
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMove2);
    p.Copy8(kPendingStrength, field::kFound2);
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() == 0) {
    F4_StartMove2(call, base);
    return;
  }
  MarkRefused(p, true);
  F4_Command86Decay(call, base);
}

// The +0x94 machine: stick bit 2 held without bit 1, let go, bit 1, bit 0, bit 3, an upper button.

void F4_Command94Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  // The charge time here depends on the rule set alone. The version flag needs no case, since
  // F4_Dispatch94 does not run the machine while it is set.
  Player(base).Set8(field::kCharge94, ByteBehind(base, RuleSet(base) ? kCharge94Rules : kCharge94));
}
void F4_Command94Window(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kWindow94, DrawWindow(call, base, kWindows94));
}
// Moves one step on and draws a fresh window, which gives each direction of the motion its own
// time limit instead of one limit for the whole.
void F4_Command94Advance(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd94);
  F4_Command94Window(call, base);
}
void F4_Command94Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd94);
  F4_Command94Reload(call, base);
}
void F4_Command94Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  // Bit 2 must be held and bit 1 must be clear. Holding both counts as a broken charge and reloads
  // it.
  if ((Stick(p) & 0x0002) != 0 || (Stick(p) & 0x0004) == 0) {
    F4_Command94Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge94)) {
    StepOn(p, field::kCmd94);
    // The release test runs in the same call that completes the charge. The stick still holds the
    // charge direction then, so Step4 just reloads the charge byte and waits.
    F4_Command94Step4(call, base);
  } else {
    call(addr::DebugOutputSink);
  }
}
void F4_Command94Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  // As long as the charge direction is held alone the machine waits here without a limit. Letting
  // go of bit 2, or adding bit 1 to it, moves the motion on.
  if ((Stick(p) & 0x0002) == 0 && (Stick(p) & 0x0004) != 0) {
    F4_Command94Reload(call, base);
    return;
  }
  F4_Command94Advance(call, base);
}
// First direction of the motion. A window that has run out clears the machine before the stick is
// looked at.
void F4_Command94MotionA(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  // Under the rule set bit 2 is accepted as well as bit 1, so the charge direction itself can
  // satisfy this step.
  if ((Stick(p) & (RuleSet(base) ? 0x0006 : 0x0002)) != 0) {
    F4_Command94Advance(call, base);
  } else {
    call(addr::DebugOutputSink);
  }
}
// Second direction of the motion. Without the rule set bit 0 is required; with it, a stick word of
// exactly 2 is accepted too, so the same direction can serve both this step and the one before.
void F4_Command94MotionB(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if (!RuleSet(base)) {
    if ((Stick(p) & 0x0001) != 0) {
      F4_Command94Advance(call, base);
    } else {
      call(addr::DebugOutputSink);
    }
  } else if (Stick(p) == 0x0002 || (Stick(p) & 0x0001) != 0) {
    F4_Command94Advance(call, base);
  }
}
// Last direction of the motion. Bit 3 opens the button window, and a button found in the same call
// finishes the command immediately.
void F4_Command94Step10(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if ((Stick(p) & 0x0008) == 0) return;
  StepOn(p, field::kCmd94);
  p.Set8(field::kButtons94, kButtonWindow94);
  if (FindButtons(call, base, kUpperGroup)) F4_Command94Finish(call, base);
}
// The window is counted before the buttons are read, so a press on the call that ends it comes too
// late.
void F4_Command94Step12(Caller& call, uint8_t* base) {
  if (CountDown(Player(base), field::kButtons94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if (FindButtons(call, base, kUpperGroup)) F4_Command94Finish(call, base);
}
// Unlike the other two finishers this one has no level test: a button of any strength is accepted
// up to the end of the window. The super move also has a rule check of its own.
void F4_Command94Finish(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kUpperLightest);
  p.Set8(field::kFound4, s);
  // An already waiting move keeps its pending fields. kFound4 above still holds the strength of
  // this press, and that is what an allowed start uses.
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMove4);
    p.Copy8(kPendingStrength, field::kFound4);
  }
  call(addr::Player_SuperRuleCheckEntry);
  if (Arc(base).FR() != 0) {
    // The state byte is left alone on a refusal, so Step12 can try again with a later button until
    // its count ends.
    MarkRefused(p, true);
    return;
  }
  // F4_StartMove4 does not write the move byte or the strength, so both must be in place before it
  // is called. F4_DeferredStart4 makes the same preparation.
  p.Set8(field::kMove, kMove4);
  p.Copy8(field::kStrength4, field::kFound4);
  F4_StartMove4(call, base);
}

// The dispatchers of the three machines, each with its table (state / 2); the +0x94 machine runs only
// while the version flag is clear.
namespace {
// The order of the entries is part of the logic. StepOn raises the state by 2 and the dispatcher
// halves it, so state 6 runs the fourth entry, F4_Command80Step6.
constexpr HostTable<5> kSteps80 = {F4_Command80Step0, F4_Command80Step2, F4_Command80Step4, F4_Command80Step6,
                                   F4_Command80Step8};
constexpr HostTable<5> kSteps86 = {F4_Command86Step0, F4_Command86Step2, F4_Command86Step4, F4_Command86Step6,
                                   F4_Command86Step8};
// This table has seven entries for states 0 to 12. The two motion handlers stand at states 6 and
// 8, between the release step and Step10.
constexpr HostTable<7> kSteps94 = {F4_Command94Step0,   F4_Command94Step2,   F4_Command94Step4,
                                   F4_Command94MotionA, F4_Command94MotionB, F4_Command94Step10,
                                   F4_Command94Step12};
}  // namespace
void F4_Dispatch80(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd80, kSteps80); }
void F4_Dispatch86(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd86, kSteps86); }
void F4_Dispatch94(Caller& call, uint8_t* base) {
  if (Player(base).U8(kVersion) != 0) return;
  // While this check answers nonzero the machine is not run at all. Its state and counters stay as
  // they are and continue from there afterwards.
  call(addr::Player_HasFlag3B6);
  if (Arc(base).FR() != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  RunByState(call, base, field::kCmd94, kSteps94);
}

// The +0x94 machine stands ahead of the +0x86 machine, with which it shares the upper button
// group, so the super command is looked at first.
void F4_CheckList(Caller& call, uint8_t* base) {
  RunCheckList(call, base, std::array<HostRoutine, 3>{F4_Dispatch80, F4_Dispatch94, F4_Dispatch86});
}

// The move starts.

namespace {
// The starts of the projectile and leaping moves: the found strength committed, the machine ended, the move
// byte written, the meter gained.
struct MoveStart {
  // Offsets of player fields: where the committed strength goes, where the finisher left the found
  // one, and the state byte of the command machine to reset.
  uint32_t strength, found, machine;
  uint8_t move, meter;
};
constexpr MoveStart kStart0 = {field::kStrength0, field::kFound0, field::kCmd80, kMove0, kMeter0};
constexpr MoveStart kStart2 = {field::kStrength2, field::kFound2, field::kCmd86, kMove2, kMeter2};
// Shared by moves 0 and 2. The strength is copied from the found field, so a caller that wants
// another strength has to put it there first, as the deferred starts do.
void StartMove(Caller& call, uint8_t* base, const MoveStart& m) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Copy8(m.strength, m.found);
  // The command machine goes back to state 0, so the next use of the move needs a complete new
  // charge.
  p.Set8(m.machine, 0);
  p.Set8(field::kMove, m.move);
  CountedStart(call, base, m.meter, -1);
}
}  // namespace
void F4_StartMove0(Caller& call, uint8_t* base) { StartMove(call, base, kStart0); }
void F4_StartMove2(Caller& call, uint8_t* base) { StartMove(call, base, kStart2); }
// Expects the move byte and kStrength4 to be written already.
void F4_StartMove4(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  // The super command ends on an upper button, the same group that the +0x86 machine waits for.
  // Resetting that machine keeps the one press from completing its command too.
  p.Set8(field::kCmd86, 0);
  // A meter value of 0 selects the branch of CountedStart that adds no super meter. The answer is
  // 1 here and -1 for the other two moves.
  CountedStart(call, base, 0, 1);
}

// The deferred starts.

void F4_DeferredStart0(Caller& call, uint8_t* base) {
  // StartMove takes its strength from the found field, so the strength remembered at the refusal
  // is put back there before the start.
  Player(base).Copy8(field::kFound0, kPendingStrength);
  F4_StartMove0(call, base);
  // Replaces the -1 that StartMove answers, so that a deferred start reports 1 whichever move it
  // was.
  Answer(base, 1);
}
void F4_DeferredStart2(Caller& call, uint8_t* base) {
  Player(base).Copy8(field::kFound2, kPendingStrength);
  F4_StartMove2(call, base);
  Answer(base, 1);
}
// Does the work that F4_Command94Finish does for a direct start, with the strength taken from the
// pending field instead of the button just found.
void F4_DeferredStart4(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kMove, kMove4);
  p.Copy8(field::kStrength4, kPendingStrength);
  F4_StartMove4(call, base);
  Answer(base, 1);
}

namespace {
// Indexed by the move byte halved, so it covers moves 0 and 2. F4_DeferredMoveStart handles move 4
// before it gets here.
constexpr HostTable<2> kDeferredStarts = {F4_DeferredStart0, F4_DeferredStart2};
}  // namespace

void F4_DeferredMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  // The answer is 0 until a start really happens, so each early return below reports that nothing
  // was started.
  Answer(base, 0);
  if (p.U8(kFrameFlag169) == 0) return;
  const uint8_t move = p.U8(kPendingMove);
  // With the version flag set there is no super move to replay: move 0 starts the projectile and
  // any other value starts the leap.
  if (p.U8(kVersion) != 0) {
    // The projectile start is held back while an earlier object is still recorded, the same
    // condition that F4_Command80Finish applies.
    if (move == kMove0 && p.U16(kOwnedObjectA) != 0) return;
    call(addr::Player_VersionRuleCheckEntry);
    if (Arc(base).FR() != 0) {
      // The rule check has just put its refusal into FR. It is overwritten with 0, because a
      // nonzero value would read as a start.
      Answer(base, 0);
      return;
    }
    p.Set8(field::kMove, move);
    if (move == kMove0) {
      F4_DeferredStart0(call, base);
    } else {
      F4_DeferredStart2(call, base);
    }
    Answer(base, 1);
    return;
  }
  // The super move is taken out first because it has to pass a different rule check from the one
  // used for moves 0 and 2.
  if (move == kMove4) {
    call(addr::Player_SuperRuleCheckEntry);
    if (Arc(base).FR() != 0) {
      Answer(base, 0);
      return;
    }
    F4_DeferredStart4(call, base);
    return;
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() != 0) {
    Answer(base, 0);
    return;
  }
  // The move byte has to be written before the dispatch, since it is also the selector into
  // kDeferredStarts.
  p.Set8(field::kMove, move);
  Arc(base).SetDL(0, 0);
  RunByState(call, base, field::kMove, kDeferredStarts);
}

// The ground attack choosers: the attack's variant into +0x180 by the directions held at the press (D6.w),
// the stick, the distance word, the version flag and the rule set; every chooser answers D0 = FR = 1.

namespace {
using specials::field::kSubIndex;
inline constexpr uint32_t kDistance = 0x182, kFacing = 0x12;
// The normal mask holds bits 0, 1 and 3. While rule flag 6 is set bit 3 is dropped, and just bits
// 0 and 1 can ask for a throw.
inline constexpr uint16_t kThrowDirections = 0x000B, kThrowDirectionsRule6 = 0x0003;
inline constexpr uint32_t kRuleBitNoDownThrow = 6;

// The comparison is strict, so a distance equal to the threshold counts as far.
bool Below(const Player& p, uint16_t threshold) { return p.U16(kDistance) < threshold; }
uint16_t Directions(Arc& arc, uint16_t mask) {
  // The masked word is written back to D6, so a later test sees just the bits that this one kept.
  // With 0x000B applied first, bit 2 is gone for any mask that follows.
  arc.SetDW(6, uint16_t(arc.DW(6) & mask));
  return arc.DW(6);
}
void Choose(Caller& call, uint8_t* base, uint8_t variant, int sound) {
  Player(base).Set8(kSubIndex, variant);
  // A negative sound number means silence. Otherwise the number goes to the sound routine in D0,
  // which is why the answer is written afterwards.
  if (sound >= 0) {
    Arc(base).SetDB(0, uint8_t(sound));
    call(addr::SoundCmd_PlayStrengthSound);
  }
  Answer(base, 1);
}
// The throw attempt: a throw direction held and the opponent within reach record `reach`.
bool TryThrow(Caller& call, uint8_t* base, uint32_t reach, uint8_t variant) {
  // Leaves D6 narrowed even when the throw fails, so callers must not expect the full direction
  // word afterwards. The current ones go on with the distance and the stick word.
  Arc arc(base);
  const uint32_t rule6 = call(addr::RuleFlags_TestBit, {kRuleBitNoDownThrow});
  if (Directions(arc, rule6 != 0 ? kThrowDirectionsRule6 : kThrowDirections) == 0) return false;
  // D0 carries the number of the reach record into the check. A zero FR means the opponent is out
  // of reach, and the caller falls back to a normal attack.
  arc.SetDL(0, reach);
  call(addr::Player_ReachCheckMode0);
  if (arc.FR() == 0) return false;
  Choose(call, base, variant, -1);
  return true;
}
}  // namespace

void F4_ChooseWeak(Caller& call, uint8_t* base) {
  Arc arc(base);
  // D6 is tested here without being narrowed. A held direction gives the silent variant 5, but
  // just while the version flag is clear.
  if (Player(base).U8(kVersion) == 0 && (arc.DW(6) & kThrowDirections) != 0) {
    Choose(call, base, 5, -1);
    return;
  }
  Choose(call, base, 0, 0);
}
void F4_ChooseMediumOrThrow(Caller& call, uint8_t* base) {
  if (TryThrow(call, base, 0, 6)) return;
  // At distance 39 this gives variant 2, and at distance 40 variant 3.
  Choose(call, base, Below(Player(base), 40) ? 2 : 3, 1);
}
void F4_ChooseStrongOrThrow(Caller& call, uint8_t* base) {
  if (TryThrow(call, base, 1, 7)) return;
  const Player p(base);
  // The bit is read from the stick word and not from D6, which TryThrow has narrowed. The facing
  // does not enter into this test.
  const bool toward = (p.U16(kStickInput) & 0x0002) != 0;
  uint8_t variant = 5;
  if (p.U8(kVersion) == 0) {
    // Without the bit, distance 44 gives variant 4 and distance 45 gives variant 8. With the bit
    // held variant 5 stands at any distance.
    if (!toward) variant = Below(p, 45) ? 4 : 8;
  } else if (Below(p, 61) && !toward) {
    variant = 4;
  }
  Choose(call, base, variant, 2);
}
void F4_ChooseMedium(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  uint8_t variant;
  if (Directions(arc, kThrowDirections) == 0) {
    // With no direction held the distance alone decides: 37 gives variant 1, 38 gives variant 2.
    variant = Below(p, 38) ? 1 : 2;
  } else if (p.U8(kVersion) == 0) {
    // D6 holds the masked input word at this point. It is reloaded from the stick so that the next
    // test sees the stick's own bit 1: held gives variant 9, not held gives 10.
    arc.SetDW(6, p.U16(kStickInput));
    variant = Directions(arc, 0x0002) == 0 ? 10 : 9;
  } else {
    variant = 5;
  }
  Choose(call, base, variant, 1);
}
void F4_ChooseStrong(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  bool close_throw = false;
  if (Directions(arc, kThrowDirections) != 0) {
    // Under the rule set a single direction bit that depends on the facing, 0x0002 for facing 0
    // and 0x0001 otherwise, gives variant 6 at any distance.
    if (RuleSet(base) && Directions(arc, p.U8(kFacing) == 0 ? 0x0002 : 0x0001) != 0) {
      close_throw = true;
    } else {
      // Any other held direction gives variant 6 just when the distance is 70 or less. Beyond that
      // the choice falls through to the variants by distance below.
      close_throw = Below(p, 71);
    }
  }
  uint8_t variant = 6;
  if (!close_throw) {
    if (p.U8(kVersion) == 0) {
      // With the version flag clear distance 71 still gives variant 7 and 72 gives 8. With the
      // flag set the limit drops to 40, between variants 3 and 4.
      variant = Below(p, 72) ? 7 : 8;
    } else {
      variant = Below(p, 40) ? 3 : 4;
    }
  }
  Choose(call, base, variant, 2);
}
// The fixed choosers ignore direction and distance. Their variant number also serves as the sound
// number, except in the silent one.
void F4_ChooseFixed0(Caller& call, uint8_t* base) { Choose(call, base, 0, 0); }
void F4_ChooseFixed1(Caller& call, uint8_t* base) { Choose(call, base, 1, 1); }
void F4_ChooseFixed2(Caller& call, uint8_t* base) { Choose(call, base, 2, 2); }
void F4_ChooseFixed2Silent(Caller& call, uint8_t* base) { Choose(call, base, 2, -1); }

// The projectile move (move 0): the throw animation with its voice, the projectile at the release cue, then
// the recovery counted from a table by strength.

namespace {
// The recovery count of the projectile move and the landing pause of the jump share this byte, so
// whichever handler uses it must have it loaded first.
inline constexpr uint32_t kRecovery = 0x1A;
inline constexpr uint16_t kThrowAnimation = 0x4C, kLeapAnimation = 0x4E;
inline constexpr uint32_t kLaunchVoice = 0x71, kLaunchVoiceParameter = 0x014000B0;
inline constexpr uint8_t kProjectileType = 3;
inline constexpr uint32_t kProjectileStrength = 0x21;

}  // namespace

void F4_ProjectileLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  // The sub-sub-state serves as a done-once mark for the animation and the voice. The same call
  // then goes on to test the cue and step the animation.
  if (p.U8(specials::field::kSubSubState) == 0) {
    StepOn(p, specials::field::kSubSubState);
    attacks::Animate(call, base, kThrowAnimation, p.U8(field::kStrength0));
    attacks::RequestVoice(call, base, kLaunchVoice, kLaunchVoiceParameter);
  }
  if (p.U8(specials::field::kCue) != 0) {
    // A false result means that no object was released. The move still goes on to its recovery, so
    // it cannot hang waiting for a projectile.
    if (attacks::ReleaseObject(call, base, kProjectileType)) {
      // The new object is addressed through A4. Its strength is stored doubled, so strengths 0, 1
      // and 2 become 0, 2 and 4.
      vela::Store8(base, Arc(base).A(4) + kProjectileStrength, uint8_t(p.U8(field::kStrength0) * 2));
    }
    StepOn(p, specials::field::kSubState);
    call(p.U8(kVersion) != 0 ? addr::Player_PickTableFixedG : addr::Player_PickTableByRulesG);
  }
  call(addr::CurObj_StepAnimation);
}
void F4_ProjectileRecovery(Caller& call, uint8_t* base) {
  const Player p(base);
  // The count is read as signed after the decrement. A stored 2 steps the animation at 1 and at 0,
  // and the third call reaches -1 and resets the player, so n gives n animation steps before the
  // end.
  const int8_t left = int8_t(p.U8(kRecovery) - 1);
  p.Set8(kRecovery, uint8_t(left));
  call(left < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// The leaping move (move 2): launched on an arc from the speed tables by strength and rule set, then moved
// until it lands.

namespace {
inline constexpr uint32_t kLeapAcceleration = 0x83A2ED3Cu, kLeapVelocity = 0x83A2ED44u;
inline constexpr uint32_t kLeapForward = 0x83A2ED5Cu, kLeapForwardRules = 0x83A2ED64u;
// The vertical tables lie in pairs: acceleration, then velocity 8 bytes on, then the rule set's
// pair 16 bytes after the first. The forward speeds do not follow this spacing and have two
// addresses of their own.
inline constexpr uint32_t kRuleSetTables = 16;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelerationX = 0x40, kAccelerationY = 0x42;
inline constexpr uint32_t kAirborne = 0x181, kFrameTimer = 0x18;

// The landing sequences of the three airborne handlers.
enum class Landing : uint8_t { Step, SubIndex4, SubIndex5 };
// Shared by three flight handlers that differ just in what the landing does. The position is
// advanced first, so the tests below judge the new state and not the one before it.
void LeapAir(Caller& call, uint8_t* base, Landing landing) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // A velocity of zero or more means rising or at the top, where landing is not tested. Without
  // this the leap could count as landed while it is still leaving the ground.
  if (p.S16(kVelocityY) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (!fighters::Landed(call, base)) {
    // During the fall a nonzero cue holds the current animation frame until the landing.
    if (p.U8(specials::field::kCue) == 0) call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  if (landing == Landing::Step || p.Ram8(ram::kStageFlag) == 0) {
    // The two sub-index landings set the frame timer to 1 ahead of the animation step, so the step
    // already works with the shortened count. The plain landing keeps the timer it has.
    if (landing != Landing::Step) p.Set16(kFrameTimer, 1);
    call(addr::CurObj_StepAnimation);
    return;
  }
  // Reached just by the sub-index landings while the stage flag is nonzero. A separate landing
  // animation, variant 4 or 5, takes the place of the running one.
  attacks::Animate(call, base, kLeapAnimation, landing == Landing::SubIndex4 ? 4 : 5);
}
}  // namespace

void F4_LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  // The tables hold 16-bit values, so the strength is doubled into a byte offset: strength 2 reads
  // at offset 4.
  const uint32_t i = uint32_t(p.U8(field::kStrength2)) * 2;
  const bool rules = RuleSet(base);
  const uint32_t vertical = rules ? kRuleSetTables : 0;
  const uint16_t forward = vela::Load16(base, GA(rules ? kLeapForwardRules : kLeapForward) + i);
  // The table holds the speed in the forward sense. Facing 0 negates it, so 0x0300 is stored as
  // 0xFD00.
  p.Set16(kVelocityX, p.U8(kFacing) == 0 ? uint16_t(-forward) : forward);
  // Cleared so that acceleration left over from an earlier move cannot bend the leap; the
  // horizontal speed stays constant.
  p.Set16(kAccelerationX, 0);
  p.Set16(kVelocityY, vela::Load16(base, GA(kLeapVelocity + vertical) + i));
  p.Set16(kAccelerationY, vela::Load16(base, GA(kLeapAcceleration + vertical) + i));
  // Marks the player as airborne for the flight. LeapAir clears the mark again at the landing.
  p.Set8(kAirborne, 1);
  attacks::Animate(call, base, kLeapAnimation, p.U8(field::kStrength2));
  Arc(base).SetDB(0, 2);
  call(addr::SoundCmd_PlayStrengthSound);
  call(addr::CurObj_StepAnimation);
}
void F4_LeapAir(Caller& call, uint8_t* base) { LeapAir(call, base, Landing::Step); }
void F4_LeapAirLand4(Caller& call, uint8_t* base) { LeapAir(call, base, Landing::SubIndex4); }
void F4_LeapAirLand5(Caller& call, uint8_t* base) { LeapAir(call, base, Landing::SubIndex5); }

// The attack states of the file's throws, moving attacks and single steps: one handler per sub-state, each
// adding 2 to +0x04 when its step is done.

namespace {
inline constexpr uint16_t kThrowAnimation40 = 0x40, kMovingAnimation = 0x42, kSingleAnimation = 0x44;
inline constexpr uint16_t kJumpLandingAnimation = 0x0A;
inline constexpr uint32_t kThrowACueSound = 0x01480072u, kThrowBSound = 0x01490073u;
inline constexpr uint32_t kThrowBHitSound = 0x01180050u;
inline constexpr uint8_t kThrowHitTable = 11, kThrowBPause = 12, kJumpLandingPause = 7;
inline constexpr uint32_t kRecordedSide = 0x1BE, kByte1B2 = 0x1B2;

// The sub-index that a chooser wrote picks the variant inside the animation group, so the chooser
// has to run before any start handler that comes here.
void StartAttackAnimation(Caller& call, uint8_t* base, uint16_t animation) {
  attacks::Animate(call, base, animation, Player(base).U8(kSubIndex));
}
void ObjectSound(Caller& call, uint8_t* base, uint32_t pair) {
  Arc(base).SetDL(1, pair);
  call(addr::SoundCmd_PlayObjectSound);
}
// Facing 0 while the input bit is held, else 1.
void FaceBy(const Player& p, uint16_t bit) {
  p.Set8(kFacing, 0);
  if ((p.U16(kButtons) & bit) == 0) p.Set8(kFacing, 1);
}
// A speed pair in the forward sense, negated while the facing is 0.
void SetForward(const Player& p, int16_t speed, int16_t acceleration) {
  // Speed and acceleration are turned together, which keeps their relation: a pair that slows the
  // player down in one direction also does so in the other.
  const bool back = p.U8(kFacing) == 0;
  p.Set16(kVelocityX, uint16_t(back ? -speed : speed));
  p.Set16(kAccelerationX, uint16_t(back ? -acceleration : acceleration));
}
// The end frame: `at_end`, else one animation step.
void EndFrameOr(Caller& call, uint8_t* base, void (*at_end)(const Player&)) {
  const Player p(base);
  // A negative frame word marks the last frame. at_end runs before the reset, so its changes to
  // the facing are in place when the player is handed back.
  if (p.S16(specials::field::kFrameWord) < 0) {
    at_end(p);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
}  // namespace

void F4_ThrowAStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  // Input bit 0 held gives facing 0, otherwise 1. The animation starts after this so that it
  // begins with the final facing.
  FaceBy(p, 0x0001);
  StartAttackAnimation(call, base, kThrowAnimation40);
}
void F4_ThrowAGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // The cue is read as signed and has three meanings: positive hands the opponent over, negative
  // asks for a sound, and zero just lets the animation run.
  const int8_t cue = int8_t(p.U8(specials::field::kCue));
  if (cue > 0) {
    StepOn(p, specials::field::kSubState);
    arc.SetDL(0, 0);
    // The facing handed over for the opponent is the reverse of the player's.
    arc.SetDB(1, uint8_t(p.U8(kFacing) ^ 1));
    arc.SetDB(2, kThrowHitTable);
    call(addr::Opponent_EnterState20);
    return;
  }
  if (cue < 0) {
    // Cleared before the sound so that the same cue does not ask for it again on the next call.
    p.Set8(specials::field::kCue, 0);
    ObjectSound(call, base, kThrowACueSound);
  }
  call(addr::CurObj_StepAnimation);
}
void F4_ThrowAEnd(Caller& call, uint8_t* base) {
  EndFrameOr(call, base, [](const Player& p) {
    // The player comes out of this throw turned round. The facing has to be flipped first, because
    // the next line records the new side.
    p.Set8(kFacing, uint8_t(p.U8(kFacing) ^ 1));
    p.Copy8(kRecordedSide, kFacing);
  });
}
void F4_ThrowBStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  // This throw takes its side from input bit 1, where F4_ThrowAStart uses bit 0.
  FaceBy(p, 0x0002);
  StartAttackAnimation(call, base, kThrowAnimation40);
  ObjectSound(call, base, kThrowBSound);
}
void F4_ThrowBImpact(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // Both fighters get the same pause of 12, so neither can move ahead of the other after the
  // impact.
  p.Set8(kHitPause, kThrowBPause);
  vela::Store8(base, p.Opponent() + kHitPause, kThrowBPause);
  StepOn(p, specials::field::kSubState);
  arc.SetDL(0, 2);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDB(2, kThrowHitTable);
  arc.SetDB(3, 2);
  // The horizontal value passed with the hit follows the facing: -128 for facing 0 and 128
  // otherwise.
  arc.SetDW(4, p.U8(kFacing) == 0 ? uint16_t(-128) : uint16_t(128));
  arc.SetDW(5, 0);
  arc.SetDL(6, kThrowBHitSound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}
void F4_ThrowBEnd(Caller& call, uint8_t* base) {
  // This throw does not turn the player, so the current facing is recorded as it is.
  EndFrameOr(call, base, [](const Player& p) { p.Copy8(kRecordedSide, kFacing); });
}
void F4_SlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  // Odd sub-indexes slide forward and gain speed, even ones slide backward. For an even one with
  // facing 0 the speed -0x0300 is negated again and is stored as +0x0300.
  if ((p.U8(kSubIndex) & 1) != 0) {
    SetForward(p, 0x0300, 0x0018);
  } else {
    SetForward(p, -0x0300, -0x0010);
  }
  // The slide stays level, so vertical values left over from an earlier move must be removed
  // before CurObj_AccelerateAndMove runs.
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
  StartAttackAnimation(call, base, kMovingAnimation);
}
void F4_SlideStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The player moves until the cue appears. On that call the movement stops and the sub-state
  // advances, while the animation steps in both cases.
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::CurObj_AccelerateAndMove);
  } else {
    StepOn(p, specials::field::kSubState);
  }
  call(addr::CurObj_StepAnimation);
}
void F4_HopStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  StartAttackAnimation(call, base, kMovingAnimation);
  p.Set8(kAirborne, 1);
  SetForward(p, 0x0600, 0x0010);
  p.Set16(kVelocityY, 0x0200);
  p.Set16(kAccelerationY, 0x009C);
}
void F4_HopFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // No animation step is made in the air, so the pose from the start of the hop holds until the
  // landing.
  if (!fighters::FallingAndLanded(call, base)) return;
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 0);
  // The timer is set before the animation step on landing, as in LeapAir, so the held pose gives
  // way to the landing frames.
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}
void F4_JumpStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  SetForward(p, 0x0400, 0);
  p.Set16(kVelocityY, 0x0600);
  p.Set16(kAccelerationY, 0x0080);
  p.Set8(kAirborne, 1);
  StartAttackAnimation(call, base, kMovingAnimation);
}
void F4_JumpFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // Unlike the hop, the jump goes on animating while it is in the air.
  if (!fighters::FallingAndLanded(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, specials::field::kSubState);
  p.Set8(kAirborne, 0);
  p.Set8(specials::field::kSpecialStarted, 0);
  p.Set8(kByte1B2, 0);
  call(addr::SoundCmd_PlayCommonSound);
  // F4_LandingWait counts this byte down, so it must be loaded in the same call that advances the
  // sub-state.
  p.Set8(kRecovery, kJumpLandingPause);
  Arc(base).SetDW(1, kJumpLandingAnimation);
  call(addr::Player_SetAnimationFirst);
}
// No animation step is made here. The landing pose stays until the count ends and the player is
// reset.
void F4_LandingWait(Caller& call, uint8_t* base) {
  if (CountDown(Player(base), kRecovery)) call(addr::Player_ResetByFrameFlag);
}
void F4_Anim44Start(Caller& call, uint8_t* base) {
  StepOn(Player(base), specials::field::kSubState);
  StartAttackAnimation(call, base, kSingleAnimation);
}
void F4_CueSoundStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // The cue is taken one lower: cue 1 becomes 0 and plays sound 1, cue 2 or more plays sound 2,
  // and cue 0 becomes -1 and stays silent.
  const int8_t cue = int8_t(p.U8(specials::field::kCue) - 1);
  arc.SetDB(0, uint8_t(cue));
  if (cue >= 0) {
    arc.SetDB(0, cue == 0 ? 1 : 2);
    call(addr::SoundCmd_PlayStrengthSound);
  }
  call(p.S16(specials::field::kFrameWord) < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// The airborne attacks: a picker by strength chooses the variant and whether the opponent is caught; a
// catch enters state 0x0A, whose two chains carry the opponent down, strike it and release it.

namespace {
inline constexpr uint32_t kCatch48 = 0x8E, kCatch4A = 0x8F, kHeight = 0x0C;
inline constexpr uint8_t kCatchState = 0x0A;
inline constexpr uint16_t kAirAnimation48 = 0x48, kAirAnimation4A = 0x4A, kCatchAnimation = 0x52;
inline constexpr uint16_t kSlamAnimation = 0x54, kCatchLandingAnimation = 0x56;
inline constexpr uint32_t kCatchLeapSound = 0x01480072u, kCatchLandingSound = 0x01490073u;
inline constexpr uint32_t kCatchHitSound = 0x01180050u;
inline constexpr uint8_t kCatchPause = 12, kCatchHitTable = 0x0F, kReleaseHitTable = 12;
inline constexpr uint8_t kSlamSubState = 6;

struct AirPicker {
  // The fields cover both outcomes of a pick: the first three serve a catch, the last three a
  // normal air attack.
  uint32_t reach;          // the reach record of the catch test
  uint32_t flag;           // the routine's catch flag
  uint8_t catch_variant;
  uint8_t moving, still;   // the sub-index without a catch, moving or not
  uint8_t sound;
};
// The number after F or E in these names goes with the strength. Both records of a pair share
// reach, flag and catch variant and differ in the normal variants and perhaps the sound.
constexpr AirPicker kCatch8F1 = {3, kCatch4A, 1, 3, 1, 1};
constexpr AirPicker kCatch8F2 = {3, kCatch4A, 1, 5, 4, 2};
constexpr AirPicker kCatch8E1 = {2, kCatch48, 0, 1, 4, 1};
constexpr AirPicker kCatch8E2 = {2, kCatch48, 0, 2, 5, 2};

void PickWithoutCatch(Caller& call, uint8_t* base, uint8_t moving, uint8_t still, uint8_t sound) {
  const Player p(base);
  // Just the horizontal speed decides between moving and still; its direction and the vertical
  // speed do not matter.
  p.Set8(kSubIndex, p.U16(kVelocityX) == 0 ? still : moving);
  Arc(base).SetDB(0, sound);
  call(addr::SoundCmd_PlayStrengthSound);
}
void RunAirPicker(Caller& call, uint8_t* base, const AirPicker& picker);

void AirAttack(Caller& call, uint8_t* base, uint32_t flag, uint16_t animation, void (*pick)(Caller&, uint8_t*)) {
  const Player p(base);
  // The flag is cleared before the picker runs, because the picker sets it but does not clear it.
  // A leftover from an earlier attack would otherwise read as a new catch.
  p.Set8(flag, 0);
  pick(call, base);
  if (p.U8(flag) != 0) {
    // A catch replaces the attack: the player enters state 0x0A with both lower state bytes at 0,
    // so the catch chain begins with its first handler. The answer -1 sets this apart from the 1
    // of a normal air attack.
    p.Set8(specials::field::kState, kCatchState);
    p.Set8(specials::field::kSubState, 0);
    p.Set8(specials::field::kSubSubState, 0);
    Answer(base, -1);
    return;
  }
  StartAttackAnimation(call, base, animation);
  Answer(base, 1);
}

// The facing turned by the stick at a catch: a direction of 0x0B held without bit 0x02.
void FaceByStick(const Player& p) {
  const uint8_t stick = uint8_t(p.U16(kStickInput));
  // Stick 0x0001 or 0x0008 turns the player, 0x000A does not because bit 1 is held, and 0x0004
  // lies outside the mask. The hit pause is started and the side recorded in either case.
  if ((stick & 0x0B) != 0 && (stick & 0x02) == 0) p.Set8(kFacing, uint8_t(p.U8(kFacing) ^ 1));
  p.Set8(kHitPause, kCatchPause);
  p.Copy8(kRecordedSide, kFacing);
}
void ReleaseOpponent(Caller& call, uint8_t* base, uint32_t how) {
  Arc arc(base);
  // D0 carries the kind of release, 0 from F4_CatchRelease and 8 from F4_CatchLeapHold.
  arc.SetDL(0, how);
  arc.SetDB(1, Player(base).U8(kFacing));
  arc.SetDB(2, kReleaseHitTable);
  call(addr::Opponent_EnterState20);
}
}  // namespace

// The height test also stands at an address of its own, where the attack modules call it.
void AirThrowHeightTest(uint8_t* base) {
  const Player p(base);
  const uint16_t h = uint16_t(p.U16(kHeight) - 0x28);
  // The limit is higher while falling. Rising, height 0x47 gives 0x1F and answers 0, while 0x48
  // gives 0x20 and answers 1; falling, the same step lies at 0x58.
  const uint16_t limit = p.S16(kVelocityY) >= 0 ? 0x20 : 0x30;
  Answer(base, h >= limit ? 1 : 0);
}

void F4_AirHeightTest([[maybe_unused]] Caller& call, uint8_t* base) { AirThrowHeightTest(base); }

namespace {
void RunAirPicker(Caller& call, uint8_t* base, const AirPicker& picker) {
  const Player p(base);
  Arc arc(base);
  F4_AirHeightTest(call, base);
  // The height answer arrives in D0 and has to be read before D0 is reused for the reach number.
  // The directions come from D6, which AttackStart loaded with the input word.
  if (arc.DL(0) != 0 && Directions(arc, 0x0007) != 0) {
    arc.SetDL(0, picker.reach);
    call(addr::Player_ReachCheckMode1);
    if (arc.FR() != 0) {
      // The sub-index is kept for the catch handlers, whose animation start uses it. No attack
      // sound is played on this path.
      p.Set8(kSubIndex, picker.catch_variant);
      p.Set8(picker.flag, 1);
      return;
    }
  }
  PickWithoutCatch(call, base, picker.moving, picker.still, picker.sound);
}
}  // namespace

// Strength 0 has no reach test and leaves the flag clear, so the weakest air attack cannot catch.
void F4_AirPickStrength0(Caller& call, uint8_t* base) { PickWithoutCatch(call, base, 2, 0, 0); }
void F4_AirPickCatch8F1(Caller& call, uint8_t* base) { RunAirPicker(call, base, kCatch8F1); }
void F4_AirPickCatch8F2(Caller& call, uint8_t* base) { RunAirPicker(call, base, kCatch8F2); }
void F4_AirPickCatch8E1(Caller& call, uint8_t* base) { RunAirPicker(call, base, kCatch8E1); }
void F4_AirPickCatch8E2(Caller& call, uint8_t* base) { RunAirPicker(call, base, kCatch8E2); }

// The picker of strength +0x187: through the table of the game's data for the routine of animation 0x4A,
// through the file's own for that of animation 0x48.
namespace {
constexpr SwitchTable kAirPickers4A = {specials::field::kStrength, 0x83A2EDA4u, 3};
constexpr HostTable<3> kAirPickers48 = {F4_AirPickStrength0, F4_AirPickCatch8E1, F4_AirPickCatch8E2};
}  // namespace
void F4_AirAttackSelect4A(Caller& call, uint8_t* base) {
  // The flag given here must be the one that the pickers of this table set, since AirAttack tests
  // that flag to see whether a catch took place.
  AirAttack(call, base, kCatch4A, kAirAnimation4A,
            [](Caller& c, uint8_t* b) { fighters::DispatchState(c, b, kAirPickers4A); });
}
void F4_AirAttackSelect48(Caller& call, uint8_t* base) {
  AirAttack(call, base, kCatch48, kAirAnimation48,
            [](Caller& c, uint8_t* b) { RunByState(c, b, specials::field::kStrength, kAirPickers48); });
}

void F4_CatchHoldStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  FaceByStick(p);
  // An upward speed is cut to zero so that the pair starts to drop at once. A downward speed is
  // kept, and the horizontal speed is removed in either case.
  if (p.S16(kVelocityY) >= 0) p.Set16(kVelocityY, 0);
  p.Set16(kVelocityX, 0);
  StartAttackAnimation(call, base, kCatchAnimation);
  call(addr::CurObj_AccelerateAndMove);
}
void F4_CatchDescend(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  // The handler repeats until the landing. The move comes before this test, so touching the ground
  // is noticed in the same call.
  if (!fighters::Landed(call, base)) return;
  StepOn(Player(base), specials::field::kSubState);
  attacks::AnimateFirst(call, base, kCatchLandingAnimation, Width::Word);
  ObjectSound(call, base, kCatchLandingSound);
}
void F4_CatchImpact(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubState);
  p.Set8(kHitPause, kCatchPause);
  // The opponent gets the same pause as the player, so both stand still together at the impact.
  vela::Store8(base, p.Opponent() + kHitPause, kCatchPause);
  arc.SetDL(0, kCatchState);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDB(2, kCatchHitTable);
  arc.SetDB(3, 2);
  // The horizontal value is 16 here, much less than the 128 of the ground throw, and again follows
  // the facing.
  arc.SetDW(4, p.U8(kFacing) == 0 ? uint16_t(-16) : uint16_t(16));
  arc.SetDW(5, 0x3C);
  arc.SetDL(6, kCatchHitSound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}
void F4_CatchRelease(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  if (Player(base).S16(specials::field::kFrameWord) >= 0) return;
  // The opponent is released before the player changes state, while the player's facing is still
  // the one from the catch.
  ReleaseOpponent(call, base, 0);
  call(addr::Player_EnterState4);
}
void F4_CatchLandingSlam(Caller& call, uint8_t* base) {
  // Sets the sub-state directly instead of stepping it. Value 6 is the fourth entry of
  // kSecondCatch, F4_StepThenEnd, so the chain jumps there from any earlier step.
  Player(base).Set8(specials::field::kSubState, kSlamSubState);
  attacks::AnimateFirst(call, base, kSlamAnimation, Width::Word);
}
void F4_CatchLeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, specials::field::kSubState);
  FaceByStick(p);
  StartAttackAnimation(call, base, kCatchAnimation);
  ObjectSound(call, base, kCatchLeapSound);
  call(addr::CurObj_AccelerateAndMove);
  // The landing is tested already on the first call. The velocity is not touched in this chain, so
  // a catch made low on the way down may reach the ground straight away.
  if (fighters::FallingAndLanded(call, base)) F4_CatchLandingSlam(call, base);
}
void F4_CatchLeapHold(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // The opponent is let go on the last frame of the hold. The move and landing test below still
  // run in that call, and a landing then overrides the sub-state just stepped.
  if (p.S16(specials::field::kFrameWord) < 0) {
    StepOn(p, specials::field::kSubState);
    ReleaseOpponent(call, base, 8);
  }
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) F4_CatchLandingSlam(call, base);
}
void F4_CatchFall(Caller& call, uint8_t* base) {
  // Falls without stepping the animation, and hands over to state 4 on the call that lands.
  call(fighters::FallingAndLanded(call, base) ? addr::Player_EnterState4 : addr::CurObj_AccelerateAndMove);
}

// The scripted sequences: the random-variant start of the sub-sub-state machine, and the walk to a target
// (the opponent or its companion object) that ends in a catch with three linked objects.

namespace {
inline constexpr uint32_t kTargetChoice = 0x9A, kSequenceFlag = 0x1A0, kRank = 0x39C, kWalkTable = 0x30;
inline constexpr uint32_t kApproach = 0x85, kDirection = 0x11, kContact = 0x48, kObjectState = 0x02;
inline constexpr uint32_t kOpponentVersion = 0x382, kOpponentExtra = 0x3C1, kOpponentFighter = 0x39D;
inline constexpr uint32_t kCompanion = 0xE2, kX = 0x08;
inline constexpr uint32_t kRamSequence = 0x593, kRamRank = 0x6DB, kRamSkip = 0x3AB, kRamApproach = 0x497;
inline constexpr uint8_t kApproachRuns = 2, kSkipFighter = 8;
inline constexpr uint32_t kApproachWalk = 0x83A2ED6Cu, kCatchLatch = 0x83C19C42u;
inline constexpr uint16_t kVariantAnimation = 0x50, kCatchTargetAnimation = 0x58;
// Each pattern has one bit for each of 16 random values, and a set bit means variant 0. 0x5555
// gives it 8 times in 16, 0x1110 gives it 3 times, and 0xEEEF, its complement, 13 times.
inline constexpr uint16_t kPatternFrozen = 0x5555, kPatternAhead = 0x1110, kPatternBehind = 0xEEEF;
inline constexpr uint32_t kLinkSlots[] = {0x2C6, 0x2C8, 0x2CA};
inline constexpr uint8_t kLinkKinds[] = {0x0D, 0x0B, 0x0C};
inline constexpr uint8_t kLinkType = 0x25, kLinkLayer = 6;
namespace link {
inline constexpr uint32_t kActive = 0x00, kX = 0x08, kY = 0x0C, kLayer = 0x10, kFacing = 0x12, kType = 0x20;
inline constexpr uint32_t kKind = 0x21, kOwner = 0x28, kTargetHeld = 0x46;
}  // namespace link

// The difference is read as a signed byte, so a positive result means that the player's value is
// above the one in work RAM.
int8_t RankAhead(const Player& p) { return int8_t(p.U8(kRank) - p.Ram8(kRamRank)); }
// The target of the walk: the opponent, or its companion object when the player chose that.
uint32_t Target(uint8_t* base) {
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  if (p.U8(kTargetChoice) == 0) return opponent;
  // The companion is stored as a 16-bit offset into work RAM, so the base of that RAM must be
  // added before the result can be used like the opponent's address.
  return arcade::work_ram::Base(base) + vela::Load16(base, opponent + kCompanion);
}
}  // namespace

void F4_RandomVariantStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, specials::field::kSubSubState);
  p.Set8(kSequenceFlag, 1);
  p.SetRam8(kRamSequence, 1);
  if (RankAhead(p) > 0) {
    const uint32_t opponent = p.Opponent();
    if (vela::Load8(base, opponent + kOpponentVersion) == 0) {
      p.Set8(kTargetChoice, vela::Load8(base, opponent + kOpponentExtra));
      if ((p.U8(kTargetChoice) != 0 || vela::Load8(base, opponent + kOpponentFighter) == kSkipFighter) &&
          p.Ram8(kRamSkip) != 0) {
        // This second step passes over F4_CueSound47, taking the sub-sub-state from 0 to 4, where
        // F4_StepThenEnd stands. No animation is started on this path.
        StepOn(p, specials::field::kSubSubState);
        return;
      }
    }
  }
  call(addr::Arcade_RandomByte);
  // Keeps the low four bits, giving 0 to 15, so that the shift below always picks a bit inside the
  // 16-bit pattern.
  const uint8_t r = arc.DB(0) & 0x0F;
  const uint16_t pattern = p.Ram8(ram::kStageFlag) != 0 ? kPatternFrozen
                           : RankAhead(p) > 0           ? kPatternAhead
                                                        : kPatternBehind;
  attacks::Animate(call, base, kVariantAnimation, ((pattern >> r) & 1) != 0 ? 0 : 1);
}

void F4_TargetApproachStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kApproach);
  p.Set8(kFacing, 0);
  // The sign of the 16-bit difference gives the side. With the player at 0x0100 and the target at
  // 0x0180 it is negative, so the facing becomes 1.
  if (int16_t(p.U16(kX) - vela::Load16(base, Target(base) + kX)) < 0) p.Set8(kFacing, 1);
  p.Copy8(kDirection, kFacing);
  // F4_TargetApproachCatch moves the player through CurObj_MoveByOwnTable, so the walk table has
  // to be installed before that handler runs.
  p.Set32(kWalkTable, kApproachWalk);
  attacks::Animate(call, base, 0, 0);
  call(addr::CurObj_StepAnimation);
}

void F4_TargetApproachCatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_MoveByOwnTable);
  const uint32_t target = Target(base);
  // The contact bit is chosen by the facing, 0x02 for facing 1 and 0x01 for facing 0. Contact on
  // that side ends the walk even if the target is not yet near.
  const bool touching = (p.U8(kContact) & (p.U8(kFacing) != 0 ? 0x02 : 0x01)) != 0;
  // Adding 0x30 turns a range on both sides into one unsigned comparison. A difference of -0x30
  // gives 0 and +0x30 gives 0x60, both near enough; -0x31 wraps to 0xFFFF and counts as far.
  const uint16_t gap = uint16_t(p.U16(kX) - vela::Load16(base, target + kX) + 0x30);
  if (!touching && gap > 0x60) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kApproach);
  for (std::size_t i = 0; i < 3; ++i) {
    call(addr::Obj_AllocFromList6D8);
    // When the pool has no object left the loop stops with those already made. The approach has
    // been stepped on before the loop, so the sequence continues with fewer objects.
    if (arc.FR() == 0) break;
    const uint32_t obj = arc.A(4);
    vela::Store8(base, obj + link::kActive, 1);
    vela::Store8(base, obj + link::kType, kLinkType);
    vela::Store8(base, obj + link::kKind, kLinkKinds[i]);
    vela::Store8(base, obj + link::kLayer, kLinkLayer);
    // The first object starts at the player's position and has the target as its owner. The other
    // two start at zero and belong to the player.
    vela::Store16(base, obj + link::kX, i == 0 ? p.U16(kX) : 0);
    vela::Store16(base, obj + link::kY, i == 0 ? p.U16(kHeight) : 0);
    vela::Store16(base, obj + link::kOwner, uint16_t(i == 0 ? target : p.at()));
    if (i == 0) {
      vela::Store8(base, obj + link::kFacing, p.U8(kFacing));
      // Reads the target's state, so it must come before the companion's state is overwritten with
      // 6 further down.
      vela::Store8(base, obj + link::kTargetHeld, vela::Load8(base, target + kObjectState) == 4 ? 0 : 1);
    }
    // The player keeps the 16-bit work RAM offset of each object, one slot per object, in the
    // order of their kinds.
    p.Set16(kLinkSlots[i], uint16_t(obj));
    if (i == 0) {
      if (p.U8(kTargetChoice) != 0) vela::Store8(base, target + kObjectState, 6);
      // Cleared together with the first object, so it stays untouched when no object could be
      // allocated at all.
      vela::Store8(base, GA(kCatchLatch), 0);
    }
  }
  p.Set16(kHeight, uint16_t(p.U16(kHeight) - 6));
  attacks::Animate(call, base, kCatchTargetAnimation, 0);
  call(addr::CurObj_StepAnimation);
}

void F4_CueSound47(Caller& call, uint8_t* base) {
  if (Player(base).U8(specials::field::kCue) != 0) ObjectSound(call, base, 0x00470047u);
  call(addr::CurObj_StepAnimation);
}

// The ending handlers: the last frame hands the player back, in the call that shows it or one call later.
void F4_StepThenEnd(Caller& call, uint8_t* base) {
  // The animation is stepped before the test, so the call that reaches the last frame also resets
  // the player.
  call(addr::CurObj_StepAnimation);
  if (Player(base).S16(specials::field::kFrameWord) < 0) call(addr::Player_ResetByFrameFlag);
}
void F4_EndOrStep(Caller& call, uint8_t* base) {
  // The test comes before the step, so the last frame stays for one more call. Just the first byte
  // of the frame word is read, since its top bit is the one needed.
  call(int8_t(Player(base).U8(specials::field::kFrameWord)) < 0 ? addr::Player_ResetByFrameFlag
                                                                : addr::CurObj_StepAnimation);
}

// The sub-state and strength dispatchers over their tables of the game's data (entry = byte / 2).
namespace {
using fighters::DispatchState;
constexpr uint32_t kStrength = specials::field::kStrength, kSub = specials::field::kSubState;
// Each record gives the selector byte, the table address and the number of entries. An entry takes
// 4 bytes: the third table, with 3 entries at 0x83A2EDC0, ends at 0x83A2EDCC, where the next one
// begins.
constexpr SwitchTable kSubStateTables[] = {
    {kSub, 0x83A2EDB0u, 2}, {kSub, 0x83A2EDB8u, 2}, {kSub, 0x83A2EDC0u, 3}, {kSub, 0x83A2EDCCu, 3},
    {kSub, 0x83A2EDD8u, 3}, {kSub, 0x83A2EDE4u, 3}, {kSub, 0x83A2EDF0u, 3}, {kSub, 0x83A2EDFCu, 2},
    {kSub, 0x83A2EE04u, 2}, {kSub, 0x83A2EE0Cu, 2}, {kSub, 0x83A2EE14u, 2}, {kSub, 0x83A2EE1Cu, 2},
    {kSub, 0x83A2EE24u, 2}};
// These four tables follow one another, 12 bytes each, and the last ends at 0x83A2EDA4, where the
// table of kAirPickers4A starts.
constexpr SwitchTable kStrengthTables[] = {
    {kStrength, 0x83A2ED74u, 3}, {kStrength, 0x83A2ED80u, 3}, {kStrength, 0x83A2ED8Cu, 3},
    {kStrength, 0x83A2ED98u, 3}};
}  // namespace
void F4_SubStateDispatchA(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[0]); }
void F4_SubStateDispatchB(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[1]); }
void F4_SubStateDispatchC(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[2]); }
void F4_SubStateDispatchD(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[3]); }
void F4_SubStateDispatchE(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[4]); }
void F4_SubStateDispatchF(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[5]); }
void F4_SubStateDispatchG(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[6]); }
void F4_SubStateDispatchH(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[7]); }
void F4_SubStateDispatchI(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[8]); }
void F4_SubStateDispatchJ(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[9]); }
void F4_SubStateDispatchK(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[10]); }
void F4_SubStateDispatchL(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[11]); }
void F4_SubStateDispatchM(Caller& call, uint8_t* base) { DispatchState(call, base, kSubStateTables[12]); }
void F4_StrengthDispatchA(Caller& call, uint8_t* base) { DispatchState(call, base, kStrengthTables[0]); }
void F4_StrengthDispatchB(Caller& call, uint8_t* base) { DispatchState(call, base, kStrengthTables[1]); }
void F4_StrengthDispatchC(Caller& call, uint8_t* base) { DispatchState(call, base, kStrengthTables[2]); }
void F4_StrengthDispatchD(Caller& call, uint8_t* base) { DispatchState(call, base, kStrengthTables[3]); }

// The move-state dispatchers whose tables the file keeps itself: move 0 runs the launch and the recovery,
// move 2 the start, the flight and the end of the landing animation.
namespace {
constexpr HostTable<2> kMove0Steps = {F4_ProjectileLaunch, F4_ProjectileRecovery};
// The plain landing of F4_LeapAir keeps the leap's own animation running, and F4_StepThenEnd plays
// it out.
constexpr HostTable<3> kMove2Steps = {F4_LeapStart, F4_LeapAir, F4_StepThenEnd};
}  // namespace
void F4_SubStateDispatchN(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kMove0Steps);
}
void F4_SubStateDispatchO(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kMove2Steps);
}

// The dispatchers of the catch chains (state 0x0A), the scripted sequences and the approach, over tables
// the file keeps itself in the order the handlers advance their byte; the approach runs only while the work
// RAM byte +0x497 is 2.
namespace {
constexpr HostTable<4> kFirstCatch = {F4_CatchHoldStart, F4_CatchDescend, F4_CatchImpact, F4_CatchRelease};
// F4_CatchLandingSlam enters this table by position with sub-state 6, so the fourth entry has to
// remain the ending handler.
constexpr HostTable<4> kSecondCatch = {F4_CatchLeapStart, F4_CatchLeapHold, F4_CatchFall, F4_StepThenEnd};
constexpr HostTable<3> kJump = {F4_JumpStart, F4_JumpFlight, F4_LandingWait};
// F4_RandomVariantStart can step twice and land on the third entry, so the order here cannot
// change without changing that handler.
constexpr HostTable<3> kVariantSteps = {F4_RandomVariantStart, F4_CueSound47, F4_StepThenEnd};
constexpr HostTable<3> kApproachSteps = {F4_TargetApproachStart, F4_TargetApproachCatch, F4_CueSound47};
}  // namespace
void F4_SubStateDispatchP(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kFirstCatch);
}
void F4_SubStateDispatchQ(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubState, kSecondCatch);
}
void F4_SubStateDispatchR(Caller& call, uint8_t* base) { RunByState(call, base, specials::field::kSubState, kJump); }
void F4_SubSubStateDispatch(Caller& call, uint8_t* base) {
  RunByState(call, base, specials::field::kSubSubState, kVariantSteps);
}
void F4_ApproachDispatch85(Caller& call, uint8_t* base) {
  // While the byte has another value the approach is frozen: its state byte is kept, and the walk
  // resumes at the same step.
  if (Player(base).Ram8(kRamApproach) != kApproachRuns) return;
  RunByState(call, base, kApproach, kApproachSteps);
}

// The attack entries: a newly pressed attack button records the posture, counts the action and calls the
// chooser of the button kind (the strength dispatchers on the ground, the airborne attacks in the air).
namespace {
// The button kind, halved, selects the entry. Each table belongs to one posture, and for posture 4
// the entries are the airborne attacks themselves.
constexpr HostTable<2> kStarts0 = {F4_StrengthDispatchA, F4_StrengthDispatchB};
constexpr HostTable<2> kStarts2 = {F4_StrengthDispatchC, F4_StrengthDispatchD};
constexpr HostTable<2> kStarts4 = {F4_AirAttackSelect48, F4_AirAttackSelect4A};
template <std::size_t N>
void AttackStart(Caller& call, uint8_t* base, uint8_t posture, const HostTable<N>& choosers) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(specials::field::kPosture, posture);
  // D6 is the channel by which the choosers and air pickers receive the directions held at the
  // press. It has to be loaded before the dispatch, since they narrow it in place.
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  RunByState(call, base, specials::field::kKind, choosers);
}
void AttackEntry(Caller& call, uint8_t* base, void (*start)(Caller&, uint8_t*)) {
  call(addr::Player_ReadAttackButton);
  // Zero or a negative answer means no new press, and then neither the posture nor the action
  // count changes.
  if (Arc(base).FR() <= 0) return;
  start(call, base);
}
}  // namespace
// The posture values go up in steps of 2 because F4_AttackState later halves the same byte to
// index kPostureStates.
void F4_AttackStart0(Caller& call, uint8_t* base) { AttackStart(call, base, 0, kStarts0); }
void F4_AttackStart2(Caller& call, uint8_t* base) { AttackStart(call, base, 2, kStarts2); }
void F4_AttackStart4(Caller& call, uint8_t* base) { AttackStart(call, base, 4, kStarts4); }
void F4_AttackEntry0(Caller& call, uint8_t* base) { AttackEntry(call, base, F4_AttackStart0); }
void F4_AttackEntry2(Caller& call, uint8_t* base) { AttackEntry(call, base, F4_AttackStart2); }
void F4_AttackEntry4(Caller& call, uint8_t* base) { AttackEntry(call, base, F4_AttackStart4); }

// The attack state routine and its dispatchers by button kind and by sub-index. Which attack state
// routine serves which sub-index is the game's table data that no description gives: the sub-index
// tables hold no routine yet, so a sub-index dispatcher runs nothing.
namespace {
inline constexpr std::size_t kSubIndexes = 11;  // the sub-indexes the choosers write: 0 to 10
constexpr HostTable<kSubIndexes> kNoSubIndexRoutines = {};

// One entry per sub-index value (the value itself, not value / 2).
void RunBySubIndex(Caller& call, uint8_t* base, const HostTable<kSubIndexes>& table) {
  const uint8_t value = Player(base).U8(kSubIndex);
  Arc(base).SetDB(0, value);
  // The bound is tested before the table is read, so a sub-index above 10 runs nothing. D0 has
  // received the value by then in either case.
  if (value < kSubIndexes && table[value] != nullptr) table[value](call, base);
}
}  // namespace
void F4_DispatchBySubIndexA(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kNoSubIndexRoutines); }
void F4_DispatchBySubIndexB(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kNoSubIndexRoutines); }
void F4_DispatchBySubIndexC(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kNoSubIndexRoutines); }
void F4_DispatchBySubIndexD(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kNoSubIndexRoutines); }
void F4_DispatchBySubIndexE(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kNoSubIndexRoutines); }
namespace {
constexpr HostTable<2> kKindsA = {F4_DispatchBySubIndexA, F4_DispatchBySubIndexB};
constexpr HostTable<2> kKindsB = {F4_DispatchBySubIndexC, F4_DispatchBySubIndexD};
}  // namespace
void F4_DispatchByKindA(Caller& call, uint8_t* base) { RunByState(call, base, specials::field::kKind, kKindsA); }
void F4_DispatchByKindB(Caller& call, uint8_t* base) { RunByState(call, base, specials::field::kKind, kKindsB); }
namespace {
// Postures 0 and 2 go through the button kind first; posture 4 goes straight to its sub-index.
constexpr HostTable<3> kPostureStates = {F4_DispatchByKindA, F4_DispatchByKindB, F4_DispatchBySubIndexE};
}  // namespace
void F4_AttackState(Caller& call, uint8_t* base) {
  // During a hit pause the attack does not advance at all, so animation, movement and cues stop
  // together.
  if (HitPauseHolds(base)) return;
  RunByState(call, base, specials::field::kPosture, kPostureStates);
}

// The special-move state routine: the hit pause, or the running move by the move byte. The super move
// (move 4) has no program in this file yet; its entry runs nothing.
namespace {
constexpr HostTable<3> kMoves = {F4_SubStateDispatchN, F4_SubStateDispatchO, nullptr};
}  // namespace
void F4_SpecialMoveState(Caller& call, uint8_t* base) {
  if (HitPauseHolds(base)) return;
  RunByState(call, base, field::kMove, kMoves);
}

// The pause-gated dispatchers at the head of the file, each with its table of the game's data.

namespace {
constexpr SwitchTable kPauseAETableA = {specials::field::kSubState, 0x83A2EC70u, 5};
constexpr SwitchTable kPauseAETableB = {specials::field::kSubState, 0x83A2EC84u, 5, Selector::Word, true};
constexpr SwitchTable kPostures = {specials::field::kPosture, 0x83A2EC98u, 2};
constexpr SwitchTable kReleaseLatchTable = {specials::field::kSubState, 0x83A2ECA0u, 8};
constexpr SwitchTable kMoves86 = {field::kCmd86, 0x83A2ECC0u, 7};

void PauseAE(Caller& call, uint8_t* base, const SwitchTable& table) {
  const Player p(base);
  const uint8_t pause = p.U8(field::kPauseAE);
  if (pause != 0) {
    // The call that brings the pause to 0 still returns. A pause of 1 therefore skips one call,
    // and a pause of 3 skips three.
    p.Set8(field::kPauseAE, uint8_t(pause - 1));
    return;
  }
  DispatchState(call, base, table);
}

void AttackStateB(Caller& call, uint8_t* base) {
  if (HitPauseHolds(base)) return;
  DispatchState(call, base, kPostures);
}

// The hit pause counted down, its copy kept while it runs; the frame it runs out already dispatches.
void PauseDispatch86(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t pause = p.U8(kHitPause);
  if (pause != 0) {
    // Unlike in PauseAE, the call that reaches 0 goes on to the dispatch, so a pause of 3 skips
    // two calls and a pause of 1 skips none. The copy is written just for nonzero values and
    // therefore ends at 1.
    const uint8_t left = uint8_t(pause - 1);
    p.Set8(kHitPause, left);
    if (left != 0) {
      p.Set8(field::kPauseCopy, left);
      return;
    }
  }
  DispatchState(call, base, kMoves86);
}
}  // namespace

void F4_PauseAEDispatchA(Caller& call, uint8_t* base) { PauseAE(call, base, kPauseAETableA); }
void F4_PauseAEDispatchB(Caller& call, uint8_t* base) { PauseAE(call, base, kPauseAETableB); }

void F4_ReleaseLatchDispatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // A nonzero round result sets the latch without waiting for the buttons to be let go.
  if (p.Ram8(ram::kRoundResult) != 0) {
    p.Set8(field::kReleaseLatch, 1);
  } else if (p.U8(field::kReleaseLatch) == 0) {
    // The mask byte is sign-extended to 16 bits before use: 0x10 stays 0x0010, but 0x80 becomes
    // 0xFF80 and so covers the whole upper half of the input word too.
    arc.SetDW(2, uint16_t(p.U16(kButtons) & uint16_t(int16_t(int8_t(p.U8(field::kLatchMask))))));
    // The latch is set once none of the masked buttons is held. It is not cleared here, so
    // pressing them again later changes nothing, and the dispatch below runs whether or not it is
    // set.
    if (arc.DW(2) == 0) p.Set8(field::kReleaseLatch, 1);
  }
  DispatchState(call, base, kReleaseLatchTable);
}

// The press-repeat attack routines of the file.
namespace {
// The first value is a button bit, the same as the lightest lower or upper button above, and the
// last is the animation group of the attack.
constexpr PressRepeat kRepeat40 = {0x0010, false, true, false, 0x40};
constexpr PressRepeat kRepeat42 = {0x0100, true, false, false, 0x42};
constexpr PressRepeat kRepeat44 = {0x0010, false, false, false, 0x44};
constexpr PressRepeat kRepeat46 = {0x0100, true, false, true, 0x46};
}  // namespace
void F4_PressRepeat40(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat40); }
void F4_PressRepeat42(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat42); }
void F4_PressRepeat44(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat44); }
void F4_PressRepeat46(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat46); }

}  // namespace guest::fighters::specials::f4

namespace guest {
// Binds the routines that are reached by address. UpdateState83 has to be bound under
// CurObj_UpdateState83, because the +0x80 machine calls it by that address and not directly.
PUGIL_FIGHTER_ROUTINE(F4_AttackStateB, fighters::specials::f4::AttackStateB)
PUGIL_FIGHTER_ROUTINE(F4_PauseDispatch86, fighters::specials::f4::PauseDispatch86)
PUGIL_FIGHTER_ROUTINE(CurObj_UpdateState83, fighters::specials::f4::UpdateState83)
PUGIL_FIGHTER_LEAF(CurObj_AirThrowHeightTest, fighters::specials::f4::AirThrowHeightTest)
}  // namespace guest
