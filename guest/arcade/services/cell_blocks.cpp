// The 128-colour palette block load, and the animated cell blocks of the screens between fights: one frame
// drawn at a fixed cell, the starts of an animation and the step that waits for a player flag.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/services/routines.h"
#include "guest/core/colour_merge.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace cell_blocks_detail {

using arcade::flow::Global32;
using arcade::flow::WorkRam;

constexpr uint32_t kPaletteMemory = 0x83E09CE8u, kPaletteSets = 0x83B3D3BCu, kFixedPalette = 0x83B3D43Cu;
// One variant is ten sets: 10 * 128 = 1280 bytes.
constexpr uint32_t kSetBytes = 128, kVariantBytes = 1280, kPaletteLongs = 64;
constexpr uint8_t kTableSets = 10;
constexpr uint32_t kFrameLists[2] = {0x83B3D454u, 0x83B3D450u};    // by work RAM byte +0x4B1 == 0 / != 0
constexpr uint32_t kStillPicture[2] = {0x83B3D4DCu, 0x83B3D4D8u};
constexpr uint32_t kGridSteps = 0x83A25AE4u;
constexpr uint32_t kPlayerSide = 0x4B1, kOpponentPalette = 0x4DA, kOpponentFighter = 0x49D;
// Screen object fields.
constexpr uint32_t kState = 0x02, kSubState = 0x03, kFrameTimer = 0x1A, kFrameIndex = 0x82, kAwaited = 0x88;
constexpr uint32_t kPictureMode = 0x8A, kAwaitedFlag = 0x3A9;
constexpr uint8_t kStillMode = 10;
constexpr uint16_t kCellX = 48, kCellY = 176;

// Draws the next frame of the object's animation, or its still picture.
void DrawBlockFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const WorkRam ram(base);
  const uint32_t object = arc.A(6);
  // D1 to D3 are loaded before VideoRam_FillBlock, and D1 and D3 are read back after it. Whatever
  // that call leaves in them picks the side and the fighter's list.
  arc.SetDB(1, ram.U8(kPlayerSide));
  arc.SetDB(2, ram.U8(kOpponentPalette));
  arc.SetDW(3, uint16_t(int16_t(int8_t(ram.U8(kOpponentFighter)))));
  call(addr::VideoRam_FillBlock);
  const int side = arc.DB(1) != 0 ? 1 : 0;
  const bool animated = vela::Load8(base, object + kPictureMode) < kStillMode;
  uint32_t block = 0;
  if (animated) {
    uint32_t list = Global32(base, kFrameLists[side]);
    arc.SetDW(3, uint16_t(2 * arc.DW(3)));
    // The table starts with signed 16-bit offsets, one per fighter, counted from the table's own
    // start. Fighter 3 reads the word at +6 and adds it to the table address.
    list += uint32_t(int32_t(int16_t(vela::Load16(base, list + uint32_t(int32_t(int16_t(arc.DW(3))))))));
    // The index moves on before it is used, so the 0xFFFF stored by StartBlockAnim wraps to 0 and
    // shows the first entry. Entries are four bytes, so index 2 reads at +8, and a 0 entry ends
    // the list.
    uint16_t index = uint16_t(vela::Load16(base, object + kFrameIndex) + 1);
    block = vela::Load32(base, list + 4u * index);
    if (block == 0) {
      // The list wraps to its first entry; a list whose first entry is 0 has no frame to show.
      index = 0;
      block = vela::Load32(base, list);
      if (block == 0) {
        vela::Store16(base, object + kFrameIndex, 0);
        vela::LogError("arcade", "Cell animation list at 0x{:08X} has no frame", list);
        return;
      }
    }
    vela::Store16(base, object + kFrameIndex, index);
  } else {
    // The still picture neither reads nor changes the frame index.
    block = Global32(base, kStillPicture[side]);
  }
  arc.SetA(1, block);
  arc.SetDW(0, kCellX);
  arc.SetDW(1, kCellY);
  call(addr::VideoRam_CellAddress);
  arc.SetDL(1, 0);
  // A block starts with three words, which go to D3, D4 and D2 in that order. The cells follow at
  // +6, where A1 has to point before the copy.
  arc.SetDW(3, vela::Load16(base, block));
  arc.SetDW(4, vela::Load16(base, block + 2));
  arc.SetDW(2, vela::Load16(base, block + 4));
  arc.SetA(1, block + 6);
  call(animated ? addr::Arcade_CopySwappedBlock : addr::Arcade_CopySwappedWords);
}

