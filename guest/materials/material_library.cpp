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

using namespace materials;

PPC_FUNC(MaterialLibrary_LoadSets) {
  Caller call(ctx, base, addr::MaterialLibrary_LoadSets);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t library = ctx.r3.u32, sort = ctx.r6.u32, list = library + kLibrarySets;
  const uint32_t documents[2] = {ctx.r4.u32, ctx.r5.u32};
  const bool loaded = LoadList(
      call, base, list, documents, kSetsContainer, kSetElement, kMaterialSetLoadCount, kMaterialSetSize,
      [&](uint32_t e) { MaterialSet_CountElement(base, e); },
      [&](uint32_t) {
        vela::Store32(base, GA(kMaterialSetLoadList), list);
        for (const uint32_t d : documents) {
          WalkDocument(call, base, d, kSetsContainer, kSetElement,
                       [&](uint32_t e) { MaterialSet_AddFromElement(call, ctx, base, e, library); });
        }
      });
  if (!loaded) {
    SetCounter(base, kMaterialSetLoadCount, 0);
    vela::Store32(base, GA(kMaterialSetLoadList), 0);
    return;
  }
  if (sort != 0) call(addr::EffectLibrary_SortDefs, {list});
}

PPC_FUNC(MaterialLibrary_LoadDefs) {
  Caller call(ctx, base, addr::MaterialLibrary_LoadDefs);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t library = ctx.r3.u32, sort = ctx.r6.u32, list = library + kLibraryDefs;
  const uint32_t documents[2] = {ctx.r4.u32, ctx.r5.u32};
  const bool loaded = LoadList(
      call, base, list, documents, kDefsContainer, kDefElement, kMaterialDefLoadCount, kMaterialDefSize,
      [&](uint32_t e) { MaterialDef_CountElement(base, e); },
      [&](uint32_t) {
        vela::Store32(base, GA(kMaterialDefLoadList), list);
        for (const uint32_t d : documents) {
          WalkDocument(call, base, d, kDefsContainer, kDefElement,
                       [&](uint32_t e) { MaterialDef_AddFromElement(call, base, e); });
        }
      });
  if (loaded && sort != 0) call(addr::FontTable_Sort, {list});
}

}  // namespace guest
