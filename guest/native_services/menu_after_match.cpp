// The after-match menu of the arcade program: the choice acted on (a new game, a rematch with the saved
// match bytes, or the way out), the cursor and marker rows of its screen, the message printer the screen
// uses, and two small state steps of the same stretch.
#include "guest/arcade/flow/state.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace after_match_detail {

using arcade::flow::WorkRam;
namespace state = arcade::flow::state;

// Holds 0, 1 or 2 as the choice. The highlight bit is not a choice of its own: it is ORed into the
// value handed to the cursor drawing and is not written back here.
constexpr uint32_t AfterMatchChoice = 0x83C1A3EAu;
constexpr uint8_t kNewGame = 0, kRematch = 1, kLeave = 2, kHighlighted = 0x80;

// Work RAM fields.
constexpr uint32_t kState02 = 0x02, kState06 = 0x06;
constexpr uint32_t kLongsOfNewGame[] = {0x04, 0x08, 0x0C, 0x10, 0x14};
// Starts at 0x0C because the six 16-bit words a rematch writes first already cover 0x00 to 0x0B.
constexpr uint32_t kLongsOfRematch[] = {0x0C, 0x10, 0x14};
// Together with the separate clear of the word at 0x06, these zero everything from 0x06 to 0x1B.
constexpr uint32_t kLongsOfSubState16[] = {0x18, 0x14, 0x10, 0x0C, 0x08};
constexpr uint32_t kMatchCount = 0x6D9, kRoundMode = 0x3A2, kEntryMode = 0x490, kTaskBusy = 0x667;
constexpr uint32_t kSoloFlag = 0x4B1, kVoiceFlag = 0x546, kStageWord = 0x480;
constexpr int8_t kMatchCountLimit = 99;
constexpr uint32_t kPlayers[] = {0x700, 0xB00};

// Player bytes.
constexpr uint32_t kActive = 0x01, kEntry = 0x380, kWins = 0x382, kByte383 = 0x383, kFighter = 0x39D;
constexpr uint32_t kByte3A9 = 0x3A9, kByte3B1 = 0x3B1, kByte3B2 = 0x3B2, kByte3B6 = 0x3B6, kByte3C1 = 0x3C1;

// The bytes saved after a mode-1 match (player 1's, player 2's follows it), in the order restored.
struct Saved {
  // The field is an offset within a player record, the global a guest address. Player 2's byte is
  // at global + 1, so the kWins pair fills 0x83C1A3E8 and 0x83C1A3E9, directly below
  // AfterMatchChoice.
  uint32_t field, global;
};
constexpr Saved kSaved[] = {{kByte3B6, 0x83C1A3F4u}, {kByte3C1, 0x83C1A3F0u}, {kByte3B1, 0x83C1A3ECu},
                            {kWins, 0x83C1A3E8u}};
constexpr uint32_t kSelectedFighters = 0x83CD628Cu, kChosenStage = 0x83CA0BBEu, kDefaultStage = 0x83CA290Fu;

// The count stops at 99: 98 becomes 99, and 99 stays. The comparison is signed, so a byte of 0x80
// or more counts as negative and is still incremented.
void CountMatch(const WorkRam& ram) {
  if (int8_t(ram.U8(kMatchCount)) < kMatchCountLimit) ram.Set8(kMatchCount, uint8_t(ram.U8(kMatchCount) + 1));
}

// Leaves each player's fighter byte and the stage word as they are, unlike a rematch, which
// rewrites both.
void NewGame(const WorkRam& ram) {
  ram.Set16(state::kGame, 2);
  ram.Set16(kState02, 0);
  for (const uint32_t l : kLongsOfNewGame) ram.Set32(l, 0);
  CountMatch(ram);
  ram.Set8(kRoundMode, 3);
  for (const uint32_t p : kPlayers) ram.Set8(p + kWins, 1);
  for (const uint32_t p : kPlayers) ram.Set8(p + kByte383, 0);
  for (const uint32_t p : kPlayers) {
    for (const uint32_t f : {kByte3B6, kByte3C1, kByte3B1, kByte3B2}) ram.Set8(p + f, 0);
  }
  // The conditional binds last: the mode is 1 only with the solo flag set and the voice flag
  // clear, and 2 in the other three cases.
  ram.Set8(kEntryMode, ram.U8(kSoloFlag) != 0 && ram.U8(kVoiceFlag) == 0 ? 1 : 2);
  for (const uint32_t p : kPlayers) ram.Set8(p + kByte3A9, 1);
  for (const uint32_t p : kPlayers) ram.Set8(p + kEntry, 0);
}

