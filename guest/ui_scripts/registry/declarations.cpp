// Variable-set declarations read from XML: groups of sets of typed variables, each set opened (or re-opened)
// in the variable-set registry, its variables added with their defaults, and the set finished.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// (kind text or 0) -> 1 flag, 2 integer, 3 float, or 0 for no text or another one.
PPC_FUNC(Xml_ParseKindName) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::Xml_ParseKindName);
  const uint32_t text = ctx.r3.u32;
  uint32_t kind = sr::kKindNone;
  if (text != 0) {
    for (uint32_t i = 0; i < 3; ++i) {
      if (call(addr::Console_stricmp, {text, GA(sr::kKindTexts[i])}) == 0) {
        kind = sr::kKindFlag + i;
        break;
      }
    }
  }
  ctx.r3.u64 = kind;
}

// (kind, element, attribute name) -> the attribute read as an integer (kinds 1 and 2) or as the bits of a
// float (kind 3); 0 otherwise.
PPC_FUNC(Xml_ReadTypedValue) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::Xml_ReadTypedValue);
  const uint32_t kind = ctx.r3.u32;
  const uint32_t element = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  uint32_t value = 0;
  if (element != 0 && name != 0 && kind >= sr::kKindFlag && kind <= sr::kKindFloat) {
    const uint32_t text = call(addr::XmlElement_Attribute, {element, name});
    if (text != 0) {
      if (kind == sr::kKindFloat) {
        call(addr::XmlElement_FloatAttribute, {text});
        value = std::bit_cast<uint32_t>(float(ctx.f1.f64));
      } else {
        value = call(addr::XmlElement_ParseIntAttribute, {text});
      }
    }
  }
  ctx.r3.u64 = value;
}

// (registry, XML node) -> 1 after every group's sets are declared, 0 for no node.
PPC_FUNC(VarSetRegistry_LoadXml) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::VarSetRegistry_LoadXml);
  const uint32_t registry = ctx.r3.u32;
  const uint32_t node = ctx.r4.u32;
  if (node == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t group_name = GA(sr::kDeclGroupElement), set_name = GA(sr::kDeclSetElement),
                 var_name = GA(sr::kDeclVarElement), name_attr = GA(sr::kDeclNameAttr),
                 kind_attr = GA(sr::kDeclKindAttr), default_attr = GA(sr::kDeclDefaultAttr);
  for (uint32_t group = call(addr::XmlNode_FirstChildElementNamed, {node, group_name}); group != 0;
       group = call(addr::XmlNode_NextSiblingElementNamed, {group, group_name})) {
    for (uint32_t set = call(addr::XmlNode_FirstChildElementNamed, {group, set_name}); set != 0;
         set = call(addr::XmlNode_NextSiblingElementNamed, {set, set_name})) {
      const uint32_t name = call(addr::XmlElement_Attribute, {set, name_attr});
      uint32_t var = call(addr::XmlNode_FirstChildElementNamed, {set, var_name});
      if (var == 0) continue;
      call(addr::VarSetRegistry_Begin, {registry, name});
      for (; var != 0; var = call(addr::XmlNode_NextSiblingElementNamed, {var, var_name})) {
        const uint32_t kind = call(addr::Xml_ParseKindName, {call(addr::XmlElement_Attribute, {var, kind_attr})});
        const uint32_t var_label = call(addr::XmlElement_Attribute, {var, name_attr});
        const uint32_t value = call(addr::Xml_ReadTypedValue, {kind, var, default_attr});
        const uint32_t def = call(addr::VarSetRegistry_Current, {registry});
        call(addr::VarSetDef_AddVar, {def, kind, var_label, value});
      }
      call(addr::VarSetRegistry_End, {registry});
    }
  }
  ctx.r3.u64 = 1;
}

}  // namespace guest
