// Hit sounds and hit objects: the combo count and last-hit code kept with a player hit's sound, the sound pair
// by guard and sound kind with the speaking voice released first, the object hit sounds, and the slowdown,
// type 0x9D object and spark kind that a hit spawns.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/hit_effects_fixture.h"

namespace {

using pugil::testing::hit_effects::HitEffectsTest;
using pugil::testing::hit_effects::kAttacker;
using pugil::testing::hit_effects::kDefender;
using pugil::testing::hit_effects::kOwner;
using pugil::testing::hit_effects::kRecord;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

// The slot that the Obj_Alloc stub reports in A4. SparkKindFromAttackerType skips the allocation
// and puts the same address in A4 itself.
constexpr uint32_t kObject = kArcadeWorkRam + 0x1800;
// The pair table holds one word for each sound kind from 0x28 on, one half per side. The spark
// kinds start 0x20 bytes below it, so a spark index from 0x20 on reads bytes of the sound pairs.
constexpr uint32_t kPairTable = 0x83A2A660u, kSparkKinds = 0x83A2A640u;
// Each side has a word with the number of its speaking voice, 0 for none. Voice n has its record
// at kSoundRecords + 28 * n.
constexpr uint32_t kVoiceSlots = 0x83C2A6C4u, kSoundRecords = 0x83C2AEE8u;
constexpr uint32_t kChipShift = 0x83C13283u, kQuarterDamage = 0x83C13286u;

class HitSoundsTest : public HitEffectsTest {
 protected:
  void SetUp() override {
    HitEffectsTest::SetUp();
    // The ids tell which entry and which half was read: kind 0x28 + k gives 0x200 + k from the
    // high half and 0x300 + k from the low half.
    for (uint32_t k = 0; k < 6; ++k) PutWords(kPairTable + 4 * k, {(0x200u + k) << 16 | (0x300u + k)});
    // The defender starts on side 1, which selects the high half of a pair. Tests that need the
    // other half overwrite this byte.
    PutU8(kDefender + 0x381, 1);
    Stub(addr::SaveArcadeRegisters);
    Stub(addr::RestoreArcadeRegisters);
    Stub(addr::SoundCmd_RequestFromRegisters);
    Stub(addr::SoundVoice_Release);
    // ComboCountAndHitCodes fails on these values unless Hit_PlayHitSound keeps A0 and A1 across
    // this call.
    Stub(addr::Hit_RecordComboHit, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetA(0, 0xDEAD0000u);  // the combo records change A0 and A1
      guest::Arc(b).SetA(1, 0xDEAD0001u);
    });
    // A4 names kObject even when nothing is free, so a spawner that ignored the result would write
    // into it and be noticed. Success is reported both in the FR flag and in the low byte of D0.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(4, kObject);
      a.SetFR(free_ ? 1 : 0);
      a.SetDL(0, free_ ? 1 : 0);
    });
  }
  // The id of each sound requested, in order.
  std::vector<uint32_t> Requested() const {
    std::vector<uint32_t> ids;
    // The id travels in the low 16 bits of D1; the mask drops whatever the upper half holds.
    for (const auto& c : CallsTo(addr::SoundCmd_RequestFromRegisters)) ids.push_back(c.d[1] & 0xFFFFu);
    return ids;
  }
  // The stub reads this when it is called, so a case can change it after SetUp.
  bool free_ = true;
};

