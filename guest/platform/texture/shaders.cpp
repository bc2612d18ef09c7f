// The game's compiled shaders and the five preset vertex declarations, selected by index with redundant
// changes skipped; vertex shaders 6 to 12 are bound per vertex format and cached, and the declarations made
// for vertex formats live in a small most-recently-used cache.
#include "guest/platform/targets/routines.h"
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_shaders_detail {

using namespace texture;

// Each entry is 8 bytes with the object word at +4. 13 entries take 0x68 bytes, so this table ends
// exactly where the pixel shader table starts.
constexpr uint32_t kVertexShaderTable = 0x83A38C78u;  // 13 entries of {program, object}
constexpr uint32_t kPixelShaderTable = 0x83A38CE0u;   // 42 entries
// Holds the index last selected, not an object address. It is read as signed so that -1 can stand
// for no shader.
constexpr uint32_t kCurrentVertexShader = 0x83A38B40u;
constexpr uint32_t kCurrentPixelShader = 0x83A38E30u;
constexpr uint32_t kVertexDeclPresets = 0x83E5EB08u;
constexpr uint32_t kVertexFormatKey = 0x83E5D920u;
// The 16-byte key that was current when a shader from 6 to 12 was last set, kept apart from the
// current key so that a change of format can be noticed.
constexpr uint32_t kBoundVertexFormatKey = 0x83E5D930u;
// A slot holds the shader object at +0, 0 when free, and the 16-byte format key at +8.
constexpr uint32_t kBoundShaderCache = 0x83E5DB60u;  // 7 records of 16 slots of 24 bytes
// An entry begins with its 16-byte key, and its byte at +18 supplies the stride for shader
// binding.
constexpr uint32_t kVertexDeclCache = 0x83E5EB20u;   // 8 entries of 88 bytes
// One byte per cache entry, holding entry numbers with the most recently used first.
constexpr uint32_t kVertexDeclCacheOrder = 0x83E5EDE0u;
constexpr uint32_t kDeclCacheEntryCount = 0x8201B0D0u;

constexpr uint32_t kFloat3 = 0x002A23B9u, kColour = 0x00182886u, kFloat2 = 0x002C23A5u;
constexpr uint8_t kPosition = 0, kTexCoord = 5, kColourUsage = 10;

struct Element {
  uint16_t offset;
  uint32_t type;
  uint8_t usage, index;
};

// Writes one 12-byte Direct3D element. The stream, the method and the padding byte are 0, so all
// data comes from stream 0.
void PutElement(uint8_t* base, uint32_t at, const Element& e) {
  vela::Store16(base, at, 0);
  vela::Store16(base, at + 2, e.offset);
  vela::Store32(base, at + 4, e.type);
  vela::Store8(base, at + 8, 0);
  vela::Store8(base, at + 9, e.usage);
  vela::Store8(base, at + 10, e.index);
  vela::Store8(base, at + 11, 0);
}

// The end marker is a whole element with stream 0xFF, so a list needs room for one more element
// than it describes.
void PutEnd(uint8_t* base, uint32_t at) {
  vela::Store16(base, at, 0xFF);
  vela::Store16(base, at + 2, 0);
  vela::Store32(base, at + 4, 0xFFFFFFFFu);
  vela::Store32(base, at + 8, 0);
}

bool KeyEquals(const uint8_t* base, uint32_t a, uint32_t b) {
  return vela::Load64(base, a + 8) == vela::Load64(base, b + 8) && vela::Load64(base, a) == vela::Load64(base, b);
}

// The object goes into r4 by hand because the call itself is given only the device.
void SetDevice(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t object, uint32_t from) {
  ctx.r4.u64 = object;
  Caller(ctx, base, from)(routine, {Device(base)});
}

}  // namespace texture_shaders_detail

PPC_FUNC(Shaders_CreateAll) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  const uint32_t self = addr::Shaders_CreateAll;
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t entry = GA(S::kVertexShaderTable) + 8 * i;
    vela::Store32(base, entry + 4, Caller(ctx, base, self)(xg::kCreateVertexShader, {vela::Load32(base, entry)}));
  }
  for (uint32_t i = 0; i < 42; ++i) {
    // The object is stored beside its program, at the +4 word that Render_SelectPixelShader later
    // loads.
    const uint32_t entry = GA(S::kPixelShaderTable) + 8 * i;
    vela::Store32(base, entry + 4, Caller(ctx, base, self)(xg::kCreatePixelShader, {vela::Load32(base, entry)}));
  }
  CallA(ctx, base, addr::VertexDecl_CreatePresets, self);
}

