// The render view stack, the loading of a view into the device, the view frustum (eight corners and six
// planes), the batch point transform, sphere culling against a view, the angle-to-cosine-and-sine helper,
// the transform record's initial state and the texture-coordinate matrix of a parameter player.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/vectors/lanes.h"
#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace views_stack_detail {

using namespace views;

using vectors::Add;
using vectors::Constant;
using vectors::ConstantVec;
using vectors::Mul;
using vectors::Sub;

// a * s + c in every lane, one rounding.
Vec4 Madd(const Vec4& a, float s, const Vec4& c) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorMadd(a.e[i], s, c.e[i]);
  return r;
}
Vec4 Divide(const Vec4& a, float d) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorOp(a.e[i], d, [](float x, float y) { return x / y; });
  return r;
}
Vec4 Negate(const Vec4& v) { return Vec4{{-v.e[0], -v.e[1], -v.e[2], -v.e[3]}}; }
// The bits of v with those of the game's sign mask flipped.
Vec4 Flip(const Vec4& v, const uint8_t* base, uint32_t mask) { return vectors::Flip(v, ConstantVec(base, mask)); }

// The three-lane dot product, each step rounded to single precision.
float Dot3(const Vec4& a, const Vec4& b) {
  return float(MaddS(a.e[2], b.e[2], MaddS(a.e[1], b.e[1], MulS(a.e[0], b.e[0]))));
}

float Length3(const Vec4& v) {
  const double s = AddS(AddS(MulS(v.e[0], v.e[0]), MulS(v.e[1], v.e[1])), MulS(v.e[2], v.e[2]));
  return ConsoleNaN(float(std::sqrt(s)));
}

Vec4 Plane(const Vec4& normal, float k) { return Vec4{{normal.e[0], normal.e[1], normal.e[2], k}}; }

uint32_t Corner(uint32_t view, uint32_t i) { return view + kViewCorners + 16 * i; }

// The camera-frame signs of the corners within each face of an orthographic view: (-x, +y), (+x, +y),
// (+x, -y), (-x, -y); C1, C5 and C6 then lie on one side face, C4, C5 and C1 on the next, C3, C7 and C4 on
// the third and C6, C7 and C3 on the fourth.
constexpr float kCornerSigns[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

}  // namespace views_stack_detail

namespace views {

void View_Apply(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t view) {
  using namespace views_stack_detail;
  StackFrame<0x50> frame(ctx, base, 64);
  const float x = vela::LoadFloat(base, view + kViewExtentX), y = vela::LoadFloat(base, view + kViewExtentY);
  const float near = vela::LoadFloat(base, view + kViewNear), far = vela::LoadFloat(base, view + kViewFar);
  if (vela::Load32(base, view + kViewKind) == 0) {
    call.FloatsOnly(addr::Render_SetOrthoProjection, {-x, x, -y, y, near, far});
  } else {
    call.FloatsOnly(addr::Render_SetPerspectiveProjection, {x, y, near, far});
  }
  SetWord(base, kApplyCounter, Word(base, kApplyCounter) + 1);
  const uint32_t scratch = frame.Local(0);
  call(addr::Matrix44_InvertScaledRotation, {scratch, view});
  const Vec4 scale = LoadVec(base, view + kViewScale);
  for (uint32_t r = 0; r < 4; ++r) {
    StoreVec(base, view + kViewDevice + 16 * r, Mul(LoadVec(base, scratch + 16 * r), scale));
  }
  call(addr::Render_SetViewMatrix, {view + kViewDevice});
  call(addr::Render_ResetWorldMatrix);
}

void Vec3_TransformArray(uint8_t* base, uint32_t matrix, uint32_t out, uint32_t in, int32_t count) {
  using namespace views_stack_detail;
  const Vec4 k = ConstantVec(base, kUnitW);
  const Vec4 m0 = LoadVec(base, matrix), m1 = LoadVec(base, matrix + 16);
  const Vec4 m2 = LoadVec(base, matrix + 32), m3 = LoadVec(base, matrix + 48);
  for (int32_t i = 0; i < count; ++i) {
    // Each element is read whole before its result is stored, so out may be in.
    const Vec4 p = LoadVec(base, in + 16 * uint32_t(i));
    Vec4 t = Madd(m0, p.e[0], k);
    t = Madd(m1, p.e[1], t);
    t = Madd(m2, p.e[2], t);
    StoreVec(base, out + 16 * uint32_t(i), Add(t, m3));
  }
}

void AnimPlayer_BuildUvMatrix(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t out,
                              float step) {
  using namespace views_stack_detail;
  StackFrame<0x50> frame(ctx, base, 16);
  call(addr::Pose_Advance, {player}, {step});
  // A material stage with an animation but no matrix block hands 0: the player moves on, and there is no
  // matrix to write.
  if (out == 0) return;
  const uint32_t outputs = player + vela::Load32(base, player + 8), entry = vela::Load32(base, player + 24);
  float value[5];
  for (uint32_t k = 0; k < 5; ++k) value[k] = vela::LoadFloat(base, outputs + k * entry + 8);
  const float a = value[0], su = value[1], sv = value[2], tu = value[3], tv = value[4];
  const uint32_t cos_out = frame.Local(0), sin_out = frame.Local(4);
  call(addr::AngleSinCos, {0, cos_out, sin_out}, {float(MulS(a, Constant(base, kUvAngleScale)))});
  const double cs = vela::LoadFloat(base, cos_out), sn = vela::LoadFloat(base, sin_out);
  const double h = Constant(base, kRounding), z = Constant(base, kZero);
  const double w = SubS(h, AddS(sv, tv));
  const auto put = [&](uint32_t row, uint32_t lane, double v) {
    vela::StoreFloat(base, out + 16 * row + 4 * lane, ConsoleNaN(float(v)));
  };
  put(0, 0, MulS(su, cs));
  put(0, 1, -MulS(su, sn));
  put(0, 2, z);
  put(1, 0, MulS(sv, sn));
  put(1, 1, MulS(sv, cs));
  put(1, 2, z);
  StoreVec(base, out + 32, ConstantVec(base, kRow2));
  put(3, 0, AddS(MaddS(SubS(tu, h), cs, MulS(w, sn)), h));
  put(3, 1, AddS(MaddS(SubS(h, tu), sn, MulS(w, cs)), h));
  put(3, 2, z);
}

}  // namespace views

