// The name entry of the high-score table: three characters chosen with the stick and entered with the
// attack buttons under a time limit, the rank caption, the rank lookup and the insertion into the table.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/arcade/post_match/routines.h"
#include "guest/arcade/post_match/side.h"
#include "guest/core/call.h"

namespace guest {

namespace post_match_name_entry {

namespace pm = arcade::post_match;
namespace f = arcade::post_match::side_field;
namespace r = arcade::post_match::side_ram;

// The high-score table: six entries of a long score and a 4-byte text, the best first; the sixth receives
// the new score before it is sorted in.
constexpr uint32_t kTable = 0x83C98358u, kEntryBytes = 8, kTableEntries = 6;
// FindRank starts its climb at the fifth entry, so the sixth never counts towards a rank; it just
// holds whatever the last insertion pushed out.
constexpr uint32_t kFifthEntry = kTable + 4 * kEntryBytes, kNewEntry = kTable + 5 * kEntryBytes;
constexpr uint32_t kCharacters = 0x83A2DFB0u;  // 30 bytes of game data

constexpr uint32_t kEmptyText = 0x20202020u;
// The text stored for a player who entered nothing.
constexpr uint32_t kDefaultText = 0x20505547u;  // " PUG"
// All three are counted down once per NameEntry call: the whole entry, the wait for the first
// input, and the shorter wait that every later input starts again.
constexpr uint16_t kEntryFrames = 3600, kFirstIdle = 720, kIdleAfterInput = 300;
// Ranks 0 to 4 are places in the table; 5 means the score has no place.
constexpr uint16_t kNoRank = 5;
constexpr uint8_t kLastCell = 3;  // past the third character
constexpr uint8_t kLetters = 30, kLastLetter = 27, kDelete = 28, kEnd = 29;
// A held stick moves the letter at count 1, again at count 20, and then every 6 calls, because the
// count falls back to 14 and needs six more steps to reach 20.
constexpr uint16_t kFirstRepeat = 1, kRepeatAt = 20, kRepeatBack = 14;
// The held mask is the attack buttons and the stick pair together (0x0770 | 0x0003).
constexpr uint16_t kBlinkBit = 0x10, kHeldShowsLetter = 0x0773;
constexpr uint16_t kLetterTiles = 0x80, kSpace = 0x20;
constexpr uint16_t kStickBack = 0x0002, kStickForward = 0x0001;
constexpr uint8_t kStartBits[] = {0x10, 0x20};

// There is no range check here: the index stays below 30 because CycleLetter wraps it and
// EnterLetter stores nothing above kEnd.
uint8_t Character(const uint8_t* base, uint8_t letter) { return vela::Load8(base, GA(kCharacters) + letter); }

// The score is cleared and the text emptied after the entry (or when the score does not place).
void ClearScore(const pm::SidePlayer& side) {
  side.Set32(f::kScore, 0);
  side.Set32(f::kText, kEmptyText);
}

void AdvanceTopState(const pm::SidePlayer& side) {
  side.Set8(f::kState, uint8_t(side.U8(f::kState) + 2));
  side.Set8(f::kSubState, 0);
}

}  // namespace post_match_name_entry

// The sub-state moves on first, but a score without a place undoes that: AdvanceTopState puts the
// sub-state back to 0 and the entry is skipped altogether.
PPC_FUNC(PostMatch_StartNameEntry) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_StartNameEntry);
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  arcade::NextState(base, side.at(d::f::kSubState));
  call(addr::PostMatch_EraseSideMessage);
  side.Set8(d::f::kCursor, 0);
  side.Set8(d::f::kLetter, 0);
  side.Set16(d::f::kRepeat, 0);
  side.Set32(d::f::kText, d::kEmptyText);
  side.Set16(d::f::kEntryTime, d::kEntryFrames);
  side.Set16(d::f::kIdle, d::kFirstIdle);
  call(addr::PostMatch_FindRank);
  // FindRank hands its result back in D6. The rank has to be in kRank before the tail call, since
  // ShowRankMessage reads it from there.
  const uint16_t rank = arc.DW(6);
  if (rank < d::kNoRank) {
    side.Set16(d::f::kRank, rank);
    call.Tail(addr::PostMatch_ShowRankMessage);
    return;
  }
  d::AdvanceTopState(side);
  d::ClearScore(side);
}

