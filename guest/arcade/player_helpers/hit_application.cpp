// The hits that the move programs land without a contact test: the spark and the sound, the damage taken
// from the opponent's vitality or kept pending, the follow-up task, the knock-out with the winner's record,
// the stun count, and the opponent forced into its hit state (20) or its held state (14); the blows of a
// throw, and the thrower placed on the held opponent frame by frame.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/hit_damage/hit_spark.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_hit_detail {

// Guest data of the hit routines.
constexpr uint32_t kAlternativeMark = 0x83C19F90u;  // byte: a knock-out with bit 7 also marks +0x2C2
constexpr uint32_t kKnockedOut = 0x83C19F91u;       // byte: this hit knocked out
constexpr uint32_t kVariedDamage = 0x83C19F94u;     // byte: the randomised damage
// Player_ApplyHitC zeroes this on entry and fills it once the damage is computed, so a hit whose
// damage was skipped leaves 0 here.
constexpr uint32_t kDamageDealt = 0x83C19F98u;      // word
constexpr uint32_t kHitCodeLow = 0x83C19F9Du;       // byte: the low byte of the caller's hit code
constexpr uint32_t kLethalTask = 0x83C19FA0u;       // word
constexpr uint32_t kPlacementTables = 0x83B3D740u;  // long

// Player fields.
constexpr uint32_t kTopState = 0x02, kState = 0x03, kSubState = 0x04, kSubSubState = 0x05, kX = 0x08, kY = 0x0C;
constexpr uint32_t kFacing = 0x12, kAnimFrame = 0x1C, kVitality = 0x2C, kVitalitySecond = 0x2E, kHitStop = 0x47;
constexpr uint32_t kHeldGate = 0x49, kHeldByte4B = 0x4B, kDirection = 0x54, kHeldByte55 = 0x55, kHitKind = 0x76;
constexpr uint32_t kPendingDamage = 0x78, kPendingTask = 0x7A, kDizzy = 0x123, kMove124 = 0x124, kMark144 = 0x144;
constexpr uint32_t kQueuedHit = 0x150, kMove18B = 0x18B, kMove190 = 0x190, kMove1F0 = 0x1F0, kMark1F1 = 0x1F1;
constexpr uint32_t kHeldBlow = 0x286, kHeldBlowMode = 0x2BD, kWinMark = 0x2C2, kSide = 0x381, kFighter = 0x39D;
constexpr uint32_t kOpponent = 0x39E, kExtraFighter = 0x3C1;
// The frame's placement row.
constexpr uint32_t kFramePlacement = 0x10;

// Work RAM.
constexpr uint32_t kNoDamage3C9 = 0x3C9, kFreeze = 0x496, kNoTask = 0x555, kNoDamage55A = 0x55A;
constexpr uint32_t kNoCompute = 0x584, kWinner = 0x5A4, kDrawOrder = 0x3A7;

constexpr uint8_t kHitState = 20, kHeldState = 14, kHeldValue = 16, kHeldDizzyValue = 18, kKnockedOutTop = 4;
constexpr uint8_t kKindKeepsZero = 16, kHitStopFrames = 12, kExtraSelector = 16;
constexpr uint32_t kEventBlow = 1, kEventKnockOut = 6;
constexpr uint32_t kHeldAnimation = 62;

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
uint16_t U16(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load16(base, object + field); }
void Put8(uint8_t* base, uint32_t object, uint32_t field, uint8_t v) { vela::Store8(base, object + field, v); }
void Put16(uint8_t* base, uint32_t object, uint32_t field, uint16_t v) { vela::Store16(base, object + field, v); }
bool RamSet(uint8_t* base, uint32_t field) { return vela::Load8(base, Arc(base).A(5) + field) != 0; }

// A3 = the opponent: work RAM + the attacker's opponent offset.
uint32_t TakeOpponent(uint8_t* base) {
  Arc arc(base);
  const uint32_t opponent = arc.A(5) + U16(base, arc.A(6), kOpponent);
  // A3 stays set for later calls: Opponent_DeferHitDamage takes the opponent from A3 and does not
  // work it out again.
  arc.SetA(3, opponent);
  return opponent;
}

