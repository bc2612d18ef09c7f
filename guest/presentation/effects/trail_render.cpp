// Every live trail of the trail library drawn once per frame: a trail of one point per section as one
// camera-facing strip, a trail of several points per section as a band of strips between neighbouring
// columns, optionally displaced by a wave that travels along it.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/pools/pools.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trail_points.h"
#include "guest/presentation/effects/trails.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_trail_render {

constexpr uint32_t kViewRow = 48;
constexpr uint32_t kPoolCount = 12, kPoolHead = 20;
// TrailDef fields read by the drawing.
constexpr uint32_t kWaveOn = 96, kWaveAmplitude = 100, kWaveAdvance = 108, kSettingsTextured = 6;
constexpr uint32_t kTexture = 116, kBlendMode = 120;
// Trail fields.
constexpr uint32_t kWaveTime = 68;
// The wave's time factor and the angle scale of the game's data.
constexpr uint32_t kWaveTimeFactor = 0x82000BFCu, kAngleScale = 0x8200D0A4u;
// Texture stage 0's address modes while drawing, and after.
constexpr uint32_t kWrap = 0, kClamp = 2;

uint32_t First(const uint8_t* base, uint32_t pool) { return pools::FirstElement(base, pool + kPoolHead); }
using pools::NextElement;

// One point per section: the points' positions, colours and u coordinates handed to the strip builder.
void DrawStrip(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t trail, uint32_t def, uint32_t n,
               uint32_t view) {
  namespace pfx = particle_fx;
  // The strip builder reads the positions as 16-byte vectors: the block starts on a 16-byte boundary.
  const uint32_t positions = (call(addr::FrameArena_Alloc, {n * 16 + 12}) + 15u) & ~15u;
  const uint32_t colours = call(addr::FrameArena_Alloc, {n * 4});
  const uint32_t us = call(addr::FrameArena_Alloc, {n * 4});
  uint32_t i = 0;
  for (uint32_t p = First(base, trail + pfx::kTrailPoints); p != 0; p = NextElement(base, p), ++i) {
    for (uint32_t lane = 0; lane < 12; lane += 4)
      vela::Store32(base, positions + 16 * i + lane, vela::Load32(base, p + pfx::kPointPosition + lane));
    vela::Store32(base, colours + 4 * i, vela::Load32(base, p + pfx::kPointColour));
    vela::Store32(base, us + 4 * i, vela::Load32(base, p + pfx::kPointU));
  }
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t block = frame.Local(0);
  vela::Store32(base, block, vela::Load32(base, def + kTexture));
  vela::Store32(base, block + 4, vela::Load32(base, def + kBlendMode));
  vela::Store32(base, block + 8, vela::Load32(base, trail + pfx::kTrailWidth));
  call(addr::TrailStrip_Draw, {n, positions, colours, us, block, view});
}

