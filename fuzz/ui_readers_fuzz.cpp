// The readers of a screen set's class, engine and group elements, of its texts and text boxes, of its event
// bindings, of its named resource lists, of its animations (with their key frames and masks), of a grid's
// cells, rows and overlay, and of its list boxes (fresh and copied, with their axes, cells and highlight), on
// any file; the same file is then read as the default track masks file, its document made and destroyed
// through the XML reader's own allocation table and class: the game's XML reader parses the input and every reader is handed every
// child of the root in turn. Created elements, binding records and lists are blocks of a guarded heap that
// end against an inaccessible page; the element creators, the common reader and the class-table setter are
// stand-ins that check what they are handed.
// The grid's rows go into a grid of a few rows and columns whose arrays the game's array routines make; the
// list boxes' arrays are made by them too.
// Properties: each reader answers 0 or the block it was given; each property stand-in gets an element
// block and a text that ends inside guest memory; a handler name reaches the formatting only when it fits
// its buffer, and the inline code's name buffer lies on the stack; each binding list runs through live
// records of its size with no event twice, and ends; the inline-script counter only grows; every binding
// record freed was live; the reader's document blocks are all given back; a grid's slots hold 0 or cells made
// for them, whose items are the readers' elements; an overlay is a block of its size holding 0 or a made
// element; a list box's children, template and highlight are made elements, its child list ends, and its cell
// array holds as many cells as its totals give (or none), each holding 0 or a made element.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/xml_files.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/ui/animation/routines.h"
#include "guest/ui/arrays/routines.h"
#include "guest/ui/bindings/routines.h"
#include "guest/ui/class_readers/routines.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "guest/ui/resources/routines.h"
#include "guest/ui/text_readers/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace ui_readers_fuzz {

namespace fz = ::pugil::fuzz;
namespace xf = ::pugil::fuzz::xml_files;
namespace addr = ::guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kPath = 0x82FE0100u, kDocument = 0x82FE0600u, kDocumentClass = 0x8201F2B4u;
constexpr uint32_t kDocumentText = 60;
constexpr uint32_t kElementBytes = 0x200u, kListBytes = 8;
constexpr uint32_t kClassTable = 0x82FE0800u, kSetterCode = 0x82FD0000u;
constexpr uint32_t kClassChildName = 0x82025B68u, kCounter = 0x8481ABE8u;
constexpr uint32_t kHandlers = 0x60, kAnims = 0x64, kClassWord = 0x170;
// The code of the stand-ins the class tables name: an element's delete, a new grid record's set-up.
constexpr uint32_t kDeleteCode = 0x82FD0010u, kRecordInitCode = 0x82FD0020u;
// The names of the list box's axis nodes, which the words the list box reads name.
constexpr uint32_t kColumnsName = 0x82FE0A00u, kRowsName = 0x82FE0A10u;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
std::set<uint32_t> g_made;

uint32_t Hash(const std::string& text) { return fz::NameHash(text); }

bool IsElement(uint32_t at) { return g_heap.BlockHolding(at, kElementBytes) == at; }
void CheckText(uint32_t text) { FUZZ_CHECK(text != 0); (void)xf::Str(text); }

uint32_t NewElement(uint32_t element_class) {
  const uint32_t element = g_heap.Alloc(kElementBytes);
  FUZZ_CHECK(element != 0);
  vela::Store32(fz::GuestBase(), element, kClassTable);
  vela::Store32(fz::GuestBase(), element + kClassWord, element_class);
  g_made.insert(element);
  return element;
}

