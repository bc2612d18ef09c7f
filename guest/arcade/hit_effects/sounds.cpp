// Hit sounds: the sound pair of a player hit (guarded, by sound kind, or from the game's pair table) with the
// combo count and last-hit code kept in the same step, the object hit sounds, and the small objects a hit
// spawns: the slowdown, the type 0x9D object and a new spark's kind.
#include <algorithm>
#include <iterator>

#include "guest/objects/core/steps.h"
#include "guest/arcade/hit_effects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_hit_sounds_detail {

// Defender fields.
constexpr uint32_t kState = 0x03, kVitality = 0x2C, kLastAttackerSide = 0x30, kGuarded = 0x49;
constexpr uint32_t kKnockSide = 0x54, kRunningReaction = 0x55;
constexpr uint32_t kComboBreakA = 0x123, kComboBreakB = 0x124, kComboBreakC = 0x1F0, kComboCount = 0x1F4;
constexpr uint32_t kLastHitCode = 0x29C, kFinishedBySpecial = 0x2C2, kSideIndex = 0x381;
constexpr uint8_t kHitState = 0x0E;
// Attacker and object fields.
constexpr uint32_t kType = 0x20, kKind = 0x21, kOwned = 0x22, kOwnerWord = 0x28, kSparkCopy = 0x46;
// Attack record bytes.
constexpr uint32_t kAttackFlags = 4, kSoundKind = 6, kAttackStrength = 8, kSpecial = 0x0E;

// Guest data.
constexpr uint32_t kSavedA0 = 0x83C1327Cu, kSavedA1 = 0x83C13278u;
constexpr uint32_t kChipShift = 0x83C13283u, kQuarterDamage = 0x83C13286u;
constexpr uint32_t kVoiceSlots = 0x83C2A6C4u, kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;
constexpr uint32_t kPairTable = 0x83A2A660u;  // side-0 word, side-1 word per kind 0x28..0x2D
constexpr int32_t kFirstTableKind = 0x28;  // six kinds
constexpr uint32_t kSparkKinds = 0x83A2A640u;  // 16 types
constexpr uint32_t kSlowdownFlag = 0x59D;  // work RAM byte

constexpr uint32_t kPosition = 0x00041020u, kPositionKnockedBack = 0x00031020u;
constexpr uint16_t kSoundParameter = 0x1E0;
constexpr uint8_t kHeavyCode = 3, kHeavySpecialCode = 8, kRepeatStep = 4;

struct Pair {
  uint16_t side0, side1;
};
constexpr Pair kGuardedPlayerHit{0x58, 0x124};
constexpr struct {
  uint8_t kind;
  Pair pair;
} kFixedKinds[] = {{0x36, {0x5D, 0x131}}, {0x3E, {0x5C, 0x12E}}, {0x86, {0x56, 0x120}}};
constexpr Pair kGuardedObjectHit{0x125, 0x126}, kObjectHit{0x54, 0x11C};

// The code of a hit: its strength, 3 for a heavy attack, 8 for a heavy special one.
uint8_t HitCode(uint8_t* base, uint32_t record) {
  if ((vela::Load8(base, record + kAttackFlags) & 0x80u) == 0) return vela::Load8(base, record + kAttackStrength);
  return vela::Load8(base, record + kSpecial) != 0 ? kHeavySpecialCode : kHeavyCode;
}

// The side an attacking object's sound belongs to: its own, or its owner's.
uint8_t AttackerSide(uint8_t* base, const Arc& arc) {
  uint32_t attacker = arc.A(6);
  if (vela::Load8(base, attacker + kOwned) != 0) attacker = arc.A(5) + vela::Load16(base, attacker + kOwnerWord);
  return vela::Load8(base, attacker + kSideIndex);
}

// A side that is still speaking has its sound record released first (a side past the pair names the slot
// after them).
void ReleaseVoice(Caller& call, uint8_t* base, uint32_t side) {
  const uint32_t slot = GA(kVoiceSlots) + 4 * side;
  const uint32_t record = vela::Load32(base, slot);
  if (record == 0) return;
  call(addr::SoundVoice_Release, {GA(kSoundRecords + kSoundRecordSize * record)});
  vela::Store32(base, slot, 0);
}

