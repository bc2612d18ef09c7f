// Module M9's routines of its step tables on a synthetic player: the dispatch stubs, the common steps, the
// strikes with their throw attempts, the projectile, the lunge, the hop, the dash, the rush, the braking and
// the super's charge.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m9.h"
#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_steps_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;
namespace m9 = guest::m9;
using Routine = void (*)(guest::Caller&, uint8_t*);

// Both names double as entries in the expected call lists. Those lists compare order as well as
// content, so a step made before the move fails a case that wants the move first.
constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kTrail = addr::Fighter_SpawnFromOffset180;

// Adds nothing to the fixture. It only gives the tests below their own suite name.
class M9StepTest : public M9AttackTest {};

// Each stub dispatches by its byte alone through its own table: +0x04 at 2 x the byte, the sub-index at 4 x.
TEST_F(M9StepTest, EachStubCallsTheEntryOfItsByteInItsTable) {
  // The key is the offset in the player of the byte a stub dispatches on, the address is where its
  // table of 4-byte entries starts, and the stride is how far one unit of the byte moves into that
  // table.
  const struct {
    const guest::fighters::SwitchTable& table;
    uint32_t key, address, stride;
  } cases[] = {
      {m9::M9_StepsA, 0x04, 0x83A2BDCCu, 2},  {m9::M9_StepsB, 0x04, 0x83A2BE04u, 2},
      {m9::M9_StepsC, 0x04, 0x83A2BE24u, 2},  {m9::M9_StepsD, 0x04, 0x83A2BE78u, 2},
      {m9::M9_StepsE, 0x04, 0x83A2BE9Cu, 2},  {m9::M9_StepsF, 0x04, 0x83A2BEF4u, 2},
      {m9::M9_StepsG, 0x04, 0x83A2C064u, 2},  {m9::M9_StepsH, 0x04, 0x83A2C070u, 2},
      {m9::M9_DispatchBySubIndexA, 0x180, 0x83A2C040u, 4},
      {m9::M9_DispatchBySubIndexB, 0x180, 0x83A2C098u, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    // Both choices land on the same entry: 2 x 4 and 4 x 2 are each 8, the third entry. One
    // handler planted at +8 therefore serves every row.
    const uint8_t key = c.stride == 2 ? 4 : 2;
    PutU32(c.address + 8, Handler(2));
    PutU8(kPlayer + c.key, key);
    arc().SetDL(0, 0xABCD0100u);  // the high byte of D0.w takes no part
    RunTable(c.table);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(2)}));
  }
  // The sub-index 4 is the fifth entry.
  PutU32(0x83A2C040u + 16, Handler(4));
  // With the stride of 4 this reads at 4 x 4 = 16. The loop covered only the byte 2 for this
  // table, so a stub using the wrong stride of 2 would land on +8 here and call the handler left
  // there.
  PutU8(kPlayer + 0x180, 4);
  RunTable(m9::M9_DispatchBySubIndexA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(4)}));
  // The stub after the hit stop's copy, by +0x04.
  PutU32(0x83A2BD90u + 8, Handler(5));
  // This stub goes by +0x04 at a stride of 2, so the byte 4 reaches the entry planted at +8. It is
  // a routine rather than a switch table, which is why it runs through the other helper.
  PutU8(kPlayer + 0x04, 4);
  RunAreaRoutine(m9::M9_StepsWithFreezeCopy);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(5)}));
}

// The byte at +0x47 must reach +0x8A unchanged and stay 5 itself; a stub that also counted it down
// would leave 4. The dispatch still happens in the same call, here through the first entry.
TEST_F(M9StepTest, TheFreezeCopyStubCopiesTheHitStopWithoutCountingIt) {
  PutU8(kPlayer + 0x47, 5);
  PutU8(kPlayer + 0x04, 0);
  PutU32(0x83A2BD90u, Handler(0));
  RunAreaRoutine(m9::M9_StepsWithFreezeCopy);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
  EXPECT_EQ(U8(kPlayer + 0x47), 5);
  EXPECT_EQ(U8(kPlayer + 0x8A), 5);
}

