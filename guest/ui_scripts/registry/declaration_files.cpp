// Declaration files: a file named from a folder, a name and the fixed ending loaded as an XML document, the
// files it includes loaded first, then its variable sets declared; and the start-up's truth-value form.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace declaration_files_detail {

int g_depth = 0, g_files = 0;

}  // namespace declaration_files_detail

// (registry, folder or 0, file name) -> the declarations' answer (1), or 0 when the file did not load. A
// name or folder too long for the path, or an include deeper than the bound, loads nothing.
PPC_FUNC(VarSetFile_Load) {
  namespace sr = script_registry;
  namespace df = declaration_files_detail;
  Caller call(ctx, base, addr::VarSetFile_Load);
  const uint32_t registry = ctx.r3.u32;
  const uint32_t folder = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  if (df::g_depth == 0) df::g_files = 0;
  if (name == 0 || df::g_files >= sr::kDeclMostFiles || xml_values::BoundedLength(base, name, sr::kDeclLongestName) > sr::kDeclLongestName ||
      (folder != 0 && xml_values::BoundedLength(base, folder, sr::kDeclLongestName) > sr::kDeclLongestName) ||
      df::g_depth >= sr::kDeclDeepestInclude) {
    ctx.r3.u64 = 0;
    return;
  }
  ++df::g_files;
  StackFrame<0x60> frame(ctx, base, sr::kDeclPathBytes + sr::kDocumentBytes);
  const uint32_t path = frame.Local(0), document = frame.Local(sr::kDeclPathBytes);
  call(addr::CString_Concat3, {path, folder, name, GA(sr::kDeclSuffix)});
  call(addr::XmlDocument_ConstructNamed, {document, path});
  uint32_t result = 0;
  if (call(addr::XmlDocument_LoadNamedFile, {document, 0}) != 0) {
    call(addr::FileAccessLog_WritePath, {path});
    const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
    ++df::g_depth;
    for (uint32_t e = root != 0 ? call(addr::XmlNode_FirstChildElementNamed, {root, GA(sr::kDeclInclude)}) : 0;
         e != 0; e = call(addr::XmlNode_NextSiblingElementNamed, {e, GA(sr::kDeclInclude)})) {
      call(addr::VarSetFile_Load, {registry, folder, xml_values::FirstChildText(base, e)});
    }
    --df::g_depth;
    result = call(addr::VarSetRegistry_LoadXml, {registry, root});
  }
  vela::Store32(base, document, GA(sr::kDocumentClass));
  call(addr::XmlString_Free, {document + sr::kDocumentText});
  call(addr::XmlNode_Destruct, {document});
  ctx.r3.u64 = result;
}

// (registry, folder, file name) -> 1 when the file's answer has a non-zero low byte, else 0.
PPC_FUNC(VarSetFile_LoadStartup) {
  Caller call(ctx, base, addr::VarSetFile_LoadStartup);
  ctx.r3.u64 = (call(addr::VarSetFile_Load, {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32}) & 0xFFu) != 0 ? 1 : 0;
}

}  // namespace guest