void Request(Caller& call, uint8_t* base, Arc& arc, uint16_t id) {
  arc.SetDW(1, id);
  arc.SetDL(2, vela::Load8(base, arc.A(2) + kKnockSide) != 0 ? kPositionKnockedBack : kPosition);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
}

// The combo count and the combo records of a hit on a defender already in its hit state.
void CountComboHit(Caller& call, uint8_t* base, Arc& arc, uint32_t defender, uint8_t code) {
  if (vela::Load8(base, defender + kComboBreakA) != 0 || vela::Load8(base, defender + kComboBreakC) != 0 ||
      vela::Load8(base, defender + kComboBreakB) != 0) {
    vela::Store16(base, defender + kComboCount, 0);
    return;
  }
  const uint16_t count = uint16_t(vela::Load16(base, defender + kComboCount) + 1);
  vela::Store16(base, defender + kComboCount, count);
  vela::Store32(base, GA(kSavedA0), arc.A(0));
  vela::Store32(base, GA(kSavedA1), arc.A(1));
  const uint8_t previous = vela::Load8(base, defender + kLastHitCode);
  if (count == 1) {
    arc.SetDL(0, previous);
    call(addr::Hit_RecordComboHit);
  }
  // A repeated code counts as a different hit, except the heavy special one.
  arc.SetDL(0, code == previous && code != kHeavySpecialCode ? uint8_t(code + kRepeatStep) : code);
  call(addr::Hit_RecordComboHit);
  arc.SetA(0, vela::Load32(base, GA(kSavedA0)));
  arc.SetA(1, vela::Load32(base, GA(kSavedA1)));
}

}  // namespace arcade_hit_sounds_detail

PPC_FUNC(Hit_PlayHitSound) {
  using namespace arcade_hit_sounds_detail;
  Caller call(ctx, base, addr::Hit_PlayHitSound);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t defender = arc.A(2), record = arc.A(3);
  if (int16_t(vela::Load16(base, defender + kVitality)) < 0 && vela::Load8(base, record + kSpecial) != 0) {
    vela::Store8(base, defender + kFinishedBySpecial, 1);
  }
  const uint8_t code = HitCode(base, record);
  const uint8_t reaction = vela::Load8(base, defender + kRunningReaction);
  if (vela::Load8(base, defender + kState) == kHitState && reaction != 6 && reaction != 8) {
    CountComboHit(call, base, arc, defender, code);
  }
  vela::Store8(base, defender + kLastHitCode, code);

  call(addr::SaveArcadeRegisters);
  bool known = true;
  Pair pair = kGuardedPlayerHit;
  if (vela::Load8(base, defender + kGuarded) == 0 && vela::Load8(base, GA(kQuarterDamage)) == 0 &&
      vela::Load8(base, GA(kChipShift)) == 0) {
    const uint8_t kind = vela::Load8(base, record + kSoundKind);
    const auto* fixed = std::find_if(std::begin(kFixedKinds), std::end(kFixedKinds),
                                     [kind](const auto& f) { return f.kind == kind; });
    if (fixed != std::end(kFixedKinds)) {
      pair = fixed->pair;
    } else {
      // The pair table holds kinds 0x28 to 0x2D; another kind reads the data around it, as the arcade
      // program does.
      const uint32_t entry = GA(kPairTable) + uint32_t(4 * (int32_t(kind) - kFirstTableKind));
      pair = {vela::Load16(base, entry), vela::Load16(base, entry + 2)};
    }
  }
  if (known) {
    const uint32_t side = vela::Load8(base, defender + kSideIndex);
    ReleaseVoice(call, base, side);
    Request(call, base, arc, side == 0 ? pair.side1 : pair.side0);
  }
  call(addr::RestoreArcadeRegisters);
}

PPC_FUNC(Hit_PlayGuardOrHitSound) {
  using namespace arcade_hit_sounds_detail;
  Caller call(ctx, base, addr::Hit_PlayGuardOrHitSound);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  const Pair pair = vela::Load8(base, arc.A(2) + kGuarded) != 0 ? kGuardedObjectHit : kObjectHit;
  Request(call, base, arc, AttackerSide(base, arc) != 0 ? pair.side1 : pair.side0);
  call(addr::RestoreArcadeRegisters);
}