// The common steps: the stage moves on, airborne, on the first unmarked frame (tested before the step) or
// once the frame word is non-zero (tested after it).
TEST_F(M9StepTest, TheCommonStepsAdvanceOnTheirFrameTest) {
  // The second row fixes when the code is tested: the frame is marked 3 before the step and the
  // step clears the word, yet the stage must stay. A test made after the step would advance. The
  // row with 0x8000 shows that a word with only its top bit set counts as non-zero too.
  const struct {
    Routine routine;
    uint8_t cue;
    uint16_t word_after_step;
    bool advanced;
  } cases[] = {{m9::M9_StepUntilCodeClear, 0, 0, true},   {m9::M9_StepUntilCodeClear, 3, 0, false},
               {m9::M9_StepUntilImageWord, 0, 1, true},   {m9::M9_StepUntilImageWord, 0, 0x8000, true},
               {m9::M9_StepUntilImageWord, 0, 0, false}};
  for (const auto& c : cases) {
    const uint16_t word = c.word_after_step;
    // The stub plays the part of the animation step by loading the next frame's word. The word is
    // captured by value, so each row's stub keeps its own number.
    Stub(kStep, [word](vela::PPCContext&, uint8_t* b) { vela::Store16(b, kPlayer + 0x14, word); });
    // Guest memory is big-endian, so a word below 0x100 leaves its value in the byte at +0x15, the
    // one other tests set directly as the cue.
    PutU16(kPlayer + 0x14, c.cue);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 0);
    RunAreaRoutine(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
    EXPECT_EQ(U8(kPlayer + 0x04), c.advanced ? 4 : 2);
    EXPECT_EQ(U8(kPlayer + 0x181), c.advanced ? 1 : 0);
  }
}

// The jump attack: 82 for kind 0, 72 for kind 2, the sub-index 3 higher while moving; D0 = FR = 0.
TEST_F(M9StepTest, TheJumpAttackChoosesByKindAndMotion) {
  // The sub-index is half the strength, plus 3 when the x speed is non-zero in either direction.
  // Strength 4 at speed -1 gives 2 + 3 = 5; strength 2 standing gives 1.
  const struct {
    uint8_t kind, strength;
    int16_t speed;
    uint32_t animation, sub_index;
  } cases[] = {{0, 4, -1, 82, 5}, {0, 0, 0, 82, 0}, {2, 2, 0, 72, 1}, {2, 2, 0x100, 72, 4}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3C, uint16_t(c.speed));
    PutU8(kPlayer + 0x04, 6);
    RunAreaRoutine(m9::M9_AirAttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0) & 0xFF, c.strength / 2u);
    // The player's own sub-index byte keeps the plain half of the strength. The 3 added for motion
    // reaches only the animation, so strength 4 while moving stores 2 here but plays 5.
    EXPECT_EQ(U8(kPlayer + 0x180), c.strength / 2);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

// The standing attacks that try a throw first: the throw with the throw flag in reach, otherwise the strike
// by distance (equal to the threshold is far).
TEST_F(M9StepTest, TheThrowOrStrikeEntriesTryTheThrowFirst) {
  // A gap of 28 gives the medium's near strike, sub-index 2, and 29 its far one, 3; the heavy
  // changes between 52 and 53. The last row throws at a gap of 90, so the reach test decides a
  // throw and the gap does not. A caught throw also skips to sub-state 4, makes no strength sound
  // and leaves the facing at 0.
  const struct {
    const char* name;
    Routine routine;
    uint8_t throw_flag;
    int32_t reach;
    uint16_t gap;
    uint8_t sub_state, sub_index, facing;
    int sound;
  } cases[] = {
      {"medium caught", m9::M9_ThrowOrMediumEntry, 1, 1, 10, 4, 6, 0, -1},
      {"medium out of reach, near", m9::M9_ThrowOrMediumEntry, 1, 0, 28, 2, 2, 1, 1},
      {"medium no flag, at the threshold", m9::M9_ThrowOrMediumEntry, 0, 1, 29, 2, 3, 1, 1},
      {"heavy near", m9::M9_ThrowOrHeavyEntry, 0, 1, 52, 2, 4, 1, 1},
      {"heavy at the threshold", m9::M9_ThrowOrHeavyEntry, 0, 1, 53, 2, 5, 1, 1},
      {"heavy caught", m9::M9_ThrowOrHeavyEntry, 1, 1, 90, 4, 6, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x146, c.throw_flag);
    reach_ = c.reach;
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1AF, 1);
    RunAreaRoutine(c.routine);
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(), c.throw_flag ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    ExpectAnimation(66, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    // This has to be an ASSERT: on a wrong count it ends the test before the next line indexes a
    // list that may be empty.
    ASSERT_EQ(sounds.size(), c.sound < 0 ? 0u : 1u);
    if (c.sound >= 0) EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound));
  }
}

