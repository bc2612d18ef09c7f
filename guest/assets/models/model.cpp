// Models: a list of parts, each a shader (holding a reference) and a mesh, with bounds, a scale, two optional
// meshes and optional extra geometry. The model record of the game's files is read only inside its size: a
// negative part count, or part names that run past the record, leave it unread. Drawing goes part by part
// through the parts whose shader has the pass asked for.
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace model_detail {

using namespace models;

// The fixed words after the name: part count, four header words, V0, V1 to V3 (three floats each), scale.
inline constexpr uint32_t kFixedPart = 4 + 16 + 16 + 36 + 4;

uint32_t PartShader(const uint8_t* base, uint32_t m, uint32_t i) {
  return vela::Load32(base, m + model::kPartTable + 8 * i);
}

bool HasPass(const uint8_t* base, uint32_t s, uint32_t pass) {
  return s != 0 && vela::Load8(base, s + shader::kPass) == pass;
}

}  // namespace model_detail

PPC_FUNC(Model_Read) {
  using namespace model_detail;
  Caller call(ctx, base, addr::Model_Read);
  const uint32_t group = ctx.r3.u32, cursor_word = ctx.r4.u32;
  const auto [record, name, name_end] = OpenRecord(base, cursor_word, 4);
  const auto skip = [&, end = record.end] {
    vela::Store32(base, cursor_word, end);
    ctx.r3.u64 = 0;
  };
  if (name_end == 0) return skip();
  if (group != 0 && call(addr::ResourceGroup_FindModel, {group, name}) != 0) return skip();
  uint32_t cursor = AlignUp(name_end + 1, 4);
  if (cursor < name_end || !record.Holds(cursor, kFixedPart)) return skip();
  const int32_t parts = vela::LoadS32(base, cursor);
  // Every part names its shader inside the record, and the three flag bytes follow the names.
  if (parts < 0 || uint32_t(parts) > record.end - cursor) return skip();
  uint32_t names_end = cursor + kFixedPart;
  for (int32_t i = 0; i < parts; ++i) {
    const uint32_t end = record.StringEnd(base, names_end);
    if (end == 0) return skip();
    names_end = end + 1;
  }
  if (!record.Holds(names_end, 3)) return skip();

  const uint32_t count = uint32_t(parts);
  const uint32_t m = Allocate(call, base, model::kBaseSize + 8 * count + (name_end - name), 4, name);
  if (m == 0) return skip();
  const uint32_t stored_name = m + model::kPartTable + 8 + 8 * count;
  vela::Store32(base, m, model::kType);
  vela::Store32(base, m + model::kCount, 1);
  for (const uint32_t word : {model::kNode, model::kNode + 4, model::kNode + 8}) vela::Store32(base, m + word, 0);
  vela::Store32(base, m + model::kNamePointer, stored_name);
  vela::Store32(base, m + model::kParts, count);
  CopyName(base, stored_name, name);
  cursor += 4;
  for (const uint32_t field : {model::kWord3, model::kWord4, model::kWord5, model::kWord6}) {
    vela::Store32(base, m + field, vela::Load32(base, cursor));
    cursor += 4;
  }
  vela::Store32(base, m + model::kSource, 0);
  vela::GuestCopy(base, m + model::kV0, cursor, 16);
  cursor += 16;
  const uint32_t w = vela::Load32(base, m + model::kV0 + 12);
  for (uint32_t v = 1; v <= 3; ++v) {
    vela::GuestCopy(base, m + model::kV0 + 16 * v, cursor, 12);
    vela::Store32(base, m + model::kV0 + 16 * v + 12, w);
    cursor += 12;
  }
  vela::Store32(base, m + model::kScale, vela::Load32(base, cursor));
  cursor += 4;

  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t shader_name = cursor;
    cursor = record.StringEnd(base, shader_name) + 1;
    uint32_t s = call(addr::Material_FindByName, {shader_name});
    if (s == 0) {
      // Named before its own chunk: made with kind 0 and kept by the current group.
      s = Shader_Create(call, base, shader_name, 0);
      if (s != 0) {
        call(addr::Material_SetParent, {vela::Load32(base, GA(kCurrentGroup)), s});
        call(addr::Shader_Release, {s});
      }
    }
    if (s != 0) vela::Store32(base, s + shader::kCount, vela::Load32(base, s + shader::kCount) + 1);
    vela::Store32(base, m + model::kPartTable + 8 * i, s);
  }
  const uint8_t flags[3] = {vela::Load8(base, cursor), vela::Load8(base, cursor + 1), vela::Load8(base, cursor + 2)};
  vela::Store32(base, cursor_word, AlignUp(cursor + 3, 4));
  for (uint32_t i = 0; i < count; ++i) {
    vela::Store32(base, m + model::kPartTable + 8 * i + 4, call(addr::MeshChunk_Load, {cursor_word, stored_name}));
  }
  vela::Store32(base, m + model::kMeshA, flags[0] != 0 ? call(addr::MeshChunk_Load, {cursor_word, stored_name}) : 0);
  vela::Store32(base, m + model::kMeshB, flags[1] != 0 ? call(addr::MeshChunk_Load, {cursor_word, stored_name}) : 0);
  vela::Store32(base, m + model::kExtra,
                flags[2] != 0 ? ExtraGeometry_Read(call, base, cursor_word, stored_name, record.end) : 0);
  ctx.r3.u64 = m;
}

PPC_FUNC(Model_HasPass) {
  using namespace model_detail;
  const uint32_t m = ctx.r3.u32, pass = ctx.r4.u32;
  const int32_t parts = vela::LoadS32(base, m + model::kParts);
  uint32_t found = 0;
  for (int32_t i = 0; i < parts && found == 0; ++i) found = HasPass(base, PartShader(base, m, uint32_t(i)), pass);
  ctx.r3.u64 = found;
}

PPC_FUNC(Model_DrawPass) {
  using namespace model_detail;
  Caller call(ctx, base, addr::Model_DrawPass);
  const uint32_t m = ctx.r3.u32, pass = ctx.r4.u32, palette = ctx.r5.u32, transform = ctx.r6.u32;
  const int32_t parts = vela::LoadS32(base, m + model::kParts);
  for (int32_t i = 0; i < parts; ++i) {
    const uint32_t s = PartShader(base, m, uint32_t(i));
    if (!HasPass(base, s, pass)) continue;
    call(addr::Shader_Bind, {s, transform});
    call(addr::Mesh_Draw, {vela::Load32(base, m + model::kPartTable + 8 * uint32_t(i) + 4), palette});
    vela::Store32(base, GA(kCurrentShader), 0);
    const uint32_t kind = vela::Load8(base, s + shader::kKind);
    if (kind < kKinds) {
      call.At(vela::Load32(base, GA(kKindUnbind + 4 * kind)), {vela::Load32(base, s + shader::kPayload), transform});
    }
  }
}

}  // namespace guest
