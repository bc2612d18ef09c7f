// The variable-set declarations on any declaration file: every file the loader opens (the first and each it
// includes) has the input's bytes; the game's XML reader parses it and the root element is read as groups of
// sets of typed variables; the registry is stood in for.
// Properties: the loading ends (a file that includes itself is followed only so deep); every path it builds
// and logs ends inside its buffer on the stack; every set opened is finished before the next one opens, and variables are
// added only to an open set; every kind handed on is 0 to 3; every set or variable name is 0 or a text
// inside a block of the XML reader (or its empty text); every document block is given back.
#include <strings.h>

#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/xml_files.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_string.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace fz = pugil::fuzz;
namespace xf = pugil::fuzz::xml_files;
namespace xml = guest::xml;
namespace addr = guest::addr;

constexpr uint32_t kFolder = 0x82FE0100u, kName = 0x82FE0140u, kRegistry = 0x82FE0800u, kDefinition = 0x82FE0900u;
constexpr uint32_t kPathBytes = 512;

bool g_open = false;

bool NameIsSound(uint32_t at) {
  return at == 0 || at == xml::kEmptyString || xf::g_reader_heap.BlockHolding(at, 1) != 0;
}

PPC_FUNC(Begin) {
  FUZZ_CHECK(!g_open && ctx.r3.u32 == kRegistry && NameIsSound(ctx.r4.u32));
  g_open = true;
}
PPC_FUNC(Current) { ctx.r3.u64 = kDefinition; }
PPC_FUNC(AddVar) {
  FUZZ_CHECK(g_open && ctx.r3.u32 == kDefinition && ctx.r4.u32 <= 3 && NameIsSound(ctx.r5.u32));
}
PPC_FUNC(End) {
  FUZZ_CHECK(g_open && ctx.r3.u32 == kRegistry);
  g_open = false;
}
// The runtime's case-insensitive compare, over two texts that end inside guest memory.
PPC_FUNC(CompareNoCase) {
  ctx.r3.u64 = uint64_t(int64_t(strcasecmp(xf::Str(ctx.r3.u32).c_str(), xf::Str(ctx.r4.u32).c_str())));
}
// The path: folder, name and ending, into the loader's buffer.
PPC_FUNC(Concat3) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, kPathBytes));
  const std::string out = xf::Str(ctx.r4.u32) + xf::Str(ctx.r5.u32) + xf::Str(ctx.r6.u32);
  FUZZ_CHECK(out.size() < kPathBytes);
  vela::GuestWrite(fz::GuestBase(), ctx.r3.u32, out.c_str(), uint32_t(out.size() + 1));
}
PPC_FUNC(LogPath) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 1));
  const std::string text = fz::TextInside(fz::GuestBase(), ctx.r3.u32, ctx.r3.u32, kPathBytes);
  FUZZ_CHECK(text.size() < kPathBytes && fz::OnFuzzStack(ctx.r3.u32, uint32_t(text.size() + 1)));
}
PPC_FUNC(Attribute) { ctx.r3.u64 = ctx.r3.u32 ? xf::AttributeAt(ctx.r3.u32, xf::Str(ctx.r4.u32)) : 0; }
PPC_FUNC(ParseInt) { FUZZ_CHECK(NameIsSound(ctx.r3.u32)); ctx.r3.u64 = 7; }
PPC_FUNC(ParseFloat) { FUZZ_CHECK(NameIsSound(ctx.r3.u32)); ctx.f1.f64 = 0.5; }

void Prepare(uint8_t* base) {
  xf::PrepareReader(base);
  fz::InstallRoutines(guest::routine_lists::ui_scripts_registry);
  const std::pair<uint32_t, const char*> texts[] = {
      {0x820287A4u, "Sets"}, {0x8202879Cu, "Set"},  {0x820285B8u, "Var"},   {0x820233D8u, "name"},
      {0x82025B68u, "type"}, {0x8200151Cu, "value"}, {0x82028798u, "bit"}, {0x82028794u, "int"},
      {0x8202878Cu, "float"}, {0x820234C4u, ".xml"}, {0x820234BCu, "Include"},
      {kFolder, "game:\\ui\\"}, {kName, "vars"},
  };
  fz::OpenGuest(0x82FE0000u, fz::kGuestPage);
  for (const auto& [at, text] : texts) {
    fz::OpenGuest(at & ~(fz::kGuestPage - 1), fz::kGuestPage);
    fz::PutGuestText(base, at, text);
  }
  fz::Place({{addr::VarSetRegistry_Begin, &Begin}, {addr::VarSetRegistry_Current, &Current},
             {addr::VarSetDef_AddVar, &AddVar}, {addr::VarSetRegistry_End, &End},
             {addr::XmlElement_Attribute, &Attribute}, {addr::XmlElement_ParseIntAttribute, &ParseInt},
             {addr::XmlElement_FloatAttribute, &ParseFloat}, {addr::Console_stricmp, &CompareNoCase},
             {addr::CString_Concat3, &Concat3}, {addr::FileAccessLog_WritePath, &LogPath}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fz::PreparedGuest(&Prepare);
  if (size > 0x8000) return 0;
  xf::g_file = data;
  xf::g_file_size = size;
  g_open = false;
  vela::PPCContext ctx{};
  ctx.r3.u64 = kRegistry;
  ctx.r4.u64 = kFolder;
  ctx.r5.u64 = kName;
  fz::CallGuest(ctx, addr::VarSetFile_LoadStartup);
  FUZZ_CHECK(ctx.r3.u32 <= 1 && !g_open);
  FUZZ_CHECK(xf::g_reader_heap.Live() == 0);
  xf::g_reader_heap.Reset();
  return 0;
}
