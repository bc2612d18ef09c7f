// Palette cycling, an arcade-program object (A6 the current object, A5 the work RAM): the object steps
// through a sequence of source palette numbers and, each time its frame interval runs out, copies the chosen
// 32-byte source palette into its fixed slot of the arcade palette memory, keeping some bits of the colours
// already there. Two start routines set the object up from different tables; three dispatchers route it by
// its state.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/core/dispatch.h"
#include "guest/presentation/palette_objects/palette_objects.h"
#include "guest/presentation/palette_objects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_palette_cycle {

// Fields of the 192-byte pool object.
constexpr uint32_t kState = 0x02, kSubState = 0x03, kFramesLeft = 0x1A, kInterval = 0x1B, kKind = 0x21;
constexpr uint32_t kTarget = 0x40, kTargetPage = 0x44, kTargetNumber = 0x45, kBank = 0x46, kSourceNumber = 0x47;
constexpr uint32_t kSource = 0x48, kSequence = 0x4C, kPosition = 0x50, kEndRule = 0x52;
// Work RAM: the block of the source bank.
constexpr uint32_t kSourceBlock = 0x4E2;

// The source banks, copied once from the arcade program's longs in this order.
constexpr uint32_t kSourceCache = 0x83BE7C20u, kSourceCacheFlags = 0x83BE7C30u;
constexpr uint32_t kSourceLongs[4] = {0x83B3C918u, 0x83B3C908u, 0x83B3C904u, 0x83B3C8FCu};
constexpr uint32_t kSequencesA = 0x83B3C9A0u, kSequencesB = 0x83B3C928u;
constexpr uint32_t kEndRules = 0x83A21B8Cu, kBankAndPage = 0x83A21BACu, kIntervals = 0x83A21BCCu;
constexpr uint32_t kTargetNumbers = 0x83A21BECu;

constexpr uint8_t kSequenceEnd = 0x80;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::PaletteObj_DispatchA, {objects::field::kRoutine, 0x83A21C0Cu, 4}},
    {addr::PaletteObj_DispatchB, {objects::field::kSubState, 0x83A21C1Cu, 2}},
    {addr::PaletteObj_DispatchC, {objects::field::kRoutine, 0x83A21C24u, 7}},
};

// D0 = 0, D0.b = the byte, D0.w shifted left (16 bits kept): the sign-extended D0.w, as an address
// register adds it.
inline int32_t ShiftedByte(Arc& arc, uint8_t byte, int shift) {
  arc.SetDL(0, 0);
  arc.SetDB(0, byte);
  arc.SetDW(0, uint16_t(arc.DW(0) << shift));
  return int32_t(arc.DWs(0));
}

}  // namespace presentation_palette_cycle

PUGIL_OBJECT_DISPATCHER(presentation_palette_cycle::kDispatchers, PaletteObj_DispatchA, 0)
PUGIL_OBJECT_DISPATCHER(presentation_palette_cycle::kDispatchers, PaletteObj_DispatchB, 1)
PUGIL_OBJECT_DISPATCHER(presentation_palette_cycle::kDispatchers, PaletteObj_DispatchC, 2)

// A1 and A6+0x48 = the source palette: bank, then the work RAM's block of 1,024 bytes, then the palette.
PPC_FUNC(PaletteCycle_SourceAddress) {
  namespace p = presentation_palette_cycle;
  Arc arc(base);
  const uint32_t self = arc.A(6);
  if ((vela::Load32(base, GA(p::kSourceCacheFlags)) & 1u) == 0) {
    vela::Store32(base, GA(p::kSourceCacheFlags), vela::Load32(base, GA(p::kSourceCacheFlags)) | 1u);
    for (uint32_t i = 0; i < 4; ++i) {
      vela::Store32(base, GA(p::kSourceCache) + 4 * i, vela::Load32(base, GA(p::kSourceLongs[i])));
    }
  }
  // The cache holds four banks: a bank byte past them reads the long after the cache, as the game does.
  const int32_t bank = p::ShiftedByte(arc, vela::Load8(base, self + p::kBank), 2);
  uint32_t a1 = vela::Load32(base, GA(p::kSourceCache) + uint32_t(bank));
  arc.SetDW(0, vela::Load16(base, arc.A(5) + p::kSourceBlock));
  arc.SetDW(0, uint16_t(arc.DW(0) << 8));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  a1 += uint32_t(int32_t(arc.DWs(0)));
  a1 += uint32_t(p::ShiftedByte(arc, vela::Load8(base, self + p::kSourceNumber), 5));
  arc.SetA(1, a1);
  vela::Store32(base, self + p::kSource, a1);
}

// A1 and A6+0x40 = the target palette slot: page, then palette, in the arcade palette memory.
PPC_FUNC(PaletteCycle_TargetAddress) {
  namespace p = presentation_palette_cycle;
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // The palette memory holds four pages: a page byte past them names the memory after them.
  uint32_t a1 = presentation_palette_objects::PaletteMemory(base) +
                uint32_t(p::ShiftedByte(arc, vela::Load8(base, self + p::kTargetPage), 10));
  a1 += uint32_t(p::ShiftedByte(arc, vela::Load8(base, self + p::kTargetNumber), 5));
  arc.SetA(1, a1);
  vela::Store32(base, self + p::kTarget, a1);
}