// Shared start of the three animations: moves the object in A6 to its next state, resets the frame
// index, reloads the timer and draws the first frame. A grid_b of 0 leaves out both grid updates,
// not just the first.
void StartBlockAnim(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint16_t grid_b, uint16_t grid) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  vela::Store8(base, object + kState, uint8_t(vela::Load8(base, object + kState) + 2));
  // One before the first frame, because drawing adds 1 before it looks up the entry.
  vela::Store16(base, object + kFrameIndex, 0xFFFF);
  call(addr::BgAnim_ReloadTimer);
  call(addr::CurObj_DrawBlockFrame);
  if (grid_b == 0) return;
  Arc(base).SetDW(0, grid_b);
  call(addr::Grid_UpdateCellsB);
  Arc(base).SetDW(0, grid);
  call(addr::Grid_UpdateCells);
}

}  // namespace cell_blocks_detail

PPC_FUNC(VideoRam_LoadPaletteBlock20) {
  using namespace cell_blocks_detail;
  Arc arc(base);
  arc.SetDW(2, uint16_t(int16_t(int8_t(arc.DB(2)))));
  arc.SetDW(3, uint16_t(int16_t(int8_t(arc.DB(3)))));
  // The low byte of the address is replaced by 0x20, so a base ending in 0x34 loads at one ending
  // in 0x20.
  uint32_t to = (Global32(base, kPaletteMemory) & 0xFFFFFF00u) | 0x20;
  uint32_t from = Global32(base, kFixedPalette);
  // The byte is compared unsigned, so 10 and above, and negative values too, take the fixed
  // palette. Set 3 of variant 1 lies at 3 * 128 + 1280 = 1664 bytes.
  if (arc.DB(2) < kTableSets)
    from = Global32(base, kPaletteSets) + uint32_t(int32_t(int16_t(uint16_t(arc.DW(2) * kSetBytes)))) +
           uint32_t(arc.DW(3)) * kVariantBytes;
  arc.SetDL(0, MergeColourLongs(base, from, to, kPaletteLongs, arc.DL(0)));
  arc.SetA(1, to);
  arc.SetA(2, from);
}

PPC_FUNC(CurObj_DrawBlockFrame) {
  Caller call(ctx, base, addr::CurObj_DrawBlockFrame);
  StackFrame<0x60> frame(ctx, base);
  cell_blocks_detail::DrawBlockFrame(call, base);
}

PPC_FUNC(CurObj_StartBlockAnim) { cell_blocks_detail::StartBlockAnim(ctx, base, addr::CurObj_StartBlockAnim, 0, 0); }
PPC_FUNC(CurObj_StartBlockAnimGrid29) {
  // Number 29 goes to Grid_UpdateCellsB and then 30 to Grid_UpdateCells.
  cell_blocks_detail::StartBlockAnim(ctx, base, addr::CurObj_StartBlockAnimGrid29, 29, 30);
}
PPC_FUNC(CurObj_StartBlockAnimGrid54) {
  cell_blocks_detail::StartBlockAnim(ctx, base, addr::CurObj_StartBlockAnimGrid54, 54, 55);
}

// Counts the frame timer of the object in A6. While it runs, the awaited flag is checked; when it
// reaches 0, the next frame is drawn and the flag is left for a later call. A timer of 0 on entry
// wraps to 255 and counts as still running.
PPC_FUNC(CurObj_StepBlockAnimUntil3A9) {
  using namespace cell_blocks_detail;
  Caller call(ctx, base, addr::CurObj_StepBlockAnimUntil3A9);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t old_timer = vela::Load8(base, object + kFrameTimer);
  const uint8_t timer = uint8_t(old_timer - 1);
  vela::Store8(base, object + kFrameTimer, timer);
  arcade::SetCounterFlags(arc, old_timer, timer, arcade::Size::Byte, false);
  if (timer != 0) {
    // The object holds a 16-bit offset into work RAM, not an address. The record it names is also
    // left in A4.
    const uint32_t awaited = WorkRam(base).at(vela::Load16(base, object + kAwaited));
    arc.SetA(4, awaited);
    if (vela::Load8(base, awaited + kAwaitedFlag) == 0) return;
    // Once the flag is set, the sub-state moves on first, then the effect and the final block are
    // drawn and grid entry 17 is applied.
    vela::Store8(base, object + kSubState, uint8_t(vela::Load8(base, object + kSubState) + 2));
    call(addr::BgAnim_SpawnEffect31);
    call(addr::BgAnim_DrawFinalBlock);
    Arc(base).SetDW(0, 17);
    call(addr::Grid_UpdateCells);
    return;
  }
  call(addr::BgAnim_ReloadTimer);
  call(addr::CurObj_DrawBlockFrame);
  // Read after the draw, so the index is that of the frame now shown. Each frame has one word:
  // index 2 reads the grid number at +4.
  const uint32_t step = GA(kGridSteps) + 2u * vela::Load16(base, Arc(base).A(6) + kFrameIndex);
  Arc(base).SetDW(0, vela::Load16(base, step));
  call(addr::Grid_UpdateCells);
}

}  // namespace guest
