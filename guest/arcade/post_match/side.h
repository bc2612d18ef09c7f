// The side machine of a player who is out of play: the fields it keeps on the player object (A6) and in the
// work RAM (A5), the guest globals it reads, and the small accessors its routines share.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::post_match {

// Fields of the side's player object.
namespace side_field {
inline constexpr uint32_t kInPlay = 0x380, kSide = 0x381, kState = 0x384, kSubState = 0x385;
inline constexpr uint32_t kEntryEnded = 0x386;  // byte; the joins clear the word
inline constexpr uint32_t kDigit = 0x388, kPeriod = 0x38A;  // words
inline constexpr uint32_t kScore = 0x398;                   // long
inline constexpr uint32_t kOpponent = 0x39E;                // word, work RAM offset of the opponent
inline constexpr uint32_t kOpponentSide = 0x1BE;
inline constexpr uint32_t kSeenCount = 0x3A8, kJoinMark = 0x3A9, kPromptFrames = 0x3AA;
inline constexpr uint32_t kStartMark = 0x3AF, kPromptToggle = 0x3B0;
inline constexpr uint32_t kEntryTime = 0x3E0, kRepeat = 0x3E2;  // words
inline constexpr uint32_t kCursor = 0x3E4, kLetter = 0x3E5;
inline constexpr uint32_t kRank = 0x3E6;  // word
inline constexpr uint32_t kText = 0x3E8;  // 4 bytes
inline constexpr uint32_t kIdle = 0x3EC;  // word
}  // namespace side_field

// Work RAM fields.
namespace side_ram {
inline constexpr uint32_t kStateWord08 = 0x08;
inline constexpr uint32_t kStartNow = 0x80, kStartBefore = 0x81;
inline constexpr uint32_t kInput1Now = 0x88, kInput1Before = 0x8A, kInput2Now = 0x8C, kInput2Before = 0x8E;
inline constexpr uint32_t kPeriodChoice = 0x380;  // word
inline constexpr uint32_t kAdvanceInstead = 0x38C, kNoSides = 0x394, kWatchedCount = 0x39B;
inline constexpr uint32_t kSideMask = 0x3A2, kJoinMode = 0x3A3, kEndFlag = 0x3A9;
inline constexpr uint32_t kContinues = 0x3AC, kJoins = 0x3AE;  // words
inline constexpr uint32_t kJoined = 0x3CC, kDebugNotice = 0x448, kJoinedMask = 0x490, kSuppress = 0x494;
inline constexpr uint32_t kCountdownMask = 0x4B6, kKeepSide1Message = 0x4E4, kJoinSeen = 0x503;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
}  // namespace side_ram

// Guest globals.
inline constexpr uint32_t kSidesIdle = 0x83C19C28u;   // byte, 0 while the driver runs
inline constexpr uint32_t kSideFilter = 0x83CA0A92u;  // byte
inline constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
inline constexpr uint32_t kSpriteListWord = 0x83E09CC4u, kSpriteMirrorWord = 0x83E09D6Cu;
inline constexpr uint32_t kSpriteWindow = 0xFB0;

// Bits of the side input words.
inline constexpr uint16_t kAttackButtons = 0x0770, kStickPair = 0x0003;

// The side's player object, addressed by A6.
class SidePlayer {
 public:
  explicit SidePlayer(uint8_t* base) : base_(base), at_(Arc(base).A(6)) {}
  SidePlayer(uint8_t* base, uint32_t at) : base_(base), at_(at) {}
  uint32_t at(uint32_t offset) const { return at_ + offset; }
  uint8_t U8(uint32_t offset) const { return vela::Load8(base_, at_ + offset); }
  uint16_t U16(uint32_t offset) const { return vela::Load16(base_, at_ + offset); }
  uint32_t U32(uint32_t offset) const { return vela::Load32(base_, at_ + offset); }
  void Set8(uint32_t offset, uint8_t v) const { vela::Store8(base_, at_ + offset, v); }
  void Set16(uint32_t offset, uint16_t v) const { vela::Store16(base_, at_ + offset, v); }
  void Set32(uint32_t offset, uint32_t v) const { vela::Store32(base_, at_ + offset, v); }
  uint8_t side() const { return U8(side_field::kSide); }
  // The side's bit in a side mask (bit 0 side 1, bit 1 side 2), as a bit operation on a byte takes it.
  uint8_t SideBit() const { return uint8_t(1u << (side() & 7u)); }

 private:
  uint8_t* base_;
  uint32_t at_;
};

using flow::WorkRam;

inline void SetMaskBit(const WorkRam& ram, uint32_t mask, uint8_t bit) { ram.Set8(mask, uint8_t(ram.U8(mask) | bit)); }
inline void ClearMaskBit(const WorkRam& ram, uint32_t mask, uint8_t bit) {
  ram.Set8(mask, uint8_t(ram.U8(mask) & ~bit));
}

// The side's input words now and one frame earlier (side index 0 reads the first pair).
inline uint16_t SideInputNow(const WorkRam& ram, uint8_t side) {
  return ram.U16(side != 0 ? side_ram::kInput2Now : side_ram::kInput1Now);
}
inline uint16_t SideNewPresses(const WorkRam& ram, uint8_t side) {
  const uint16_t before = ram.U16(side != 0 ? side_ram::kInput2Before : side_ram::kInput1Before);
  return uint16_t(SideInputNow(ram, side) & ~before);
}

// An 8-byte record of the sprite window and its mirror twin: the packed position with 0xE000 in its first
// word, the tile and the attribute word.
void WriteSpriteRecord(uint8_t* base, uint32_t offset, uint32_t position, uint16_t tile, uint16_t attributes);
void ClearSpriteRecord(uint8_t* base, uint32_t offset);

}  // namespace guest::arcade::post_match
