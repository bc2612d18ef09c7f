// The set-up of a game, a fight and a round: the ladder built from the tables, at random or for an online
// match, the next fight's entry chosen by game mode, the fight's work area and the round's version code
// reset, and both players placed at their start positions.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/flow/state.h"
#include "guest/arcade/round_setup/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace round_setup_detail {

// Guest bytes of the game's mode and options.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRandomLadder = 0x83CA0A92u;
constexpr uint32_t kShortLadderA = 0x83CA2906u, kShortLadderB = 0x83CA0BBFu;
constexpr uint32_t kForcedOption = 0x83CA0BBEu, kEntryOption = 0x83CA290Fu, kForcedTableOn = 0x83CD517Fu;
// Tables.
constexpr uint32_t kLadderRows = 0x83B57DD8u, kLadderBlocks = 0x83B57DDCu;  // longs
constexpr uint32_t kForcedEntries = 0x83A35564u;                           // (count, entry) byte pairs
constexpr uint32_t kPerFighterWord = 0x83A35620u, kPerFighterWordAlt = 0x83A35634u;

// Work RAM.
constexpr uint32_t kVersionCode = 0x397, kDemoPlay = 0x398, kByte3A4 = 0x3A4, kLastEntry = 0x3AB;
constexpr uint32_t kByte3C1 = 0x3C1, kByte3C2 = 0x3C2, kEntry8Request = 0x3F9, kEntry8FromPlayer1 = 0x3FA;
// kEntryLow is the low byte of the word at kEntry, which lets SelectNextEntry replace a small
// entry number with a single byte write.
constexpr uint32_t kEntry = 0x480, kEntryLow = 0x481, kPosition = 0x482, kGroup = 0x493, kForced = 0x496;
constexpr uint32_t kShortEntryBytes = 0x49F, kShortEntry8Byte = 0x4A7, kForcedCount = 0x4B3, kForcedIndex = 0x4B4;
constexpr uint32_t kPreviousEntry = 0x4BA, kOnlineEntryGiven = 0x4C9, kOnlineEntry = 0x4CA, kLadderSource = 0x4DC;
constexpr uint32_t kByte4E1 = 0x4E1, kRoundLongs = 0x540, kFightLongs = 0x580;
constexpr uint32_t kList = 0x5C20, kListCopy = 0x5E20;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kScrollX = 0xF88, kScrollY = 0xF8C;
constexpr uint32_t kFractionWords[] = {0xF0A, 0xF0E, 0xF8A, 0xF8E, 0x100A, 0x100E};
// Player fields.
constexpr uint32_t kX = 0x08, kXFraction = 0x0A, kY = 0x0C, kYFraction = 0x0E, kFacing = 0x12;
constexpr uint32_t kOpponentSide = 0x1BE, kFighterWord = 0x1C2, kPreviousX = 0x1CC, kPreviousY = 0x1D0;
constexpr uint32_t kVersion = 0x382, kRoundByte39C = 0x39C, kFighter = 0x39D, kOpponentFighter = 0x3A2;
constexpr uint32_t kRoundByte3A9 = 0x3A9, kVersionSecond = 0x3AE, kExtraFighter = 0x3C1;

constexpr uint8_t kModeLadder = 0, kModeOnline = 3;
// A ladder is 16 words and then the terminator. A negative word is a slot to be skipped, so the
// terminator has to be a non-negative value.
constexpr uint16_t kTerminator = 32, kLadderEntries = 16, kShortPosition = 11, kEntry8 = 8;
constexpr uint16_t kPlayer1X = 104, kPlayer2X = 280, kStartHeight = 40;
constexpr uint32_t kClearedLongs = 16;

uint8_t G8(uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }

using Ram = arcade::flow::WorkRam;

Ram WorkRam(uint8_t* base) { return Ram(base); }

// Either byte is enough to select the short ladder.
bool ShortLadder(uint8_t* base) { return G8(base, kShortLadderA) != 0 || G8(base, kShortLadderB) != 0; }

// Clears 16 longs from `offset` through A6, leaving A6 past them and D7.w at -1.
void ClearLongs(uint8_t* base, uint32_t offset) {
  Arc arc(base);
  const Ram ram = WorkRam(base);
  for (uint32_t k = 0; k < kClearedLongs; ++k) ram.Set32(offset + 4 * k, 0);
  arc.SetA(6, ram.at(offset + 4 * kClearedLongs));
  arc.SetDW(7, 0xFFFF);
}