// The stored code and the recorded code can differ. Strength 1 after a previous code of 1 records
// 1 + 4 = 5 but stores 1. With a count of 0 the previous code is recorded first, since the opener
// was not counted when it landed; the count still rises by one.
TEST_F(HitSoundsTest, ComboCountAndHitCodes) {
  const struct {
    uint8_t state, reaction, breaker, heavy, special, strength, previous;
    uint16_t count_before, count_after;
    std::vector<uint32_t> recorded;
    uint8_t code;
  } cases[] = {
      {0x00, 0, 0, 0, 0, 2, 1, 0, 0, {}, 2},         // the opener: nothing counted
      {0x0E, 0, 0, 0, 0, 2, 1, 0, 1, {1, 2}, 2},     // second hit: the opener's code, then its own
      {0x0E, 0, 0, 0, 0, 1, 1, 3, 4, {5}, 1},        // a repeated strength counts as code + 4
      {0x0E, 0, 0, 1, 1, 0, 8, 3, 4, {8}, 8},        // repeated heavy special stays 8
      {0x0E, 0, 0, 1, 0, 0, 2, 3, 4, {3}, 3},        // heavy: code 3
      {0x0E, 6, 0, 0, 0, 2, 1, 3, 3, {}, 2},         // running reaction 6
      {0x0E, 8, 0, 0, 0, 2, 1, 3, 3, {}, 2},         // running reaction 8
      {0x0E, 0, 1, 0, 0, 2, 1, 3, 0, {}, 2},         // a combo breaker ends the count
  };
  const uint32_t breakers[] = {0x123, 0x124, 0x1F0};
  for (const auto& c : cases) {
    // Each of the three breaker bytes is tried with the other two at zero, so one alone has to be
    // enough to clear the count.
    for (const uint32_t field : breakers) {
      ClearCalls();
      for (const uint32_t f : breakers) PutU8(kDefender + f, f == field ? c.breaker : 0);
      PutU8(kDefender + 0x03, c.state);
      PutU8(kDefender + 0x55, c.reaction);
      // Heavy is the top bit of this flag byte. When it is set the strength is ignored: strength 0
      // gives code 3, or code 8 with the special byte set.
      PutU8(kRecord + 4, c.heavy ? 0x80 : 0);
      PutU8(kRecord + 0x0E, c.special);
      PutU8(kRecord + 8, c.strength);
      // The call overwrites the previous code and the count, so both are written again for each
      // breaker byte.
      PutU8(kDefender + 0x29C, c.previous);
      PutU16(kDefender + 0x1F4, c.count_before);
      arc().SetA(0, 0x11110000u);
      arc().SetA(1, 0x22220000u);
      CallGuest(addr::Hit_PlayHitSound);
      std::vector<uint32_t> recorded;
      for (const auto& r : CallsTo(addr::Hit_RecordComboHit)) recorded.push_back(r.d[0]);
      EXPECT_EQ(recorded, c.recorded) << int(c.strength) << " state " << int(c.state);
      EXPECT_EQ(U16(kDefender + 0x1F4), c.count_after) << int(c.strength) << " breaker at " << std::hex << field;
      EXPECT_EQ(U8(kDefender + 0x29C), c.code);
      EXPECT_EQ(arc().A(0), 0x11110000u);
      EXPECT_EQ(arc().A(1), 0x22220000u);
    }
  }
}

// The flag needs both a vitality of 0xFFFF, which is -1 as a signed word, and a special attack. A
// vitality of exactly 0 does not set it.
TEST_F(HitSoundsTest, FinishingSpecialFlag) {
  const struct {
    uint16_t vitality;
    uint8_t special, flag;
  } cases[] = {{0xFFFF, 1, 1}, {0xFFFF, 0, 0}, {0, 1, 0}, {5, 1, 0}};
  for (const auto& c : cases) {
    // The first case leaves a 1 here, which would fail the later cases that expect 0.
    PutU8(kDefender + 0x2C2, 0);
    PutU16(kDefender + 0x2C, c.vitality);
    PutU8(kRecord + 0x0E, c.special);
    CallGuest(addr::Hit_PlayHitSound);
    EXPECT_EQ(U8(kDefender + 0x2C2), c.flag) << c.vitality;
  }
}