// The strength set first serves both strikes, and the sub-state 2 left by the first is what the
// second must not touch. Resetting the player between them would weaken the last check.
TEST_F(M9StepTest, TheStrikesStartTheirAnimations) {
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x04, 0);
  RunAreaRoutine(m9::M9_Strike68Entry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
  ExpectAnimation(68, 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The strike on 72: the strength's selector from its table, then the animation; the sub-state stays.
  const uint32_t selector = Handler(5);
  // Stands in for a selector by writing a sub-index of 4, which half of the strength 2 could not
  // give. Finding 4 in the animation shows that it was read after the selector ran.
  Stub(selector, [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x180, 4); });
  // Strength 2 must pick the middle entry. The handlers on either side would appear in the call
  // list if the table were indexed wrongly.
  PutWords(0x83A2C02Cu, {Handler(0), selector, Handler(1)});
  PutU8(kPlayer + 0x186, 2);
  RunAreaRoutine(m9::M9_Strike72Entry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{selector, addr::Player_SetAnimation}));
  ExpectAnimation(72, 4);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
}

// The projectile at the end bit: released with its voice when an object is free, the recovery count loaded
// either way, the animation stepped in every case.
TEST_F(M9StepTest, TheProjectileIsReleasedAtTheEndBit) {
  // The loop changes this variable after the stub is installed, so it acts as a switch for whether
  // the allocation finds an object. It must stay alive as long as the stub does.
  bool free = true;
  StubPoolObject(kObject, free);
  const struct {
    uint16_t frame_word;
    bool free;
    uint8_t kind, side, facing;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0x8000, true, 2, 1, 1,
       {addr::Obj_AllocFromList5C3, addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
        addr::RestoreArcadeRegisters, addr::Player_PickTableByRulesE, kStep}},
      {0x8000, false, 0, 0, 0, {addr::Obj_AllocFromList5C3, addr::Player_PickTableByRulesE, kStep}},
      {0x0001, true, 0, 0, 0, {kStep}},
  };
  for (const auto& c : cases) {
    free = c.free;
    // Clears what an earlier row's release wrote. Without this the rows that release nothing would
    // still find 1 in the object's first byte.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, 0x120);
    PutU16(kPlayer + 0x0C, 0x30);
    RunAreaRoutine(m9::M9_ProjectileStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.frame_word & 0x8000 ? 4 : 2);
    // Only the row that releases an object makes six calls, so the length of its list selects the
    // checks on the object.
    if (c.calls.size() == 6) {
      EXPECT_EQ(U8(kObject + 0x00), 1);
      EXPECT_EQ(U8(kObject + 0x20), 4);
      EXPECT_EQ(U16(kObject + 0x08), 0x120);
      EXPECT_EQ(U16(kObject + 0x0C), 0x30);
      EXPECT_EQ(U8(kObject + 0x12), 1);
      EXPECT_EQ(U8(kObject + 0x21), 4);
      EXPECT_EQ(U8(kObject + 0x46), 2);
      // The two are linked both ways by the low 16 bits of their addresses: the object holds the
      // player at +0x28 and the player holds the object at +0x1D4.
      EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
      EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
      const auto voice = Only(addr::SoundCmd_RequestFromRegisters);
      EXPECT_EQ(voice.d[1], 358u);
      EXPECT_EQ(voice.d[2], 0x00050010u);
      EXPECT_EQ(voice.d[3], 0x020000C0u);
    } else {
      EXPECT_EQ(U8(kObject + 0x00), 0);
    }
  }
}