// The entry travels in D0.w and the called routine takes over from there, so callers return right
// after this.
void ForceEntry(Caller& call, uint8_t* base, uint16_t entry) {
  Arc(base).SetDW(0, entry);
  call.Tail(addr::Match_SetSpecialId480);
}

}  // namespace round_setup_detail

PPC_FUNC(Ladder_Build) {
  namespace d = round_setup_detail;
  Caller call(ctx, base, addr::Ladder_Build);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  arc.SetFA(0);
  // A demo keeps the ladder and position it already has.
  if (ram.U8(d::kDemoPlay) != 0) return;
  const uint8_t mode = d::G8(base, d::kGameMode);
  if (mode == d::kModeLadder && d::G8(base, d::kRandomLadder) != 0) {
    call.Tail(addr::Arcade_ShuffleOrder);
    return;
  }
  arc.SetDL(2, 0);
  // The position and entry are reset before the online branch, so an online ladder starts from 0
  // as well.
  ram.Set16(d::kPosition, 0);
  ram.Set16(d::kEntry, 0);
  if (mode == d::kModeOnline) {
    call.Tail(addr::Match_SeedRandomOnline);
    return;
  }
  const uint32_t group = ram.U8(d::kGroup);
  // Each group has a row of 16 ladder numbers, and the low four bits of a random byte pick one of
  // them.
  const uint32_t row = vela::Load32(base, GA(d::kLadderRows)) + group * 16;
  call(addr::Arcade_RandomByte);
  const uint8_t ladder = vela::Load8(base, row + (arc.DB(0) & 0x0F));
  // A group's block is 256 bytes, or eight ladders of 32, so ladder numbers run from 0 to 7. Group
  // 2 with ladder 3 starts at 512 + 96 = 608.
  const uint32_t source = vela::Load32(base, GA(d::kLadderBlocks)) + group * 256 + ladder * 32u;
  arc.SetA(0, source);
  ram.Set32(d::kLadderSource, source);
  // Copies the 16 words as eight longs into the working list and its copy.
  for (uint32_t k = 0; k < 2 * d::kLadderEntries; k += 4) {
    const uint32_t words = vela::Load32(base, source + k);
    ram.Set32(d::kList + k, words);
    ram.Set32(d::kListCopy + k, words);
  }
  // The terminator goes into the working list alone; SelectNextEntry looks for it to recognise the
  // last entry.
  ram.Set16(d::kList + 2 * d::kLadderEntries, d::kTerminator);
  if (mode == d::kModeLadder && d::ShortLadder(base)) {
    ram.Set16(d::kPosition, d::kShortPosition);
    ram.Set16(d::kEntry, d::kEntry8);
    // The short ladder starts at word 11, and the eleven words before it are made negative so that
    // a walk from the start would pass over them too. The copy keeps the full ladder.
    for (uint32_t k = 0; k < d::kShortPosition; ++k) ram.Set16(d::kList + 2 * k, 0xFFFF);
    for (uint32_t k = 0; k < d::kLadderEntries; ++k) ram.Set8(d::kShortEntryBytes + k, 1);
    // This is byte 8 of the sixteen just set to 1, so entry 8 is the one left at 0.
    ram.Set8(d::kShortEntry8Byte, 0);
  }
}

