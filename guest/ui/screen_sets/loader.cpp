// Loading a screen set: its file is parsed into an XML document, the screen set registered and its screen
// script filled from the document, and every screen set it includes loaded in turn, with the name hashes
// of all of them kept in its include list.
#include <vector>

#include "guest/ui/screen_sets/screen_sets.h"
#include "guest/ui/screen_sets/xml_names.h"

namespace guest {

using namespace ::guest::guest_values;

namespace loader_detail {

using namespace ::guest::screen_sets;
namespace xn = ::guest::screen_sets::xml_names;

constexpr uint32_t kPathPrefix = 0x82024FC4u, kPathPrefixSize = 6;  // five characters and the terminator
constexpr uint32_t kPathSuffix = 0x82024FBCu, kPathSuffixSize = 5;  // four characters and the terminator
constexpr uint32_t kPathPiece = 0x8201F198u;
constexpr uint32_t kPathBufferSize = 1024;
constexpr uint32_t kLongestName = kPathBufferSize - (kPathPrefixSize - 1) - kPathSuffixSize;
constexpr uint32_t kDocumentSize = 84, kDocumentClass = 0x8201F2B4u;
// The document's own text (its error text); the node destructor frees the value and the children.
constexpr uint32_t kDocumentText = 60;
// Includes nest as deep as this; a screen set that cannot be registered would otherwise be loaded again
// and again by a cycle of includes.
constexpr int kDeepestInclude = 32;
int g_depth = 0;

// Each pass of the build: the tag of its elements (0 for every child) and its reader.
struct Pass {
  uint32_t tag;
  uint32_t reader;
  bool with_slot;
};
constexpr Pass kPasses[6] = {
    {xn::kEvent, addr::ScreenSetXml_ReadEvent, true},
    {xn::kValueMember, addr::ScreenSetXml_ReadValueMember, false},
    {xn::kArrayMember, addr::ScreenSetXml_ReadArrayMember, false},
    {xn::kHandlerMember, addr::ScreenSetXml_ReadHandlerMember, false},
    {xn::kPlainEvent, addr::ScreenSetXml_ReadPlainEvent, true},
    {0, addr::ScreenSetXml_ReadBindings, false},
};

void RunPass(Caller& call, const uint8_t* base, uint32_t root, uint32_t script, uint32_t slot, const Pass& p) {
  auto first = [&]() {
    return p.tag ? call(addr::XmlNode_FirstChildElementNamed, {root, GA(p.tag)})
                 : call(addr::XmlNode_FirstChildElement, {root});
  };
  auto next = [&](uint32_t c) {
    return p.tag ? call(addr::XmlNode_NextSiblingElementNamed, {c, GA(p.tag)})
                 : call(addr::XmlNode_NextSiblingElement, {c});
  };
  for (uint32_t c = first(); c != 0; c = next(c)) {
    call(addr::ElementPath_SetLine, {vela::Load32(base, c + kNodeRow) + 1});
    if (p.with_slot) {
      call(p.reader, {script, slot, c});
    } else {
      call(p.reader, {script, c});
    }
  }
}

}  // namespace loader_detail

namespace ld = loader_detail;
namespace xn = screen_sets::xml_names;

// ScreenSet_BuildFromXml(document, name, build slot): registers the screen set and reads its members, then
// its bindings, into the new screen script.
PPC_FUNC(ScreenSet_BuildFromXml) {
  const uint32_t document = ctx.r3.u32, name = ctx.r4.u32, slot = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::ScreenSet_BuildFromXml);
  const uint32_t script = call(addr::ScreenSetTable_Register, {name, slot});
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  // Without a screen script there is nothing to build into.
  if (script != 0) {
    const uint32_t flag =
        root != 0 ? call(addr::XmlElement_IntAttributeOrDefault, {root, GA(xn::kRootFlag), 0}) : 0;
    vela::Store8(base, script + ld::kScriptFlag, flag == 1 ? 1 : 0);
    const uint32_t section = root != 0 ? call(addr::XmlNode_FirstChildElementNamed, {root, GA(xn::kScriptSection)}) : 0;
    call(addr::ScriptService_LoadSection, {section});
    call(addr::ScriptService_PushContext, {name});
    const uint32_t counts = frame.Local(0);
    vela::Store32(base, counts, 0);
    vela::Store32(base, counts + 4, 0);
    call(addr::ScreenSetXml_CountMembers, {document, counts, counts + 4});
    call(addr::ScreenScript_InitMemberList, {script, vela::Load32(base, counts)});
    call(addr::ScreenScript_AllocEvents, {script, vela::Load32(base, counts + 4)});
    if (root != 0) {
      for (const ld::Pass& p : ld::kPasses) ld::RunPass(call, base, root, script, slot, p);
      call(addr::ScreenScript_InitBindingTable, {script, call(addr::ScreenSetXml_CountListLinks, {document})});
      ld::RunPass(call, base, root, script, slot, {xn::kListBinding, addr::ScreenSetXml_ReadListBinding, false});
    }
    // The member check of every list binding against every event record.
    const uint32_t bindings = vela::Load32(base, script + ld::kBindings);
    const uint32_t events = vela::Load32(base, script + ld::kEvents);
    for (uint32_t i = 0; i < vela::Load32(base, script + ld::kBindings + ld::kArrCount); ++i) {
      for (uint32_t j = 0; events != 0 && j < vela::Load32(base, script + ld::kEventCapacity); ++j) {
        const uint32_t record = events + j * ld::kEventSize;
        call(addr::ScriptObject_CopyMembers, {vela::Load32(base, bindings + 12 * i + 4),
                                              vela::Load32(base, record + ld::kName)});
      }
    }
    call(addr::ElementPath_Cut);
    call(addr::ElementPath_Cut);
    call(addr::ScriptService_PopContext);
  }
  ctx.r3.u64 = script;
}

