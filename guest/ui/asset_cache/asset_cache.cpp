// The cache's get-or-load entry point and the map slot of an asset kind.
#include "guest/core/call.h"
#include "guest/ui/asset_cache/asset_cache.h"
#include "guest/ui/asset_cache/routines.h"

namespace guest {

PPC_FUNC(UIAssetCache_KindSlot) {
  namespace ac = asset_cache;
  const uint32_t kind = ctx.r3.u32;
  ctx.r3.u64 = kind == 0 ? ac::kFontSlot : kind == 1 ? ac::kSecondFontSlot : ac::kOtherAssetsSlot;
}

// (cache, name, second name or 0, kind) -> the address of the entry's asset word, the entry found or loaded;
// 0 when no entry could be found or made.
PPC_FUNC(UIAssetCache_GetOrLoad) {
  Caller call(ctx, base, addr::UIAssetCache_GetOrLoad);
  const uint32_t cache = ctx.r3.u32, name = ctx.r4.u32, second = ctx.r5.u32;
  const uint32_t slot = call(addr::UIAssetCache_KindSlot, {ctx.r6.u64});
  uint32_t entry = call(addr::UIAssetCache_Find, {cache, slot, name, second});
  if (entry == 0) entry = call(addr::UIAssetCache_Load, {cache, slot, name, second});
  ctx.r3.u64 = entry == 0 ? 0 : entry + asset_cache::kEntryAsset;
}

}  // namespace guest
