// The stage block's program binding: a binder copies the block's vectors and the caller's into the program
// parameter object its drawing program reads, fills the object's texture slot entries from the owner
// shader's textures and sets the filter and address state of each texture stage it binds.
#include <cstdint>

#include "guest/assets/render_blocks/program_params.h"
#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {
namespace render_blocks {

namespace program_binding_detail {

using namespace program;

void CopyWords(uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::Store32(base, to + 4 * i, vela::Load32(base, from + 4 * i));
}

// The device header of the owner's texture slot k (the texture record + 4), or 0 for an empty slot. A block
// without owner has no textures to bind.
uint32_t OwnerTexture(uint8_t* base, uint32_t block, uint32_t k) {
  const uint32_t owner = vela::Load32(base, block + stage::kOwner);
  if (owner == 0) return 0;
  const uint32_t texture = vela::Load32(base, owner + kShaderTextures + 4 * k);
  return texture != 0 ? texture + 4 : 0;
}

// Device stage d from stage record `record`: the three filter selections, then the U and V clamp codes (the
// W code is not used).
void SetUpStage(Caller& call, uint8_t* base, uint32_t d, uint32_t record) {
  const uint32_t f1 = call(addr::TexFilter_FromStored, {vela::Load8(base, record + stage::kFilter1)});
  const uint32_t f2 = call(addr::TexFilter_FromStored, {vela::Load8(base, record + stage::kFilter2)});
  const uint32_t f3 = call(addr::TexFilter_FromStored, {vela::Load8(base, record + stage::kFilter3)});
  call(addr::Render_SetTextureFilterEx, {d, f1, f2, f3});
  const uint32_t u = call(addr::TexAddress_FromStored, {vela::Load8(base, record + stage::kWrapU)});
  const uint32_t v = call(addr::TexAddress_FromStored, {vela::Load8(base, record + stage::kWrapV)});
  call(addr::Render_SetTextureAddressMode, {d, u, v});
}

// Entry j of the object bound to device header h: kind 2 and h, and the entry's two further words when it
// has them (has_words false leaves them as they were).
void BindEntry(uint8_t* base, uint32_t object, uint32_t j, uint32_t h, bool has_words, uint32_t a, uint32_t b) {
  const uint32_t entry = object + kSlots + kSlotSize * j;
  vela::Store32(base, entry + kSlotKind, kKindTexture);
  vela::Store32(base, entry + kSlotTexture, h);
  if (has_words) {
    vela::Store32(base, entry + kSlotWordA, a);
    vela::Store32(base, entry + kSlotWordB, b);
  }
}

void ClearEntry(uint8_t* base, uint32_t object, uint32_t j) {
  const uint32_t entry = object + kSlots + kSlotSize * j;
  vela::Store32(base, entry + kSlotKind, 0);
  vela::Store32(base, entry + kSlotTexture, 0);
}

// The further words of stage k in the objects of the four- and five-texture programs.
struct SlotWords {
  bool has;
  uint32_t a, b;
};
constexpr SlotWords kBlock4Words[] = {{true, 0, 10}, {true, 1, 12}, {false, 0, 0}, {false, 0, 0}};
constexpr SlotWords kBlock5Words[] = {{true, 1, 12}, {true, 1, 12}, {true, 1, 12}, {true, 1, 12}, {true, 0, 10}};

template <size_t N>
void BindStages(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t object_a, uint32_t v3_at,
                uint32_t caller_at, const SlotWords (&words)[N]) {
  Caller call(ctx, base, self);
  const uint32_t block = ctx.r3.u32, vector = ctx.r7.u32, object = GA(object_a);
  CopyWords(base, object + v3_at, block + stage::kV3, 4);
  CopyWords(base, object + caller_at, vector, 4);
  vela::Store8(base, object + kFlag, 0);
  for (uint32_t k = 0; k < N; ++k) {
    const uint32_t h = OwnerTexture(base, block, k);
    if (h == 0) {
      ClearEntry(base, object, k);
      continue;
    }
    BindEntry(base, object, k, h, words[k].has, words[k].a, words[k].b);
    SetUpStage(call, base, k, block + stage::kRecords + stage::kRecordSize * k);
  }
}

}  // namespace program_binding_detail

}  // namespace render_blocks

PPC_FUNC(StageBlock_BindProgram4) {
  using namespace render_blocks::program_binding_detail;
  BindStages(ctx, base, addr::StageBlock_BindProgram4, kBlock4, kBlock4V3, kBlock4Caller, kBlock4Words);
}

PPC_FUNC(StageBlock_BindProgram5) {
  using namespace render_blocks::program_binding_detail;
  BindStages(ctx, base, addr::StageBlock_BindProgram5, kBlock5, kBlock5V3, kBlock5Caller, kBlock5Words);
}

// Slots 0 to 3 take the stage records in order, each switched-on slot the next one; the device stage is the
// slot. The object keeps the switches in the order slot 0, 1, 3, 2.
PPC_FUNC(StageBlock_BindProgramFlags) {
  using namespace render_blocks::program_binding_detail;
  Caller call(ctx, base, addr::StageBlock_BindProgramFlags);
  const uint32_t block = ctx.r3.u32, p = ctx.r5.u32, q = ctx.r6.u32, r4 = ctx.r7.u32;
  const uint8_t s0 = uint8_t(ctx.r8.u32), s1 = uint8_t(ctx.r9.u32), s3 = uint8_t(ctx.r10.u32);
  const uint8_t s2 = uint8_t(vela::Load32(base, ctx.r1.u32 + 0x54));
  const uint32_t object = GA(kBlockFlags);
  CopyWords(base, object + kFlagsVector, r4, 4);
  CopyWords(base, object + kFlagsSecond, q, 3);
  CopyWords(base, object + kFlagsPoint, p, 3);
  CopyWords(base, object + kFlagsV3, block + render_blocks::stage::kV3, 4);
  CopyWords(base, object + kFlagsV4, block + render_blocks::stage::kV4, 4);
  const uint8_t stored[] = {s0, s1, s3, s2};
  for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, object + kFlagsSwitches + i, stored[i]);
  vela::Store32(base, object + kFlagsReference, vela::Load32(base, block + render_blocks::stage::kReference));
  vela::Store8(base, object + kFlag, 0);
  const uint8_t switches[] = {s0, s1, s2, s3};
  uint32_t k = 0;
  for (uint32_t j = 0; j < 4; ++j) {
    if (switches[j] == 0) {
      ClearEntry(base, object, j);
      continue;
    }
    const uint32_t h = OwnerTexture(base, block, k);
    if (h == 0) {
      ClearEntry(base, object, j);
    } else {
      BindEntry(base, object, j, h, true, j == 0 ? 0 : 1, j == 0 ? 10 : 12);
      SetUpStage(call, base, j, block + render_blocks::stage::kRecords + render_blocks::stage::kRecordSize * k);
    }
    ++k;
  }
}

}  // namespace guest
