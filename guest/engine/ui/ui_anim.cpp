// UI animation nodes: the preparation of a node's tracks from their kinds, the rotation built from three
// scaled angles (optionally composed with a stored rotation), the node's value accessors, its track count
// and its destruction.
#include <array>
#include <bit>
#include <cmath>

#include "guest/core/vector.h"
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace ui_anim_detail {

// Node fields.
constexpr uint32_t kKind = 16, kStart = 128, kRate = 144, kFraction = 372, kFrom = 384, kTo = 388;
constexpr uint32_t kTracks = 400, kTarget = 404, kResult = 416;
// Executable constants.
constexpr uint32_t kK0 = 0x82000AA0u, kK1 = 0x82000A30u;
constexpr uint32_t kLaneMask = 0x8200DB80u;
constexpr uint32_t kOneVector = 0x8200DB00u, kZeroVector = 0x8200DAF0u;
constexpr uint32_t kZ = 0x8201ED00u, kE = 0x8200E2E0u;
constexpr uint32_t kV70 = 0x82022870u, kV80 = 0x82022880u, kV90 = 0x82022890u, kVA0 = 0x820228A0u;
constexpr uint32_t kAngleFactor = 0x820225B0u, kSignMask = 0x8200DBD0u;
constexpr uint32_t kKind5Text = 0x82022840u, kBadKindText = 0x82022814u;

using Lanes = std::array<uint32_t, 4>;

Lanes LoadLanes(const uint8_t* base, uint32_t at) {
  return {vela::Load32(base, at), vela::Load32(base, at + 4), vela::Load32(base, at + 8), vela::Load32(base, at + 12)};
}
void StoreLanes(uint8_t* base, uint32_t at, const Lanes& v) {
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, at + 4 * i, v[i]);
}
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Value(uint32_t bits) { return std::bit_cast<float>(bits); }
// The first float of a vector constant, as its bits.
uint32_t First(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }

class Prepare {
 public:
  Prepare(Caller& call, uint8_t* base) : call_(call), base_(base), mask_(LoadLanes(base, GA(kLaneMask))) {
    k0_ = First(base, kK0);
    k1_ = Value(First(base, kK1));
  }
  // sel(v, old): the new value's bits where the mask is set, else the old ones.
  Lanes Select(const Lanes& v, const Lanes& old) const {
    Lanes r;
    for (int i = 0; i < 4; ++i) r[i] = (v[i] & mask_[i]) | (old[i] & ~mask_[i]);
    return r;
  }
  // (a, K0, K0, K0).
  Lanes Leading(float a) const { return {Bits(a), k0_, k0_, k0_}; }
  // The callees' results as the registers hold them.
  double TimeFactor(uint32_t track) {
    call_(addr::GetFloatAt392, {track});
    return call_.F1();
  }
  double Divisor(uint32_t track) {
    call_(addr::GetFloatAt396, {track});
    return call_.F1();
  }
  double ValueProduct(uint32_t node) {
    call_(addr::UIAnim_ValueProduct, {node});
    return call_.F1();
  }
  // single(single(single(K1 / u) x d) / L); a zero rate or time factor gives the console's NaN.
  float RateOver(float u, uint32_t track) {
    const double d = TimeFactor(track);
    const double l = Divisor(track);
    return float(DivS(MulS(DivS(k1_, u), d), l));
  }
  float k1() const { return k1_; }

 private:
  Caller& call_;
  uint8_t* base_;
  Lanes mask_;
  uint32_t k0_;
  float k1_;
};

}  // namespace ui_anim_detail

namespace uad = ui_anim_detail;

// UIAnim_PrepareTracks(node): every track's start and rate vectors from its kind, against the node's target.
// 0, or -1 at a track of an unknown kind (the tracks before it stay prepared).
PPC_FUNC(UIAnim_PrepareTracks) {
  using uad::Lanes;
  const uint32_t node = ctx.r3.u32;
  const uint32_t target = vela::Load32(base, node + uad::kTarget);
  const uint32_t list = vela::Load32(base, node + uad::kTracks);
  ctx.r3.u64 = 0;
  if (target == 0 || list == 0) return;
  const int32_t n = vela::LoadS32(base, list);
  if (n <= 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIAnim_PrepareTracks);
  uad::Prepare prep(call, base);
  const uint32_t z = uad::First(base, uad::kZ), e = uad::First(base, uad::kE);
  const Lanes zv = uad::LoadLanes(base, GA(uad::kZ)), ev = uad::LoadLanes(base, GA(uad::kE));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t slot = call(uie::kDynArrayAt, {list, uint32_t(i)});
    if (slot == 0) continue;  // past the list's own count: no track there
    const uint32_t track = vela::Load32(base, slot);
    Lanes s = uad::LoadLanes(base, track + uad::kStart);
    Lanes r = uad::LoadLanes(base, track + uad::kRate);
    const uint32_t kind = vela::Load32(base, track + uad::kKind);
    switch (kind) {
      case 0:
        r = uad::LoadLanes(base, GA(uad::kOneVector));
        s = uad::LoadLanes(base, GA(uad::kZeroVector));
        s[2] = uad::First(base, uad::kVA0);
        break;
      case 1: {
        const float rate = prep.RateOver(uad::Value(r[1]), track);
        r = prep.Select(prep.Leading(rate), r);
        r[2] = z;
        r[1] = vela::Load32(base, target + uad::kRate + 4);
        const float v = float(AddS(prep.ValueProduct(track), prep.k1()));
        s = prep.Select(prep.Leading(v), s);
        s[1] = e;
        s[2] = uad::First(base, uad::kV90);
        break;
      }
      case 2: {
        const uint32_t u = vela::Load32(base, target + uad::kRate + 4);
        r[1] = u;
        const float rate = prep.RateOver(uad::Value(u), track);
        r = prep.Select(prep.Leading(rate), r);
        r[2] = z;
        const float v = float(SubS(prep.ValueProduct(target), prep.k1()));
        s = prep.Select(prep.Leading(v), s);
        s[2] = uad::First(base, uad::kV90);
        s[1] = e;
        break;
      }
      case 3:
        r = prep.Select(zv, r);
        r[1] = z;
        r[2] = z;
        s = prep.Select(ev, s);
        s[1] = e;
        s[2] = uad::First(base, uad::kV80);
        vela::Store32(base, node + uad::kResult, r[0]);
        break;
      case 4: {
        const uint32_t ary = vela::Load32(base, node + uad::kRate + 4);
        r[1] = ary;
        const double l = prep.Divisor(track);
        const double d = prep.TimeFactor(track);
        const float r1 = float(MulS(d, DivS(uad::Value(ary), l)));
        r = prep.Select(prep.Leading(r1), r);
        r[2] = z;
        const float r2 = float(DivS(uad::Value(r[0]), uad::Value(vela::Load32(base, node + uad::kRate))));
        r = prep.Select(prep.Leading(r2), r);
        r[1] = z;
        r[2] = z;
        s = prep.Select(ev, s);
        s[1] = e;
        vela::Store32(base, node + uad::kResult, e);
        break;
      }
      case 5:
        s[2] = uad::First(base, uad::kV70);
        uie::LogA(call, uad::kKind5Text);
        break;
      default:
        uie::LogChannel(call, uad::kBadKindText, {kind});
        uie::SetResult(ctx, -1);
        return;
    }
    uad::StoreLanes(base, track + uad::kStart, s);
    uad::StoreLanes(base, track + uad::kRate, r);
  }
  ctx.r3.u64 = 0;
}

