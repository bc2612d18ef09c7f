// Service routines of the versus and select screens: the colour-record loader, the two text entries of
// the grid text writer, and the select screen's art slot index.
#include "guest/arcade/select/routines.h"
#include "guest/arcade/select/select.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace palette_text_detail {

using namespace arcade::select;
namespace flow = arcade::flow;

constexpr uint32_t kLastSet = 0x83C1338Cu;
constexpr uint32_t kSetTables[2] = {0x83B3EEC0u, 0x83B3EEBCu};     // by D1.b == 0 / != 0
constexpr uint32_t kSingleRecord[2] = {0x83B3EEC8u, 0x83B3EEC4u};
constexpr uint8_t kTableSets = 10;
constexpr uint32_t kTextTables[2] = {0x83B3EE1Cu, 0x83B3EE20u};     // by work RAM word +0x380 == 0 / != 0
constexpr uint32_t kFixedText = 0x83B3EE24u, kTextRecordSize = 16, kTextTableSelector = 0x380;
constexpr uint32_t kArtSlot = 0x83C13340u, kSlotBytes = 0x83A2CD48u, kSlotWords = 0x83A2CD58u;

// The three header words of a colour record go to D3.w, D4.w and D2.w; A1 is left at its colour words.
void LoadHeader(uint8_t* base, uint32_t record) {
  Arc arc(base);
  arc.SetDW(3, vela::Load16(base, record));
  arc.SetDW(4, vela::Load16(base, record + 2));
  arc.SetDW(2, vela::Load16(base, record + 4));
  arc.SetA(1, record + 6);
}

// Read as signed, so the cleared value 0xFFFF becomes -1, which the two lookups below turn into
// the entry before slot 0.
int32_t ArtSlot(const uint8_t* base) { return int16_t(vela::Load16(base, GA(kArtSlot))); }

}  // namespace palette_text_detail

// D2.b names the set, D3.b the record within it and D1.b which table of a pair to use. Sets 0 to 9
// go through an offset table; from 10 on, one single record is loaded by a different copy routine
// and D3 plays no part in choosing it.
PPC_FUNC(Palette_LoadRecord) {
  using namespace palette_text_detail;
  Caller call(ctx, base, addr::Palette_LoadRecord);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  flow::SetGlobal16(base, kLastSet, uint16_t(int16_t(int8_t(arc.DB(2)))));
  arc.SetDW(3, uint16_t(int16_t(int8_t(arc.DB(3)))));
  // D1.b and D2.b are read again after this call, so the choice below rests on the registers as it
  // leaves them.
  call(addr::VideoRam_FillBlock);
  const int choice = arc.DB(1) != 0 ? 1 : 0;
  if (arc.DB(2) < kTableSets) {
    arc.SetDW(3, uint16_t(2 * arc.DW(3)));
    const uint32_t table = Global32(base, kSetTables[choice]);
    // The table starts with 16-bit offsets measured from its own start. Index 3 reads the word at
    // +6, and if that holds 0x40 the record begins at table + 0x40. Both steps are signed.
    arc.SetDW(2, vela::Load16(base, table + uint32_t(int32_t(int16_t(arc.DW(3))))));
    LoadHeader(base, table + uint32_t(int32_t(int16_t(arc.DW(2)))));
    call(addr::Arcade_CopySwappedBlock);
  } else {
    LoadHeader(base, Global32(base, kSingleRecord[choice]));
    call(addr::Arcade_CopySwappedWords);
  }
}

PPC_FUNC(Grid_WriteIndexedText) {
  using namespace palette_text_detail;
  Caller call(ctx, base, addr::Grid_WriteIndexedText);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t table = Global32(base, kTextTables[WorkRam(base).U16(kTextTableSelector) != 0 ? 1 : 0]);
  arc.SetDW(3, uint16_t(int16_t(int8_t(arc.DB(3)))));
  // A shift by 4 is the 16-byte record size: index 2 gives 0x20. The product is cut to 16 bits and
  // then sign-extended, so index 0xFF becomes -16, one record before the table.
  arc.SetDW(4, uint16_t(arc.DW(3) << 4));
  arc.SetA(1, table + uint32_t(int32_t(int16_t(arc.DW(4)))));
  call(addr::Grid_WriteTextRecord);
}

// Uses the same writer as the indexed entry, but the record address comes straight from a global,
// so D3 does not select anything here.
PPC_FUNC(Grid_WriteFixedText) {
  using namespace palette_text_detail;
  Caller call(ctx, base, addr::Grid_WriteFixedText);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetA(1, Global32(base, kFixedText));
  call(addr::Grid_WriteTextRecord);
}

PPC_FUNC(Select_ArtSlotByte) {
  using namespace palette_text_detail;
  // Slot 0 reads byte 3 and slot 1 byte 5; a cleared slot, -1, reads byte 1, so the lookup stays
  // inside the table.
  const uint32_t at = GA(kSlotBytes) + uint32_t(2 * ArtSlot(base) + 3);
  ctx.r3.u64 = uint64_t(int64_t(int8_t(vela::Load8(base, at))));
}

PPC_FUNC(Select_ArtSlotWord) {
  using namespace palette_text_detail;
  // Slot 0 reads the word at +2, and the cleared slot -1 reads the one at +0. The result is
  // sign-extended over the whole of r3.
  const uint32_t at = GA(kSlotWords) + uint32_t(2 * ArtSlot(base) + 2);
  ctx.r3.u64 = uint64_t(int64_t(int16_t(vela::Load16(base, at))));
}

PPC_FUNC(Select_ClearArtSlot) { arcade::flow::SetGlobal16(base, palette_text_detail::kArtSlot, 0xFFFF); }

}  // namespace guest