PPC_FUNC(HashStandIn) { ctx.r3.u64 = ctx.r3.u32 ? Hash(xf::Str(ctx.r3.u32)) : 0; }
PPC_FUNC(Nothing) {}
PPC_FUNC(Take) { ctx.r3.u64 = ctx.r3.u32 < 0x01000000u ? g_heap.Alloc(std::max<uint32_t>(ctx.r3.u32, 1)) : 0; }
PPC_FUNC(Give) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
// Class names: the hash picks one of the classes or none; a creator refuses a class outside its range.
PPC_FUNC(ClassFromName) { ctx.r3.s64 = int32_t(Hash(xf::Str(ctx.r3.u32)) % 6) - 1; }
PPC_FUNC(CreateClass) { ctx.r3.u64 = ctx.r3.s32 >= 0 && ctx.r3.s32 <= 4 ? NewElement(ctx.r3.u32) : 0; }
PPC_FUNC(CreateEngine) { ctx.r3.u64 = ctx.r3.s32 >= 0 && ctx.r3.s32 <= 2 ? NewElement(ctx.r3.u32) : 0; }
PPC_FUNC(Clone) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  ctx.r3.u64 = NewElement(vela::Load32(base, ctx.r3.u32 + kClassWord));
}
PPC_FUNC(NewGroup) { ctx.r3.u64 = NewElement(0); }
PPC_FUNC(ElementArg) { FUZZ_CHECK(IsElement(ctx.r3.u32)); }
PPC_FUNC(ElementAndText) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  CheckText(ctx.r4.u32);
}
PPC_FUNC(Setter) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  // Class elements: (element, text, 0); engine elements: (element, value, text, 0).
  if (ctx.r5.u32 == 0) {
    CheckText(ctx.r4.u32);
  } else {
    FUZZ_CHECK(ctx.r4.u32 <= 5);
    CheckText(ctx.r5.u32);
  }
}
PPC_FUNC(FlagWord) {
  CheckText(ctx.r3.u32);
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 4) != 0);
}
PPC_FUNC(ParseFloat) {
  CheckText(ctx.r3.u32);
  ctx.f1.f64 = double(xf::Str(ctx.r3.u32).size());
}
PPC_FUNC(FormatName) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 512));
  const std::string name = xf::Str(ctx.r4.u32);
  FUZZ_CHECK(name.size() <= 255);
  fz::PutGuestText(base, ctx.r3.u32, name.c_str());
}
PPC_FUNC(FindHandler) { ctx.r3.u64 = Hash(xf::Str(ctx.r3.u32)) & 0x3C00FFFFu; }
PPC_FUNC(FormatInt) { ctx.r3.u64 = kPath; }
PPC_FUNC(FormatInline) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 512));
  fz::PutGuestText(base, ctx.r3.u32, "inline");
}
PPC_FUNC(Compile) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 4));
  CheckText(ctx.r6.u32);
  vela::Store32(base, ctx.r3.u32, 0x04000001u);
}
PPC_FUNC(NewText) { ctx.r3.u64 = NewElement(ctx.r3.u32 & 1u); }
PPC_FUNC(NewBox) { ctx.r3.u64 = NewElement(0); }
PPC_FUNC(Lookup) {
  CheckText(ctx.r3.u32);
  ctx.r3.s64 = int32_t(Hash(xf::Str(ctx.r3.u32)) % 5) - 1;
}
PPC_FUNC(FindId) { ctx.r3.s64 = int32_t(ctx.r3.u32 % 3) - 1; }
PPC_FUNC(FontName) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r4.u32, 128));
  const std::string name = xf::Str(ctx.r4.u32);
  FUZZ_CHECK(!name.empty() && name.size() <= 127);
}
PPC_FUNC(VariantProperty) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  FUZZ_CHECK(vela::Load32(base, ctx.r3.u32 + kClassWord) == 1);
}
PPC_FUNC(NewKey) { ctx.r3.u64 = g_heap.Alloc(48); }
PPC_FUNC(KeyArg) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 48) == ctx.r3.u32); }
PPC_FUNC(KeyVector) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 48) == ctx.r3.u32);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r4.u32, 16) && ctx.r4.u32 % 16 == 0);
}
PPC_FUNC(ParseVector) {
  CheckText(ctx.r3.u32);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r4.u32, 16));
}
// A vector read into a record the readers made (a grid overlay's, a list box axis's) or onto the stack.
PPC_FUNC(ParseVectorInto) {
  CheckText(ctx.r3.u32);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r4.u32, 16) || g_heap.BlockHolding(ctx.r4.u32, 16) != 0);
}
PPC_FUNC(PackColour) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 16));
  ctx.r3.u64 = 0xFF7F7F7Fu;
}
PPC_FUNC(CellReset) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, guest::list_box::kCellBytes) != 0); }
PPC_FUNC(RecordInit) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 4) == ctx.r3.u32); }
PPC_FUNC(RowProperty) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, guest::ui_grid::kRowBytes) != 0);
  FUZZ_CHECK(ctx.r4.u32 != 0);
}
PPC_FUNC(AttributeRecord) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 20) != 0);
  FUZZ_CHECK(ctx.r4.u32 != 0);
}
// The element factory: an element for an even kind, none for an odd one; the list box asks it with no
// prototype, descriptor set or gate.
PPC_FUNC(Factory) {
  FUZZ_CHECK(ctx.r4.u32 == 0 && ctx.r6.u32 == 0 && ctx.r7.u32 == 0);
  ctx.r3.u64 = (ctx.r3.u32 & 1u) != 0 ? 0 : NewElement(0);
}
PPC_FUNC(CloneTree) {
  if (ctx.r3.u32 == 0) return;
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  ctx.r3.u64 = NewElement(0);
}
PPC_FUNC(ElementPair) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  FUZZ_CHECK(IsElement(ctx.r4.u32));
}
PPC_FUNC(RenameWalk) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  FUZZ_CHECK(ctx.r4.u32 == guest::GACode(addr::UIElement_AppendNameSuffix));
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r5.u32, 1));
}
PPC_FUNC(SetName) {
  FUZZ_CHECK(IsElement(ctx.r3.u32));
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r4.u32, 1));
  CheckText(ctx.r4.u32);
}
PPC_FUNC(AddKey) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 60) == ctx.r3.u32);
  FUZZ_CHECK(ctx.r4.u32 <= 4);
  FUZZ_CHECK(g_heap.Free(ctx.r5.u32));
}
PPC_FUNC(PayloadSlot) {
  CheckText(ctx.r4.u32);
  ctx.r3.u64 = 0x82FE0700u;
}
PPC_FUNC(NewAnim) {
  ctx.r3.u64 = g_heap.Alloc(60);
  FUZZ_CHECK(ctx.r3.u32 != 0);
  g_made.insert(ctx.r3.u32);
}
PPC_FUNC(AnimTime) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 60) == ctx.r3.u32); }
PPC_FUNC(TrackKind) {
  CheckText(ctx.r3.u32);
  ctx.r3.s64 = int32_t(Hash(xf::Str(ctx.r3.u32)) % 6) - 1;
}
PPC_FUNC(TrackAt) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 60) == ctx.r3.u32 && ctx.r4.u32 <= 4);
  ctx.r3.u64 = ctx.r4.u32 % 2 == 0 ? 0x82FE0900u + 0x40 * ctx.r4.u32 : 0;
}
PPC_FUNC(SetDefaultMask) { FUZZ_CHECK(ctx.r3.u32 <= 4 && ctx.r4.u32 <= 15); }
PPC_FUNC(NewList) {
  FUZZ_CHECK(ctx.r3.u32 == 2);
  const uint32_t list = g_heap.Alloc(kListBytes);
  vela::Store32(base, list, 0xBA1E2EA0u);
  g_made.insert(list);
  ctx.r3.u64 = list;
}
PPC_FUNC(AddToList) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, kListBytes) == ctx.r3.u32);
  CheckText(ctx.r4.u32);
  ctx.r3.u64 = 0;
}

