// The players' input words: the 16-step history of each side with the input delay, the recorded input of
// demo play, the relative words whose horizontal directions are taken from the player's own side, and the
// attack-button check of the fight-flow screens.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_input_detail {

namespace wr = arcade::work_ram;

constexpr uint32_t kHistorySide1 = 0x83C19F40u, kHistorySide2 = 0x83C19F60u;
constexpr uint32_t kHistoryEntries = 16;
constexpr uint32_t kInputDelay = 0x83CD516Du;  // signed byte
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint8_t kOnlineMatch = 3;

constexpr uint16_t kAttackButtons = 0x0770;
constexpr uint16_t kMirrorKept = 0x077C;    // the bits a mirrored word keeps besides the exchanged two
constexpr uint16_t kRelativeBits = 0x077F;  // the bits of a relative word

// The recorded input of one side: its read pointer, its frames-left word and its player.
struct RecordedSide {
  uint32_t pointer, frames_left, player;
};
constexpr RecordedSide kRecordedSide1{wr::global::kRecordedReadSide1, wr::global::kRecordedFramesSide1, wr::kPlayerSide0};
constexpr RecordedSide kRecordedSide2{wr::global::kRecordedReadSide2, wr::global::kRecordedFramesSide2, wr::kPlayerSide1};

void ShiftHistory(uint8_t* base, uint32_t history, uint16_t newest) {
  const uint32_t at = GA(history);
  for (uint32_t k = kHistoryEntries - 1; k > 0; --k) vela::Store16(base, at + 2 * k, vela::Load16(base, at + 2 * (k - 1)));
  vela::Store16(base, at, newest);
}

void PlayRecord(uint8_t* base, const RecordedSide& side) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint16_t left = uint16_t(vela::Load16(base, ram + side.frames_left) - 1);
  vela::Store16(base, ram + side.frames_left, left);
  if (left != 0) return;
  uint32_t entry = vela::Load32(base, ram + side.pointer);
  if (vela::Load16(base, entry + 2) == 0) entry += 4;  // a zero duration skips its entry, once
  vela::Store16(base, ram + side.player + wr::player::kButtons, vela::Load16(base, entry));
  vela::Store16(base, ram + side.frames_left, vela::Load16(base, entry + 2));
  entry += 4;
  vela::Store32(base, ram + side.pointer, entry);
  arc.SetA(0, entry);
}

uint16_t Mirror(uint16_t word) {
  uint16_t out = word & kMirrorKept;
  if (word & 1u) out |= 2u;
  if (word & 2u) out |= 1u;
  return out;
}

// Both words of a player's long +0x390, mirrored or only stripped to the relative bits, into +0x3A4.
void StoreRelative(Caller& call, uint8_t* base, uint32_t player, bool mirrored) {
  Arc arc(base);
  const uint32_t words = vela::Load32(base, player + wr::player::kButtons);
  arc.SetDL(0, words);
  if (mirrored) {
    call(addr::Input_MirrorLong);
  } else {
    arc.SetDL(0, words & (uint32_t(kRelativeBits) << 16 | kRelativeBits));
  }
  vela::Store32(base, player + wr::player::kOwnButtons, arc.DL(0));
}

bool LeftOf(uint8_t* base, uint32_t player, uint32_t other) {
  Arc arc(base);
  const uint16_t x = vela::Load16(base, player + wr::object::kX);
  const uint16_t other_x = vela::Load16(base, other + wr::object::kX);
  arcade::SetCompareFlags(arc, x, other_x, arcade::Size::Word, true);
  return x < other_x;  // the borrow of the 16-bit subtraction
}

}  // namespace arcade_input_detail

PPC_FUNC(Input_PlayRecordSide1) { arcade_input_detail::PlayRecord(base, arcade_input_detail::kRecordedSide1); }
PPC_FUNC(Input_PlayRecordSide2) { arcade_input_detail::PlayRecord(base, arcade_input_detail::kRecordedSide2); }

// D1.w = D0.w; D0.w mirrored (directions 0 and 1 exchanged, bit 7 and bits 11..15 dropped); then the halves of
// D0 are exchanged.
PPC_FUNC(Input_MirrorWord) {
  Arc arc(base);
  const uint16_t word = arc.DW(0);
  arc.SetDW(1, word);
  const uint16_t mirrored = arcade_input_detail::Mirror(word);
  arc.SetDW(0, mirrored);
  arcade::SetResultFlags(arc, mirrored, arcade::Size::Word);
  const uint32_t d0 = arc.DL(0);
  arc.SetDL(0, (d0 << 16) | (d0 >> 16));
}

