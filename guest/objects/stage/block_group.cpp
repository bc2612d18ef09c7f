// The block group, which reserves ten objects of the second pool, turns six of them into the stack blocks 0
// to 5 and keeps the other four as the blocks' partners, copies the blocks' push marks into the players, links
// and releases blocks as the ones under them break, and raises the finish flags when the last block is gone;
// and the block debris of type 0x75, two pieces per object that fly apart, rise and fall.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_block_group_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Group fields.
constexpr uint32_t kRoutine = 0x02, kSub = 0x03, kChoreography = 0x04, kCount = 0x1A;
constexpr uint32_t kList = 0x90, kBlocks = 0x98, kLiveBlocks = 0xA6;
constexpr uint16_t kEmptyList = 2, kFullList = 22;  // bytes, counting the terminating word
constexpr uint8_t kBlockCount = 6;
constexpr uint32_t kSuperviseTable = 0x83A34A68, kChoreographyStates = 4;

// Block fields.
constexpr uint32_t kActive = 0x00, kCondition = 0x03, kType = 0x20, kNumber = 0x21, kOwner = 0x28;
constexpr uint32_t kUnderRight = 0x90, kUnderLeft = 0x92, kPartner = 0x98, kStepRequest = 0x96;
constexpr uint32_t kPushMark1 = 0xB0, kPushMark2 = 0xB2;
constexpr uint8_t kBlockType = 5, kRunning = 2, kBroken = 4;

// Work RAM: the players' push bytes and the finish flags.
constexpr uint32_t kPlayer1Push = 0x75B, kPlayer2Push = 0xB5B, kFinishA = 0x598, kFinishB = 0x553;

// Debris fields and data.
constexpr uint32_t kX = 0x08, kY = 0x0C, kSteps = 0x1A, kVariant = 0x21;
constexpr uint32_t kSideSpeed = 0x80, kRise = 0x84, kFall = 0x88, kLeftX = 0x8C, kRightX = 0x90;
constexpr uint8_t kDebrisType = 0x75, kDebrisSteps = 48;
constexpr uint32_t kGravity = 0xFFFFC000u;
constexpr uint32_t kSideSpeeds = 0x83A34A98, kRiseSpeeds = 0x83A34A90;

uint32_t Word(uint8_t* base, const Arc& arc, uint32_t field) { return vela::Load16(base, arc.A(6) + field); }
// Block k of the group (or a partner, for the entries before the blocks).
uint32_t Listed(uint8_t* base, const Arc& arc, uint32_t entry) {
  return arc.A(5) + vela::Load16(base, arc.A(6) + entry);
}
uint32_t Block(uint8_t* base, const Arc& arc, uint32_t k) { return Listed(base, arc, kBlocks + 2 * k); }

void Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t routine) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(routine);
}

// One piece of debris at the partner's whole-pixel position.
bool SpawnPiece(Caller& call, uint8_t* base, Arc& arc, uint8_t variant) {
  const uint32_t piece = objects::TakeObject(call, base, arc, kDebrisType, objects::TakenWhen::FR);
  if (piece == 0) return false;
  vela::Store8(base, piece + kVariant, variant);
  arc.SetA(3, arc.A(5) + Word(base, arc, kPartner));
  vela::Store16(base, piece + kX, vela::Load16(base, arc.A(3) + kX));
  vela::Store16(base, piece + kY, vela::Load16(base, arc.A(3) + kY));
  return true;
}

}  // namespace objects_stage_block_group_detail

PPC_FUNC(BlockStack_StartReserve) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::BlockStack_StartReserve);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kSub);
  vela::Store16(base, arc.A(6) + kCount, kEmptyList);
  vela::Store16(base, arc.A(6) + kBlocks, 0);
  call(addr::BlockStack_ReserveObjects);
}