// D1.w = side-0 id, D2.w = side-1 id; the caller has saved the registers.
PPC_FUNC(Hit_RequestSidedSound) {
  using namespace arcade_hit_sounds_detail;
  Caller call(ctx, base, addr::Hit_RequestSidedSound);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const Pair pair{arc.DW(1), arc.DW(2)};
  const uint8_t side = AttackerSide(base, arc);
  ReleaseVoice(call, base, side);
  vela::Store8(base, arc.A(2) + kLastAttackerSide, side);
  Request(call, base, arc, side != 0 ? pair.side1 : pair.side0);
  call.Tail(addr::RestoreArcadeRegisters);
}

namespace arcade_hit_sounds_detail {
void RequestPair(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Pair pair) {
  Caller call(ctx, base, self);
  Arc arc(base);
  arc.SetDW(1, pair.side0);
  arc.SetDW(2, pair.side1);
  call.Tail(addr::Hit_RequestSidedSound);
}
}  // namespace arcade_hit_sounds_detail

PPC_FUNC(Hit_PlayGuardSound) {
  arcade_hit_sounds_detail::RequestPair(ctx, base, addr::Hit_PlayGuardSound, arcade_hit_sounds_detail::kGuardedObjectHit);
}
PPC_FUNC(Hit_PlaySound132) { arcade_hit_sounds_detail::RequestPair(ctx, base, addr::Hit_PlaySound132, {0x132, 0x133}); }
PPC_FUNC(Hit_PlaySound12C) { arcade_hit_sounds_detail::RequestPair(ctx, base, addr::Hit_PlaySound12C, {0x12C, 0x12D}); }
PPC_FUNC(Hit_PlaySound121) { arcade_hit_sounds_detail::RequestPair(ctx, base, addr::Hit_PlaySound121, {0x121, 0x122}); }

PPC_FUNC(Hit_SpawnSlowdown) {
  using namespace arcade_hit_sounds_detail;
  Caller call(ctx, base, addr::Hit_SpawnSlowdown);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = objects::TakeObject(call, base, arc, 0x38, objects::TakenWhen::FR), defender = arc.A(2);
  if (object == 0) return;
  vela::Store8(base, arc.A(5) + kSlowdownFlag, 1);
  vela::Store16(base, object + kOwnerWord, uint16_t(defender));
  vela::Store8(base, object + kSparkCopy, 0);
  if (int16_t(vela::Load16(base, defender + kVitality)) < 0) vela::Store8(base, object + kKind, 1);
}

PPC_FUNC(Obj_SpawnType9D) {
  using namespace arcade_hit_sounds_detail;
  Caller call(ctx, base, addr::Obj_SpawnType9D);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = objects::TakeObject(call, base, arc, 0x9D, objects::TakenWhen::FR);
  if (object == 0) return;
  vela::Store8(base, object + kKind, vela::Load8(base, arc.A(2) + kKnockSide) != 0 ? 0 : 1);
}

// A4 = the new spark, A6 = the attacker.
PPC_FUNC(Spark_SetKindFromType) {
  using namespace arcade_hit_sounds_detail;
  Arc arc(base);
  const uint32_t spark = arc.A(4), attacker = arc.A(6);
  const uint32_t type = vela::Load8(base, attacker + kType);
  // The table covers sixteen types; another type reads the data after it, as the arcade program does.
  const int8_t kind = int8_t(vela::Load8(base, GA(kSparkKinds) + type));
  if (kind >= 0) {
    vela::Store8(base, spark + kKind, uint8_t(kind));
    return;
  }
  const uint8_t copy = vela::Load8(base, attacker + kSparkCopy);
  if (int8_t(copy) < 0) {
    vela::Store8(base, spark + kKind, 7);
    vela::Store8(base, spark + kSparkCopy, copy);
  } else {
    vela::Store8(base, spark + kKind, 6);
  }
}

}  // namespace guest
