// A screen set's named resource lists: a list node names the list and its entries, each entry a resource
// of the UI resource registry found by its name. The texture lists and the type-3 lists are one reader
// over a table of the two kinds.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/resources/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace resource_lists {
namespace {

namespace xt = ::guest::element_xml::xml_text;

// UIResourceList: the name hash (a fixed hash until a name child is read), then the entry array.
constexpr uint32_t kListName = 0;
constexpr uint32_t kNameTag = 0x68B693B2u;
constexpr uint32_t kFirstCapacity = 2;

// One kind of list: its entry tag, its list maker and entry routine, and its two debug messages.
struct ListKind {
  uint32_t entry_tag, make, add, msg_no_node, msg_no_list;
};
constexpr ListKind kTextureLists = {0xFA387529u, addr::UIResourceList_New, addr::UIResourceList_Add, 0x82025B1Cu,
                                    0x82025CC4u};
constexpr ListKind kType3Lists = {0xFD55A677u, addr::UIResourceList3_New, addr::UIResourceList3_Add, 0x82025D24u,
                                  0x82025CF4u};

uint32_t ReadList(Caller& call, uint8_t* base, uint32_t node, const ListKind& kind) {
  if (node == 0) {
    call(addr::DebugLogPrintA, {GA(kind.msg_no_node)});
    return 0;
  }
  const uint32_t list = call(kind.make, {kFirstCapacity});
  if (list == 0) {
    call(addr::DebugLogPrintA, {GA(kind.msg_no_list)});
    return 0;
  }
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    if (hash == kNameTag) {
      if (xt::HasText(base, child)) vela::Store32(base, list + kListName, call(addr::HashName, {xt::TagText(base, child)}));
    } else if (hash == kind.entry_tag) {
      call(kind.add, {list, xt::TagText(base, child), 0});
    }
  }
  return list;
}

}  // namespace
}  // namespace resource_lists

PPC_FUNC(UIResourceList_ReadXml) {
  Caller call(ctx, base, addr::UIResourceList_ReadXml);
  ctx.r3.u64 = resource_lists::ReadList(call, base, ctx.r3.u32, resource_lists::kTextureLists);
}

PPC_FUNC(UIResourceList3_ReadXml) {
  Caller call(ctx, base, addr::UIResourceList3_ReadXml);
  ctx.r3.u64 = resource_lists::ReadList(call, base, ctx.r3.u32, resource_lists::kType3Lists);
}

}  // namespace guest
