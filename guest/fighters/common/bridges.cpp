// The arcade program's bridges to the native layer: the task system's end, reset and stop, the float
// table, a native picture record and the cell index of a two-byte character code; the seeding of the random
// generator that both machines of an online match share; and the high-score table's set-up.
#include <bit>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace bridges_detail {

// Full addresses like these pass through GA where they are used; the small constants below are
// offsets added to a base that is loaded at run time.
inline constexpr uint32_t kFloatTable = 0x83A28390u, kLastFloat = 0x83BEDB0Cu;
inline constexpr uint32_t kPictureRecord = 0x83BEDB10u;  // the long holding the record's address
// Only the first long of each is read, and the two are multiplied to give the area.
inline constexpr uint32_t kSizesA = 0x83A28370u, kSizesB = 0x83A28380u;
inline constexpr uint32_t kFirstSize = 0x1344, kSecondSize = 0x1348, kArea = 0x134C, kSource = 0x1350;
inline constexpr uint32_t kAreaExtra = 16;
inline constexpr uint32_t kPictureKindA = 13, kPictureKindB = 14;
inline constexpr uint32_t kVideoRegion = 0x83E09D70u, kRegionOffset = 0x131000;
// With 94 cells from 0x21, the valid bytes run from 0x21 to 0x7E in both halves of the code.
inline constexpr int32_t kCellsPerRow = 94, kFirstCode = 0x21;

inline constexpr uint32_t kSeedWord = 0x83C33938u, kLastDrawn = 0x83C3393Cu, kRoundSeed = 0x83BEA670u;
inline constexpr uint32_t kSeedTag = 0x82004F4Cu;
// One number for each of the three places that call the generator, passed along with kSeedTag.
inline constexpr uint64_t kSeedLine = 632, kDiscardLine = 637, kChoiceLine = 642;
inline constexpr uint32_t kByteCounters[] = {0x83CA0A84u, 0x83C9FFCCu};
inline constexpr uint32_t kByteCountersEach = 6;
inline constexpr uint32_t kWordCounters[] = {0x83CA06ACu, 0x83C9FF34u, 0x83CA07D0u, 0x83C9FF28u, 0x83CA07D4u};
// The tables lie 0x40 bytes apart, so an index masked with kTableMask (0 to 63) into the first
// cannot run into the second.
inline constexpr uint32_t kOrderTable = 0x83A28250u, kStageTable = 0x83A28290u;
inline constexpr uint8_t kDrawMask = 0x1F, kTableMask = 0x3F;
inline constexpr uint32_t kByte492 = 0x492, kWord480 = 0x480, kWord482 = 0x482, kOrderA = 0x5C20, kOrderB = 0x5E20;
inline constexpr uint32_t kBytes4B4[] = {0x4B4, 0x4B3, 0x496};
inline constexpr uint32_t kStageEnable = 0x473, kStageIndex = 0x383, kStageOn = 0x4C9, kStageWord = 0x4CA;
// Added to the signed table byte: a byte of 3 gives stage word 32, and a byte of 0xFF gives 28.
inline constexpr int16_t kStageBase = 29;

inline constexpr uint32_t kScores = 0x83C98358u, kScorePointers = 0x83C983A8u, kTopScore = 0x83C98424u;
inline constexpr uint32_t kScoreEntries = 6, kScoreEntrySize = 8;
// Both default sets have the layout of the live table, so the same copy loop serves either.
inline constexpr uint32_t kDefaults = 0x83A27EE0u, kDefaultsRebalanced = 0x83A27F28u;
inline constexpr uint64_t kRuleRebalancedScores = 27, kRuleKeepTop = 26;

}  // namespace bridges_detail

// The index in r3 counts floats, not bytes: index 3 reads the long 12 bytes into the table. The
// raw bits are also kept at kLastFloat, before the conversion. The result is widened to double
// because a PowerPC floating-point register holds its value in that form.
PPC_FUNC(ArcadeFloatTable_Get) {
  using namespace bridges_detail;
  const uint32_t bits = vela::Load32(base, GA(kFloatTable) + 4 * ctx.r3.u32);
  vela::Store32(base, GA(kLastFloat), bits);
  ctx.f1.f64 = double(std::bit_cast<float>(bits));
}

