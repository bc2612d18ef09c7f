// Copies of a block of two-word cells (tile word, then attribute word, in column order) into a tile map with
// 256-byte rows: plain, byte-swapped, or mirrored left to right with the attribute's mirror bit inverted.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/tile_maps/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace cell_copy_detail {

constexpr uint32_t kRow = 256;
constexpr uint16_t kMirrorBit = 0x0020;

// The plain or byte-swapped copy, optionally skipping transparent cells (tile word with bit 15 set).
void CopyForward(Caller& call, uint8_t* base, bool swapped, bool skip_transparent) {
  Arc arc(base);
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  do {
    arc.SetA(2, arc.A(0));
    arc.SetDW(2, arc.DW(4));
    do {
      const uint32_t source = arc.A(1), cell = arc.A(2);
      const uint16_t tile = vela::Load16(base, source);
      if (!(skip_transparent && int16_t(tile) < 0)) {
        vela::Store16(base, cell + 2, tile);
        vela::Store16(base, cell, vela::Load16(base, source + 2));
        if (swapped) {
          call(addr::ByteSwap16InPlace, {cell + 2});
          call(addr::ByteSwap16InPlace, {cell});
        }
      }
      arc.SetA(1, source + 4);
      arc.SetA(2, cell + kRow);
      arc.SetDW(2, uint16_t(arc.DW(2) - 1));
    } while (arc.DWs(2) >= 0);
    arc.SetA(0, arc.A(0) + 4);
    arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  } while (arc.DWs(3) >= 0);
  arcade::ReturnAnswer(arc, 0, 0);
}

// The mirrored copy: the source read backwards from its end, each column bottom up.
void CopyMirrored(Caller& call, uint8_t* base, bool skip_transparent) {
  Arc arc(base);
  arc.SetDL(6, uint32_t(arc.DW(4)) * arc.DW(3));
  arc.SetDW(6, uint16_t(arc.DW(6) << 2));
  arc.SetA(1, arc.A(1) + uint32_t(int32_t(arc.DWs(6))));
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  arc.SetDW(6, uint16_t((arc.DW(4) & 0x00FF) << 8));
  arc.SetA(0, arc.A(0) + uint32_t(int32_t(arc.DWs(6))) + kRow);
  do {
    arc.SetA(2, arc.A(0));
    arc.SetDW(6, arc.DW(4));
    do {
      const uint32_t source = arc.A(1) - 4;
      arc.SetA(1, source);
      const uint16_t tile = vela::Load16(base, source);
      const uint16_t attribute = vela::Load16(base, source + 2);
      const uint32_t cell = arc.A(2) - kRow;
      arc.SetA(2, cell);
      if (!(skip_transparent && int16_t(tile) < 0)) {
        vela::Store16(base, cell + 2, tile);
        call(addr::ByteSwap16InPlace, {cell + 2});
        vela::Store16(base, cell, uint16_t(attribute ^ kMirrorBit));
        call(addr::ByteSwap16InPlace, {cell});
      }
      arc.SetDW(6, uint16_t(arc.DW(6) - 1));
    } while (arc.DWs(6) >= 0);
    arc.SetA(0, arc.A(0) + 4);
    arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  } while (arc.DWs(3) >= 0);
  arcade::ReturnAnswer(arc, 0, 0);
}

}  // namespace cell_copy_detail

PPC_FUNC(VideoRam_CopySwappedCells) {
  Caller call(ctx, base, addr::VideoRam_CopySwappedCells);
  cell_copy_detail::CopyForward(call, base, true, true);
}

PPC_FUNC(Arcade_CopySwappedBlock) {
  Caller call(ctx, base, addr::Arcade_CopySwappedBlock);
  if (Arc(base).DW(1) == 0) {
    call.Tail(addr::VideoRam_CopySwappedCells);
    return;
  }
  cell_copy_detail::CopyMirrored(call, base, true);
}

PPC_FUNC(Arcade_CopySwappedWords) {
  Caller call(ctx, base, addr::Arcade_CopySwappedWords);
  if (Arc(base).DW(1) == 0) {
    cell_copy_detail::CopyForward(call, base, false, false);
    return;
  }
  cell_copy_detail::CopyMirrored(call, base, false);
}

}  // namespace guest