// Several points per section: one smoothed strip per pair of neighbouring columns.
void DrawBand(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t trail, uint32_t def, uint32_t per_row,
              uint32_t rows) {
  namespace pfx = particle_fx;
  call(addr::Render_SetBlendMode, {vela::Load32(base, def + kBlendMode)});
  call(addr::Render_SetTextureAddressMode0, {kWrap, kClamp});
  const uint32_t texture = vela::Load32(base, def + kTexture);
  if (vela::Load8(base, vela::Load32(base, def + pfx::kDefTemplate) + kSettingsTextured) != 0 && texture != 0) {
    call(addr::DebugOutputSink);
    call(addr::Render_BindTexture0, {texture + 4});
  } else {
    call(addr::Render_UnbindTexture0);
  }
  call(addr::Render_DisableDepthWrite);
  call(addr::Render_ResetWorldMatrix);
  call(addr::Render_SetCullNone);
  const bool wave = vela::Load32(base, def + kWaveOn) != 0;
  const double amplitude = vela::LoadFloat(base, def + kWaveAmplitude);
  const double advance = vela::LoadFloat(base, def + kWaveAdvance);
  const double time = MulS(vela::LoadFloat(base, trail + kWaveTime), vela::LoadFloat(base, GA(kWaveTimeFactor)));
  const double angle_scale = vela::LoadFloat(base, GA(kAngleScale));
  for (uint32_t left = 0; left + 1 < per_row; ++left) {
    uint32_t vertex = call(addr::FrameArena_Alloc, {rows * 48});
    const uint32_t buffer = vertex;
    uint32_t column = 0, row = 0;
    for (uint32_t p = First(base, trail + pfx::kTrailPoints); p != 0; p = NextElement(base, p)) {
      if (column == left || column == left + 1) {
        double z = vela::LoadFloat(base, p + pfx::kPointPosition + 8);
        if (wave && row >= 1) {
          const double phase = MulS(MaddS(advance, double(float(row)), time), angle_scale);
          call.FloatsOnly(addr::Console_sin, {phase});
          z = MaddS(amplitude, double(float(ctx.f1.f64)), z);
        }
        vela::Store32(base, vertex + 0, vela::Load32(base, p + pfx::kPointPosition));
        vela::Store32(base, vertex + 4, vela::Load32(base, p + pfx::kPointPosition + 4));
        vela::StoreFloat(base, vertex + 8, float(z));
        vela::Store32(base, vertex + 12, vela::Load32(base, p + pfx::kPointColour));
        vela::Store32(base, vertex + 16, vela::Load32(base, p + pfx::kPointU));
        vela::Store32(base, vertex + 20, vela::Load32(base, p + pfx::kPointV));
        vertex += 24;
      }
      if (++column >= per_row) {
        column = 0;
        ++row;
      }
    }
    call(addr::VertexBatch_Alloc, {buffer, rows});
  }
  call(addr::Render_SetCullDefault);
  call(addr::Render_DisableDepthWrite);
  call(addr::Render_SetTextureAddressMode0, {kWrap, kWrap});
}

}  // namespace effects_trail_render

// Trail_Draw(trail, view position): nothing for a trail with no points, not running, with no section size or
// fewer than two rows.
PPC_FUNC(Trail_Draw) {
  namespace tr = effects_trail_render;
  namespace pfx = particle_fx;
  Caller call(ctx, base, addr::Trail_Draw);
  const uint32_t trail = ctx.r3.u32, view = ctx.r4.u32;
  const uint32_t n = vela::Load32(base, trail + pfx::kTrailPoints + tr::kPoolCount);
  if (n == 0 || (vela::Load32(base, trail + pfx::kTrailFlags) & pfx::kTrailRunning) == 0) return;
  const uint32_t per_row = vela::Load32(base, trail + pfx::kTrailPointsPerSection);
  if (per_row == 0) return;
  const uint32_t rows = n / per_row;
  if (rows < 2) return;
  if ((vela::Load32(base, trail + pfx::kTrailFlags) & pfx::kTrailRecomputeU) != 0) pfx::Trail_LayoutU(base, trail);
  const uint32_t def = vela::Load32(base, trail + pfx::kTrailDef);
  if (per_row == 1) {
    tr::DrawStrip(call, ctx, base, trail, def, n, view);
  } else {
    tr::DrawBand(call, ctx, base, trail, def, per_row, rows);
  }
}

// TrailLibrary_Render(library): the drawing states, every trail of every definition in table order, and the
// states put back.
PPC_FUNC(TrailLibrary_Render) {
  namespace tr = effects_trail_render;
  namespace pfx = particle_fx;
  Caller call(ctx, base, addr::TrailLibrary_Render);
  const uint32_t library = ctx.r3.u32;
  const uint32_t camera = call(addr::RenderGlobals_Update);
  call(addr::Render_SetTextureAddressMode0, {tr::kWrap, tr::kClamp});
  call(addr::Render_DisableDepthWrite);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t view = frame.Local(0);
  const uint32_t table = library + pfx::kLibraryTable;
  const int32_t count = int32_t(vela::Load32(base, table + pfx::kTableCount));
  const uint32_t defs = vela::Load32(base, table + pfx::kTableArray);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t def = defs + uint32_t(i) * pfx::kTrailDefSize;
    StoreVec(base, view, LoadVec(base, camera + tr::kViewRow));
    const uint32_t pool = vela::Load32(base, def + pfx::kDefTrailPool);
    for (uint32_t trail = tr::First(base, pool); trail != 0;) {
      call(addr::Trail_Draw, {trail, view});
      trail = tr::NextElement(base, trail);
    }
  }
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_SetCullDefault);
  call(addr::Render_SetTextureAddressMode0, {tr::kWrap, tr::kWrap});
  call(addr::Render_EnableDepthWrite);
}

}  // namespace guest
