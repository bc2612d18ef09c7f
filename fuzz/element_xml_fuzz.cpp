// The element loader of the screen sets on any file: the game's XML reader parses the input; the loader
// walks the root's tags and creates an element for every element tag through the creation by kind, whose
// creators (stood in for) make a block and read it with the element reader, which creates the nested
// elements the same way. Every element and sound-event node is a block that ends against an inaccessible page.
// The root's tags are then read as a screen's element list, with the names elements claim as their children
// resolved and the claimed elements moved under their claimers: the tree that results has no loop and its
// count is the number of elements below the screen.
// Last, the file is loaded as a whole screen-set file: its include list's files through the element loader and
// each screen read with its element list; every path the loader builds fits its 1,024-byte buffer.
// The file is also read as a scene object's description: the name it gives becomes the element's object name
// hash, and the element's path buffer keeps a terminated path of at most 255 characters.
// Properties: the loader answers 0 or -2 and leaves the active slot word as it found it; the element reader
// returns its element; every element's sound-event list runs through live 12-byte blocks and ends; the blend
// byte is one of the parser's answers; the loaded flag copy is the flag word of the time, without the two
// bits set after it; the reader's document blocks are all given back. The same file is then read as a
// screen's element grid: every placed element is one of the loaded elements, every grid a live 40-byte block.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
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

// The kind of a tag and the tree's links, walks and searches, from the element tree's own code.
namespace guest {
PPC_FUNC(UIElement_KindFromNameHash);
PPC_FUNC(UIElement_AddChild);
PPC_FUNC(UIElement_RemoveChild);
PPC_FUNC(UIElement_ForEachDescendant);
PPC_FUNC(UIElement_FindDescendantByHash);
PPC_FUNC(UIElement_MatchName);
PPC_FUNC(UISceneObject_LoadDescription);
}  // namespace guest
#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/routines.h"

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

