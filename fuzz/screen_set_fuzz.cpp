// The screen-set loader on any file: every screen-set file it opens (the set asked for and each it includes)
// has the input's bytes. The game's XML reader parses it; the script object, its members, bindings and
// include lists are built in blocks that end against inaccessible pages, as are the reader's own blocks.
// Properties: the loader returns 0 or a screen script inside a live block; the active-slot stack is
// balanced; the element path stays inside its buffer; every document block is given back; every member of
// the script lies in a live block and the counts never pass the capacities.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/xml_files.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"
#include "guest/ui/screen_sets/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using namespace pugil::fuzz::xml_files;
namespace xml = guest::xml;
namespace addr = guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kSetterCode = 0x82FF8000u;
constexpr uint32_t kName = 0x82FE0000u;
constexpr uint32_t kPath = 0x848189F8u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);   // the screen-set code's blocks
int g_slots = 0;

uint8_t* Base() { return GuestBase(); }

// FNV-1a in 32 bits over the lower-cased bytes, so "Menu" and "menu" give one hash. Text of 1024
// characters or more gives 0, and empty text gives the start value 2166136261.
uint32_t Hash(const std::string& text) {
  if (text.size() >= 1024) return 0;
  uint32_t h = 2166136261u;
  for (char c : text) {
    // The inner cast matters: std::tolower is undefined for negative values, and file bytes from
    // 0x80 up may be negative as char.
    h ^= uint8_t(std::tolower(uint8_t(c)));
    h *= 16777619u;
  }
  return h;
}


// A request of 0x01000000 bytes or more is refused with 0, which takes the loader down its
// failed-allocation path. A request for 0 bytes is raised to 1.
PPC_FUNC(Take) { ctx.r3.u64 = ctx.r3.u32 < 0x01000000u ? g_heap.Alloc(std::max<uint32_t>(ctx.r3.u32, 1)) : 0; }
PPC_FUNC(Give) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(HashStandIn) { ctx.r3.u64 = ctx.r3.u32 ? Hash(Str(ctx.r3.u32)) : 0; }
PPC_FUNC(FormatStandIn) {
  FUZZ_CHECK(Str(ctx.r4.u32) == "/%s");
  const std::string out = "/" + Str(ctx.r5.u32);
  // The strict comparison leaves room for the NUL: at kPath + 2040 a 7-character result fills the
  // buffer exactly, and one of 8 characters fails.
  FUZZ_CHECK(ctx.r3.u32 >= kPath && ctx.r3.u32 + out.size() < kPath + 2048);
  vela::GuestWrite(Base(), ctx.r3.u32, out.c_str(), uint32_t(out.size() + 1));
}
PPC_FUNC(Nothing) {}
PPC_FUNC(MinusOne) { ctx.r3.u64 = ~uint64_t(0); }
PPC_FUNC(SlotPush) { ++g_slots; }
PPC_FUNC(SlotPop) {
  // Checked at each pop, because a pop before its push would still leave the count at 0 at the
  // end.
  FUZZ_CHECK(g_slots > 0);
  --g_slots;
}


