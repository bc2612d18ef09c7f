// The fighter-selection screen's slot markers and choice images. A slot marker stands for one fighter id and
// shows, every step, its normal, marked or highlighted frame, flashing in a second colour while a side that
// is on it has not settled its choice; once the selection phase is over it follows the marked fighter id
// instead. A choice image shows a still frame picked by a fighter id.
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

namespace slot_marker_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kLayer = 0x10, kColourOverride = 0x13;
inline constexpr uint32_t kOverrideColour = 0x16, kStepCounter = 0x1A, kFramePointerField = 0x1C;
inline constexpr uint32_t kFighterId = 0x21, kOwnId = 0x46;

// Work RAM (A5) and the players' fields.
inline constexpr uint32_t kMarkedId = 0x481, kMarks = 0x49F;
// Offsets of the two players from A5, side 1 first; ShowChoice picks by that order.
inline constexpr uint32_t kSides[] = {0x700, 0xB00};
inline constexpr uint32_t kTakesPart = 0x382, kSettled = 0x383, kSettledToo = 0x3AC, kChoice = 0x39D;

// Longs of the game data naming the frames and frame lists.
inline constexpr uint32_t kNormalFrame = 0x83B471E0u, kMarkedFrame = 0x83B471E4u, kHighlightFrame = 0x83B471E8u;
inline constexpr uint32_t kEntryFrame = 0x83B471F0u, kListA = 0x83B471F4u, kListB = 0x83B471F8u;

inline constexpr uint8_t kLayerNormal = 6, kLayerMarked = 4, kLayerHighlighted = 0;
inline constexpr uint16_t kFlashColour = 25;
// The counter is raised before this bit is tested, so after a start from 0 steps 1 to 3 are plain,
// 4 to 7 flashed and 8 to 11 plain. The byte's wrap at 256 keeps the rhythm, as 256 is a multiple
// of 8.
inline constexpr uint8_t kFlashBit = 0x04;  // of the step counter: 4 steps plain, 4 steps flashed
inline constexpr uint32_t kNoFrame = 0xDEADBEEFu;
// Turns 0x25 into 0x05. Only the choice images apply it; SlotMarker_Update compares the player's
// choice byte unmasked.
inline constexpr uint8_t kIdBit5Clear = 0xDF;

// The constants name longs that hold a frame or list address, so one load is needed before the
// value can go into A0.
inline uint32_t Frame(uint8_t* base, uint32_t pointer) { return vela::Load32(base, GA(pointer)); }

// Where a choice image takes its fighter id from.
enum class Source : uint8_t { Side1, Side2, OwnId, MarkedId };
// What sets one choice image routine apart from the others: the routine's own address, handed to
// Caller, the origin of the id, and the game data long that leads to its frame list.
struct ChoiceImage {
  uint32_t self;
  Source source;
  uint32_t list;
};
// The ChoiceImage functions at the end of the file pick their row by number, so this order must
// match theirs.
inline constexpr ChoiceImage kChoiceImages[] = {
    {addr::ChoiceImage_Side1ListA, Source::Side1, kListA},
    {addr::ChoiceImage_Side1ListB, Source::Side1, kListB},
    {addr::ChoiceImage_Side2ListA, Source::Side2, kListA},
    {addr::ChoiceImage_Side2ListB, Source::Side2, kListB},
    {addr::ChoiceImage_OwnIdListA, Source::OwnId, kListA},
    {addr::ChoiceImage_OwnIdListB, Source::OwnId, kListB},
    {addr::ChoiceImage_MarkedIdListA, Source::MarkedId, kListA},
    {addr::ChoiceImage_MarkedIdListB, Source::MarkedId, kListB},
};

// Shared body of the eight choice image routines. It settles on an id, passes it in D0.b with the
// list in A0, starts that entry and then runs the byte 0x22 dispatch. For a side that takes no
// part it returns before both calls, so nothing is started or dispatched in that step.
inline void ShowChoice(vela::PPCContext& ctx, uint8_t* base, const ChoiceImage& image) {
  Caller call(ctx, base, image.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5), object = arc.A(6);
  uint8_t id = 0;
  switch (image.source) {
    case Source::Side1:
    case Source::Side2: {
      const uint32_t player = ram + kSides[image.source == Source::Side1 ? 0 : 1];
      // A4 is set before the test, so it points at the player even on the early return. The OwnId
      // and MarkedId sources leave A4 as it was.
      arc.SetA(4, player);
      const uint8_t takes_part = vela::Load8(base, player + kTakesPart);
      arc.SetFA(0);
      arc.SetFR(int8_t(takes_part));
      if (takes_part == 0) return;
      id = vela::Load8(base, player + kChoice) & kIdBit5Clear;
      break;
    }
    case Source::OwnId:
      id = vela::Load8(base, object + kOwnId);
      break;
    case Source::MarkedId:
      id = vela::Load8(base, ram + kMarkedId);
      break;
  }
  arc.SetDB(0, id);
  arc.SetA(0, Frame(base, image.list));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_DispatchByte22);
}

// The second dispatcher selects by byte 0x21, the same byte that SlotMarker_Update reads as the
// fighter id, so its meaning depends on which routine runs the object.
inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_31EC, {0x02, 0x83A331ECu, 4}},
    {addr::CurObj_DispatchVariant_31FC, {0x21, 0x83A331FCu, 10}},
};
}  // namespace slot_marker_detail