// A guard, quarter damage or chip damage picks the pair 0x58 and 0x124 ahead of the sound kind,
// which is why kind 0x28 gives 0x58 there and not 0x200. Kinds 0x36, 0x3E and 0x86 have pairs of
// their own; the other kinds tried here index the table.
TEST_F(HitSoundsTest, PlayerHitPairs) {
  const struct {
    uint8_t guarded, quarter, chip, kind, defender_side;
    std::vector<uint32_t> ids;
  } cases[] = {
      {1, 0, 0, 0x28, 1, {0x58}},    {1, 0, 0, 0x28, 0, {0x124}}, {0, 1, 0, 0x28, 1, {0x58}},
      {0, 0, 3, 0x28, 1, {0x58}},  // chip damage: the guarded pair
      {0, 0, 0, 0x36, 1, {0x5D}},    {0, 0, 0, 0x36, 0, {0x131}}, {0, 0, 0, 0x3E, 1, {0x5C}},
      {0, 0, 0, 0x3E, 0, {0x12E}},   {0, 0, 0, 0x86, 1, {0x56}},  {0, 0, 0, 0x86, 0, {0x120}},
      {0, 0, 0, 0x28, 0, {0x300}},  // attacker on side 1: word +2 of the first entry
      // Kinds outside 0x28 to 0x2D read the pairs around the table.
      {0, 0, 0, 0x2D, 1, {0x205}},   {0, 0, 0, 0x27, 1, {0x127}}, {0, 0, 0, 0x2E, 1, {0x12E}},
  };
  // Kind 0x27 is index -1 and kind 0x2E is index 6, byte offsets -4 and 24 around the six entries.
  // Both halves are equal, so the side has no influence on these ids.
  PutU32(kPairTable - 4, 0x01270127u);
  PutU32(kPairTable + 24, 0x012E012Eu);
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kDefender + 0x49, c.guarded);
    PutU8(kQuarterDamage, c.quarter);
    PutU8(kChipShift, c.chip);
    PutU8(kRecord + 6, c.kind);
    PutU8(kDefender + 0x381, c.defender_side);
    CallGuest(addr::Hit_PlayHitSound);
    EXPECT_EQ(Requested(), c.ids) << std::hex << int(c.kind) << " side " << int(c.defender_side);
    EXPECT_EQ(CallsTo(addr::SaveArcadeRegisters).size(), 1u);
    EXPECT_EQ(CallsTo(addr::RestoreArcadeRegisters).size(), 1u);
    // The restore has to be the last call, after the request, which takes its arguments in those
    // registers.
    EXPECT_EQ(Calls().back().target, addr::RestoreArcadeRegisters);
  }
}

// The defender is on side 1, so the second voice slot is the one to be emptied. The knock side
// changes only the upper half of D2, 4 for side 0 and 3 for side 1.
TEST_F(HitSoundsTest, RequestValuesAndVoiceRelease) {
  const struct {
    uint8_t knock_side;
    uint32_t voice;
    uint32_t position;
  } cases[] = {{0, 0, 0x00041020u}, {1, 0, 0x00031020u}, {0, 3, 0x00041020u}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kDefender + 0x54, c.knock_side);
    PutU32(kVoiceSlots + 4, c.voice);
    // A voice on the other side shows whether the routine clears more than its own slot.
    PutU32(kVoiceSlots, 9);
    PutU8(kRecord + 6, 0x36);
    CallGuest(addr::Hit_PlayHitSound);
    const auto requests = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].d[2], c.position);
    EXPECT_EQ(requests[0].d[3] & 0xFFFFu, 0x1E0u);
    const auto releases = CallsTo(addr::SoundVoice_Release);
    ASSERT_EQ(releases.size(), c.voice != 0 ? 1u : 0u);
    // Voice 3 has its record 84 bytes into the table. A slot of 0 must not lead to a release,
    // because there is no voice to stop.
    if (c.voice != 0) EXPECT_EQ(releases[0].r3(), kSoundRecords + 28 * c.voice);
    EXPECT_EQ(U32(kVoiceSlots + 4), 0u);
    EXPECT_EQ(U32(kVoiceSlots), 9u);  // the other side's voice speaks on
  }
}