void Prepare(uint8_t* base) {
  xf::PrepareReader(base);
  fz::OpenGuest(0x82FE0000u, fz::kGuestPage);
  fz::OpenGuest(0x82025000u, fz::kGuestPage);
  fz::OpenGuest(0x82026000u, fz::kGuestPage);
  fz::OpenGuest(0x847FA000u, fz::kGuestPage);
  fz::OpenGuest(0x8200D000u, fz::kGuestPage);
  fz::OpenGuest(0x8481A000u, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_class_readers);
  fz::InstallRoutines(guest::routine_lists::ui_bindings);
  fz::InstallRoutines(guest::routine_lists::ui_resources);
  fz::InstallRoutines(guest::routine_lists::ui_text_readers);
  fz::Place(addr::UIAnim_ReadKeyFramesXml, &guest::UIAnim_ReadKeyFramesXml);
  fz::Place({{addr::UIGridCell_ReadXml, &guest::UIGridCell_ReadXml},
             {addr::UIElement_AppendChild, &guest::UIElement_AppendChild}});
  fz::Place({{addr::UIAnim_ReadXml, &guest::UIAnim_ReadXml}, {addr::UIAnim_ReadMasksXml, &guest::UIAnim_ReadMasksXml},
             {addr::UIAnimTrack_LoadDefaultMasks, &guest::UIAnimTrack_LoadDefaultMasks}});
  fz::PutGuestText(base, kClassChildName, "class");
  fz::PutGuestText(base, kPath, "game:\\ui\\set.xml");
  vela::Store32(base, kClassTable + 40, kSetterCode);
  fz::Place({{kSetterCode, &Setter}, {addr::HashName, &HashStandIn}, {addr::Mem_AllocTagged, &Take},
             {addr::Mem_FreeTagged, &Give}, {addr::DebugLogPrintA, &Nothing},
             {addr::UIElementClass_FromName, &ClassFromName}, {addr::UIEngineElement_ClassFromName, &ClassFromName},
             {addr::UIElement_Create, &CreateClass}, {addr::UIEngineElement_CreateByClass, &CreateEngine},
             {addr::UIElement_CloneByClass, &Clone}, {addr::UIEngineElement_Clone, &Clone},
             {addr::UIGroup_New, &NewGroup}, {addr::UIElement_ReadCommonXml, &ElementArg},
             {addr::UIElement_ColorAt, &ElementArg}, {addr::UIElement_ComputeWorldMatrix, &ElementArg},
             {addr::UIElement_UpdateDrawData, &ElementArg}, {addr::UISlideshow_SetInterval, &ElementArg},
             {addr::SetFloatAt384, &ElementArg}, {addr::SetFloatAt388, &ElementArg},
             {addr::SetFloatAt392, &ElementArg}, {addr::SetFloatAt396, &ElementArg},
             {addr::Text_ParseBoolIntoFlags, &FlagWord}, {addr::Text_ParseFloat, &ParseFloat},
             {addr::UIElementKind_FromTagHash, &Nothing}, {addr::FormatValueIfSet, &FormatName},
             {addr::NamedEntryTable_Find, &FindHandler}, {addr::FormatIntTemp, &FormatInt},
             {addr::FormatString, &FormatInline}, {addr::ScriptObject_Construct, &Compile},
             {addr::UIResourceList_New, &NewList}, {addr::UIResourceList3_New, &NewList},
             {addr::UIResourceList_Add, &AddToList}, {addr::UIResourceList3_Add, &AddToList}});
  fz::PutGuestText(base, 0x82025AE8u, "stringId");
  fz::PutGuestText(base, 0x82025AA0u, "number");
  fz::PutGuestText(base, 0x82025A60u, "count");
  fz::PutGuestText(base, 0x82025AE0u, "refused");
  fz::PutGuestText(base, 0x820263B8u, "UIText1");
  fz::Place({{addr::StringTable_FindId, &FindId}, {addr::UIFontKind_FromName, &Lookup},
             {addr::UITextAlignA_FromName, &Lookup}, {addr::UITextAlignB_FromName, &Lookup},
             {addr::UIText_NewFromStringId, &NewText}, {addr::UIText_NewWithCapacity, &NewText},
             {addr::UIText_Setup, &Clone}, {addr::UIText_Refresh, &ElementArg}, {addr::UIText_SetWrapWidth, &ElementArg},
             {addr::UIText_SetAlignA, &ElementArg}, {addr::UIText_SetAlignB, &ElementArg},
             {addr::UIText_SetFontByName, &FontName}, {addr::UITextVariant1_ReadProperty, &VariantProperty},
             {addr::UITextBox_Clone, &Clone}, {addr::UITextBox_SetStringId, &ElementArg},
             {addr::UITextBox_NewFromNumber, &NewBox}, {addr::UITextBox_NewFromStringId, &NewBox},
             {addr::UITextBox_SetFont, &FontName}, {addr::UITextBox_SetRect, &ElementArg},
             {addr::UITextBox_CreatePart, &ElementArg}, {addr::UITextBox_SetProp408, &ElementArg},
             {addr::UITextBox_SetProp412, &ElementArg}});
  fz::PutGuestText(base, 0x82025F4Cu, "time");
  fz::PutGuestText(base, 0x82025F7Cu, "interpolation");
  vela::Store32(base, 0x847FAF4Cu, 0x82FE0780u);
  fz::Place({{addr::KeyFrame_New, &NewKey}, {addr::KeyFrame_SetTime, &KeyArg}, {addr::KeyFrame_SetInterpolation, &KeyArg},
             {addr::KeyFrame_SetVector, &KeyVector}, {addr::KeyFrame_SetScriptHandle, &KeyArg},
             {addr::KeyFrame_SetEventHash, &KeyArg}, {addr::KeyFrame_SetResource, &KeyArg},
             {addr::KeyFrame_InterpolationFromName, &Lookup}, {addr::Xml_ParseVector3, &ParseVector},
             {addr::Text_ParseVec4, &ParseVector}, {addr::UIAnim_AddTrackKey, &AddKey},
             {addr::UIAnim_AddEventKey, &AddKey}, {addr::UIResource_FindOrCreate3, &PayloadSlot}});
  // The grid's rows and overlay: the records' class tables (the cell's and the overlay's), their routines and
  // the rows' offset reader; the list box: its class table, its routines and the arrays', its callees.
  fz::OpenGuest(0x82022000u, fz::kGuestPage);
  fz::OpenGuest(0x82027000u, fz::kGuestPage);
  vela::Store32(base, guest::ui_grid::kCellClassTable + 4, kRecordInitCode);
  vela::Store32(base, guest::ui_grid::kOverlayClassTable + 4, kRecordInitCode);
  vela::Store32(base, kClassTable + 16, kDeleteCode);
  fz::Place({{addr::UIGrid_ReadItemList, &guest::UIGrid_ReadItemList},
             {addr::UIGrid_ReadHighlight, &guest::UIGrid_ReadHighlight},
             {addr::UIGridOverlay_New, &guest::UIGridOverlay_New}, {addr::UIGridCell_New, &guest::UIGridCell_New},
             {addr::UIGrid_RowAt, &guest::UIGrid_RowAt}, {addr::UIGrid_CellAt, &guest::UIGrid_CellAt},
             {addr::UIGrid_CellByIndex, &guest::UIGrid_CellByIndex}, {addr::UIGrid_SetCell, &guest::UIGrid_SetCell},
             {addr::UIGrid_SetCellByIndex, &guest::UIGrid_SetCellByIndex}, {kRecordInitCode, &RecordInit},
             {kDeleteCode, &ElementArg}, {addr::UIGridRow_ReadProperty, &RowProperty},
             {addr::Xml_ParseVector3, &ParseVectorInto}, {addr::Text_ParseVec4, &ParseVectorInto}});
  fz::InstallRoutines(guest::routine_lists::ui_arrays);
  fz::InstallRoutines(guest::routine_lists::ui_list_boxes);
  vela::Store32(base, guest::list_box::kListBoxClassTable + 4, addr::UIListBox_Init);
  fz::PutGuestText(base, kColumnsName, "columns");
  fz::PutGuestText(base, kRowsName, "rows");
  vela::Store32(base, guest::list_box::kAxisNodeName0, kColumnsName);
  vela::Store32(base, guest::list_box::kAxisNodeName1, kRowsName);
  vela::StoreFloat(base, guest::list_box::kOneFloat, 1.0f);
  for (uint32_t lane = 0; lane < 16; lane += 4) vela::StoreFloat(base, guest::list_box::kOnesVector + lane, 1.0f);
  fz::Place({{addr::Mem_Alloc, &Take}, {addr::DebugLogChannelPrint, &Nothing},
             {addr::UIElement_InitBase, &ElementArg}, {addr::XmlAttributeRecord_Read, &AttributeRecord},
             {addr::Text_ParseVector3, &ParseVectorInto}, {addr::Text_ParseVector4, &ParseVectorInto},
             {addr::Color_PackFloat4, &PackColour}, {addr::UIElementFactory_Create, &Factory},
             {addr::UIElement_CloneWithChildren, &CloneTree}, {addr::UIElement_ForEachDescendant, &RenameWalk},
             {addr::UIObject_SetName, &SetName}, {addr::UIElement_AddChild, &ElementPair},
             {addr::UIElement_CopyBindings, &ElementPair}, {addr::UIElement_CloneChildren, &ElementPair},
             {addr::CellVectorReset, &CellReset}});
  fz::PutGuestText(base, 0x82025ED8u, "masks");
  fz::PutGuestText(base, 0x82025EE8u, "defaults");
  fz::PutGuestText(base, 0x820232C0u, "none");
  fz::Place({{addr::UIAnim_New, &NewAnim}, {addr::UIAnim_SetDuration, &AnimTime}, {addr::UIAnim_SetRate, &AnimTime},
             {addr::UIAnim_SetLinkHash, &AnimTime}, {addr::UIAnimTrack_IndexFromTagName, &TrackKind},
             {addr::UIAnim_TrackAt, &TrackAt}, {addr::UIAnimTrack_SetDefaultMask, &SetDefaultMask}});
}

