// The text box's layout on any text and markup list (both come from the game's string tables): the input
// gives the buffer capacity, the run capacity, the box width, the wrap lookback, the markup entries and the
// text. The box, its buffers, its markup list and its runs are blocks that end against an inaccessible page,
// and the font measures only inside the display buffer. Properties: the layout writes nothing past the display
// buffer; fewer runs than the run capacity are made, each with its text inside the display buffer and ended
// there; the line breaks are never negative and the total height never decreases below zero; every block is
// given back.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/text_box/routines.h"
#include "guest/ui_scripts/text_box/text_box.h"
#include "runtime/vela/ppc/memory.h"

namespace text_box_layout_fuzz {

namespace fz = ::pugil::fuzz;
namespace addr = ::guest::addr;
using ::guest::text_box::Box;
using ::guest::text_box::Run;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kScratch = 0x83F00000u;
constexpr uint32_t kFontEntry = kScratch, kFontObject = kScratch + 0x10, kFontClass = kScratch + 0x20;
constexpr uint32_t kRunArray = kScratch + 0x100;
constexpr uint32_t kMeasure = 0x82F00000u, kRunInit = 0x82F00010u;
constexpr uint32_t kRunClass = 0x820290C0u;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
uint32_t g_runs = 0, g_run_capacity = 0, g_display = 0, g_capacity = 0;

PPC_FUNC(Nothing) {}
PPC_FUNC(RunAt) { ctx.r3.u64 = ctx.r4.u32 < g_run_capacity ? g_runs + Run::kSize * ctx.r4.u32 : 0; }
PPC_FUNC(PackColour) { ctx.r3.u64 = 0xFF808080u; }
PPC_FUNC(UnpackColour) { FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, 16) != 0); }
// Width 7 per character (a newline 3), height 9; only inside the display buffer.
PPC_FUNC(Measure) {
  const uint32_t text = ctx.r4.u32, count = ctx.r6.u32;
  FUZZ_CHECK(text >= g_display && uint64_t(text) + count <= uint64_t(g_display) + g_capacity);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r7.u32, 4) && fz::OnFuzzStack(ctx.r8.u32, 4));
  double width = 0;
  for (uint32_t i = 0; i < count; ++i) width += vela::Load8(base, text + i) == 10 ? 3.0 : 7.0;
  vela::StoreFloat(base, ctx.r7.u32, float(width * ctx.f1.f64));
  vela::StoreFloat(base, ctx.r8.u32, 9.0f);
}

void Prepare(uint8_t* base) {
  for (const uint32_t page : {0x82000000u, 0x8200D000u, 0x82029000u}) fz::OpenGuest(page, fz::kGuestPage);
  fz::OpenGuest(kScratch, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_scripts_text_box);
  vela::StoreFloat(base, 0x82000A30u, 1.0f);
  vela::Store32(base, kFontEntry, kFontObject);
  vela::Store32(base, kFontObject, kFontClass);
  vela::Store32(base, kFontClass + 8, kMeasure);
  vela::Store32(base, kRunClass + 4, kRunInit);
  fz::Place({{addr::DynArray_At, &RunAt}, {addr::DynArray_Clear, &Nothing}, {addr::Color_PackVector, &PackColour},
             {addr::ColorU32ToVec4, &UnpackColour}, {addr::DebugLogChannelPrint, &Nothing}, {kMeasure, &Measure},
             {kRunInit, &Nothing}});
}

}  // namespace text_box_layout_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace tl = text_box_layout_fuzz;
  using tl::Box;
  using tl::Run;
  uint8_t* base = pugil::fuzz::PreparedGuest(&tl::Prepare);
  if (size < 6 || size > 0x4000) return 0;
  tl::g_capacity = 1 + data[0] + 256u * (data[1] & 3);
  tl::g_run_capacity = 1 + data[2] % 64;
  const float width = float(data[3]);
  const uint32_t lookback = data[4] % 32;
  const uint32_t entries = data[5] % 16;
  size_t at = 6;
  const uint32_t box = tl::g_heap.Alloc(Box::kSize);
  const uint32_t source = tl::g_heap.Alloc(tl::g_capacity);
  tl::g_display = tl::g_heap.Alloc(tl::g_capacity);
  tl::g_runs = tl::g_heap.Alloc(Run::kSize * tl::g_run_capacity);
  const uint32_t markup = entries != 0 ? tl::g_heap.Alloc(12 * entries) : 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t kind = at < size ? data[at++] : 0;
    const uint32_t value = at < size ? data[at++] * 0x01010101u : 0;
    vela::Store32(base, markup + 12 * i, kind % 5);
    vela::Store32(base, markup + 12 * i + 8, value);
  }
  // The text: the rest of the input, cut to the buffer; each byte below 3 becomes an escape when a markup entry
  // is left for it, so that no escape reads past the list.
  uint32_t n = 0, escapes = 0;
  for (; at < size && n + 1 < tl::g_capacity; ++at) {
    uint8_t c = data[at];
    if (c == 0) continue;
    if (c < 3) {
      if (escapes == entries) continue;
      c = 1;
      ++escapes;
    }
    vela::Store8(base, source + n++, c);
  }
  vela::Store32(base, box + Box::capacity, tl::g_capacity);
  vela::Store32(base, box + Box::source, source);
  vela::Store32(base, box + Box::display, tl::g_display);
  vela::Store32(base, box + Box::markup, markup);
  vela::Store32(base, box + Box::runs, tl::kRunArray);
  vela::Store32(base, box + Box::run_capacity, tl::g_run_capacity);
  vela::Store32(base, box + Box::lookback, lookback);
  vela::StoreFloat(base, box + Box::spacing, 1.0f);
  vela::StoreFloat(base, box + Box::font_scale, 1.0f);
  vela::Store32(base, box + Box::font, tl::kFontEntry);
  vela::StoreFloat(base, box + Box::rect + 8, width);
  vela::PPCContext ctx{};
  ctx.r3.u64 = box;
  pugil::fuzz::CallGuest(ctx, guest::addr::UITextBox_Layout);
  const int32_t runs = vela::LoadS32(base, box + Box::run_count);
  FUZZ_CHECK(runs >= 0 && uint32_t(runs) < tl::g_run_capacity);
  for (int32_t i = 0; i < runs; ++i) {
    const uint32_t text = vela::Load32(base, tl::g_runs + Run::kSize * uint32_t(i) + Run::text);
    pugil::fuzz::TextInside(base, text, tl::g_display, tl::g_capacity);
  }
  FUZZ_CHECK(vela::LoadS32(base, box + Box::line_breaks) >= 0);
  FUZZ_CHECK(!(vela::LoadFloat(base, box + Box::total_height) < 0.0f));
  for (const uint32_t block : {box, source, tl::g_display, tl::g_runs}) FUZZ_CHECK(tl::g_heap.Free(block));
  if (markup != 0) FUZZ_CHECK(tl::g_heap.Free(markup));
  FUZZ_CHECK(tl::g_heap.Live() == 0);
  tl::g_heap.Reset();
  return 0;
}
