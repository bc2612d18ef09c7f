// The material library: the definitions and the sets, each loaded in two passes over the elements of up to
// two documents (count, allocate, fill), then sorted by name hash; a reload frees and replaces both arrays.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::materials {

namespace {

int32_t Counter(const uint8_t* base, uint32_t global) { return int32_t(vela::Load32(base, GA(global))); }
void SetCounter(uint8_t* base, uint32_t global, int32_t value) { vela::Store32(base, GA(global), uint32_t(value)); }

// The record elements of one document: those inside its container element, at any depth.
template <typename Visit>
void WalkDocument(Caller& call, uint8_t* base, uint32_t document, uint32_t container, uint32_t element,
                  Visit&& visit) {
  if (document == 0) return;
  const uint32_t top = call(addr::XmlNode_FirstChildElementNamed, {document, GA(container)});
  xml_values::XmlNode_ForEachElementNamed(call, base, top, GA(element), visit);
}

// The two passes of either list. `fill` builds the record of one element; the list's array has room for
// the elements the counting pass saw.
template <typename Count, typename Fill>
bool LoadList(Caller& call, uint8_t* base, uint32_t list, const uint32_t (&documents)[2], uint32_t container,
              uint32_t element, uint32_t counter, uint32_t record_size, Count&& count, Fill&& fill) {
  SetCounter(base, counter, 0);
  for (const uint32_t d : documents) WalkDocument(call, base, d, container, element, count);
  const int32_t n = Counter(base, counter);
  vela::Store32(base, list + kListCount, 0);
  vela::Store32(base, list + kListArray, 0);
  if (n <= 0) return false;
  const uint32_t array = call(addr::EngineAlloc_Thunk, {uint32_t(n) * record_size});
  // Without a block the list stays empty: the records would otherwise be written from address 0.
  if (array == 0) return false;
  vela::Store32(base, list + kListCount, uint32_t(n));
  vela::Store32(base, list + kListArray, array);
  SetCounter(base, counter, 0);
  fill(array);
  return true;
}

}  // namespace

void MaterialDef_CountElement(uint8_t* base, uint32_t) {
  SetCounter(base, kMaterialDefLoadCount, Counter(base, kMaterialDefLoadCount) + 1);
}

void MaterialDef_AddFromElement(Caller& call, uint8_t* base, uint32_t element) {
  const uint32_t list = vela::Load32(base, GA(kMaterialDefLoadList));
  const uint32_t record =
      vela::Load32(base, list + kListArray) + uint32_t(Counter(base, kMaterialDefLoadCount)) * kMaterialDefSize;
  call(addr::EffectTemplate_SetDefaults, {record});
  call(addr::MaterialDef_Load, {record, element});
  call(addr::TextMetrics_Compute, {record});
  call(addr::EffectTemplate_ComputeReach, {record});
  call(addr::EffectTemplate_FixDirection, {record});
  SetCounter(base, kMaterialDefLoadCount, Counter(base, kMaterialDefLoadCount) + 1);
}

void MaterialSet_CountElement(uint8_t* base, uint32_t) {
  SetCounter(base, kMaterialSetLoadCount, Counter(base, kMaterialSetLoadCount) + 1);
}

void MaterialSet_AddFromElement(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element,
                                uint32_t library) {
  const uint32_t list = vela::Load32(base, GA(kMaterialSetLoadList));
  const uint32_t record =
      vela::Load32(base, list + kListArray) + uint32_t(Counter(base, kMaterialSetLoadCount)) * kMaterialSetSize;
  vela::Store32(base, record + kSetEntryCount, 0);
  MaterialSet_Load(call, ctx, base, record, element, library);
  call(addr::EffectDef_FixDirections, {record});
  SetCounter(base, kMaterialSetLoadCount, Counter(base, kMaterialSetLoadCount) + 1);
}

namespace {

// The two lists of the library differ only in these.
struct LibraryList {
  uint32_t self, offset, container, element, counter, load_list, record_size, sort;
  void (*count)(uint8_t* base, uint32_t element);
  void (*add)(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t library);
  bool clears_load_list;  // an empty sets list also clears its counter and load list
};

void AddDefinition(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t element, uint32_t) {
  MaterialDef_AddFromElement(call, base, element);
}

const LibraryList kDefsList = {addr::MaterialLibrary_LoadDefs, kLibraryDefs, kDefsContainer, kDefElement,
                               kMaterialDefLoadCount, kMaterialDefLoadList, kMaterialDefSize, addr::FontTable_Sort,
                               MaterialDef_CountElement, AddDefinition, false};
const LibraryList kSetsList = {addr::MaterialLibrary_LoadSets, kLibrarySets, kSetsContainer, kSetElement,
                               kMaterialSetLoadCount, kMaterialSetLoadList, kMaterialSetSize,
                               addr::EffectLibrary_SortDefs, MaterialSet_CountElement, MaterialSet_AddFromElement,
                               true};

// (library, document A, document B, sort flag): count, allocate, fill, then sort.
void LoadLibraryList(vela::PPCContext& ctx, uint8_t* base, const LibraryList& kind) {
  Caller call(ctx, base, kind.self);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t library = ctx.r3.u32, sort = ctx.r6.u32, list = library + kind.offset;
  const uint32_t documents[2] = {ctx.r4.u32, ctx.r5.u32};
  const bool loaded = LoadList(
      call, base, list, documents, kind.container, kind.element, kind.counter, kind.record_size,
      [&](uint32_t e) { kind.count(base, e); },
      [&](uint32_t) {
        vela::Store32(base, GA(kind.load_list), list);
        for (const uint32_t d : documents) {
          WalkDocument(call, base, d, kind.container, kind.element,
                       [&](uint32_t e) { kind.add(call, ctx, base, e, library); });
        }
      });
  if (!loaded && kind.clears_load_list) {
    SetCounter(base, kind.counter, 0);
    vela::Store32(base, GA(kind.load_list), 0);
  }
  if (loaded && sort != 0) call(kind.sort, {list});
}

}  // namespace

void MaterialLibrary_Reload(Caller& call, uint8_t* base, uint32_t library, uint32_t defs_a, uint32_t defs_b,
                            uint32_t sets_a, uint32_t sets_b, uint32_t sort) {
  for (const uint32_t list : {library + kLibrarySets, library + kLibraryDefs}) {
    if (const uint32_t array = vela::Load32(base, list + kListArray); array != 0) {
      call(addr::Mem_Free, {array});
      vela::Store32(base, list + kListArray, 0);
    }
  }
  call(addr::MaterialLibrary_LoadDefs, {library, defs_a, defs_b, sort});
  call(addr::MaterialLibrary_LoadSets, {library, sets_a, sets_b, sort});
}

}  // namespace guest::materials

namespace guest {

PPC_FUNC(MaterialLibrary_LoadSets) { materials::LoadLibraryList(ctx, base, materials::kSetsList); }

PPC_FUNC(MaterialLibrary_LoadDefs) { materials::LoadLibraryList(ctx, base, materials::kDefsList); }

}  // namespace guest
