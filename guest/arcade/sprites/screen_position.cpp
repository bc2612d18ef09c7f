// An object's screen position: the screen itself for a negative coordinate-system byte, else the converter
// of its scroll plane. Screen x is the object's x plus 64, screen y 256 less its height above the origin.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace screen_position_detail {

constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kConverters = 0x83A35C08u;  // `ScreenPosTable`
constexpr uint32_t kX = 0x08, kY = 0x0C, kSystem = 0x25, kIgnoresOffset = 0x5A;
constexpr uint16_t kLeftMargin = 64, kScreenBase = 256;

// A scroll plane: its object in work RAM and its vertical offset word.
struct Plane {
  uint32_t object, offset;
};
constexpr Plane kPlane0{0xF00, 0x28}, kPlane1{0xF80, 0x2A}, kPlane2{0x1000, 0x2C};
// Plane 1's row-scroll table (work RAM long) and the bias of its offsets.
constexpr uint32_t kRow = 0x06, kRowScrollTable = 0x320;
constexpr uint16_t kRowScrollBias = 0xC0;

void ToPlane(uint8_t* base, const Plane& plane) {
  Arc arc(base);
  const uint32_t object = arc.A(1);
  const uint32_t ram = vela::Load32(base, GA(kWorkRamBase));
  const uint16_t offset = vela::Load16(base, ram + plane.offset);
  arc.SetDW(0, uint16_t(vela::Load16(base, object + kX) - vela::Load16(base, ram + plane.object + kX) + kLeftMargin));
  uint16_t y = uint16_t(vela::Load16(base, object + kY) - vela::Load16(base, ram + plane.object + kY) - offset);
  const uint8_t ignores = vela::Load8(base, object + kIgnoresOffset);
  arcade::SetResultFlags(arc, ignores, arcade::Size::Byte);
  if (ignores != 0) y = uint16_t(y + offset);
  arc.SetDW(1, uint16_t(kScreenBase - y));
}

}  // namespace screen_position_detail

PPC_FUNC(Obj_ScreenPosition) {
  namespace d = screen_position_detail;
  Caller call(ctx, base, addr::Obj_ScreenPosition);
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint8_t system = vela::Load8(base, arc.A(1) + d::kSystem);
  arc.SetDB(0, system);
  arcade::SetResultFlags(arc, system, arcade::Size::Byte);
  if (int8_t(system) < 0) {
    call.Tail(addr::ScreenPos_Fixed);
    return;
  }
  call.At(vela::Load32(base, GA(d::kConverters) + uint32_t(int32_t(int8_t(system)) * 2)));
}

PPC_FUNC(ScreenPos_Fixed) {
  namespace d = screen_position_detail;
  Arc arc(base);
  const uint32_t object = arc.A(1);
  arc.SetDW(0, uint16_t(vela::Load16(base, object + d::kX) + d::kLeftMargin));
  arc.SetDW(1, uint16_t(d::kScreenBase - vela::Load16(base, object + d::kY)));
}

PPC_FUNC(ScreenPos_Plane0) { screen_position_detail::ToPlane(base, screen_position_detail::kPlane0); }

// ScreenPos_Plane1: scroll plane 1; an object with a row word +0x06 takes the row-scroll table's offset of
// that row (less its 0xC0 bias) off its x as well.
PPC_FUNC(ScreenPos_Plane1) {
  namespace d = screen_position_detail;
  Arc arc(base);
  const uint32_t object = arc.A(1);
  const uint32_t ram = vela::Load32(base, GA(d::kWorkRamBase));
  const uint16_t row = vela::Load16(base, object + d::kRow);
  uint16_t x = vela::Load16(base, object + d::kX);
  if (row != 0) {
    const int16_t at = int16_t(8 - 2 * (row + 1));
    const uint32_t table = vela::Load32(base, ram + d::kRowScrollTable);
    x = uint16_t(x - uint16_t(vela::Load16(base, table + uint32_t(int32_t(at))) - d::kRowScrollBias));
  }
  arc.SetDW(0, uint16_t(x - vela::Load16(base, ram + d::kPlane1.object + d::kX) + d::kLeftMargin));
  const uint16_t offset = vela::Load16(base, ram + d::kPlane1.offset);
  uint16_t y = uint16_t(vela::Load16(base, object + d::kY) - vela::Load16(base, ram + d::kPlane1.object + d::kY));
  if (vela::Load8(base, object + d::kIgnoresOffset) == 0) y = uint16_t(y - offset);
  arc.SetDW(1, uint16_t(d::kScreenBase - y));
}

PPC_FUNC(ScreenPos_Plane2) { screen_position_detail::ToPlane(base, screen_position_detail::kPlane2); }

}  // namespace guest