// An element's class table, whose ninth entry gives its slot count.
constexpr uint32_t kClassTable = 0x82FE0700u, kSlotCount = 0x82F00000u;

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
  guest::UIElement_AddChild(ctx, base);
}
PPC_FUNC(SlotCount) { ctx.r3.u64 = 1; }
// The formatted print of the path rebase: its %s fields only, and the result must fit the path buffer.
PPC_FUNC(FormatPath) {
  const std::string format = xf::Str(ctx.r4.u32);
  const std::string fields[3] = {xf::Str(ctx.r5.u32), xf::Str(ctx.r6.u32), xf::Str(ctx.r7.u32)};
  std::string out;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 3) {
      out += fields[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  FUZZ_CHECK(out.size() < 1024);
  for (size_t i = 0; i <= out.size(); ++i) vela::Store8(base, ctx.r3.u32 + uint32_t(i), i < out.size() ? uint8_t(out[i]) : 0);
}
PPC_FUNC(NewScreen) {
  const uint32_t screen = g_heap.Alloc(kElementBytes);
  FUZZ_CHECK(screen != 0);
  vela::Store32(base, screen + ut::kElementVtable, kClassTable);
  vela::Store32(base, screen + ut::kElementKind, 8);
  g_elements.push_back(screen);
  ctx.r3.u64 = screen;
}
PPC_FUNC(InsertScreen) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r5.u32, kElementBytes) == ctx.r5.u32);
  ctx.r3.u64 = 0;
}
PPC_FUNC(One) { ctx.r3.u64 = 1; }
PPC_FUNC(AttributeValue) { ctx.r3.u64 = ctx.r3.u32 ? xf::AttributeAt(ctx.r3.u32, xf::Str(ctx.r4.u32)) : ctx.r5.u32; }
// The description's element: the first element child below the node (depth first) whose name hashes to r4.
uint32_t FindByHash(uint8_t* base, uint32_t node, uint32_t hash, int depth) {
  if (depth > 64) return 0;
  for (uint32_t c = vela::Load32(base, node + 0x18); c != 0; c = vela::Load32(base, c + 0x30)) {
    const uint32_t length = vela::Load32(base, c + 0x24);
    if (length != 0 && length < 1024 && Hash(xf::Str(vela::Load32(base, c + 0x20))) == hash) return c;
    if (const uint32_t below = FindByHash(base, c, hash, depth + 1); below != 0) return below;
  }
  return 0;
}
PPC_FUNC(FindDescendant) { ctx.r3.u64 = FindByHash(base, ctx.r3.u32, ctx.r4.u32, 0); }
PPC_FUNC(SortTable) {
  FUZZ_CHECK(ctx.r5.u32 == 4);
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 4 * ctx.r4.u32) == ctx.r3.u32);
}
// A child-name claim of the element reader goes to the loader's name map.
PPC_FUNC(Claim) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, kElementBytes) == ctx.r3.u32);
  guest::UIElementMap_InsertHash(ctx, base);
}
// A creator of one kind: a new element, read by the element reader itself.
template <uint32_t kKind>
PPC_FUNC(Create) {
  const uint32_t tag = ctx.r4.u32;
  const uint32_t element = g_heap.Alloc(kElementBytes);
  FUZZ_CHECK(element != 0);
  vela::Store32(base, element + ut::kElementKind, kKind);
  vela::Store32(base, element + ut::kElementVtable, kClassTable);
  vela::Store32(base, element + ut::kElementNameHash, Hash(xf::Str(vela::Load32(base, tag + 0x20))));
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
  vela::Store32(base, grid + ut::kElementVtable, kClassTable);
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
  vela::Store32(base, kClassTable + 32, kSlotCount);
  fz::Place({{kSlotCount, &SlotCount}, {addr::UIElement_RemoveChild, &guest::UIElement_RemoveChild},
             {addr::UIElement_ForEachDescendant, &guest::UIElement_ForEachDescendant},
             {addr::UIElement_FindDescendantByHash, &guest::UIElement_FindDescendantByHash},
             {guest::addr::UIElement_MatchName, &guest::UIElement_MatchName}, {addr::Mem_AllocAligned16, &Take},
             {addr::Mem_DeleteObject, &Give}, {addr::FormatIntTemp, &Zero}, {addr::UIScript_LookupOrWarnA, &Zero},
             {addr::UISlideshow_SetList, &Nothing}});
  for (uint32_t page : {0x8200D000u, 0x82025000u}) fz::OpenGuest(page, fz::kGuestPage);
  const std::pair<uint32_t, const char*> names[] = {
      {0x82026744u, "width"}, {0x82026734u, "height"}, {0x82026718u, "includes"}, {0x820266E0u, "file"},
      {0x820266A4u, "game:\\ui"}, {0x82026750u, "game:\\ui\\"}, {0x82026698u, "screen"},
      {0x820233D8u, "name"}, {0x820264F8u, "grid"}, {0x8200DFF8u, "%s\\%s%s"}, {0x82025900u, "%s%s%s"},
      {0x82024FBCu, ".xml"}, {0x8200354Bu, ""}};
  for (const auto& [at, text] : names) fz::PutGuestText(base, at, text);
  fz::OpenGuest(0x847FA000u, fz::kGuestPage);
  fz::OpenGuest(0x82027000u, fz::kGuestPage);
  vela::Store32(base, 0x847FAF4Cu, 0x82FE0400u);
  for (const auto& [at, text] : {std::pair{0x820270ACu, "\\"}, std::pair{0x820270B0u, "/"},
                                 std::pair{0x820270A0u, "game:/models/%s"}}) {
    fz::PutGuestText(base, at, text);
  }
  fz::Place({{addr::UISceneObject_LoadDescription, &guest::UISceneObject_LoadDescription},
             {addr::Mem_CreateScopedHeap, &Nothing}, {addr::Mem_DestroyScopedHeap, &Nothing},
             {addr::String_ReplaceAll, &Nothing}, {addr::DiskFile_Exists, &One},
             {addr::Xml_FindDescendantByHash, &FindDescendant}, {addr::Xml_GetAttributeString, &AttributeValue}});
  fz::Place({{addr::FormatString, &FormatPath}, {addr::UIScreen_New, &NewScreen}, {addr::SetFloatAt392, &Nothing},
             {addr::IntMap_Insert, &InsertScreen}, {addr::Console_qsort, &SortTable}});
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
             {addr::UIElementMap_InsertHash, &Claim}, {addr::UIElement_SetIntA, &CheckElementArg},
             {addr::UIElement_SetIntB, &CheckElementArg}, {addr::UIObject_SetName, &CheckElementArg}});
}