// Runs one frame of the entry. The countdown comes after the four calls so that an end requested
// by EnterLetter or IdleTimeout, which set the time to 1, takes effect in this same frame.
PPC_FUNC(PostMatch_NameEntry) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_NameEntry);
  call(addr::PostMatch_CycleLetter);
  call(addr::PostMatch_EnterLetter);
  call(addr::PostMatch_UpdateRankMessage);
  call(addr::PostMatch_IdleTimeout);
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  const uint8_t start = d::kStartBits[side.side() != 0 ? 1 : 0];
  // Start counts on the frame it goes down, not while it is held, and it ends the entry without
  // touching the time.
  const bool start_pressed = (ram.U8(d::r::kStartNow) & ~ram.U8(d::r::kStartBefore) & start) != 0;
  if (!start_pressed) {
    const uint16_t left = uint16_t(side.U16(d::f::kEntryTime) - 1);
    side.Set16(d::f::kEntryTime, left);
    if (left != 0) {
      call.Tail(addr::PostMatch_DrawCursorLetter);
      return;
    }
  }
  d::AdvanceTopState(side);
  side.Set8(d::f::kEntryEnded, 0);
  // Nothing entered, everything deleted and three blanks entered all look the same here, and all
  // get the default text.
  if (side.U32(d::f::kText) == d::kEmptyText) {
    side.Set32(d::f::kText, d::kDefaultText);
  } else {
    const uint8_t letter = side.U8(d::f::kLetter);
    // The letter still under the cursor is taken as entered: with two characters stored and letter
    // 5 showing, byte 2 gets character 5. With the cursor past the third cell the letter is 28 or
    // 29, so the fourth byte stays a space.
    if (letter < d::kDelete) side.Set8(d::f::kText + side.U8(d::f::kCursor), d::Character(base, letter));
  }
  // The insertion reads the score and the text from the player object, so it must come before
  // ClearScore.
  call(addr::PostMatch_InsertScore);
  d::ClearScore(side);
}

PPC_FUNC(PostMatch_CycleLetter) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_CycleLetter);
  Arc arc(base);
  call(addr::PostMatch_ReadSideInput);
  const uint16_t held = arc.DW(1);
  const d::pm::SidePlayer side(base);
  // Letting go of the stick resets the count, so the next push moves the letter at once.
  if (held == 0 || (held & d::pm::kStickPair) == 0) {
    side.Set16(d::f::kRepeat, 0);
    return;
  }
  const uint16_t count = uint16_t(side.U16(d::f::kRepeat) + 1);
  side.Set16(d::f::kRepeat, count);
  if (count == d::kRepeatAt) {
    side.Set16(d::f::kRepeat, d::kRepeatBack);
  } else if (count != d::kFirstRepeat) {
    return;
  }
  uint8_t letter = side.U8(d::f::kLetter);
  if (side.U8(d::f::kCursor) == d::kLastCell) {
    // Past the third character the letter is 28 or 29 and flipping bit 0 swaps them, whichever way
    // the stick is pushed.
    letter ^= 1u;  // between delete and end
  } else if ((held & d::kStickBack) != 0) {
    letter = uint8_t(letter - 1);
    // Stepping back from 0 gives 0xFF, which is negative as a signed byte, and wraps to 29.
    if (int8_t(letter) < 0) letter = d::kEnd;
  } else if ((held & d::kStickForward) != 0) {
    letter = uint8_t(letter + 1);
    if (letter == d::kLetters) letter = 0;
  }
  side.Set8(d::f::kLetter, letter);
}

