// A screen set's elements from its XML file: every top-level tag with content is an animation, one of two
// kinds of named objects, or an element created by its kind; each is registered in the screen set's maps.
// After a screen's elements exist, the walks resolve links and script references kept as name hashes.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace screen_loading {
namespace {

namespace ut = ::guest::ui_tree;

// The screen set's element map.
constexpr uint32_t kSetElementMap = 0x20;
// The defaults for element creation and the UI's active resource slot.
constexpr uint32_t kDefaultScreenSet = 0x8481ABECu, kDefaultOwner = 0x8481ABF0u, kActiveSlot = 0x83A4EB08u;
constexpr uint32_t kCreatingSlot = 0xFFFFFFFFu;
// The attribute that names a template element.
constexpr uint32_t kTemplateAttribute = 0x820262D0u;
// The XML reader: its allocation table (entry +0x08 makes an object of a class), the document class, and
// the node fields read here.
constexpr uint32_t kXmlAllocatorWord = 0x83A4E920u, kAllocObjectEntry = 0x08, kDocumentClassIndex = 11;
constexpr uint32_t kDeleteSlot = 0, kDeleteAndFree = 1;
constexpr uint32_t kNodeFirstChild = 0x18, kNodeValue = 0x20, kNodeValueLength = 0x24, kEmptyText = 0x8200354Bu;

// The top-level tags that are not elements.
constexpr uint32_t kTagAnim = 0xC818542Cu, kTagResourceRef = 0xEDA841F4u, kTagTypeB = 0x0176D827u;

// The words the script references live in: a graphic of sub-kind 4, and kind 9 of sub-kinds 0 and 1.
constexpr uint32_t kScriptGraphicSubKind = 4, kGraphicScriptRef = 0x184;
constexpr uint32_t kKind9RefA = 0x430, kKind9ObjectA = 0x434, kKind9RefB = 0x230, kKind9ObjectB = 0x234;

// Debug messages.
constexpr uint32_t kMsgNoArgument = 0x820262DCu, kMsgNoFile = 0x8202630Cu, kMsgNotCreated = 0x82026334u;
constexpr uint32_t kMsgBadKind = 0x8202627Cu, kMsgNoTemplate = 0x820262A4u;

uint32_t NodeName(const uint8_t* base, uint32_t node) {
  return vela::Load32(base, node + kNodeValueLength) == 0 ? GA(kEmptyText) : vela::Load32(base, node + kNodeValue);
}

struct Creator {
  int32_t kind;
  uint32_t routine;
};
// The creators by kind, each called with (template, tag); the group's with (owner, tag).
constexpr Creator kCreators[] = {
    {ut::kKindText, addr::UIText_CreateFromXml},    {ut::kKind2, addr::UIKind2_CreateFromXml},
    {ut::kKindGraphic, addr::UIGraphic_CreateFromXml}, {ut::kKind4, addr::UIKind4_CreateFromXml},
    {ut::kKindGrid, addr::UIGrid_CreateFromXml},    {ut::kKind9, addr::UIKind9_CreateFromXml},
    {ut::kKind10, addr::UIKind10_CreateFromXml},
};

uint32_t CreateElement(Caller& call, uint8_t* base, int32_t kind, uint32_t from, uint32_t tag, uint32_t set,
                       uint32_t owner) {
  if (set == 0) set = vela::Load32(base, GA(kDefaultScreenSet));
  if (owner == 0) owner = vela::Load32(base, GA(kDefaultOwner));
  if (from == 0 && tag != 0 && set != 0) {
    const uint32_t key = call(addr::Xml_HashValueOrDefault, {tag, GA(kTemplateAttribute), 0});
    if (key != 0) {
      from = call(addr::IntMap_FindValue, {vela::Load32(base, set + kSetElementMap), key});
      if (from == 0) call(addr::DebugLogPrintA, {GA(kMsgNoTemplate), key});
    }
  }
  if (kind == ut::kKindGroup) return owner != 0 ? call(addr::UIGroup_CreateFromXml, {owner, tag}) : 0;
  for (const Creator& c : kCreators) {
    if (c.kind == kind) return call(c.routine, {from, tag});
  }
  call(addr::DebugLogPrintA, {GA(kMsgBadKind)});
  return 0;
}

}  // namespace
}  // namespace screen_loading

PPC_FUNC(UIElement_CreateFromXml) {
  Caller call(ctx, base, addr::UIElement_CreateFromXml);
  ctx.r3.u64 = screen_loading::CreateElement(call, base, ctx.r3.s32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.u32);
}