PPC_FUNC(VertexDecl_CreatePresets) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  using S::Element;
  const uint32_t self = addr::VertexDecl_CreatePresets;
  const Element pos{0, S::kFloat3, S::kPosition, 0}, colour{12, S::kColour, S::kColourUsage, 0};
  const Element tc0{16, S::kFloat2, S::kTexCoord, 0}, tc1{24, S::kFloat2, S::kTexCoord, 1};
  const Element tc2{32, S::kFloat2, S::kTexCoord, 2};
  // Offsets are packed: position takes 12 bytes, colour 4 and each coordinate pair 8. The last
  // preset has no colour, so its coordinates start at 12 instead of 16.
  const Element lists[5][4] = {
      {pos, colour},
      {pos, colour, tc0},
      {pos, colour, tc0, tc1},
      {pos, colour, tc0, tc1},
      {pos, {12, S::kFloat2, S::kTexCoord, 0}, {20, S::kFloat2, S::kTexCoord, 1}, {28, S::kFloat2, S::kTexCoord, 2}},
  };
  const uint32_t counts[5] = {2, 3, 4, 5, 4};
  // Six elements of 12 bytes: the longest preset has five, and the end marker follows it.
  StackFrame<0x70> frame(ctx, base, 12 * 6);
  const uint32_t buffer = frame.Local(0);
  for (uint32_t p = 0; p < 5; ++p) {
    // A row holds only four elements. Preset 3 has a count of 5, so i = 4 takes tc2 from outside
    // the table.
    for (uint32_t i = 0; i < counts[p]; ++i) S::PutElement(base, buffer + 12 * i, i < 4 ? lists[p][i] : tc2);
    S::PutEnd(base, buffer + 12 * counts[p]);
    const uint32_t decl = Caller(ctx, base, self)(xg::kCreateVertexDeclaration, {buffer});
    vela::Store32(base, GA(S::kVertexDeclPresets) + 4 * p, decl);
  }
}

// Render_SelectVertexDecl(preset r3 0..4, or -1 for none).
PPC_FUNC(Render_SelectVertexDecl) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  const int32_t index = ctx.r3.s32;
  // Only -1 is treated specially; any other index goes straight into the table address, so the
  // caller must keep it within 0 to 4.
  const uint32_t decl = index == -1 ? 0 : vela::Load32(base, GA(S::kVertexDeclPresets) + 4 * uint32_t(index));
  S::SetDevice(ctx, base, xg::kSetVertexDeclaration, decl, addr::Render_SelectVertexDecl);
}

// Clears the device's declaration and records the key. No shader is bound here; that happens when
// Render_SelectVertexShader is next called with an index from 6 to 12.
PPC_FUNC(Render_SetVertexFormatKey) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  // The key address must be read before r3 is reused for the -1 argument.
  const uint32_t key = ctx.r3.u32;
  ctx.r3.s64 = -1;
  CallA(ctx, base, addr::Render_SelectVertexDecl, addr::Render_SetVertexFormatKey);
  vela::GuestCopy(base, GA(S::kVertexFormatKey), key, 16);
}

// Render_SelectVertexShader(index r3 0..12, or -1 for none).
PPC_FUNC(Render_SelectVertexShader) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  const int32_t index = ctx.r3.s32;
  const uint32_t self = addr::Render_SelectVertexShader;
  const uint32_t current = GA(S::kCurrentVertexShader);
  const uint32_t key = GA(S::kVertexFormatKey), bound_key = GA(S::kBoundVertexFormatKey);
  // These shaders do not depend on the vertex format, so the index alone decides whether the call
  // is redundant. The bound key is left untouched.
  if (index < 6 || index > 12) {
    if (index == vela::LoadS32(base, current)) return;
    const uint32_t shader =
        index == -1 ? 0 : vela::Load32(base, GA(S::kVertexShaderTable) + 8 * uint32_t(index) + 4);
    S::SetDevice(ctx, base, xg::kSetVertexShader, shader, self);
    vela::Store32(base, current, uint32_t(index));
    return;
  }
  // The same index under another format key needs a different bound shader, so both must match
  // before the call can be skipped.
  if (index == vela::LoadS32(base, current) && S::KeyEquals(base, bound_key, key)) return;

  // A record is 16 slots of 24 bytes, 384 in all; index 8 starts 768 bytes into the cache.
  const uint32_t record = GA(S::kBoundShaderCache) + 384 * uint32_t(index - 6);
  uint32_t slot = 0;
  bool build = true;
  uint32_t s = 0;
  // Slots fill from the front, so the first one without an object ends the search and is the one
  // to build in. Reaching 16 means neither a match nor a free slot was found.
  for (; s < 16; ++s) {
    slot = record + 24 * s;
    if (vela::Load32(base, slot) == 0) break;
    if (vela::Load64(base, slot + 8) == vela::Load64(base, key) &&
        vela::Load64(base, slot + 16) == vela::Load64(base, key + 8)) {
      build = false;
      break;
    }
  }
  if (s == 16) {
    // Full: the oldest binding goes, the others move down, the new one takes the last slot.
    const uint32_t oldest = vela::Load32(base, record);
    if (oldest != 0) Caller(ctx, base, self)(xg::kRelease, {oldest});
    // 360 bytes are slots 1 to 15. Slots stay in order of creation and a hit does not move one, so
    // eviction goes by age, not by use.
    vela::GuestCopy(base, record, record + 24, 360);
    slot = record + 24 * 15;
    vela::GuestFill(base, slot, 0, 24);
  }
  if (build) {
    StackFrame<0x70> frame(ctx, base, 16);
    const uint32_t program = vela::Load32(base, GA(S::kVertexShaderTable) + 8 * uint32_t(index));
    // Each slot gets its own shader object, since the binding below ties it to one declaration.
    vela::Store32(base, slot, Caller(ctx, base, self)(xg::kCreateVertexShader, {program}));
    vela::Store64(base, slot + 8, vela::Load64(base, key));
    vela::Store64(base, slot + 16, vela::Load64(base, key + 8));
    const uint32_t entry = Caller(ctx, base, self)(addr::VertexDeclCache_Find, {key});
    const uint32_t decl_word = frame.Local(0), stride_word = frame.Local(4);
    vela::Store32(base, decl_word, 0);
    Caller(ctx, base, self)(kDeclFromCacheEntry, {entry, decl_word});
    const uint32_t decl = vela::Load32(base, decl_word);
    // The binding call takes the address of a stride word, so the byte is widened into the frame
    // first.
    vela::Store32(base, stride_word, vela::Load8(base, entry + 18));
    ctx.r3.u64 = vela::Load32(base, slot);
    ctx.r4.u64 = 0;
    ctx.r5.u64 = decl;
    ctx.r6.u64 = stride_word;
    ctx.r7.u64 = 0;
    CallA(ctx, base, xg::kBindShaderToDeclaration, self);
    // The declaration is needed only for the binding, so its reference is dropped here.
    Caller(ctx, base, self)(xg::kRelease, {decl});
    // If creation failed, the device and the current index stay as they were, and the slot still
    // counts as free for a later attempt.
    if (vela::Load32(base, slot) == 0) return;
  }
  S::SetDevice(ctx, base, xg::kSetVertexShader, vela::Load32(base, slot), self);
  vela::GuestCopy(base, bound_key, key, 16);
  vela::Store32(base, current, uint32_t(index));
}

