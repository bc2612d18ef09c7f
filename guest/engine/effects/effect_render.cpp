// The effect system's render pass: every live node is collected with its depth along the view, sorted far
// to near, and drawn as particles (detailed or simple) or as model instances. The render state is switched
// only where the kind of draw changes between neighbouring nodes.
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace effect_render_detail {

using namespace fx;

constexpr uint32_t kSortBuffer = 0x847FD290u;
// Room for 2730 records, since 2730 * 12 = 32760; with 2731 live nodes the 32772 bytes no longer
// fit and the pass takes a heap block instead.
constexpr uint32_t kSortBufferSize = 32768;
constexpr uint32_t kRecordSize = 12;
constexpr uint32_t kPassWord = 0x83A4EC5Cu;
constexpr uint32_t kPassWordSource = 0x83A4F0A0u;
constexpr uint32_t kViewPlane = 272;
constexpr uint32_t kDepthLimit = 0x82000C3Cu;
constexpr uint32_t kRadiusLimit = 0x82004E80u;
constexpr uint32_t kDepthPerRadius = 0x82005328u;
// Bits of the system's draw flags. The always-detailed bit wins over the level-of-detail bit when
// both are set.
constexpr uint32_t kFlagLevelOfDetail = 0x1, kFlagAlwaysDetailed = 0x2, kFlagCullOutside = 0x4;

// The batch words of the particle renderers, forgotten whenever the other kind of draw has run.
inline void ForgetParticleState(uint8_t* base) {
  Put32(base, GA(kParticleTexture), 0);
  Put32(base, GA(kParticleBlendMode), 0);
}

}  // namespace effect_render_detail

namespace erd = effect_render_detail;

