// The element loader of the screen sets on any file: the game's XML reader parses the input; the loader
// walks the root's tags and creates an element for every element tag through the creation by kind, whose
// creators (stood in for) make a block and read it with the element reader, which creates the nested
// elements the same way. Every element and sound-event node is a block that ends against an inaccessible page.
// Properties: the loader answers 0 or -2 and leaves the active slot word as it found it; the element reader
// returns its element; every element's sound-event list runs through live 12-byte blocks and ends; the blend
// byte is one of the parser's answers; the loaded flag copy is the flag word of the time, without the two
// bits set after it; the reader's document blocks are all given back. The same file is then read as a
// screen's element grid: every placed element is one of the loaded elements, every grid a live 40-byte block.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/xml_files.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/ui/element_xml/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

// The kind of a tag, from the element tree's own code.
namespace guest {
PPC_FUNC(UIElement_KindFromNameHash);
}  // namespace guest
#include "guest/ui/screen_loading/routines.h"

namespace element_xml_fuzz {

namespace fz = ::pugil::fuzz;
namespace xf = ::pugil::fuzz::xml_files;
namespace addr = ::guest::addr;
namespace ut = ::guest::ui_tree;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kPath = 0x82FE0100u, kDocument = 0x82FE0600u, kDocumentClass = 0x8201F2B4u;
constexpr uint32_t kDocumentText = 60, kScreen = 0x82FE0400u;
constexpr uint32_t kElementBytes = 0x200u, kSoundNode = 12;
constexpr uint32_t kSet = 0x82FE0200u, kMap = 0x82FE0300u, kActiveSlot = 0x83A4EB08u;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
std::vector<uint32_t> g_elements;

uint32_t Hash(const std::string& text) { return fz::NameHash(text); }

PPC_FUNC(HashStandIn) { ctx.r3.u64 = ctx.r3.u32 ? Hash(xf::Str(ctx.r3.u32)) : 0; }
PPC_FUNC(Nothing) {}
PPC_FUNC(Take) { ctx.r3.u64 = ctx.r3.u32 < 0x01000000u ? g_heap.Alloc(std::max<uint32_t>(ctx.r3.u32, 1)) : 0; }
PPC_FUNC(Give) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(ParseBool) {
  const std::string t = xf::Str(ctx.r3.u32);
  ctx.r3.u64 = t.empty() ? 0 : (t[0] == '0' || t[0] == 'f' || t[0] == 'F') ? 0 : 1;
}
PPC_FUNC(BlendMode) { ctx.r3.u64 = Hash(xf::Str(ctx.r3.u32)) & 7u; }
PPC_FUNC(ParseVector) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 16) != 0);
  const std::string t = xf::Str(ctx.r3.u32);
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, ctx.r4.u32 + 4 * i, float(t.size() + i));
}
PPC_FUNC(CheckElementArg) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, kElementBytes) == ctx.r3.u32); }
PPC_FUNC(Lookup) { ctx.r3.u64 = ctx.r4.u32 & 0xFFu; }
PPC_FUNC(AddChild) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, kElementBytes) == ctx.r3.u32);
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, kElementBytes) == ctx.r4.u32);
}
// A creator of one kind: a new element, read by the element reader itself.
template <uint32_t kKind>
PPC_FUNC(Create) {
  const uint32_t tag = ctx.r4.u32;
  const uint32_t element = g_heap.Alloc(kElementBytes);
  FUZZ_CHECK(element != 0);
  vela::Store32(base, element + ut::kElementKind, kKind);
  g_elements.push_back(element);
  ctx.r3.u64 = element;
  ctx.r4.u64 = tag;
  fz::CallGuest(ctx, addr::UIElement_ReadXml);
  FUZZ_CHECK(ctx.r3.u32 == element);
}
PPC_FUNC(Zero) { ctx.r3.u64 = 0; }
PPC_FUNC(NewGrid) {
  const uint32_t grid = g_heap.Alloc(kElementBytes);
  FUZZ_CHECK(grid != 0);
  vela::Store32(base, grid + ut::kElementKind, 5);
  g_elements.push_back(grid);
  ctx.r3.u64 = grid;
}
PPC_FUNC(GridArg) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, kElementBytes) != 0); }
PPC_FUNC(FlagWord) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 4) != 0); }
PPC_FUNC(NewElementGrid) { ctx.r3.u64 = g_heap.Alloc(40); }
PPC_FUNC(PlaceInGrid) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 40) == ctx.r3.u32);
  FUZZ_CHECK(ctx.r4.u32 == 0 || g_heap.BlockHolding(ctx.r4.u32, kElementBytes) == ctx.r4.u32);
}
PPC_FUNC(FindInScreen) { ctx.r3.u64 = g_elements.empty() ? 0 : g_elements[ctx.r4.u32 % g_elements.size()]; }
PPC_FUNC(Register) {
  FUZZ_CHECK(ctx.r3.u32 == kSet);
  if (ctx.r4.u32 != 0) FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, kElementBytes) == ctx.r4.u32);
}
PPC_FUNC(TemplateKey) {
  const uint32_t value = xf::AttributeAt(ctx.r3.u32, xf::Str(ctx.r4.u32));
  ctx.r3.u64 = value != 0 && !xf::Str(value).empty() ? Hash(xf::Str(value)) : ctx.r5.u32;
}
PPC_FUNC(FindTemplate) {
  FUZZ_CHECK(ctx.r3.u32 == kMap);
  ctx.r3.u64 = 0;
}