// r3 = the material (not read), r4 = its stage's parameter player, r5 = the stage's matrix block (or 0),
// f1 = the time step.
PPC_FUNC(AnimPlayer_BuildUvMatrix) {
  Caller call(ctx, base, addr::AnimPlayer_BuildUvMatrix);
  views::AnimPlayer_BuildUvMatrix(call, ctx, base, ctx.r4.u32, ctx.r5.u32, float(ctx.f1.f64));
}

PPC_FUNC(ViewStack_ResetCounters) {
  using namespace views_stack_detail;
  SetWord(base, kApplyCounter, 0);
  SetWord(base, kViewWord, 0);
}

PPC_FUNC(RenderViewStack_Pop) {
  using namespace views_stack_detail;
  Caller call(ctx, base, addr::RenderViewStack_Pop);
  // The depth is not tested: a pop with nothing pushed takes the word before the saved entries (the depth
  // itself) as the view, as the game does.
  const int32_t d = int32_t(Word(base, kStackDepth)) - 1;
  SetWord(base, kStackDepth, uint32_t(d));
  const uint32_t view = Word(base, kSavedViews + 4 * uint32_t(d));
  SetWord(base, kCurrentView, view);
  if (view != 0) views::View_Apply(call, ctx, base, view);
}

PPC_FUNC(View_Create) {
  Caller call(ctx, base, addr::View_Create);
  const uint32_t view = resources::AllocateBlock(base, call, views::kViewSize, 16, views::kViewTag, 0);
  if (view != 0) call(addr::ViewRecord_Init, {view});
  ctx.r3.u64 = view;
}

