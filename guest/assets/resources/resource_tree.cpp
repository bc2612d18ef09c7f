// The resource tree: groups of five intrusive lists {first, last, count} whose nodes {next, previous, owning
// list} sit inside the records; the root and current groups, the look-ups by name, and the linking of records
// under groups. A group's list holds one reference on each member; a record is destroyed only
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
constexpr ListSearch kAnimClipSearch{kAnimClipList, kMemberNode, kAnimClipName, false};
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

// How the tree keeps one kind of child: its list in the group, its node and count in the record, and the
// routines that take it out of a group and destroy it.
struct ChildKind {
  uint32_t list, node, count;
  uint32_t remover, destroyer;
};
constexpr ChildKind kTextureKind{kTextureList, kTextureNode, kTextureCount, addr::Resource_RemoveChild,
                                 addr::Resource_Destroy};
constexpr ChildKind kShaderKind{kShaderList, kShaderNode, kShaderCount, addr::ResourceGroup_RemoveShader,
                                addr::Material_Release};
constexpr ChildKind kAnimClipKind{kAnimClipList, kMemberNode, kMemberCount, addr::ResourceGroup_RemoveAnimClip,
                                  addr::Animation_Destroy};
constexpr ChildKind kModelKind{kModelList, kMemberNode, kMemberCount, addr::Model_RemoveChild,
                               addr::Model_Destroy};
constexpr ChildKind kPlayerEntryKind{kPlayerEntryList, kMemberNode, kMemberCount,
                                     addr::ResourceList5_RemoveChild, addr::ResourceList5_Destroy};

uint32_t ParentOf(const uint8_t* base, uint32_t record, const ChildKind& kind) {
  return OwningGroup(base, record + kind.node + kNodeOwner, kind.list);
}

// Takes a child out of the group that holds it and drops that group's reference, destroying the child on the
// step from exactly 1 to 0; a child of another group (or of none) is left as it is.
void RemoveChild(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const ChildKind& kind) {
  Caller call(ctx, base, self);
  const uint32_t group = ctx.r3.u32, child = ctx.r4.u32;
  if (vela::Load32(base, child + kind.node + kNodeOwner) == 0 || ParentOf(base, child, kind) != group) return;
  call(addr::ResourceList_Remove, {child + kind.node});
  if (DropReference(base, child + kind.count)) call(kind.destroyer, {child});
}

// Links a child under a group: the group's reference is taken before the child leaves its old group, so that
// removal cannot destroy it; a child already in the group changes nothing.
void SetParent(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const ChildKind& kind) {
  Caller call(ctx, base, self);
  const uint32_t group = ctx.r3.u32, child = ctx.r4.u32;
  const uint32_t old = ParentOf(base, child, kind);
  if (old == group) return;
  vela::Store32(base, child + kind.count, vela::Load32(base, child + kind.count) + 1);
  if (old != 0) call(kind.remover, {old, child});
  call(addr::ResourceList_Append, {group + kind.list, child + kind.node});
}

// The first record of one of a group's lists, or 0 when it is empty.
uint32_t FirstChild(const uint8_t* base, uint32_t group, const ChildKind& kind) {
  const uint32_t first = vela::Load32(base, group + kind.list + kListFirst);
  return first == 0 ? 0 : first - kind.node;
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
  Caller call(ctx, base, addr::Resource_Destroy);
  const uint32_t texture = ctx.r3.u32;
  LeaveGroup(base, call, texture, kTextureNode, kTextureList, addr::Resource_RemoveChild);
  call(addr::Texture_FreeMemory, {texture + kTextureHeader});
  vela::Store32(base, texture + kTypeWord, 0);
  FreeBlock(base, call, texture);
}

PPC_FUNC(Resource_RemoveChild) {
  resource_tree_detail::RemoveChild(ctx, base, addr::Resource_RemoveChild, resource_tree_detail::kTextureKind);
}

PPC_FUNC(Resource_FindChildByName) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kTextureSearch);
}

PPC_FUNC(ResourceGroup_FirstResource) {
  ctx.r3.u64 = resource_tree_detail::FirstChild(base, ctx.r3.u32, resource_tree_detail::kTextureKind);
}

PPC_FUNC(ResourceGroup_FindShader) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kShaderSearch);
}

PPC_FUNC(Material_FirstChild) {
  ctx.r3.u64 = resource_tree_detail::FirstChild(base, ctx.r3.u32, resource_tree_detail::kShaderKind);
}

PPC_FUNC(ResourceGroup_FindModel) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kModelSearch);
}

PPC_FUNC(ResourceGroup_Create) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceGroup_Create);
  const uint32_t group = AllocateBlock(base, call, kGroupSize, kRecordAlignment, kGroupTag, 0);
  // An allocator with nothing to give gets no writes through its 0.
  if (group != 0) {
    vela::Store32(base, group + kTypeWord, kGroupType);
    for (uint32_t word = 4; word < kGroupSize; word += 4) vela::Store32(base, group + word, 0);
  }
  ctx.r3.u64 = group;
}