PPC_FUNC(ScreenSet_LoadElementsFile) {
  namespace sl = screen_loading;
  Caller call(ctx, base, addr::ScreenSet_LoadElementsFile);
  const uint32_t set = ctx.r3.u32, path = ctx.r4.u32;
  if (set == 0 || path == 0) {
    call(addr::DebugLogPrintA, {GA(sl::kMsgNoArgument)});
    ctx.r3.s64 = -2;
    return;
  }
  const uint32_t allocator = vela::Load32(base, GA(sl::kXmlAllocatorWord));
  const uint32_t document = call.At(vela::Load32(base, allocator + sl::kAllocObjectEntry), {sl::kDocumentClassIndex});
  if (document != 0) call(addr::XmlDocument_ConstructNamed, {document, path});
  if (document == 0 || call(addr::XmlDocument_LoadNamedFile, {document, 0}) == 0) {
    call(addr::DebugLogPrintA, {GA(sl::kMsgNoFile), path});
    if (document != 0) call.Virtual(document, sl::kDeleteSlot, {sl::kDeleteAndFree});
    ctx.r3.s64 = -2;
    return;
  }
  call(addr::FileAccessLog_WritePath, {path});
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  const uint32_t saved_slot = vela::Load32(base, GA(sl::kActiveSlot));
  for (uint32_t tag = root != 0 ? call(addr::XmlNode_FirstChildElement, {root}) : 0; tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    if (vela::Load32(base, tag + sl::kNodeFirstChild) == 0) continue;
    const uint32_t hash = call(addr::HashName, {sl::NodeName(base, tag)});
    vela::Store32(base, GA(sl::kActiveSlot), saved_slot);
    if (hash == sl::kTagAnim) {
      call(addr::ScreenStack_AddHandler, {set, call(addr::UIAnim_CreateFromXml, {tag})});
    } else if (hash == sl::kTagResourceRef) {
      call(addr::ScreenSet_AddArray, {set, call(addr::UIResourceRef_CreateFromXml, {tag})});
    } else if (hash == sl::kTagTypeB) {
      call(addr::ScreenSet_AddTable, {set, call(addr::UITypeB_CreateFromXml, {tag})});
    } else {
      vela::Store32(base, GA(sl::kActiveSlot), sl::kCreatingSlot);
      const int32_t kind = int32_t(call(addr::UIElement_KindFromNameHash, {hash}));
      const uint32_t element = call(addr::UIElement_CreateFromXml, {S(kind), 0, tag, set, 0});
      if (element != 0) {
        call(addr::ScreenStack_AddElement, {set, element});
      } else {
        call(addr::DebugLogPrintA, {GA(sl::kMsgNotCreated), sl::NodeName(base, tag)});
      }
    }
  }
  vela::Store32(base, GA(sl::kActiveSlot), saved_slot);
  call.Virtual(document, sl::kDeleteSlot, {sl::kDeleteAndFree});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_ResolveLinkCb) {
  Caller call(ctx, base, addr::UIElement_ResolveLinkCb);
  const uint32_t element = ctx.r3.u32, screen = ctx.r4.u32;
  if (element != 0 && screen != 0) {
    const uint32_t hash = vela::Load32(base, element + ui_tree::kElementLink);
    if (hash != 0) {
      const uint32_t target = call(addr::UIElement_FindByNameHash, {screen, hash});
      if (target != 0) {
        const uint32_t flags = target + ui_tree::kElementFlags;
        vela::Store32(base, flags, vela::Load32(base, flags) | ui_tree::kFlagLinkTarget);
      }
      vela::Store32(base, element + ui_tree::kElementLink, target);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_ResolveScriptRefsCb) {
  namespace sl = screen_loading;
  Caller call(ctx, base, addr::UIElement_ResolveScriptRefsCb);
  const uint32_t element = ctx.r3.u32, table = ctx.r4.u32;
  if (element != 0 && table != 0) {
    const int32_t kind = int32_t(vela::Load32(base, element + ui_tree::kElementKind));
    const uint32_t sub_kind = vela::Load32(base, element + ui_tree::kElementSubKind);
    auto lookup = [&](uint32_t ref_word) { return call(addr::UIScript_LookupOrWarnA, {table, vela::Load32(base, element + ref_word)}); };
    if (kind == ui_tree::kKindGraphic && sub_kind == sl::kScriptGraphicSubKind) {
      const uint32_t ref = vela::Load32(base, element + sl::kGraphicScriptRef);
      const uint32_t object = ref != 0 ? call(addr::UIScript_LookupOrWarnA, {table, ref}) : 0;
      call(addr::UISlideshow_SetList, {element, object});
    } else if (kind == ui_tree::kKind9 && sub_kind == 0) {
      vela::Store32(base, element + sl::kKind9ObjectA, lookup(sl::kKind9RefA));
    } else if (kind == ui_tree::kKind9 && sub_kind == 1) {
      vela::Store32(base, element + sl::kKind9ObjectB, lookup(sl::kKind9RefB));
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