// Takes objects from list 5C6 until the word list holds ten; an empty list pauses the reservation until the
// next step. The insertion scan stops at the list's first word, and a length word that does not describe the
// list takes nothing, so no object is lost and nothing is written outside the list.
PPC_FUNC(BlockStack_ReserveObjects) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::BlockStack_ReserveObjects);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t list = arc.A(6) + kList;
  for (;;) {
    const uint16_t length = uint16_t(Word(base, arc, kCount));
    if (length < kEmptyList || length >= kFullList || (length & 1) != 0) return;
    call(addr::Obj_AllocFromList5C6);
    if (arc.FR() == 0) return;
    arc.SetA(0, list);
    const uint16_t taken = uint16_t(arc.A(4));
    uint16_t at = length, moved = 0;
    do {
      at = uint16_t(at - 2);
      moved = vela::Load16(base, list + at);
      vela::Store16(base, list + at + 2, moved);
    } while (at != 0 && int16_t(uint16_t(taken - moved)) < 0);
    arc.SetDW(0, at);
    arc.SetDW(1, moved);
    vela::Store16(base, list + at, taken);
    const uint16_t longer = uint16_t(length + 2);
    vela::Store16(base, arc.A(6) + kCount, longer);
    if (longer == kFullList) {
      Advance(base, arc, kSub);
      return;
    }
  }
}

PPC_FUNC(BlockStack_ActivateBlocks) {
  using namespace objects_stage_block_group_detail;
  Arc arc(base);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kSub, 0);
  SetByte(base, arc, kChoreography, 0);
  SetByte(base, arc, kLiveBlocks, kBlockCount);
  for (uint32_t k = kBlockCount; k-- > 0;) {
    const uint32_t block = Block(base, arc, k);
    arc.SetA(4, block);
    vela::Store8(base, block + kActive, 1);
    vela::Store8(base, block + kType, kBlockType);
    vela::Store8(base, block + kNumber, uint8_t(k));
    vela::Store16(base, block + kOwner, uint16_t(arc.A(6)));
  }
}

PPC_FUNC(BlockStack_Supervise) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::BlockStack_Supervise);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::BlockStack_CopyContactBytes);
  if (Byte(base, arc, kLiveBlocks) == 0) {
    Advance(base, arc, kSub);
    SetByte(base, arc, kCount, 1);
  }
  arc.SetDL(0, 0);
  objects::Dispatch(call, base, {kChoreography, kSuperviseTable, kChoreographyStates});
}

PPC_FUNC(BlockStack_CountDownToFinish) {
  using namespace objects_stage_block_group_detail;
  Arc arc(base);
  const uint8_t left = uint8_t(Byte(base, arc, kCount) - 1);
  SetByte(base, arc, kCount, left);
  if (left != 0) return;
  vela::Store8(base, arc.A(5) + kFinishA, 1);
  vela::Store8(base, arc.A(5) + kFinishB, 1);
}

PPC_FUNC(BlockStack_CopyContactBytes) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::BlockStack_CopyContactBytes);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  for (uint32_t k = 0; k < kBlockCount; ++k) {
    arc.SetA(0, Block(base, arc, k));
    call(addr::BlockStack_CopyBlockContact);
  }
}

PPC_FUNC(BlockStack_CopyBlockContact) {
  using namespace objects_stage_block_group_detail;
  Arc arc(base);
  const uint8_t mark1 = vela::Load8(base, arc.A(0) + kPushMark1);
  if (mark1 != 0) vela::Store8(base, arc.A(5) + kPlayer1Push, mark1);
  const uint8_t mark2 = vela::Load8(base, arc.A(0) + kPushMark2);
  if (mark2 != 0) vela::Store8(base, arc.A(5) + kPlayer2Push, mark2);
}

PPC_FUNC(BlockStack_StepReleaseAndLink) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::BlockStack_StepReleaseAndLink);
  StackFrame<0x60> frame(ctx, base);
  call(addr::BlockStack_CheckRelease);
  call(addr::BlockStack_StepLink);
}

PPC_FUNC(BlockStack_StepLink) {
  using namespace objects_stage_block_group_detail;
  Run(ctx, base, addr::BlockStack_StepLink, addr::BlockStack_CheckLink);
}

