// Stack blocks: the six breakable blocks of type 5 that the block group starts in the second pool. A block
// takes its place, supports and first animation step from its layout entry, may carry a partner object 64
// units above it, and is removed (not freed: its slot belongs to the block group) once broken. Blocks 0 to 2
// are sprites; blocks 3 to 5 are drawn into fixed cells of the video memory cell layer.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_stack_block_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Block fields.
constexpr uint32_t kActive = 0x00, kRoutine = 0x02, kCondition = 0x03, kSub = 0x04, kX = 0x08, kY = 0x0C;
constexpr uint32_t kAttribute = 0x10, kGivenFacing = 0x11, kFacing = 0x12, kCellImage = 0x15, kType = 0x20;
constexpr uint32_t kNumber = 0x21, kPlane = 0x25, kGroup = 0x28, kHitPoints = 0x2C, kHitPointsSeen = 0x2E;
constexpr uint32_t kHitSide = 0x54, kUnderRight = 0x90, kUnderLeft = 0x92, kCellInUse = 0x94;
constexpr uint32_t kStepRequest = 0x96, kHasPartner = 0x97, kPartner = 0x98, kPushMark1 = 0xB0, kPushMark2 = 0xB2;
constexpr uint8_t kFirstCellBlock = 3, kPartnerType = 4, kReleased = 4;
constexpr uint16_t kPartnerHeight = 64;

// Block group fields.
constexpr uint32_t kGroupPartners = 0x8E, kGroupBlocks = 0x98, kGroupLiveBlocks = 0xA6;

// Work RAM: the players' byte +0x1FA, which holds the blocks.
constexpr uint32_t kPlayer1Hold = 0x8FA, kPlayer2Hold = 0xCFA;

// Game data.
constexpr uint32_t kLayout = 0x83A34BD8, kLayoutSize = 8;
constexpr uint32_t kCellPlaces = 0x83A34B9C;  // x word, y word per cell block
constexpr uint32_t kHitPointTable = 0x83A34BA8;
constexpr uint32_t kConditionTable = 0x83A34C1C, kConditions = 3;

uint32_t Group(uint8_t* base, const Arc& arc) { return arc.A(5) + vela::Load16(base, arc.A(6) + kGroup); }
bool CellBlock(uint8_t* base, const Arc& arc) { return Byte(base, arc, kNumber) >= kFirstCellBlock; }

}  // namespace objects_stage_stack_block_detail

PPC_FUNC(StackBlock_Init) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kSub, 0);
  call(addr::StackBlock_RollHitPoints);
  SetByte(base, arc, kAttribute, 2);
  SetByte(base, arc, kPlane, 0);
  SetByte(base, arc, kFacing, Byte(base, arc, kGivenFacing));
  call(addr::CurObj_StartFrame);  // the frame A0 addresses as the runner left it
  const uint8_t number = Byte(base, arc, kNumber);
  // Blocks 0 to 5 have a layout entry; another number reads the data after the layout, as the arcade
  // program does.
  arc.SetA(4, Group(base, arc) + kGroupBlocks);
  arc.SetDL(0, 0);
  const uint32_t entry = GA(kLayout) + kLayoutSize * number;
  arc.SetA(1, entry);
  vela::Store16(base, self + kX, vela::Load16(base, entry + 0));
  vela::Store16(base, self + kY, vela::Load16(base, entry + 2));
  arc.SetDB(0, vela::Load8(base, entry + 4));
  vela::Store16(base, self + kUnderRight, vela::Load16(base, arc.A(4) + arc.DW(0)));
  arc.SetDB(0, vela::Load8(base, entry + 5));
  vela::Store16(base, self + kUnderLeft, vela::Load16(base, arc.A(4) + arc.DW(0)));
  const uint8_t request = vela::Load8(base, entry + 6);
  SetByte(base, arc, kStepRequest, request);
  if (request != 0) {
    call(addr::CurObj_StepAnimation);
    Advance(base, arc, kSub);
  }
  arc.SetA(1, entry + kLayoutSize);
  arc.SetDB(0, vela::Load8(base, entry + 7));
  if (arc.DB(0) != 0) call(addr::StackBlock_AttachPartner);
  if (CellBlock(base, arc)) {
    call(addr::StackBlock_DrawCells);
  } else {
    call(addr::StackBlock_SetAttribute);
    call(addr::CurObj_CullAndDispatch);
  }
}

PPC_FUNC(StackBlock_Run) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (vela::Load8(base, arc.A(5) + kPlayer1Hold) != 0 || vela::Load8(base, arc.A(5) + kPlayer2Hold) != 0) {
    if (Byte(base, arc, kCondition) == 0) {
      call(addr::CurObj_DispatchByte4_4C08);
    } else {
      call(addr::CurObj_CullAndDispatch);
    }
    return;
  }
  call(addr::CurObj_RunWhenPlayersIdle);
  arc.SetDL(0, 0);
  objects::Dispatch(call, base, {kCondition, kConditionTable, kConditions});
  call(addr::StackBlock_UpdatePlayerGaps);
}

