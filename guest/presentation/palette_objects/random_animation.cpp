// The random animation object of the fight set-up, an arcade-program object (A6 the current object, A5 the
// work RAM): on its first frame it takes a row of animation numbers (of one table or the other, by a random
// bit test or the work RAM's switch), picks one of the row's sixteen animations at random and points its
// animation frame at that animation's first frame.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/palette_objects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_random_animation {

constexpr uint32_t kState = 0x02, kAnimFrame = 0x1C;                 // fields of the object
constexpr uint32_t kSwitch = 0x546, kRowA = 0x49D, kRowB = 0x49C;    // work RAM bytes
constexpr uint32_t kRowsA = 0x83A21C40u, kRowsB = 0x83A21E40u, kAnimationOffsets = 0x83B3CC70u;
constexpr uint16_t kTestBits = 0x5555;

}  // namespace presentation_random_animation

// FA = 0, FR = the state byte; the animation is started only in state 0.
PPC_FUNC(RandomAnimObj_Init) {
  namespace r = presentation_random_animation;
  Caller call(ctx, base, addr::RandomAnimObj_Init);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(vela::Load8(base, arc.A(6) + r::kState)));
  if (arc.FR() == 0) call(addr::RandomAnimObj_Start);
}

PPC_FUNC(RandomAnimObj_Start) {
  namespace r = presentation_random_animation;
  Caller call(ctx, base, addr::RandomAnimObj_Start);
  Arc arc(base);
  const uint32_t self = arc.A(6), work_ram = arc.A(5);
  vela::Store8(base, self + r::kState, uint8_t(vela::Load8(base, self + r::kState) + 2));

  call(addr::Arcade_RandomByte);
  const uint8_t first = arc.DB(0);
  arc.SetDW(1, r::kTestBits);
  // Bit 5 set fails the test; otherwise it tests bit (byte AND 31) of the whole D1.
  const bool bit = (first & 0x20) == 0 && ((arc.DL(1) >> (first & 31u)) & 1u) != 0;
  const bool table_a = bit || vela::Load8(base, work_ram + r::kSwitch) != 0;
  const uint8_t row = vela::Load8(base, work_ram + (table_a ? r::kRowA : r::kRowB));

  arc.SetDL(0, 0);
  arc.SetDB(0, row);
  arc.SetDW(0, uint16_t(arc.DW(0) << 5));
  const uint32_t row_at = GA(table_a ? r::kRowsA : r::kRowsB) + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(0, row_at);

  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & 0x1Eu));
  arc.SetDW(0, vela::Load16(base, row_at + arc.DW(0)));

  const uint32_t offsets = vela::Load32(base, GA(r::kAnimationOffsets));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arc.SetDW(0, vela::Load16(base, offsets + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t animation = offsets + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(0, animation);
  vela::Store32(base, self + r::kAnimFrame, animation);
}

}  // namespace guest