uint32_t Run(uint32_t routine, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
  vela::PPCContext ctx{};
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  ctx.r5.u64 = r5;
  fz::CallGuest(ctx, routine);
  return ctx.r3.u32;
}

uint32_t Run4(uint32_t routine, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
  vela::PPCContext ctx{};
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  ctx.r5.u64 = r5;
  ctx.r6.u64 = r6;
  fz::CallGuest(ctx, routine);
  return ctx.r3.u32;
}

// A child list: made elements, ending.
void CheckChildren(const uint8_t* base, uint32_t parent) {
  namespace ug = guest::ui_grid;
  uint32_t steps = 0;
  for (uint32_t item = vela::Load32(base, parent + ug::kElementFirstChild); item != 0;
       item = vela::Load32(base, item + ug::kElementNextSibling)) {
    FUZZ_CHECK(g_made.count(item) != 0);
    FUZZ_CHECK(++steps <= g_made.size());
  }
}

// The node as a grid's rows: `rows` x `columns` slots, each 0 or a cell made for it with made items.
void ReadRows(const uint8_t* base, uint32_t node, uint32_t rows, uint32_t columns) {
  namespace ug = guest::ui_grid;
  const uint32_t grid = g_heap.Alloc(ug::kGridBytes);
  FUZZ_CHECK(grid != 0);
  vela::Store32(fz::GuestBase(), grid + ug::kNumRows, rows);
  vela::Store32(fz::GuestBase(), grid + ug::kNumCols, columns);
  const uint32_t row_array = Run(addr::DynArray_Create, rows, ug::kRowBytes);
  const uint32_t cells = Run(addr::DynArray_Create, rows * columns, ug::kCellWordBytes);
  FUZZ_CHECK(row_array != 0 && cells != 0);
  vela::Store32(fz::GuestBase(), grid + ug::kRowStyles, row_array);
  vela::Store32(fz::GuestBase(), grid + ug::kCells, cells);
  FUZZ_CHECK(Run(addr::UIGrid_ReadRowsXml, grid, node) == 0);
  for (uint32_t i = 0; i < rows * columns; ++i) {
    const uint32_t cell = vela::Load32(base, vela::Load32(base, cells + 12) + 4 * i);
    if (cell == 0) continue;
    FUZZ_CHECK(g_heap.BlockHolding(cell, ug::kCellBytes) == cell);
    FUZZ_CHECK(vela::Load32(base, cell) == guest::GA(ug::kCellClassTable));
    CheckChildren(base, cell);
  }
}

