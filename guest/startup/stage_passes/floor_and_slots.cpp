// The perspective floor strip of the layer kind 0x570744EE, and the release of every loaded stage slot but
// the current stage's, with the stage layer list when any slot was freed.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/stage_passes/routines.h"
#include "guest/startup/stage_passes/stage_layers.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace floor_detail {

using namespace stage;

// Draws a layer's floor as a trapezoid, and separately frees what unused stage slots hold.
// StageLayer_DrawFloorA derives a texture slice from the horizontal camera position and two edge
// heights from the vertical one, builds four corners in its stack frame and passes them to the
// quad builder. StageSlots_ReleaseUnused walks the slot flags, releases the art and sounds of
// loaded slots other than the current one, and then drops the layer list if it released anything.
// Node pointers kept from before such a release must not be drawn afterwards.
constexpr uint32_t kFloorRect = 0x83BE951Cu;  // x0, y0, x1, y1
constexpr uint32_t kKh = 0x8200D9ECu, kKcy = 0x82000E18u, kKk = 0x8200D9E8u, kK8 = 0x82000AA0u;
constexpr uint32_t kK3 = 0x82000AE0u;
constexpr uint32_t kKu = 0x8200D9E0u, kKf = 0x82000E10u, kKn = 0x8200D9D8u, kKz = 0x8200D9D0u;  // doubles
constexpr uint32_t kStripStep = 8;
constexpr uint32_t kCorners = 4, kCornerBytes = 16;

}  // namespace floor_detail

PPC_FUNC(StageLayer_DrawFloorA) {
  using namespace floor_detail;
  Caller call(ctx, base, addr::StageLayer_DrawFloorA);
  // Room for the four corners plus one more vector at offset 64, where each corner is built before
  // being copied to its slot.
  StackFrame<0x70> frame(ctx, base, kCornerBytes * (kCorners + 1));
  const uint32_t node = ctx.r3.u32;
  const uint32_t image = call(addr::SubObjectAt4, {vela::Load32(base, node + kImage)});

  const double hf = DivS(double(float(vela::LoadS32(base, node + kHeight))), F(base, kKh));
  const double c = MulS(F(base, kCameraY), F(base, kKcy));
  const double kf = DivS(double(float(vela::LoadS32(base, node + kKey))), F(base, kKk));
  const double k8 = F(base, kK8), k1 = F(base, kK1);
  call.FloatsOnly(addr::Math_ClampBetween, {MulS(F(base, kCameraX), kf), k8, k1});
  const double u0 = ctx.f1.f64;
  call.FloatsOnly(addr::Math_ClampBetween, {double(float(u0 + D(base, kKu))), k8, k1});
  const double u1 = ctx.f1.f64;

  const double kfar = D(base, kKf);
  const double near_term = (kfar - c) / D(base, kKz);
  // near_term cancels out between the edges, so their distance doesn't depend on the camera. With
  // y0 = 0, y1 = 100, near_term = 0.25 and a first term of 0.75, s is 0.5: narrow_y is 50 and
  // wide_y is -25, 75 apart.
  const double s = double(float(hf * kfar / D(base, kKn) - near_term));
  double rect[4];
  for (uint32_t i = 0; i < 4; ++i) rect[i] = double(vela::LoadFloat(base, GA(kFloorRect) + 4 * i));
  const double x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  const double narrow_y = AddS(y0, MulS(s, SubS(y1, y0)));
  const double wide_y = double(float(y0 - near_term * (y1 - y0)));
  const double spread = DivS(SubS(x1, x0), F(base, kK3));
  const double corners[kCorners][2] = {
      {x0, narrow_y}, {x1, narrow_y}, {SubS(x0, spread), wide_y}, {AddS(x1, spread), wide_y}};
  const uint32_t temp = frame.Local(kCornerBytes * kCorners);
  for (uint32_t i = 0; i < kCorners; ++i) {
    call(addr::Vec3Set, {temp}, {corners[i][0], corners[i][1], k8});
    call(addr::Vec4Copy, {frame.Local(kCornerBytes * i), temp});
  }

  call(addr::Render_SetCullNone);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {2, 2});
  call(addr::Render_BindTexture0, {image});
  call(addr::Render_SetBlendOpaque);
  // The four integers take r3 to r6 and the two floats use up the next two argument slots, so the
  // colour goes in r9 and has to be set by hand.
  ctx.r9.u64 = S(-1);
  call(addr::SpriteBatch_BuildQuads, {frame.Local(0), image, vela::Load32(base, node + kWidth), kStripStep}, {u0, u1});
  call(addr::Render_SetBlendAlpha);
}