// ScreenSet_LoadFile(name, build slot, include slot): the screen set's file loaded and built, then its
// includes; the new screen script, or 0.
PPC_FUNC(ScreenSet_LoadFile) {
  const uint32_t name = ctx.r3.u32, build_slot = ctx.r4.u32, include_slot = ctx.r5.u32;
  // The name comes from the game's files (an include's text): one too long for the path is refused.
  if (name == 0 || ld::TextLength(base, name, ld::kLongestName) > ld::kLongestName ||
      ld::g_depth >= ld::kDeepestInclude) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, ld::kPathBufferSize + ld::kDocumentSize + 12);
  Caller call(ctx, base, addr::ScreenSet_LoadFile);
  const uint32_t path = frame.Local(0), document = frame.Local(ld::kPathBufferSize);
  call(addr::ElementPath_Clear);
  call(addr::ElementPath_Append, {GA(ld::kPathPiece)});
  call(addr::ElementPath_Append, {name});
  const uint32_t name_length = ld::TextLength(base, name, ld::kLongestName);
  vela::GuestCopy(base, path, GA(ld::kPathPrefix), ld::kPathPrefixSize);
  vela::GuestCopy(base, path + ld::kPathPrefixSize - 1, name, name_length);
  vela::GuestCopy(base, path + ld::kPathPrefixSize - 1 + name_length, GA(ld::kPathSuffix), ld::kPathSuffixSize);
  call(addr::XmlDocument_ConstructNamed, {document, path});
  uint32_t script = 0;
  if (call(addr::XmlDocument_LoadNamedFile, {document, 0}) != 0) {
    call(addr::FileAccessLog_WritePath, {path});
    const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
    call(addr::ActiveSlot_Push, {build_slot});
    call(addr::ElementPath_SetFileName, {path});
    script = call(addr::ScreenSet_BuildFromXml, {document, name, build_slot});
    call(addr::ActiveSlot_Pop);
    call(addr::ActiveSlot_Push, {include_slot});
    ++ld::g_depth;
    for (uint32_t c = root != 0 ? call(addr::XmlNode_FirstChildElementNamed, {root, GA(xn::kInclude)}) : 0; c != 0;
         c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(xn::kInclude)})) {
      const uint32_t child = vela::Load32(base, c + ld::kNodeFirstChild);
      const uint32_t text = child != 0 ? ld::Tag(base, child) : GA(ld::kEmptyText);
      const uint32_t hash = call(addr::HashName, {text});
      call(addr::HashListTable_AddUnique, {script, hash});
      uint32_t included = call(addr::ScreenSetTable_FindScript, {hash, 0});
      if (included == 0) {
        call(addr::ScreenSet_LoadFile, {text, include_slot, include_slot});
        included = call(addr::ScreenSetTable_FindScript, {hash, 0});
      }
      if (included == 0) continue;
      const uint32_t list = call(addr::HashListTable_Get, {included});
      std::vector<uint32_t> hashes;
      for (uint32_t at = vela::Load32(base, list + ld::kListFirst); at != vela::Load32(base, list + ld::kListLast);
           at += 4) {
        hashes.push_back(vela::Load32(base, at));
      }
      for (uint32_t h : hashes) call(addr::HashListTable_AddUnique, {script, h});
    }
    --ld::g_depth;
    call(addr::ActiveSlot_Pop);
  }
  vela::Store32(base, document, GA(ld::kDocumentClass));
  call(addr::XmlString_Free, {document + ld::kDocumentText});
  call(addr::XmlNode_Destruct, {document});
  ctx.r3.u64 = script;
}

}  // namespace guest