// The follow-up task (D0.w, D1.w = a side index) pushed to the task ring.
void QueueTask(Caller& call, uint8_t* base, uint16_t task, uint8_t side) {
  Arc arc(base);
  arc.SetDW(0, task);
  arc.SetDL(1, side);
  call(addr::TaskQueue_Push);
}

// Both words wrap at 16 bits and their sign tells a knock-out: 10 less 25 is stored as 0xFFF1,
// which reads as -15. An amount passed negated gives vitality back.
void TakeVitality(uint8_t* base, uint32_t opponent, uint16_t amount) {
  Put16(base, opponent, kVitality, uint16_t(U16(base, opponent, kVitality) - amount));
  Put16(base, opponent, kVitalitySecond, uint16_t(U16(base, opponent, kVitalitySecond) - amount));
}
void SetVitality(uint8_t* base, uint32_t opponent, uint16_t value) {
  Put16(base, opponent, kVitality, value);
  Put16(base, opponent, kVitalitySecond, value);
}

void RaiseEvent(Caller& call, uint8_t* base, uint32_t opponent, uint32_t level) {
  call(addr::EventFlag_Raise, {U8(base, opponent, kSide), level});
}

// The opponent's state bytes.
void EnterState(uint8_t* base, uint32_t opponent, uint8_t state) {
  Put8(base, opponent, kState, state);
  Put8(base, opponent, kSubState, 0);
  Put8(base, opponent, kSubSubState, 0);
}
// The held state with the value of its two bytes.
void EnterHeld(uint8_t* base, uint32_t opponent, uint8_t value) {
  EnterState(base, opponent, kHeldState);
  Put8(base, opponent, kHeldByte4B, value);
  Put8(base, opponent, kHeldByte55, value);
  Put8(base, opponent, kHeldGate, 0);
}

// D0.b = the opponent's two marks ORed; both cleared.
uint8_t TakeMarks(uint8_t* base, uint32_t opponent) {
  // The marks are read before they are cleared, so they count for one hit; a non-zero result makes
  // the callers skip Opponent_TallyHit.
  const uint8_t marks = uint8_t(U8(base, opponent, kMark144) | U8(base, opponent, kMark1F1));
  Arc(base).SetDB(0, marks);
  Put8(base, opponent, kMark144, 0);
  Put8(base, opponent, kMark1F1, 0);
  return marks;
}

bool WinningCode(uint8_t* base) { return int8_t(vela::Load8(base, GA(kHitCodeLow))) < 0; }
// The side is stored plus one: side 0 is recorded as 1 and side 1 as 2.
void RecordWinner(uint8_t* base, uint32_t attacker) {
  vela::Store8(base, Arc(base).A(5) + kWinner, uint8_t(U8(base, attacker, kSide) + 1));
}

}  // namespace player_hit_detail

// Puts the opponent in state 14 without touching its vitality. Expects the attacker in A6, work
// RAM in A5 and the direction in D1.b; a dizzy opponent gets 18 in the two held bytes in place of
// 16.
PPC_FUNC(Opponent_EnterHeldState) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Opponent_EnterHeldState);
  Arc arc(base);
  const uint32_t opponent = d::TakeOpponent(base);
  d::EnterHeld(base, opponent, d::kHeldValue);
  arc.SetFA(0);
  if (d::U8(base, opponent, d::kDizzy) != 0) {
    d::Put8(base, opponent, d::kHeldByte4B, d::kHeldDizzyValue);
    d::Put8(base, opponent, d::kHeldByte55, d::kHeldDizzyValue);
  }
  d::Put8(base, opponent, d::kDirection, arc.DB(1));
  call.Tail(addr::Catch_Release);
}