namespace slots_detail {

using namespace stage;

constexpr uint32_t kCurrentStage = 0x83A21308u;  // signed
constexpr uint32_t kSlots = 16;
constexpr uint32_t kLoaded = 0x83BE5B34u;  // byte per slot
// The same words StageLayers_Load fills with the resource group it creates for a stage.
constexpr uint32_t kArtGroups = 0x83BE5B48u;
// One word per slot in each table; the second starts 64 bytes after the first, right behind its 16
// entries.
constexpr uint32_t kSoundIndexes[] = {0x83A37078u, 0x83A370B8u};
constexpr uint32_t kSoundRecords = 0x83C2A6E8u, kSoundRecordSize = 28;  // 73 records
constexpr uint32_t kMemSections = 0x83E38260u;
constexpr uint32_t kArtSection = 5, kSoundSection = 6;

}  // namespace slots_detail

PPC_FUNC(StageSlots_ReleaseUnused) {
  using namespace slots_detail;
  Caller call(ctx, base, addr::StageSlots_ReleaseUnused);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t sections = GA(kMemSections);
  // Read as signed, so a negative stage number matches no slot and every loaded slot is released.
  const int32_t current = vela::LoadS32(base, GA(kCurrentStage));
  bool any = false;
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (vela::Load8(base, GA(kLoaded) + i) == 0 || int32_t(i) == current) continue;
    any = true;
    vela::Store8(base, GA(kLoaded) + i, 0);
    call(addr::MemTracker_SetCategory, {sections, kArtSection});
    call(addr::FighterArt_ReleaseAll, {vela::Load32(base, GA(kArtGroups) + 4 * i)});
    // Zeroed so that the released group can't be picked up again through this word.
    vela::Store32(base, GA(kArtGroups) + 4 * i, 0);
    call(addr::MemSections_Leave, {sections, kArtSection});
    call(addr::MemTracker_SetCategory, {sections, kSoundSection});
    for (uint32_t table : kSoundIndexes) {
      // The index selects one of the 73 sound records; one past them names the memory after them.
      const uint32_t index = vela::Load32(base, GA(table) + 4 * i);
      call(addr::SoundBank_Free, {GA(kSoundRecords) + kSoundRecordSize * index});
    }
    call(addr::MemSections_Leave, {sections, kSoundSection});
  }
  // With no slot released, the layer list stays as it is.
  if (!any) return;
  call(addr::MemTracker_SetCategory, {sections, kArtSection});
  const uint32_t head = vela::Load32(base, GA(kListHead));
  // When the default node heads the list, no node is freed and just the two list words below are
  // cleared.
  if (head != vela::Load32(base, GA(kDefaultNode))) {
    for (uint32_t node = head; node != 0;) {
      // Read before the free, because the node's memory can't be relied on afterwards.
      const uint32_t next = vela::Load32(base, node + kNext);
      call(addr::Mem_Free, {node});
      node = next;
    }
  }
  vela::Store32(base, GA(kListHead), 0);
  vela::Store32(base, GA(kListHeadPair), 0);
  call(addr::MemSections_Leave, {sections, kArtSection});
}

}  // namespace guest
