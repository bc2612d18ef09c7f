// The material library loaded from any definitions and sets files: the input is read as a small markup
// ("<tag name='...'>text</tag>", the two files split at the first "%%") into an XML tree that the XML
// reader's walks (stood in for here) hand to the loaders; the library is loaded, reloaded and emptied.
// An element named "#XXXXXXXX" hashes to that number (the stand-in name hash), so the element handlers are
// reached by their hashes.
//
// Guest memory has no access anywhere but the tree, the executable's texts and constants the loaders read,
// the library and its load globals, the stack, the function lookup and the heap blocks; each block ends
// against an inaccessible page. A read or write anywhere else stops the run.
// Properties: the definitions and sets counted are the elements a model of the walk finds; each array is a
// live block of exactly its records; no set holds more than eight entries, and each entry's definition is 0
// or a record of the definitions array; a texture name reaches the resource packages zero-terminated inside
// its 168-byte buffer on the stack; the engine core's steps are handed records of the arrays; a reload gives
// back the arrays of the load before, and an empty reload leaves nothing allocated.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace mt = guest::materials;
namespace addr = guest::addr;
using pugil::fuzz::GuardedHeap;

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kTree = 0x42000000u, kTreeSpan = 0x00400000u;
constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kWords = 0x83A4E800u;
constexpr uint32_t kNext = 40, kNodeSize = 48;

struct Run {
  GuardedHeap heap{kHeapBase, kHeapSpan};
  std::map<std::pair<uint32_t, std::string>, uint32_t> attributes;
  uint32_t next = kTree;
};
Run* g_run = nullptr;

bool InTree(uint32_t address) { return address >= kTree && address < kTree + kTreeSpan; }

std::string TextAt(uint8_t* base, uint32_t address) {
  if (InTree(address)) return pugil::fuzz::TextInside(base, address, kTree, kTreeSpan);
  return pugil::fuzz::TextInside(base, address, address & ~(kPage - 1), kPage);
}

uint32_t ElementFrom(uint8_t* base, uint32_t n) {
  while (n != 0 && vela::Load32(base, n + 20) != 2) n = vela::Load32(base, n + kNext);
  return n;
}
uint32_t NamedFrom(uint8_t* base, uint32_t n, uint32_t name) {
  const std::string wanted = TextAt(base, name);
  for (n = ElementFrom(base, n); n != 0; n = ElementFrom(base, vela::Load32(base, n + kNext))) {
    if (TextAt(base, vela::Load32(base, n + 32)) == wanted) return n;
  }
  return 0;
}

PPC_FUNC(FirstChildElement) {
  FUZZ_CHECK(InTree(ctx.r3.u32));
  ctx.r3.u64 = ElementFrom(base, vela::Load32(base, ctx.r3.u32 + 24));
}
PPC_FUNC(NextSiblingElement) {
  FUZZ_CHECK(InTree(ctx.r3.u32));
  ctx.r3.u64 = ElementFrom(base, vela::Load32(base, ctx.r3.u32 + kNext));
}
PPC_FUNC(FirstChildElementNamed) {
  FUZZ_CHECK(ctx.r3.u32 == 0 || InTree(ctx.r3.u32));
  ctx.r3.u64 = ctx.r3.u32 != 0 ? NamedFrom(base, vela::Load32(base, ctx.r3.u32 + 24), ctx.r4.u32) : 0;
}
PPC_FUNC(NextSiblingElementNamed) {
  FUZZ_CHECK(InTree(ctx.r3.u32));
  ctx.r3.u64 = NamedFrom(base, vela::Load32(base, ctx.r3.u32 + kNext), ctx.r4.u32);
}
PPC_FUNC(Attribute) {
  FUZZ_CHECK(InTree(ctx.r3.u32));
  const auto it = g_run->attributes.find({ctx.r3.u32, TextAt(base, ctx.r4.u32)});
  ctx.r3.u64 = it == g_run->attributes.end() ? 0 : it->second;
}
PPC_FUNC(HashName) {
  if (ctx.r3.u32 == 0) return;
  std::string s = TextAt(base, ctx.r3.u32);
  if (s.size() == 9 && s[0] == '#') {
    ctx.r3.u64 = uint32_t(std::strtoul(s.c_str() + 1, nullptr, 16));
    return;
  }
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  ctx.r3.u64 = s.empty() ? 0 : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}
PPC_FUNC(Alloc) { ctx.r3.u64 = g_run->heap.Alloc(ctx.r3.u32); }
PPC_FUNC(Free) { FUZZ_CHECK(g_run->heap.Free(ctx.r3.u32)); }
// The engine core's steps over one record: it lies inside an array the loaders allocated.
PPC_FUNC(DefStep) { FUZZ_CHECK(g_run->heap.BlockHolding(ctx.r3.u32, mt::kMaterialDefSize) != 0); }
PPC_FUNC(SetStep) { FUZZ_CHECK(g_run->heap.BlockHolding(ctx.r3.u32, mt::kMaterialSetSize) != 0); }
PPC_FUNC(ListSort) { FUZZ_CHECK(ctx.r3.u32 == mt::kGameMaterialLibrary || ctx.r3.u32 == mt::kGameMaterialLibrary + 12); }
PPC_FUNC(InBounds) { ctx.r3.u64 = 1; }
PPC_FUNC(TextureLoad) {
  FUZZ_CHECK(InTree(ctx.r3.u32));
  TextAt(base, ctx.r3.u32);
  ctx.r3.u64 = 0;
}
PPC_FUNC(PackageExists) {
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r3.u32, mt::kTextureNameBuffer));
  pugil::fuzz::TextInside(base, ctx.r3.u32, ctx.r3.u32, mt::kTextureNameBuffer);
  ctx.r3.u64 = vela::Load8(base, ctx.r3.u32) == 'S' ? 1 : 0;  // names beginning with S have a stream
}
PPC_FUNC(PackageLoad) { ctx.r3.u64 = 0; }

