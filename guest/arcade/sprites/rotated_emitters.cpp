// The emitters of turned and scaled objects: each tile's placement is scaled by the object's scale word
// (1 + word / 16) about the tile's centre and turned by the 2 x 2 matrix row of the object's angle byte,
// then written downwards through the sprite table. Their entry streams know only tiles and skips.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace sprite_rotate_detail {

constexpr uint32_t kMatrices = 0x83A36200u;  // rows of four signed words in 1/256 units
constexpr uint32_t kScaledX = 0x83C1A240u, kScaledY = 0x83C1A23Cu;
constexpr uint32_t kXFlags = 0x83C19FF0u, kYFlags = 0x83C19FF4u;
constexpr uint32_t kObjectAngle = 0x11, kObjectScale = 0x16;
constexpr uint16_t kHalfTile = 8, kScreenLimit = 0x200;

struct Form {
  bool tile_attributes;  // each tile carries its own attribute word
  bool clamp;            // a position outside 0 to 511 is drawn at 0
  bool matrix_in_d5;     // the matrix words pass through D5 on their way to the product
};

constexpr Form kShared{false, true, false};
constexpr Form kTileAttr{true, false, true};

class RotatedWalk {
 public:
  RotatedWalk(Caller& call, uint8_t* base, const Form& form) : call_(call), base_(base), f_(form), arc_(base) {}

  void Run() {
    arc_.SetDL(5, 0);
    arc_.SetDB(5, vela::Load8(base_, arc_.A(1) + kObjectAngle));
    arc_.SetDW(5, uint16_t(arc_.DW(5) << 3));
    arc_.SetA(6, GA(kMatrices) + arc_.DW(5));
    for (;;) {
      SkipZeros();
      Tile();
      arc_.SetDW(7, uint16_t(arc_.DW(7) - 1));
      if (arc_.DW(7) == 0) {
        call_(addr::DebugOutputSink);
        return;
      }
      arc_.SetDW(3, uint16_t(arc_.DW(3) - 1));
      if (arc_.DWs(3) < 0) return;
    }
  }

 private:
  void SkipZeros() {
    for (;;) {
      const uint16_t word = vela::Load16(base_, arc_.A(2));
      arc_.SetDW(4, word);
      arcade::SetResultFlags(arc_, word, arcade::Size::Word);
      if (word != 0) return;
      arc_.SetA(2, arc_.A(2) + (f_.tile_attributes ? 4 : 2));
      arc_.SetA(3, arc_.A(3) + 4);
    }
  }

  uint16_t Scale() {
    const uint16_t scale = vela::Load16(base_, arc_.A(1) + kObjectScale);
    arc_.SetDW(5, scale);
    return scale;
  }

  // One placement word at A3 (A3 moved on) scaled about the tile's centre: (p + 8) + ((S x (p + 8)) >> 4),
  // the shift on the product's low word.
  uint16_t Scaled(uint16_t scale, uint32_t scratch) {
    const uint16_t p = vela::Load16(base_, arc_.A(3));
    arc_.SetDW(4, uint16_t(p + kHalfTile));
    arc_.SetDL(4, uint32_t(int32_t(int16_t(scale)) * int32_t(arc_.DWs(4))));
    arc_.SetDW(4, uint16_t(arc_.DWs(4) >> 4));
    arc_.SetDW(4, uint16_t(arc_.DW(4) + p));
    arc_.SetA(3, arc_.A(3) + 2);
    arc_.SetDW(4, uint16_t(arc_.DW(4) + kHalfTile));
    vela::Store16(base_, GA(scratch), arc_.DW(4));
    return arc_.DW(4);
  }

  int16_t Matrix(uint32_t n) {
    const uint16_t m = vela::Load16(base_, arc_.A(6) + 2 * n);
    if (f_.matrix_in_d5) arc_.SetDW(5, m);
    return int16_t(m);
  }

  void Product(uint32_t n, uint16_t coordinate) {
    const int16_t m = Matrix(n);
    arc_.SetDL(4, uint32_t(int32_t(m) * int32_t(int16_t(coordinate))));
  }
  void ShiftProduct() { arc_.SetDL(4, uint32_t(arc_.DLs(4) >> 8)); }

  void Tile() {
    const uint32_t entry = arc_.A(0);
    const uint16_t sx = Scaled(Scale(), kScaledX);
    Product(0, sx);
    ShiftProduct();
    vela::Store16(base_, entry, uint16_t(arc_.DW(4) + arc_.DW(0)));
    Product(1, sx);
    ShiftProduct();
    vela::Store16(base_, entry + 2, uint16_t(arc_.DW(4) + arc_.DW(1)));
    const uint16_t sy = Scaled(f_.matrix_in_d5 ? Scale() : arc_.DW(5), kScaledY);
    Product(2, sy);
    ShiftProduct();
    vela::Store16(base_, entry, uint16_t(vela::Load16(base_, entry) - kHalfTile + arc_.DW(4)));
    Product(3, sy);
    call_(addr::ArcadePosToCell, {entry + 2, 1});
    ShiftProduct();
    vela::Store16(base_, entry + 2, uint16_t(vela::Load16(base_, entry + 2) - kHalfTile + arc_.DW(4)));
    if (f_.clamp) {
      if (vela::Load16(base_, entry) >= kScreenLimit) vela::Store16(base_, entry, 0);
      if (vela::Load16(base_, entry + 2) >= kScreenLimit) vela::Store16(base_, entry + 2, 0);
    }
    vela::Store16(base_, entry + 4, Next());
    vela::Store16(base_, entry + 6, f_.tile_attributes ? uint16_t(Next() ^ arc_.DW(2)) : arc_.DW(2));
    vela::Store16(base_, entry, uint16_t(vela::Load16(base_, entry) | vela::Load16(base_, GA(kXFlags))));
    vela::Store16(base_, entry + 2, uint16_t(vela::Load16(base_, entry + 2) | vela::Load16(base_, GA(kYFlags))));
    arc_.SetA(0, entry - 8);
  }

  // The next stream word at A2, A2 moved on.
  uint16_t Next() {
    const uint32_t at = arc_.A(2);
    arc_.SetA(2, at + 2);
    return vela::Load16(base_, at);
  }

  Caller& call_;
  uint8_t* base_;
  const Form& f_;
  Arc arc_;
};

}  // namespace sprite_rotate_detail

PPC_FUNC(Sprite_EmitRotated) {
  namespace d = sprite_rotate_detail;
  Caller call(ctx, base, addr::Sprite_EmitRotated);
  d::RotatedWalk(call, base, d::kShared).Run();
}

PPC_FUNC(Sprite_EmitTileAttrRotated) {
  namespace d = sprite_rotate_detail;
  Caller call(ctx, base, addr::Sprite_EmitTileAttrRotated);
  d::RotatedWalk(call, base, d::kTileAttr).Run();
}

}  // namespace guest