// Lands a full hit at once. The entry routines must have set kVariedDamage and kAlternativeMark
// first, because both are read here. Damage and knock-out are settled before the state change,
// since the tally and the held branch at the end depend on the resulting vitality and on
// kKnockedOut.
PPC_FUNC(Player_ApplyHitC) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Player_ApplyHitC);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), opponent = d::TakeOpponent(base);
  // D0.b and D1.b are stored on the opponent first because QueueTask below overwrites both
  // registers.
  d::Put8(base, opponent, d::kHitKind, arc.DB(0));
  d::Put8(base, opponent, d::kDirection, arc.DB(1));
  vela::Store16(base, GA(d::kDamageDealt), 0);
  vela::Store8(base, GA(d::kKnockedOut), 0);
  call(addr::Obj_SpawnType20);
  call(addr::Player_PlayHitSound);
  bool taken = false;
  // One of these flags is enough to skip damage, task and knock-out together; the opponent still
  // enters its hit state further down.
  if (!d::RamSet(base, d::kNoDamage55A) && !d::RamSet(base, d::kNoDamage3C9) && !d::RamSet(base, d::kNoCompute)) {
    call(vela::Load8(base, GA(d::kVariedDamage)) != 0 ? addr::Hit_DamageVaried : addr::Hit_DamageFixed);
    if (!d::RamSet(base, d::kNoTask)) {
      // Damage equal to the vitality already selects the lethal task: 20 against 20 gives 0, which
      // passes. The knock-out below needs a result under zero, so that hit leaves the opponent at
      // 0 without one.
      if (int16_t(uint16_t(arc.DW(4) - d::U16(base, opponent, d::kVitality))) >= 0) {
        arc.SetDW(5, vela::Load16(base, GA(d::kLethalTask)));
      }
      d::QueueTask(call, base, arc.DW(5), d::U8(base, attacker, d::kSide));
    }
    vela::Store16(base, GA(d::kDamageDealt), arc.DW(4));
    vela::Store8(base, GA(d::kKnockedOut), 0);
    // Under the freeze the task has been queued and the damage word written, but the vitality
    // stays as it was and no knock-out can follow from this hit.
    if (!d::RamSet(base, d::kFreeze)) {
      d::TakeVitality(base, opponent, arc.DW(4));
      taken = true;
      if (int16_t(d::U16(base, opponent, d::kVitalitySecond)) < 0) {
        // A non-zero answer here turns the knock-out into survival with the vitality held at 0; no
        // event is raised and no winner recorded.
        if (call(addr::Arcade_TestFlags584And587) != 0) {
          d::SetVitality(base, opponent, 0);
        } else {
          d::RaiseEvent(call, base, opponent, d::kEventKnockOut);
          vela::Store8(base, GA(d::kKnockedOut), 1);
          // 0xFFFF reads as -1, so the sign test after the state change recognises the knocked-out
          // opponent and skips the tally.
          d::SetVitality(base, opponent, 0xFFFF);
          // Hit kind 16 ends at 0 instead of -1, with no winner and no type 38 object. The sign
          // test below then passes, and kKnockedOut is what still keeps the held branch from
          // running.
          if (d::U8(base, opponent, d::kHitKind) == d::kKindKeepsZero) {
            d::SetVitality(base, opponent, 0);
          } else {
            if (d::WinningCode(base)) {
              if (vela::Load8(base, GA(d::kAlternativeMark)) != 0) d::Put8(base, opponent, d::kWinMark, 1);
              d::RecordWinner(base, attacker);
            }
            call(addr::Obj_SpawnType38);
          }
        }
      }
    }
  }
  d::EnterState(base, opponent, d::kHitState);
  const uint8_t marks = d::TakeMarks(base, opponent);
  if (marks == 0 && int16_t(d::U16(base, opponent, d::kVitality)) >= 0) {
    call(addr::Opponent_TallyHit);
    // A surviving, unmarked opponent that is not dizzy and has kHeldBlowMode set goes on from
    // state 20 to the held state; EnterHeld replaces the state byte written above.
    if (d::U8(base, opponent, d::kDizzy) == 0 && vela::Load8(base, GA(d::kKnockedOut)) == 0 &&
        d::U8(base, opponent, d::kHeldBlowMode) != 0) {
      // Half of the damage taken is given back. Under the freeze nothing was taken, and nothing is given:
      // the half of the damage word alone would raise the vitality past what it was, past its maximum.
      const uint16_t undone = taken ? uint16_t(vela::Load16(base, GA(d::kDamageDealt)) >> 1) : 0;
      arc.SetDW(0, undone);
      // Subtracting the negated half adds it: damage 25 takes a vitality of 100 to 75, the half is
      // 12, and 87 remains.
      d::TakeVitality(base, opponent, uint16_t(-undone));
      d::EnterHeld(base, opponent, d::kHeldValue);
    }
  }
  call.Tail(addr::Catch_Release);
}