// The loader's pending containers, made afresh for each input: a map's head node is its own nil, a list's
// sentinel links to itself.
void MakeContainers(uint8_t* base) {
  namespace pr = guest::pending_refs;
  for (uint32_t map : {pr::kPendingNameMap, pr::kPendingChildMap}) {
    const uint32_t head = g_heap.Alloc(pr::kMapNodeSize);
    for (uint32_t f : {pr::kMapLeft, pr::kMapParent, pr::kMapRight}) vela::Store32(base, head + f, head);
    vela::Store8(base, head + pr::kMapColour, pr::kBlack);
    vela::Store8(base, head + pr::kMapIsHead, 1);
    vela::Store32(base, map + pr::kHeaderHead, head);
    vela::Store32(base, map + pr::kHeaderCount, 0);
  }
  const uint32_t sentinel = g_heap.Alloc(pr::kListNodeSize);
  vela::Store32(base, sentinel + pr::kListNext, sentinel);
  vela::Store32(base, sentinel + pr::kListPrev, sentinel);
  vela::Store32(base, pr::kPendingDetachList + pr::kHeaderHead, sentinel);
  vela::Store32(base, pr::kPendingDetachList + pr::kHeaderCount, 0);
}

// The elements below an element, counted as the walks visit them; false when the links run in a loop.
bool CountBelow(const uint8_t* base, uint32_t element, std::vector<uint32_t>& path, uint64_t& count) {
  for (uint32_t c = vela::Load32(base, element + ut::kElementFirstChild); c != 0;
       c = vela::Load32(base, c + ut::kElementNextSibling)) {
    if (std::find(path.begin(), path.end(), c) != path.end() || ++count > 100000) return false;
    FUZZ_CHECK(g_heap.BlockHolding(c, kElementBytes) == c);
    path.push_back(c);
    const bool sound = CountBelow(base, c, path, count);
    path.pop_back();
    if (!sound) return false;
  }
  return true;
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
  ef::MakeContainers(base);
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
      const uint32_t screen = ef::g_heap.Alloc(ef::kElementBytes);
      vela::Store32(base, screen + guest::ui_tree::kElementFlags, 0x83u);
      doc = vela::PPCContext{};
      doc.r3.u64 = ef::kSet;
      doc.r4.u64 = screen;
      doc.r5.u64 = root;
      pugil::fuzz::CallGuest(doc, guest::addr::ScreenSet_ReadElementList);
      FUZZ_CHECK(doc.r3.u32 == 0);
      std::vector<uint32_t> path;
      uint64_t count = 0;
      FUZZ_CHECK(ef::CountBelow(base, screen, path, count));
      FUZZ_CHECK(vela::Load32(base, screen + 0x170) == count);
    }
  }
  // The whole file as a screen-set file, with its screens and included files.
  vela::PPCContext set{};
  set.r3.u64 = ef::kSet;
  set.r4.u64 = ef::kPath;
  pugil::fuzz::CallGuest(set, guest::addr::ScreenSet_LoadXml);
  FUZZ_CHECK(set.r3.s32 == 0 || set.r3.s32 == -1 || set.r3.s32 == -2);
  vela::Store32(base, 0x8481ABF0u, 0x82FE0400u);
  // The same file as a scene object's description.
  const uint32_t scene = ef::g_heap.Alloc(496);
  const uint32_t path = ef::g_heap.Alloc(256);
  vela::Store32(base, scene + 0x1E0, path);
  vela::PPCContext description{};
  description.r3.u64 = scene;
  description.r4.u64 = ef::kPath;
  pugil::fuzz::CallGuest(description, guest::addr::UISceneObject_LoadDescription);
  FUZZ_CHECK(description.r3.u32 == 0);
  bool terminated = false;
  for (uint32_t i = 0; i < 256 && !terminated; ++i) terminated = vela::Load8(base, path + i) == 0;
  FUZZ_CHECK(terminated);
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
