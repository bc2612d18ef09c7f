// Bone hierarchies read from a resource stream, transform nodes, and model instances: their hierarchy and
// bone palettes, cloning, destruction and world matrix, and the first element of a scene container.
#include <cstdint>

#include "guest/assets/resources/chunk_loaders.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace views_instances_detail {

using namespace views;

// The four constant rows every new pose and transform matrix starts from.
void StoreStartRows(uint8_t* base, uint32_t matrix) {
  // The row order matters: the last one lands at byte 48, where ModelInstance_BuildWorldMatrix
  // takes a node's position from.
  const uint32_t rows[4] = {kRow0, kRow1, kRow2, kUnitW};
  for (uint32_t r = 0; r < 4; ++r) StoreVec(base, matrix + 16 * r, LoadVec(base, GA(rows[r])));
}

// Copies `words` stream words to `out` and advances the cursor past them.
void CopyWords(uint8_t* base, uint32_t out, uint32_t cursor_word, uint32_t words) {
  // The cursor lives in a guest word, not in a local, so successive readers of one stream carry on
  // where the last one stopped. No limit is checked here; HierarchyRead tests the length
  // beforehand when it is given an end.
  const uint32_t cursor = vela::Load32(base, cursor_word);
  for (uint32_t i = 0; i < words; ++i) vela::Store32(base, out + 4 * i, vela::Load32(base, cursor + 4 * i));
  vela::Store32(base, cursor_word, cursor + 4 * words);
}

// Both bone palettes of an instance, freed when set and allocated anew for `bones` bones.
void AllocatePalettes(Caller& call, uint8_t* base, uint32_t instance, uint32_t bones) {
  // The size is rounded up to a multiple of 64: with elements of 48 bytes, five bones need 240 and
  // get 256.
  const uint32_t size = (bones * call(addr::BufferElementSize48) + 63u) & ~63u;
  // Both old palettes are freed and their words cleared before either new one is allocated. On
  // entry each word must therefore be 0 or a block the instance owns.
  for (const uint32_t word : {kInstPalette0, kInstPalette1}) {
    const uint32_t palette = vela::Load32(base, instance + word);
    if (palette != 0) resources::FreeBlock(base, call, palette);
    vela::Store32(base, instance + word, 0);
  }
  for (const uint32_t word : {kInstPalette0, kInstPalette1}) {
    vela::Store32(base, instance + word,
                  resources::AllocateBlock(base, call, size, kPaletteAlignment, kPaletteTag, 0));
  }
}

uint32_t BoneCount(const uint8_t* base, uint32_t hierarchy) { return vela::Load32(base, hierarchy + kHierCount); }

}  // namespace views_instances_detail

