// The placement of a player on the opponent by a special-move file's offset table: the pointer at
// 0x83B3D740 leads to the files' table of tables; the file's own table (at a fixed offset in it) starts with
// one signed word per fighter id, the byte offset from the table of that fighter's list of 8-byte entries
// (x offset word, y offset word, four bytes unused here). The current frame's byte +0x10 picks the entry. The
// player's x and y words become the opponent's minus the offsets (the x offset turned for a facing of 1);
// the low words of the positions stay. D0, D1, A0, A1 and A2 are left changed.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/fighters/common/player.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters {

inline constexpr uint32_t kFileOffsetTablesPointer = 0x83B3D740u;
inline constexpr uint32_t kFrameOffsetEntry = 0x10;  // byte of the AnimFrame on show

inline void PlaceNearOpponent(uint8_t* base, uint32_t file_table_offset) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  const uint32_t table = vela::Load32(base, vela::Load32(base, GA(kFileOffsetTablesPointer)) + file_table_offset);
  arc.SetA(1, table);
  const int8_t fighter = int8_t(vela::Load8(base, opponent + field::kFighter));
  arc.SetDW(0, vela::Load16(base, table + uint32_t(2 * int32_t(fighter))));
  const uint32_t list = table + uint32_t(int32_t(arc.DWs(0)));
  const uint32_t frame = vela::Load32(base, p.at() + field::kAnimFrame);
  const uint32_t entry = list + 8u * vela::Load8(base, frame + kFrameOffsetEntry);
  arc.SetA(2, entry);
  int16_t x_offset = int16_t(vela::Load16(base, entry));
  const int16_t y_offset = int16_t(vela::Load16(base, entry + 2));
  if (p.U8(field::kFacing) != 0) x_offset = int16_t(-x_offset);
  arc.SetDW(1, uint16_t(y_offset));
  p.Set16(field::kX, uint16_t(vela::Load16(base, opponent + field::kX) - uint16_t(x_offset)));
  p.Set16(field::kY, uint16_t(vela::Load16(base, opponent + field::kY) - uint16_t(y_offset)));
}

// File F15's placement, its table at offset 56 of the files' table of tables.
inline constexpr uint32_t kF15OffsetTable = 56;
inline void F15_PlaceNearOpponent(uint8_t* base) { PlaceNearOpponent(base, kF15OffsetTable); }

}  // namespace guest::fighters
