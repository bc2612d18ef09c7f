// The XML reader's document parse on any text, in each encoding. The text lies in a heap block that ends
// against an inaccessible page, and so does every string buffer, node and attribute the parse allocates
// through the reader's allocation table (stood in for here); the classes' virtual tables name the reader's
// own deleting destructors and Parse operations.
// Properties: the parse returns 0 or a position inside the text (its zero included); a recorded error has
// one of the ids the reader raises; the heap refuses no block while most of it is free; every node of the tree
// has the document as its root, a kind of its own class and a value inside a live block; deleting the document
// gives back every block the parse took.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace xml = guest::xml;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x10000000u;  // room for thousands of live nodes
constexpr uint32_t kHooksTable = 0x83A4E000u;
constexpr uint32_t kAllocEntry = 0x82FF0000u, kFreeEntry = 0x82FF0010u, kAllocObjectEntry = 0x82FF0020u,
                   kFreeObjectEntry = 0x82FF0030u;
constexpr uint32_t kClassCode = 0x82FF1000u;
constexpr uint32_t kEntityTexts = 0x83A4E400u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

// The heap refuses a block only when the live blocks fill at least half of it: a parse that gives back what it
// no longer needs is never cut short by the blocks it gave back.
uint32_t AllocOrFull(uint32_t size) {
  const uint32_t block = g_heap.Alloc(size);
  if (block == 0) {
    uint64_t live = 0;
    for (const auto& [start, bytes] : g_heap.Blocks()) live += GuardedHeap::StretchBytes(bytes);
    FUZZ_CHECK(live + GuardedHeap::StretchBytes(size) > kHeapSpan / 2);
  }
  return block;
}

PPC_FUNC(AllocStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == 16 && ctx.r6.u32 == 0);
  ctx.r3.u64 = AllocOrFull(ctx.r3.u32);
}
PPC_FUNC(FreeStandIn) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(AllocObjectStandIn) {
  FUZZ_CHECK(ctx.r3.u32 <= 11);
  ctx.r3.u64 = AllocOrFull(xml::ClassRecordSize(ctx.r3.u32));
}
PPC_FUNC(FreeObjectStandIn) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }

void Prepare(uint8_t* base) {
  for (const uint32_t page : {0x82003000u, 0x8201F000u, 0x820BD000u, 0x83A4E000u}) OpenGuest(page, kGuestPage);
  PutGuestText(base, xml::kEmptyString, "");
  vela::Store32(base, xml::kMemHooksWord, kHooksTable);
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, kHooksTable + 4 * i, kAllocEntry + 0x10 * i);
  Place({{kAllocEntry, &AllocStandIn},
         {kFreeEntry, &FreeStandIn},
         {kAllocObjectEntry, &AllocObjectStandIn},
         {kFreeObjectEntry, &FreeObjectStandIn},
         {guest::addr::XmlDocument_ConstructNamed, &guest::XmlDocument_ConstructNamed},
         {guest::addr::XmlNode_Destruct, &guest::XmlNode_Destruct},
         {guest::addr::XmlString_Free, &guest::XmlString_Free}});
  LayOutXmlReader(base, kClassCode, kEntityTexts);
}

void CheckTree(uint8_t* base, uint32_t doc, uint32_t node, uint32_t depth) {
  FUZZ_CHECK(depth <= xml::kMaxElementDepth + 2);
  for (uint32_t c = vela::Load32(base, node + xml::kFirstChild); c != 0; c = vela::Load32(base, c + xml::kNext)) {
    FUZZ_CHECK(g_heap.BlockHolding(c, xml::kNodeSize) == c);
    FUZZ_CHECK(vela::Load32(base, c + xml::kParent) == node && xml::XmlNode_FindDocument(base, c) == doc);
    const uint32_t kind = vela::Load32(base, c + xml::kKind);
    FUZZ_CHECK(kind == 2 || kind == 4 || kind == 8 || kind == 16 || kind == 32 || kind == 64);
    const uint32_t length = xml::StringLength(base, c + xml::kValue);
    if (length != 0) FUZZ_CHECK(g_heap.BlockHolding(xml::StringText(base, c + xml::kValue), length + 1) != 0);
    CheckTree(base, doc, c, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < 1 || size > 0x40000) return 0;
  const uint32_t encoding = data[0] % 3;
  const uint8_t collapse = (data[0] >> 2) & 1;
  vela::Store8(base, xml::kCollapseSpaceFlag, collapse);
  g_heap.Reset();
  const uint32_t length = uint32_t(size - 1);
  const uint32_t text = g_heap.Alloc(length + 1);
  FUZZ_CHECK(text != 0);
  vela::GuestWrite(base, text, data + 1, length);
  const uint32_t text_end = text + xml::TextLength(base, text);

  vela::PPCContext ctx{};
  ctx.r3.u64 = xml::kClassDocument;
  CallGuest(ctx, kAllocObjectEntry);
  const uint32_t doc = ctx.r3.u32;
  FUZZ_CHECK(doc != 0);
  {
    ctx = vela::PPCContext{};
    ctx.r3.u64 = doc;
    ctx.r4.u64 = 0;
    CallGuest(ctx, guest::addr::XmlDocument_ConstructNamed);
  }
  const size_t before = g_heap.Live();
  ctx = vela::PPCContext{};
  ctx.r3.u64 = doc;
  ctx.r4.u64 = text;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = encoding;
  CallGuest(ctx, vela::Load32(base, vela::Load32(base, doc) + 4 * xml::kSlotParse));
  const uint32_t result = ctx.r3.u32;
  FUZZ_CHECK(result == 0 || (result >= text && result <= text_end));
  if (vela::Load8(base, doc + xml::kErrorFlag) != 0) {
    const uint32_t id = vela::Load32(base, doc + xml::kErrorId);
    FUZZ_CHECK(id >= 2 && id <= 14);
  }
  CheckTree(base, doc, doc, 0);
  FUZZ_CHECK(g_heap.Live() >= before);

  FUZZ_CHECK(g_heap.Free(text));
  ctx = vela::PPCContext{};
  ctx.r3.u64 = doc;
  ctx.r4.u64 = 1;
  CallGuest(ctx, vela::Load32(base, vela::Load32(base, doc)));
  FUZZ_CHECK(g_heap.Live() == 0);  // the tree, its strings and the document itself are all given back
  g_heap.Reset();
  return 0;
}
