// Object visibility: the scroll layer and draw position of an object, the off-screen test that sends an
// object to its leaving routine, the wide cull before an object runs, and the dispatchers that pick an
// object's routine by its selector byte +0x10 or its routine byte +0x02.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_visibility_detail {

namespace wr = arcade::work_ram;

// The layer pointer table: camera layer, +0xF00 layer, +0x1000 layer, then the set-up flag long.
constexpr uint32_t kLayerTable = 0x83C19F80u;
constexpr uint32_t kLayerTableReady = 0x83C19F8Cu;
constexpr uint32_t kAnchorEntries = 1024;

constexpr uint32_t kTableByte10A = 0x83A354C0u, kTableByte10B = 0x83A354C8u, kTableByte10C = 0x83A354D4u;
constexpr uint32_t kTableByte2 = 0x83A34FBCu;

// Layer record fields.
constexpr uint32_t kLayerX = 0x08, kLayerY = 0x0C;

// The window tests of the arcade program: a 16-bit difference, shifted by the margin, compared unsigned.
bool Outside(uint16_t shifted, uint16_t width) { return shifted > width; }

bool DispatchOff(uint8_t* base) {
  Arc arc(base);
  const uint8_t off = vela::Load8(base, arc.A(5) + wr::global::kDispatch10Off);
  arcade::SetResultFlags(arc, off, arcade::Size::Byte);
  return off != 0;
}

// The dispatch through the +0x10 selector: D0.b = the byte (D0's other bits kept), entry D0.b x 2; `gated`
// dispatchers run nothing while work RAM +0x2E is set.
void DispatchBySelector10(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t table, bool gated) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  if (gated && DispatchOff(base)) return;
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + wr::object::kSelector10));
  arcade::DispatchAt(call, base, table, arcade::ByteSelectorOffset(arc));
}

}  // namespace arcade_visibility_detail

// A0 = the object's layer record, D0.l = its draw x (also at +0x44), D1.w = its y word.
PPC_FUNC(CurObj_LayerPosition) {
  using namespace arcade_visibility_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t ram = arc.A(5);
  const uint32_t ready = vela::Load32(base, GA(kLayerTableReady));
  if ((ready & 1u) == 0) {
    vela::Store32(base, GA(kLayerTableReady), ready | 1u);
    vela::Store32(base, GA(kLayerTable) + 0, ram + wr::kCameraLayer);
    vela::Store32(base, GA(kLayerTable) + 4, ram + wr::kScrollLayer0);
    vela::Store32(base, GA(kLayerTable) + 8, ram + wr::kScrollLayer4);
  }
  arc.SetDL(0, 0);
  const uint8_t selector = vela::Load8(base, object + wr::object::kScrollLayer);
  arc.SetDB(0, selector);
  uint16_t x = vela::Load16(base, object + wr::object::kX);
  if (selector != 0) {
    // The game's selectors are 2 and 4; any other non-zero one takes the long its number names past the three
    // layer words, as the game does.
    arc.SetA(0, vela::Load32(base, GA(kLayerTable) + 2u * selector));
  } else {
    // Layer 0 is the camera's. Anchors name entry 1023 - anchor of the 1024-word table; a larger number reads
    // before the table, as the game does.
    arc.SetA(0, ram + wr::kCameraLayer);
    const uint16_t anchor = vela::Load16(base, object + wr::object::kAnchor);
    if (anchor != 0) {
      const uint32_t table = vela::Load32(base, ram + wr::global::kAnchorTable);
      arc.SetA(1, table);
      const uint16_t entry = vela::Load16(base, table + 2 * kAnchorEntries - 2u * (uint32_t(anchor) + 1u));
      x = uint16_t(x - uint16_t(entry - 192));
    }
  }
  vela::Store16(base, object + wr::object::kDrawX, x);
  arc.SetDW(0, x);
  arc.SetDW(1, vela::Load16(base, object + wr::object::kY));
}

// The object stays while -96 <= x - camera x <= 480 and -96 <= y - camera y <= 352; outside, its routine
// byte +0x02 becomes 6 (leaving).
PPC_FUNC(CurObj_LeaveIfOffScreen) {
  using namespace arcade_visibility_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t ram = arc.A(5);
  const uint16_t h = uint16_t(vela::Load16(base, object + wr::object::kX) - vela::Load16(base, ram + wr::kCameraX) + 96);
  arc.SetDW(0, h);
  arcade::SetCompareFlags(arc, h, 576, arcade::Size::Word, true);
  if (Outside(h, 576)) {
    vela::Store8(base, object + wr::object::kRoutine, 6);
    return;
  }
  const uint16_t v = uint16_t(vela::Load16(base, object + wr::object::kY) + 96 - vela::Load16(base, ram + wr::kCameraY));
  arc.SetDW(0, v);
  arcade::SetCompareFlags(arc, v, 448, arcade::Size::Word, true);
  if (Outside(v, 448)) vela::Store8(base, object + wr::object::kRoutine, 6);
}

// An active object inside -64 <= draw x - layer x <= 576, -64 <= y - layer y <= 448 runs its routine.
PPC_FUNC(CurObj_CullWideAndDispatch) {
  using namespace arcade_visibility_detail;
  Caller call(ctx, base, addr::CurObj_CullWideAndDispatch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (vela::Load8(base, object + wr::object::kActive) == 0) {
    call(addr::DebugOutputSink);
    return;
  }
  vela::Store8(base, object + wr::object::kVisible, 0);
  call(addr::CurObj_LayerPosition);
  const uint32_t layer = arc.A(0);
  const uint16_t h = uint16_t(arc.DW(0) - vela::Load16(base, layer + kLayerX) + 64);
  if (Outside(h, 640)) {
    call(addr::DebugOutputSink);
    return;
  }
  const uint16_t v = uint16_t(arc.DW(1) - vela::Load16(base, layer + kLayerY) + 64);
  if (Outside(v, 512)) {
    call(addr::DebugOutputSink);
    return;
  }
  vela::Store8(base, object + wr::object::kVisible, uint8_t(vela::Load8(base, object + wr::object::kVisible) + 1));
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(CurObj_DispatchByte10A) {
  arcade_visibility_detail::DispatchBySelector10(ctx, base, addr::CurObj_DispatchByte10A,
                                                 arcade_visibility_detail::kTableByte10A, true);
}
PPC_FUNC(CurObj_DispatchByte10B) {
  arcade_visibility_detail::DispatchBySelector10(ctx, base, addr::CurObj_DispatchByte10B,
                                                 arcade_visibility_detail::kTableByte10B, true);
}
PPC_FUNC(CurObj_DispatchByte10C) {
  arcade_visibility_detail::DispatchBySelector10(ctx, base, addr::CurObj_DispatchByte10C,
                                                 arcade_visibility_detail::kTableByte10C, false);
}

// The routine byte +0x02 picks the routine unless work RAM +0x3A5 holds the dispatch back. This dispatcher
// leaves D0's upper bytes to its caller: the entry is D0.w x 2.
PPC_FUNC(CurObj_DispatchByte2IfAllowed) {
  using namespace arcade_visibility_detail;
  Caller call(ctx, base, addr::CurObj_DispatchByte2IfAllowed);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t gate = vela::Load8(base, arc.A(5) + wr::global::kFightFrameTest3A5);
  arcade::SetResultFlags(arc, gate, arcade::Size::Byte);
  if (gate != 0) return;
  arc.SetDB(0, vela::Load8(base, arc.A(6) + wr::object::kRoutine));
  arcade::DispatchAt(call, base, kTableByte2, arcade::WordSelectorOffset(arc));
}

}  // namespace guest
