// The material loaders' tests: a small XML tree the test lays out (the shared XML tree fixture); the executable's texts, words and constants the loaders read; a name
// hash that takes "#XXXXXXXX" as the hash itself (the element names of the files are known by their hashes
// only); stubs for the engine core's record steps, the heap, the texture loader and the resource packages.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "tests/support/xml_tree.h"

namespace materials_test {

namespace addr = guest::addr;
namespace mt = guest::materials;

inline constexpr uint32_t kNodes = 0x42000000u, kTexts = 0x43000000u, kHeap = 0x45000000u;
inline constexpr uint32_t kNext = pugil::testing::XmlTreeTest::kNext;
inline constexpr uint32_t kWords = 0x82FE0000u;  // the texts the executable's word tables point at

// The executable's constants as the tests lay them out.
inline constexpr float kLowerBound = 0.125f, kDirectionLow = 0.0f, kDirectionHigh = 0.001f;
inline constexpr float kD[4] = {0.25f, 0.5f, 0.75f, 0.0f};
inline constexpr float kDirectionDefault[4] = {2.0f, 3.0f, 4.0f, 5.0f};
inline constexpr float kNeutral[4] = {1.0f, 1.0f, 1.0f, 1.0f};

inline uint32_t NameHash(std::string s) {
  if (s.size() == 9 && s[0] == '#') return uint32_t(std::strtoul(s.c_str() + 1, nullptr, 16));
  if (s.empty()) return 0;
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

inline std::string Hex(uint32_t h) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", h);
  return text;
}

class MaterialsTest : public pugil::testing::XmlTreeTest {
 protected:
  void SetUp() override {
    XmlTreeTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::materials);
    LayOutExecutable();
    StubXmlReader({addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::XmlNode_NextSiblingElementNamed,
                   addr::XmlElement_Attribute});
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = c.r3.u32 == 0 ? 0 : NameHash(vela::LoadCString(b, c.r3.u32));
    });
    Stub(addr::EngineAlloc_Thunk, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_alloc_) {
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = heap_;
      heap_ = (heap_ + c.r3.u32 + 0x100 + 15) & ~15u;
    });
    Stub(addr::Mem_Free);
    for (const uint32_t a : {addr::EffectTemplate_SetDefaults, addr::TextMetrics_Compute,
                             addr::EffectTemplate_ComputeReach, addr::EffectTemplate_FixDirection,
                             addr::EffectDef_FixDirections, addr::FontTable_Sort, addr::EffectLibrary_SortDefs}) {
      Stub(a);
    }
    Stub(addr::Vec_InBounds, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_bounds_ ? 1 : 0; });
    Stub(addr::Texture_LoadNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x46000000u; });
    Stub(addr::ResourcePackage_Exists, [this](vela::PPCContext& c, uint8_t* b) {
      asked_.push_back(vela::LoadCString(b, c.r3.u32));
      c.r3.u64 = streams_.count(asked_.back()) ? 1 : 0;
    });
    Stub(addr::ResourcePackage_LoadInstance, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = resource_; });
  }

  void PutVec(uint32_t at, const float (&v)[4]) {
    for (int i = 0; i < 4; ++i) PutFloat(at + 4 * i, v[i]);
  }
  void ExpectVec(uint32_t at, std::initializer_list<float> v, const char* what = "") const {
    int i = 0;
    for (const float f : v) EXPECT_EQ(Float(at + 4 * i++), f) << what << " lane " << i - 1;
  }
  // A word table of the executable: the addresses of its texts.
  void WordTable(uint32_t at, std::initializer_list<const char*> words) {
    uint32_t i = 0;
    for (const char* w : words) {
      PutString(next_word_, w);
      PutU32(at + 4 * i++, next_word_);
      next_word_ += 32;
    }
  }
  void LayOutExecutable() {
    PutString(mt::kEmptyString, "");
    PutFloat(mt::kZero, 0.0f);
    PutFloat(mt::kOne, 1.0f);
    PutString(mt::kFloatFormat, "%f");
    PutString(mt::kIntFormat, "%d");
    PutString(mt::kVec4Format, "%f %f %f %f");
    PutFloat(mt::kScalarsLowerBound, kLowerBound);
    PutString(mt::kShadeFirst, "first");
    PutString(mt::kShadeSecond, "mid");  // the executable's texts are packed: short names
    PutString(mt::kShadeThird, "third");
    PutString(mt::kShadeLevel, "level");
    PutString(mt::kNameAttribute, "name");
    PutString(mt::kTrueWord, "yes");
    PutString(mt::kBothWord, "all");
    PutString(mt::kStreamSuffix, "_s");
    WordTable(mt::kKindWords, {"none", "flat", "lit", "ramp"});
    WordTable(mt::kMode2Words, {"m2a", "m2b", "m2c"});
    WordTable(mt::kMode1Words, {"back", "off", "front"});
    WordTable(mt::kMode3Words, {"q0", "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8"});
    WordTable(mt::kChoiceWords, {"clear", "set"});
    PutFloat(mt::kDirectionLow, kDirectionLow);
    PutFloat(mt::kDirectionHigh, kDirectionHigh);
    PutVec(mt::kVecD, kD);
    PutWords(mt::kVecMask, {0, 0, 0, 0xFFFFFFFFu});
    PutVec(mt::kVecDirectionDefault, kDirectionDefault);
    PutVec(mt::kNeutralTint, kNeutral);
    PutString(mt::kSetEntryTag, "entry");
    PutString(mt::kEntryTintTag, "tint");
    PutString(mt::kEntryWordTag, "word");
    PutString(mt::kEntryShadeTag, "shade");
    PutString(mt::kEntryFloatTag, "weight");
    PutString(mt::kSetWordTag, "setword");
    PutString(mt::kDefsContainer, "definitions");
    PutString(mt::kSetsContainer, "sets");
    PutString(mt::kSetElement, "set");
  }

  // An element with a text child.
  uint32_t Element(uint32_t parent, const std::string& name, const std::string& text) {
    const uint32_t e = Node(parent, 2, name);
    Node(e, 1, text);
    return e;
  }
  // A shade block element with its four sub-elements.
  uint32_t Shade(uint32_t parent, const std::string& name, const std::string& first, const std::string& second,
                 const std::string& third, const std::string& level) {
    const uint32_t e = Node(parent, 2, name);
    Element(e, "first", first);
    Element(e, "mid", second);
    Element(e, "third", third);
    Element(e, "level", level);
    return e;
  }

  uint32_t RunGuest(uint32_t routine, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // The addresses of the calls made, in order.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  std::set<std::string> streams_;
  std::vector<std::string> asked_;  // the names the resource packages were asked for, as they were then
  uint32_t resource_ = 0;
  bool in_bounds_ = true, fail_alloc_ = false;
  uint32_t heap_ = kHeap;
  uint32_t next_word_ = kWords;
};

}  // namespace materials_test