// The side comes from the attacking object, or from its owner when the byte at +0x22 is set. The
// owned cases keep the object on side 0 and the owner on side 1, so an id for side 1 proves that
// the link at +0x28 was followed.
TEST_F(HitSoundsTest, ObjectHitSounds) {
  PutU16(kAttacker + 0x28, 0x400);
  PutU8(kOwner + 0x381, 1);
  const struct {
    uint32_t routine;
    uint8_t guarded, side, owned;
    uint32_t id;
  } cases[] = {
      {addr::Hit_PlayGuardOrHitSound, 1, 0, 0, 0x125}, {addr::Hit_PlayGuardOrHitSound, 1, 1, 0, 0x126},
      {addr::Hit_PlayGuardOrHitSound, 0, 0, 0, 0x54},  {addr::Hit_PlayGuardOrHitSound, 0, 1, 0, 0x11C},
      {addr::Hit_PlayGuardOrHitSound, 0, 0, 1, 0x11C},  // the owner's side
      {addr::Hit_PlayGuardSound, 0, 0, 0, 0x125},      {addr::Hit_PlayGuardSound, 0, 1, 0, 0x126},
      {addr::Hit_PlaySound132, 0, 0, 0, 0x132},        {addr::Hit_PlaySound132, 0, 0, 1, 0x133},
      {addr::Hit_PlaySound12C, 0, 0, 0, 0x12C},        {addr::Hit_PlaySound12C, 0, 1, 0, 0x12D},
      {addr::Hit_PlaySound121, 0, 0, 0, 0x121},        {addr::Hit_PlaySound121, 0, 1, 0, 0x122},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kDefender + 0x49, c.guarded);
    PutU8(kAttacker + 0x381, c.side);
    PutU8(kAttacker + 0x22, c.owned);
    // The value 0x77 is neither side, so it survives only if the routine leaves the byte alone.
    PutU8(kDefender + 0x30, 0x77);
    CallGuest(c.routine);
    EXPECT_EQ(Requested(), std::vector<uint32_t>{c.id}) << std::hex << c.routine;
    const bool sided = c.routine != addr::Hit_PlayGuardOrHitSound;
    // The sided requests leave the saving to their callers and name the side on the defender.
    EXPECT_EQ(CallsTo(addr::SaveArcadeRegisters).size(), sided ? 0u : 1u);
    EXPECT_EQ(CallsTo(addr::RestoreArcadeRegisters).size(), 1u);
    EXPECT_EQ(U8(kDefender + 0x30), sided ? uint8_t(c.owned ? 1 : c.side) : 0x77) << std::hex << c.routine;
  }
}

// The slot follows the attacker's side here, while a player hit empties the defender's. Side 0
// with voice 2 releases the record 56 bytes into the table.
TEST_F(HitSoundsTest, SidedSoundReleasesTheAttackersVoice) {
  PutU8(kAttacker + 0x381, 0);
  PutU32(kVoiceSlots, 2);
  PutU32(kVoiceSlots + 4, 5);
  CallGuest(addr::Hit_PlaySound121);
  const auto releases = CallsTo(addr::SoundVoice_Release);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].r3(), kSoundRecords + 28 * 2);
  EXPECT_EQ(U32(kVoiceSlots), 0u);
  EXPECT_EQ(U32(kVoiceSlots + 4), 5u);
}

