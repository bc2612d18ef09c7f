// Material sets: up to eight entries, each naming a material definition, tinting it and holding a shade
// block that the entry gives or that comes from the definition's first shade block and the tint.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::materials {

void MaterialSet_Load(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t element,
                      uint32_t library) {
  StackFrame<0x50> frame(ctx, base, 32);
  const uint32_t tint = frame.Local(0), word = frame.Local(16);
  const auto child = [&](uint32_t node, uint32_t name) {
    return call(addr::XmlNode_FirstChildElementNamed, {node, GA(name)});
  };
  vela::Store32(base, set + kSetName, call(addr::HashName, {call(addr::XmlElement_Attribute, {element, GA(kNameAttribute)})}));
  for (uint32_t x = child(element, kSetEntryTag); x != 0;
       x = call(addr::XmlNode_NextSiblingElementNamed, {x, GA(kSetEntryTag)})) {
    const uint32_t i = vela::Load32(base, set + kSetEntryCount);
    // The record holds eight entries; the file may list more, and those are not read.
    if (i >= kSetMaxEntries) break;
    const uint32_t entry = set + kSetEntries + kSetEntrySize * i;
    const uint32_t name = call(addr::XmlElement_Attribute, {x, GA(kNameAttribute)});
    const uint32_t def = MaterialDefList_Find(base, library + kLibraryDefs, call(addr::HashName, {name}));
    vela::Store32(base, entry + kEntryDef, def);
    call(addr::Text_ParseVec4, {ElementText(base, child(x, kEntryTintTag)), tint});
    if (const uint32_t w = child(x, kEntryWordTag); w != 0) {
      Text_ParseInt(ctx, base, ElementText(base, w), word);
    } else {
      vela::Store32(base, word, 0);
    }
    if (const uint32_t own = child(x, kEntryShadeTag); own != 0) {
      ShadeBlock_Parse(call, ctx, base, own, entry + kEntryShade);
    } else {
      if (Vec4_Equal(base, tint, GA(kNeutralTint)) == 0) vela::Store32(base, word, 1);
      // An entry that names no definition has no block to inherit: its block is left as it is.
      if (def != 0) {
        vela::GuestCopy(base, entry + kEntryShade, def + kDefShade1, 16);
        const Vec4 t = LoadVec(base, tint), d = LoadVec(base, GA(kVecD));
        for (const uint32_t v : {kBlockFirst, kBlockSecond, kBlockThird}) {
          Vec4 out = LoadVec(base, def + kDefShade1 + v);
          for (int l = 0; l < 4; ++l) out.e[l] = VectorMadd(out.e[l], t.e[l], d.e[l]);
          StoreVec(base, entry + kEntryShade + v, out);
        }
      }
    }
    vela::GuestCopy(base, entry + kEntryTint, tint, 16);
    vela::Store32(base, entry + kEntryWord, vela::Load32(base, word));
    Text_ParseFloat(base, ElementText(base, child(x, kEntryFloatTag)), entry + kEntryFloat);
    vela::Store32(base, set + kSetEntryCount, i + 1);
  }
  if (const uint32_t w = child(element, kSetWordTag); w != 0) {
    Text_ParseInt(ctx, base, ElementText(base, w), set + kSetWord);
  } else {
    vela::Store32(base, set + kSetWord, 1);
  }
}

}  // namespace guest::materials
