// Shaders: a named record with eight texture slots (each holding a texture reference), eight texture matrix
// blocks and eight texture-coordinate animation players, a parameter player and a payload that the shader's
// kind creates, reads, binds and destroys through the kind tables of the game's data. The shader record of
// the game's files is read only inside its record size, and a kind above the five the tables hold is refused
// (no routine is called through a table entry that does not exist).
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/assets/resources/chunk_loaders.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

namespace shader_detail {

// The routine of a shader kind in one of the kind tables.
uint32_t KindRoutine(const uint8_t* base, uint32_t table, uint32_t kind) {
  return vela::Load32(base, GA(table + 4 * kind));
}

// Drops a texture slot's reference; the texture is destroyed on the count's transition from 1 to 0.
void DropTexture(Caller& call, uint8_t* base, uint32_t texture) {
  if (resources::DropReference(base, texture + kTextureCount)) call(addr::Resource_Destroy, {texture});
}

uint32_t PopCount(uint8_t mask) { return uint32_t(__builtin_popcount(mask)); }

// The fixed part of a shader record after its name: kind, flag, parameter clip name, three masks, the named
// textures and clips, the padding and the matrices. False when the record does not hold all of it.
bool HoldsFixedPart(const uint8_t* base, const Record& record, uint32_t after_name) {
  uint32_t p = after_name;
  if (!record.Holds(p, 2)) return false;
  const bool has_clip = vela::Load8(base, p + 1) != 0;
  p += 2;
  if (has_clip) {
    const uint32_t end = record.StringEnd(base, p);
    if (end == 0) return false;
    p = end + 1;
  }
  if (!record.Holds(p, 3)) return false;
  const uint32_t names = PopCount(vela::Load8(base, p)) + PopCount(vela::Load8(base, p + 1));
  const uint32_t matrices = PopCount(vela::Load8(base, p + 2));
  p += 3;
  for (uint32_t i = 0; i < names; ++i) {
    const uint32_t end = record.StringEnd(base, p);
    if (end == 0) return false;
    p = end + 1;
  }
  return record.Holds(AlignUp(p, 4), 48ull * matrices) && AlignUp(p, 4) >= p;
}

}  // namespace shader_detail

uint32_t Shader_Create(Caller& call, uint8_t* base, uint32_t name, uint32_t kind) {
  using namespace shader_detail;
  uint32_t n = 0;
  while (vela::Load8(base, name + n) != 0) ++n;
  const uint32_t s = Allocate(call, base, shader::kSize + n, 19, name);
  if (s == 0) return 0;
  vela::Store32(base, s, shader::kType);
  CopyName(base, s + shader::kName, name);
  vela::Store8(base, s + shader::kKind, uint8_t(kind));
  vela::Store32(base, s + shader::kCount, 1);
  vela::GuestFill(base, s + shader::kNode, 0, shader::kName - shader::kNode);
  vela::Store8(base, s + shader::kPass, 1);
  vela::Store8(base, s + shader::kFlag, 0);
  vela::Store32(base, s + shader::kPayload, 0);
  if ((kind & 0xFF) < kKinds) {
    vela::Store32(base, s + shader::kPayload, call.At(KindRoutine(base, kKindCreate, kind & 0xFF), {s}));
  }
  return s;
}

void Shader_Bind(Caller& call, uint8_t* base, uint32_t s, uint32_t argument) {
  using namespace shader_detail;
  vela::Store32(base, GA(kCurrentShader), s);
  const uint32_t kind = vela::Load8(base, s + shader::kKind);
  if (kind < kKinds) call.At(KindRoutine(base, kKindBind, kind), {vela::Load32(base, s + shader::kPayload), argument});
  vela::Store32(base, GA(kCurrentShader), s);
}

}  // namespace guest::models