// EffectSystem_Render(system).
PPC_FUNC(EffectSystem_Render) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t nodes = U32(base, system + sys::kNodePool);
  const int32_t live = S32(base, system + sys::kLiveNodes);
  if (U32(base, GA(kCurrentView)) == 0 || nodes == 0 || live == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_Render);
  Put32(base, GA(erd::kPassWord), U32(base, GA(erd::kPassWordSource)));

  const uint32_t view_matrix = call(kRenderGlobalsUpdate);
  // Only the three axis rows are normalised; the fourth row is copied unchanged below.
  for (uint32_t row = 0; row < 3; ++row) {
    call(kVec3Normalize, {GA(kCameraBasis) + 16 * row, view_matrix + 16 * row});
  }
  CopyV(base, GA(kCameraBasis) + 48, view_matrix + 48);

  // Sized for every live node before culling, so it is an upper bound on the records written.
  const uint32_t bytes = erd::kRecordSize * uint32_t(live);
  uint32_t buffer = GA(erd::kSortBuffer);
  bool allocated = false;
  if (bytes > erd::kSortBufferSize) {
    buffer = call(kMemAlloc, {bytes});
    allocated = true;
  }
  const uint32_t flags = U32(base, system + sys::kDrawFlags);
  // Starts true so that the first particle node sets up its render state even when no instance was
  // drawn before it.
  bool instance_state = true;

  if (buffer != 0) {
    const uint32_t start_value = U32(base, system + sys::kStartValue);
    int32_t count = 0;
    // The bound on count keeps the records inside the buffer even if the list holds more nodes
    // than the live count says.
    for (uint32_t link = U32(base, nodes + pool::kInUseHead); link != 0 && count < live;) {
      const uint32_t n = link + pool::kLinkSize;
      // The link advances before the cull test, so a skipped node cannot stall the walk.
      link = NextLink(base, n);
      const uint32_t view = U32(base, GA(kCurrentView));
      const uint32_t visible = call(kViewSphereVisible, {view, n + node::kPosition});
      if ((flags & erd::kFlagCullOutside) != 0 && visible == 0) continue;
      Put32(base, n + node::kStartValue, start_value);
      const uint32_t tmp = U32(base, n + node::kTemplate);
      const Vec4 plane = LoadVec(base, view + erd::kViewPlane);
      const Vec4 pos = LoadVec(base, n + node::kPosition);
      // The key is formed at double precision and rounded once; an invalid sum is the console's NaN.
      const double along = double(plane.e[0]) * pos.e[0] + double(plane.e[1]) * pos.e[1] +
                           double(plane.e[2]) * pos.e[2];
      // The plane's fourth component minus the dot product, plus the template's bias: plane (0, 0,
      // 1, 10), a position with z = 4 and a bias of 0.5 give 10 - 4 + 0.5 = 6.5. A larger bias
      // makes a node draw earlier.
      const float key = float(ConsoleNaN(double(plane.e[3]) - along + double(F32(base, tmp + tmpl::kDepthBias))));
      const uint32_t record = buffer + erd::kRecordSize * uint32_t(count);
      Put32(base, record + 0, n);
      PutF32(base, record + 4, key);
      // The third word is the kind of draw: 1 for a template without a texture, which goes to the
      // model instances, 0 for particles. It travels with the record through the sort.
      Put32(base, record + 8, U32(base, tmp + tmpl::kTexture) == 0 ? 1 : 0);
      ++count;
    }
    call(kEffectRecordsSort, {buffer, uint32_t(count)});

    // Zero only when level of detail is on and always-detailed is off; flags of 1 give zero, while
    // 0, 2 and 3 give one.
    const float detail = (flags & 3) == erd::kFlagLevelOfDetail ? Const(base, kZero) : Const(base, kOne);
    Put32(base, GA(kDepthTestOffState), 0xFFFFFFFFu);
    bool stopped = false;
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t record = buffer + erd::kRecordSize * uint32_t(i);
      const uint32_t n = U32(base, record + 0);
      const float key = F32(base, record + 4);
      if (U32(base, record + 8) != 0) {
        call(addr::EffectNode_DrawInstances, {n});
        instance_state = true;
        continue;
      }
      // A non-zero result from a particle draw ends particle drawing for the rest of the pass, but
      // later model instances are still drawn.
      if (stopped) continue;
      // For the order particle, particle, instance, particle, this block runs at the first and the
      // fourth record.
      if (instance_state) {
        erd::ForgetParticleState(base);
        call(kRenderDisableDepthWrite);
        call(kRenderSetCullNone);
        call(kRenderResetWorldMatrix);
        instance_state = false;
      }
      bool detailed;
      if ((flags & erd::kFlagAlwaysDetailed) != 0) {
        detailed = true;
      } else if ((flags & erd::kFlagLevelOfDetail) == 0) {
        detailed = false;
      } else {
        const float radius = F32(base, n + node::kRadius);
        // The key is the sorted one, bias included, so the bias also shifts this choice. All three
        // tests must hold, and a NaN key falls to the simple draw.
        detailed = key < Const(base, erd::kDepthLimit) && radius > Const(base, erd::kRadiusLimit) &&
                   key < radius * Const(base, erd::kDepthPerRadius);
      }
      uint32_t result;
      if (detailed) {
        ctx.f1.f64 = double(detail);
        result = call(addr::EffectNode_DrawDetailed, {n, U32(base, GA(kCurrentView)) + erd::kViewPlane});
      } else {
        result = call(kEffectNodeDrawSimple, {n});
      }
      if (result != 0) stopped = true;
    }
  }

  if (allocated && buffer != 0) call(kMemFree, {buffer});
  call(kRenderEnableDepthWrite);
  call(kRenderSetCullDefault);
  // Still true when instances were drawn last or no particle was drawn at all.
  if (instance_state) {
    erd::ForgetParticleState(base);
    call(kRenderResetWorldMatrix);
  }
  // A failed allocation skips the drawing and the statistics, but the render state above is
  // restored first.
  if (buffer == 0) return;
  const uint32_t library = U32(base, system + sys::kLibrary);
  AddS32(base, library + lib::kStatCounter, S32(base, system + sys::kCounter));
  // Adds all live nodes, including those culled in this pass.
  AddS32(base, library + lib::kStatNodes, S32(base, system + sys::kLiveNodes));
  AddS32(base, library + lib::kStatInstances, S32(base, system + sys::kLiveInstances));
}

}  // namespace guest
