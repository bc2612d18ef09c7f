// The resource package loader on any file: the file layer hands the input's bytes over in a block of a
// guarded heap that ends against an inaccessible page, the chunk reader is the game's own, and the
// resource finds and chunk loaders are stand-ins that remember by name what was loaded and step past their
// chunk as the game's loaders do.
// Properties: the loader ends on every input; the file it opened is closed once; every slot it pushes is
// popped; only the first data chunk is loaded; an instance comes back exactly when a model of the base
// name was loaded, with that model and the data block; a data block without an instance is released.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/xml_reader_data.h"
#include "guest/ui/resources/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace resource_package_fuzz {

namespace fz = ::pugil::fuzz;
namespace addr = ::guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x04000000u;
constexpr uint32_t kName = 0x82FE0100u, kExtension = 0x82027EA0u, kFlags = 0x83A4EB04u;
constexpr uint32_t kData = 0x82FE0200u, kInstance = 0x82FE0300u, kModels = 0x82FE1000u;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
const uint8_t* g_input = nullptr;
size_t g_size = 0;
uint32_t g_file = 0, g_opens = 0, g_closes = 0, g_data_loads = 0, g_releases = 0;
int g_slots = 0;
std::set<std::string> g_models, g_named;
std::string g_base_name;
uint32_t g_source = 0, g_set_data = 0;

std::string Name(uint32_t at) { return at == 0 ? std::string() : fz::TextInside(fz::GuestBase(), at, at, 0x10000); }

// The chunk reader as the game's: start, cursor, size; a word or chunk is read only when it lies whole
// inside the data, and a chunk that does not is not skipped.
uint32_t Remaining(const uint8_t* base, uint32_t reader) {
  const uint32_t start = vela::Load32(base, reader), cursor = vela::Load32(base, reader + 4);
  const uint32_t end = start + vela::Load32(base, reader + 8);
  return cursor <= end ? end - cursor : 0;
}
bool WholeChunk(const uint8_t* base, uint32_t reader, uint32_t* length) {
  if (Remaining(base, reader) < 8) return false;
  *length = vela::Load32(base, vela::Load32(base, reader + 4) + 4);
  return uint64_t(*length) + 8 <= Remaining(base, reader);
}
PPC_FUNC(Header) {
  vela::Store32(base, ctx.r3.u32, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + 4, ctx.r4.u32 + 8);
  vela::Store32(base, ctx.r3.u32 + 8, ctx.r5.u32);
  ctx.r3.u64 = ctx.r5.u32 >= 8 && vela::Load32(base, ctx.r4.u32) == 0x53473238u &&
               vela::Load32(base, ctx.r4.u32 + 4) == 0x58543033u;
}
PPC_FUNC(PeekWord) {
  ctx.r3.u64 = Remaining(base, ctx.r3.u32) >= 4 ? vela::Load32(base, vela::Load32(base, ctx.r3.u32 + 4)) : 0;
}
PPC_FUNC(PeekName) {
  const uint32_t reader = ctx.r3.u32, cursor = vela::Load32(base, reader + 4);
  uint32_t length = 0;
  ctx.r3.u64 = 0;
  if (!WholeChunk(base, reader, &length)) return;
  const uint32_t type = vela::Load32(base, cursor);
  const uint32_t offset = type == 5 ? 20 : (type >= 3 && type <= 9) ? 4 : 0;
  if (offset == 0) return;
  for (uint32_t at = offset; at < length; ++at) {
    if (vela::Load8(base, cursor + 8 + at) == 0) {
      ctx.r3.u64 = cursor + 8 + offset;
      return;
    }
  }
}
PPC_FUNC(SkipBlock) {
  uint32_t length = 0;
  const uint32_t cursor = vela::Load32(base, ctx.r3.u32 + 4);
  if (WholeChunk(base, ctx.r3.u32, &length)) vela::Store32(base, ctx.r3.u32 + 4, cursor + 8 + length);
}