void Rematch(Caller& call, uint8_t* base, const WorkRam& ram) {
  const uint16_t words[] = {2, 0, 4, 0, 6, 0};
  // Word i goes to offset 2 * i, so 2, 4 and 6 land at 0x00, 0x04 and 0x08, with zeros between
  // them.
  for (uint32_t i = 0; i < 6; ++i) ram.Set16(2 * i, words[i]);
  for (const uint32_t l : kLongsOfRematch) ram.Set32(l, 0);
  CountMatch(ram);
  ram.Set8(kEntryMode, 0);
  ram.Set8(kRoundMode, 3);
  for (const uint32_t p : kPlayers) ram.Set8(p + kActive, 0);
  for (uint32_t i = 0; i < 2; ++i) ram.Set8(kPlayers[i] + kFighter, vela::Load8(base, GA(kSelectedFighters + i)));
  const int8_t chosen = int8_t(vela::Load8(base, GA(kChosenStage)));
  // A chosen stage of 0 means none was chosen, so stage 0 can only come from the default byte. The
  // byte is sign-extended on its way into the 16-bit stage word.
  const int8_t stage = chosen != 0 ? chosen : int8_t(vela::Load8(base, GA(kDefaultStage)));
  ram.Set16(kStageWord, uint16_t(int16_t(stage)));
  for (uint32_t i = 0; i < 2; ++i) {
    for (const Saved& s : kSaved) ram.Set8(kPlayers[i] + s.field, vela::Load8(base, GA(s.global + i)));
  }
  for (const uint32_t p : kPlayers) ram.Set8(p + kEntry, 2);
  call(addr::Match_ResetRoundState);
}

// The screen's sprite entries: four 16-bit words each, from the grid base.
constexpr uint32_t kGridBase = 0x83E09CC4u, kMarkerEntries = 0x20, kEntrySize = 8, kMarkerRows = 6;
constexpr uint32_t kMarkerTiles = 0x83A372DCu;
// The row's y is ORed into word 0, which works while it stays clear of the bits of 0xE000. The six
// rows run from 0xD2 to 0x122, giving 0xE0D2 to 0xE122.
constexpr uint16_t kMarkerWord0 = 0xE000, kMarkerFirstY = 0xD2, kMarkerRowStep = 16, kMarkerWord1 = 0x6020;
constexpr uint16_t kMarkerTileBase = 0x80;

// The message table: its address, and the byte that starts a new segment of a message.
constexpr uint32_t kMessageTable = 0x83B64FDCu, kVideoRegion = 0xB0;
constexpr uint8_t kNewSegment = 0x7F;

}  // namespace after_match_detail

// The state advances before the voice flag is tested, so a clear flag skips only the sound.
PPC_FUNC(ArcadeState_AdvanceWithVoice36) {
  namespace d = after_match_detail;
  Caller call(ctx, base, addr::ArcadeState_AdvanceWithVoice36);
  StackFrame<0x60> frame(ctx, base);
  const d::WorkRam ram(base);
  ram.Advance(d::state::kStage);
  if (ram.U8(d::kVoiceFlag) == 0) return;
  Arc(base).SetDW(0, 0x0036);
  call(addr::SoundCmd_PlayVoice5000);
}

PPC_FUNC(ArcadeState_EnterSubState16) {
  namespace d = after_match_detail;
  Caller call(ctx, base, addr::ArcadeState_EnterSubState16);
  StackFrame<0x60> frame(ctx, base);
  const d::WorkRam ram(base);
  ram.Set16(d::state::kMode, 0x0010);
  for (const uint32_t l : d::kLongsOfSubState16) ram.Set32(l, 0);
  ram.Set16(d::kState06, 0);
  call(addr::ScoreDisplay_BlankLeading);
}

