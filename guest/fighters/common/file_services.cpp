// Routines of the special-move files that the attack modules call as well: file F6's height test, file F13's
// placement of the thrower at the opponent's hold point and its frame shift, and file F14's animation step
// with its frame sound.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace file_services_detail {

namespace field = fighters::field;
using fighters::Player;

inline constexpr uint32_t kHoldPointRecord = 0x83B3D740u;  // long: the files' record of hold-point tables
inline constexpr uint32_t kF13HoldPoints = 0x30;           // the long of file F13's table in that record
inline constexpr uint32_t kCurrentFrame = 0x1C;            // long: the AnimFrame on show
inline constexpr uint32_t kFrameHoldPoint = 0x10;          // byte of the AnimFrame: the hold-point index
inline constexpr uint32_t kHoldPointSize = 8;
inline constexpr uint32_t kFrameSound = 0x01270059;        // 89/295
inline constexpr uint8_t kMarkBits = 0x7F;

// Whether the current object is off the band of heights 40 to 87 (below it the subtraction wraps): D0 = FR
// = 1 off it, 0 within; D0.w holds the height less 40 until the answer replaces it.
inline constexpr uint16_t kBandBottom = 40, kBandHeight = 48;
void NearGroundTest(uint8_t* base) {
  Arc arc(base);
  const uint16_t above = uint16_t(Player(base).U16(field::kY) - kBandBottom);
  arc.SetDW(0, above);
  arcade::ReturnCondition(arc, 0, above >= kBandHeight);
}

// The thrower's x and height words become the opponent's minus the hold point of the frame on show (its x
// turned for a facing of 1). The table begins with one signed word per fighter id: the byte offset from the
// table of that fighter's hold points. The low words of the positions stay.
void AlignToOpponent(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  const uint32_t table = vela::Load32(base, vela::Load32(base, GA(kHoldPointRecord)) + kF13HoldPoints);
  arc.SetA(1, table);
  const int8_t fighter = int8_t(vela::Load8(base, opponent + field::kFighter));
  arc.SetDW(0, vela::Load16(base, table + uint32_t(2 * int32_t(fighter))));
  const uint32_t frame = vela::Load32(base, p.at() + kCurrentFrame);
  const uint32_t point = table + uint32_t(int32_t(arc.DWs(0))) + kHoldPointSize * vela::Load8(base, frame + kFrameHoldPoint);
  arc.SetA(2, point);
  int16_t dx = int16_t(vela::Load16(base, point));
  if (p.U8(field::kFacing) != 0) dx = int16_t(-dx);
  arc.SetDW(1, uint16_t(dx));
  p.Set16(field::kX, uint16_t(vela::Load16(base, opponent + field::kX) - dx));
  p.Set16(field::kY, uint16_t(vela::Load16(base, opponent + field::kY) - vela::Load16(base, point + 2)));
}

// The frame's forward shift, the high byte of the image word (0 to 255): added to the x word in the
// facing's direction, then cleared (the end bit with it), so it moves the player once per frame.
void ApplyFrameShiftX(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t shift = p.U8(field::kImage);
  if (shift == 0) return;
  arc.SetDL(0, shift);
  if (p.U8(field::kFacing) == 0) arc.SetDW(0, uint16_t(-arc.DWs(0)));
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + arc.DW(0)));
  p.Set8(field::kImage, 0);
}

// One animation step; a frame whose image byte carries a mark in its low seven bits plays the file's frame
// sound once (the byte is cleared, the end bit with it).
void StepAnimationWithSound(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if ((p.U8(field::kImage) & kMarkBits) == 0) return;
  p.Set8(field::kImage, 0);
  Arc(base).SetDL(1, kFrameSound);
  call(addr::SoundCmd_PlayObjectSound);
}

}  // namespace file_services_detail

PUGIL_FIGHTER_LEAF(CurObj_NearGroundTest, file_services_detail::NearGroundTest)
PUGIL_FIGHTER_LEAF(F13_AlignToOpponent, file_services_detail::AlignToOpponent)
PUGIL_FIGHTER_LEAF(F13_ApplyFrameShiftX, file_services_detail::ApplyFrameShiftX)
PUGIL_FIGHTER_ROUTINE(CurObj_StepAnimationWithSound, file_services_detail::StepAnimationWithSound)

}  // namespace guest
