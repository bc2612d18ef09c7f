// A screen's transition settings read from any screen-set file: the game's XML reader parses the input, and
// the root and each of its child tags are read as a screen's settings into a fresh 20-byte block that ends
// against an inaccessible page. The attribute and child-text lookups are the script layer's own.
// Properties: each curve kind is the curve the name's hash gives (0 to 4), and 0 when the tag names no
// curve; the progress is the unit constant when the tag gives none, else the value the float reader gave;
// nothing past the block is written.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/xml_files.h"
#include "guest/core/image.h"
#include "guest/engine/xml/routines.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace transition_settings_fuzz {

namespace fz = ::pugil::fuzz;
namespace xf = ::pugil::fuzz::xml_files;
namespace addr = ::guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kPath = 0x82FE0100u, kDocument = 0x82FE0600u;
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000AA0u;
constexpr uint32_t kCurveNames[4] = {0x82029468u, 0x8202945Cu, 0x82029450u, 0x82029444u};
constexpr uint32_t kProgressName = 0x82029430u;
// The curve names the game knows, by hash, and their kinds.
constexpr uint32_t kCurveHashes[4] = {0x2C12D76Eu, 0x94F23C39u, 0x4C2EB77Cu, 0x31D5B9B7u};

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
std::vector<uint32_t> g_kinds;  // the kinds the curve lookup answered, in order
bool g_read_float = false;
float g_float = 0;

PPC_FUNC(HashStandIn) { ctx.r3.u64 = ctx.r3.u32 ? fz::NameHash(xf::Str(ctx.r3.u32)) : 0; }
PPC_FUNC(CurveKind) {
  uint32_t kind = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    if (ctx.r3.u32 == kCurveHashes[i] || ctx.r3.u32 == fz::NameHash(std::string("curve") + char('1' + i))) {
      kind = i + 1;
    }
  }
  g_kinds.push_back(kind);
  ctx.r3.u64 = kind;
}
PPC_FUNC(ReadFloat) {
  g_read_float = true;
  g_float = std::strtof(xf::Str(ctx.r3.u32).c_str(), nullptr);
  ctx.f1.f64 = double(g_float);
}

void Prepare(uint8_t* base) {
  xf::PrepareReader(base);
  fz::OpenGuest(0x82FE0000u, fz::kGuestPage);
  vela::StoreFloat(base, kOne, 1.0f);
  vela::StoreFloat(base, kZero, 0.0f);
  const char* names[4] = {"position", "size", "rotation", "colour"};
  for (uint32_t i = 0; i < 4; ++i) fz::PutGuestText(base, kCurveNames[i], names[i]);
  fz::PutGuestText(base, kProgressName, "progress");
  fz::PutGuestText(base, kPath, "game:\\ui\\screen.xml");
  fz::Place({{addr::Xml_GetAttributeString, &guest::Xml_GetAttributeString},
             {addr::XmlElement_FloatOrDefault, &guest::XmlElement_FloatOrDefault},
             {addr::XmlElement_FloatAttribute, &ReadFloat}, {addr::HashName, &HashStandIn},
             {addr::Ease_KindFromHash, &CurveKind}});
}

void ReadAndCheck(uint8_t* base, uint32_t tag) {
  const uint32_t settings = g_heap.Alloc(20);
  FUZZ_CHECK(settings != 0);
  for (uint32_t i = 0; i < 20; i += 4) vela::Store32(base, settings + i, 0xEEEEEEEEu);
  g_kinds.clear();
  g_read_float = false;
  vela::PPCContext ctx{};
  ctx.r3.u64 = settings;
  ctx.r4.u64 = tag;
  ctx.r1.u64 = fz::kFuzzStackPointer;
  ctx.lr = fz::kFuzzReturn;
  vela::ResetUnresolvedCallStats();
  guest::TransitionSettings_Read(ctx, base);
  FUZZ_CHECK(ctx.r1.u32 == fz::kFuzzStackPointer);
  FUZZ_CHECK(vela::GetUnresolvedCallStats().count == 0);
  // A channel whose tag names a curve has the kind its lookup answered; one that names none stays linear.
  std::vector<uint32_t> kinds, answered;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t kind = vela::Load32(base, settings + 4 * i);
    FUZZ_CHECK(kind <= 4);
    if (kind != 0) kinds.push_back(kind);
  }
  for (const uint32_t k : g_kinds) {
    if (k != 0) answered.push_back(k);
  }
  FUZZ_CHECK(g_kinds.size() <= 4 && kinds == answered);
  const float progress = vela::LoadFloat(base, settings + 16);
  if (!g_read_float) {
    FUZZ_CHECK(progress == 1.0f);
  } else {
    FUZZ_CHECK(std::isnan(g_float) ? std::isnan(progress) : progress == g_float);
  }
  FUZZ_CHECK(g_heap.Free(settings));
}

}  // namespace transition_settings_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ts = transition_settings_fuzz;
  uint8_t* base = pugil::fuzz::PreparedGuest(&ts::Prepare);
  if (size > 0x20000) return 0;
  pugil::fuzz::xml_files::g_file = data;
  pugil::fuzz::xml_files::g_file_size = size;
  pugil::fuzz::xml_files::ForEachTopElement(base, ts::kDocument, ts::kPath,
                                            [base](uint32_t tag) { ts::ReadAndCheck(base, tag); });
  FUZZ_CHECK(ts::g_heap.Live() == 0);
  ts::g_heap.Reset();
  return 0;
}
