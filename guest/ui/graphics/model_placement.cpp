// The model graphic's placement: the element's screen position is mapped into the view frustum (its corner
// points interpolated by depth, then across and up), moved by the skeleton's anchor offset, and the scene
// object is placed there, turned and scaled; without a scene object a debug marker stands in for it.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/graphics/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace model_placement {
namespace {

namespace ut = ::guest::ui_tree;

// Four floats with arithmetic done component by component, w included; the product of two vectors
// is not a dot product.
struct V4 {
  float e[4];
  V4 operator+(const V4& o) const { return {{e[0] + o.e[0], e[1] + o.e[1], e[2] + o.e[2], e[3] + o.e[3]}}; }
  V4 operator-(const V4& o) const { return {{e[0] - o.e[0], e[1] - o.e[1], e[2] - o.e[2], e[3] - o.e[3]}}; }
  V4 operator*(float s) const { return {{e[0] * s, e[1] * s, e[2] * s, e[3] * s}}; }
  V4 operator*(const V4& o) const { return {{e[0] * o.e[0], e[1] * o.e[1], e[2] * o.e[2], e[3] * o.e[3]}}; }
};
V4 Load(const uint8_t* base, uint32_t at) {
  return {{vela::LoadFloat(base, at), vela::LoadFloat(base, at + 4), vela::LoadFloat(base, at + 8),
           vela::LoadFloat(base, at + 12)}};
}
void Store(uint8_t* base, uint32_t at, const V4& v) {
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, at + 4 * i, v.e[i]);
}
// Counts w as well. For an edge between two points with equal w the difference there is 0, so the
// result is the ordinary 3D length.
float Length(const V4& v) {
  const float sq = v.e[0] * v.e[0] + v.e[1] * v.e[1] + v.e[2] * v.e[2] + v.e[3] * v.e[3];
  return sq == 0.0f ? 0.0f : std::sqrt(sq);
}

// The element's fields.
constexpr uint32_t kSceneObject = 0x180, kAnchorKey = 0x188, kScreenVector = 0x1C0;
// UIModel_PlaceInFrustum applies position, rotation and size separately, one for each of these
// bits. UIModel_PlaceFacingCamera does not test them.
constexpr uint32_t kFlagPosition = 0x00010000u, kFlagRotation = 0x00020000u, kFlagSize = 0x00040000u;
// The scene object: its transform record, scale and model record; a model part's bounding sphere.
constexpr uint32_t kObjectTransform = 0x10, kObjectScale = 0x20, kObjectModel = 0xC4, kTransformPosition = 0x0;
constexpr uint32_t kPartCentre = 0x20, kPartRadius = 0x2C;
constexpr uint32_t kSkeletonSlot = 2, kSkeletonNodes = 0x4, kNodeSize = 64, kNodeTranslation = 0x30;
// The view record: frustum planes and corner points, and the UI root's camera orientation.
constexpr uint32_t kView = 0x8481A370u, kViewPlanes = 0x100, kViewCorners = 0x160, kPlaneCount = 6;
constexpr uint32_t kUiRootWord = 0x847FAF4Cu, kRootCamera = 0x30;
// The game's configuration words.
constexpr uint32_t kTargetWidth = 0x83A4EFF0u, kTargetHeight = 0x83A4EFF4u, kDepthRange = 0x83A4F110u;
// One word per axis, in the order x, y, depth; a non-zero word turns v into 1 - v. The two
// placements have separate sets.
constexpr uint32_t kFrustumMirror[3] = {0x83A4F104u, 0x83A4F108u, 0x84833888u};
constexpr uint32_t kFacingMirror[3] = {0x84833890u, 0x83A4F114u, 0x83A4F118u};
constexpr uint32_t kDepthScaleMode = 0x83A4F11Cu, kShowPartMarker = 0x84833884u, kInsideWord = 0x8483388Cu;
// Constants of the executable.
constexpr uint32_t kDepthUnit = 0x82021D80u, kZeroVector = 0x8200DAF0u, kOnes = 0x8200DB00u, kHalves = 0x8200DB20u;
constexpr uint32_t kAngleFactor = 0x82027120u, kAngleOffset = 0x82000A30u, kScaleW = 0x82000AA0u;
// The scene object's flags: shown, and the transform-changed marks of a position.
constexpr uint32_t kShown = 2, kMovedA = 0x8000, kMovedB = 0x08000000u, kMovedC = 0x4000;
// The debug markers: the anchor position and the first part's bounding sphere.
constexpr uint32_t kAnchorColour = 0x400000FFu, kPartColour = 0x4000FF00u, kMarkerFlag = 1;
// Debug messages of the anchor lookup.
constexpr uint32_t kMsgNoNode = 0x820270E4u, kMsgNoKey = 0x820270B4u;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
bool Set(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)) != 0; }