// The lunge: its motion and offset table by strength, animation 80, voice and sound, and its advance,
// frame by frame with marks 1, 1, 2, 0.
TEST_F(M9StepTest, TheLungeAdvancesOncePerMark) {
  constexpr uint32_t kOffsets = 0x40006000u;
  // Strength 2 reads at +8 in both tables: here the address of the offset list, in the next one a
  // pair of words holding the four motion values.
  PutU32(0x83A2BE60u + 8, kOffsets);
  PutWords(0x83A2BE48u + 8, {0x02000010u, 0x03000020u});
  // Two signed 16-bit offsets, one per mark: 5 for mark 1 and -2 for mark 2.
  PutWords(kOffsets, {0x0005FFFEu});
  std::vector<uint8_t> marks = {1, 1, 2, 0};
  size_t frame = 0;
  // Each animation step shows the next mark, and 0 once the list runs out. The entry steps once
  // itself, so it already sees the first mark. Both variables are captured by reference so that
  // the count carries on through the later runs.
  Stub(kStep, [&marks, &frame](vela::PPCContext&, uint8_t* b) {
    vela::Store8(b, kPlayer + 0x15, frame < marks.size() ? marks[frame] : 0);
    ++frame;
  });
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x04, 0);
  PutU16(kPlayer + 0x08, 0x100);
  // A stale value, so the 1 checked after the entry must have been written by it.
  PutU8(kPlayer + 0x8C, 9);
  RunAreaRoutine(m9::M9_LungeEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                             addr::RestoreArcadeRegisters, addr::SoundCmd_PlayOnFacingSide, kStep}));
  EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 6u);
  ExpectAnimation(80, 1);
  EXPECT_EQ(D(addr::SoundCmd_RequestFromRegisters, 1), 146u);
  EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 1), 0x018C018Bu);
  EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 3) & 0xFFFF, 0xB0u);
  EXPECT_EQ(U32(kPlayer + 0x88), kOffsets);
  // For facing 0 only the first value, the x speed, is negated; the 0x0010 beside it stays
  // positive. The hop below differs, as it turns both horizontal values.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0200, 0x0010, 0x0300, 0x0020}));
  // Mark 1: 5 pixels forward (facing 0: x falls).
  EXPECT_EQ(U16(kPlayer + 0x08), 0x100 - 5);
  // The byte now equals the mark just applied. That lets the next run, which sees mark 1 again,
  // leave x alone.
  EXPECT_EQ(U8(kPlayer + 0x8C), 1);
  RunAreaRoutine(m9::M9_LungeStep);  // mark 1 again: nothing more
  EXPECT_EQ(U16(kPlayer + 0x08), 0x100 - 5);
  RunAreaRoutine(m9::M9_LungeStep);  // mark 2: -2 turned
  // From 0x100 the first mark gave 0xFB. The offset -2 turned for facing 0 adds 2, which makes
  // 0xFD.
  EXPECT_EQ(U16(kPlayer + 0x08), 0x100 - 5 + 2);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  RunAreaRoutine(m9::M9_LungeStep);  // no mark: the advance ends
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
}

// The hop takes off unstepped on the first unmarked frame.
TEST_F(M9StepTest, TheHopTakesOffOnTheFirstUnmarkedFrame) {
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x04, 2);
  RunAreaRoutine(m9::M9_HopLaunchStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x15, 0);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x04, 2);
    RunAreaRoutine(m9::M9_HopLaunchStep);
    // The call list holds the sound alone: no animation step and no move happen in the frame of
    // the take-off.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayOnFacingSide}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    const int16_t sign = facing ? 1 : -1;
    // The casts are required because the products are int, and a braced list of int16_t does not
    // accept a narrowing from a value unknown at compile time. The vertical pair has no sign
    // factor, as facing does not affect it.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0800), int16_t(sign * 0x0080), 0x0900, 0x0060}));
    EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 1), 0x01670091u);
    EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 3) & 0xFFFF, 0xC0u);
  }
}

TEST_F(M9StepTest, TheAirStepLandsOnAnyStep) {
  // A landing steps the animation even on a marked frame and moves on to sub-state 6. In the air a
  // marked frame is held, while an unmarked one steps.
  const struct {
    int32_t landed;
    uint8_t cue;
    std::vector<uint32_t> calls;
  } cases[] = {{1, 1, {kMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound, kStep}},
               {0, 1, {kMove, addr::CurObj_CheckLanding}},
               {0, 0, {kMove, addr::CurObj_CheckLanding, kStep}}};
  for (const auto& c : cases) {
    landed_ = c.landed;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x18, 7);
    // A positive y speed means the player is still rising, and the landing is tested all the same.
    PutU16(kPlayer + 0x3E, 0x200);
    RunAreaRoutine(m9::M9_AirStepUntilLanding);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.landed ? 6 : 4);
    EXPECT_EQ(U8(kPlayer + 0x181), c.landed ? 0 : 1);
    EXPECT_EQ(U16(kPlayer + 0x18), c.landed ? 1 : 7);
  }
}

