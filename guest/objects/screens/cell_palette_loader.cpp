// The cell and palette loader object: when it starts, it loads the graphics its selector byte +0x46 names
// (a colour-row merge into video memory region 1 for 7, a cell list for any other non-zero value, nothing
// for 0) and then starts its variant's animation. Beside it stand its state dispatcher and a routine that
// only calls that dispatcher.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/palette_merge.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace cell_loader_detail {
inline constexpr uint32_t kState = 0x02, kLayer = 0x10, kVariant = 0x21, kPlane = 0x25, kSelector = 0x46;
inline constexpr uint8_t kColourRowSelector = 7;
inline constexpr uint8_t kFixedOnScreen = 0xFF;
// Longs of the game data naming the cell-list offset list, the animation offset list and the 32 colour words.
inline constexpr uint32_t kCellListOffsetsPointer = 0x83B4C424u;
inline constexpr uint32_t kAnimationListPointer = 0x83B4C428u;
inline constexpr uint32_t kColourRowsPointer = 0x83B4C42Cu;
inline constexpr uint32_t kColourRowsAt = 0x200;  // from the start of region 1

inline constexpr objects::Dispatcher kDispatchers[] = {{addr::CurObj_DispatchByte2_38D0, {0x02, 0x83A338D0u, 4}}};
}  // namespace cell_loader_detail

PUGIL_OBJECT_DISPATCHER(cell_loader_detail::kDispatchers, CurObj_DispatchByte2_38D0, 0)

PPC_FUNC(CurObj_DispatchByte2_38D0Thunk) {
  objects::CallOnly<0x60>(ctx, base, addr::CurObj_DispatchByte2_38D0Thunk, addr::CurObj_DispatchByte2_38D0);
}

// Eight longs from A1 merged into A0: each colour word at A0 keeps its bit 15 and takes the source word's
// bits; both pointers end 32 bytes on and D0 holds the last merged long.
PPC_FUNC(Palette_MergeKeepBit15) { objects::MergePaletteKeepBit15(base, 0, 1); }

PPC_FUNC(CellLoader_Start) {
  using namespace cell_loader_detail;
  Caller call(ctx, base, addr::CellLoader_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kPlane, kFixedOnScreen);
  vela::Store8(base, object + kLayer, 0);
  const uint8_t selector = vela::Load8(base, object + kSelector);
  arc.SetDL(0, selector);
  if (selector == kColourRowSelector) {
    arc.SetA(0, screens::RegionBase(base, screens::kVideoRegion1) + kColourRowsAt);
    arc.SetA(1, vela::Load32(base, GA(kColourRowsPointer)));
    call(addr::Palette_MergeKeepBit15);
    call(addr::Palette_MergeKeepBit15);
  } else if (selector != 0) {
    const uint32_t list = vela::Load32(base, GA(kCellListOffsetsPointer));
    const uint16_t index = uint16_t(selector * 2);
    const uint16_t offset = vela::Load16(base, list + index);
    arc.SetDW(0, offset);
    arc.SetA(0, list + uint32_t(int32_t(int16_t(offset))));
    call(addr::VideoRam_WriteFromList);
  }
  arc.SetDL(0, vela::Load8(base, object + kVariant));
  arc.SetA(0, vela::Load32(base, GA(kAnimationListPointer)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace guest