// The common steps: the screen position normalised, mirrored, its depth clamped, and the frustum point with
// the four corner edges at that depth.
struct Mapped {
  // x and y are fractions of the target size after mirroring and may lie outside 0 to 1. l holds
  // the four corners of the frustum's cross-section at the chosen depth, and p is the resulting
  // point.
  float x, y;
  V4 l[4];
  V4 p;
};
// Turns the screen vector into fractions and then into a point. On a target 1280 wide, x = 320
// gives 0.25, or 0.75 when mirrored. The target sizes and depth_divisor must not be 0.
Mapped Map(const uint8_t* base, uint32_t element, float depth_divisor, const uint32_t (&mirror)[3]) {
  const V4 s = Load(base, element + kScreenVector);
  const float w = float(int32_t(vela::Load32(base, GA(kTargetWidth))));
  const float h = float(int32_t(vela::Load32(base, GA(kTargetHeight))));
  float v[3] = {s.e[0] / w, s.e[1] / h, s.e[2] / depth_divisor};
  for (int i = 0; i < 3; ++i) {
    if (Set(base, mirror[i])) v[i] = 1.0f - v[i];
  }
  // Depth alone is clamped, and only after mirroring, so the point stays between the first and
  // second set of corners. x and y are left free, which lets an element slide off the screen.
  v[2] = v[2] < 0.0f ? 0.0f : (v[2] > 1.0f ? 1.0f : v[2]);
  Mapped m{v[0], v[1], {}, {}};
  const uint32_t corners = GA(kView) + kViewCorners;
  for (uint32_t i = 0; i < 4; ++i) {
    // Corners 0 to 3 belong to depth 0 and corners 4 to 7 to depth 1, paired by index: corner 1 at
    // +16 goes with corner 5 at +80.
    const V4 near = Load(base, corners + 16 * i), far = Load(base, corners + 16 * (i + 4));
    m.l[i] = near + (far - near) * v[2];
  }
  // Interpolates along x on two opposite edges, then along y between them. That makes l[2] the
  // corner at (0, 0), l[3] at (1, 0), l[1] at (0, 1) and l[0] at (1, 1); the edge vectors in
  // UIModel_PlaceFacingCamera rely on the same layout.
  const V4 a = m.l[2] + (m.l[3] - m.l[2]) * m.x;
  const V4 b = m.l[1] + (m.l[0] - m.l[1]) * m.x;
  m.p = a + (b - a) * m.y;
  return m;
}

// The marker routine reads the position in r4, the colour word in r6 and the flag byte in r7 (r3 and r5 unread).
void Marker(Caller& call, uint32_t position, uint32_t colour, float radius) {
  call(addr::PooledItem_Create, {0, position, 0, colour, kMarkerFlag}, {double(radius)});
}

// Reads the switch as a single byte and marks part 0 of the model. The object must not be 0, so
// both callers deal with a missing object first.
void PartMarker(Caller& call, const uint8_t* base, uint32_t object) {
  if (vela::Load8(base, GA(kShowPartMarker)) == 0) return;
  const uint32_t part = call(addr::ModelParts_At, {vela::Load32(base, object + kObjectModel), 0});
  Marker(call, part + kPartCentre, kPartColour, vela::LoadFloat(base, part + kPartRadius));
}

}  // namespace
}  // namespace model_placement

PPC_FUNC(SceneObject_SetPosition) {
  namespace mp = model_placement;
  Caller call(ctx, base, addr::SceneObject_SetPosition);
  const uint32_t object = ctx.r3.u32, position = ctx.r4.u32;
  // The position lives in a separate transform record, so the object's pointer to it is followed
  // before the 16 bytes are copied.
  vela::GuestCopy(base, vela::Load32(base, object + mp::kObjectTransform) + mp::kTransformPosition, position, 16);
  // The marks are raised in four separate calls, with kMovedB on both sides of kMovedC.
  for (const uint32_t mask : {mp::kMovedA, mp::kMovedB, mp::kMovedC, mp::kMovedB}) {
    call(addr::UIObject_SetFlags, {object, mask});
  }
}