// The dash's entry: meter, speed, distances and start, animation, sounds and the first move.
TEST_F(M9StepTest, TheDashEntryLoadsItsDistances) {
  // Each table holds 16-bit values in strength order, and the strength serves as the byte offset.
  // Strength 2 takes the second half of the first word: 0x20 for the phase distance, 0x50 for the
  // stop distance and 0x0800 for the speed.
  PutWords(0x83A2BEFCu, {0x00100020u, 0x00300000u});
  PutWords(0x83A2BF04u, {0x00400050u, 0x00600000u});
  PutWords(0x83A2BF0Cu, {0x07000800u, 0x09000000u});
  const struct {
    uint8_t kind, facing;
    uint32_t meter, animation;
    int16_t speed;
  } cases[] = {{0, 1, 5, 88, 0x0800}, {4, 0, 6, 90, -0x0800}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x04, 0);
    PutU16(kPlayer + 0x08, 0x140);
    // Non-zero leftovers in all four values, so the zeros expected below show that the entry
    // clears what it does not load.
    PutMotion(1, 2, 3, 4);
    RunAreaRoutine(m9::M9_DashEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayStrengthSound, addr::SoundCmd_PlaySideVariant,
                                               kMove}));
    EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), c.meter);
    ExpectAnimation(c.animation, 1);
    EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0), 2u);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.speed, 0, 0, 0}));
    EXPECT_EQ(U16(kPlayer + 0x8A), 0x50);
    EXPECT_EQ(U16(kPlayer + 0x8C), 0x20);
    // The start position is kept because the running phases measure the distance travelled from
    // it.
    EXPECT_EQ(U16(kPlayer + 0x82), 0x140);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

// The stop test: the run at the stop distance brakes; short of it, the opponent at 88 brakes and at 89 not.
TEST_F(M9StepTest, TheDashStopTestBrakesAtTheStopDistanceOrNearTheOpponent) {
  // The start is 0x100 and the stop distance 0x50, so 0x150 is exactly far enough and 0x14F one
  // short. The last row stands 0x10 behind the start and still brakes, though its gap of 200 is no
  // reason to.
  const struct {
    uint16_t x, gap;
    bool brake;
  } cases[] = {{0x150, 200, true}, {0x14F, 89, false}, {0x14F, 88, true}, {0x0F0, 200, true}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x82, 0x100);
    PutU16(kPlayer + 0x8A, 0x50);
    PutU16(kPlayer + 0x182, c.gap);
    EXPECT_EQ(m9::M9_DashStopTest(base()), c.brake);
    // The answer is also left in the emulated registers: D1 and FR repeat it, while FA is 0 for
    // both outcomes.
    EXPECT_EQ(arc().DL(1), c.brake ? 1u : 0u);
    EXPECT_EQ(arc().FR(), c.brake ? 1 : 0);
    EXPECT_EQ(arc().FA(), 0);
  }
}