PPC_FUNC(Open) {
  ++g_opens;
  g_file = g_heap.Alloc(uint32_t(std::max<size_t>(g_size, 1)));
  FUZZ_CHECK(g_file != 0);
  vela::GuestWrite(base, g_file, g_input, uint32_t(g_size));
  vela::Store32(base, ctx.r3.u32 + 4, g_file);
  vela::Store32(base, ctx.r3.u32 + 8, uint32_t(g_size));
  ctx.r3.u64 = 1;
}
PPC_FUNC(Close) {
  ++g_closes;
  FUZZ_CHECK(g_heap.Free(vela::Load32(base, ctx.r3.u32 + 4)));
}
PPC_FUNC(Push) { ++g_slots; }
PPC_FUNC(Pop) { FUZZ_CHECK(--g_slots >= 0); }
PPC_FUNC(FindNamed) { ctx.r3.u64 = g_named.count(Name(ctx.r3.u32)) ? 1 : 0; }
PPC_FUNC(FindModel) {
  const std::string n = Name(ctx.r3.u32);
  ctx.r3.u64 = g_models.count(n) ? kModels : 0;
}
// The loaders step past their chunk with the reader's own skip, called directly (a nested guest call
// would start on the fuzz stack afresh).
void Step(uint8_t* base, uint32_t reader) {
  vela::PPCContext step{};
  step.r3.u64 = reader;
  SkipBlock(step, base);
}
std::string PeekedName(uint8_t* base, uint32_t reader) {
  vela::PPCContext peek{};
  peek.r3.u64 = reader;
  PeekName(peek, base);
  return Name(peek.r3.u32);
}
PPC_FUNC(LoadNamed) {
  g_named.insert(PeekedName(base, ctx.r3.u32));
  Step(base, ctx.r3.u32);
}
PPC_FUNC(LoadModel) {
  g_models.insert(PeekedName(base, ctx.r3.u32));
  Step(base, ctx.r3.u32);
}
PPC_FUNC(LoadData) {
  ++g_data_loads;
  Step(base, ctx.r3.u32);
  ctx.r3.u64 = kData;
}
PPC_FUNC(Release) {
  ++g_releases;
  FUZZ_CHECK(ctx.r3.u32 == kData);
}
PPC_FUNC(Nothing) {}
PPC_FUNC(NewInstance) { ctx.r3.u64 = kInstance; }
PPC_FUNC(SetSource) { g_source = ctx.r4.u32; }
PPC_FUNC(SetData) { g_set_data = ctx.r4.u32; }

void Prepare(uint8_t* base) {
  fz::OpenGuest(0x82FE0000u, 0x2000);
  fz::OpenGuest(0x82027000u, fz::kGuestPage);
  fz::OpenGuest(0x83A4E000u, fz::kGuestPage);
  fz::OpenGuest(0x83E5E000u, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_resources);
  vela::Store8(base, kExtension, 0);
  fz::Place({{addr::ParseTexture, &Header}, {addr::ChunkReader_PeekWord, &PeekWord},
             {addr::ChunkReader_PeekName, &PeekName}, {addr::ChunkReader_SkipBlock, &SkipBlock}});
  fz::Place({{addr::File_Open, &Open}, {addr::File_Close, &Close}, {addr::ActiveSlot_Push, &Push},
             {addr::ActiveSlot_Pop, &Pop}, {addr::Resource_FindByName, &FindNamed},
             {addr::ResourceKind4_FindByName, &FindNamed}, {addr::ResourceKind5_FindByName, &FindNamed},
             {addr::ResourceKind6_FindByName, &FindModel}, {addr::ChunkReader_LoadChild, &LoadNamed},
             {addr::ResourceKind4_Load, &LoadNamed}, {addr::ResourceKind5_Load, &LoadNamed},
             {addr::ResourceKind6_Load, &LoadModel}, {addr::PackageData_Load, &LoadData},
             {addr::PackageData_Release, &Release}, {addr::PackageInstance_Create, &NewInstance},
             {addr::PackageInstance_SetSource, &SetSource}, {addr::PackageInstance_SetData, &SetData},
             {addr::DebugLogPrintA, &Nothing}});
}

}  // namespace resource_package_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace rp = resource_package_fuzz;
  uint8_t* base = pugil::fuzz::PreparedGuest(&rp::Prepare);
  if (size > 0x40000) return 0;
  rp::g_input = data;
  rp::g_size = size;
  rp::g_opens = rp::g_closes = rp::g_data_loads = rp::g_releases = 0;
  rp::g_slots = 0;
  rp::g_models.clear();
  rp::g_named.clear();
  rp::g_source = rp::g_set_data = 0;
  // The load flags and the name come from the input's last bytes and its first name chunk.
  vela::Store32(base, rp::kFlags, size > 0 ? data[size - 1] : 0);
  const std::string name = size > 12 && data[size - 2] == '\\' ? "ui\\" + std::string(1, char('a' + data[size - 3] % 26)) : "m";
  pugil::fuzz::PutGuestText(base, rp::kName, name.c_str());
  vela::PPCContext ctx{};
  ctx.r3.u64 = rp::kName;
  pugil::fuzz::CallGuest(ctx, guest::addr::ResourcePackage_LoadInstance);
  FUZZ_CHECK(rp::g_opens == 1 && rp::g_closes == 1);
  FUZZ_CHECK(rp::g_slots == 0);
  FUZZ_CHECK(rp::g_data_loads <= 1);
  const std::string base_name = name.substr(name.find_last_of('\\') == std::string::npos ? 0 : name.find_last_of('\\') + 1);
  if (rp::g_models.count(base_name)) {
    FUZZ_CHECK(ctx.r3.u32 == rp::kInstance && rp::g_source == rp::kModels);
    FUZZ_CHECK(rp::g_set_data == (rp::g_data_loads ? rp::kData : 0u));
    FUZZ_CHECK(rp::g_releases == 0);
  } else {
    FUZZ_CHECK(ctx.r3.u32 == 0);
    FUZZ_CHECK(rp::g_releases == rp::g_data_loads);
  }
  FUZZ_CHECK(rp::g_heap.Live() == 0);
  rp::g_heap.Reset();
  return 0;
}