// Writes to the result address the offset from the skeleton's node 0 to the node named by the
// anchor key, and returns that address in r3. Without an object, a key, a skeleton or a matching
// node the offset is zero.
PPC_FUNC(UIModel_GetAnchorOffset) {
  namespace mp = model_placement;
  Caller call(ctx, base, addr::UIModel_GetAnchorOffset);
  const uint32_t result = ctx.r3.u32, element = ctx.r4.u32;
  const uint32_t object = vela::Load32(base, element + mp::kSceneObject);
  const uint32_t key = vela::Load32(base, element + mp::kAnchorKey);
  auto skeleton = [&] { return call.Virtual(object, mp::kSkeletonSlot); };
  auto translation = [&](uint32_t node) {
    // Node matrices are 64 bytes with the translation in the last row: node 3 has its translation
    // at 3 * 64 + 48 = 240 bytes from the first matrix.
    const uint32_t matrices = vela::Load32(base, vela::Load32(base, skeleton()) + mp::kSkeletonNodes);
    return matrices + mp::kNodeSize * node + mp::kNodeTranslation;
  };
  bool found = false;
  if (object != 0 && key != 0 && skeleton() != 0) {
    const uint32_t origin = translation(0);
    if (origin == 0) {
      call(addr::DebugLogPrintA, {GA(mp::kMsgNoNode)});
    } else {
      const int32_t index = int32_t(call(addr::PairTable_FindKey, {skeleton(), key}));
      if (index < 0) {
        call(addr::DebugLogPrintA, {GA(mp::kMsgNoKey)});
      } else {
        const uint32_t node = translation(uint32_t(index));
        if (node == 0) {
          call(addr::DebugLogPrintA, {GA(mp::kMsgNoNode)});
        } else {
          // The object's scale applies to the anchor node alone. With the node at (2, 4, 0), a
          // scale of 0.5 on each axis and the origin at (1, 0, 0), the offset is (0, 2, 0).
          const mp::V4 offset = mp::Load(base, node) * mp::Load(base, object + mp::kObjectScale) - mp::Load(base, origin);
          mp::Store(base, result, offset);
          found = true;
        }
      }
    }
  }
  if (!found) {
    // Dropping the key means a failed lookup logs its message once; later calls stop at the key
    // test. It is also dropped when there is no scene object, so the key has to be set again
    // before an anchor can take effect.
    vela::Store32(base, element + mp::kAnchorKey, 0);
    vela::GuestCopy(base, result, GA(mp::kZeroVector), 16);
  }
  ctx.r3.u64 = result;
}