// A list box read from the node: its links are made elements and its cells as many as its totals give.
void CheckListBox(const uint8_t* base, uint32_t box) {
  namespace lb = guest::list_box;
  FUZZ_CHECK(g_heap.BlockHolding(box, lb::kListBoxBytes) == box);
  CheckChildren(base, box);
  for (const uint32_t link : {lb::kTemplate, lb::kHighlight}) {
    const uint32_t element = vela::Load32(base, box + link);
    FUZZ_CHECK(element == 0 || g_made.count(element) != 0);
  }
  const uint32_t cells = vela::Load32(base, box + lb::kCells);
  if (cells == 0) return;
  const uint32_t held = vela::Load32(base, cells + lb::kArraySize);
  const uint64_t product = uint64_t(int64_t(int32_t(vela::Load32(base, box + lb::kColumnTotal)))) *
                           uint64_t(int64_t(int32_t(vela::Load32(base, box + lb::kRowTotal))));
  FUZZ_CHECK(held <= std::max<uint64_t>(uint32_t(product), 1) || product == 0);
  const uint32_t data = vela::Load32(base, cells + 12);
  for (uint32_t i = 0; i < held && data != 0; ++i) {
    const uint32_t element = vela::Load32(base, data + lb::kCellBytes * i + lb::kCellElement);
    FUZZ_CHECK(element == 0 || g_made.count(element) != 0);
  }
}

