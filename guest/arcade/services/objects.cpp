// Pool objects outside the visible window are skipped and the others run their routine; the clean-up of a
// player's references to an object; the two super-move flash objects that shine around a player.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/flow/state.h"
#include "guest/arcade/services/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace objects_detail {

using arcade::flow::WorkRam;

// Object fields.
constexpr uint32_t kActive = 0x00, kVisible = 0x01, kState = 0x02, kX = 0x08, kY = 0x0C, kFacing = 0x12;
constexpr uint32_t kToggle = 0x13, kImage = 0x14, kWord16 = 0x16, kLoops = 0x1A, kRoutine = 0x22, kOwner = 0x28;
constexpr uint32_t kFlashSize = 128;
// Player fields.
constexpr uint32_t kSubState = 0x04, kFreezeRequest = 0x1FA, kRefSlots = 0x2C4, kRefSlotCount = 7;
constexpr uint32_t kFlashOn = 0x2AD, kFighter = 0x39D, kExtraFighter = 0x3C1;
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
constexpr uint32_t kSuperMoveTest = 0x3C9;

// The two records lie 0x80 bytes apart, which is kFlashSize, so the fill that ends one flash stops
// exactly where the other record begins.
constexpr uint32_t kFlashRecords[2] = {0x83C98428u, 0x83C984A8u};
constexpr uint32_t kFlashOffsets = 0x83A35298u, kFlashFrame = 0x83B57CECu;
constexpr uint16_t kFighterWithStandingFlash = 11, kStandingFlashEntry = 17, kExtraFighterEntry = 16;
constexpr uint32_t kLongFlashRule = 47;
constexpr uint32_t kPaletteSource = 0x83E09EECu, kVideoBase = 0x83E09CE8u, kPaletteLength = 0x83E09EDCu;

struct Window {
  uint16_t width, height;
};
constexpr Window kWindow{512, 384}, kWideWindow{576, 448};

// Works on the object in A6. An inactive object returns before its visible byte is touched, while
// an object outside the window returns with that byte at 0 and its routine not run.
void CullAndDispatch(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Window window) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (vela::Load8(base, object + kActive) == 0) {
    call(addr::DebugOutputSink);
    return;
  }
  // Cleared before the window test, so the byte is nonzero after it only when the object passed.
  vela::Store8(base, object + kVisible, 0);
  call(addr::CurObj_LayerPosition);
  const uint32_t camera = arc.A(0);
  // The call before left the position in D0 and D1 and the camera in A0. Adding 64 in 16 bits lets
  // one unsigned compare per axis test both edges: with width 512, a screen x of -64 becomes 0 and
  // passes, -65 becomes 0xFFFF and fails, 448 becomes 512 and passes, 449 fails.
  arc.SetDW(0, uint16_t(arc.DW(0) - vela::Load16(base, camera + kX) + 64));
  arc.SetDW(1, uint16_t(arc.DW(1) - vela::Load16(base, camera + kY) + 64));
  if (arc.DW(0) > window.width || arc.DW(1) > window.height) {
    call(addr::DebugOutputSink);
    return;
  }
  vela::Store8(base, object + kVisible, uint8_t(vela::Load8(base, object + kVisible) + 1));
  call(addr::CurObj_DispatchByte22);
}

// Asked afresh when a flash starts and again when it ends, so the two answers can differ if the
// rule bit or the work RAM byte changes in between. The byte is read only when the rule bit is
// set.
bool LongFlash(Caller& call, uint8_t* base) {
  return call(addr::RuleFlags_TestBit, {kLongFlashRule}) != 0 && WorkRam(base).U8(kSuperMoveTest) == 0;
}

}  // namespace objects_detail

PPC_FUNC(CurObj_CullAndDispatch) {
  objects_detail::CullAndDispatch(ctx, base, addr::CurObj_CullAndDispatch, objects_detail::kWindow);
}

PPC_FUNC(CurObj_Cull576AndDispatch) {
  objects_detail::CullAndDispatch(ctx, base, addr::CurObj_Cull576AndDispatch, objects_detail::kWideWindow);
}

// Takes the player in A0 and the object in A6. The seven words at 0x2C4 to 0x2D0 are compared with
// the low word of the object's address, and each match is zeroed, so an object held in several
// slots leaves all of them.
PPC_FUNC(Obj_ClearRefsInSlots2C4) {
  using namespace objects_detail;
  Arc arc(base);
  const uint32_t player = arc.A(0);
  const uint16_t offset = uint16_t(arc.A(6));
  for (uint32_t i = 0; i < kRefSlotCount; ++i) {
    const uint32_t slot = player + kRefSlots + 2 * i;
    if (vela::Load16(base, slot) == offset) vela::Store16(base, slot, 0);
  }
}

