// The resource tree: groups of five intrusive lists {first, last, count} whose nodes {next, previous, owning
// list} sit inside the records. A group's list holds one reference on each member; a record is destroyed only
// when its count goes from exactly 1 to 0, so an extra release leaves a stale negative count and destroys
// nothing twice. Names compare ASCII case-insensitively ('A'..'Z' fold, other bytes as they are).
#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace resource_tree_detail {

using namespace resources;

// One of the in-group searches: the list inside the group, the node inside the record, and where the
// record keeps its name (inline, or through a pointer).
struct ListSearch {
  uint32_t list;
  uint32_t node;
  uint32_t name;
  bool name_by_pointer;
};
constexpr ListSearch kTextureSearch{kTextureList, kTextureNode, kTextureName, false};
constexpr ListSearch kShaderSearch{kShaderList, kShaderNode, kShaderName, false};
constexpr ListSearch kModelSearch{kModelList, kMemberNode, kModelNamePointer, true};

uint8_t Fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c; }

bool SameName(const uint8_t* base, uint32_t wanted, uint32_t stored) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t a = Fold(vela::Load8(base, wanted + i)), b = Fold(vela::Load8(base, stored + i));
    if (a != b) return false;
    if (a == 0) return true;
  }
}

uint32_t Search(const uint8_t* base, uint32_t group, uint32_t name, const ListSearch& search) {
  // A group of 0 (a tree not started yet) holds nothing.
  if (group == 0) return 0;
  for (uint32_t node = vela::Load32(base, group + search.list); node != 0; node = vela::Load32(base, node)) {
    const uint32_t record = node - search.node;
    const uint32_t stored =
        search.name_by_pointer ? vela::Load32(base, record + search.name) : record + search.name;
    if (SameName(base, name, stored)) return record;
  }
  return 0;
}

// The look-up by name: the hook when one is set (its result, whatever it is), else the current group, then
// the root group when that is another group.
uint32_t FindByName(vela::PPCContext& ctx, uint8_t* base, Caller& call, uint32_t hook_word, uint32_t finder) {
  const uint32_t name = ctx.r3.u32;
  const uint32_t hook = vela::Load32(base, GA(hook_word));
  if (hook != 0) return call.At(hook, {name});
  const uint32_t current = vela::Load32(base, GA(kCurrentGroup)), root = vela::Load32(base, GA(kRootGroup));
  uint32_t found = call(finder, {current, name});
  if (found == 0 && current != root) found = call(finder, {root, name});
  return found;
}

// The record's group from its owning-list word, or 0 when it is in no list.
uint32_t ParentOf(const uint8_t* base, uint32_t owner_word, uint32_t list) {
  const uint32_t owner = vela::Load32(base, owner_word);
  return owner == 0 ? 0 : owner - list;
}

void FreeRecord(uint8_t* base, Caller& call, uint32_t record) {
  const uint32_t allocator = vela::Load32(base, GA(kResourceAllocator));
  call.At(vela::Load32(base, allocator + 4), {record});
}

}  // namespace resource_tree_detail

PPC_FUNC(ResList_PushBack) {
  using namespace resources;
  const uint32_t list = ctx.r3.u32, node = ctx.r4.u32;
  if (vela::Load32(base, node + kNodeOwner) != 0) return;  // a node is never in two lists
  vela::Store32(base, node + kNodeOwner, list);
  vela::Store32(base, list + kListCount, vela::Load32(base, list + kListCount) + 1);
  const uint32_t last = vela::Load32(base, list + kListLast);
  if (last != 0) {
    vela::Store32(base, last + kNodeNext, node);
    vela::Store32(base, node + kNodePrevious, last);
  } else {
    vela::Store32(base, list + kListFirst, node);
  }
  vela::Store32(base, list + kListLast, node);
}

PPC_FUNC(ResourceList_Remove) {
  using namespace resources;
  const uint32_t node = ctx.r3.u32;
  const uint32_t list = vela::Load32(base, node + kNodeOwner);
  if (list == 0) return;
  const uint32_t next = vela::Load32(base, node + kNodeNext), previous = vela::Load32(base, node + kNodePrevious);
  vela::Store32(base, previous != 0 ? previous + kNodeNext : list + kListFirst, next);
  vela::Store32(base, next != 0 ? next + kNodePrevious : list + kListLast, previous);
  vela::Store32(base, list + kListCount, vela::Load32(base, list + kListCount) - 1);
  for (const uint32_t word : {kNodeNext, kNodePrevious, kNodeOwner}) vela::Store32(base, node + word, 0);
}

PPC_FUNC(Resource_Destroy) {
  using namespace resources;
  using namespace resource_tree_detail;
  Caller call(ctx, base, addr::Resource_Destroy);
  const uint32_t texture = ctx.r3.u32;
  const uint32_t owner = vela::Load32(base, texture + kTextureNode + kNodeOwner);
  // Still linked (a holder outside the group dropped the last reference): leave the group first. The count
  // is 0 already, so that release takes it to -1 and destroys nothing again.
  if (owner != 0 && owner != kTextureList) call(addr::Resource_RemoveChild, {owner - kTextureList, texture});
  call(addr::Texture_FreeMemory, {texture + kTextureHeader});
  vela::Store32(base, texture + kTypeWord, 0);
  FreeRecord(base, call, texture);
}

