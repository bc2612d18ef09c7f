// The scene variable natives: scripts read and change the flags, integers and floats of their scene's
// variable table, or of the global table when they run outside a scene or in a scene without one. The
// natives only choose the table; the table's own accessors keep the bounds.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/scenes/routines.h"
#include "guest/ui/scenes/scenes.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_vars_detail {

// The scene's table when r3 names a scene that has one, else the global table.
uint32_t Table(const uint8_t* base, uint32_t scene) {
  if (scene != 0) {
    if (const uint32_t table = vela::Load32(base, scene + ui_scene::kVarTable); table != 0) return table;
  }
  return GA(ui_scene::kGlobalVarTable);
}

// The native's table accessor with r3 = the table, r4 and r5 / f1 as the script passed them.
void ToTable(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t accessor) {
  Caller call(ctx, base, self);
  ctx.r3.u64 = Table(base, ctx.r3.u32);
  call.Tail(accessor);
}

}  // namespace scene_vars_detail

PPC_FUNC(SceneVar_SetFlag) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_SetFlag, addr::VarTable_SetFlag); }
PPC_FUNC(SceneVar_GetFlag) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_GetFlag, addr::VarBlock_TestBit); }
PPC_FUNC(SceneVar_SetInt) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_SetInt, addr::VarTable_SetWord); }
PPC_FUNC(SceneVar_GetInt) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_GetInt, addr::VarTable_GetWord); }
PPC_FUNC(SceneVar_SetFloat) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_SetFloat, addr::VarTable_SetFloat); }
PPC_FUNC(SceneVar_GetFloat) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_GetFloat, addr::FloatTable_Get); }
PPC_FUNC(SceneVar_AddInt) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_AddInt, addr::VarTable_AddWord); }
PPC_FUNC(SceneVar_AddFloat) { scene_vars_detail::ToTable(ctx, base, addr::SceneVar_AddFloat, addr::VarTable_AddFloat); }

// The second getters call the first ones.
PPC_FUNC(SceneVar_GetFlagB) {
  Caller call(ctx, base, addr::SceneVar_GetFlagB);
  call.Tail(addr::SceneVar_GetFlag);
}
PPC_FUNC(SceneVar_GetIntB) {
  Caller call(ctx, base, addr::SceneVar_GetIntB);
  call.Tail(addr::SceneVar_GetInt);
}

}  // namespace guest