PPC_FUNC(Ladder_SelectNextEntry) {
  namespace d = round_setup_detail;
  Caller call(ctx, base, addr::Ladder_SelectNextEntry);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  arc.SetFA(0);
  if (ram.U8(d::kDemoPlay) != 0) return;
  const uint8_t mode = d::G8(base, d::kGameMode);
  if (mode == 1 || mode == 2) {
    const uint8_t forced = d::G8(base, d::kForcedOption);
    if (forced != 0) {
      // The option is a signed byte and is widened with its sign: 0xFF becomes 0xFFFF.
      d::ForceEntry(call, base, uint16_t(int16_t(int8_t(forced))));
      return;
    }
    ram.Set16(d::kEntry, uint16_t(int16_t(int8_t(d::G8(base, d::kEntryOption)))));
    return;
  }
  if (mode == d::kModeOnline && ram.U8(d::kOnlineEntryGiven) != 0) {
    d::ForceEntry(call, base, ram.U16(d::kOnlineEntry));
    return;
  }
  // A forced entry is not remembered as the previous one, so the last regular entry survives it.
  // The mark must be tested before the next line clears it.
  if (ram.U8(d::kForced) == 0) ram.Set16(d::kPreviousEntry, ram.U16(d::kEntry));
  ram.Set8(d::kForced, 0);
  if (mode == d::kModeLadder && d::G8(base, d::kForcedTableOn) != 0 && ram.U8(d::kLastEntry) == 0) {
    // Pairs are two bytes each, so index 3 reads bytes 6 and 7. A negative count matches nothing,
    // and any other must equal kForcedCount for its entry to be forced.
    const uint32_t pair = GA(d::kForcedEntries) + 2u * ram.U8(d::kForcedIndex);
    const uint8_t count = vela::Load8(base, pair);
    arc.SetDL(0, 0);
    arc.SetDL(1, count);
    if (int8_t(count) >= 0) {
      const uint8_t entry = vela::Load8(base, pair + 1);
      arc.SetDB(0, entry);
      if (count == ram.U8(d::kForcedCount)) {
        // D0 was cleared as a long before the byte went in, so its low word is exactly the entry.
        d::ForceEntry(call, base, arc.DW(0));
        return;
      }
    }
  }
  arc.SetA(1, ram.at(d::kList));
  const bool random = d::G8(base, d::kRandomLadder) != 0;
  for (;;) {
    const uint16_t position = ram.U16(d::kPosition);
    if (random) {
      // A random ladder has no terminator test: position 16 gives entry 8, and any later position
      // shuffles again and takes the first word.
      if (position == d::kLadderEntries) {
        ram.Set16(d::kEntry, d::kEntry8);
        return;
      }
      if (int16_t(position) > int16_t(d::kLadderEntries)) {
        call(addr::Arcade_ShuffleOrder);
        ram.Set16(d::kEntry, ram.U16(d::kList));
        return;
      }
    }
    // The position stays on the entry that is chosen; it moves on in this loop just for negative
    // words. In a table ladder the walk cannot pass word 16, because the terminator there is not
    // negative.
    const uint32_t word_at = d::kList + 2u * position;
    const uint16_t entry = ram.U16(word_at);
    ram.Set16(d::kEntry, entry);
    if (mode == d::kModeOnline) call(addr::ArcadeOnlineBridge_Update);
    if (int16_t(entry) >= 0) {
      // Looks one word ahead: at word 15 the next is the terminator, so this is the last entry.
      // The mark also keeps the forced table out of later selections.
      if (!random && ram.U16(word_at + 2) == d::kTerminator) ram.Set8(d::kLastEntry, 1);
      // The replacement below is for entry 8 of a full ladder; a short ladder keeps entry 8 as it
      // is.
      if (d::ShortLadder(base) || entry != d::kEntry8) return;
      if (ram.U8(d::kEntry8Request) != 0) {
        // The request is used up here, so it changes one selection.
        ram.Set8(d::kEntry8Request, 0);
        const uint32_t player = ram.U8(d::kEntry8FromPlayer1) != 0 ? d::kPlayer1 : d::kPlayer2;
        // The entry is 8, so its high byte is 0 and the low byte alone makes it the player's
        // fighter: fighter 5 gives entry 5.
        ram.Set8(d::kEntryLow, ram.U8(player + d::kFighter));
      }
      return;
    }
    ram.Set16(d::kPosition, uint16_t(position + 1));
  }
}

PPC_FUNC(Match_ResetFightWork) {
  namespace d = round_setup_detail;
  Caller call(ctx, base, addr::Match_ResetFightWork);
  call(addr::Arcade_SetPlayerLevels);
  call(addr::Arcade_ResetPlayerWords2C);
  const d::Ram ram = d::WorkRam(base);
  ram.Set8(d::kByte3A4, 0);
  ram.Set8(d::kByte3C1, 0);
  ram.Set8(d::kByte3C2, 0);
  // This leaves A6 past the cleared area, so it no longer points at anything set before. The
  // round's 16 longs end at 0x57F, right below these, so the two clears do not overlap.
  d::ClearLongs(base, d::kFightLongs);
  Arc(base).SetDL(0, 0);
  call(addr::Match_UpdateLevelFromScore);
  call.Tail(addr::Stage_SetUpScroll);
}