// The dash's running phases: blocked ahead or the stop test, the braking; the first phase moves on at the
// phase distance; the second does not step its animation.
TEST_F(M9StepTest, TheDashPhasesRunUntilTheyBrake) {
  // The travel test answers with whatever this holds when it is called, so the loop can change the
  // reply for each row.
  int32_t phase = 0;
  Answer(addr::M9_TestTravel, phase, Reply::Register);
  PutWords(0x83A2BF14u, {0x00300040u, 0x00500000u});
  // With facing 1 a wall byte of 2 blocks the dash and 1 does not, as the marked row shows. That
  // row also holds its frame, whereas reaching the phase steps the animation despite the same
  // mark. The second phase gets a reply of 1 that it must never ask for.
  const struct {
    const char* name;
    Routine routine;
    uint8_t wall;
    uint16_t gap;
    int32_t phase;
    uint8_t cue;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {"A blocked", m9::M9_DashStepA, 2, 200, 0, 0, {kMove, kStep}, 6},
      {"A near", m9::M9_DashStepA, 0, 80, 0, 0, {kMove, kStep}, 6},
      {"A running", m9::M9_DashStepA, 0, 200, 0, 0, {addr::M9_TestTravel, kStep, kTrail, kMove}, 2},
      {"A running, marked", m9::M9_DashStepA, 1, 200, 0, 2, {addr::M9_TestTravel, kTrail, kMove}, 2},
      {"A at the phase", m9::M9_DashStepA, 0, 200, 1, 2, {addr::M9_TestTravel, kStep, kTrail, kMove}, 4},
      {"B running", m9::M9_DashStepB, 0, 200, 1, 0, {kTrail, kMove}, 2},
      {"B blocked", m9::M9_DashStepB, 2, 200, 0, 0, {kMove, kStep}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x12, 1);
    // Only 0x10 of the stop distance of 0x50 has been run, so a row can brake only through its
    // wall or its gap.
    PutU16(kPlayer + 0x08, 0x110);
    PutU16(kPlayer + 0x82, 0x100);
    PutU16(kPlayer + 0x8A, 0x50);
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x18, 9);
    PutU16(kPlayer + 0x40, 0);
    phase = c.phase;
    RunAreaRoutine(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    // Both ways out of sub-state 2, the braking and the next phase, set this word to 1. A dash
    // that simply runs on leaves the 9 alone.
    EXPECT_EQ(U16(kPlayer + 0x18), c.sub_state == 2 ? 9 : 1);
    // The brake value is the second of its table for strength 2, and it is loaded only when
    // braking; entering the next phase leaves it at 0.
    EXPECT_EQ(U16(kPlayer + 0x40), c.sub_state == 6 ? 0x0040 : 0);
  }
}

// The rush: its entry, and its step that runs while free, short of its limit and with the opponent beyond
// 80 (a run back behind the start counts as long).
TEST_F(M9StepTest, TheRushRunsUntilItsLimitOrTheOpponent) {
  // Strength 2 again selects the second 16-bit value of each table: the limit 0x30, the speed
  // 0x0600 and the brake 0x20.
  PutWords(0x83A2BFC0u, {0x00200030u, 0x00400000u});
  PutWords(0x83A2BFC8u, {0x05000600u, 0x07000000u});
  PutWords(0x83A2BFD0u, {0x00100020u, 0x00300000u});
  PutU8(kPlayer + 0x186, 4);
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x12, 0);
  PutU16(kPlayer + 0x08, 0x200);
  RunAreaRoutine(m9::M9_RushEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayStrengthSound, addr::SoundCmd_PlayOnFacingSide,
                                             kMove}));
  EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 5u);
  ExpectAnimation(80, 1);
  EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 1), 0x0160008Au);
  EXPECT_EQ(S16(kPlayer + 0x3C), -0x0600);
  EXPECT_EQ(U16(kPlayer + 0x80), 0x30);
  EXPECT_EQ(U16(kPlayer + 0x82), 0x200);
  // The second entry covers the other kind. The position, facing and strength are unchanged, so
  // the start and limit it stores again are those the cases below rely on.
  PutU8(kPlayer + 0x186, 2);
  RunAreaRoutine(m9::M9_RushEntry);
  EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 6u);
  ExpectAnimation(78, 1);
  // For facing 0 the run goes towards lower x from 0x200. At 0x1F0 it has covered 0x10 of its
  // 0x30, at 0x1D0 all of it. 0x201 is one behind the start and must stop, even with the opponent
  // at 200.
  const struct {
    const char* name;
    uint8_t wall;
    uint16_t x, gap;
    bool stops;
  } cases[] = {{"running", 0, 0x1F0, 81, false}, {"opponent at 80", 0, 0x1F0, 80, true},
               {"at the limit", 0, 0x1D0, 200, true}, {"backwards", 0, 0x201, 200, true},
               {"against a wall", 1, 0x1F0, 200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x48, c.wall);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x40, 0);
    RunAreaRoutine(m9::M9_RushStep);
    const std::vector<uint32_t> stopped{kTrail, kMove, kStep}, running{kTrail, kMove};
    EXPECT_EQ(Called(), c.stops ? stopped : running);
    EXPECT_EQ(U8(kPlayer + 0x04), c.stops ? 4 : 2);
    // The brake carries the sign of the speed loaded for facing 0, so both are negative.
    EXPECT_EQ(S16(kPlayer + 0x40), c.stops ? -0x0020 : 0);
  }
}

