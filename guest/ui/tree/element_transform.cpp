// An element's transform from its position, scale, rotation and pivot, and the easing of one vector towards
// another along a curve.
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace element_transform {
namespace {

namespace t = ui_tree;

// Game data: the unit rows, the scale row's selection mask, the pivot's sign mask, the angle factor and the
// easing curve's two ends.
constexpr uint32_t kRowX = 0x8200DB40u, kRowY = 0x8200DB50u, kRowZ = 0x8200DB60u, kRowW = 0x8200DAF0u;
constexpr uint32_t kScaleMask = 0x8200DB80u, kPivotSignMask = 0x8200DBD0u, kAngleFactor = 0x820225B0u;
constexpr uint32_t kEaseFrom = 0x82000AA0u, kEaseTo = 0x82000A30u;
constexpr uint32_t kMatrixBytes = 64, kRowBytes = 16;

// The locals: the scaled angles, the four matrices and the two partial products, all 16-byte aligned.
constexpr uint32_t kAngles = 0x00, kScale = 0x10, kPivot = 0x50, kRotation = 0x90, kTranslation = 0xD0;
constexpr uint32_t kFirst = 0x110, kSecond = 0x150, kProduct = 0x190, kLocalsSize = 0x1D0;

float LaneOf(const uint8_t* base, uint32_t vector, uint32_t lane) { return vela::LoadFloat(base, vector + 4 * lane); }
uint32_t BitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits;
}

void Row(uint8_t* base, uint32_t matrix, uint32_t row, uint32_t from) {
  vela::GuestCopy(base, matrix + kRowBytes * row, from, kRowBytes);
}

// Rows X, Y, Z of the unit matrix and the given fourth row.
void UnitWithRow3(uint8_t* base, uint32_t matrix, uint32_t row3) {
  Row(base, matrix, 0, GA(kRowX));
  Row(base, matrix, 1, GA(kRowY));
  Row(base, matrix, 2, GA(kRowZ));
  Row(base, matrix, 3, row3);
}

}  // namespace
}  // namespace element_transform

PPC_FUNC(UIElement_ComputeWorldMatrix) {
  namespace t = ui_tree;
  namespace et = element_transform;
  Caller call(ctx, base, addr::UIElement_ComputeWorldMatrix);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, et::kLocalsSize);
  const uint32_t e = ctx.r3.u32;
  const uint32_t angles = frame.Local(et::kAngles), scale = frame.Local(et::kScale), pivot = frame.Local(et::kPivot);
  const uint32_t rotation = frame.Local(et::kRotation), translation = frame.Local(et::kTranslation);
  const uint32_t first = frame.Local(et::kFirst), second = frame.Local(et::kSecond), product = frame.Local(et::kProduct);
  const float k = vela::LoadFloat(base, GA(et::kAngleFactor));
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float a = et::LaneOf(base, e + t::kElementRotation, lane);
    vela::StoreFloat(base, angles + 4 * lane, VectorOp(k, a, [](double x, double y) { return x * y; }));
  }
  // The scale matrix: row 0 takes s × X where the mask selects, rows 1 and 2 their diagonal scaled.
  const uint32_t s = e + t::kElementSize;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float x = et::LaneOf(base, GA(et::kRowX), lane);
    const float scaled = VectorOp(et::LaneOf(base, s, lane), x, [](double p, double q) { return p * q; });
    const uint32_t mask = vela::Load32(base, GA(et::kScaleMask) + 4 * lane);
    vela::Store32(base, scale + 4 * lane, (et::BitsOf(scaled) & mask) | (et::BitsOf(x) & ~mask));
  }
  et::Row(base, scale, 1, GA(et::kRowY));
  et::Row(base, scale, 2, GA(et::kRowZ));
  et::Row(base, scale, 3, GA(et::kRowW));
  for (uint32_t lane : {1u, 2u}) {
    const uint32_t cell = scale + et::kRowBytes * lane + 4 * lane;
    vela::StoreFloat(base, cell, VectorOp(et::LaneOf(base, s, lane), vela::LoadFloat(base, cell),
                                          [](double p, double q) { return p * q; }));
  }
  // The pivot matrix: the unit rows with the pivot, its signs flipped by the mask, as row 3.
  const uint32_t flipped = frame.Local(et::kPivot + 48);
  et::UnitWithRow3(base, pivot, GA(et::kRowW));
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const uint32_t bits = vela::Load32(base, e + t::kElementPivot + 4 * lane) ^ vela::Load32(base, GA(et::kPivotSignMask) + 4 * lane);
    vela::Store32(base, flipped + 4 * lane, bits);
  }
  call(addr::Matrix44_FromRotationAngles, {rotation, angles});
  et::UnitWithRow3(base, translation, e + t::kElementPosition);
  call(addr::Matrix44_Multiply, {first, pivot, scale});
  call(addr::Matrix44_Multiply, {second, first, rotation});
  call(addr::Matrix44_Multiply, {product, second, translation});
  vela::GuestCopy(base, e + t::kElementLocalMatrix, product, et::kMatrixBytes);
  vela::Store32(base, e + t::kElementFlags, vela::Load32(base, e + t::kElementFlags) & ~uint32_t(t::kFlagMatrixStale));
}

PPC_FUNC(Vector_Ease) {
  namespace et = element_transform;
  Caller call(ctx, base, addr::Vector_Ease);
  const KeepReturnAddress keep(ctx);
  const uint32_t result = VectorAddress(ctx.r3.u32), a = VectorAddress(ctx.r4.u32), b = VectorAddress(ctx.r5.u32);
  const double progress = ctx.f1.f64;
  const uint32_t kind = ctx.r7.u32;
  ctx.r6.u64 = kind;
  call.FloatsOnly(addr::Ease_Interpolate, {double(vela::LoadFloat(base, GA(et::kEaseFrom))),
                                           double(vela::LoadFloat(base, GA(et::kEaseTo))), progress});
  const float eased = float(ctx.f1.f64);
  float lanes[4];
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float from = et::LaneOf(base, a, lane);
    const float difference = VectorOp(et::LaneOf(base, b, lane), from, [](double p, double q) { return p - q; });
    lanes[lane] = VectorMadd(eased, difference, from);
  }
  for (uint32_t lane = 0; lane < 4; ++lane) vela::StoreFloat(base, result + 4 * lane, lanes[lane]);
}

}  // namespace guest
