// The global instances of render materials 11 and 12: their constructors (the values each stores, then the
// two identity texture transforms through the platform layer), their destructors (the device memory of the
// textures held in their slots released from the last slot to the first, then the render resource base
// class's virtual table), and the deleting destructors that free the record when bit 0 of the flags asks.
#include <cstdint>

#include "guest/assets/shaders/render_material_records.h"
#include "guest/assets/shaders/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace render_materials_detail {

using namespace shaders::render_material;

// What the two classes differ in: their virtual table, how many default slots they have, and the fields
// after the slots.
struct MaterialClass {
  uint32_t self_construct, self_destruct;
  uint32_t vtable;
  uint32_t default_slots;  // slots 0 .. default_slots - 1 get the default slot record
  uint32_t owned_slots;    // slots whose texture the destructor releases
  void (*fields)(uint8_t* base, uint32_t record);
};

void StoreFloats(uint8_t* base, uint32_t at, uint32_t count, uint32_t bits) {
  for (uint32_t i = 0; i < count; ++i) vela::Store32(base, at + 4 * i, bits);
}

void Fields11(uint8_t* base, uint32_t r) {
  const uint32_t one = vela::Load32(base, GA(kOne)), zero = vela::Load32(base, GA(kZero));
  StoreFloats(base, r + 232, 8, one);
  StoreFloats(base, r + 264, 4, zero);
  StoreFloats(base, r + 280, 4, one);
}

void Fields12(uint8_t* base, uint32_t r) {
  const uint32_t one = vela::Load32(base, GA(kOne)), zero = vela::Load32(base, GA(kZero));
  // Slot 6 is only partly set: its kind, texture, two parameters and the first float.
  vela::Store32(base, r + SlotAt(6) + kSlotKind, 3);
  vela::Store32(base, r + SlotAt(6) + kSlotTexture, 0);
  vela::Store32(base, r + SlotAt(6) + kSlotFirst, 0);
  vela::Store32(base, r + SlotAt(6) + kSlotSecond, kDefaultSecond);
  vela::Store32(base, r + SlotAt(6) + kSlotVector, one);
  StoreFloats(base, r + 300, 4, one);
  StoreFloats(base, r + 316, 8, zero);
  vela::Store32(base, r + 348, 0);
  vela::Store32(base, r + 352, vela::Load32(base, GA(kMaterial12Scalar)));
  vela::Store8(base, r + 356, 0);
  vela::Store8(base, r + 357, 0);
}

constexpr MaterialClass kMaterial11{addr::RenderMaterial11_Construct, addr::RenderMaterial11_Destruct,
                                    kVtable11, 5, 5, &Fields11};
constexpr MaterialClass kMaterial12{addr::RenderMaterial12_Construct, addr::RenderMaterial12_Destruct,
                                    kVtable12, 6, 7, &Fields12};

void Construct(vela::PPCContext& ctx, uint8_t* base, const MaterialClass& c) {
  Caller call(ctx, base, c.self_construct);
  const uint32_t r = ctx.r3.u32;
  const uint32_t one = vela::Load32(base, GA(kOne));
  vela::Store32(base, r + kVtableWord, GA(c.vtable));
  vela::Store8(base, r + kFlagByte, 0);
  for (uint32_t k = 0; k < c.default_slots; ++k) {
    const uint32_t s = r + SlotAt(k);
    vela::Store32(base, s + kSlotKind, 0);
    vela::Store32(base, s + kSlotTexture, 0);
    vela::Store32(base, s + kSlotFirst, 0);
    vela::Store32(base, s + kSlotSecond, kDefaultSecond);
    StoreFloats(base, s + kSlotVector, 4, one);
  }
  c.fields(base, r);
  call(addr::TextureTransform_SetIdentity, {r, 0});
  call(addr::TextureTransform_SetIdentity, {r, 1});
  ctx.r3.u64 = r;
}

void Destruct(vela::PPCContext& ctx, uint8_t* base, const MaterialClass& c) {
  Caller call(ctx, base, c.self_destruct);
  const uint32_t r = ctx.r3.u32;
  vela::Store32(base, r + kVtableWord, GA(c.vtable));
  // The material owns the device memory of the textures in its slots; the words themselves stay.
  for (uint32_t k = c.owned_slots; k-- > 0;) {
    const uint32_t texture = vela::Load32(base, r + SlotAt(k) + kSlotTexture);
    if (texture != 0) call(addr::Texture_FreeMemory, {texture});
  }
  vela::Store32(base, r + kVtableWord, GA(kBaseVtable));
}

void DeletingDestruct(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t destruct) {
  Caller call(ctx, base, self);
  const uint32_t r = ctx.r3.u32, flags = ctx.r4.u32;
  call(destruct, {r});
  if ((flags & 1u) != 0) call(addr::Mem_DeleteObject, {r});
  ctx.r3.u64 = r;
}

}  // namespace render_materials_detail

PPC_FUNC(RenderMaterial11_Construct) { render_materials_detail::Construct(ctx, base, render_materials_detail::kMaterial11); }
PPC_FUNC(RenderMaterial11_Destruct) { render_materials_detail::Destruct(ctx, base, render_materials_detail::kMaterial11); }
PPC_FUNC(RenderMaterial11_DeletingDestruct) {
  render_materials_detail::DeletingDestruct(ctx, base, addr::RenderMaterial11_DeletingDestruct,
                                            addr::RenderMaterial11_Destruct);
}
PPC_FUNC(RenderMaterial12_Construct) { render_materials_detail::Construct(ctx, base, render_materials_detail::kMaterial12); }
PPC_FUNC(RenderMaterial12_Destruct) { render_materials_detail::Destruct(ctx, base, render_materials_detail::kMaterial12); }
PPC_FUNC(RenderMaterial12_DeletingDestruct) {
  render_materials_detail::DeletingDestruct(ctx, base, addr::RenderMaterial12_DeletingDestruct,
                                            addr::RenderMaterial12_Destruct);
}

}  // namespace guest
