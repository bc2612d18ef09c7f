// The plot element's and the pie chart's settings readers on any file: the game's XML reader parses the
// input, and the root and each of its child tags are read as a plot element's settings onto a fresh element
// and as a pie chart's definition onto a fresh pie chart. Every element is a block that ends against an
// inaccessible page.
// Properties: at most 15 series slots are filled by one read and the last stays absent; a filled slot's
// present word is 1; the draw mode is 0 to 3; the flag word holds no bit beyond the stretch bit; the image
// name, when set, is a live block holding the tag's terminated text; every block is given back. A pie chart's
// draw mode is 0 or 1, and its reader writes only its line width, name hash and draw mode.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/xml_files.h"
#include "guest/core/image.h"
#include "guest/engine/xml/routines.h"
#include "guest/ui_scripts/pie_chart/pie_chart.h"
#include "guest/ui_scripts/pie_chart/routines.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace plot_xml_fuzz {

namespace fz = ::pugil::fuzz;
namespace xf = ::pugil::fuzz::xml_files;
namespace addr = ::guest::addr;
namespace pl = ::guest::plots;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kPath = 0x82FE0100u, kDocument = 0x82FE0600u, kRoot = 0x82FE0400u;
constexpr uint32_t kResources = 0x82FE0800u, kImageRecord = 0x82FE0900u;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
std::vector<uint32_t> g_names;

PPC_FUNC(HashStandIn) { ctx.r3.u64 = ctx.r3.u32 ? fz::NameHash(xf::Str(ctx.r3.u32)) : 0; }
PPC_FUNC(Nothing) {}
PPC_FUNC(Take) { ctx.r3.u64 = ctx.r3.u32 < 0x01000000u ? g_heap.Alloc(ctx.r3.u32 == 0 ? 1 : ctx.r3.u32) : 0; }
PPC_FUNC(Give) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(ReadFloat) { ctx.f1.f64 = double(xf::Str(ctx.r3.u32).size()); }
PPC_FUNC(FlagWord) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 4) != 0);
  FUZZ_CHECK(ctx.r5.u32 == pl::plot::kFlagStretch);
  const uint32_t word = vela::Load32(base, ctx.r4.u32);
  const bool on = !xf::Str(ctx.r3.u32).empty();
  vela::Store32(base, ctx.r4.u32, on ? (word | ctx.r5.u32) : (word & ~ctx.r5.u32));
}
PPC_FUNC(ParseVector) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 16) != 0);
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, ctx.r4.u32 + 4 * i, float(i));
}
PPC_FUNC(FindImage) {
  FUZZ_CHECK(ctx.r3.u32 == kResources);
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, 1) == ctx.r4.u32);
  g_names.push_back(ctx.r4.u32);
  ctx.r3.u64 = kImageRecord;
}

void Prepare(uint8_t* base) {
  xf::PrepareReader(base);
  fz::OpenGuest(0x82FE0000u, fz::kGuestPage);
  fz::OpenGuest(0x847FA000u, fz::kGuestPage);
  fz::OpenGuest(0x82028000u, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_scripts_plots);
  fz::InstallRoutines(guest::routine_lists::ui_scripts_pie_chart);
  vela::Store32(base, 0x847FAF4Cu, kRoot);
  vela::Store32(base, kRoot + 16, kResources);
  vela::Store32(base, kImageRecord, 0x1234u);
  for (const auto& [at, text] : {std::pair{0x82028AB8u, "x"}, std::pair{0x82028AC0u, "y"},
                                 std::pair{0x820285C8u, "size"}, std::pair{0x82028AC8u, "image"}}) {
    fz::PutGuestText(base, at, text);
  }
  fz::PutGuestText(base, kPath, "game:\\ui\\plot.xml");
  fz::Place({{addr::HashName, &HashStandIn}, {addr::UIElement_ReadBaseXml, &Nothing},
             {addr::XmlElement_FloatAttribute, &ReadFloat}, {addr::Xml_SetFlagFromText, &FlagWord},
             {addr::XmlElement_IntAttribute, &ParseVector}, {addr::UIResource_FindOrCreate2, &FindImage},
             {addr::Mem_Alloc, &Take}, {addr::Mem_Free, &Give}, {addr::DebugLogChannelPrint, &Nothing}});
}