// Maps the element to a point, records whether that point is in view, and then places the object
// or draws a marker there.
PPC_FUNC(UIModel_PlaceInFrustum) {
  namespace mp = model_placement;
  Caller call(ctx, base, addr::UIModel_PlaceInFrustum);
  const uint32_t element = ctx.r3.u32;
  const StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t offset = frame.Local(0), placed = frame.Local(16), turned = frame.Local(32);
  const mp::Mapped m = mp::Map(base, element, mp::F(base, mp::kDepthUnit) * mp::F(base, mp::kDepthRange), mp::kFrustumMirror);
  uint32_t inside = 1;
  for (uint32_t i = 0; i < mp::kPlaneCount; ++i) {
    const mp::V4 plane = mp::Load(base, GA(mp::kView) + mp::kViewPlanes + 16 * i);
    // A plane holds its normal in x, y, z and its distance in w. A point is outside when its dot
    // product with the normal exceeds the distance; a point exactly on a plane counts as inside.
    if (plane.e[0] * m.p.e[0] + plane.e[1] * m.p.e[1] + plane.e[2] * m.p.e[2] > plane.e[3]) {
      inside = 0;
      break;
    }
  }
  // The answer is only published in this word. Placement goes on either way, and the test uses the
  // mapped point before the anchor offset is taken off.
  vela::Store32(base, GA(mp::kInsideWord), inside);
  call(addr::UIModel_GetAnchorOffset, {offset, element});
  // Subtracting the offset puts the anchor node, not the model's origin, on the mapped point: for
  // a point at x = 10 and an offset of 2, the object goes to x = 8.
  mp::Store(base, placed, m.p - mp::Load(base, offset));
  const uint32_t object = vela::Load32(base, element + mp::kSceneObject);
  if (object == 0) {
    mp::Marker(call, placed, mp::kAnchorColour, vela::LoadFloat(base, element + ui_tree::kElementSize));
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t flags = vela::Load32(base, element + ui_tree::kElementFlags);
  if ((flags & mp::kFlagPosition) != 0) call(addr::SceneObject_SetPosition, {object, placed});
  if ((flags & mp::kFlagRotation) != 0) {
    call(addr::Rotation_FromAngles,
         {turned, vela::Load32(base, GA(mp::kUiRootWord)), element + ui_tree::kElementRotation, 1});
    call(addr::SceneObject_SetRotation, {object, turned});
  }
  if ((flags & mp::kFlagSize) != 0) vela::GuestCopy(base, object + mp::kObjectScale, element + ui_tree::kElementSize, 16);
  // The object is marked as shown after its position, rotation and scale are written, so it does
  // not become visible with its old placement.
  call(addr::UIObject_SetFlags, {object, mp::kShown});
  mp::PartMarker(call, base, object);
  ctx.r3.u64 = 0;
}

// Turns the object along with the camera and scales it so that the element's size counts in target
// pixels at its depth. Position, rotation and scale are set on every call that has an object.
PPC_FUNC(UIModel_PlaceFacingCamera) {
  namespace mp = model_placement;
  Caller call(ctx, base, addr::UIModel_PlaceFacingCamera);
  const uint32_t element = ctx.r3.u32;
  const StackFrame<0x60> frame(ctx, base, 80);
  const uint32_t angles = frame.Local(0), quat = frame.Local(16), turned = frame.Local(32);
  const uint32_t offset = frame.Local(48), placed = frame.Local(64);
  const mp::V4 e = mp::Load(base, element + ui_tree::kElementRotation);
  const float k = mp::F(base, mp::kAngleFactor), a0 = mp::F(base, mp::kAngleOffset);
  // The second and third angles change places, and the constant offset is added to the first
  // alone.
  mp::Store(base, angles, {{a0 + k * e.e[0], k * e.e[2], k * e.e[1], 0.0f}});
  call(addr::Quaternion_FromEulerAngles, {quat, angles});
  const mp::V4 q = mp::Load(base, quat);
  const mp::V4 g = mp::Load(base, vela::Load32(base, GA(mp::kUiRootWord)) + mp::kRootCamera);
  const float gx = g.e[0], gy = g.e[1], gz = g.e[2], gw = g.e[3], qx = q.e[0], qy = q.e[1], qz = q.e[2], qw = q.e[3];
  // The quaternion product of the camera orientation g and the element's own turn q, in that
  // order; swapping them gives a different rotation. With q = (0, 0, 0, 1) the result is g itself.
  mp::Store(base, turned, {{gw * qx + gx * qw + gy * qz - gz * qy, gw * qy - gx * qz + gy * qw + gz * qx,
                            gw * qz + gx * qy - gy * qx + gz * qw, gw * qw - gx * qx - gy * qy - gz * qz}});
  const mp::Mapped m = mp::Map(base, element, mp::F(base, mp::kDepthUnit), mp::kFacingMirror);
  // ux crosses the cross-section from x = 0 to x = 1 at the element's y, and uy crosses it from y
  // = 0 to y = 1 at the element's x.
  const mp::V4 ux = (m.l[3] + (m.l[0] - m.l[3]) * m.y) - (m.l[2] + (m.l[1] - m.l[2]) * m.y);
  const mp::V4 uy = (m.l[1] + (m.l[0] - m.l[1]) * m.x) - (m.l[2] + (m.l[3] - m.l[2]) * m.x);
  const float w = float(int32_t(vela::Load32(base, GA(mp::kTargetWidth))));
  const float h = float(int32_t(vela::Load32(base, GA(mp::kTargetHeight))));
  // World units per pixel at this depth: a cross-section 12.8 units wide on a 1280-pixel target
  // gives 0.01, so a size of 100 becomes a scale of 1.
  const float sx = mp::Length(ux) / w, sz = mp::Length(uy) / h;
  const mp::V4 size = mp::Load(base, element + ui_tree::kElementSize);
  mp::V4 t{{sx * size.e[0], size.e[1], sz * size.e[2], mp::F(base, mp::kScaleW) * size.e[3]}};
  const float half = mp::F(base, mp::kHalves);
  // Chooses the y scale, which has no screen axis to measure it by. With x and z scales of 1 and
  // 3, a half of 0.5 and size y of 0.5, mode 1 gives 2, mode 2 gives 1, and a mode above 2 keeps
  // 0.5.
  switch (vela::Load32(base, GA(mp::kDepthScaleMode))) {
    case 0: t.e[1] = mp::F(base, mp::kOnes); break;
    case 1: t.e[1] = half * (t.e[0] + t.e[2]); break;
    case 2: t.e[1] = half * (t.e[0] + t.e[2]) * size.e[1]; break;
    default: break;
  }
  call(addr::UIModel_GetAnchorOffset, {offset, element});
  mp::Store(base, placed, m.p - mp::Load(base, offset));
  const uint32_t object = vela::Load32(base, element + mp::kSceneObject);
  if (object == 0) {
    // The marker's radius is the scaled x size, so it is in world units like the position.
    mp::Marker(call, placed, mp::kAnchorColour, t.e[0]);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::SceneObject_SetPosition, {object, placed});
  call(addr::SceneObject_SetRotation, {object, turned});
  mp::Store(base, object + mp::kObjectScale, t);
  call(addr::UIObject_SetFlags, {object, mp::kShown});
  mp::PartMarker(call, base, object);
  ctx.r3.u64 = 0;
}

}  // namespace guest