// A marked frame without the end bit still moves, leaves its trail and steps. With the end bit the
// reset is the only call, so the bit must be tested before anything else is done.
TEST_F(M9StepTest, TheBrakeEndsAtTheEndBit) {
  PutU16(kPlayer + 0x14, 0x0003);
  RunAreaRoutine(m9::M9_BrakeUntilEnd);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMove, kTrail, kStep}));
  PutU16(kPlayer + 0x14, 0x8000);
  RunAreaRoutine(m9::M9_BrakeUntilEnd);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
}

// The super: the entry with the flash and the pattern, the wait for the flash, the brake phase and the
// next segment, to the end pose after the fourth.
TEST_F(M9StepTest, TheSuperChargesInFourSegments) {
  // The segment start and the finish are replaced so that the super's routines are tested alone:
  // their calls are recorded, but nothing they would write can disturb the checks.
  Stub(addr::M9_SuperSegmentStart);
  Stub(addr::M9_DashFinish);
  PutU8(kPlayer + 0x168, 0x12);
  PutU8(kPlayer + 0x04, 0);
  PutMotion(1, 2, 3, 4);
  RunAreaRoutine(m9::M9_SuperEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  ExpectAnimation(86, 10);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(U16(kPlayer + 0xE2), 0x0012);
  EXPECT_EQ(U8(kPlayer + 0x62), 6);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The byte is sign-extended into the word at +0xE2: 0x12 became 0x0012, and 0x80 must become
  // 0xFF80.
  PutU8(kPlayer + 0x168, 0x80);
  RunAreaRoutine(m9::M9_SuperEntry);
  EXPECT_EQ(U16(kPlayer + 0xE2), 0xFF80);

  // While this byte is non-zero the wait does nothing at all. Once it is 0, the same routine
  // starts the first segment in that very call.
  PutU8(kPlayer + 0x2AD, 1);
  RunAreaRoutine(m9::M9_SuperFlashWait);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0x2AD, 0);
  PutU8(kPlayer + 0x04, 2);
  // A leftover segment number, to show that the wait starts the count again from 0.
  PutU8(kPlayer + 0xE8, 6);
  RunAreaRoutine(m9::M9_SuperFlashWait);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::M9_SuperSegmentStart}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  EXPECT_EQ(U8(kPlayer + 0xE8), 0);

  // The segment number counts in twos, so the fourth segment is 6 and 8 means finished. Turning at
  // 2 goes on to 4, turning at 6 finishes, and a block or the end of the fight sets 8 from any of
  // the segments tried. A speed of 0 counts as turned for facing 0 only. The last row still runs
  // forward, and finishes without even a move.
  const struct {
    const char* name;
    uint8_t fight_over, facing, wall, segment;
    int16_t speed;
    std::vector<uint32_t> calls;
    uint8_t segment_after;
  } cases[] = {
      {"forward, facing 1 at 0", 0, 1, 0, 2, 0, {kMove, kTrail, kStep}, 2},
      {"turned, facing 0 at 0", 0, 0, 0, 2, 0, {kMove, addr::M9_SuperSegmentStart}, 4},
      {"forward, facing 0", 0, 0, 0, 2, -1, {kMove, kTrail, kStep}, 2},
      {"turned after the fourth", 0, 1, 0, 6, -1, {kMove, addr::M9_DashFinish}, 8},
      {"turned, blocked", 0, 1, 2, 2, -1, {kMove, addr::M9_DashFinish}, 8},
      {"fight over", 1, 1, 0, 4, 0x100, {addr::M9_DashFinish}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x584, c.fight_over);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0xE8, c.segment);
    PutU16(kPlayer + 0x3C, uint16_t(c.speed));
    RunAreaRoutine(m9::M9_SuperBrakeStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0xE8), c.segment_after);
  }
}

}  // namespace
}  // namespace attacks_m9_steps_test