PPC_FUNC(View_Update) {
  using namespace views_stack_detail;
  Caller call(ctx, base, addr::View_Update);
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t view = VectorAddress(ctx.r3.u32);
  const float x = vela::LoadFloat(base, view + kViewExtentX), y = vela::LoadFloat(base, view + kViewExtentY);
  const float near = vela::LoadFloat(base, view + kViewNear), far = vela::LoadFloat(base, view + kViewFar);
  const bool ortho = vela::Load32(base, view + kViewKind) == 0;
  const Vec4 r0 = LoadVec(base, view), r1 = LoadVec(base, view + 16), r2 = LoadVec(base, view + 32);
  const Vec4 position = LoadVec(base, view + 48);
  Vec4 sight;
  if (ortho) {
    const float ex = float(DivS(x, vela::LoadFloat(base, view + kViewScale)));
    const float ey = float(DivS(y, vela::LoadFloat(base, view + kViewScale + 4)));
    const float w = Constant(base, kZero);
    for (uint32_t i = 0; i < 8; ++i) {
      const float* s = kCornerSigns[i % 4];
      StoreVec(base, Corner(view, i), Vec4{{s[0] * ex, s[1] * ey, i < 4 ? near : far, w}});
    }
    views::Vec3_TransformArray(base, view + kViewCamera, Corner(view, 0), Corner(view, 0), 8);
    sight = r2;
  } else {
    // A row of zero length divides by zero: the corners are then not finite.
    const Vec4 u0 = Divide(r0, Length3(r0)), u1 = Divide(r1, Length3(r1)), u2 = Divide(r2, Length3(r2));
    sight = Flip(u2, base, kSignMask);
    for (uint32_t i = 0; i < 4; ++i) {
      const float* s = kCornerSigns[i];
      // Looking along minus the third row mirrors x, so the faces keep the arrangement of the
      // orthographic corners and the side normals face out.
      const Vec4 d = Madd(u1, s[1] * y, Madd(u0, -s[0] * x, sight));
      StoreVec(base, Corner(view, i), Madd(d, near, position));
      StoreVec(base, Corner(view, i + 4), Madd(d, far, position));
    }
  }
  Vec4 c[8];
  for (uint32_t i = 0; i < 8; ++i) c[i] = LoadVec(base, Corner(view, i));
  const Vec4 n = Plane(sight, ConstantVec(base, kUnitW).e[3]);
  StoreVec(base, view + kPlaneFar, Plane(n, Dot3(n, c[4])));
  const Vec4 back = Flip(n, base, kSignMask);
  StoreVec(base, view + kPlaneNear, Plane(back, Dot3(back, c[0])));
  // The side normals: the normalised cross products of two edges of each side face.
  const uint32_t a = frame.Local(0), b = frame.Local(16), out = frame.Local(32);
  const auto side = [&](const Vec4& from, const Vec4& to_a, const Vec4& to_b) {
    StoreVec(base, a, Sub(to_a, from));
    StoreVec(base, b, Sub(to_b, from));
    call(addr::Vec3_NormalizedCross, {out, a, b});
    return LoadVec(base, out);
  };
  const Vec4 s0 = side(c[5], c[1], c[6]), s1 = side(c[5], c[4], c[1]);
  StoreVec(base, view + kPlaneSide0, Plane(s0, Dot3(s0, c[1])));
  StoreVec(base, view + kPlaneSide1, Plane(s1, Dot3(s1, c[1])));
  const Vec4 s2 = ortho ? Negate(s0) : side(c[7], c[3], c[4]);
  const Vec4 s3 = ortho ? Negate(s1) : side(c[7], c[6], c[3]);
  StoreVec(base, view + kPlaneSide2, Plane(s2, Dot3(s2, c[3])));
  StoreVec(base, view + kPlaneSide3, Plane(s3, Dot3(s3, c[3])));
}

PPC_FUNC(RenderViewStack_Push) {
  using namespace views_stack_detail;
  Caller call(ctx, base, addr::RenderViewStack_Push);
  const uint32_t view = ctx.r3.u32;
  const int32_t d = int32_t(Word(base, kStackDepth));
  // The stack holds four saved views; the depth is not tested, so a push on a full stack saves the current
  // view over the apply counter and the words after it, as the game does.
  SetWord(base, kSavedViews + 4 * uint32_t(d), Word(base, kCurrentView));
  SetWord(base, kStackDepth, uint32_t(d + 1));
  SetWord(base, kCurrentView, view);
  call(addr::View_BuildDerivedMatrices, {view});
  views::View_Apply(call, ctx, base, view);
}

PPC_FUNC(AngleSinCos) {
  using namespace views_stack_detail;
  Caller call(ctx, base, addr::AngleSinCos);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t cos_out = ctx.r4.u32, sin_out = ctx.r5.u32;
  const double t = float(MulS(ctx.f1.f64, Constant(base, kAngleScale)));
  call.FloatsOnly(addr::Console_cos, {t});
  vela::StoreFloat(base, cos_out, ConsoleNaN(float(ctx.f1.f64)));
  call.FloatsOnly(addr::Console_sin, {t});
  vela::StoreFloat(base, sin_out, ConsoleNaN(float(ctx.f1.f64)));
}

PPC_FUNC(Transform_Init) {
  using namespace views_stack_detail;
  const uint32_t t = ctx.r3.u32;
  StoreVec(base, t, ConstantVec(base, kUnitW));
  StoreVec(base, t + 16, ConstantVec(base, kOnes));
  StoreVec(base, t + 32, ConstantVec(base, kUnitW));
  StoreVec(base, t + 48, ConstantVec(base, kOnes));
  vela::Store8(base, t + 64, 0);
  vela::Store32(base, t + 68, Word(base, kZero));
  vela::Store32(base, t + 72, 0);
}

PPC_FUNC(View_SphereVisible) {
  using namespace views_stack_detail;
  const uint32_t view = VectorAddress(ctx.r3.u32);
  const Vec4 sphere = LoadVec(base, ctx.r4.u32);
  const float r = sphere.e[3];
  const auto outside = [&](std::initializer_list<uint32_t> planes) {
    for (const uint32_t p : planes) {
      const Vec4 plane = LoadVec(base, view + p);
      if (r < float(SubS(Dot3(plane, sphere), plane.e[3]))) return true;
    }
    return false;
  };
  const bool rejected = outside({kPlaneSide0, kPlaneSide1, kPlaneSide2}) || outside({kPlaneFar, kPlaneNear, kPlaneSide3});
  ctx.r3.u64 = rejected ? 0 : 1;
}

}  // namespace guest