namespace guest {

PPC_FUNC(AnimPlayer_SetClip) {
  using namespace models;
  Caller call(ctx, base, addr::AnimPlayer_SetClip);
  const uint32_t p = ctx.r3.u32, clip_record = ctx.r4.u32;
  if (clip_record == 0) return;  // nothing to bind: the player stays as it is
  vela::Store32(base, clip_record + clip::kCount, vela::Load32(base, clip_record + clip::kCount) + 1);
  const uint32_t old = vela::Load32(base, p + player::kClip);
  if (old != 0) {
    if (resources::DropReference(base, old + clip::kCount)) call(addr::AnimClip_Destroy, {old});
  }
  vela::Store32(base, p + player::kClip, clip_record);
  const int32_t capacity = vela::LoadS32(base, p + player::kCapacity);
  const int32_t channels = vela::LoadS32(base, clip_record + clip::kChannels);
  vela::Store32(base, p + player::kActive, uint32_t(capacity < channels ? capacity : channels));
  vela::Store32(base, p + player::kWrapped, 0);
  vela::Store32(base, p + player::kTime, vela::Load32(base, GA(kZero)));
  AnimPlayer_ResetOutputs(base, p);
  call(addr::Pose_ResetKeyCursors, {p});
  AnimPlayer_Evaluate(call, ctx, base, p);
}

// r3 = shader, r4 = the argument its kind's bind routine gets.
PPC_FUNC(Shader_Bind) {
  Caller call(ctx, base, addr::Shader_Bind);
  models::Shader_Bind(call, base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(Shader_Release) {
  using namespace models;
  using namespace models::shader_detail;
  Caller call(ctx, base, addr::Shader_Release);
  const uint32_t s = ctx.r3.u32;
  const uint32_t count = vela::Load32(base, s + shader::kCount);
  vela::Store32(base, s + shader::kCount, count - 1);
  if (count != 1) {
    ctx.r3.u64 = int32_t(count - 1) < 0 ? 1 : 0;
    return;
  }
  resources::LeaveGroup(base, call, s, shader::kNode, shader::kListInGroup, addr::ResourceGroup_RemoveShader);
  for (uint32_t k = 0; k < shader::kSlots; ++k) {
    const uint32_t texture_slot = s + shader::kTextures + 4 * k;
    if (const uint32_t texture = vela::Load32(base, texture_slot); texture != 0) {
      DropTexture(call, base, texture);
      vela::Store32(base, texture_slot, 0);
    }
    const uint32_t matrix_slot = s + shader::kMatrices + 4 * k;
    if (const uint32_t block = vela::Load32(base, matrix_slot); block != 0) {
      Free(call, base, block);
      vela::Store32(base, matrix_slot, 0);
    }
    const uint32_t animation_slot = s + shader::kAnimations + 4 * k;
    if (const uint32_t anim_player = vela::Load32(base, animation_slot); anim_player != 0) {
      call(addr::Pose_Destroy, {anim_player});
      vela::Store32(base, animation_slot, 0);
    }
  }
  if (const uint32_t anim_player = vela::Load32(base, s + shader::kParamPlayer); anim_player != 0) {
    call(addr::Pose_Destroy, {anim_player});
    vela::Store32(base, s + shader::kParamPlayer, 0);
  }
  const uint32_t kind = vela::Load8(base, s + shader::kKind);
  if (kind < kKinds) call.At(KindRoutine(base, kKindDestroy, kind), {vela::Load32(base, s + shader::kPayload)});
  vela::Store32(base, s + shader::kPayload, 0);
  vela::Store32(base, s, 0);
  Free(call, base, s);
  ctx.r3.u64 = 1;
}

PPC_FUNC(Shader_SetAnimSlot) {
  using namespace models;
  Caller call(ctx, base, addr::Shader_SetAnimSlot);
  const uint32_t s = ctx.r3.u32, slot_index = ctx.r4.u32, name = ctx.r5.u32;
  if (slot_index >= shader::kSlots) return;  // a shader has eight slots; another index names none
  const uint32_t slot = s + shader::kAnimations + 4 * slot_index;
  if (name == 0) {
    if (const uint32_t anim_player = vela::Load32(base, slot); anim_player != 0) {
      call(addr::Pose_Destroy, {anim_player});
      vela::Store32(base, slot, 0);
    }
    return;
  }
  const uint32_t clip_record = call(addr::AnimClip_FindByName, {name});
  if (clip_record == 0) return;
  const int32_t channels = vela::LoadS32(base, clip_record + clip::kChannels);
  if (channels != 5) return;
  const uint32_t format = vela::Load32(base, clip_record + clip::kFormat);
  const uint32_t stride = format == 0 ? 4 : format == 1 ? 8 : 0;
  const uint32_t table = clip_record + vela::Load32(base, clip_record + clip::kChannelTable);
  for (uint32_t i = 0; i < 5; ++i) {
    if (vela::Load32(base, table + i * stride) != 1187 + i) return;
  }
  if (const uint32_t anim_player = vela::Load32(base, slot); anim_player != 0) call(addr::Pose_Destroy, {anim_player});
  const uint32_t anim_player = call(addr::Pose_Create, {1, uint32_t(channels)});
  vela::Store32(base, slot, anim_player);
  if (anim_player != 0) call(addr::AnimPlayer_SetClip, {anim_player, clip_record});
}

PPC_FUNC(Shader_Read) {
  using namespace models;
  using namespace models::shader_detail;
  Caller call(ctx, base, addr::Shader_Read);
  const uint32_t group = ctx.r3.u32, cursor_word = ctx.r4.u32;
  const auto [record, name, name_end] = OpenRecord(base, cursor_word, 4);
  const auto skip = [&, end = record.end] {
    vela::Store32(base, cursor_word, end);
    ctx.r3.u64 = 0;
  };
  if (name_end == 0 || !HoldsFixedPart(base, record, name_end + 1)) return skip();
  if (group != 0 && call(addr::ResourceGroup_FindShader, {group, name}) != 0) return skip();
  const uint32_t kind = vela::Load8(base, name_end + 1);
  if (kind >= kKinds) return skip();  // the kind tables hold five kinds

  const uint32_t s = Allocate(call, base, shader::kSize + (name_end - name), 19, name);
  if (s == 0) return skip();
  vela::Store32(base, s, shader::kType);
  vela::Store32(base, s + shader::kCount, 1);
  for (const uint32_t word : {shader::kNode, shader::kNode + 4, shader::kNode + 8}) vela::Store32(base, s + word, 0);
  vela::Store8(base, s + shader::kPass, 1);
  vela::Store8(base, s + shader::kFlag, 0);
  CopyName(base, s + shader::kName, name);
  uint32_t cursor = name_end + 1;
  vela::Store8(base, s + shader::kKind, uint8_t(kind));
  vela::Store32(base, s + shader::kPayload, 0);
  vela::Store32(base, s + shader::kParamPlayer, 0);
  const bool has_clip = vela::Load8(base, cursor + 1) != 0;
  cursor += 2;
  if (has_clip) {
    const uint32_t clip_name = cursor;
    cursor = record.StringEnd(base, clip_name) + 1;
    call(addr::Material_BindAnimation, {s, clip_name});
  }
  const uint8_t texture_mask = vela::Load8(base, cursor), animation_mask = vela::Load8(base, cursor + 1);
  const uint8_t matrix_mask = vela::Load8(base, cursor + 2);
  cursor += 3;
  for (uint32_t k = 0; k < shader::kSlots; ++k) {
    const uint32_t slot = s + shader::kTextures + 4 * k;
    vela::Store32(base, slot, 0);
    if ((texture_mask & (1u << k)) == 0) continue;
    const uint32_t texture_name = cursor;
    cursor = record.StringEnd(base, texture_name) + 1;
    uint32_t texture = call(addr::Resource_FindByName, {texture_name});
    if (texture == 0) {
      // Not loaded yet: a placeholder of that name in the current group, which keeps it.
      texture = call(addr::Texture_CreateNamed, {texture_name});
      if (texture == 0) continue;
      call(addr::Resource_SetParent, {vela::Load32(base, GA(kCurrentGroup)), texture});
      DropTexture(call, base, texture);
    }
    vela::Store32(base, slot, texture);
    vela::Store32(base, texture + kTextureCount, vela::Load32(base, texture + kTextureCount) + 1);
  }
  for (uint32_t k = 0; k < shader::kSlots; ++k) {
    vela::Store32(base, s + shader::kAnimations + 4 * k, 0);
    if ((animation_mask & (1u << k)) == 0) continue;
    const uint32_t clip_name = cursor;
    cursor = record.StringEnd(base, clip_name) + 1;
    call(addr::Shader_SetAnimSlot, {s, k, clip_name});
  }
  cursor = AlignUp(cursor, 4);
  {
    StackFrame<0x50> frame(ctx, base, 64);
    const uint32_t scratch = frame.Local(0);
    for (uint32_t k = 0; k < shader::kSlots; ++k) {
      vela::Store32(base, s + shader::kMatrices + 4 * k, 0);
      if ((matrix_mask & (1u << k)) == 0) continue;
      // Four rows of x, y and z; the fourth lane of each row carries no value and is left zero.
      for (uint32_t row = 0; row < 4; ++row) vela::Store32(base, scratch + 16 * row + 12, 0);
      vela::Store32(base, cursor_word, cursor);
      resources::ChunkReader_ReadMatrix43(base, scratch, cursor_word);
      cursor = vela::Load32(base, cursor_word);
      call(addr::Material_SetStageMatrix, {s, k, scratch});
    }
  }
  vela::Store32(base, cursor_word, cursor);
  const uint32_t payload = call.At(KindRoutine(base, kKindRead, kind), {s, cursor_word});
  vela::Store32(base, s + shader::kPayload, payload);
  call.At(KindRoutine(base, kKindFinish, kind), {payload});
  ctx.r3.u64 = s;
}

}  // namespace guest