// Lands one blow of a throw. While the opponent survives, its state bytes are left alone and the
// condition returned is false; a knock-out moves it to top state 4 and returns true, so the caller
// can tell that the throw has ended.
PPC_FUNC(Player_ApplyHeldHit) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Player_ApplyHeldHit);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), opponent = d::TakeOpponent(base);
  d::Put8(base, opponent, d::kHeldBlow, 1);
  d::Put8(base, attacker, d::kHitStop, d::kHitStopFrames);
  arcade_hits::BuildHitSpark(call, base, addr::Obj_Alloc, opponent);
  call(addr::Player_PlayHitSound);
  arc.SetFA(0);
  // A queued value with bit 7 clear, zero included, goes to D2 and is replaced by 0xFF. That reads
  // as negative, so the same value is not used for the next blow.
  const uint8_t queued = d::U8(base, attacker, d::kQueuedHit);
  if (int8_t(queued) >= 0) {
    arc.SetDB(2, queued);
    d::Put8(base, attacker, d::kQueuedHit, 0xFF);
  }
  if (!d::RamSet(base, d::kNoCompute)) {
    call(addr::Hit_DamageFixed);
    if (!d::RamSet(base, d::kNoTask)) d::QueueTask(call, base, arc.DW(5), d::U8(base, attacker, d::kSide));
    // Unlike in Player_ApplyHitC, these flags stop just the subtraction; the damage has been
    // computed and the task queued by this point.
    if (!d::RamSet(base, d::kNoDamage55A) && !d::RamSet(base, d::kNoDamage3C9) && !d::RamSet(base, d::kFreeze)) {
      d::TakeVitality(base, opponent, arc.DW(4));
    }
  }
  // The test runs even when this blow took nothing, so a vitality that was already negative also
  // leads into the knock-out path.
  if (int16_t(d::U16(base, opponent, d::kVitality)) < 0) {
    if (call(addr::Arcade_TestFlags584And587) != 0) {
      d::SetVitality(base, opponent, 0);
    } else {
      d::RaiseEvent(call, base, opponent, d::kEventKnockOut);
      d::SetVitality(base, opponent, 0xFFFF);
      if (d::WinningCode(base)) d::RecordWinner(base, attacker);
      call(addr::Obj_SpawnType38);
      call(addr::Catch_Release);
      d::Put8(base, opponent, d::kTopState, d::kKnockedOutTop);
      d::Put8(base, opponent, d::kState, 0);
      d::Put8(base, opponent, d::kDirection, d::U8(base, attacker, d::kFacing));
      arc.SetDL(0, 0);
      // Clears the sub-states, the move bytes and both marks so that nothing from the interrupted
      // move carries over into the knocked-out state.
      for (uint32_t field : {d::kSubState, d::kSubSubState, d::kMove18B, d::kMove190, d::kMove124, d::kMove1F0,
                             d::kMark144, d::kMark1F1}) {
        d::Put8(base, opponent, field, 0);
      }
      arcade::ReturnCondition(arc, 0, true);
      return;
    }
  }
  // Reached by a surviving opponent, including one whose vitality was just held at 0 by the flags
  // test.
  d::RaiseEvent(call, base, opponent, d::kEventBlow);
  arcade::ReturnCondition(arc, 0, false);
}