namespace views {

// Builds a hierarchy record from the stream at the cursor and leaves the cursor after the last
// word used. The stream holds the bone count, then all the matrices, then two words for every
// bone, then all the rest poses of 28 bytes, hence the separate loops. The result is 0 on bad
// input or when the record or its block cannot be allocated.
uint32_t HierarchyRead(Caller& call, uint8_t* base, uint32_t cursor_word, uint32_t end) {
  using namespace views_instances_detail;
  const uint32_t cursor = vela::Load32(base, cursor_word);
  const int32_t count = int32_t(vela::Load32(base, cursor));
  vela::Store32(base, cursor_word, cursor + 4);
  // The stream's count is not trusted: a negative count, one whose block would pass 4 GB, or bones that run
  // past the end of the stream give no hierarchy.
  const uint64_t stream_bytes = uint64_t(uint32_t(count)) * kBoneStreamBytes;
  // An end of 0 means the caller knows no limit, and then only the tests on the count apply. The
  // sums are 64-bit so that a huge count cannot wrap round and pass.
  if (count < 0 || uint64_t(uint32_t(count)) * kBoneBlockBytes > 0xFFFFFFFFull ||
      (end != 0 && uint64_t(cursor) + 4 + stream_bytes > end)) {
    return 0;
  }
  const uint32_t n = uint32_t(count);
  const uint32_t record = resources::AllocateBlock(base, call, kHierarchySize, 16, kHierarchyTag, 0);
  if (record == 0) return 0;
  vela::Store32(base, record + kHierTypeWord, kHierarchyType);
  vela::Store32(base, record + kHierCount, n);
  const uint32_t block = resources::AllocateBlock(base, call, kBoneBlockBytes * n, 16, kHierarchyBlockTag, 0);
  // With no bones, a block of 0 is accepted and gives a valid, empty hierarchy. Otherwise the
  // record is given back, so a failure here leaves nothing allocated.
  if (block == 0 && n != 0) {
    vela::Store32(base, record + kHierTypeWord, 0);
    resources::FreeBlock(base, call, record);
    return 0;
  }
  // One block holds three arrays, and the record points into it. For three bones the reference
  // matrices start at 0, the poses at 192 and the bone words at 384. Only kHierBlock may be freed;
  // the other three are addresses inside it.
  vela::Store32(base, record + kHierBlock, block);
  vela::Store32(base, record + kHierRefs, block);
  vela::Store32(base, record + kHierPoses, block + 64 * n);
  vela::Store32(base, record + kHierBones, block + 128 * n);
  for (uint32_t i = 0; i < n; ++i) {
    // Only the reference matrix comes from the stream. The pose next to it is filled with the
    // constant rows and does not move the cursor.
    resources::ChunkReader_ReadMatrix43(base, block + 64 * i, cursor_word);
    StoreStartRows(base, block + 64 * n + 64 * i);
  }
  for (uint32_t i = 0; i < n; ++i) CopyWords(base, block + 128 * n + 8 * i, cursor_word, 2);
  const uint32_t player = call(addr::AnimPlayer_Create, {0, n});
  vela::Store32(base, record + kHierPlayer, player);
  for (uint32_t i = 0; i < n; ++i) {
    if (player == 0) {
      // No player to take the rest poses: they are stepped over.
      vela::Store32(base, cursor_word, vela::Load32(base, cursor_word) + 28);
      continue;
    }
    // The player's word at 8 is the offset from the player to its outputs and the word at 24 is
    // their stride: with an offset of 64 and a stride of 48, bone 2 is written at player + 160.
    const uint32_t output = player + vela::Load32(base, player + 8) + i * vela::Load32(base, player + 24);
    CopyWords(base, output, cursor_word, 3);
    // Three words go to 0 and four to 16, so the word at 12 is left alone. Together they take 28
    // stream bytes, the same step as when there is no player.
    CopyWords(base, output + 16, cursor_word, 4);
  }
  // No transform node is known yet. ModelInstance_SetHierarchy fills this link when the hierarchy
  // is given to an instance.
  vela::Store32(base, record + kHierNode, 0);
  vela::Store32(base, record + kHierWord28, 0);
  return record;
}

// The reader is three words: data start, cursor and data size. A chunk rejected by the checks here
// leaves the cursor where it was.
uint32_t ChunkReaderLoadHierarchy(Caller& call, uint8_t* base, uint32_t reader) {
  const uint32_t data = vela::Load32(base, reader), cursor = vela::Load32(base, reader + 4);
  const uint32_t size = vela::Load32(base, reader + 8);
  const uint64_t data_end = uint64_t(data) + size;
  // The chunk's header and its length must lie inside the data; the payload ends at the nearer of the
  // chunk's end and the data's.
  if (cursor < data || uint64_t(cursor) + 8 > data_end) return 0;
  // Added in 64 bits so that a large length cannot wrap. With the cursor at 0x1000, a length of
  // 0x200 and data ending at 0x1100, the end is 0x1208 and is then cut to 0x1100.
  uint64_t end = uint64_t(cursor) + 8 + vela::Load32(base, cursor + 4);
  if (end > data_end) end = data_end;
  // At least the four bytes of the bone count must fit, and the end has to be a 32-bit address to
  // be passed on.
  if (end - (cursor + 8) < 4 || end > 0xFFFFFFFFull) return 0;
  vela::Store32(base, reader + 4, cursor + 8);
  // The reader's own cursor word is used, so afterwards it stands behind the last word consumed,
  // which need not be the end of the chunk.
  return HierarchyRead(call, base, reader + 4, uint32_t(end));
}

// Frees the matrix block, releases the player and frees the record, in that order, because both
// addresses are read from the record. The transform node is only linked, not owned, so its word is
// cleared and the node itself is left alone.
void Hierarchy_Destroy(Caller& call, uint8_t* base, uint32_t hierarchy) {
  const uint32_t block = vela::Load32(base, hierarchy + kHierBlock);
  if (block != 0) {
    resources::FreeBlock(base, call, block);
    vela::Store32(base, hierarchy + kHierBlock, 0);
  }
  for (const uint32_t word : {kHierRefs, kHierPoses, kHierBones, kHierNode}) vela::Store32(base, hierarchy + word, 0);
  const uint32_t player = vela::Load32(base, hierarchy + kHierPlayer);
  if (player != 0) call(addr::AnimPlayer_Release, {player});
  vela::Store32(base, hierarchy + kHierPlayer, 0);
  vela::Store32(base, hierarchy + kHierWord28, 0);
  vela::Store32(base, hierarchy + kHierTypeWord, 0);
  resources::FreeBlock(base, call, hierarchy);
}

void TransformNode_Destroy(Caller& call, uint8_t* base, uint32_t node) {
  vela::Store32(base, node + kNodeTypeWord, 0);
  resources::FreeBlock(base, call, node);
}

// The instance takes ownership: the old hierarchy is destroyed here and the new one will be
// destroyed with the instance. Passing the one already set must return early, or it would be freed
// while still in use.
void ModelInstance_SetHierarchy(Caller& call, uint8_t* base, uint32_t instance, uint32_t hierarchy) {
  using namespace views_instances_detail;
  const uint32_t old = vela::Load32(base, instance + kInstHierarchy);
  if (old == hierarchy) return;
  // Stands for no earlier hierarchy. HierarchyRead refuses counts that large, so a first hierarchy
  // read by it does not match and gets its palettes allocated.
  uint32_t previous = 0xFFFFFFFFu;
  if (old != 0) {
    // The count has to be read before the call frees the record.
    previous = BoneCount(base, old);
    call(addr::Hierarchy_Destroy, {old});
  }
  vela::Store32(base, instance + kInstHierarchy, hierarchy);
  if (hierarchy != 0) {
    vela::Store32(base, hierarchy + kHierNode, vela::Load32(base, instance + kInstNode));
    // Palettes depend only on the bone count, so replacing one 20-bone hierarchy with another
    // keeps them. Setting 0 keeps them too, until the next hierarchy or the instance's destruction
    // frees them.
    if (BoneCount(base, hierarchy) != previous) AllocatePalettes(call, base, instance, BoneCount(base, hierarchy));
  }
  // Reset even when the palettes are kept, as their contents were made from the old hierarchy.
  vela::Store32(base, instance + kInstPaletteFrame, 0xFFFFFFFFu);
}

// The instance leaves its layer first, while its fields are still whole. After that its node,
// palettes and hierarchy are freed outright, and the model, which clones share, only loses a
// reference. The instance's own block goes last because every other address is read from it.
void ModelInstance_Destroy(Caller& call, uint8_t* base, uint32_t instance) {
  const uint32_t layer = call(addr::GraphNode_FromChildList, {vela::Load32(base, instance + kInstListOwner)});
  if (layer != 0) call(addr::GraphNode_Detach, {layer, instance});
  const uint32_t node = vela::Load32(base, instance + kInstNode);
  if (node != 0) {
    TransformNode_Destroy(call, base, node);
    vela::Store32(base, instance + kInstNode, 0);
  }
  const uint32_t model = vela::Load32(base, instance + kInstModel);
  // The model is destroyed only when DropReference reports true; the count dropped here is the one
  // ModelInstance_Clone raises.
  if (model != 0 && resources::DropReference(base, model + kModelCount)) call(addr::Model_Destroy, {model});
  vela::Store32(base, instance + kInstModel, 0);
  for (const uint32_t word : {kInstPalette0, kInstPalette1}) {
    const uint32_t palette = vela::Load32(base, instance + word);
    if (palette != 0) resources::FreeBlock(base, call, palette);
    vela::Store32(base, instance + word, 0);
  }
  const uint32_t hierarchy = vela::Load32(base, instance + kInstHierarchy);
  if (hierarchy != 0) {
    call(addr::Hierarchy_Destroy, {hierarchy});
    vela::Store32(base, instance + kInstHierarchy, 0);
  }
  vela::Store32(base, instance + kInstCallback, 0);
  vela::Store32(base, instance + kInstCallbackArg, 0);
  vela::Store32(base, instance, 0);
  resources::FreeBlock(base, call, instance);
}

// The link at 16 points four bytes into the element, so the element starts 4 lower: a link of
// 0x1004 gives 0x1000. An empty container has to be tested first, or 0 would turn into 0xFFFFFFFC.
uint32_t Container_FirstElement(const uint8_t* base, uint32_t container) {
  const uint32_t first = vela::Load32(base, container + 16);
  return first == 0 ? 0 : first - 4;
}

}  // namespace views