PPC_FUNC(PostMatch_EnterLetter) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_EnterLetter);
  Arc arc(base);
  call(addr::PostMatch_ReadSideInput);
  // D0 holds the new presses, so a button kept down enters one character and no more.
  if ((arc.DW(0) & d::pm::kAttackButtons) == 0) return;
  const d::pm::SidePlayer side(base);
  const uint8_t letter = side.U8(d::f::kLetter);
  if (letter == d::kDelete) {
    // The old cursor cell shows the blank character before the cursor steps back.
    side.Set8(d::f::kLetter, d::kLastLetter);
    call(addr::PostMatch_DrawCursorLetter);
    // The letter returns to delete, so further presses go on deleting.
    side.Set8(d::f::kLetter, d::kDelete);
    uint8_t cursor = side.U8(d::f::kCursor);
    // In the first cell the cursor stays put and byte 0 is blanked again.
    if (cursor != 0) cursor = uint8_t(cursor - 1);
    side.Set8(d::f::kCursor, cursor);
    side.Set8(d::f::kText + cursor, d::kSpace);
    return;
  }
  if (letter == d::kEnd) {
    // A time of 1 becomes 0 in NameEntry's countdown later in the same frame.
    side.Set16(d::f::kEntryTime, 1);
    call.Tail(addr::PostMatch_DrawCursorLetter);
    return;
  }
  // This must precede the cursor step: the draw touches just the record at the cursor, so the
  // entered letter stays in its cell. The button is held at this moment, so the blink cannot hide
  // it.
  call(addr::PostMatch_DrawCursorLetter);
  const uint8_t cursor = side.U8(d::f::kCursor);
  side.Set8(d::f::kText + cursor, d::Character(base, letter));
  side.Set8(d::f::kCursor, uint8_t(cursor + 1));
  // After the third character the letter jumps to end, so one more press finishes, and CycleLetter
  // has a value its bit flip can work on.
  if (uint8_t(cursor + 1) == d::kLastCell) side.Set8(d::f::kLetter, d::kEnd);
}

PPC_FUNC(PostMatch_DrawCursorLetter) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_DrawCursorLetter);
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  const bool second = side.side() != 0;
  const uint8_t cursor = side.U8(d::f::kCursor);
  // Each cell has its own 8-byte record: cells 0 to 3 use 0x18 to 0x30 for the first side and 0x50
  // to 0x68 for the second.
  const uint32_t record = (second ? 0x50u : 0x18u) + 8u * cursor;
  // Cell 0 lies at x 48 for the first side and 312 for the second, with 12 between cells. The call
  // below takes x and y in D5 and D6, and the packed position is read back from D5.
  arc.SetDW(5, uint16_t(0x24u + 12u * (cursor + 1u) + (second ? 0x108u : 0u)));
  arc.SetDW(6, 0xF0);
  call(addr::Arcade_DisplayFlagsUpdate);
  const uint32_t position = arc.DL(5);
  call(addr::PostMatch_ReadSideInput);
  // Without input the letter blinks by bit 4 of the time: hidden from 3599 to 3584, shown from
  // 3583 to 3568.
  const bool shown = (arc.DW(1) & d::kHeldShowsLetter) != 0 || (side.U16(d::f::kEntryTime) & d::kBlinkBit) != 0;
  if (shown) {
    const uint16_t tile = uint16_t(d::Character(base, side.U8(d::f::kLetter)) + d::kLetterTiles);
    d::pm::WriteSpriteRecord(base, record, position, tile, 0);
  } else {
    d::pm::ClearSpriteRecord(base, record);
  }
  call.Tail(addr::Arcade_RequestTimer31A);
}

PPC_FUNC(PostMatch_IdleTimeout) {
  namespace d = post_match_name_entry;
  const d::pm::SidePlayer side(base);
  if (d::pm::SideInputNow(d::pm::WorkRam(base), side.side()) != 0) {
    side.Set16(d::f::kIdle, d::kIdleAfterInput);
    return;
  }
  const uint16_t idle = uint16_t(side.U16(d::f::kIdle) - 1);
  side.Set16(d::f::kIdle, idle);
  // The time is set to 1 and not 0, because NameEntry subtracts before it tests and 0 would wrap
  // to 65535.
  if (idle == 0) side.Set16(d::f::kEntryTime, 1);
}