// Rotation_FromAngles(out, holder, angles, compose): the angles are scaled in place; the rotation they give
// is written as it is, or composed after the holder's rotation (+48) as a quaternion product.
PPC_FUNC(Rotation_FromAngles) {
  const uint32_t out = ctx.r3.u32, holder = ctx.r4.u32, angles = ctx.r5.u32, compose = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, addr::Rotation_FromAngles);
  const float k = vela::LoadFloat(base, GA(uad::kAngleFactor));
  Vec4 scaled = LoadVec(base, angles);
  for (float& lane : scaled.e) lane = VectorOp(k, lane, [](float x, float y) { return x * y; });
  StoreVec(base, angles, scaled);
  const uint32_t sign = vela::Load32(base, GA(uad::kSignMask));
  const uint32_t q_at = frame.Local(0), in_at = frame.Local(16);
  vela::Store32(base, in_at, uad::Bits(scaled.e[0]) ^ sign);
  vela::StoreFloat(base, in_at + 4, scaled.e[2]);
  vela::Store32(base, in_at + 8, uad::Bits(scaled.e[1]) ^ sign);
  call(addr::Quat_FromAngles, {q_at, in_at});
  float q[4], p[4];
  for (uint32_t i = 0; i < 4; ++i) q[i] = vela::LoadFloat(base, q_at + 4 * i);
  if (compose == 0) {
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, out + 4 * i, q[i]);
    return;
  }
  for (uint32_t i = 0; i < 4; ++i) p[i] = vela::LoadFloat(base, holder + 48 + 4 * i);
  const float px = p[0], py = p[1], pz = p[2], pw = p[3];
  const float qx = q[0], qy = q[1], qz = q[2], qw = q[3];
  // Each step of the chains rounds to single; an invalid step (infinity x 0) gives the console's NaN.
  auto mul = [](float a, float b) { return ConsoleNaN(a * b); };
  auto fma = [](float a, float b, float c) { return ConsoleNaN(std::fmaf(a, b, c)); };
  const float x = fma(-pz, qy, fma(py, qz, fma(px, qw, mul(pw, qx))));
  const float y = fma(pz, qx, fma(py, qw, fma(-px, qz, mul(pw, qy))));
  const float z = fma(pz, qw, fma(-py, qx, fma(px, qy, mul(pw, qz))));
  const float w = fma(-pz, qz, fma(-py, qy, fma(-px, qx, mul(pw, qw))));
  vela::StoreFloat(base, out + 4, y);
  vela::StoreFloat(base, out + 0, x);
  vela::StoreFloat(base, out + 12, w);
  vela::StoreFloat(base, out + 8, z);
}

// LerpFloatAt384(node): the value between the from and to values at the node's fraction.
PPC_FUNC(LerpFloatAt384) {
  const uint32_t node = ctx.r3.u32;
  const float from = uie::LoadF(base, node + uad::kFrom), to = uie::LoadF(base, node + uad::kTo);
  ctx.f1.f64 = double(ConsoleNaN(std::fmaf(ConsoleNaN(to - from), uie::LoadF(base, node + uad::kFraction), from)));
}

PPC_FUNC(UIAnim_TrackCount) {
  const uint32_t list = vela::Load32(base, ctx.r3.u32 + uad::kTracks);
  ctx.r3.u64 = list == 0 ? 0 : vela::Load32(base, list);
}

// UIAnim_Destroy(node): clears its track list and frees it. Returns 0.
PPC_FUNC(UIAnim_Destroy) {
  const uint32_t node = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIAnim_Destroy);
  const uint32_t list = vela::Load32(base, node + uad::kTracks);
  if (list != 0) call(addr::ArrayRecord_Clear, {list});
  call(uie::kMemFreeTagged, {node});
  ctx.r3.u64 = 0;
}

}  // namespace guest