void Text(uint8_t* base, uint32_t at, const char* text) {
  vela::GuestWrite(base, at, text, uint32_t(std::strlen(text) + 1));
}
void Float(uint8_t* base, uint32_t at, float v) { vela::StoreFloat(base, guest::GA(at), v); }

void Prepare(uint8_t* base) {
  for (const uint32_t page : {0x82000000u, 0x82003000u, 0x82004000u, 0x8200D000u, 0x8201E000u, 0x8201F000u,
                              0x82023000u, 0x82024000u, 0x83A4E000u, 0x847FA000u, 0x84818000u}) {
    pugil::fuzz::OpenGuest(page, kPage);
  }
  pugil::fuzz::OpenGuest(kTree, kTreeSpan);
  pugil::fuzz::InstallRoutines(guest::routine_lists::materials);
  pugil::fuzz::Place({{addr::XmlNode_FirstChildElement, FirstChildElement},
                      {addr::XmlNode_NextSiblingElement, NextSiblingElement},
                      {addr::XmlNode_FirstChildElementNamed, FirstChildElementNamed},
                      {addr::XmlNode_NextSiblingElementNamed, NextSiblingElementNamed},
                      {addr::XmlElement_Attribute, Attribute}, {addr::HashName, HashName},
                      {addr::EngineAlloc_Thunk, Alloc}, {addr::Mem_Free, Free},
                      {addr::EffectTemplate_SetDefaults, DefStep}, {addr::TextMetrics_Compute, DefStep},
                      {addr::EffectTemplate_ComputeReach, DefStep}, {addr::EffectTemplate_FixDirection, DefStep},
                      {addr::EffectDef_FixDirections, SetStep}, {addr::FontTable_Sort, ListSort},
                      {addr::EffectLibrary_SortDefs, ListSort}, {addr::Vec_InBounds, InBounds},
                      {addr::Texture_LoadNamed, TextureLoad}, {addr::ResourcePackage_Exists, PackageExists},
                      {addr::ResourcePackage_LoadInstance, PackageLoad}});
  const std::pair<uint32_t, const char*> texts[] = {
      {mt::kEmptyString, ""}, {mt::kFloatFormat, "%f"}, {mt::kIntFormat, "%d"}, {mt::kVec4Format, "%f %f %f %f"},
      {mt::kShadeFirst, "a"}, {mt::kShadeSecond, "b"}, {mt::kShadeThird, "c"}, {mt::kShadeLevel, "level"},
      {mt::kNameAttribute, "name"}, {mt::kTrueWord, "yes"}, {mt::kBothWord, "all"}, {mt::kStreamSuffix, "_s"},
      {mt::kSetEntryTag, "entry"}, {mt::kEntryTintTag, "tint"}, {mt::kEntryWordTag, "word"},
      {mt::kEntryShadeTag, "shade"}, {mt::kEntryFloatTag, "weight"}, {mt::kSetWordTag, "setword"},
      {mt::kDefsContainer, "definitions"}, {mt::kSetsContainer, "sets"}, {mt::kSetElement, "set"}};
  for (const auto& [at, text] : texts) Text(base, guest::GA(at), text);
  Float(base, mt::kZero, 0.0f);
  Float(base, mt::kOne, 1.0f);
  Float(base, mt::kScalarsLowerBound, 0.125f);
  Float(base, mt::kDirectionLow, 0.0f);
  Float(base, mt::kDirectionHigh, 0.001f);
  for (uint32_t i = 0; i < 4; ++i) {
    Float(base, mt::kVecD + 4 * i, 0.25f);
    Float(base, mt::kNeutralTint + 4 * i, 1.0f);
    Float(base, mt::kVecDirectionDefault + 4 * i, 2.0f);
  }
  vela::Store32(base, guest::GA(mt::kVecMask) + 12, 0xFFFFFFFFu);
  uint32_t word = kWords;
  const std::pair<uint32_t, uint32_t> tables[] = {{mt::kKindWords, 4}, {mt::kMode2Words, 3}, {mt::kMode1Words, 3},
                                                  {mt::kMode3Words, 9}, {mt::kChoiceWords, 2}};
  for (const auto& [table, n] : tables) {
    for (uint32_t i = 0; i < n; ++i) {
      const std::string w = "w" + std::to_string(i);
      Text(base, word, w.c_str());
      vela::Store32(base, guest::GA(table) + 4 * i, word);
      word += 8;
    }
  }
}