// One 32-byte palette from A1 to A0: of each pair of colour words the first keeps its old bits OR-ed into
// the new value and the second keeps its bit 15.
PPC_FUNC(Palette_CopyMerge) {
  Arc arc(base);
  uint32_t a0 = arc.A(0), a1 = arc.A(1);
  for (int i = 0; i < 8; ++i) {
    arc.SetDL(1, vela::Load32(base, a1));
    a1 += 4;
    arc.SetDL(2, vela::Load32(base, a0) & 0xFFFF8000u);
    arc.SetDL(1, arc.DL(1) | arc.DL(2));
    vela::Store32(base, a0, arc.DL(1));
    a0 += 4;
  }
  arc.SetA(0, a0);
  arc.SetA(1, a1);
}

// Start from sequence table A: the sequence's first word gives the starting position.
PPC_FUNC(PaletteCycle_StartA) {
  namespace p = presentation_palette_cycle;
  Arc arc(base);
  const uint32_t self = arc.A(6);
  vela::Store8(base, self + p::kState, uint8_t(vela::Load8(base, self + p::kState) + 2));
  arc.SetDB(0, vela::Load8(base, self + p::kKind));
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(0)));
  const uint32_t table = vela::Load32(base, GA(p::kSequencesA));
  arc.SetDW(1, vela::Load16(base, table + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t sequence = table + uint32_t(int32_t(arc.DWs(1)));
  arc.SetA(0, sequence);
  vela::Store32(base, self + p::kSequence, sequence);
  vela::Store16(base, self + p::kPosition, vela::Load16(base, sequence));
}

// Start from the kind's parameters and sequence table B, then find the target slot.
PPC_FUNC(PaletteCycle_StartB) {
  namespace p = presentation_palette_cycle;
  Caller call(ctx, base, addr::PaletteCycle_StartB);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  vela::Store8(base, self + p::kState, uint8_t(vela::Load8(base, self + p::kState) + 2));
  vela::Store16(base, self + p::kPosition, 0);
  arc.SetDB(0, vela::Load8(base, self + p::kKind));
  const uint32_t k = uint32_t(int32_t(arc.DWs(0)));
  vela::Store16(base, self + p::kEndRule, uint16_t(int16_t(int8_t(vela::Load8(base, GA(p::kEndRules) + k)))));
  vela::Store8(base, self + p::kBank, vela::Load8(base, GA(p::kBankAndPage) + k));
  vela::Store8(base, self + p::kTargetPage, vela::Load8(base, GA(p::kBankAndPage) + k));
  vela::Store8(base, self + p::kTargetNumber, vela::Load8(base, GA(p::kTargetNumbers) + k));
  vela::Store8(base, self + p::kInterval, vela::Load8(base, GA(p::kIntervals) + k));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  const uint32_t table = vela::Load32(base, GA(p::kSequencesB));
  arc.SetDW(0, vela::Load16(base, table + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t sequence = table + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(0, sequence);
  vela::Store32(base, self + p::kSequence, sequence);
  call(addr::PaletteCycle_TargetAddress);
}

// The next palette of the sequence into the target slot. At the sequence's end the object either advances
// its state or starts the sequence again; a sequence that ends at its start would restart for ever, so it
// restarts once per step at most and then waits for the next interval.
PPC_FUNC(PaletteCycle_Step) {
  namespace p = presentation_palette_cycle;
  Caller call(ctx, base, addr::PaletteCycle_Step);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  vela::Store8(base, self + p::kFramesLeft, vela::Load8(base, self + p::kInterval));
  for (bool restarted = false;; restarted = true) {
    arc.SetDW(0, vela::Load16(base, self + p::kPosition));
    const uint32_t sequence = vela::Load32(base, self + p::kSequence);
    arc.SetA(0, sequence);
    arc.SetDB(0, vela::Load8(base, sequence + uint32_t(int32_t(arc.DWs(0)))));
    if ((arc.DB(0) & p::kSequenceEnd) == 0) {
      vela::Store8(base, self + p::kSourceNumber, arc.DB(0));
      vela::Store16(base, self + p::kPosition, uint16_t(vela::Load16(base, self + p::kPosition) + 1));
      call(addr::PaletteCycle_SourceAddress);
      arc.SetA(0, vela::Load32(base, self + p::kTarget));
      call(addr::Palette_CopyMerge);
      return;
    }
    if (int16_t(vela::Load16(base, self + p::kEndRule)) < 0) {
      vela::Store8(base, self + p::kState, uint8_t(vela::Load8(base, self + p::kState) + 2));
      return;
    }
    vela::Store16(base, self + p::kPosition, 0);
    if (restarted) return;
  }
}

PPC_FUNC(PaletteCycle_Tick) {
  namespace p = presentation_palette_cycle;
  Caller call(ctx, base, addr::PaletteCycle_Tick);
  const uint32_t self = Arc(base).A(6);
  const uint8_t left = uint8_t(vela::Load8(base, self + p::kFramesLeft) - 1);
  vela::Store8(base, self + p::kFramesLeft, left);
  if (left == 0) call(addr::PaletteCycle_Step);
}

PPC_FUNC(PaletteCycle_FirstStep) {
  namespace p = presentation_palette_cycle;
  Caller call(ctx, base, addr::PaletteCycle_FirstStep);
  const uint32_t self = Arc(base).A(6);
  vela::Store8(base, self + p::kSubState, uint8_t(vela::Load8(base, self + p::kSubState) + 2));
  call(addr::PaletteCycle_Step);
}

}  // namespace guest