PUGIL_OBJECT_DISPATCHER(slot_marker_detail::kDispatchers, CurObj_DispatchByte2_31EC, 0)
PUGIL_OBJECT_DISPATCHER(slot_marker_detail::kDispatchers, CurObj_DispatchVariant_31FC, 1)

PPC_FUNC(SlotMarker_Update) {
  using namespace slot_marker_detail;
  Caller call(ctx, base, addr::SlotMarker_Update);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5), object = arc.A(6);
  const uint8_t steps = uint8_t(vela::Load8(base, object + kStepCounter) + 1);
  vela::Store8(base, object + kStepCounter, steps);
  // Cleared on every step because the code below only ever sets it to 1; without this the flash
  // colour would stay on after the first flashed step.
  vela::Store8(base, object + kColourOverride, 0);
  const bool flash_step = (steps & kFlashBit) != 0;
  const uint8_t id = vela::Load8(base, object + kFighterId);
  const bool phase_over = screens::GlobalByte(base, screens::kSelectPhaseFlag) != 0;
  uint32_t shown;
  if (vela::Load8(base, object + kSubState) != 0) {
    // After the selection phase the marked fighter id rules.
    vela::Store8(base, object + kLayer, kLayerHighlighted);
    // All markers are on the highlight layer by now, but only the one with the marked id gets the
    // highlight frame. It flashes only while the phase flag is still set, and shows steadily if
    // the flag is cleared, since the sub-state does not go back.
    if (id == vela::Load8(base, ram + kMarkedId)) {
      shown = Frame(base, kHighlightFrame);
      if (phase_over && flash_step) vela::Store8(base, object + kColourOverride, 1);
    } else {
      shown = Frame(base, kNormalFrame);
    }
  } else {
    // Takes effect on the next step; this one still finishes by the selection rules below.
    if (phase_over) arcade::NextState(base, object + kSubState);
    vela::Store8(base, object + kLayer, kLayerNormal);
    shown = Frame(base, kNormalFrame);
    arc.SetA(1, ram + kMarks);
    // One mark byte for each fighter id, indexed directly by the id with no range check.
    const uint8_t mark = vela::Load8(base, ram + kMarks + id);
    arc.SetDB(1, mark);
    if (mark != 0) {
      vela::Store8(base, object + kLayer, kLayerMarked);
      shown = Frame(base, kMarkedFrame);
    }
    // Later rules override earlier ones: normal, then marked, then highlighted if a side is on
    // this id. With both sides here, one unsettled side is enough to flash, because a settled one
    // never clears the override. D0.b ends up with the choice of the last side that takes part.
    for (const uint32_t side : kSides) {
      const uint32_t player = ram + side;
      if (vela::Load8(base, player + kTakesPart) == 0) continue;
      const uint8_t choice = vela::Load8(base, player + kChoice);
      arc.SetDB(0, choice);
      if (choice != id) continue;
      vela::Store8(base, object + kLayer, kLayerHighlighted);
      shown = Frame(base, kHighlightFrame);
      const bool settled = vela::Load8(base, player + kSettled) != 0 || vela::Load8(base, player + kSettledToo) != 0;
      if (!settled && flash_step) vela::Store8(base, object + kColourOverride, 1);
    }
  }
  // The frame is started afresh on each step, even when it has not changed, and then the byte 0x22
  // dispatch runs.
  arc.SetA(0, shown);
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_DispatchByte22);
}

// Runs the first update in the same call, so the marker appears without a step's delay. The
// counter must be zeroed first, which makes all markers started together flash in step.
PPC_FUNC(SlotMarker_StartUpdate) {
  using namespace slot_marker_detail;
  Caller call(ctx, base, addr::SlotMarker_StartUpdate);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kStepCounter, 0);
  // Stored once, as the update only switches the override on and off and leaves the colour alone.
  vela::Store16(base, object + kOverrideColour, kFlashColour);
  call(addr::SlotMarker_Update);
}

PPC_FUNC(SlotMarker_AdvanceWithFrame) {
  using namespace slot_marker_detail;
  Caller call(ctx, base, addr::SlotMarker_AdvanceWithFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + kState);
  arc.SetA(0, Frame(base, kEntryFrame));
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_DispatchByte22);
}

// Counterpart of SlotMarker_AdvanceWithFrame for a marker with nothing to show: the no-frame value
// replaces the frame pointer, and neither the frame start nor the byte 0x22 dispatch is called.
PPC_FUNC(SlotMarker_AdvanceHidden) {
  using namespace slot_marker_detail;
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kState);
  vela::Store32(base, object + kFramePointerField, kNoFrame);
}

// The row also supplies the address given to Caller, so a wrong index would run under another
// routine's address as well as show the wrong image.
PPC_FUNC(ChoiceImage_Side1ListA) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[0]); }
PPC_FUNC(ChoiceImage_Side1ListB) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[1]); }
PPC_FUNC(ChoiceImage_Side2ListA) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[2]); }
PPC_FUNC(ChoiceImage_Side2ListB) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[3]); }
PPC_FUNC(ChoiceImage_OwnIdListA) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[4]); }
PPC_FUNC(ChoiceImage_OwnIdListB) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[5]); }
PPC_FUNC(ChoiceImage_MarkedIdListA) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[6]); }
PPC_FUNC(ChoiceImage_MarkedIdListB) { slot_marker_detail::ShowChoice(ctx, base, slot_marker_detail::kChoiceImages[7]); }

}  // namespace guest
