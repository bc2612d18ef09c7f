// One ArtEntry of the SpriteList: a SpriteEntry that names a whole frame for the native art layer instead of
// tiles. The entry is reported at A0 first, then its four words are written there and A0 moves down.
#pragma once

#include <cstdint>

#include "guest/arcade/sprites/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest::art_entry_detail {

inline void WriteArtEntry(Caller& call, uint8_t* base, uint16_t x, uint16_t y, uint16_t tile, uint16_t last) {
  Arc arc(base);
  const uint32_t entry = arc.A(0);
  call(addr::ArcadePosToCell, {entry, 1});
  vela::Store16(base, entry, x);
  vela::Store16(base, entry + 2, y);
  vela::Store16(base, entry + 4, tile);
  vela::Store16(base, entry + 6, last);
  arc.SetA(0, entry - 8);
}

}  // namespace guest::art_entry_detail
