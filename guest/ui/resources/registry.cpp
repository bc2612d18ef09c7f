// A screen set's resource registry: for each resource type 0..5 a map from the hash of a path's file-name
// part to the resource's entry. Entries are loaded on first use into the screen set's heap and live until
// the registry is destroyed; the fonts (types 0 and 1) and textures (type 2) hold a loaded payload.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/resources/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace resource_registry {
namespace {

// UIResourceRegistry: the heap word, then one map per resource type from +28.
constexpr uint32_t kRegistryHeap = 0, kRegistryMaps = 28, kRegistrySize = 52;
constexpr uint32_t kMapTypes = 6;
// UIResource: type, path (99 characters and a NUL), second name (the same), payload.
constexpr uint32_t kEntryType = 0, kEntryPath = 4, kEntrySecondName = 104, kEntryPayload = 204, kEntrySize = 208;
constexpr uint32_t kNameChars = 99;

// Resource types: two font types, textures, and a type whose loader is a stub; the last type with a payload.
constexpr uint32_t kTypeFontA = 0, kTypeFontB = 1, kTypeTexture = 2, kTypeStub = 3;

// The current-heap word, the font loader and the texture loader.
constexpr uint32_t kCurrentHeapWord = 0x83A4EB08u, kFontLoaderWord = 0x848189C8u, kTextureLoaderWord = 0x8481899Cu;

// Allocation tags and lines.
constexpr uint32_t kTagFile = 0x820275E0u, kTagRegistry = 0x820275FCu, kTagEntry = 0x8202768Cu;
constexpr uint32_t kLineRegistry = 33, kLineEntry = 363;

// The type-3 names' formats: the path alone, or the second name and the path.
constexpr uint32_t kFormatPath = 0x82003548u, kFormatNameAndPath = 0x8200DFF8u;
constexpr uint32_t kStubNameBytes = 512;

// The registry's debug messages are logged with the empty text: the sink discards their output, and only
// the values they name are passed on.
constexpr uint32_t kMsgFailure = 0x8200354Bu;

constexpr int32_t kNullEntry = -2;

uint32_t Map(const uint8_t* base, uint32_t registry, uint32_t type) {
  return vela::Load32(base, registry + kRegistryMaps + 4 * type);
}

void Log(Caller& call, uint64_t a = 0, uint64_t b = 0) { call(addr::DebugLogPrintA, {GA(kMsgFailure), a, b}); }

uint32_t PathHash(Caller& call, uint32_t path) { return call(addr::HashName, {call(addr::Text_FileNamePart, {path})}); }

// The bounded copy of the runtime library: at most `chars` characters, the rest of them zero.
void CopyBounded(uint8_t* base, uint32_t to, uint32_t from, uint32_t chars) {
  bool ended = false;
  for (uint32_t i = 0; i < chars; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, from + i);
    ended = ended || c == 0;
    vela::Store8(base, to + i, c);
  }
}

// The pattern of the find-or-create entry points: the entry of the path, or a new one; its payload slot.
uint32_t FindOrCreate(Caller& call, uint32_t registry, uint32_t type, uint32_t path, uint32_t second_name) {
  uint32_t entry = call(addr::UIResourceRegistry_FindByPath, {registry, type, path});
  if (entry == 0) entry = call(addr::UIResourceRegistry_Load, {registry, type, path, second_name});
  return entry == 0 ? 0 : entry + kEntryPayload;
}

}  // namespace
}  // namespace resource_registry

PPC_FUNC(UIResourceRegistry_Create) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResourceRegistry_Create);
  const uint32_t heap = ctx.r3.u32;
  const uint32_t registry =
      call(addr::Mem_AllocTagged, {rr::kRegistrySize, GA(rr::kTagFile), GA(rr::kTagRegistry), rr::kLineRegistry});
  if (registry == 0) {
    rr::Log(call);
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, registry + rr::kRegistryHeap, heap);
  for (uint32_t k = 0; k < rr::kMapTypes; ++k) {
    const uint32_t map = call(addr::IntMap_Create);
    vela::Store32(base, registry + rr::kRegistryMaps + 4 * k, map);
    if (map == 0) rr::Log(call, k);
  }
  ctx.r3.u64 = registry;
}

PPC_FUNC(UIResourceRegistry_FindByHash) {
  Caller call(ctx, base, addr::UIResourceRegistry_FindByHash);
  const uint32_t registry = ctx.r3.u32, type = ctx.r4.u32, hash = ctx.r5.u32;
  // A type without a map of its own (the font index 7) finds nothing.
  if (type >= resource_registry::kMapTypes) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::IntMap_FindValue, {resource_registry::Map(base, registry, type), hash});
}

PPC_FUNC(UIResourceRegistry_FindByPath) {
  Caller call(ctx, base, addr::UIResourceRegistry_FindByPath);
  const uint32_t registry = ctx.r3.u32, type = ctx.r4.u32, path = ctx.r5.u32;
  const uint32_t hash = resource_registry::PathHash(call, path);
  call.Tail(addr::UIResourceRegistry_FindByHash, {registry, type, hash});
}

PPC_FUNC(UIFont_Lookup) {
  Caller call(ctx, base, addr::UIFont_Lookup);
  const uint32_t registry = ctx.r3.u32, hash = ctx.r4.u32, font_type = ctx.r5.u32;
  const uint32_t index = call(addr::UIResource_FontTypeIndex, {font_type});
  const uint32_t entry = call(addr::UIResourceRegistry_FindByHash, {registry, index, hash});
  ctx.r3.u64 = entry == 0 ? 0 : entry + resource_registry::kEntryPayload;
}