void Prepare(uint8_t* base) {
  xf::PrepareReader(base);
  fz::OpenGuest(0x82FE0000u, fz::kGuestPage);
  fz::OpenGuest(0x84819000u, fz::kGuestPage);
  fz::OpenGuest(0x8481A000u, fz::kGuestPage);
  fz::OpenGuest(0x82026000u, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_element_xml);
  fz::InstallRoutines(guest::routine_lists::ui_screen_loading);
  fz::PutGuestText(base, 0x820262D0u, "template");
  vela::Store32(base, kSet + 0x20, kMap);
  vela::Store32(base, 0x8481ABECu, kSet);
  vela::Store32(base, 0x8481ABF0u, 0x82FE0400u);
  fz::Place({{addr::UIGroup_CreateFromXml, &Create<0>}, {addr::UIText_CreateFromXml, &Create<1>},
             {addr::UIKind2_CreateFromXml, &Create<2>}, {addr::UIGraphic_CreateFromXml, &Create<3>},
             {addr::UIKind4_CreateFromXml, &Create<4>}, 
             {addr::UIKind9_CreateFromXml, &Create<9>}, {addr::UIKind10_CreateFromXml, &Create<10>},
             {addr::UIAnim_CreateFromXml, &Zero}, {addr::UIResourceRef_CreateFromXml, &Zero},
             {addr::UITypeB_CreateFromXml, &Zero}, {addr::ScreenStack_AddElement, &Register},
             {addr::ScreenStack_AddHandler, &Register}, {addr::ScreenSet_AddArray, &Register},
             {addr::ScreenSet_AddTable, &Register}, {addr::Xml_HashValueOrDefault, &TemplateKey},
             {addr::IntMap_FindValue, &FindTemplate}, {addr::FileAccessLog_WritePath, &Nothing},
             {addr::UIGrid_Create, &NewGrid}, {addr::UIGrid_Clone, &Zero}, {addr::UIGrid_ReadItemList, &GridArg},
             {addr::UIGrid_ReadHighlight, &Zero}, {addr::UIGrid_SelectIndex, &GridArg},
             {addr::Xml_SetFlagFromText, &FlagWord}, {addr::XmlElement_FloatAttribute, &Nothing},
             {addr::UIElementGrid_Create, &NewElementGrid}, {addr::UIElementGrid_Place, &PlaceInGrid},
             {addr::UIScreen_FindElement, &FindInScreen}, {addr::UIScreen_SetElementGrid, &Nothing}});
  fz::PutGuestText(base, 0x820232C0u, "none");
  fz::PutGuestText(base, kPath, "game:\\ui\\set.xml");
  vela::Store32(base, 0x8481899Cu, 0x84819000u);
  fz::Place({{addr::HashName, &HashStandIn}, {addr::Mem_AllocTagged, &Take}, {addr::Mem_FreeTagged, &Give},
             {addr::DebugLogPrintA, &Nothing}, {addr::Xml_ParseBool, &ParseBool},
             {addr::Xml_ParseVector3, &ParseVector}, {addr::Text_ParseVec4, &ParseVector},
             {addr::UIElement_ParseBlendMode, &BlendMode}, {addr::RenderPassTable_FindIndexChecked, &Lookup},
             {addr::UIElement_KindFromNameHash, &guest::UIElement_KindFromNameHash}, {addr::UIElement_AddChild, &AddChild},
             {addr::UIElement_ComputeWorldMatrix, &CheckElementArg}, {addr::UIElement_ReadScriptEvent, &CheckElementArg},
             {addr::UIElement_AddAnimEvent, &CheckElementArg}, {addr::UIElement_AddHandlerRef, &CheckElementArg},
             {addr::UIElementMap_InsertHash, &CheckElementArg}, {addr::UIElement_SetIntA, &CheckElementArg},
             {addr::UIElement_SetIntB, &CheckElementArg}, {addr::UIObject_SetName, &CheckElementArg}});
}