namespace bridges_detail {

// The record number is the low word of D0 taken as signed, so 0xFFFF is passed as -1.
void TaskStopFromD0(Caller& call, uint8_t* base) {
  call(addr::Task_CancelRecord, {S(Arc(base).DWs(0))});
}

}  // namespace bridges_detail

PPC_FUNC(Arcade_SetupPictureRecord) {
  using namespace bridges_detail;
  Caller call(ctx, base, addr::Arcade_SetupPictureRecord);
  StackFrame<0x60> frame(ctx, base);
  // Taken out of r3 first, because the calls below reuse that register for their own arguments.
  const uint32_t source = ctx.r3.u32;
  // A nonzero second argument leaves the record untouched and dispatches nothing.
  if (ctx.r4.u32 != 0) return;
  const uint32_t record = vela::Load32(base, GA(kPictureRecord));
  const uint32_t first = vela::Load32(base, GA(kSizesA)), second = vela::Load32(base, GA(kSizesB));
  vela::Store32(base, record + kFirstSize, first);
  vela::Store32(base, record + kSecondSize, second);
  // The product wraps at 32 bits instead of overflowing a signed multiply. Sizes of 320 and 224,
  // for example, would give 71680 + 16 = 71696.
  vela::Store32(base, record + kArea, uint32_t(WrapMul(int32_t(first), int32_t(second))) + kAreaExtra);
  vela::Store32(base, record + kSource, source);
  call(addr::NativeObj_Dispatch2048, {kPictureKindA, source, 1});
  // kVideoRegion holds an address, so it is loaded first and the offset is added to the loaded
  // value.
  call(addr::NativeObj_Dispatch2048, {kPictureKindB, vela::Load32(base, GA(kVideoRegion)) + kRegionOffset, 1});
}

// The row-and-cell index of a two-byte code in a 94 x 94 character table whose first row and cell are 0x21.
PPC_FUNC(Text_JisCellIndex) {
  using namespace bridges_detail;
  Caller call(ctx, base, addr::Text_JisCellIndex);
  StackFrame<0x60> frame(ctx, base);
  // The code that is split below is the low 16 bits of what this call returns, not r3 itself.
  const uint16_t code = uint16_t(call(addr::Stub_Return65, {ctx.r3.u32 & 0xFFFF}));
  const int32_t high = code >> 8, low = code & 0xFF;
  // Code 0x3021 gives (48 - 33) x 94 + 0 = 1410. A byte below 0x21 makes its term negative, and
  // the result keeps its sign when widened. Even 0xFFFF gives only 21090, so the cast to 16 bits
  // never cuts anything off.
  ctx.r3.u64 = S(int16_t((high - kFirstCode) * kCellsPerRow + (low - kFirstCode)));
}