PPC_FUNC(StackBlock_RollHitPoints) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_RollHitPoints);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 15));
  arc.SetDW(0, uint16_t(int16_t(int8_t(vela::Load8(base, GA(kHitPointTable) + arc.DW(0))))));
  vela::Store16(base, arc.A(6) + kHitPoints, arc.DW(0));
  vela::Store16(base, arc.A(6) + kHitPointsSeen, arc.DW(0));
}

// The attribute follows the height: 0, 2 or 4 by bits 6 and 7 of the y word (the top band shares 4).
PPC_FUNC(StackBlock_SetAttribute) {
  using namespace objects_stage_stack_block_detail;
  Arc arc(base);
  uint16_t band = uint16_t((vela::Load16(base, arc.A(6) + kY) & 0xC0) >> 5);
  if (band == 6) band = 4;
  arc.SetDW(0, band);
  SetByte(base, arc, kAttribute, uint8_t(band));
}

// Writes the block's current cell image (from the offset list at A1) into its 2 x 3 cells. Only blocks 3 to 5
// have cells; any other number reads the data around the cell places, as the arcade program does.
PPC_FUNC(StackBlock_DrawCells) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_DrawCells);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kCellInUse, Byte(base, arc, kCellImage));
  const int32_t place = int32_t(int8_t(Byte(base, arc, kNumber))) - kFirstCellBlock;
  arc.SetDW(3, uint16_t(place * 4));
  const uint32_t at = GA(kCellPlaces) + uint32_t(int32_t(arc.DWs(3)));  // a signed offset
  arc.SetDW(0, vela::Load16(base, at));
  arc.SetDW(1, vela::Load16(base, at + 2));
  call(addr::VideoRam_CellAddressB);
  arc.SetDW(2, uint16_t(2 * int32_t(int8_t(Byte(base, arc, kCellInUse)))));
  arc.SetFA(0);
  arc.SetFR(int8_t(Byte(base, arc, kFacing)));
  arc.SetDW(0, vela::Load16(base, arc.A(1) + uint32_t(int32_t(arc.DWs(2)))));
  arc.SetA(1, arc.A(1) + uint32_t(int32_t(arc.DWs(0))));
  arc.SetDL(3, 2);
  arc.SetDL(4, 3);
  call(addr::VideoRam_WriteCellBlock);
}

PPC_FUNC(StackBlock_AttachPartner) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_AttachPartner);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetA(4, Group(base, arc) + kGroupPartners);
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  const uint32_t partner = arc.A(5) + vela::Load16(base, arc.A(4) + uint32_t(int32_t(arc.DWs(0))));
  arc.SetA(0, partner);
  vela::Store8(base, partner + kActive, 1);
  vela::Store8(base, partner + kType, kPartnerType);
  vela::Store16(base, partner + kGroup, uint16_t(arc.A(6)));
  SetByte(base, arc, kHasPartner, 1);
  vela::Store16(base, arc.A(6) + kPartner, uint16_t(partner));
  call(addr::StackBlock_PlacePartner);
}

PPC_FUNC(StackBlock_PlacePartner) {
  using namespace objects_stage_stack_block_detail;
  Arc arc(base);
  vela::Store16(base, arc.A(0) + kX, vela::Load16(base, arc.A(6) + kX));
  vela::Store16(base, arc.A(0) + kY, uint16_t(vela::Load16(base, arc.A(6) + kY) + kPartnerHeight));
}

PPC_FUNC(StackBlock_MovePartner) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_MovePartner);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (Byte(base, arc, kHasPartner) == 0) return;
  arc.SetA(0, arc.A(5) + vela::Load16(base, arc.A(6) + kPartner));
  call(addr::StackBlock_PlacePartner);
}

PPC_FUNC(StackBlock_ReleasePartner) {
  using namespace objects_stage_stack_block_detail;
  Arc arc(base);
  if (Byte(base, arc, kHasPartner) == 0) return;
  arc.SetA(4, arc.A(5) + vela::Load16(base, arc.A(6) + kPartner));
  vela::Store8(base, arc.A(4) + kRoutine, kReleased);
  SetByte(base, arc, kHasPartner, 0);
}

PPC_FUNC(StackBlock_Flip) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_Flip);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kFacing, Byte(base, arc, kHitSide) ^ 1);
  if (CellBlock(base, arc)) call(addr::StackBlock_DrawCells);
}

// The live count never goes below 0, so a block removed twice cannot keep the group from finishing.
PPC_FUNC(StackBlock_Remove) {
  using namespace objects_stage_stack_block_detail;
  Caller call(ctx, base, addr::StackBlock_Remove);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kActive, 0);
  call(addr::StackBlock_ReleasePartner);
  const uint32_t live = Group(base, arc) + kGroupLiveBlocks;
  const uint8_t count = vela::Load8(base, live);
  if (count != 0) vela::Store8(base, live, uint8_t(count - 1));
  SetByte(base, arc, kPushMark1, 0);
  SetByte(base, arc, kPushMark2, 0);
  if (CellBlock(base, arc)) call(addr::StackBlock_DrawCells);
}

}  // namespace guest