PPC_FUNC(Resource_FindByName) {
  Caller call(ctx, base, addr::Resource_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kTextureFindHook,
                                                addr::Resource_FindChildByName);
}

PPC_FUNC(Material_FindByName) {
  Caller call(ctx, base, addr::Material_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kShaderFindHook,
                                                addr::ResourceGroup_FindShader);
}

PPC_FUNC(Model_FindByName) {
  Caller call(ctx, base, addr::Model_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kModelFindHook,
                                                addr::ResourceGroup_FindModel);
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

PPC_FUNC(Resource_SetParent) {
  resource_tree_detail::SetParent(ctx, base, addr::Resource_SetParent, resource_tree_detail::kTextureKind);
}

PPC_FUNC(ResourceGroup_RemoveShader) {
  using namespace resources;
  using resource_tree_detail::kShaderKind;
  Caller call(ctx, base, addr::ResourceGroup_RemoveShader);
  const uint32_t group = ctx.r3.u32, shader = ctx.r4.u32;
  if (vela::Load32(base, shader + kShaderNode + kNodeOwner) == 0 ||
      resource_tree_detail::ParentOf(base, shader, kShaderKind) != group) {
    return;
  }
  // The shader's release drops the group's reference itself.
  call(addr::ResourceList_Remove, {shader + kShaderNode});
  call(addr::Material_Release, {shader});
}

PPC_FUNC(ResourceGroup_RemoveAnimClip) {
  resource_tree_detail::RemoveChild(ctx, base, addr::ResourceGroup_RemoveAnimClip,
                                    resource_tree_detail::kAnimClipKind);
}

PPC_FUNC(Animation_FindChildByName) {
  ctx.r3.u64 = resource_tree_detail::Search(base, ctx.r3.u32, ctx.r4.u32, resource_tree_detail::kAnimClipSearch);
}

PPC_FUNC(Model_RemoveChild) {
  resource_tree_detail::RemoveChild(ctx, base, addr::Model_RemoveChild, resource_tree_detail::kModelKind);
}

PPC_FUNC(ResourceList5_RemoveChild) {
  resource_tree_detail::RemoveChild(ctx, base, addr::ResourceList5_RemoveChild,
                                    resource_tree_detail::kPlayerEntryKind);
}

PPC_FUNC(ResourceGroup_Clear) {
  using namespace resource_tree_detail;
  Caller call(ctx, base, addr::ResourceGroup_Clear);
  const uint32_t group = ctx.r3.u32;
  // Player entries and models first, then shaders (which hold references on the group's textures and
  // clips), then textures, then clips.
  for (const ChildKind* kind : {&kPlayerEntryKind, &kModelKind, &kShaderKind, &kTextureKind, &kAnimClipKind}) {
    for (uint32_t first = vela::Load32(base, group + kind->list + kListFirst); first != 0;) {
      call(kind->remover, {group, first - kind->node});
      const uint32_t next = vela::Load32(base, group + kind->list + kListFirst);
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
  FreeBlock(base, call, group);
}

PPC_FUNC(AnimClip_FindByName) {
  Caller call(ctx, base, addr::AnimClip_FindByName);
  ctx.r3.u64 = resource_tree_detail::FindByName(ctx, base, call, resources::kAnimClipFindHook,
                                                addr::Animation_FindChildByName);
}

PPC_FUNC(ResourceTree_Init) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceTree_Init);
  vela::Store32(base, GA(kCurrentGroup), 0);
  const uint32_t root = call(addr::ResourceGroup_Create);
  vela::Store32(base, GA(kRootGroup), root);
  vela::Store32(base, GA(kCurrentGroup), root);
  for (const uint32_t hook : {kTextureFindHook, kShaderFindHook, kAnimClipFindHook, kModelFindHook,
                              kPlayerEntryFindHook}) {
    vela::Store32(base, GA(hook), 0);
  }
}

PPC_FUNC(ResourceTree_Shutdown) {
  using namespace resources;
  Caller call(ctx, base, addr::ResourceTree_Shutdown);
  // Both words are cleared first, so the destroy does not make the old root current again.
  const uint32_t root = vela::Load32(base, GA(kRootGroup));
  vela::Store32(base, GA(kCurrentGroup), 0);
  vela::Store32(base, GA(kRootGroup), 0);
  // A tree that was never started (or is already shut down) has no root to destroy.
  if (root != 0) call(addr::ResourceGroup_Destroy, {root});
}

PPC_FUNC(Material_SetParent) {
  resource_tree_detail::SetParent(ctx, base, addr::Material_SetParent, resource_tree_detail::kShaderKind);
}

PPC_FUNC(Animation_SetParent) {
  resource_tree_detail::SetParent(ctx, base, addr::Animation_SetParent, resource_tree_detail::kAnimClipKind);
}

PPC_FUNC(Model_SetParent) {
  resource_tree_detail::SetParent(ctx, base, addr::Model_SetParent, resource_tree_detail::kModelKind);
}

PPC_FUNC(Resource_FreeBlock) {
  Caller call(ctx, base, addr::Resource_FreeBlock);
  resources::FreeBlock(base, call, ctx.r3.u32);
}

}  // namespace guest
