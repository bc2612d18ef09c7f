// Nodes drawn as groups of small models: every element of the node's list becomes one instance (a 4x4
// matrix and a colour) in the fixed instance arrays, drawn by the model instance passes 256 at a time.
#include <bit>
#include <cmath>

#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace instance_draw_detail {

using namespace fx;

constexpr uint32_t kMinScale = 0x82022D70u;
constexpr uint32_t kAngleFactor = 0x8200E1E8u;
constexpr uint32_t kPermuteP = 0x8200DA80u;
constexpr uint32_t kPermuteQ = 0x8200DA90u;
// kModelSetModel is an offset into the model set; the other two are offsets into the model that it
// points to.
constexpr uint32_t kModelBaseSize = 96, kModelKind = 108, kModelSetModel = 16;
// Byte offsets into a list element, whose position vector is at 0. The angles are three floats, at
// 96, 100 and 104.
constexpr uint32_t kElementColour = 16, kElementScale = 32, kElementDirection = 48, kElementAngles = 96;

// The vector unit's permute of one vector with itself: byte i of the result is the byte that control byte i
// names (big-endian element order).
inline Vec4 Permute(const uint8_t* base, const Vec4& v, uint32_t control_at) {
  uint8_t src[16];
  for (uint32_t i = 0; i < 4; ++i) {
    // Splitting each word from its top byte down gives guest byte order on any host: 1.0f becomes
    // 3F 80 00 00.
    const uint32_t bits = std::bit_cast<uint32_t>(v.e[i]);
    for (uint32_t j = 0; j < 4; ++j) src[4 * i + j] = uint8_t(bits >> (24 - 8 * j));
  }
  // The control vector is read from the address rounded down to 16 bytes, as the vector unit's
  // aligned load does.
  const uint32_t control = GA(control_at) & ~15u;
  Vec4 out;
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    // The full permute picks from 32 bytes of two operands. Here both operands are the same
    // vector, so bit 4 of a control byte makes no difference and the low four bits are enough.
    for (uint32_t j = 0; j < 4; ++j) bits = (bits << 8) | src[vela::Load8(base, control + 4 * i + j) & 15u];
    out.e[i] = std::bit_cast<float>(bits);
  }
  return out;
}

// Vec3Normalize into `dst`, which holds `src` beforehand so that its w element is defined.
inline Vec4 Normalize(Caller& call, uint8_t* base, uint32_t dst, uint32_t src_at, const Vec4& src) {
  StoreVec(base, src_at, src);
  StoreVec(base, dst, src);
  call(kVec3Normalize, {dst, src_at});
  return LoadVec(base, dst);
}

}  // namespace instance_draw_detail

namespace idd = instance_draw_detail;