PPC_FUNC(BlockStack_StepRelease) {
  using namespace objects_stage_block_group_detail;
  Run(ctx, base, addr::BlockStack_StepRelease, addr::BlockStack_CheckRelease);
}

// Once block 0 has left its rest, blocks 1 and 2 stand on blocks 3 and 5.
PPC_FUNC(BlockStack_CheckLink) {
  using namespace objects_stage_block_group_detail;
  Arc arc(base);
  const uint32_t block0 = Block(base, arc, 0);
  if (vela::Load8(base, block0 + kRoutine) != kRunning || vela::Load8(base, block0 + kCondition) == 0) return;
  vela::Store16(base, Block(base, arc, 1) + kUnderRight, uint16_t(Word(base, arc, kBlocks + 2 * 3)));
  vela::Store16(base, Block(base, arc, 2) + kUnderLeft, uint16_t(Word(base, arc, kBlocks + 2 * 5)));
  SetByte(base, arc, kChoreography, uint8_t(Byte(base, arc, kChoreography) + 4));
}

// When block 3 or block 5 is broken, block 4 is asked to step its animation.
PPC_FUNC(BlockStack_CheckRelease) {
  using namespace objects_stage_block_group_detail;
  Arc arc(base);
  if (vela::Load8(base, Block(base, arc, 3) + kCondition) != kBroken &&
      vela::Load8(base, Block(base, arc, 5) + kCondition) != kBroken) {
    return;
  }
  vela::Store8(base, Block(base, arc, 4) + kStepRequest, 1);
  Advance(base, arc, kChoreography);
}

// A breaking stack block (A6) throws two pieces of debris from its partner's place.
PPC_FUNC(SpawnObjectType75Pair) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::SpawnObjectType75Pair);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  const uint16_t partner = uint16_t(Word(base, arc, kPartner));
  arc.SetDW(0, partner);
  if (partner == 0) return;
  arc.SetA(3, arc.A(5) + partner);
  if (vela::Load8(base, arc.A(3) + kCondition) == 0) return;
  if (!SpawnPiece(call, base, arc, 0)) return;
  SpawnPiece(call, base, arc, 4);
}

// The variant picks one long of each speed table (0 and 4 are the game's); another reads the longs its
// offset names, as the arcade program does.
PPC_FUNC(TwinDebris_Init) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::TwinDebris_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kSteps, kDebrisSteps);
  vela::Store32(base, self + kFall, kGravity);
  const uint32_t x = vela::Load32(base, self + kX);
  vela::Store32(base, self + kLeftX, x);
  vela::Store32(base, self + kRightX, x);
  arc.SetDB(0, Byte(base, arc, kVariant));
  const uint32_t index = uint32_t(int32_t(arc.DWs(0)));
  vela::Store32(base, self + kSideSpeed, vela::Load32(base, GA(kSideSpeeds) + index));
  vela::Store32(base, self + kRise, vela::Load32(base, GA(kRiseSpeeds) + index));
  call(addr::CurObj_StartFrame);  // the frame A0 addresses as the runner left it
}

PPC_FUNC(TwinDebris_Fly) {
  using namespace objects_stage_block_group_detail;
  Caller call(ctx, base, addr::TwinDebris_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  const uint8_t left = uint8_t(Byte(base, arc, kSteps) - 1);
  SetByte(base, arc, kSteps, left);
  if (left == 0) {
    Advance(base, arc, kRoutine);
    return;
  }
  const uint32_t speed = vela::Load32(base, self + kSideSpeed);
  uint32_t x;
  if (left & 1) {
    x = vela::Load32(base, self + kRightX) + speed;
    vela::Store32(base, self + kRightX, x);
  } else {
    x = vela::Load32(base, self + kLeftX) - speed;
    vela::Store32(base, self + kLeftX, x);
  }
  vela::Store32(base, self + kX, x);
  const uint32_t rise = vela::Load32(base, self + kRise);
  vela::Store32(base, self + kY, vela::Load32(base, self + kY) + rise);
  vela::Store32(base, self + kRise, rise + vela::Load32(base, self + kFall));
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
