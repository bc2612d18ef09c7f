// The script runtime's set-up on any definitions file: every definitions file it opens (the first and each it
// includes) has the input's bytes. The game's XML reader parses it; the heap, the named-entry table and the
// definitions object are stood in for.
// Properties: the set-up ends (a file that includes itself is followed only so deep); every path it builds,
// logs and opens ends inside its buffer on the stack; every entry added has a formatted name inside the
// loader's buffer on the stack and a text inside a block of the XML reader; every document block is given
// back; the record list and the definitions object are live blocks of the script heap, freed by the
// tear-down; the stack pointer comes back where it was.
#include <cctype>
#include <cstdint>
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
#include "guest/ui_scripts/runtime/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using namespace pugil::fuzz::xml_files;
namespace xml = guest::xml;
namespace addr = guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kListPtr = 0x84817E8Cu, kDefsPtr = 0x84817E90u, kHeapSizeWord = 0x84817E98u;
constexpr uint32_t kPathBytes = 512, kFormattedBytes = 512;

GuardedHeap g_heap(kHeapBase, kHeapSpan);   // the script heap's blocks
int g_entries = 0;

uint8_t* Base() { return GuestBase(); }

// A text that ends inside a buffer of `size` bytes on the stack.
void CheckOnStack(uint32_t at, uint32_t size) {
  FUZZ_CHECK(OnFuzzStack(at, 1));
  const std::string text = TextInside(Base(), at, at, size);
  FUZZ_CHECK(text.size() < size && OnFuzzStack(at, text.size() + 1));
}

PPC_FUNC(One) { ctx.r3.u64 = 1; }
PPC_FUNC(Nothing) {}
PPC_FUNC(HeapAlloc) { ctx.r3.u64 = g_heap.Alloc(ctx.r3.u32); }
PPC_FUNC(HeapFree) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
// The path: prefix, name, a dot and the ending, into the loader's buffer.
PPC_FUNC(Concat3) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, kPathBytes));
  const std::string out = Str(ctx.r4.u32) + Str(ctx.r5.u32) + "." + Str(ctx.r6.u32);
  FUZZ_CHECK(out.size() < kPathBytes);
  vela::GuestWrite(Base(), ctx.r3.u32, out.c_str(), uint32_t(out.size() + 1));
}
PPC_FUNC(LogPath) { CheckOnStack(ctx.r3.u32, kPathBytes); }
// The entry's name formatted as itself.
PPC_FUNC(FormatStandIn) {
  const std::string out = Str(ctx.r5.u32);
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, kFormattedBytes) && out.size() < kFormattedBytes);
  vela::GuestWrite(Base(), ctx.r3.u32, out.c_str(), uint32_t(out.size() + 1));
}
PPC_FUNC(AddEntry) {
  CheckOnStack(ctx.r5.u32, kFormattedBytes);
  FUZZ_CHECK(g_reader_heap.BlockHolding(ctx.r6.u32, 1) != 0 || ctx.r6.u32 == xml::kEmptyString);
  ++g_entries;
}

PPC_FUNC(GetAttributeString) { ctx.r3.u64 = ctx.r3.u32 ? AttributeAt(ctx.r3.u32, Str(ctx.r4.u32)) : 0; }
PPC_FUNC(GetText) {
  const uint32_t c = vela::Load32(Base(), ctx.r3.u32 + xml::kFirstChild);
  ctx.r3.u64 = c != 0 && vela::Load32(Base(), c + xml::kKind) != xml::kKindElement ? XmlTextAt(c + xml::kValue) : 0;
}

void Prepare(uint8_t* base) {
  PrepareReader(base);
  InstallRoutines(guest::routine_lists::ui_scripts_runtime);
  const std::pair<uint32_t, const char*> texts[] = {
      {0x82023518u, "ui/"}, {0x820233D0u, "Scripts"}, {0x820234C4u, "xml"}, {0x820234BCu, "Include"},
      {0x820232B0u, "Entry"}, {0x820233D8u, "name"},  {0x820233ACu, "%s"},  {0x8201F1D8u, "rb"},
  };
  for (const auto& [at, text] : texts) PutGuestText(base, at, text);
  Place({{addr::FileAccessLog_WritePath, &LogPath},
         {addr::EngineHeap_Create, &One}, {addr::ScopedHeap_Teardown, &Nothing},
         {addr::ScriptMem_Alloc, &HeapAlloc}, {addr::ScriptMem_Free, &HeapFree},
         {addr::NamedEntryTable_Construct, &Nothing}, {addr::NamedEntryTable_Clear, &Nothing},
         {addr::ScriptDefsObject_Construct, &Nothing}, {addr::ScriptDefsObject_Destroy, &Nothing},
         {addr::ScriptDefsObject_LoadFile, &Nothing}, {addr::ScriptObject_Construct, &AddEntry},
         {addr::CString_Concat3, &Concat3}, {addr::FormatString, &FormatStandIn},
         {addr::Xml_GetAttributeString, &GetAttributeString}, {addr::XmlElement_GetText, &GetText}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x8000) return 0;
  g_file = data;
  g_file_size = size;
  g_entries = 0;
  for (const uint32_t page : {0x84817000u, 0x84818000u}) ZeroGuest(page, kGuestPage);
  vela::Store32(base, kHeapSizeWord, 0x00200000u);
  vela::PPCContext ctx{};
  ctx.r3.u64 = 1;
  CallGuest(ctx, addr::ScriptRuntime_Init);
  FUZZ_CHECK(g_reader_heap.Live() == 0);
  const uint32_t list = vela::Load32(base, kListPtr), object = vela::Load32(base, kDefsPtr);
  FUZZ_CHECK(g_heap.BlockHolding(list, 16) == list && g_heap.BlockHolding(object, 36) == object);
  ctx = vela::PPCContext{};
  CallGuest(ctx, addr::ScriptRuntime_Shutdown);
  FUZZ_CHECK(g_heap.Live() == 0);
  g_heap.Reset();
  g_reader_heap.Reset();
  return 0;
}
