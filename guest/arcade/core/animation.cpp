// Animation frames: an object shows a sequence of 24-byte frame records, each for its duration; the record
// after a sequence's last frame holds the address of the frame to continue with.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_animation_detail {

// Object fields.
constexpr uint32_t kImageWord = arcade::work_ram::object::kImage;
constexpr uint32_t kFramesLeft = arcade::work_ram::object::kFramesLeft;
constexpr uint32_t kFrame = arcade::work_ram::object::kFrame;
constexpr uint32_t kDirection = arcade::work_ram::object::kDirection;
// Frame record fields.
constexpr uint32_t kFrameDuration = 0x00;
constexpr uint32_t kFrameImage = 0x02;
constexpr uint32_t kFrameSize = 24;
constexpr uint16_t kLastFrameBit = 0x8000;

void StartFrame(uint8_t* base, uint32_t object, uint32_t frame) {
  vela::Store32(base, object + kFrame, frame);
  vela::Store16(base, object + kFramesLeft, vela::Load16(base, frame + kFrameDuration));
  vela::Store16(base, object + kImageWord, vela::Load16(base, frame + kFrameImage));
}

// A0 = the first frame of list entry D0.b (signed); D0.w = the entry's offset.
void FindInList(Arc& arc, uint8_t* base) {
  const uint32_t list = arc.A(0);
  const uint16_t index = uint16_t(int16_t(arc.DBs(0)) * 2);
  arc.SetDW(0, index);
  const uint16_t offset = vela::Load16(base, list + uint32_t(int32_t(int16_t(index))));
  arc.SetDW(0, offset);
  const uint32_t frame = list + uint32_t(int32_t(int16_t(offset)));
  arc.SetA(0, frame);
}

}  // namespace arcade_animation_detail

PPC_FUNC(CurObj_StartFrame) {
  Arc arc(base);
  arcade_animation_detail::StartFrame(base, arc.A(6), arc.A(0));
}

PPC_FUNC(CurObj_StepAnimation) {
  using namespace arcade_animation_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t left = vela::Load16(base, object + kFramesLeft);
  const uint16_t now = uint16_t(left - 1);
  vela::Store16(base, object + kFramesLeft, now);
  arcade::SetCounterFlags(arc, left, now, arcade::Size::Word, false);
  if (now != 0) return;

  const uint32_t ended = vela::Load32(base, object + kFrame);
  const uint16_t image = vela::Load16(base, ended + kFrameImage);
  arc.SetDW(1, image);
  uint32_t next = ended + kFrameSize;
  arcade::SetResultFlags(arc, image, arcade::Size::Word);
  if (image & kLastFrameBit) next = vela::Load32(base, next);  // the continuation
  arc.SetA(0, next);
  StartFrame(base, object, next);
}

// The frame found starts through the frame start routine.
PPC_FUNC(CurObj_StartAnimationFromList) {
  Arc arc(base);
  arcade_animation_detail::FindInList(arc, base);
  TailA(ctx, base, addr::CurObj_StartFrame);
}

// Moves the current object to the frame with its current frame number in the animation at A0 (first frame),
// keeping the timer and the image word: the sibling animations of a staged shot number their frames alike.
PPC_FUNC(CurObj_SwitchAnimationKeepFrame) {
  using namespace arcade_animation_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // D1.w = 8n and D0.w = 16n + 8n = 24n, as the program forms the offset.
  const uint16_t number = vela::Load16(base, object + kImageWord) & 0xFF;
  const uint16_t offset = uint16_t(number * kFrameSize);
  arc.SetDW(1, uint16_t(number << 3));
  arc.SetDW(0, offset);
  const uint32_t frame = arc.A(0) + offset;
  arc.SetA(0, frame);
  vela::Store32(base, object + kFrame, frame);
}

PPC_FUNC(CurObj_StartAnimationByFacing) {
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + arcade_animation_detail::kDirection));
  TailA(ctx, base, addr::CurObj_StartAnimationFromList);
}

}  // namespace guest