// A binding list: live records of `size`, each event once, ending.
void CheckList(const uint8_t* base, uint32_t element, uint32_t head, uint32_t size, bool unique) {
  std::set<uint32_t> events;
  uint32_t steps = 0;
  for (uint32_t r = vela::Load32(base, element + head); r != 0; r = vela::Load32(base, r)) {
    FUZZ_CHECK(g_heap.BlockHolding(r, size) == r);
    FUZZ_CHECK(++steps <= g_heap.Live());
    const bool fresh = events.insert(vela::Load32(base, r + 4)).second;
    if (unique) FUZZ_CHECK(fresh);
  }
}

}  // namespace ui_readers_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace uf = ui_readers_fuzz;
  namespace addr = ::guest::addr;
  uint8_t* base = pugil::fuzz::PreparedGuest(&uf::Prepare);
  if (size > 0x20000) return 0;
  pugil::fuzz::xml_files::g_file = data;
  pugil::fuzz::xml_files::g_file_size = size;
  uf::g_made.clear();
  vela::PPCContext doc{};
  doc.r3.u64 = uf::kDocument;
  doc.r4.u64 = uf::kPath;
  pugil::fuzz::CallGuest(doc, addr::XmlDocument_ConstructNamed);
  const uint32_t bound = uf::NewElement(0), named = uf::NewElement(0);
  if (uf::Run(addr::XmlDocument_LoadNamedFile, uf::kDocument) != 0) {
    const uint32_t root = uf::Run(addr::XmlNode_FirstChildElement, uf::kDocument);
    const uint32_t prototype = uf::NewElement(uint32_t(size % 5));
    for (uint32_t node = root ? uf::Run(addr::XmlNode_FirstChildElement, root) : 0; node != 0;
         node = uf::Run(addr::XmlNode_NextSiblingElement, node)) {
      for (const uint32_t reader : {addr::UIClassElement_ReadXml, addr::UIEngineElement_ReadXml, addr::UIGroup_ReadXml,
                                    addr::UIText_ReadXml, addr::UITextBox_ReadXml}) {
        for (const uint32_t proto : {0u, prototype}) {
          const uint32_t made = uf::Run(reader, proto, node);
          FUZZ_CHECK(made == 0 || uf::g_made.count(made) != 0);
        }
      }
      const uint32_t counter = vela::Load32(base, uf::kCounter);
      uf::Run(addr::UIElement_ReadScriptBinding, bound, node);
      uf::Run(addr::UIElement_ReadAnimEventBinding, bound, node);
      FUZZ_CHECK(vela::Load32(base, uf::kCounter) - counter <= 1);
      // The node's own tag text as a handler name.
      const uint32_t name = vela::Load32(base, node + 0x24) == 0 ? guest::xml::kEmptyString : vela::Load32(base, node + 0x20);
      uf::Run(addr::UIElement_BindHandlerByName, named, name, 0x29F050CCu);
      const uint32_t read = uf::Run(addr::UIAnim_ReadXml, 0, node);
      FUZZ_CHECK(read != 0 && uf::g_made.count(read) != 0);
      const uint32_t anim = uf::g_heap.Alloc(60);
      const int32_t keys = int32_t(uf::Run(addr::UIAnim_ReadKeyFramesXml, anim, node));
      FUZZ_CHECK(keys == 0 || keys == -1);
      for (const uint32_t reader : {addr::UIResourceList_ReadXml, addr::UIResourceList3_ReadXml}) {
        const uint32_t list = uf::Run(reader, node);
        FUZZ_CHECK(list != 0 && uf::g_made.count(list) != 0);
      }
      // The node as a grid cell: its items are the readers' elements, linked once each.
      const uint32_t cell = uf::NewElement(0);
      vela::Store32(base, cell + guest::ui_grid::kElementFirstChild, 0);
      FUZZ_CHECK(uf::Run(addr::UIGridCell_ReadXml, cell, node) == 0);
      uint32_t items = 0;
      for (uint32_t item = vela::Load32(base, cell + guest::ui_grid::kElementFirstChild); item != 0;
           item = vela::Load32(base, item + guest::ui_grid::kElementNextSibling)) {
        FUZZ_CHECK(uf::g_made.count(item) != 0);
        FUZZ_CHECK(++items <= uf::g_made.size());
      }
      // The node as a grid's rows and as its overlay.
      uf::ReadRows(base, node, 1 + uint32_t(size % 3), 1 + uint32_t(size / 3 % 3));
      const uint32_t overlay = uf::Run(addr::UIGridOverlay_ReadXml, node);
      if (overlay != 0) {
        FUZZ_CHECK(uf::g_heap.BlockHolding(overlay, guest::ui_grid::kOverlayBytes) == overlay);
        const uint32_t shown = vela::Load32(base, overlay + guest::ui_grid::kHighlightSub);
        FUZZ_CHECK(shown == 0 || uf::g_made.count(shown) != 0);
      }
      // The node as a list box, fresh and then copied from the one read.
      const uint32_t box = uf::Run(addr::UIListBox_Create, 0, node);
      if (box != 0) {
        uf::CheckListBox(base, box);
        const uint32_t copy = uf::Run(addr::UIListBox_Create, box, node);
        if (copy != 0) uf::CheckListBox(base, copy);
      }
      uf::CheckList(base, cell, uf::kHandlers, 16, false);
      uf::CheckList(base, cell, uf::kAnims, 12, false);
      uf::CheckList(base, bound, uf::kHandlers, 16, true);
      uf::CheckList(base, bound, uf::kAnims, 12, true);
      uf::CheckList(base, named, uf::kHandlers, 16, false);
    }
  }
  // The same file as the default masks file.
  const int32_t masks = int32_t(uf::Run(addr::UIAnimTrack_LoadDefaultMasks, uf::kPath));
  FUZZ_CHECK(masks == 0 || masks == -2);
  vela::Store32(base, uf::kDocument, guest::GA(uf::kDocumentClass));
  uf::Run(addr::XmlString_Free, uf::kDocument + uf::kDocumentText);
  uf::Run(addr::XmlNode_Destruct, uf::kDocument);
  FUZZ_CHECK(pugil::fuzz::xml_files::g_reader_heap.Live() == 0);
  uf::g_heap.Reset();
  pugil::fuzz::xml_files::g_reader_heap.Reset();
  return 0;
}