namespace bridges_detail {

// Both machines of an online match seed the generator from the lobby session word and advance it by the
// same match counters, so the fight's random choices agree.
void MatchSeedRandomOnline(Caller& call, uint8_t* base) {
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  uint16_t sum = 0;
  // This must come before the seeding, which reads the word from the address passed here and uses
  // its low 16 bits.
  call(addr::Lobby_GetSessionWord, {GA(kSeedWord)});
  call(addr::ArcadeRandom_Seed, {vela::Load32(base, GA(kSeedWord)) & 0xFFFF, GA(kSeedTag), kSeedLine});
  for (uint32_t counters : kByteCounters) {
    // The bytes count as signed, so 0xFF takes one off the sum; the sum itself wraps at 16 bits.
    // Both machines must hold equal counters here, or they discard different numbers of draws and
    // their generators part.
    for (uint32_t i = 0; i < kByteCountersEach; ++i) sum = uint16_t(sum + int8_t(vela::Load8(base, GA(counters) + i)));
  }
  for (uint32_t word : kWordCounters) sum = uint16_t(sum + vela::Load16(base, GA(word)));
  // The low five bits of the sum say how many draws to throw away, from 0 to 31: a sum of 69
  // discards 5.
  for (uint32_t draws = sum & kDrawMask; draws > 0; --draws) call(addr::ArcadeRandom_NextByte, {GA(kSeedTag), kDiscardLine});
  vela::Store8(base, ram + kByte492, 0);
  vela::Store16(base, ram + kWord482, 0);
  vela::Store16(base, ram + kWord480, 0);
  // The first draw that is kept; its low six bits pick the entry of the order table.
  const uint8_t pick = uint8_t(call(addr::ArcadeRandom_NextByte, {GA(kSeedTag), kChoiceLine}));
  const int16_t order = int8_t(vela::Load8(base, GA(kOrderTable) + (pick & kTableMask)));
  vela::Store16(base, ram + kOrderB, uint16_t(order));
  vela::Store16(base, ram + kOrderA, uint16_t(order));
  // Read after the choice draw; only the low half of the long is kept.
  vela::Store16(base, GA(kRoundSeed), uint16_t(vela::Load32(base, GA(kLastDrawn))));
  for (uint32_t off : kBytes4B4) vela::Store8(base, ram + off, 0);
  // Both branches write the flag and the word, so neither keeps a value from an earlier match.
  if (vela::Load8(base, ram + kStageEnable) != 0) {
    vela::Store8(base, ram + kStageOn, 1);
    const uint8_t index = vela::Load8(base, ram + kStageIndex) & kTableMask;
    vela::Store16(base, ram + kStageWord, uint16_t(int8_t(vela::Load8(base, GA(kStageTable) + index)) + kStageBase));
  } else {
    vela::Store8(base, ram + kStageOn, 0);
    vela::Store16(base, ram + kStageWord, 0);
  }
}

// Points the six pointers at their eight-byte entries, then fills the entries from the default set
// that the rule bit selects. Pointer 2, for example, is stored 8 bytes into its table and leads 16
// bytes into the scores.
void HighScoreInitTable(Caller& call, uint8_t* base) {
  Arc arc(base);
  for (uint32_t n = 0; n < kScoreEntries; ++n) {
    vela::Store32(base, GA(kScorePointers) + 4 * n, GA(kScores) + kScoreEntrySize * n);
  }
  arc.SetA(0, GA(kScores));
  const uint32_t defaults = GA(call(addr::RuleFlags_TestBit, {kRuleRebalancedScores}) != 0 ? kDefaultsRebalanced : kDefaults);
  // The first long of the defaults is also copied to the start of the table below, so the top
  // score and the first entry begin equal.
  vela::Store32(base, GA(kTopScore), vela::Load32(base, defaults));
  for (uint32_t i = 0; i < kScoreEntries * kScoreEntrySize; i += 4) {
    vela::Store32(base, GA(kScores) + i, vela::Load32(base, defaults + i));
  }
  // The registers are left as a finished copy loop leaves them: both pointers just past their 48
  // bytes, and the D6 word counted down to -1.
  arc.SetA(0, GA(kScores) + kScoreEntries * kScoreEntrySize);
  arc.SetA(1, defaults + kScoreEntries * kScoreEntrySize);
  arc.SetDW(6, 0xFFFF);
}

// With the rule bit clear the top score is taken again from the first entry's first long; with it
// set the present value stays.
void HighScoreResetTop(Caller& call, uint8_t* base) {
  if (call(addr::RuleFlags_TestBit, {kRuleKeepTop}) == 0) {
    vela::Store32(base, GA(kTopScore), vela::Load32(base, GA(kScores)));
  }
}

}  // namespace bridges_detail

// The entries that use Forward have no body of their own: the address in the third argument is the
// routine they hand control to.
PUGIL_FIGHTER_ROUTINE(Task_StopFromD0, bridges_detail::TaskStopFromD0)
PUGIL_FIGHTER_ROUTINE(Task_EndCurrentThunk, fighters::Forward, addr::Task_EndCurrent)
PUGIL_FIGHTER_ROUTINE(Arcade_RunNativeRoutine, fighters::Forward, addr::Task_ResetAll)
PUGIL_FIGHTER_ROUTINE(HighScore_InitTable, bridges_detail::HighScoreInitTable)
PUGIL_FIGHTER_ROUTINE(HighScore_ResetTop, bridges_detail::HighScoreResetTop)
PUGIL_FIGHTER_ROUTINE(Match_SeedRandomOnline, bridges_detail::MatchSeedRandomOnline)

}  // namespace guest