// Computes the damage and leaves it with its task on the opponent in A3 instead of subtracting it.
// The vitality is written here just when the damage would take it below zero; the paths that
// settle the hit at once clear the pending damage.
PPC_FUNC(Opponent_DeferHitDamage) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Opponent_DeferHitDamage);
  Arc arc(base);
  const uint32_t opponent = arc.A(3);
  const auto nothing_pending = [&] {
    d::Put16(base, opponent, d::kPendingDamage, 0);
    d::Put16(base, opponent, d::kPendingTask, 0);
  };
  arc.SetFA(0);
  if (d::RamSet(base, d::kNoCompute)) {
    nothing_pending();
    return;
  }
  call(addr::Hit_DamageFixed);
  d::Put16(base, opponent, d::kPendingDamage, arc.DW(4));
  d::Put16(base, opponent, d::kPendingTask, arc.DW(5));
  if (d::RamSet(base, d::kNoDamage55A) || d::RamSet(base, d::kNoDamage3C9)) {
    nothing_pending();
    return;
  }
  // Flipping the low bit gives the attacker's side from the opponent's record: 0 becomes 1 and 1
  // becomes 0.
  const uint8_t other_side = uint8_t(d::U8(base, opponent, d::kSide) ^ 1);
  if (d::RamSet(base, d::kFreeze)) {
    nothing_pending();
    arc.SetDB(1, other_side);
    arc.SetDW(0, arc.DW(5));
    call(addr::TaskQueue_Push);
    return;
  }
  // This is a trial subtraction. With vitality 50 and damage 30 it gives 20, so the routine
  // returns with the vitality still 50 and 30 pending; a result of exactly 0 also returns here.
  const uint16_t left = uint16_t(d::U16(base, opponent, d::kVitality) - arc.DW(4));
  arc.SetDW(0, left);
  if (int16_t(left) >= 0) return;
  if (call(addr::Arcade_TestFlags584And587) != 0) {
    arc.SetDW(0, 0);
    d::SetVitality(base, opponent, 0);
    d::Put16(base, opponent, d::kPendingDamage, 0);
    return;
  }
  d::RaiseEvent(call, base, opponent, d::kEventKnockOut);
  d::Put16(base, opponent, d::kVitality, 0xFFFF);
  // The knock-out is settled now, so the pending damage is dropped; otherwise
  // Opponent_EnterState20 could still halve it and take it from the vitality.
  d::Put16(base, opponent, d::kPendingDamage, 0);
  if (!d::RamSet(base, d::kNoTask)) d::QueueTask(call, base, d::U16(base, opponent, d::kPendingTask), other_side);
  call.Tail(addr::Obj_SpawnType38);
}

PPC_FUNC(Opponent_EnterState20) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Opponent_EnterState20);
  Arc arc(base);
  const uint32_t opponent = d::TakeOpponent(base);
  d::Put8(base, opponent, d::kHitKind, arc.DB(0));
  d::Put8(base, opponent, d::kDirection, arc.DB(1));
  // Needs A3 from TakeOpponent above. It must run before the sign test below, since a knock-out
  // writes the vitality that the test reads.
  call(addr::Opponent_DeferHitDamage);
  d::EnterState(base, opponent, d::kHitState);
  const uint8_t marks = d::TakeMarks(base, opponent);
  arc.SetFA(0);
  if (marks == 0 && int16_t(d::U16(base, opponent, d::kVitality)) >= 0) call(addr::Opponent_TallyHit);
  if (d::U8(base, opponent, d::kDizzy) == 0 && d::U8(base, opponent, d::kHeldBlowMode) != 0) {
    const uint16_t pending = d::U16(base, opponent, d::kPendingDamage);
    arc.SetDW(0, pending);
    if (pending != 0) {
      d::Put16(base, opponent, d::kPendingDamage, 0);
      // On the way to the held state the pending damage is taken now, at half and rounded down: 25
      // pending takes 12, so a vitality of 100 becomes 88. Clearing the pending word first keeps
      // the same damage from landing again later.
      const uint16_t half = uint16_t(pending >> 1);
      arc.SetDW(0, half);
      d::TakeVitality(base, opponent, half);
      if (!d::RamSet(base, d::kNoTask)) {
        d::QueueTask(call, base, d::U16(base, opponent, d::kPendingTask), d::U8(base, opponent, d::kSide));
      }
    }
    d::EnterHeld(base, opponent, d::kHeldValue);
  }
  call.Tail(addr::Catch_Release);
}