// A message is a run of segments, each a 16-bit cell offset, an attribute byte and then
// characters. A zero character ends the message, and only that ends the loop.
PPC_FUNC(Arcade_PrintMessage) {
  namespace d = after_match_detail;
  const d::WorkRam ram(base);
  const uint32_t region = ram.U32(d::kVideoRegion);
  const uint32_t table = vela::Load32(base, GA(d::kMessageTable));
  // Table entries are signed and count 16-bit units from the table's start: an entry of 0x0120
  // puts the message at table + 0x240.
  uint32_t p = table + uint32_t(2 * int32_t(int16_t(vela::Load16(base, table + 2 * ctx.r3.u32))));
  uint32_t cell = region + uint32_t(int32_t(int16_t(vela::Load16(base, p))));
  p += 2;
  uint16_t attribute = uint16_t(int16_t(int8_t(vela::Load8(base, p))));
  for (;;) {
    // On entry p is at the attribute byte, both at the start and after a new segment, so this step
    // reaches the first character.
    ++p;
    const uint8_t c = vela::Load8(base, p);
    if (c == 0) break;
    if (c == d::kNewSegment) {
      ++p;
      // Characters are single bytes, so this offset can lie at an odd address.
      cell = region + uint32_t(int32_t(int16_t(vela::Load16(base, p))));
      p += 2;
      attribute = uint16_t(int16_t(int8_t(vela::Load8(base, p))));
      continue;
    }
    // A cell is four bytes, attribute word then character word. Both bytes are sign-extended, so
    // 0x85 is stored as 0xFF85.
    vela::Store16(base, cell, attribute);
    vela::Store16(base, cell + 2, uint16_t(int16_t(int8_t(c))));
    cell += 4;
  }
}

PPC_FUNC(AfterMatch_DrawMarkers) {
  namespace d = after_match_detail;
  // The 0x20 bytes skipped are four entries of eight bytes, which stay untouched.
  const uint32_t entries = vela::Load32(base, GA(d::kGridBase)) + d::kMarkerEntries;
  for (uint32_t row = 0; row < d::kMarkerRows; ++row) {
    const uint32_t at = entries + d::kEntrySize * row;
    vela::Store16(base, at, uint16_t(d::kMarkerWord0 | (d::kMarkerFirstY + d::kMarkerRowStep * row)));
    vela::Store16(base, at + 2, d::kMarkerWord1);
    vela::Store16(base, at + 4, uint16_t(vela::Load16(base, GA(d::kMarkerTiles) + 2 * row) + d::kMarkerTileBase));
    vela::Store16(base, at + 6, 0);
  }
}

PPC_FUNC(AfterMatch_AdvanceAndDrawCursor) {
  namespace d = after_match_detail;
  Caller call(ctx, base, addr::AfterMatch_AdvanceAndDrawCursor);
  StackFrame<0x60> frame(ctx, base);
  const d::WorkRam ram(base);
  // A busy task holds back only the state step; the cursor and background are still drawn.
  if (ram.U8(d::kTaskBusy) == 0) ram.Advance(d::state::kStage);
  call(addr::AfterMatch_DrawCursor, {uint32_t(vela::Load8(base, GA(d::AfterMatchChoice)) | d::kHighlighted)});
  call(addr::AfterMatch_UpdateBackground);
}

// Leaving returns before the clean-up calls at the end. A value other than the three choices
// changes no match state but still runs them.
PPC_FUNC(AfterMatch_ApplyChoice) {
  namespace d = after_match_detail;
  Caller call(ctx, base, addr::AfterMatch_ApplyChoice);
  StackFrame<0x60> frame(ctx, base);
  const d::WorkRam ram(base);
  const uint8_t choice = vela::Load8(base, GA(d::AfterMatchChoice));
  if (choice == d::kLeave) {
    call(addr::Game_ReturnToFrontEnd);
    return;
  }
  if (choice == d::kNewGame) d::NewGame(ram);
  if (choice == d::kRematch) d::Rematch(call, base, ram);
  call(addr::AfterMatch_ClearCells);
  call(addr::AfterMatch_UpdateBackground);
  call(addr::ObjSystem_Reset);
}

}  // namespace guest
