// A frame's extras record dispatched to the routine its third word, the object's byte +0x10 and its
// coordinate-system byte choose, the frame start that applies it, also from an offset list, and the frame
// step that counts a frame down and starts the next one.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace frame_extras_detail {

constexpr uint32_t kImage = 0x14, kDuration = 0x18, kAnimFrame = 0x1C, kChooser = 0x10, kSystem = 0x25;
constexpr uint32_t kFrameExtras = 4;
// The routine tables by (third word non-zero, byte +0x10 non-zero).
constexpr uint32_t kWordAndByte = 0x83A356E8u, kWordOnly = 0x83A356F4u, kByteOnly = 0x83A35700u,
                   kNeither = 0x83A3570Cu;
constexpr uint32_t kFrameBytes = 8;
constexpr uint16_t kLastFrame = 0x8000;

// The frame at `frame` put on the object, then its extras applied.
void StartFrame(Caller& call, uint8_t* base, uint32_t frame) {
  const uint32_t object = Arc(base).A(6);
  vela::Store32(base, object + kAnimFrame, frame);
  vela::Store16(base, object + kDuration, vela::Load16(base, frame));
  vela::Store16(base, object + kImage, vela::Load16(base, frame + 2));
  call.Tail(addr::CurObj_ApplyFrameExtras);
}

}  // namespace frame_extras_detail

PPC_FUNC(CurObj_ApplyFrameExtras) {
  namespace d = frame_extras_detail;
  Caller call(ctx, base, addr::CurObj_ApplyFrameExtras);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t record = vela::Load32(base, vela::Load32(base, object + d::kAnimFrame) + d::kFrameExtras);
  arc.SetDW(3, vela::Load16(base, record));
  arc.SetDW(4, vela::Load16(base, record + 2));
  const uint16_t third = vela::Load16(base, record + 4);
  arc.SetA(1, record + 6);
  arc.SetDW(0, uint16_t(int16_t(int8_t(vela::Load8(base, object + d::kSystem)))));
  const uint8_t chooser = vela::Load8(base, object + d::kChooser);
  arcade::SetResultFlags(arc, chooser, arcade::Size::Byte);
  const uint32_t table = third != 0 ? (chooser != 0 ? d::kWordAndByte : d::kWordOnly)
                                    : (chooser != 0 ? d::kByteOnly : d::kNeither);
  call.At(vela::Load32(base, GA(table) + uint32_t(int32_t(arc.DWs(0)) * 2)));
}

PPC_FUNC(CurObj_StartFrameEx) {
  Caller call(ctx, base, addr::CurObj_StartFrameEx);
  frame_extras_detail::StartFrame(call, base, Arc(base).A(0));
}

PPC_FUNC(CurObj_StepAnimationEx) {
  namespace d = frame_extras_detail;
  Caller call(ctx, base, addr::CurObj_StepAnimationEx);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t left = uint16_t(vela::Load16(base, object + d::kDuration) - 1);
  vela::Store16(base, object + d::kDuration, left);
  if (left != 0) return;
  const uint32_t current = vela::Load32(base, object + d::kAnimFrame);
  const uint16_t image = vela::Load16(base, current + 2);
  arc.SetDW(0, image);
  uint32_t next = current + d::kFrameBytes;
  if ((image & d::kLastFrame) != 0) next = vela::Load32(base, next);
  arc.SetA(0, next);
  d::StartFrame(call, base, next);
}

PPC_FUNC(CurObj_StartAnimationFromListEx) {
  Caller call(ctx, base, addr::CurObj_StartAnimationFromListEx);
  Arc arc(base);
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0)) * 2));
  const uint32_t list = arc.A(0);
  arc.SetDW(0, vela::Load16(base, list + uint32_t(int32_t(arc.DWs(0)))));
  arc.SetA(0, list + uint32_t(int32_t(arc.DWs(0))));
  call.Tail(addr::CurObj_StartFrameEx);
}

}  // namespace guest