void CheckElement(const uint8_t* base, uint32_t element) {
  uint32_t steps = 0;
  for (uint32_t node = vela::Load32(base, element + ut::kElementSoundEvents); node != 0;
       node = vela::Load32(base, node)) {
    FUZZ_CHECK(g_heap.BlockHolding(node, kSoundNode) == node);
    FUZZ_CHECK(++steps <= g_heap.Live());
  }
  const uint32_t flags = vela::Load32(base, element + ut::kElementFlags);
  FUZZ_CHECK((flags & 0x28u) == 0x28u);
  FUZZ_CHECK((vela::Load32(base, element + ut::kElementLoadedFlags) | 0x28u) == (flags | 0x28u));
  FUZZ_CHECK(vela::Load8(base, element + ut::kElementBlendMode) <= 7);
}

}  // namespace element_xml_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ef = element_xml_fuzz;
  uint8_t* base = pugil::fuzz::PreparedGuest(&ef::Prepare);
  if (size > 0x20000) return 0;
  pugil::fuzz::xml_files::g_file = data;
  pugil::fuzz::xml_files::g_file_size = size;
  ef::g_elements.clear();
  vela::Store32(base, ef::kActiveSlot, 3);
  vela::PPCContext ctx{};
  ctx.r3.u64 = ef::kSet;
  ctx.r4.u64 = ef::kPath;
  pugil::fuzz::CallGuest(ctx, guest::addr::ScreenSet_LoadElementsFile);
  FUZZ_CHECK(ctx.r3.s32 == 0 || ctx.r3.s32 == -2);
  FUZZ_CHECK(vela::Load32(base, ef::kActiveSlot) == 3);
  for (const uint32_t e : ef::g_elements) ef::CheckElement(base, e);
  // The same file as a screen's element grid, its root's tags read as rows and settings.
  vela::PPCContext doc{};
  doc.r3.u64 = ef::kDocument;
  doc.r4.u64 = ef::kPath;
  pugil::fuzz::CallGuest(doc, guest::addr::XmlDocument_ConstructNamed);
  doc = vela::PPCContext{};
  doc.r3.u64 = ef::kDocument;
  pugil::fuzz::CallGuest(doc, guest::addr::XmlDocument_LoadNamedFile);
  if (doc.r3.u32 != 0) {
    doc = vela::PPCContext{};
    doc.r3.u64 = ef::kDocument;
    pugil::fuzz::CallGuest(doc, guest::addr::XmlNode_FirstChildElement);
    const uint32_t root = doc.r3.u32;
    if (root != 0) {
      doc = vela::PPCContext{};
      doc.r3.u64 = ef::kScreen;
      doc.r4.u64 = root;
      pugil::fuzz::CallGuest(doc, guest::addr::UIScreen_LoadElementGrid);
      FUZZ_CHECK(doc.r3.u32 == 0);
    }
  }
  vela::Store32(base, ef::kDocument, guest::GA(ef::kDocumentClass));
  doc = vela::PPCContext{};
  doc.r3.u64 = ef::kDocument + ef::kDocumentText;
  pugil::fuzz::CallGuest(doc, guest::addr::XmlString_Free);
  doc = vela::PPCContext{};
  doc.r3.u64 = ef::kDocument;
  pugil::fuzz::CallGuest(doc, guest::addr::XmlNode_Destruct);
  FUZZ_CHECK(pugil::fuzz::xml_files::g_reader_heap.Live() == 0);
  ef::g_heap.Reset();
  pugil::fuzz::xml_files::g_reader_heap.Reset();
  return 0;
}