// The rank is worked out anew each frame because it depends on the other player's score and on the
// table, and both can change during the entry.
PPC_FUNC(PostMatch_UpdateRankMessage) {
  namespace d = post_match_name_entry;
  Caller call(ctx, base, addr::PostMatch_UpdateRankMessage);
  Arc arc(base);
  call(addr::PostMatch_FindRank);
  uint16_t rank = arc.DW(6);
  // FindRank can return 6, when the score is below both the fifth entry and the other player's
  // score.
  if (rank > d::kNoRank) rank = d::kNoRank;
  d::pm::SidePlayer(base).Set16(d::f::kRank, rank);
  call.Tail(addr::PostMatch_ShowRankMessage);
}

PPC_FUNC(PostMatch_ShowRankMessage) {
  namespace d = post_match_name_entry;
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  // The text number is 2 x rank + 3 + side: 3 or 4 for rank 0, up to 13 or 14 for no place.
  arc.SetDW(0, uint16_t(2u * side.U16(d::f::kRank) + 3u));
  arc.SetDB(0, uint8_t(arc.DB(0) + side.side()));
  TailA(ctx, base, addr::Grid_WriteTextE000);
}

PPC_FUNC(PostMatch_FindRank) {
  namespace d = post_match_name_entry;
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  const uint32_t score = side.U32(d::f::kScore);
  arc.SetDL(0, score);
  int32_t rank = 4;
  uint32_t entry = GA(d::kFifthEntry);
  // Climbs while the score equals or beats the entry, so a tie ranks above the older score. With
  // 50, 40, 30, 20, 10 and a score of 35 it passes 10, 20 and 30, stops at 40 with rank 1, and the
  // final step makes it 2, third place.
  while (score >= vela::Load32(base, entry)) {
    entry -= d::kEntryBytes;
    // Leaves before anything in front of the table is read; the rank is then -1 and ends as 0.
    if (--rank < 0) break;
  }
  arc.SetA(0, entry);
  const uint32_t other = side.side() != 0 ? d::r::kPlayer1 : d::r::kPlayer2;
  // A higher score of the other player pushes this one down a place even before it is in the
  // table. Equal scores do not.
  if (score < vela::Load32(base, d::pm::WorkRam(base).at(other + d::f::kScore))) ++rank;
  ++rank;
  arc.SetDL(6, uint32_t(rank));
}

PPC_FUNC(PostMatch_InsertScore) {
  namespace d = post_match_name_entry;
  const d::pm::SidePlayer side(base);
  const uint32_t table = GA(d::kTable);
  vela::Store32(base, GA(d::kNewEntry), side.U32(d::f::kScore));
  vela::Store32(base, GA(d::kNewEntry) + 4, side.U32(d::f::kText));
  // Every pair from (fifth, sixth) up to (first, second) is visited; an upper entry below or equal to the
  // lower one changes place with it.
  for (int upper = int(d::kTableEntries) - 2; upper >= 0; --upper) {
    const uint32_t a = table + uint32_t(upper) * d::kEntryBytes, b = a + d::kEntryBytes;
    // An equal older entry moves down, which agrees with the rank FindRank gave. One pass is
    // enough because the first five are already in order.
    if (vela::Load32(base, a) > vela::Load32(base, b)) continue;
    for (uint32_t word = 0; word < d::kEntryBytes; word += 4) {
      const uint32_t kept = vela::Load32(base, a + word);
      vela::Store32(base, a + word, vela::Load32(base, b + word));
      vela::Store32(base, b + word, kept);
    }
  }
}

PPC_FUNC(PostMatch_ReadSideInput) {
  namespace d = post_match_name_entry;
  Arc arc(base);
  const d::pm::WorkRam ram(base);
  const uint8_t side = d::pm::SidePlayer(base).side();
  // The side comes from A6. D0 gets the new presses and D1 the held input, in the low words alone.
  arc.SetDW(0, d::pm::SideNewPresses(ram, side));
  arc.SetDW(1, d::pm::SideInputNow(ram, side));
}

}  // namespace guest