// The input's markup as a tree of nodes in guest memory; the document node is returned.
class Builder {
 public:
  Builder(uint8_t* base, Run& run) : base_(base), run_(run) {}

  uint32_t Document(std::string_view in) {
    const uint32_t doc = Node(0, 9, "");
    std::vector<uint32_t> open = {doc};
    size_t i = 0;
    while (i < in.size() && Room()) {
      if (in[i] != '<') {
        const size_t end = std::min(in.find('<', i), in.size());
        Node(open.back(), 1, in.substr(i, end - i));
        i = end;
        continue;
      }
      if (i + 1 < in.size() && in[i + 1] == '/') {
        if (open.size() > 1) open.pop_back();
        i = std::min(in.find('>', i), in.size()) + 1;
        continue;
      }
      size_t j = i + 1;
      while (j < in.size() && in[j] != ' ' && in[j] != '>' && in[j] != '/') ++j;
      const uint32_t e = Node(open.back(), 2, in.substr(i + 1, j - i - 1));
      // Attributes: key='value' pairs up to the tag's end.
      while (j < in.size() && in[j] != '>' && in[j] != '/') {
        while (j < in.size() && in[j] == ' ') ++j;
        const size_t eq = in.find("='", j);
        const size_t close = eq == std::string_view::npos ? eq : in.find('\'', eq + 2);
        if (close == std::string_view::npos || in.substr(j, eq - j).find('>') != std::string_view::npos) break;
        run_.attributes[{e, std::string(in.substr(j, eq - j))}] = Text(in.substr(eq + 2, close - eq - 2));
        j = close + 1;
      }
      const bool empty = j < in.size() && in[j] == '/';
      if (!empty) open.push_back(e);
      i = std::min(in.find('>', j), in.size()) + 1;
    }
    return doc;
  }

 private:
  bool Room() const { return run_.next + 4 * kPage < kTree + kTreeSpan; }
  uint32_t Text(std::string_view s) {
    s = s.substr(0, std::min<size_t>(s.size(), 2 * kPage));
    const uint32_t at = run_.next;
    vela::GuestWrite(base_, at, s.data(), uint32_t(s.size()));
    vela::Store8(base_, at + uint32_t(s.size()), 0);
    run_.next = (at + uint32_t(s.size()) + 8) & ~7u;
    return at;
  }
  uint32_t Node(uint32_t parent, uint32_t type, std::string_view value) {
    const uint32_t n = run_.next;
    run_.next += kNodeSize;
    vela::Store32(base_, n + 20, type);
    vela::Store32(base_, n + 32, Text(value));
    vela::Store32(base_, n + 36, uint32_t(std::strlen(reinterpret_cast<const char*>(base_ + vela::Load32(base_, n + 32)))));
    if (parent != 0) {
      uint32_t* last = &last_child_[parent];
      if (*last == 0) {
        vela::Store32(base_, parent + 24, n);
      } else {
        vela::Store32(base_, *last + kNext, n);
      }
      *last = n;
    }
    return n;
  }
  uint8_t* base_;
  Run& run_;
  std::map<uint32_t, uint32_t> last_child_;
};

