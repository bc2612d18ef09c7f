// Attachment links: a child engine object follows a bone or an attach point of its parent (or the parent
// itself), with an offset in the parent's frame and an orientation that snaps or turns towards the target;
// the quaternion helpers the update uses, the attach point lookup by name, and the part flags of a model.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace attach_links_detail {

namespace en = element_natives;
namespace lk = element_natives::link;
namespace ob = element_natives::object;
namespace pt = element_natives::points;

constexpr uint32_t kMatrixBytes = 64, kRowBytes = 16;
// The factor a target turned to the other hemisphere is multiplied by (the first lane), the turn of one
// smoothed update, and the two terms of the square root refinement (their first lanes).
constexpr uint32_t kFlipVector = 0x8201EC70u;
constexpr uint32_t kTurnFactor = 0x82000D08u;
constexpr uint32_t kRefineA = 0x8200DB20u, kRefineB = 0x8200DB00u;
// The flags an update sets on the child, in order, before its transform is refreshed.
constexpr uint32_t kUpdateFlags[4] = {0x8000u, 0x8000000u, 0x4000u, 0x8000000u};
// A model part group: its parts; a part: its key and switch byte. A model instance: its part groups.
constexpr uint32_t kGroupParts = 44, kGroupCount = 48, kPartKey = 64, kPartSwitch = 76;
constexpr uint32_t kInstanceGroups = 12, kInstanceCount = 16;

// Lanes 0 to 3 stand for x, y, z and w, each a 4-byte float, so lane 3 is read 12 bytes into the
// vector.
float Lane(const uint8_t* base, uint32_t vector, uint32_t lane) { return vela::LoadFloat(base, vector + 4 * lane); }

void CopyVector(uint8_t* base, uint32_t to, uint32_t from) { StoreVec(base, to, LoadVec(base, from)); }

// Orientation and position live in the render object this points to, not in the engine object, so
// a child is moved by writing there.
uint32_t RenderOf(const uint8_t* base, uint32_t object) { return vela::Load32(base, object + ob::kRender); }

// Appends a link at the end of the parent's list.
void AppendLink(uint8_t* base, uint32_t parent, uint32_t link) {
  // The link's own next field is not touched here. The caller has to zero it, because every walk
  // of the list stops at a zero next.
  uint32_t last = vela::Load32(base, parent + ob::kFirstLink);
  if (last == 0) {
    vela::Store32(base, parent + ob::kFirstLink, link);
    return;
  }
  while (vela::Load32(base, last + lk::kNext) != 0) last = vela::Load32(base, last + lk::kNext);
  vela::Store32(base, last + lk::kNext, link);
}

}  // namespace attach_links_detail

// Scales the quaternion in place by an estimated reciprocal square root of its squared length,
// sharpened by one refinement step. There is no test for length zero, so the caller must pass a
// quaternion that has a length.
PPC_FUNC(Quat_Normalize) {
  namespace al = attach_links_detail;
  const uint32_t q = ctx.r3.u32;
  const double x = al::Lane(base, q, 0), y = al::Lane(base, q, 1), z = al::Lane(base, q, 2), w = al::Lane(base, q, 3);
  // Each step rounds, so the lane order y, x, z, w is part of the result; another order could
  // change the last bits.
  double s = MulS(y, y);
  s = MaddS(x, x, s);
  s = MaddS(z, z, s);
  s = MaddS(w, w, s);
  // k is a zero addend: it turns the multiply-adds below into plain products.
  const float k = al::Lane(base, GA(al::en::kZeroVector), 0);
  const float a = al::Lane(base, GA(al::kRefineA), 0), b = al::Lane(base, GA(al::kRefineB), 0);
  const float sum = float(s);
  const float e = VectorRsqrte(sum);
  const float e2 = VectorMadd(e, e, k);
  const float se2 = VectorMadd(sum, e2, k);
  // d is the error of the estimate, sum * e * e - b. When it is zero the refinement leaves e as it
  // was.
  const float d = VectorOp(se2, b, [](double p, double r) { return p - r; });
  const float ae = VectorMadd(a, e, k);
  // e - d * ae, as the unit's negated multiply-subtract forms it.
  const float r = FlushDenormal(ConsoleNaN(std::fmaf(-FlushDenormal(d), FlushDenormal(ae), e)));
  // The factor was worked out from the old lanes before this loop, so overwriting them one by one
  // does no harm.
  for (uint32_t lane = 0; lane < 4; ++lane) {
    vela::StoreFloat(base, q + 4 * lane, VectorMadd(al::Lane(base, q, lane), r, k));
  }
}

