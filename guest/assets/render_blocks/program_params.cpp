// The program parameter objects the stage block's binders fill for drawing: static render resources whose
// constructors lay out texture slot entries, vectors and switches, whose destructor bodies release the
// textures left in their slots, and whose deleting destructors may free them too; and the reset of the
// current render resource and the first four texture stages that their virtual tables name.
#include <cstdint>

#include "guest/assets/render_blocks/program_params.h"
#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

namespace program_params_detail {

using namespace program;
using render_blocks::kOne, render_blocks::kZero;

void FillFloats(uint8_t* base, uint32_t at, uint32_t count, uint32_t constant) {
  const uint32_t bits = vela::Load32(base, GA(constant));
  for (uint32_t i = 0; i < count; ++i) vela::Store32(base, at + 4 * i, bits);
}

// The vtable and flag byte, `slots` empty slot entries (no texture, the word 10, four floats 1).
void ConstructBase(uint8_t* base, uint32_t object, uint32_t vtable, uint32_t slots) {
  vela::Store32(base, object, vtable);
  vela::Store8(base, object + kFlag, 0);
  for (uint32_t j = 0; j < slots; ++j) {
    const uint32_t entry = object + kSlots + kSlotSize * j;
    vela::Store32(base, entry + kSlotKind, 0);
    vela::Store32(base, entry + kSlotTexture, 0);
    vela::Store32(base, entry + kSlotWordA, 0);
    vela::Store32(base, entry + kSlotWordB, 10);
    FillFloats(base, entry + kSlotVector, 4, kOne);
  }
}

void IdentityTransforms(Caller& call, uint32_t object) {
  call(addr::TextureTransform_SetIdentity, {object, 0});
  call(addr::TextureTransform_SetIdentity, {object, 1});
}

// Slot entries `slots` - 1 down to 0: a texture left in a slot has its storage released.
void Destruct(Caller& call, uint8_t* base, uint32_t object, uint32_t vtable, uint32_t slots) {
  vela::Store32(base, object, vtable);
  for (uint32_t j = slots; j-- > 0;) {
    const uint32_t texture = vela::Load32(base, object + kSlots + kSlotSize * j + kSlotTexture);
    if (texture != 0) call(addr::Texture_FreeMemory, {texture});
  }
  vela::Store32(base, object, GA(kRenderResourceVtable));
}

void DeletingDestruct(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t body) {
  Caller call(ctx, base, self);
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  call(body, {object});
  if ((flags & 1) != 0) call(addr::Mem_DeleteObject, {object});
  ctx.r3.u64 = object;
}

// A class of the program objects: its vtable, its slot entries and the runs of constant floats its
// constructor stores after them.
struct Fill {
  uint32_t offset, count, constant;
};
struct ProgramClass {
  uint32_t vtable, slots;
  bool switches;  // the four switch bytes, each 1
  uint32_t fill_count;
  Fill fills[5];
};
constexpr ProgramClass kBlock4Class = {kBlock4Vtable, kBlock4Slots, false, 1, {{kBlock4Vectors, 8, kOne}}};
constexpr ProgramClass kFlagsClass = {kFlagsVtable, kFlagsSlots, true, 5,
                                      {{kFlagsCallerVectors, 8, kOne}, {kFlagsPoint, 4, kZero}, {kFlagsV3, 4, kOne},
                                       {kFlagsV4, 4, kOne}, {kFlagsReference, 1, kOne}}};

void Construct(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const ProgramClass& c) {
  Caller call(ctx, base, self);
  const uint32_t object = ctx.r3.u32;
  ConstructBase(base, object, GA(c.vtable), c.slots);
  for (uint32_t i = 0; i < c.fill_count; ++i) {
    FillFloats(base, object + c.fills[i].offset, c.fills[i].count, c.fills[i].constant);
  }
  if (c.switches) {
    for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, object + kFlagsSwitches + i, 1);
  }
  IdentityTransforms(call, object);
  ctx.r3.u64 = object;
}

void Destruct(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const ProgramClass& c) {
  Caller call(ctx, base, self);
  Destruct(call, base, ctx.r3.u32, GA(c.vtable), c.slots);
}

}  // namespace program_params_detail

PPC_FUNC(RenderTargets_Reset) {
  Caller call(ctx, base, addr::ProgramParamBlock4_Construct);
  call(addr::Render_SetCurrentRenderResource, {0});
  for (uint32_t stage = 0; stage < 4; ++stage) call(addr::Render_UnbindTexture, {stage});
}

}  // namespace render_blocks

PPC_FUNC(ProgramParamBlock4_Construct) {
  using namespace render_blocks::program_params_detail;
  Construct(ctx, base, addr::ProgramParamBlock4_Construct, kBlock4Class);
}

PPC_FUNC(ProgramParamBlock4_Destruct) {
  using namespace render_blocks::program_params_detail;
  Destruct(ctx, base, addr::ProgramParamBlock4_Destruct, kBlock4Class);
}

PPC_FUNC(ProgramParamBlock4_DeletingDestruct) {
  using namespace render_blocks::program_params_detail;
  DeletingDestruct(ctx, base, addr::ProgramParamBlock4_DeletingDestruct, addr::ProgramParamBlock4_Destruct);
}

PPC_FUNC(ProgramParamBlockFlags_Construct) {
  using namespace render_blocks::program_params_detail;
  Construct(ctx, base, addr::ProgramParamBlockFlags_Construct, kFlagsClass);
}

PPC_FUNC(ProgramParamBlockFlags_Destruct) {
  using namespace render_blocks::program_params_detail;
  Destruct(ctx, base, addr::ProgramParamBlockFlags_Destruct, kFlagsClass);
}

PPC_FUNC(ProgramParamBlockFlags_DeletingDestruct) {
  using namespace render_blocks::program_params_detail;
  DeletingDestruct(ctx, base, addr::ProgramParamBlockFlags_DeletingDestruct, addr::ProgramParamBlockFlags_Destruct);
}

}  // namespace guest