// The model of the walk: matching elements inside the document's first container of that name.
uint32_t CountMatches(uint8_t* base, uint32_t node, const std::string& name) {
  uint32_t n = 0;
  for (uint32_t e = ElementFrom(base, vela::Load32(base, node + 24)); e != 0;
       e = ElementFrom(base, vela::Load32(base, e + kNext))) {
    n += TextAt(base, vela::Load32(base, e + 32)) == name ? 1 : CountMatches(base, e, name);
  }
  return n;
}
uint32_t Expected(uint8_t* base, uint32_t doc, uint32_t container, const std::string& name) {
  const uint32_t top = NamedFrom(base, vela::Load32(base, doc + 24), guest::GA(container));
  return top != 0 ? CountMatches(base, top, name) : 0;
}

void CheckLibrary(uint8_t* base, uint32_t defs_doc, uint32_t sets_doc) {
  const uint32_t library = mt::kGameMaterialLibrary;
  const uint32_t defs = vela::Load32(base, library), def_array = vela::Load32(base, library + 4);
  const uint32_t sets = vela::Load32(base, library + 12), set_array = vela::Load32(base, library + 16);
  FUZZ_CHECK(defs == Expected(base, defs_doc, mt::kDefsContainer, "entry"));
  FUZZ_CHECK(sets == (sets_doc != 0 ? Expected(base, sets_doc, mt::kSetsContainer, "set") : 0));
  if (defs != 0) FUZZ_CHECK(g_run->heap.BlockHolding(def_array, uint64_t(defs) * mt::kMaterialDefSize) == def_array);
  if (sets == 0) return;
  FUZZ_CHECK(g_run->heap.BlockHolding(set_array, uint64_t(sets) * mt::kMaterialSetSize) == set_array);
  for (uint32_t s = 0; s < sets; ++s) {
    const uint32_t set = set_array + s * mt::kMaterialSetSize;
    const uint32_t entries = vela::Load32(base, set + mt::kSetEntryCount);
    FUZZ_CHECK(entries <= mt::kSetMaxEntries);
    for (uint32_t i = 0; i < entries; ++i) {
      const uint32_t def = vela::Load32(base, set + mt::kSetEntries + mt::kSetEntrySize * i);
      FUZZ_CHECK(def == 0 || (defs != 0 && def >= def_array && def < def_array + defs * mt::kMaterialDefSize &&
                              (def - def_array) % mt::kMaterialDefSize == 0));
    }
  }
}

void Reload(uint8_t* base, uint32_t defs, uint32_t sets) {
  vela::PPCContext ctx{};
  ctx.r1.u64 = pugil::fuzz::kFuzzStackPointer;
  {
    guest::Caller call(ctx, base, addr::MaterialLibrary_LoadDefs);
    mt::MaterialLibrary_Reload(call, base, mt::kGameMaterialLibrary, defs, 0, sets, 0, 1);
  }
  FUZZ_CHECK(ctx.r1.u64 == pugil::fuzz::kFuzzStackPointer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  Run run;
  g_run = &run;
  pugil::fuzz::ZeroGuest(kTree, kTreeSpan);
  pugil::fuzz::ZeroGuest(0x847FA000u, kPage);
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t split = in.find("%%");
  Builder builder(base, run);
  const uint32_t defs = builder.Document(in.substr(0, split));
  const uint32_t sets = split == std::string_view::npos ? 0 : builder.Document(in.substr(split + 2));
  Reload(base, defs, sets);
  CheckLibrary(base, defs, sets);
  // The same files again: the arrays of the first load are given back (the heap refuses a block twice).
  Reload(base, defs, sets);
  CheckLibrary(base, defs, sets);
  Reload(base, 0, 0);
  FUZZ_CHECK(run.heap.Live() == 0);
  run.heap.Reset();
  g_run = nullptr;
  return 0;
}