// r3 is the address of the word that holds the cursor, not the cursor itself. No end is known on
// this path, so 0 is passed and the length test is skipped.
PPC_FUNC(Hierarchy_Read) {
  Caller call(ctx, base, addr::Hierarchy_Read);
  ctx.r3.u64 = views::HierarchyRead(call, base, ctx.r3.u32, 0);
}

// r3 = a hierarchy: frees its matrix block, its player and the record.
PPC_FUNC(Hierarchy_Destroy) {
  Caller call(ctx, base, addr::Hierarchy_Destroy);
  views::Hierarchy_Destroy(call, base, ctx.r3.u32);
}

// r3 = instance, r4 = its new hierarchy (or 0).
PPC_FUNC(ModelInstance_SetHierarchy) {
  Caller call(ctx, base, addr::ModelInstance_SetHierarchy);
  views::ModelInstance_SetHierarchy(call, base, ctx.r3.u32, ctx.r4.u32);
}

// r3 = instance: unlinks it from its layer and frees it with what it owns.
PPC_FUNC(ModelInstance_Destroy) {
  Caller call(ctx, base, addr::ModelInstance_Destroy);
  views::ModelInstance_Destroy(call, base, ctx.r3.u32);
}

// r3 = instance, r4 = the model whose scale is used, r5 = the 64-byte result. The node's three
// axis rows are scaled, turned by a matrix of the current view if the flags ask for it, and the
// node's position is put in last.
PPC_FUNC(ModelInstance_BuildWorldMatrix) {
  using namespace views_instances_detail;
  Caller call(ctx, base, addr::ModelInstance_BuildWorldMatrix);
  const uint32_t instance = ctx.r3.u32, model = ctx.r4.u32, out = VectorAddress(ctx.r5.u32);
  const uint32_t node = vela::Load32(base, instance + kInstNode);
  // Callers give an instance with a transform node; without one there is no placement to build from.
  if (node == 0) return;
  const float s = vela::LoadFloat(base, model + kModelScale);
  for (uint32_t r = 0; r < 3; ++r) {
    Vec4 row = LoadVec(base, node + 16 * r);
    for (float& e : row.e) e = VectorOp(e, s, [](float a, float b) { return a * b; });
    StoreVec(base, out + 16 * r, row);
  }
  const uint32_t flags = vela::Load32(base, instance + kInstFlags);
  const uint32_t current = Word(base, kCurrentView);
  // Bit 1 of the flags wins over bit 0, so flags of 3 take kViewRotation. An offset of 0 means
  // that no view matrix is wanted.
  const uint32_t v = (flags & 2) != 0 ? kViewRotation : (flags & 1) != 0 ? kViewUpright : 0;
  // With no view current there is no view matrix to take the product with.
  if (v != 0 && current != 0) {
    // The fourth row has not been written yet, and the product reads the whole matrix, so it gets
    // a neutral value first.
    StoreVec(base, out + 48, LoadVec(base, GA(kUnitW)));
    call(addr::Matrix44_MultiplyInPlace, {out, current + v});
  }
  // Written after the product, so the position is neither scaled nor turned with the view.
  StoreVec(base, out + 48, LoadVec(base, node + 48));
}