// A fresh element holding what creation leaves in the fields the reader writes.
uint32_t NewElement(uint8_t* base) {
  const uint32_t element = g_heap.Alloc(pl::plot::kSize);
  FUZZ_CHECK(element != 0);
  for (uint32_t i = 0; i < pl::plot::kSize; i += 4) vela::Store32(base, element + i, 0);
  for (uint32_t k = 0; k < pl::plot::kSeriesCount; ++k) {
    const uint32_t slot = element + pl::plot::kSeries + pl::plot::kSeriesSize * k;
    for (const uint32_t f : {pl::series::kXTrack, pl::series::kYTrack, pl::series::kSizeTrack,
                             pl::series::kImageTrack}) {
      vela::Store32(base, slot + f, 0xFFFFFFFFu);
    }
  }
  return element;
}

void ReadAndCheck(uint8_t* base, uint32_t tag) {
  const uint32_t element = NewElement(base);
  g_names.clear();
  vela::PPCContext ctx{};
  ctx.r3.u64 = element;
  ctx.r4.u64 = tag;
  fz::CallGuest(ctx, addr::PlotElement_ReadXml);
  uint32_t filled = 0;
  for (uint32_t k = 0; k < pl::plot::kSeriesCount; ++k) {
    const uint32_t present = vela::Load32(base, element + pl::plot::kSeries + pl::plot::kSeriesSize * k);
    FUZZ_CHECK(present == 0 || present == 1);
    filled += present;
  }
  FUZZ_CHECK(filled <= 15);
  FUZZ_CHECK(vela::Load32(base, element + pl::plot::kSeries + pl::plot::kSeriesSize * 15) == 0);
  FUZZ_CHECK(vela::Load32(base, element + pl::plot::kDrawMode) <= 3);
  FUZZ_CHECK((vela::Load32(base, element + pl::plot::kPlotFlags) & ~pl::plot::kFlagStretch) == 0);
  const uint32_t name = vela::Load32(base, element + pl::plot::kImageName);
  if (name != 0) {
    FUZZ_CHECK(!g_names.empty() && g_names.back() == name);
    FUZZ_CHECK(vela::Load32(base, element + pl::plot::kImage) == 0x1234u);
  }
  for (const uint32_t n : g_names) FUZZ_CHECK(g_heap.Free(n));
  FUZZ_CHECK(g_heap.Free(element));

  namespace pc = ::guest::pie_chart;
  const uint32_t pie = g_heap.Alloc(pc::kSize);
  FUZZ_CHECK(pie != 0);
  for (uint32_t i = 0; i < pc::kSize; i += 4) vela::Store32(base, pie + i, 0xA5A5A5A5u);
  ctx = vela::PPCContext{};
  ctx.r3.u64 = pie;
  ctx.r4.u64 = tag;
  fz::CallGuest(ctx, addr::UIPieChart_ReadDefinition);
  const uint32_t mode = vela::Load32(base, pie + pc::kDrawMode);
  FUZZ_CHECK(mode == 0 || mode == 1 || mode == 0xA5A5A5A5u);
  for (uint32_t i = 0; i < pc::kSize; i += 4) {
    if (i == pc::kDrawMode || i == pc::kLineWidth || i == pc::kNameHash) continue;
    FUZZ_CHECK(vela::Load32(base, pie + i) == 0xA5A5A5A5u);
  }
  FUZZ_CHECK(g_heap.Free(pie));
}

}  // namespace plot_xml_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pf = plot_xml_fuzz;
  uint8_t* base = pugil::fuzz::PreparedGuest(&pf::Prepare);
  if (size > 0x20000) return 0;
  pugil::fuzz::xml_files::g_file = data;
  pugil::fuzz::xml_files::g_file_size = size;
  pugil::fuzz::xml_files::ForEachTopElement(base, pf::kDocument, pf::kPath,
                                            [base](uint32_t tag) { pf::ReadAndCheck(base, tag); });
  FUZZ_CHECK(pf::g_heap.Live() == 0);
  pf::g_heap.Reset();
  return 0;
}
