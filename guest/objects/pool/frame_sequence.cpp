// A scene object that plays randomly chosen sequences of frames, one entry every two logic steps, and the
// small entry that steps the current object's animation.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/pool/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace frame_sequence_detail {

// Fields of the object.
inline constexpr uint32_t kSubState = 0x03, kShown = 0x13, kImage = 0x14, kShownImage = 0x16;
inline constexpr uint32_t kNextEntry = 0x80, kSequence = 0x84, kEntryFrame = 0x88;
inline constexpr uint8_t kTakeEntry = 2;

// Game data: four sequences (strings of frame numbers 0 to 7 ended by a negative byte) and the eight frames.
inline constexpr uint32_t kSequences = 0x83A32A34u;
inline constexpr uint16_t kSequenceMask = 0x000C;
inline constexpr uint32_t kFrameSources = 0x83B42138u, kFrameSourceStep = 8;
// The compact copy of the frame sources, filled on first use, and the long whose bit 0 records that.
inline constexpr uint32_t kFrameTable = 0x83C19C64u, kFrameTableFilled = 0x83C19C84u;
inline constexpr uint32_t kFrames = 8;

}  // namespace frame_sequence_detail

PPC_FUNC(AnimationStep_Call) {
  Caller call(ctx, base, addr::AnimationStep_Call);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(FrameSeq_PickSequence) {
  using namespace frame_sequence_detail;
  Caller call(ctx, base, addr::FrameSeq_PickSequence);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kNextEntry, 0);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & kSequenceMask));
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  vela::Store32(base, object + kSequence, vela::Load32(base, GA(kSequences) + uint32_t(arc.DWs(0))));
}

PPC_FUNC(FrameSeq_NextEntry) {
  using namespace frame_sequence_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t filled = vela::Load32(base, GA(kFrameTableFilled));
  if ((filled & 1) == 0) {
    vela::Store32(base, GA(kFrameTableFilled), filled | 1);
    for (uint32_t k = 0; k < kFrames; ++k) {
      vela::Store32(base, GA(kFrameTable) + 4 * k, vela::Load32(base, GA(kFrameSources) + kFrameSourceStep * k));
    }
  }
  arcade::NextState(base, object + kSubState);
  const uint32_t sequence = vela::Load32(base, object + kSequence);
  arc.SetA(0, sequence);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + kNextEntry));
  arc.SetDB(1, vela::Load8(base, sequence + arc.DW(0)));
  arcade::SetResultFlags(arc, arc.DB(1), arcade::Size::Byte);
  if (arc.DBs(1) < 0) {
    vela::Store8(base, object + kSubState, 0);
    return;
  }
  arc.SetDW(1, uint16_t(arc.DW(1) << 2));
  // Frame numbers are 0 to 7; any other number (or a high byte left in D1.w) reads around the frame table,
  // as the arcade program does.
  const int32_t offset = arc.DWs(1);
  vela::Store32(base, object + kEntryFrame, vela::Load32(base, GA(kFrameTable) + uint32_t(offset)));
}

PPC_FUNC(FrameSeq_ShowFrame) {
  using namespace frame_sequence_detail;
  Caller call(ctx, base, addr::FrameSeq_ShowFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetA(0, vela::Load32(base, object + kEntryFrame));
  call(addr::CurObj_StartFrame);
  const uint16_t image = vela::Load16(base, object + kImage);
  arcade::SetResultFlags(arc, image, arcade::Size::Word);
  if (image == 0) {
    vela::Store8(base, object + kShown, 0);
    call(addr::AnimationStep_Call);
    return;
  }
  const uint8_t image_high = vela::Load8(base, object + kImage);
  arcade::SetResultFlags(arc, image_high, arcade::Size::Byte);
  if (image_high == 0) {
    vela::Store8(base, object + kShown, 1);
    vela::Store16(base, object + kShownImage, image);
    call(addr::AnimationStep_Call);
  }
  vela::Store8(base, object + kNextEntry, uint8_t(vela::Load8(base, object + kNextEntry) + 1));
  vela::Store8(base, object + kSubState, kTakeEntry);
}

}  // namespace guest