template <uint32_t kClass>
PPC_FUNC(ConstructMember) {
  // Only the class word is written. Each kClass must also be in the setters list in Prepare, which
  // fills the word at class + 20.
  vela::Store32(base, ctx.r3.u32, kClass);
}
PPC_FUNC(BaseInit) { vela::Store32(base, ctx.r3.u32 + 0x34, 0x82028FD4u); }
// Linear search over 48-byte records with the hash at +4. The first match wins, and 0 means none:
// record 2 is compared at data + 100 and returned as data + 96.
PPC_FUNC(FindEvent) {
  const uint32_t data = vela::Load32(base, ctx.r3.u32), n = vela::Load32(base, ctx.r3.u32 + 4);
  uint32_t found = 0;
  for (uint32_t i = 0; i < n && data != 0 && found == 0; ++i) {
    if (vela::Load32(base, data + 48 * i + 4) == ctx.r4.u32) found = data + 48 * i;
  }
  ctx.r3.u64 = found;
}
// The count at 0x2C is the +12 word of the array header at 0x20. The loop stops on a nonzero
// value, not on a match, so an entry whose value is 0 is passed over and a later duplicate can
// answer.
PPC_FUNC(FindValue) {
  const uint32_t data = vela::Load32(base, ctx.r3.u32 + 0x20), n = vela::Load32(base, ctx.r3.u32 + 0x2C);
  uint32_t found = 0;
  for (uint32_t i = 0; i < n && found == 0; ++i) {
    if (vela::Load32(base, data + 12 * i) == ctx.r4.u32) found = vela::Load32(base, data + 12 * i + 8);
  }
  ctx.r3.u64 = found;
}
PPC_FUNC(ResolveNamed) {
  vela::Store32(base, ctx.r3.u32, Str(ctx.r6.u32).find('.') != std::string::npos ? 0x04000001u : 0x0003FFFFu);
}
// The list's first, last and end pointers are at +8, +12 and +16. Each append moves it to a block
// of exactly n + 1 words, so there is never spare room to hide a read past the last handler. The
// result goes through r3: the object's low six bits on top, the index below. Object word 5 with
// two handlers already present gives 0x14000002.
PPC_FUNC(AppendHandler) {
  const uint32_t object = ctx.r4.u32;
  const uint32_t first = vela::Load32(base, object + 8), last = vela::Load32(base, object + 12);
  const uint32_t n = (last - first) / 4;
  const uint32_t storage = g_heap.Alloc(4 * (n + 1));
  FUZZ_CHECK(storage != 0);
  if (n) vela::GuestCopy(base, storage, first, 4 * n);
  // The old block can go only after its words are copied.
  if (first) FUZZ_CHECK(g_heap.Free(first));
  vela::Store32(base, storage + 4 * n, ctx.r5.u32);
  vela::Store32(base, object + 8, storage);
  vela::Store32(base, object + 12, storage + 4 * (n + 1));
  vela::Store32(base, object + 16, storage + 4 * (n + 1));
  vela::Store32(base, ctx.r3.u32, (vela::Load32(base, object) & 0x3F) << 26 | n);
}

// The script layer's attribute helpers over the reader's tree.
uint32_t AttributeOrText(uint32_t element, const std::string& name) {
  // An attribute wins over a child element of the same name.
  if (const uint32_t a = AttributeAt(element, name)) return a;
  for (uint32_t c = vela::Load32(Base(), element + xml::kFirstChild); c != 0; c = vela::Load32(Base(), c + xml::kNext)) {
    if (vela::Load32(Base(), c + xml::kKind) != xml::kKindElement || XmlText(c + xml::kValue) != name) continue;
    const uint32_t text = vela::Load32(Base(), c + xml::kFirstChild);
    // A child element with no content gives the empty string, not 0, so callers can tell it from a
    // missing one.
    return text ? XmlTextAt(text + xml::kValue) : xml::kEmptyString;
  }
  return 0;
}
// An 'x' anywhere selects base 16: "0x1F" gives 31. Text without digits gives 0, and the 64-bit
// result is cut to 32 bits, so "4294967295" gives -1.
int32_t ParseInt(const std::string& s) {
  return int32_t(std::strtoll(s.c_str(), nullptr, s.find('x') != std::string::npos ? 16 : 10));
}
PPC_FUNC(GetAttributeString) { ctx.r3.u64 = ctx.r3.u32 ? AttributeOrText(ctx.r3.u32, Str(ctx.r4.u32)) : 0; }
// The default in r5 is used only when the attribute is missing; an empty attribute gives 0. Child
// elements are not looked at.
PPC_FUNC(IntAttribute) {
  const uint32_t a = ctx.r3.u32 ? AttributeAt(ctx.r3.u32, Str(ctx.r4.u32)) : 0;
  ctx.r3.u64 = a ? uint64_t(int64_t(ParseInt(Str(a)))) : ctx.r5.u64;
}
// Unlike IntAttribute, empty text also gives the default.
PPC_FUNC(IntAttributeOrText) {
  const uint32_t t = AttributeOrText(ctx.r3.u32, Str(ctx.r4.u32));
  ctx.r3.u64 = t && !Str(t).empty() ? uint64_t(int64_t(ParseInt(Str(t)))) : ctx.r5.u64;
}
// strtof rounds to single precision before the result widens to f1; Atof keeps the double.
PPC_FUNC(FloatText) { ctx.f1.f64 = std::strtof(Str(ctx.r3.u32).c_str(), nullptr); }
PPC_FUNC(IntText) { ctx.r3.u64 = uint64_t(int64_t(ParseInt(Str(ctx.r3.u32)))); }
// The result is zero-extended, where IntText sign-extends: "-1" leaves 0x00000000FFFFFFFF in r3
// here.
PPC_FUNC(Atoi) { ctx.r3.u64 = uint32_t(std::atoi(Str(ctx.r3.u32).c_str())); }
PPC_FUNC(Atof) { ctx.f1.f64 = std::atof(Str(ctx.r3.u32).c_str()); }

