// The three-step marker: one tile placed as a display-list entry of both lists, three tiles in turn, 8 frames
// each.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_marker_detail {

namespace wr = arcade::work_ram;

constexpr uint32_t kDisplayArea = 0x83E09CC4u, kSecondList = 0x83E09D6Cu;  // pointers
// Both offsets count from the pointer held at kDisplayArea: the first list begins at +0xFB0 and
// the marker's entry is at +0x1270, so the entry lies 0x2C0 bytes into its list.
constexpr uint32_t kEntryOffset = 0x1270, kFirstList = 0xFB0;
constexpr uint32_t kYPositions = 0x83A25A60u, kXPositions = 0x83A25A80u, kTiles = 0x83A25A58u;
constexpr uint32_t kStartRecords = 0x83A25B04u;
constexpr uint16_t kFixedX = 0x59, kFixedY = 0x7E, kEntryWord = 0x001F;
constexpr uint8_t kFramesPerStep = 8, kFirstStep = 2;
constexpr uint8_t kFixedKind = 10;

// Object fields.
constexpr uint32_t kTimer = 0x1A, kStepByte = 0x1B, kElement = 0x80, kKind = 0x8A;

}  // namespace arcade_marker_detail

// Both display entries of the marker: position, the step's tile and 0x001F.
PPC_FUNC(Marker_Draw) {
  using namespace arcade_marker_detail;
  Caller call(ctx, base, addr::Marker_Draw);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t marker = arc.A(6);
  const uint32_t area = vela::Load32(base, GA(kDisplayArea));
  const uint32_t entry = area + kEntryOffset;
  arc.SetA(0, entry);
  // The element number becomes a byte offset into tables of 16-bit words: element 3 reads at
  // offset 6.
  const uint16_t index = uint16_t(2u * vela::Load8(base, marker + kElement));
  arc.SetDW(0, index);
  if (vela::Load8(base, marker + kKind) >= kFixedKind) {
    arc.SetDW(5, kFixedX);
    arc.SetDW(6, kFixedY);
  } else {
    arc.SetDW(5, vela::Load16(base, GA(kXPositions) + index));
    arc.SetDW(6, vela::Load16(base, GA(kYPositions) + index));
  }
  // Only the low words of D5 and D6 are set before this call, yet the whole of D5 is stored
  // afterwards as the position. Y can reach the entry only through what the call leaves in D5, so
  // the order matters.
  call(addr::Arcade_DisplayFlagsUpdate);
  // The step is 0..2 while the marker draws.
  const uint8_t step = vela::Load8(base, marker + kStepByte);
  // A step above 2 takes the third tile instead of reading past the table.
  const uint16_t tile = vela::Load16(base, GA(kTiles) + 2u * (step <= kFirstStep ? step : kFirstStep));
  arc.SetDW(1, tile);
  arc.SetDW(5, uint16_t(arc.DW(5) | vela::Load16(base, arc.A(5) + wr::global::kDisplayFlags)));
  const uint32_t position = arc.DL(5);
  // The entry keeps its distance from the start of its list, so this comes to the second list's
  // pointer + 0x2C0.
  const uint32_t second = entry + (vela::Load32(base, GA(kSecondList)) - (area + kFirstList));
  for (const uint32_t at : {entry, second}) {
    vela::Store32(base, at, position);
    vela::Store16(base, at + 4, tile);
    vela::Store16(base, at + 6, kEntryWord);
  }
  arc.SetA(0, second);
  call(addr::Arcade_RequestTimer31A);
}

// Draws at once with step 2, so the first tile's 8 frames are this call and the next seven of
// Marker_Run.
PPC_FUNC(Marker_Start) {
  using namespace arcade_marker_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Marker_Start);
  Arc arc(base);
  const uint32_t marker = arc.A(6);
  arcade::NextState(base, marker + wr::object::kSubState);  // +0x04
  vela::Store8(base, marker + kTimer, kFramesPerStep);
  vela::Store8(base, marker + kStepByte, kFirstStep);
  call(addr::Marker_Draw);
  if (vela::Load8(base, marker + kKind) >= kFixedKind) return;
  // The table byte is signed: a negative one means this element has no cells to update.
  const int8_t record = int8_t(vela::Load8(base, GA(kStartRecords) + vela::Load8(base, marker + kElement)));
  if (record < 0) return;
  arc.SetDB(0, uint8_t(record));
  call(addr::Grid_UpdateCells);
}

// Steps count down 2, 1, 0. After Marker_Start, runs 1 to 7 draw step 2, runs 8 to 15 step 1 and
// runs 16 to 23 step 0; run 24 ends the marker.
PPC_FUNC(Marker_Run) {
  using namespace arcade_marker_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Marker_Run);
  Arc arc(base);
  const uint32_t marker = arc.A(6);
  const uint8_t timer = uint8_t(vela::Load8(base, marker + kTimer) - 1);
  vela::Store8(base, marker + kTimer, timer);
  if (timer == 0) {
    vela::Store8(base, marker + kTimer, kFramesPerStep);
    const uint8_t step = uint8_t(vela::Load8(base, marker + kStepByte) - 1);
    vela::Store8(base, marker + kStepByte, step);
    // Step 0 wraps to 0xFF, which is -1 as a signed byte. The routine byte then moves on and
    // nothing is drawn.
    if (int8_t(step) < 0) {
      arcade::NextState(base, marker + wr::object::kRoutine);
      return;
    }
  }
  call.Tail(addr::Marker_Draw);
}

}  // namespace guest