PPC_FUNC(Player_ApplyHitCEntryB) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Player_ApplyHitCEntryB);
  Arc arc(base);
  // Bit 6 of D2.b is a request for the alternative mark and is removed before the value goes on:
  // 0x45 becomes 0x05 with the mark set to 1.
  const bool marked = (arc.DB(2) & 0x40) != 0;
  if (marked) arc.SetDB(2, uint8_t(arc.DB(2) & ~0x40));
  vela::Store8(base, GA(d::kAlternativeMark), marked ? 1 : 0);
  vela::Store8(base, GA(d::kVariedDamage), 1);
  call.Tail(addr::Player_ApplyHitC);
}

// The plain entry has to write both zeros, because the two bytes keep what the previous hit's
// entry left in them.
PPC_FUNC(Player_ApplyHitCEntry) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Player_ApplyHitCEntry);
  vela::Store8(base, GA(d::kAlternativeMark), 0);
  vela::Store8(base, GA(d::kVariedDamage), 0);
  call.Tail(addr::Player_ApplyHitC);
}

// Positions the player from a record picked by the opponent's fighter, the player's fighter and
// the opponent's current frame, then starts the animation that record names. It has to run again
// when the opponent's frame changes, as nothing here follows the opponent afterwards.
PPC_FUNC(Player_PlaceOnHeldOpponent) {
  namespace d = player_hit_detail;
  Caller call(ctx, base, addr::Player_PlaceOnHeldOpponent);
  Arc arc(base);
  const uint32_t player = arc.A(6), opponent = arc.A(5) + d::U16(base, player, d::kOpponent);
  arc.SetA(4, opponent);
  const uint8_t selector =
      d::U8(base, opponent, d::kExtraFighter) != 0 ? d::kExtraSelector : d::U8(base, opponent, d::kFighter);
  arc.SetDB(0, selector);
  uint32_t list = vela::Load32(base, vela::Load32(base, GA(d::kPlacementTables)) + 4u * selector);
  const uint8_t own = d::U8(base, player, d::kFighter);
  arc.SetDB(0, own);
  // The list opens with signed words, one per own fighter, holding offsets from the list's own
  // start: fighter 5 reads the word at +10 and adds it to the list address.
  list += uint32_t(int32_t(int16_t(vela::Load16(base, list + 2u * own))));
  const uint32_t frame = vela::Load32(base, opponent + d::kAnimFrame);
  arc.SetA(1, frame);
  // Records are 8 bytes: x offset, y offset, flags and the word passed in D0 to
  // Player_SetAnimation. Placement row 3 therefore starts at +24.
  const uint32_t record = list + uint32_t(vela::Load8(base, frame + d::kFramePlacement)) * 8u;
  arc.SetA(0, record);
  uint16_t dx = vela::Load16(base, record);
  // The x offset is stored for an opponent with facing 0 and is negated for the other facing.
  if (d::U8(base, opponent, d::kFacing) != 0) dx = uint16_t(-dx);
  arc.SetDW(1, dx);
  d::Put16(base, player, d::kX, uint16_t(d::U16(base, opponent, d::kX) + dx));
  d::Put16(base, player, d::kY, uint16_t(d::U16(base, opponent, d::kY) + vela::Load16(base, record + 2)));
  const uint16_t flags = vela::Load16(base, record + 4);
  // Flag bit 0 swaps the draw order: for side 0, a clear bit stores 1 and a set bit stores 0; side
  // 1 gets the opposite.
  vela::Store8(base, arc.A(5) + d::kDrawOrder, uint8_t(((flags & 1) ^ d::U8(base, player, d::kSide)) ^ 1));
  // Flag bit 5 turns the player relative to the opponent: clear copies the opponent's facing, set
  // reverses it.
  d::Put8(base, player, d::kFacing, uint8_t(((flags >> 5) & 1) ^ d::U8(base, opponent, d::kFacing)));
  arc.SetDW(0, vela::Load16(base, record + 6));
  arc.SetDL(1, d::kHeldAnimation);
  call.Tail(addr::Player_SetAnimation);
}

}  // namespace guest
