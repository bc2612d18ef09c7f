// The versus flow's side marker (type 0x2E): its type routine, which links the marker to its player, and its
// select-screen states, in which it waits for its player and then sits on the roster slot of the fighter
// that its side has selected.
#include "guest/objects/screens/side_marker.h"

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

namespace side_marker_detail {
using namespace screens::side_marker;

// The players' fields read here.
inline constexpr uint32_t kSettled = 0x383, kSettledToo = 0x3AC, kReady = 0x82, kHidden = 0x89, kShown = 0x3C5;
// Work RAM (A5).
inline constexpr uint32_t kDemoFlag = 0x398, kDrawWord = 0x45A;
inline constexpr uint16_t kDrawWordGated = 0xFF;

// The sides' selected fighter ids, and the fighter each side falls back to (16 for none).
inline constexpr uint32_t kSelections = 0x83CA6C9Cu;
inline constexpr uint32_t kFallbacks = 0x83A21374u;
inline constexpr uint8_t kNoSelection = 0x20;
inline constexpr uint32_t kNoFallback = 16;
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;

// Roster slot positions by fighter id, (x, y) words, for the two layouts of the select screen.
// The tables hold 34 and 33 entries before the next datum.
struct Positions {
  uint32_t table;
};
inline constexpr Positions kFirstLayout{0x83A330B8u}, kSecondLayout{0x83A33140u};

inline constexpr objects::StateTable kStateTable{0x02, 0x83A331DCu, 4};
inline constexpr objects::StateTable kSelectTable{0x03, 0x83A331C4u, 4};
}  // namespace side_marker_detail

PPC_FUNC(SideMarker_TypeRoutine) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_TypeRoutine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const bool side2 = vela::Load8(base, arc.A(6) + kVariant) != 0;
  arc.SetA(4, arc.A(5) + (side2 ? kPlayer2 : kPlayer1));
  objects::Dispatch(call, base, kStateTable);
}

PPC_FUNC(SideMarker_AwaitPlayer) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_AwaitPlayer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (vela::Load8(base, arc.A(4) + kTakesPart) == 0) return;
  arcade::NextState(base, arc.A(6) + kState);
  RestartAnimation(call, base);
}

PPC_FUNC(SideMarker_SelectState) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_SelectState);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, kSelectTable);
  const uint32_t object = arc.A(6), ram = arc.A(5), player = arc.A(4);
  const uint8_t id = vela::Load8(base, GA(kSelections) + vela::Load8(base, object + kVariant));
  arc.SetDL(0, id);
  if (screens::GlobalByte(base, kRuleSetByte) == 0) {
    // A side with no fighter selected takes its fallback; the marker shows it from the next frame on.
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t selection = GA(kSelections) + side;
      const uint32_t fallback = vela::Load32(base, GA(kFallbacks) + 4 * side);
      if (vela::Load8(base, selection) == kNoSelection && fallback != kNoFallback)
        vela::Store8(base, selection, uint8_t(fallback));
    }
  }
  const Positions& positions =
      screens::GlobalByte(base, screens::kSelectLayoutByte) == 0 ? kFirstLayout : kSecondLayout;
  // An id past the table's room takes its position out of the next table, as the arcade program does.
  const uint32_t entry = GA(positions.table) + 4u * id;
  vela::Store16(base, object + kX, vela::Load16(base, entry));
  vela::Store16(base, object + kY, vela::Load16(base, entry + 2));
  const bool drawn = vela::Load8(base, ram + kDemoFlag) != 0 || vela::Load16(base, ram + kDrawWord) != kDrawWordGated ||
                     (vela::Load8(base, player + kHidden) == 0 && vela::Load8(base, player + kShown) != 0);
  if (drawn) call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SideMarker_AwaitPlayerFlags) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_AwaitPlayerFlags);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(4);
  const bool flagged = vela::Load8(base, player + kSettled) != 0 || vela::Load8(base, player + kSettledToo) != 0 ||
                       vela::Load8(base, player + kReady) != 0;
  if (!flagged) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arcade::NextState(base, arc.A(6) + kSubState);
  RestartAnimation(call, base);
}

PPC_FUNC(SideMarker_AwaitSelectFlags) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_AwaitSelectFlags);
  StackFrame<0x60> frame(ctx, base);
  if (screens::GlobalByte(base, screens::kSelectLayoutByte) == 0 ||
      screens::GlobalByte(base, screens::kSelectPhaseFlag) == 0)
    return;
  arcade::NextState(base, Arc(base).A(6) + kSubState);
  RestartAnimation(call, base);
}

PPC_FUNC(SideMarker_AwaitSelectClear) {
  using namespace side_marker_detail;
  Caller call(ctx, base, addr::SideMarker_AwaitSelectClear);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  if (screens::GlobalByte(base, screens::kSelectPhaseFlag) != 0) return;
  arcade::NextState(base, Arc(base).A(6) + kSubState);
  RestartAnimation(call, base);
}

}  // namespace guest