// Leaves the dot product in f1. Only the upper end is held: rounding that gives slightly more than
// one is cut to one, while a value below minus one passes unchanged.
PPC_FUNC(Quat_DotClamped) {
  namespace al = attach_links_detail;
  const uint32_t p = ctx.r3.u32, q = ctx.r4.u32;
  double dot = MulS(al::Lane(base, p, 2), al::Lane(base, q, 2));
  dot = MaddS(al::Lane(base, p, 3), al::Lane(base, q, 3), dot);
  dot = MaddS(al::Lane(base, p, 1), al::Lane(base, q, 1), dot);
  dot = MaddS(al::Lane(base, p, 0), al::Lane(base, q, 0), dot);
  const double one = double(vela::LoadFloat(base, GA(al::en::kOneFloat)));
  ctx.f1.f64 = dot > one ? one : dot;
}

// Returns 1 with the matrix written to out, or 0 with out untouched, which the update takes as the
// order to follow the parent itself. The bone flag is tested first: if both flags are set the bone
// wins, and a bone index out of range gives 0 without trying the attach point.
PPC_FUNC(AttachLink_GetParentMatrix) {
  namespace al = attach_links_detail;
  Caller call(ctx, base, addr::AttachLink_GetParentMatrix);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t descriptor = ctx.r3.u32, parent = ctx.r4.u32, out = ctx.r5.u32;
  // The descriptor starts with a 16-bit flag word, followed by a one-byte index that counts bones
  // or attach points depending on the flag.
  const uint16_t flags = vela::Load16(base, descriptor);
  const uint32_t index = vela::Load8(base, descriptor + 2);
  if ((flags & al::lk::kFollowBone) != 0) {
    const int32_t count = int32_t(call(addr::Object_GetBoneCount, {parent}));
    // With 20 bones the indices 0 to 19 pass; a model without bones refuses them all.
    if (int32_t(index) < count) {
      call(addr::Object_GetBoneWorldMatrix, {parent, index, out});
      ctx.r3.u64 = 1;
    } else {
      ctx.r3.u64 = 0;
    }
    return;
  }
  if ((flags & al::lk::kFollowPoint) != 0) {
    // The index must already be a valid entry number of this parent's set, as
    // AttachPointSet_FindByHash returns it.
    const uint32_t entries = vela::Load32(base, parent + al::ob::kPoints + al::pt::kEntries);
    vela::GuestCopy(base, out, entries + index * al::pt::kEntryBytes + al::pt::kMatrix, al::kMatrixBytes);
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = 0;
}

// Moves the child to where its link says. A link that lacks a child or a parent is left alone.
PPC_FUNC(AttachLink_Update) {
  namespace al = attach_links_detail;
  namespace lk = element_natives::link;
  namespace ob = element_natives::object;
  Caller call(ctx, base, addr::AttachLink_Update);
  // The locals take 112 bytes: the matrix at 0, then the target, current and turned quaternions at
  // 64, 80 and 96.
  StackFrame<0x60> frame(ctx, base, al::kMatrixBytes + 3 * 16);
  const uint32_t link = ctx.r3.u32;
  const uint32_t child = vela::Load32(base, link + lk::kChild), parent = vela::Load32(base, link + lk::kParent);
  if (child == 0 || parent == 0) return;
  const uint32_t m = frame.Local(0), target = frame.Local(al::kMatrixBytes), current = target + 16, turned = target + 32;
  const bool matrix = call(addr::AttachLink_GetParentMatrix, {link + lk::kDescriptor, parent, m}) != 0;
  // Following the parent itself copies its orientation and position as they are; the link's offset
  // and smoothing play no part on this path.
  if (!matrix) {
    const uint32_t from = al::RenderOf(base, parent), to = al::RenderOf(base, child);
    al::CopyVector(base, to + ob::kRenderOrientation, from + ob::kRenderOrientation);
    al::CopyVector(base, to + ob::kRenderPosition, from + ob::kRenderPosition);
  } else {
    // A quaternion can only hold a rotation, so the matrix axes are straightened before the
    // conversion. This happens in place, so the offset below is applied along the straightened
    // axes too.
    call(addr::Matrix44_GramSchmidt, {m});
    call(addr::Quaternion_FromMatrixCanonical, {m, target});
    al::CopyVector(base, current, al::RenderOf(base, child) + ob::kRenderOrientation);
    call(addr::Quat_DotClamped, {current, target});
    const double dot = ctx.f1.f64;
    // A quaternion and its negative mean the same rotation. A negative dot puts the target in the
    // other hemisphere from the current orientation, and interpolating from there would turn the
    // long way round.
    if (double(vela::LoadFloat(base, GA(al::en::kZeroFloat))) > dot) {
      const float flip = al::Lane(base, GA(al::kFlipVector), 0);
      Vec4 t = LoadVec(base, target);
      for (float& lane : t.e) lane = VectorOp(lane, flip, [](double p, double q) { return p * q; });
      StoreVec(base, target, t);
    }
    uint32_t orientation = target;
    // Without smoothing the child snaps to the target. With it, each update covers a fixed share
    // of the turn that remains, counted per update and not by elapsed time.
    if (vela::Load8(base, link + lk::kSmooth) != 0) {
      // The float factor takes the third argument's place, so the target goes into r6 by hand; the
      // call's own list fills only r3 and r4.
      ctx.r6.u64 = target;
      call(addr::Quaternion_Slerp, {turned, current}, {double(vela::LoadFloat(base, GA(al::kTurnFactor)))});
      // The result is the next update's starting orientation, so errors in its length would build
      // up if it were not normalised.
      call(addr::Quat_Normalize, {turned});
      orientation = turned;
    }
    al::CopyVector(base, al::RenderOf(base, child) + ob::kRenderOrientation, orientation);
    const Vec4 zero = LoadVec(base, GA(al::en::kZeroVector));
    Vec4 rows[4];
    for (uint32_t row = 0; row < 4; ++row) rows[row] = LoadVec(base, m + al::kRowBytes * row);
    const float ox = al::Lane(base, link + lk::kOffset, 0), oy = al::Lane(base, link + lk::kOffset, 1),
                oz = al::Lane(base, link + lk::kOffset, 2);
    Vec4 position;
    // The position is ox * row 0 + oy * row 1 + oz * row 2 + row 3. With unit axes, row 3 at (10,
    // 0, 5) and an offset of (1, 2, 0), the child lands at (11, 2, 5).
    for (uint32_t lane = 0; lane < 4; ++lane) {
      float p = VectorMadd(ox, rows[0].e[lane], zero.e[lane]);
      p = VectorMadd(oy, rows[1].e[lane], p);
      p = VectorMadd(oz, rows[2].e[lane], p);
      position.e[lane] = VectorOp(p, rows[3].e[lane], [](double a, double b) { return a + b; });
    }
    StoreVec(base, al::RenderOf(base, child) + ob::kRenderPosition, position);
  }
  // The flags and the display refresh come after the new transform is written, so the refresh
  // works with the new values.
  for (const uint32_t flag : al::kUpdateFlags) call(addr::UIObject_SetFlags, {child, flag});
  call(addr::ScriptObject_UpdateDisplay, {child, 0});
  if (matrix) al::CopyVector(base, child + ob::kPositionCopy, al::RenderOf(base, child) + ob::kRenderPosition);
}

// Fills in a link and puts it last in the parent's list. The parent must not be null, since its
// list head is read; a null child is allowed and gives a link that updates skip.
PPC_FUNC(AttachLink_Attach) {
  namespace al = attach_links_detail;
  namespace lk = element_natives::link;
  Caller call(ctx, base, addr::AttachLink_Attach);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t link = ctx.r3.u32, parent = ctx.r4.u32, child = ctx.r5.u32;
  // Only the low byte of the argument counts, so 0x100 reads as false.
  const bool now = (ctx.r6.u32 & 0xFF) != 0;
  vela::Store32(base, link + lk::kParent, parent);
  vela::Store32(base, link + lk::kChild, child);
  // A zero descriptor has neither follow flag set, so the link follows the parent itself until a
  // bone or point is chosen.
  vela::Store32(base, link + lk::kDescriptor, 0);
  if (child != 0) vela::Store32(base, child + al::ob::kOwnLink, link);
  al::AppendLink(base, parent, link);
  // Clearing next after the append works because the append never reads the new link's field. A
  // link already in the middle of this list would cut off those behind it.
  vela::Store32(base, link + lk::kNext, 0);
  al::CopyVector(base, link + lk::kOffset, GA(al::en::kZeroVector));
  if (now) call(addr::AttachLink_Update, {link});
}

PPC_FUNC(AttachLink_Nop) {}

// Takes over a link in the parent's list instead of adding one: the first that has no child or
// already holds this child. With links holding A and nothing, attaching B fills the second.
// Returns the link taken, or 0 when all are held by other children.
PPC_FUNC(AttachLink_AttachReuse) {
  namespace al = attach_links_detail;
  namespace lk = element_natives::link;
  namespace ob = element_natives::object;
  Caller call(ctx, base, addr::AttachLink_AttachReuse);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t link = ctx.r3.u32, parent = ctx.r4.u32, child = ctx.r5.u32;
  const bool now = (ctx.r6.u32 & 0xFF) != 0;
  if (child != 0) vela::Store32(base, child + ob::kOwnLink, link);
  // Only an empty list takes in the link passed. The search then starts at that link, so its child
  // and next fields must hold meaningful values beforehand.
  if (vela::Load32(base, parent + ob::kFirstLink) == 0) vela::Store32(base, parent + ob::kFirstLink, link);
  uint32_t found = vela::Load32(base, parent + ob::kFirstLink);
  while (found != 0) {
    const uint32_t holder = vela::Load32(base, found + lk::kChild);
    if (holder == 0 || holder == child) break;
    found = vela::Load32(base, found + lk::kNext);
  }
  if (found == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The child's virtual prepare routine runs before the link is filled in, unless its render flags
  // rule it out.
  if ((vela::Load32(base, al::RenderOf(base, child) + ob::kRenderFlags) & ob::kRenderNoPrepare) == 0) {
    call.Virtual(child, ob::kPrepareSlot, {1});
  }
  vela::Store32(base, found + lk::kChild, child);
  vela::Store32(base, found + lk::kParent, parent);
  vela::Store32(base, found + lk::kDescriptor, 0);
  // The zero offset goes to the link passed in, not to the one found.
  al::CopyVector(base, link + lk::kOffset, GA(al::en::kZeroVector));
  if (now) call(addr::AttachLink_Update, {link});
  ctx.r3.u64 = found;
}

// Sets the switch on every part with the key, not just the first, and skips empty slots. Any
// nonzero argument is stored as 1.
PPC_FUNC(ModelPartGroup_SetPartFlag) {
  namespace al = attach_links_detail;
  const uint32_t group = ctx.r3.u32, key = ctx.r4.u32, on = ctx.r5.u32;
  const uint32_t parts = vela::Load32(base, group + al::kGroupParts);
  for (uint32_t i = 0; i < vela::Load32(base, group + al::kGroupCount); ++i) {
    const uint32_t part = vela::Load32(base, parts + 4 * i);
    if (part != 0 && vela::Load32(base, part + al::kPartKey) == key) {
      vela::Store8(base, part + al::kPartSwitch, on != 0 ? 1 : 0);
    }
  }
}

PPC_FUNC(ModelInstance_SetPartFlag) {
  namespace al = attach_links_detail;
  Caller call(ctx, base, addr::ModelInstance_SetPartFlag);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t instance = ctx.r3.u32, key = ctx.r4.u32, on = ctx.r5.u32;
  // The count and the group array are read afresh on each pass, and the key goes to every group
  // because parts in several groups may share it.
  for (uint32_t i = 0; i < vela::Load32(base, instance + al::kInstanceCount); ++i) {
    const uint32_t group = vela::Load32(base, vela::Load32(base, instance + al::kInstanceGroups) + 4 * i);
    if (group != 0) call(addr::ModelPartGroup_SetPartFlag, {group, key, on});
  }
}

// Linear search on the first word of each entry. The first match gives its index; a count of zero
// or less, or no match, gives -1.
PPC_FUNC(AttachPointSet_FindByHash) {
  namespace pt = element_natives::points;
  const uint32_t set = ctx.r3.u32, hash = ctx.r4.u32;
  const int32_t count = vela::LoadS32(base, set + pt::kCount);
  const uint32_t entries = vela::Load32(base, set + pt::kEntries);
  for (int32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, entries + pt::kEntryBytes * uint32_t(i)) == hash) {
      // The index is sign-extended to the full register, as is the -1 below, so a caller can test
      // for a negative result at either width.
      ctx.r3.u64 = uint64_t(int64_t(i));
      return;
    }
  }
  ctx.r3.u64 = uint64_t(int64_t(-1));
}

}  // namespace guest