PPC_FUNC(UIResource_LoadPayload) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResource_LoadPayload);
  StackFrame<0x60> frame(ctx, base, rr::kStubNameBytes);
  const uint32_t type = ctx.r4.u32, path = ctx.r5.u32, second_name = ctx.r6.u32;
  uint32_t payload = 0;
  if (type == rr::kTypeFontA || type == rr::kTypeFontB) {
    payload = call(addr::FontLoader_Load, {vela::Load32(base, GA(rr::kFontLoaderWord)), path, type});
  } else if (type == rr::kTypeTexture) {
    payload = call(addr::UITextureLoader_Load, {vela::Load32(base, GA(rr::kTextureLoaderWord)), path});
  } else if (type == rr::kTypeStub) {
    const uint32_t name = frame.Local(0);
    if (second_name == 0) {
      call(addr::FormatString, {name, GA(rr::kFormatPath), path});
    } else {
      call(addr::FormatString, {name, GA(rr::kFormatNameAndPath), second_name, path});
    }
    const uint32_t hash = call(addr::HashName, {name});
    payload = call(addr::Stub_ReturnZero, {hash, vela::Load32(base, GA(rr::kCurrentHeapWord))});
  } else {
    rr::Log(call, type);
  }
  ctx.r3.u64 = payload;
}

PPC_FUNC(UIResource_ReleasePayload) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResource_ReleasePayload);
  const uint32_t type = ctx.r3.u32, payload = ctx.r4.u32;
  uint32_t result = 0;
  if (payload == 0) {
    rr::Log(call);
  } else if (type == rr::kTypeFontA || type == rr::kTypeFontB) {
    result = call(addr::FontLoader_Release, {vela::Load32(base, GA(rr::kFontLoaderWord)), payload});
  } else if (type == rr::kTypeTexture) {
    result = call(addr::UITextureLoader_Release, {vela::Load32(base, GA(rr::kTextureLoaderWord)), payload});
  } else if (type != rr::kTypeStub) {
    rr::Log(call, type);
  }
  ctx.r3.u64 = result;
}

PPC_FUNC(UIResource_Free) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResource_Free);
  const uint32_t entry = ctx.r4.u32;
  if (entry == 0) {
    ctx.r3.s64 = rr::kNullEntry;
    return;
  }
  const uint32_t type = vela::Load32(base, entry + rr::kEntryType);
  if (type <= rr::kTypeStub) {
    call(addr::UIResource_ReleasePayload, {type, vela::Load32(base, entry + rr::kEntryPayload)});
  } else {
    rr::Log(call, type);
  }
  call(addr::Mem_FreeTagged, {entry});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIResourceRegistry_Destroy) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResourceRegistry_Destroy);
  const uint32_t registry = ctx.r3.u32;
  for (uint32_t k = 0; k < rr::kMapTypes; ++k) {
    call(addr::IntMap_ClearWith, {rr::Map(base, registry, k), GACode(addr::UIResource_Free)});
  }
  call.Tail(addr::Mem_FreeTagged, {registry});
}

PPC_FUNC(UIResourceRegistry_Load) {
  namespace rr = resource_registry;
  Caller call(ctx, base, addr::UIResourceRegistry_Load);
  const uint32_t registry = ctx.r3.u32, type = ctx.r4.u32, path = ctx.r5.u32, second_name = ctx.r6.u32;
  const uint32_t heap_word = GA(rr::kCurrentHeapWord);
  const uint32_t saved_heap = vela::Load32(base, heap_word);
  vela::Store32(base, heap_word, vela::Load32(base, registry + rr::kRegistryHeap));
  const uint32_t payload = call(addr::UIResource_LoadPayload, {0, type, path, second_name});
  if (payload == 0) rr::Log(call, second_name, path);
  const uint32_t entry =
      call(addr::Mem_AllocTagged, {rr::kEntrySize, GA(rr::kTagFile), GA(rr::kTagEntry), rr::kLineEntry});
  if (entry == 0) {
    rr::Log(call);
    vela::Store32(base, heap_word, saved_heap);
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, entry + rr::kEntryType, type);
  if (type <= rr::kTypeStub) {
    vela::Store32(base, entry + rr::kEntryPayload, payload);
  } else {
    rr::Log(call, type);
  }
  rr::CopyBounded(base, entry + rr::kEntryPath, path, rr::kNameChars);
  vela::Store8(base, entry + rr::kEntryPath + rr::kNameChars, 0);
  if (second_name == 0) {
    vela::Store8(base, entry + rr::kEntrySecondName, 0);
  } else {
    rr::CopyBounded(base, entry + rr::kEntrySecondName, second_name, rr::kNameChars);
    vela::Store8(base, entry + rr::kEntrySecondName + rr::kNameChars, 0);
  }
  // Only types 0..5 have a map; another type's entry is made but found by nothing.
  if (type < rr::kMapTypes) call(addr::IntMap_Insert, {rr::Map(base, registry, type), rr::PathHash(call, path), entry});
  vela::Store32(base, heap_word, saved_heap);
  ctx.r3.u64 = entry;
}

PPC_FUNC(UIResource_FindOrCreate2) {
  Caller call(ctx, base, addr::UIResource_FindOrCreate2);
  ctx.r3.u64 = resource_registry::FindOrCreate(call, ctx.r3.u32, resource_registry::kTypeTexture, ctx.r4.u32,
                                               ctx.r5.u32);
}

PPC_FUNC(UIResource_FindOrCreate3) {
  Caller call(ctx, base, addr::UIResource_FindOrCreate3);
  ctx.r3.u64 = resource_registry::FindOrCreate(call, ctx.r3.u32, resource_registry::kTypeStub, ctx.r4.u32,
                                               ctx.r5.u32);
}

}  // namespace guest