// EffectNode_DrawInstances(node).
PPC_FUNC(EffectNode_DrawInstances) {
  using namespace fx;
  const uint32_t n = ctx.r3.u32;
  const uint32_t tmp = U32(base, n + node::kTemplate);
  const uint32_t model_set = U32(base, tmp + tmpl::kModelSet);
  if (model_set == 0 || U32(base, GA(kCurrentView)) == 0) return;
  const uint32_t model = U32(base, model_set + idd::kModelSetModel);
  if (model == 0 || U32(base, model + idd::kModelKind) != 3) return;
  const float s = F32(base, model + idd::kModelBaseSize);
  // Written as a negated test so that a NaN size also returns, along with sizes from kBandLow to
  // kBandHigh inclusive.
  if (!(s > Const(base, kBandHigh) || s < Const(base, kBandLow))) return;
  const uint32_t list = U32(base, n + node::kItem);
  const uint32_t first = list != 0 ? U32(base, list) : 0;
  if (IsListEnd(first)) return;

  // Locals: a vector to normalise, the basis matrix and the normalised direction.
  StackFrame<0x60> frame(ctx, base, 160);
  Caller call(ctx, base, addr::EffectNode_DrawInstances);
  const uint32_t source_at = frame.Local(0);
  // The locals must not overlap: source takes bytes 0 to 15, basis 32 to 95 and direction 96 to
  // 111 of the 160 reserved.
  const uint32_t basis_at = frame.Local(32);  // 64 bytes
  const uint32_t direction_at = frame.Local(96);
  const uint32_t flags = U32(base, tmp + tmpl::kFlags);
  const Vec4 position = LoadVec(base, n + node::kPosition);
  const float zero = Const(base, kZero);

  const float w = F32(base, tmp + tmpl::kDepthBias);
  const bool offset_used = !InBand(base, w);
  Vec4 offset = Splat(0.0f);
  if (offset_used) {
    // The direction runs from the camera to the node, so a positive w pushes instances away and a
    // negative one pulls them closer. It is taken once from the node, not per element, so the
    // group keeps its shape.
    const Vec4 d = Sub(position, LoadVec(base, GA(kCameraPosition)));
    const float squared = Dot3(d, d);
    // A node at the camera position has no direction to move along.
    if (squared != 0.0f) {
      const float length = std::sqrt(squared);
      const float unit = Const(base, kOne);
      for (int i = 0; i < 3; ++i) offset.e[i] = (d.e[i] / length) * unit;
    }
  }

  MatchDepthTest(call, base, flags);

  const float min_scale = ConstV(base, idd::kMinScale).e[0];
  const float angle_factor = Const(base, idd::kAngleFactor);
  const Vec4 node_colour = LoadVec(base, n + node::kColour);
  const Vec4 colour_base = ConstV(base, kZeroVector);
  uint32_t count = 0;
  for (uint32_t link = first; !IsListEnd(link);) {
    const uint32_t e = link + 8;
    link = NextLink(base, e);
    // count is both the matrix slot and the colour slot; it stays below kMaxInstances because a
    // full batch is drawn and count reset at the end of the loop body.
    const uint32_t matrix = GA(kInstanceMatrices) + 64 * count;
    Vec4 p = LoadVec(base, e + 0);
    if ((flags & tmpl::kFlagRelative) != 0) p = Add(p, position);
    if ((flags & tmpl::kFlagFaceCamera) != 0) {
      // The second row takes kCameraZ and the third kCameraY. Only s sizes these instances; the
      // element's own scale, angles and direction are not read.
      StoreVec(base, matrix + 0, Scale(LoadVec(base, GA(kCameraX)), s));
      StoreVec(base, matrix + 16, Scale(LoadVec(base, GA(kCameraZ)), s));
      StoreVec(base, matrix + 32, Scale(LoadVec(base, GA(kCameraY)), s));
      StoreVec(base, matrix + 48, p);
    } else {
      const Vec4 scale = Scale(LoadVec(base, e + idd::kElementScale), s);
      for (uint32_t row = 0; row < 3; ++row) {
        Vec4 r = Splat(zero);
        // The floor applies to the product with s, not to the element's scale alone. A NaN
        // compares false and is kept.
        r.e[row] = scale.e[row] < min_scale ? min_scale : scale.e[row];
        StoreVec(base, matrix + 16 * row, r);
      }
      if ((flags & tmpl::kFlagOrientAlong) == 0) {
        const uint32_t rotations[3] = {kMatrix44RotateX, kMatrix44RotateY, kMatrix44RotateZ};
        for (uint32_t axis = 0; axis < 3; ++axis) {
          // The float argument travels in f1, outside the integer argument list, and is set afresh
          // before each call because a call may overwrite the register.
          ctx.f1.f64 = double(F32(base, e + idd::kElementAngles + 4 * axis) * angle_factor);
          call(rotations[axis], {matrix});
        }
      } else {
        const Vec4 a = ConstV(base, kRefVector);
        const Vec4 b0 = ConstV(base, kZeroVector);
        // A result of 1 for the element's direction selects the node's direction instead.
        const Vec4 d = call(kVecInBounds, {e + idd::kElementDirection}) == 1 ? LoadVec(base, n + node::kDirection)
                                                                             : LoadVec(base, e + idd::kElementDirection);
        const Vec4 dn = idd::Normalize(call, base, direction_at, source_at, d);
        // The difference of two permuted products has the form of a cross product, here of a and
        // dn, and below of dn and c0. Exchanging the two permutes would reverse the sign of the
        // resulting row.
        const Vec4 c0 = NegMulSub(idd::Permute(base, dn, idd::kPermuteP), idd::Permute(base, a, idd::kPermuteQ),
                                  MulAdd(idd::Permute(base, a, idd::kPermuteP),
                                         idd::Permute(base, dn, idd::kPermuteQ), b0));
        const Vec4 c2 = NegMulSub(idd::Permute(base, dn, idd::kPermuteQ), idd::Permute(base, c0, idd::kPermuteP),
                                  MulAdd(idd::Permute(base, dn, idd::kPermuteP),
                                         idd::Permute(base, c0, idd::kPermuteQ), b0));
        // Normalize writes straight into the basis row, so its return value is not needed.
        // source_at can be reused because each call has finished with it.
        idd::Normalize(call, base, basis_at + 0, source_at, c0);
        StoreVec(base, basis_at + 16, dn);
        idd::Normalize(call, base, basis_at + 32, source_at, c2);
        StoreVec(base, basis_at + 48, b0);
        call(kMatrix44MultiplyInPlace, {matrix, basis_at});
      }
      // The translation goes in last: until now row 3 held whatever the slot had before or what
      // the matrix calls made of it. With w = 2 and a node 10 units from the camera along x,
      // offset is (1, 0, 0) and the instance moves by 2 in x.
      StoreVec(base, matrix + 48, offset_used ? MulAdd(Splat(w), offset, p) : p);
    }
    // Model_DrawInstances reads matrix i and vector i as a pair, so both must be stored under the
    // same count before it is raised.
    StoreVec(base, GA(kInstanceConstants) + 16 * count,
             MulAdd(LoadVec(base, e + idd::kElementColour), node_colour, colour_base));
    if (++count == kMaxInstances) {
      call(addr::Model_DrawInstances, {model, kMaxInstances});
      count = 0;
    }
  }
  // Draws the remainder: 600 elements give two full batches in the loop and 88 here, while 512
  // leave nothing. The test matters because Model_DrawInstances would still prepare parts and call
  // their handlers for a count of 0.
  if (count != 0) call(addr::Model_DrawInstances, {model, count});
}

}  // namespace guest