// VertexDeclCache_Find(key r3) -> r3 the cache entry for the key, found or built.
PPC_FUNC(VertexDeclCache_Find) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  const uint32_t key = ctx.r3.u32;
  const uint32_t self = addr::VertexDeclCache_Find;
  // The arrays hold eight entries; the count word is taken as it stands, as the game does, so a larger count
  // walks the order bytes and entries after them.
  const int32_t count = vela::LoadS32(base, GA(S::kDeclCacheEntryCount));
  const uint32_t order = GA(S::kVertexDeclCacheOrder), cache = GA(S::kVertexDeclCache);
  auto build = [&](uint32_t entry) { Caller(ctx, base, self)(addr::VertexDeclCache_BuildEntry, {entry, key}); };
  // Moves the order byte at p to the front and shifts those before it back by one: 3, 0, 5 with p
  // = 2 becomes 5, 3, 0. The entries themselves stay in place.
  auto to_front = [&](int32_t p) {
    const uint8_t e = vela::Load8(base, order + uint32_t(p));
    for (int32_t j = p; j > 0; --j) vela::Store8(base, order + uint32_t(j), vela::Load8(base, order + uint32_t(j - 1)));
    vela::Store8(base, order, e);
    return cache + 88u * e;
  };
  for (int32_t p = 0; p < count; ++p) {
    const uint32_t entry = cache + 88u * vela::Load8(base, order + uint32_t(p));
    if (S::KeyEquals(base, entry, key)) {
      ctx.r3.u64 = to_front(p);
      return;
    }
    // Zero in the first eight bytes marks an unused entry, which is built at once without looking
    // at those later in the order.
    if (vela::Load64(base, entry) == 0) {
      build(entry);
      ctx.r3.u64 = to_front(p);
      return;
    }
  }
  // Full: the least recently used entry is rebuilt for the key.
  const uint32_t entry = to_front(count - 1);
  // The entry is overwritten in place, so an address returned earlier for it now describes the new
  // key.
  build(entry);
  // Set last, because the build call uses r3 for its own argument.
  ctx.r3.u64 = entry;
}

// Pixel shaders have no format variants, so comparing the index is enough; -1 sets no shader.
PPC_FUNC(Render_SelectPixelShader) {
  using namespace texture;
  namespace S = texture_shaders_detail;
  const int32_t index = ctx.r3.s32;
  const uint32_t current = GA(S::kCurrentPixelShader);
  if (index == vela::LoadS32(base, current)) return;
  const uint32_t shader = index == -1 ? 0 : vela::Load32(base, GA(S::kPixelShaderTable) + 8 * uint32_t(index) + 4);
  S::SetDevice(ctx, base, xg::kSetPixelShader, shader, addr::Render_SelectPixelShader);
  vela::Store32(base, current, uint32_t(index));
}

}  // namespace guest