void Prepare(uint8_t* base) {
  PrepareReader(base);
  for (const uint32_t page : {0x84819000u, 0x8481A000u, 0x82FE0000u}) OpenGuest(page, kGuestPage);
  InstallRoutines(guest::routine_lists::ui_screen_sets);
  const std::pair<uint32_t, const char*> texts[] = {
      // The screen-set format's names, as the seeds spell them.
      {0x82024EC0u, "Event"}, {0x82024EB4u, "Plain"}, {0x82024EA8u, "Value"}, {0x82024E9Cu, "Array"},
      {0x82024E90u, "Handler"}, {0x82024EC8u, "List"}, {0x82024EE0u, "Item"}, {0x820234BCu, "Include"},
      {0x820233D0u, "Scripts"}, {0x82024E84u, "Settings"}, {0x82024F50u, "Entry"}, {0x82024F48u, "Alt"},
      {0x820233D8u, "name"}, {0x82024EF4u, "key"}, {0x82024EECu, "value"}, {0x82024EDCu, "to"},
      {0x82024F04u, "bit"}, {0x82024EFCu, "extra"}, {0x82024F3Cu, "set"}, {0x82024FB0u, "flag"},
      {0x82024CB4u, "on1"}, {0x82024CACu, "on2"}, {0x8202349Cu, "on3"}, {0x82024CA4u, "handler"},
      {0x82024CBCu, "each"}, {0x82024CC4u, "first"}, {0x82024F24u, "ahash"}, {0x82024F2Cu, "afloat"},
      {0x82024F34u, "aint"}, {0x82024F0Cu, "bhash"}, {0x82024F14u, "bfloat"}, {0x82024F1Cu, "bint"},
      {0x82024E78u, "sname"}, {0x82024E6Cu, "s1"}, {0x82024E58u, "s2"}, {0x82024E68u, "f0"},
      {0x82024E64u, "f1"}, {0x8200E000u, "f2"}, {0x82024E60u, "f3"}, {0x82024FC4u, "ui/s/"},
      {0x82024FBCu, ".xml"}, {0x8201F198u, "sets"}, {0x82024B38u, "/%s"}, {0x82024C28u, "default"},
      {0x82003504u, "%d"}, {0x8201F1D8u, "rb"},
  };
  for (const auto& [at, text] : texts) PutGuestText(base, at, text);
  Place({{addr::FileAccessLog_WritePath, &Nothing},
         {addr::EngineAlloc_Thunk, &Take}, {addr::Mem_Alloc, &Take}, {addr::Mem_AllocAligned16, &Take},
         {addr::Mem_Free, &Give}, {addr::Mem_DeleteObject, &Give}, {addr::HashName, &HashStandIn},
         {addr::FormatString, &FormatStandIn}, {addr::ScriptObject_BaseInit, &BaseInit},
         {addr::ValueMember_Construct, &ConstructMember<0x82028FD4u>},
         {addr::HandlerMember_Construct, &ConstructMember<0x82028FF0u>},
         {addr::ArrayMember_Construct, &ConstructMember<0x8202900Cu>},
         {addr::EventRecord_Construct, &ConstructMember<0x82029028u>}, {addr::EventArray_FindByHash, &FindEvent},
         {addr::EventRecord_FindValue, &FindValue}, {addr::NativeTable_FindByHash, &MinusOne},
         {addr::NamedEntry_ResolveHandler, &ResolveNamed}, {addr::HandlerList_Append, &AppendHandler},
         {addr::ActiveSlot_Push, &SlotPush}, {addr::ActiveSlot_Pop, &SlotPop},
         {addr::ScriptService_LoadSection, &Nothing}, {addr::ScriptService_PushContext, &Nothing},
         {addr::ScriptService_PopContext, &Nothing}, {addr::ScriptObject_CopyMembers, &Nothing},
         {addr::Xml_GetAttributeString, &GetAttributeString}, {addr::XmlElement_IntAttributeOrDefault, &IntAttribute},
         {addr::Xml_GetIntAttributeOrText, &IntAttributeOrText}, {addr::XmlElement_FloatAttribute, &FloatText},
         {addr::XmlElement_ParseIntAttribute, &IntText}, {addr::Console_atoi, &Atoi}, {addr::Console_atof, &Atof}});
  const std::pair<uint32_t, vela::PPCFunc*> setters[] = {
      {0x82028FD4u, guest::Member_SetWord12}, {0x82028FF0u, guest::Member_SetWord16},
      {0x8202900Cu, guest::ArrayMember_SetItem}, {0x82029028u, guest::EventRecord_SetItem}};
  uint32_t setter = kSetterCode;
  for (auto [cls, fn] : setters) {
    // Guest code reaches a setter through its class, so the slot needs a guest address. The four
    // routines sit 16 bytes apart from kSetterCode.
    vela::Store32(base, cls + 20, setter);
    Place(setter, fn);
    setter += 0x10;
  }
}

