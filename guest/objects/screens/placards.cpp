// The placards of the screens around a fight: the fixed placard that writes its text row (and, for its
// non-zero variants, a colour row and four grid words) when it starts, the animated placard that plays its
// animation to the end, the cell-list writers that turn a zero-ended word list into (attribute, cell) pairs,
// and the state dispatchers that stand in the same stretch.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace placard_detail {
inline constexpr uint32_t kState = 0x02, kX = 0x08, kY = 0x0C, kLayer = 0x10, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint8_t kFixedOnScreen = 0xFF;
inline constexpr uint16_t kPlacardX = 0x00C0, kPlacardY = 0x0040;
inline constexpr uint8_t kLayerVariant0 = 6, kLayerOther = 4;

inline constexpr uint32_t kTextRowList = 0x83A338F0u;  // zero-ended word list of the game data
inline constexpr uint32_t kTextRowAt = 0x3604;         // from the start of the cell region
inline constexpr uint16_t kTextAttribute = 2;

inline constexpr uint32_t kColourRowPointer = 0x83B3C924u;
inline constexpr uint32_t kColourRowAt = 0x20;  // the second palette line of region 1
inline constexpr uint32_t kColourWords = 16;
inline constexpr uint16_t kColourFlag = 0x8000;

inline constexpr uint32_t kGridWordsAt = 0x10;
inline constexpr uint16_t kGridWords[] = {0xE1A0, 0x6078, 0x0345, 0x0000};

// Longs of the game data naming the placards' frames.
inline constexpr uint32_t kFramePlain = 0x83B4C9B8u, kFrameVariant = 0x83B4C9C0u, kFrameAnimated = 0x83B4C9C8u;

using objects::IndexForm;
inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_38E0, {0x02, 0x83A338E0u, 4}},
    {addr::CurObj_DispatchByte2_3970, {0x02, 0x83A33970u, 4}},
    {addr::CurObj_DispatchByte2_3980, {0x02, 0x83A33980u, 4}},
    {addr::CurObj_DispatchByte2_3990, {0x02, 0x83A33990u, 4}},
    {addr::CurObj_DispatchVariant_39A0, {0x21, 0x83A339A0u, 2, IndexForm::Word, true}},
};

}  // namespace placard_detail

PUGIL_OBJECT_DISPATCHER(placard_detail::kDispatchers, CurObj_DispatchByte2_38E0, 0)
PUGIL_OBJECT_DISPATCHER(placard_detail::kDispatchers, CurObj_DispatchByte2_3970, 1)
PUGIL_OBJECT_DISPATCHER(placard_detail::kDispatchers, CurObj_DispatchByte2_3980, 2)
PUGIL_OBJECT_DISPATCHER(placard_detail::kDispatchers, CurObj_DispatchByte2_3990, 3)
PUGIL_OBJECT_DISPATCHER(placard_detail::kDispatchers, CurObj_DispatchVariant_39A0, 4)

// The pairs (D3.w, list word) at A0 for every word of the zero-ended list at A1; the registers stay as they
// were, the terminating 0 is not written.
PPC_FUNC(CellList_WritePairs) {
  Arc arc(base);
  const uint16_t attribute = arc.DW(3);
  uint32_t destination = arc.A(0), list = arc.A(1);
  for (uint16_t cell = vela::Load16(base, list); cell != 0; cell = vela::Load16(base, list)) {
    vela::Store16(base, destination, attribute);
    vela::Store16(base, destination + 2, cell);
    destination += 4;
    list += 2;
  }
}

PPC_FUNC(CellList_WritePairsThunk) {
  objects::CallOnly<0x60>(ctx, base, addr::CellList_WritePairsThunk, addr::CellList_WritePairs);
}

PPC_FUNC(CellList_Write338F0) {
  Caller call(ctx, base, addr::CellList_Write338F0);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetA(1, GA(placard_detail::kTextRowList));
  call(addr::CellList_WritePairsThunk);
}

PPC_FUNC(CellList_WriteTextRow) {
  using namespace placard_detail;
  Caller call(ctx, base, addr::CellList_WriteTextRow);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDW(3, kTextAttribute);
  arc.SetA(0, screens::RegionBase(base, screens::kCellRegion) + kTextRowAt);
  call(addr::CellList_Write338F0);
}

PPC_FUNC(Placard_WriteGridWordsAndDraw) {
  using namespace placard_detail;
  Caller call(ctx, base, addr::Placard_WriteGridWordsAndDraw);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, Arc(base).A(6) + kVariant) != 0) {
    const uint32_t words = vela::Load32(base, GA(screens::kGridArea)) + kGridWordsAt;
    for (uint32_t i = 0; i < 4; ++i) vela::Store16(base, words + 2 * i, kGridWords[i]);
  }
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(Placard_Start) {
  using namespace placard_detail;
  Caller call(ctx, base, addr::Placard_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  call(addr::CellList_WriteTextRow);
  vela::Store8(base, object + kPlane, kFixedOnScreen);
  vela::Store8(base, object + kLayer, kLayerVariant0);
  vela::Store16(base, object + kX, kPlacardX);
  vela::Store16(base, object + kY, kPlacardY);
  uint32_t frame_pointer = kFramePlain;
  if (vela::Load8(base, object + kVariant) != 0) {
    frame_pointer = kFrameVariant;
    vela::Store8(base, object + kLayer, kLayerOther);
    const uint32_t row = screens::RegionBase(base, screens::kVideoRegion1) | kColourRowAt;
    const uint32_t source = vela::Load32(base, GA(kColourRowPointer));
    for (uint32_t i = 0; i < kColourWords; ++i)
      vela::Store16(base, row + 2 * i, uint16_t(vela::Load16(base, source + 2 * i) | kColourFlag));
  }
  arc.SetA(0, vela::Load32(base, GA(frame_pointer)));
  call(addr::CurObj_StartFrame);
  call(addr::Placard_WriteGridWordsAndDraw);
}

PPC_FUNC(Placard_AnimateAndDraw) {
  Caller call(ctx, base, addr::Placard_AnimateAndDraw);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_AnimateToEndThenAdvance);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(AnimPlacard_Start) {
  using namespace placard_detail;
  Caller call(ctx, base, addr::AnimPlacard_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, kLayerOther);
  vela::Store8(base, object + kPlane, kFixedOnScreen);
  arc.SetA(0, vela::Load32(base, GA(kFrameAnimated)));
  call(addr::CurObj_StartFrame);
  call(addr::Placard_AnimateAndDraw);
}

}  // namespace guest