PPC_FUNC(Resource_RemoveChild) {
  using namespace resources;
  using namespace resource_tree_detail;
  Caller call(ctx, base, addr::Resource_RemoveChild);
  const uint32_t group = ctx.r3.u32, texture = ctx.r4.u32;
  const uint32_t owner_word = texture + kTextureNode + kNodeOwner;
  if (vela::Load32(base, owner_word) == 0 || ParentOf(base, owner_word, kTextureList) != group) return;
  call(addr::ResourceList_Remove, {texture + kTextureNode});
  if (DropReference(base, texture + kTextureCount)) call(addr::Resource_Destroy, {texture});
}

PPC_FUNC(Resource_FindChildByName) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kTextureSearch);
}

PPC_FUNC(ResourceGroup_FindShader) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kShaderSearch);
}

PPC_FUNC(ResourceGroup_FindModel) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kModelSearch);
}

PPC_FUNC(ResourceGroup_FirstResource) {
  using namespace resources;
  const uint32_t first = vela::Load32(base, ctx.r3.u32 + kTextureList + kListFirst);
  ctx.r3.u64 = first == 0 ? 0 : first - kTextureNode;
}

PPC_FUNC(Resource_FindByName) {
  Caller call(ctx, base, addr::Resource_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kTextureFindHook,
                                                addr::Resource_FindChildByName);
}

PPC_FUNC(AnimClip_FindByName) {
  Caller call(ctx, base, addr::AnimClip_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kAnimClipFindHook,
                                                addr::Animation_FindChildByName);
}

PPC_FUNC(Model_Release) {
  using namespace resources;
  Caller call(ctx, base, addr::Model_Release);
  const uint32_t model = ctx.r3.u32;
  const bool last = DropReference(base, model + kMemberCount);
  const int32_t now = vela::LoadS32(base, model + kMemberCount);
  if (last) call(addr::Model_Destroy, {model});
  ctx.r3.u64 = now <= 0 ? 1 : 0;
}

PPC_FUNC(ResourceGroup_RemoveShader) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceGroup_RemoveShader);
  const uint32_t group = ctx.r3.u32, shader = ctx.r4.u32;
  const uint32_t owner_word = shader + kShaderNode + kNodeOwner;
  if (vela::Load32(base, owner_word) == 0 || resource_tree_detail::ParentOf(base, owner_word, kShaderList) != group) {
    return;
  }
  call(addr::ResourceList_Remove, {shader + kShaderNode});
  call(addr::Material_Release, {shader});
}

PPC_FUNC(ResourceGroup_RemoveAnimClip) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceGroup_RemoveAnimClip);
  const uint32_t group = ctx.r3.u32, clip = ctx.r4.u32;
  const uint32_t owner_word = clip + kMemberNode + kNodeOwner;
  if (vela::Load32(base, owner_word) == 0 ||
      resource_tree_detail::ParentOf(base, owner_word, kAnimClipList) != group) {
    return;
  }
  call(addr::ResourceList_Remove, {clip + kMemberNode});
  if (DropReference(base, clip + kMemberCount)) call(addr::Animation_Destroy, {clip});
}

PPC_FUNC(ResourceGroup_Clear) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceGroup_Clear);
  const uint32_t group = ctx.r3.u32;
  // Player entries and models first, then shaders (which hold references on the group's textures and
  // clips), then textures, then clips.
  const struct {
    uint32_t list, node, remover;
  } order[] = {
      {kPlayerEntryList, kMemberNode, addr::ResourceList5_RemoveChild},
      {kModelList, kMemberNode, addr::Model_RemoveChild},
      {kShaderList, kShaderNode, addr::ResourceGroup_RemoveShader},
      {kTextureList, kTextureNode, addr::Resource_RemoveChild},
      {kAnimClipList, kMemberNode, addr::ResourceGroup_RemoveAnimClip},
  };
  for (const auto& step : order) {
    for (uint32_t first = vela::Load32(base, group + step.list + kListFirst); first != 0;) {
      call(step.remover, {group, first - step.node});
      const uint32_t next = vela::Load32(base, group + step.list + kListFirst);
      // A member whose owning-list word names another list is not removed by its remover: leave the list
      // rather than take the same first node for ever.
      if (next == first) break;
      first = next;
    }
  }
}

PPC_FUNC(ResourceGroup_Destroy) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceGroup_Destroy);
  const uint32_t group = ctx.r3.u32;
  if (vela::Load32(base, GA(kCurrentGroup)) == group) {
    vela::Store32(base, GA(kCurrentGroup), vela::Load32(base, GA(kRootGroup)));
  }
  call(addr::ResourceGroup_Clear, {group});
  vela::Store32(base, group + kTypeWord, 0);
  resource_tree_detail::FreeRecord(base, call, group);
}

}  // namespace guest