void CheckArray(uint32_t array, uint32_t size) {
  const uint8_t* base = Base();
  const uint32_t data = vela::Load32(base, array), capacity = vela::Load32(base, array + 4);
  const uint32_t count = vela::Load32(base, array + 12);
  // An array without data is accepted before its count is looked at.
  if (data == 0) return;
  FUZZ_CHECK(count <= capacity);
  // The product is taken in 64 bits, since a capacity of 0x40000001 with 4-byte items would wrap
  // to 4 and pass.
  FUZZ_CHECK(g_heap.BlockHolding(data, uint64_t(capacity) * size) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x20000) return 0;
  g_file = data;
  g_file_size = size;
  g_slots = 0;
  // This must come before the constructors, as it would wipe the tables they build. It also clears
  // the path left by the last input: that buffer runs from 0x848189F8 to 0x848191F8, across two of
  // these pages.
  for (const uint32_t page : {0x84817000u, 0x84818000u, 0x84819000u}) ZeroGuest(page, kGuestPage);
  vela::PPCContext ctx{};
  ctx.r3.u64 = 0x848195F8u;
  CallGuest(ctx, addr::ScreenSetTable_Construct);
  // A fresh context keeps registers left by one call from reaching the next.
  ctx = vela::PPCContext{};
  ctx.r3.u64 = 0x84819604u;
  CallGuest(ctx, addr::HashListTable_Construct);
  PutGuestText(base, kName, "menu");
  ctx = vela::PPCContext{};
  ctx.r3.u64 = kName;
  ctx.r4.u64 = 255;
  ctx.r5.u64 = 255;
  CallGuest(ctx, addr::ScreenSet_LoadFile);
  const uint32_t script = ctx.r3.u32;
  FUZZ_CHECK(g_slots == 0);
  // Only the reader's heap must be empty here; the returned script still owns blocks in g_heap.
  FUZZ_CHECK(g_reader_heap.Live() == 0);
  (void)TextInside(base, kPath, kPath, 2048);
  if (script != 0) {
    // The script must be the start of its block, while the arrays below need only lie within one.
    FUZZ_CHECK(g_heap.BlockHolding(script, 72) == script);
    const uint32_t events = vela::Load32(base, script), capacity = vela::Load32(base, script + 4);
    FUZZ_CHECK(vela::Load32(base, script + 8) <= capacity);
    if (events != 0) FUZZ_CHECK(g_heap.BlockHolding(events, uint64_t(capacity) * 48) != 0);
    CheckArray(script + 0x10, 4);
    CheckArray(script + 0x20, 12);
    // The word at 0x1C is the count of the array at 0x10, which CheckArray has just held to its
    // capacity when it has data. That check has to come first to keep these reads inside the
    // block.
    for (uint32_t i = 0; i < vela::Load32(base, script + 0x1C); ++i) {
      FUZZ_CHECK(g_heap.BlockHolding(vela::Load32(base, vela::Load32(base, script + 0x10) + 4 * i), 16) != 0);
    }
  }
  g_heap.Reset();
  g_reader_heap.Reset();
  return 0;
}