PPC_FUNC(Input_MirrorLong) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Input_MirrorLong);
  call(addr::Input_MirrorWord);
  call(addr::Input_MirrorWord);
}

// Once per logic step: the histories take this step's raw words and each player acts on the input of the
// delay's steps ago (the newest in an online match), or on its recorded input in demo play.
PPC_FUNC(Input_UpdateSides) {
  using namespace arcade_input_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Input_UpdateSides);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint32_t player1 = ram + wr::kPlayerSide0, player2 = ram + wr::kPlayerSide1;
  ShiftHistory(base, kHistorySide1, vela::Load16(base, ram + wr::global::kInputSide1));
  ShiftHistory(base, kHistorySide2, vela::Load16(base, ram + wr::global::kInputSide2));
  vela::Store16(base, player1 + wr::player::kButtonsPrevious, vela::Load16(base, player1 + wr::player::kButtons));
  vela::Store16(base, player2 + wr::player::kButtonsPrevious, vela::Load16(base, player2 + wr::player::kButtons));
  if (vela::Load8(base, ram + wr::global::kDemoPlay) != 0) {
    // The game waits here while +0x94 is set, which nothing in the fight program ever sets: the recorded
    // input is read at once rather than holding the main thread.
    call(addr::Input_PlayRecordSide1);
    call(addr::Input_PlayRecordSide2);
    return;
  }
  int32_t delay = 0;
  if (vela::Load8(base, GA(kGameMode)) != kOnlineMatch) delay = int8_t(vela::Load8(base, GA(kInputDelay)));
  // The history holds 16 steps: a delay setting outside 0..15 takes the nearest step it holds.
  if (delay < 0) delay = 0;
  if (delay > int32_t(kHistoryEntries - 1)) delay = kHistoryEntries - 1;
  vela::Store16(base, player1 + wr::player::kButtons, vela::Load16(base, GA(kHistorySide1) + 2u * uint32_t(delay)));
  vela::Store16(base, player2 + wr::player::kButtons, vela::Load16(base, GA(kHistorySide2) + 2u * uint32_t(delay)));
}

// The relative words: a player left of the opponent has its horizontal directions exchanged.
PPC_FUNC(Input_UpdateRelativeWords) {
  using namespace arcade_input_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Input_UpdateRelativeWords);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + wr::global::kFreeze) != 0) {
    call.Tail(addr::Input_UpdateRelativeWordsByFacing);
    return;
  }
  const uint32_t player1 = ram + wr::kPlayerSide0, player2 = ram + wr::kPlayerSide1;
  StoreRelative(call, base, player1, LeftOf(base, player1, player2));
  StoreRelative(call, base, player2, LeftOf(base, player2, player1));
}

// While the fight is frozen the players' facing bytes decide.
PPC_FUNC(Input_UpdateRelativeWordsByFacing) {
  using namespace arcade_input_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Input_UpdateRelativeWordsByFacing);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  for (const uint32_t player : {ram + wr::kPlayerSide0, ram + wr::kPlayerSide1})
    StoreRelative(call, base, player, vela::Load8(base, player + wr::object::kFacing) != 0);
}

// +0x39F = 1 when D0.w or D1.w holds an attack button; D0.w = the buttons found.
PPC_FUNC(Match_TestAttackButtons) {
  using namespace arcade_input_detail;
  Arc arc(base);
  const uint16_t pressed = uint16_t((arc.DW(0) | arc.DW(1)) & kAttackButtons);
  arc.SetDW(0, pressed);
  if (pressed != 0) vela::Store8(base, arc.A(5) + wr::global::kAttackHeld, 1);
  arcade::SetResultFlags(arc, pressed, arcade::Size::Word);
}

// The fight-flow screens' check for an attack press of a participating side; demo play registers none.
PPC_FUNC(Arcade_CheckAttackButtons) {
  using namespace arcade_input_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_CheckAttackButtons);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + wr::global::kDemoPlay) != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  vela::Store8(base, ram + wr::global::kAttackHeld, 0);
  const uint8_t sides = vela::Load8(base, ram + wr::global::kParticipatingSides);
  arc.SetDL(0, 0);
  if (sides & 1u) arc.SetDW(0, vela::Load16(base, ram + wr::kPlayerSide0 + wr::player::kButtons));
  arc.SetDL(1, 0);
  if (sides & 2u) arc.SetDW(1, vela::Load16(base, ram + wr::kPlayerSide1 + wr::player::kButtons));
  call(addr::Match_TestAttackButtons);
  if (arcade::Equal(arc)) call(addr::DebugOutputSink);
}

}  // namespace guest