PPC_FUNC(SuperFlash_RunBoth) {
  using namespace objects_detail;
  Caller call(ctx, base, addr::SuperFlash_RunBoth);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ram = arcade::work_ram::Base(base);
  Arc arc(base);
  // One request on either side is enough to run both flashes; with none, neither record advances
  // in this pass.
  arc.SetDB(0, uint8_t(vela::Load8(base, ram + kSide1 + kFreezeRequest) | vela::Load8(base, ram + kSide2 + kFreezeRequest)));
  if (arc.DB(0) == 0) return;
  for (const uint32_t flash : kFlashRecords) {
    if (vela::Load8(base, GA(flash) + kActive) == 0) continue;
    // SuperFlash_Run takes its record from A6, so the register is loaded anew for each flash.
    Arc(base).SetA(6, GA(flash));
    call(addr::SuperFlash_Run);
  }
}

// Runs one pass of the flash in A6. State 0 places it and starts its animation; a later pass steps
// the animation, counts down the loops or ends the flash by wiping its record.
PPC_FUNC(SuperFlash_Run) {
  using namespace objects_detail;
  Caller call(ctx, base, addr::SuperFlash_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint32_t flash = arc.A(6);
  // The owner is kept as a 16-bit offset from the start of work RAM, not as a full address.
  const uint32_t owner = arcade::work_ram::Base(base) + vela::Load16(base, flash + kOwner);
  arc.SetA(4, owner);
  if (vela::Load8(base, flash + kState) == 0) {
    vela::Store8(base, flash + kState, 2);
    vela::Store8(base, flash + kVisible, 1);
    vela::Store16(base, flash + kX, vela::Load16(base, owner + kX));
    vela::Store16(base, flash + kY, vela::Load16(base, owner + kY));
    // The order of the tests decides the entry: fighter 11 with sub-state 0 takes entry 17, but a
    // nonzero kExtraFighter byte replaces whatever was chosen with 16.
    uint16_t entry = vela::Load8(base, owner + kFighter);
    if (entry == kFighterWithStandingFlash && vela::Load8(base, owner + kSubState) == 0) entry = kStandingFlashEntry;
    if (vela::Load8(base, owner + kExtraFighter) != 0) entry = kExtraFighterEntry;
    arc.SetDW(0, entry);
    // Each entry is an x word followed by a y word, so entry 17 starts 68 bytes into the table.
    const uint32_t pair = GA(kFlashOffsets) + 4u * entry;
    arc.SetDW(1, vela::Load16(base, pair));
    arc.SetDW(2, vela::Load16(base, pair + 2));
    const uint8_t facing = vela::Load8(base, owner + kFacing);
    vela::Store8(base, flash + kFacing, facing);
    // A nonzero facing mirrors the x offset. The negation wraps in 16 bits: 10 becomes 0xFFF6, and
    // adding that moves the flash 10 to the left.
    if (facing != 0) arc.SetDW(1, uint16_t(-arc.DW(1)));
    vela::Store16(base, flash + kX, uint16_t(vela::Load16(base, flash + kX) + arc.DW(1)));
    vela::Store16(base, flash + kY, uint16_t(vela::Load16(base, flash + kY) + arc.DW(2)));
    const bool long_flash = LongFlash(call, base);
    // Each later pass that finds the image word negative uses up one loop. From 2, the first such
    // pass leaves 1 and carries on, and the second reaches 0 and ends the flash.
    vela::Store8(base, flash + kLoops, long_flash ? 5 : 2);
    vela::Store8(base, flash + kToggle, 0);
    vela::Store16(base, flash + kWord16, 15);
    Arc(base).SetA(0, vela::Load32(base, GA(kFlashFrame)));
    call(addr::CurObj_StartFrame);
    if (long_flash) {
      call(addr::Palette_TintCopy2048, {vela::Load32(base, GA(kPaletteSource)),
                                        vela::Load32(base, GA(kVideoBase)) & 0xFFFFFF00u,
                                        vela::Load32(base, GA(kPaletteLength))});
    }
    return;
  }
  if (int16_t(vela::Load16(base, flash + kImage)) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint8_t loops = uint8_t(vela::Load8(base, flash + kLoops) - 1);
  vela::Store8(base, flash + kLoops, loops);
  if (loops != 0) {
    vela::Store8(base, flash + kToggle, vela::Load8(base, flash + kToggle) ^ 1);
    // Cycles through 0 to 3, so 3 is followed by 0.
    vela::Store8(base, flash + kFacing, uint8_t((vela::Load8(base, flash + kFacing) + 1) & 3));
    call(addr::CurObj_StepAnimation);
    return;
  }
  vela::Store8(base, owner + kFlashOn, 0);
  Arc(base).SetA(2, flash);
  Arc(base).SetDW(1, 31);
  vela::GuestFill(base, flash, 0, kFlashSize);
  // Written after the fill, which would erase it. The fill also zeroes the active byte, so
  // SuperFlash_RunBoth skips the record from now on.
  vela::Store8(base, flash + kRoutine, 12);
  if (LongFlash(call, base)) call(addr::ScreenEffect_Start, {9});
}

}  // namespace guest