// The slowdown writes its kind only at vitality 0xFFFF; otherwise the 0xAA marker stays. Type 0x9D
// takes the inverse of the knock side as its kind, so side 0 gives 1 and side 1 gives 0.
TEST_F(HitSoundsTest, SpawnedObjects) {
  const struct {
    uint32_t routine;
    bool free;
    uint16_t vitality;
    uint8_t knock_side;
    uint8_t type, kind;
  } cases[] = {
      {addr::Hit_SpawnSlowdown, true, 5, 0, 0x38, 0xAA},
      {addr::Hit_SpawnSlowdown, true, 0xFFFF, 0, 0x38, 1},
      {addr::Obj_SpawnType9D, true, 5, 0, 0x9D, 1},
      {addr::Obj_SpawnType9D, true, 5, 1, 0x9D, 0},
      {addr::Hit_SpawnSlowdown, false, 5, 0, 0, 0xAA},
      {addr::Obj_SpawnType9D, false, 5, 0, 0, 0xAA},
  };
  for (const auto& c : cases) {
    free_ = c.free;
    // The cleared slot lets the failed allocations expect zero for the in-use byte and the type.
    for (uint32_t i = 0; i < 0x50; ++i) PutU8(kObject + i, 0);
    PutU8(kObject + 0x21, 0xAA);
    PutU8(kObject + 0x46, 0x55);
    PutU8(kArcadeWorkRam + 0x59D, 0);
    PutU16(kDefender + 0x2C, c.vitality);
    PutU8(kDefender + 0x54, c.knock_side);
    // Taken after the case is set up, so the comparison below sees only what the routine writes.
    const auto before = Snapshot();
    CallGuest(c.routine);
    EXPECT_EQ(U8(kObject + 0x00), c.free ? 1u : 0u);
    EXPECT_EQ(U8(kObject + 0x20), c.type);
    EXPECT_EQ(U8(kObject + 0x21), c.kind) << std::hex << c.routine;
    if (c.routine == addr::Hit_SpawnSlowdown && c.free) {
      // Links between objects are 16-bit, the low half of the address.
      EXPECT_EQ(U16(kObject + 0x28), uint16_t(kDefender));
      EXPECT_EQ(U8(kObject + 0x46), 0u);
      EXPECT_EQ(U8(kArcadeWorkRam + 0x59D), 1u);
    } else {
      EXPECT_EQ(U8(kArcadeWorkRam + 0x59D), 0u);
    }
    // Apart from the object, the slowdown flag, the register block and the stack, all memory has
    // to be unchanged.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kObject, 0x50},
                                                     {kArcadeWorkRam + 0x59D, 1},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - kStackSize, kStackSize}})),
              "");
  }
}

// A plain table entry is the kind itself. The 0x80 entries instead give 6 with an attacker byte of
// 0x10 and 7 with 0x90, and of these only kind 7 copies the byte to the spark. Type 15 also has
// 0x90, but its entry is plain, so nothing is copied.
TEST_F(HitSoundsTest, SparkKindFromAttackerType) {
  for (uint32_t t = 0; t < 16; ++t) PutU8(kSparkKinds + t, t == 4 || t == 5 ? 0x80 : uint8_t(t + 10));
  const struct {
    uint8_t type, copy, kind, spark_copy;
  } cases[] = {{0, 0x00, 10, 0x55}, {15, 0x90, 25, 0x55}, {4, 0x10, 6, 0x55},
               {5, 0x90, 7, 0x90},  {0x38, 0x00, 12, 0x55}};  // a type past the table: the byte there
  // The type is not limited to the 16 entries. Index 0x38 lands at kPairTable + 24, the word just
  // after the six sound pairs.
  PutU8(kSparkKinds + 0x38, 12);
  for (const auto& c : cases) {
    PutU8(kObject + 0x21, 0xAA);
    PutU8(kObject + 0x46, 0x55);
    PutU8(kAttacker + 0x20, c.type);
    PutU8(kAttacker + 0x46, c.copy);
    arc().SetA(4, kObject);
    const auto before = Snapshot();
    CallGuest(addr::Spark_SetKindFromType);
    EXPECT_EQ(U8(kObject + 0x21), c.kind) << int(c.type);
    EXPECT_EQ(U8(kObject + 0x46), c.spark_copy) << int(c.type);
    // The register block and the stack are not excused here, unlike in SpawnedObjects, so the kind
    // and the copied byte are the only changes allowed.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kObject + 0x21, 1}, {kObject + 0x46, 1}})), "");
  }
}

}  // namespace
