// What the fuzz targets that load XML files through the game's XML reader share: the reader's allocator
// hooks over a guarded heap, the disk file stand-ins that hand every file the input's bytes, the pages the
// reader and its callers read, and the attribute helpers the script layer's XML values stand in with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/core/image.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_string.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz::xml_files {

inline constexpr uint32_t kHooksTable = 0x83A4E000u;
inline constexpr uint32_t kAllocEntry = 0x82FF0000u, kFreeEntry = 0x82FF0010u, kAllocObjectEntry = 0x82FF0020u,
                          kFreeObjectEntry = 0x82FF0030u;
inline constexpr uint32_t kClassCode = 0x82FF1000u, kEntityTexts = 0x83A4E400u;
inline constexpr uint32_t kPages[] = {0x82000000u, 0x82003000u, 0x8200E000u, 0x8201F000u, 0x82023000u,
                                      0x82024000u, 0x82028000u, 0x82029000u, 0x820BD000u, 0x83A4E000u,
                                      0x83A4F000u, 0x84817000u, 0x84818000u};

inline GuardedHeap g_reader_heap(0x50000000u, 0x08000000u);  // the XML reader's blocks
inline const uint8_t* g_file = nullptr;                      // every file's bytes
inline size_t g_file_size = 0;

inline std::string Str(uint32_t at) { return at ? TextInside(GuestBase(), at, at, 0x10000) : std::string(); }

inline void ReaderAlloc(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_reader_heap.Alloc(ctx.r3.u32); }
inline void ReaderFree(vela::PPCContext& ctx, uint8_t*) {
  FUZZ_CHECK(ctx.r3.u32 == 0 || g_reader_heap.Free(ctx.r3.u32));
}
inline void ReaderAllocObject(vela::PPCContext& ctx, uint8_t*) {
  ctx.r3.u64 = g_reader_heap.Alloc(guest::xml::ClassRecordSize(ctx.r3.u32));
}
inline void ReaderFreeObject(vela::PPCContext& ctx, uint8_t*) { FUZZ_CHECK(g_reader_heap.Free(ctx.r3.u32)); }
inline void FileOpen(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 1; }
inline void FileSize(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_file_size; }
inline void FileRead(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t n = std::min<uint32_t>(ctx.r5.u32, uint32_t(g_file_size));
  vela::GuestWrite(base, ctx.r4.u32, g_file, n);
  ctx.r3.u64 = n;
}
inline void FileClose(vela::PPCContext&, uint8_t*) {}

// Opens the pages, installs the reader with its hooks and data, and places the disk stand-ins.
inline void PrepareReader(uint8_t* base) {
  for (const uint32_t page : kPages) OpenGuest(page, kGuestPage);
  InstallRoutines(guest::routine_lists::engine_xml);
  PutGuestText(base, guest::xml::kEmptyString, "");
  vela::Store32(base, guest::xml::kMemHooksWord, kHooksTable);
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, kHooksTable + 4 * i, kAllocEntry + 0x10 * i);
  Place({{kAllocEntry, &ReaderAlloc}, {kFreeEntry, &ReaderFree}, {kAllocObjectEntry, &ReaderAllocObject},
         {kFreeObjectEntry, &ReaderFreeObject}});
  LayOutXmlReader(base, kClassCode, kEntityTexts);
  namespace addr = guest::addr;
  Place({{addr::DiskFile_Open, &FileOpen}, {addr::DiskFile_GetSize, &FileSize}, {addr::DiskFile_Read, &FileRead},
         {addr::DiskFile_Close, &FileClose}});
}

// The reader's text record: its characters, or the empty text when it has none.
inline std::string XmlText(uint32_t string) {
  return vela::Load32(GuestBase(), string + 4) == 0 ? "" : Str(vela::Load32(GuestBase(), string));
}
inline uint32_t XmlTextAt(uint32_t string) {
  return vela::Load32(GuestBase(), string + 4) == 0 ? guest::xml::kEmptyString : vela::Load32(GuestBase(), string);
}
// The value of an element's attribute of that name, or 0.
inline uint32_t AttributeAt(uint32_t element, const std::string& name) {
  namespace xml = guest::xml;
  const uint32_t set = element + xml::kAttributeSet;
  for (uint32_t a = vela::Load32(GuestBase(), set + xml::kAttrNext); a != set && a != 0;
       a = vela::Load32(GuestBase(), a + xml::kAttrNext)) {
    if (XmlText(a + xml::kAttrName) == name) return XmlTextAt(a + xml::kAttrValue);
  }
  return 0;
}

// Reads the input as the XML document at `document`, named by the text at `path`: when it loads, `visit` sees its
// root element and then each child element of the root. The document is destroyed afterwards as the game's
// reader destroys one (its class word set back, its text freed), and every block of the reader must be free.
inline constexpr uint32_t kDocumentClass = 0x8201F2B4u, kDocumentText = 60;
template <typename Visit>
void ForEachTopElement(uint8_t* base, uint32_t document, uint32_t path, Visit visit) {
  namespace addr = guest::addr;
  const auto run = [](uint32_t routine, uint32_t r3, uint32_t r4 = 0) {
    vela::PPCContext c{};
    c.r3.u64 = r3;
    c.r4.u64 = r4;
    CallGuest(c, routine);
    return c.r3.u32;
  };
  run(addr::XmlDocument_ConstructNamed, document, path);
  if (run(addr::XmlDocument_LoadNamedFile, document) != 0) {
    const uint32_t root = run(addr::XmlNode_FirstChildElement, document);
    if (root != 0) {
      visit(root);
      for (uint32_t tag = run(addr::XmlNode_FirstChildElement, root); tag != 0;
           tag = run(addr::XmlNode_NextSiblingElement, tag)) {
        visit(tag);
      }
    }
  }
  vela::Store32(base, document, guest::GA(kDocumentClass));
  run(addr::XmlString_Free, document + kDocumentText);
  run(addr::XmlNode_Destruct, document);
  FUZZ_CHECK(g_reader_heap.Live() == 0);
  g_reader_heap.Reset();
}

}  // namespace pugil::fuzz::xml_files