// r3 = source; the result in r3 is the clone, or 0. The clone gets its own copy of the hierarchy
// and its own palettes, and shares the model. Callbacks and list links start empty, so it belongs
// to no layer until it is added to one. No step here copies the source's node matrix.
PPC_FUNC(ModelInstance_Clone) {
  using namespace views_instances_detail;
  Caller call(ctx, base, addr::ModelInstance_Clone);
  const uint32_t source = ctx.r3.u32;
  const uint32_t clone = call(addr::SceneNode_Create, {vela::Load32(base, source + kInstNode) != 0 ? 1u : 0u});
  if (clone == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t hierarchy = vela::Load32(base, source + kInstHierarchy);
  if (hierarchy != 0) {
    const uint32_t copy = call(addr::SkeletonInstance_Clone, {hierarchy});
    vela::Store32(base, clone + kInstHierarchy, copy);
    if (copy != 0) {
      // The copied hierarchy must follow the clone's node, not the source's.
      vela::Store32(base, copy + kHierNode, vela::Load32(base, clone + kInstNode));
      AllocatePalettes(call, base, clone, BoneCount(base, copy));
    }
  } else {
    vela::Store32(base, clone + kInstHierarchy, 0);
    vela::Store32(base, clone + kInstPalette0, 0);
    vela::Store32(base, clone + kInstPalette1, 0);
  }
  vela::Store32(base, clone + kInstPaletteFrame, 0xFFFFFFFFu);
  const uint32_t model = vela::Load32(base, source + kInstModel);
  vela::Store32(base, clone + kInstModel, model);
  // Balances the reference that ModelInstance_Destroy drops, so the model outlives whichever
  // instance goes first.
  if (model != 0) vela::Store32(base, model + kModelCount, vela::Load32(base, model + kModelCount) + 1);
  vela::Store32(base, clone + kInstCallback, 0);
  vela::Store32(base, clone + kInstCallbackArg, 0);
  vela::Store32(base, clone + kInstScalar, Word(base, kOne));
  for (uint32_t i = 0; i < 12; i += 4) vela::Store32(base, clone + kInstListNode + i, 0);
  // Clears bits 2 and 3 and keeps the rest: 0xF becomes 0x3, so the two view bits read by
  // ModelInstance_BuildWorldMatrix carry over.
  vela::Store32(base, clone + kInstFlags, vela::Load32(base, source + kInstFlags) & ~0xCu);
  call(addr::Transform_Init, {clone + kInstTransform});
  StoreVec(base, clone + kInstVecA, LoadVec(base, GA(kUnitW)));
  StoreVec(base, clone + kInstVecB, LoadVec(base, GA(kUnitW)));
  vela::Store32(base, clone + kInstWord180, vela::Load32(base, source + kInstWord180));
  vela::Store32(base, clone + kInstFloat184, vela::Load32(base, source + kInstFloat184));
  ctx.r3.u64 = clone;
}

PPC_FUNC(TransformNode_Create) {
  using namespace views_instances_detail;
  Caller call(ctx, base, addr::TransformNode_Create);
  const uint32_t node = resources::AllocateBlock(base, call, kNodeSize, 16, kNodeTag, 0);
  // An allocator with nothing to give gets no writes through its 0.
  if (node != 0) {
    // A node starts with two 64-byte matrices, both set to the constant rows.
    // ModelInstance_BuildWorldMatrix reads the first of them, so a new node is usable before
    // anyone places it.
    StoreStartRows(base, node);
    StoreStartRows(base, node + 64);
    vela::Store32(base, node + kNodeTypeWord, kNodeType);
  }
  ctx.r3.u64 = node;
}

}  // namespace guest