PPC_FUNC(Match_ResetRoundState) {
  namespace d = round_setup_detail;
  Caller call(ctx, base, addr::Match_ResetRoundState);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  ram.Set8(d::kByte4E1, 0);
  arc.SetDL(0, 0);
  arc.SetDL(1, 0);
  for (const uint32_t player : {d::kPlayer1, d::kPlayer2}) {
    ram.Set8(player + d::kRoundByte39C, 0);
    ram.Set8(player + d::kRoundByte3A9, 0);
  }
  // Either of the player's two version bytes counts.
  const uint8_t first = uint8_t(ram.U8(d::kPlayer1 + d::kVersion) | ram.U8(d::kPlayer1 + d::kVersionSecond));
  const uint8_t second = uint8_t(ram.U8(d::kPlayer2 + d::kVersion) | ram.U8(d::kPlayer2 + d::kVersionSecond));
  arc.SetDB(1, second);
  // With bytes of 0 or 1 the code runs from 0 to 3: the first player adds 1, the second 2, so
  // second alone gives 2 and both give 3.
  const uint8_t code = uint8_t(first + 2 * second);
  arc.SetDB(0, code);
  ram.Set8(d::kVersionCode, code);
  call(addr::Arcade_ChooseNextOpponent);
  call(addr::Arcade_ChooseVariant);
  // The fighters are crossed over after the two calls above, so a fighter changed by them reaches
  // the opponent's copy.
  ram.Set8(d::kPlayer1 + d::kOpponentFighter, ram.U8(d::kPlayer2 + d::kFighter));
  ram.Set8(d::kPlayer2 + d::kOpponentFighter, ram.U8(d::kPlayer1 + d::kFighter));
  d::ClearLongs(base, d::kRoundLongs);
  // The calls in between are free to use D0, so the code is loaded again from work RAM for the
  // caller.
  arc.SetDB(0, ram.U8(d::kVersionCode));
}

PPC_FUNC(Players_PlaceForRound) {
  namespace d = round_setup_detail;
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  for (const uint32_t player : {d::kPlayer1, d::kPlayer2}) {
    ram.Set16(player + d::kXFraction, 0);
    ram.Set16(player + d::kYFraction, 0);
  }
  for (const uint32_t word : d::kFractionWords) ram.Set16(word, 0);
  // Positions are relative to the scroll: with a scroll x of 200 the players stand at 304 and 480,
  // both 40 above the scroll y value.
  const uint16_t x = ram.U16(d::kScrollX), y = uint16_t(ram.U16(d::kScrollY) + d::kStartHeight);
  const struct {
    uint32_t player;
    uint16_t x;
    uint8_t facing;
  } sides[] = {{d::kPlayer1, uint16_t(x + d::kPlayer1X), 1}, {d::kPlayer2, uint16_t(x + d::kPlayer2X), 0}};
  for (const auto& s : sides) {
    ram.Set16(s.player + d::kX, s.x);
    ram.Set16(s.player + d::kY, y);
    ram.Set8(s.player + d::kFacing, s.facing);
    // One value serves both fields: the first player faces with 1 and has opponent side 1, the
    // second has 0 for both.
    ram.Set8(s.player + d::kOpponentSide, s.facing);
    // The previous position equals the new one, so the jump to the start does not count as
    // movement.
    ram.Set16(s.player + d::kPreviousX, s.x);
    ram.Set16(s.player + d::kPreviousY, y);
  }
  const uint16_t entry = ram.U16(d::kEntry);
  // Entries 29 and 31 take the word from the other table, for both players.
  const uint32_t table = (entry == 29 || entry == 31) ? d::kPerFighterWordAlt : d::kPerFighterWord;
  arc.SetA(0, table);
  for (const uint32_t player : {d::kPlayer1, d::kPlayer2}) {
    uint32_t index = ram.U8(player + d::kFighter);
    // A nonzero kExtraFighter overrides the fighter number and takes byte 16 of the table.
    if (ram.U8(player + d::kExtraFighter) != 0) index = 16;
    arc.SetDL(0, index);
    // The table byte is signed: 0xF0 is stored as 0xFFF0, or -16.
    ram.Set16(player + d::kFighterWord, uint16_t(int16_t(int8_t(vela::Load8(base, GA(table) + index)))));
  }
}

}  // namespace guest
