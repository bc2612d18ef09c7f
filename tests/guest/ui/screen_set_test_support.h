// The screen-set tests' guest: the game's own XML reader over files the test writes, the format's names as
// texts of the test's choosing, and recording stubs for the neighbours (allocation, names, the script
// support's tables and the attribute helpers of the script layer) that model what those routines do.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "guest/engine/xml/routines.h"
#include "guest/ui/screen_sets/routines.h"
#include "tests/guest/engine/xml_test_support.h"
#include "tests/guest/ui/ui_test_support.h"

namespace screen_set_test {

namespace addr = guest::addr;

// Where the stubs hand out blocks.
inline constexpr uint32_t kHeapStart = 0x50000000u, kHeapEnd = 0x58000000u;
// Start of the area where Text() lays out strings. It lies below kHeapStart, and strings grow
// upward from here.
inline constexpr uint32_t kTexts = 0x40500000u;
// Guest address that SetUp fills with the open mode "rb".
inline constexpr uint32_t kReadMode = 0x8201F1D8u;

// The format's names, as this test spells them.
inline const std::pair<uint32_t, const char*> kFormatTexts[] = {
    {0x82024EC0u, "Event"},      {0x82024EB4u, "Plain"},     {0x82024EA8u, "Value"},
    {0x82024E9Cu, "Array"},      {0x82024E90u, "Handler"},   {0x82024EC8u, "List"},
    {0x82024EE0u, "Item"},       {0x820234BCu, "Include"},   {0x820233D0u, "Scripts"},
    {0x82024E84u, "Settings"},   {0x82024F50u, "Entry"},     {0x82024F48u, "Alt"},
    {0x820233D8u, "name"},       {0x82024EF4u, "key"},       {0x82024EECu, "value"},
    {0x82024EDCu, "to"},     {0x82024F04u, "bit"},       {0x82024EFCu, "extra"},
    {0x82024F3Cu, "set"},        {0x82024FB0u, "flag"},      {0x82024CB4u, "on1"},
    {0x82024CACu, "on2"},        {0x8202349Cu, "on3"},       {0x82024CA4u, "handler"},
    {0x82024CBCu, "each"},       {0x82024CC4u, "first"},     {0x82024F24u, "ahash"},
    {0x82024F2Cu, "afloat"},     {0x82024F34u, "aint"},      {0x82024F0Cu, "bhash"},
    {0x82024F14u, "bfloat"},     {0x82024F1Cu, "bint"},      {0x82024E78u, "sname"},
    {0x82024E6Cu, "s1"},         {0x82024E58u, "s2"},        {0x82024E68u, "f0"},
    {0x82024E64u, "f1"},         {0x8200E000u, "f2"},        {0x82024E60u, "f3"},
    {0x82024FC4u, "ui/s/"},      {0x82024FBCu, ".xml"},      {0x8201F198u, "sets"},
    {0x82024B38u, "/%s"},        {0x82024C28u, "default"},   {0x82003504u, "%d"},
};

// The name hash of the game, modelled: FNV-1a of the lower-cased text; 0 for none or 1,024 characters on.
inline uint32_t Hash(const std::string& text) {
  // The cutoff counts characters before the terminator: 1,023 are hashed, 1,024 give 0. An empty
  // text is not "none" here; it returns the starting value 2166136261.
  if (text.size() >= 1024) return 0;
  uint32_t h = 2166136261u;
  for (char c : text) {
    // Lower-casing makes "Event" and "EVENT" hash alike. The inner cast keeps characters above 127
    // from reaching tolower as negative numbers, which would be undefined.
    h ^= uint8_t(std::tolower(uint8_t(c)));
    // The product wraps modulo 2^32, which the hash relies on.
    h *= 16777619u;
  }
  return h;
}

// Runs the guest's loader against guest memory that the fixture prepares. A test fills files_,
// natives_ and functions_, calls Load, then inspects the resulting objects through Record, Member,
// Members and Words. The stubs share one bump heap and one current file, and they leave traces in
// opened_, slot_log_ and freed_ for the test to check.
class ScreenSetTest : public ui_test::WithCalls<xml_test::XmlTest> {
 protected:
  // The base fixture comes first because the later steps write to guest memory and install
  // routines. The two table constructors come last: they are guest code, so the constants and
  // stubs have to be in place before they run.
  void SetUp() override {
    WithCalls::SetUp();
    LayOutParserData();
    PutString(kReadMode, "rb");
    InstallTable(guest::routine_lists::engine_xml);
    InstallTable(guest::routine_lists::ui_screen_sets);
    for (const auto& [at, text] : kFormatTexts) PutString(at, text);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x82000E98u, 7.0f);
    StubFiles();
    StubMemory();
    StubScriptSupport();
    StubAttributeHelpers();
    Construct(guest::ScreenSetTable_Construct, 0x848195F8u);
    Construct(guest::HashListTable_Construct, 0x84819604u);
  }

  // The files the loader may open, by path.
  std::map<std::string, std::string> files_;
  // Paths in the order the guest tried to open them, including those absent from files_.
  std::vector<std::string> opened_;
  // Natives by name: their registry index.
  std::map<std::string, uint32_t> natives_;
  // Script functions of the named-entry table, by name: their entry number.
  std::map<std::string, uint32_t> functions_;
  // Slots pushed and not yet popped; empty again once pushes and pops balance.
  std::vector<uint32_t> slots_;
  // Pushed slots in order. Pops do not shorten it, so it still shows what was active after slots_
  // has unwound.
  std::vector<uint32_t> slot_log_;
  // Addresses already released. Take() never hands out an address twice, so meeting one here again
  // is a genuine double free.
  std::set<uint32_t> freed_;
  uint32_t heap_ = kHeapStart;
  // Number of allocations that still succeed before the rest return 0. With 2, two succeed and the
  // third fails; the default of -1 disables failures. Growth in the HandlerList_Append stub counts
  // too.
  int fail_allocs_after_ = -1;
  int nodes_ = 0;

  uint32_t Text(const std::string& s) {
    const uint32_t at = text_;
    PutString(at, s);
    // Advances by at least the length plus nine, leaving room for the terminator, and keeps
    // addresses on multiples of 8. "abc" takes (3 + 16) & ~7 = 16 bytes.
    text_ += (uint32_t(s.size()) + 16) & ~7u;
    return at;
  }
  uint32_t Load(const std::string& name, uint32_t build = 255, uint32_t include = 255) {
    return Call(guest::ScreenSet_LoadFile, {Text(name), build, include});
  }
  // A null pointer becomes a visible marker, so a comparison can tell it from an empty text and
  // address 0 is not read.
  std::string Str(uint32_t at) const { return at ? String(at) : std::string("<null>"); }
  std::string Path() const { return String(0x848189F8u); }

  // The screen script's members in list order.
  std::vector<uint32_t> Members(uint32_t script) const {
    std::vector<uint32_t> out;
    // The word at +0x1C is the member count and the one at +0x10 points to an array of member
    // addresses.
    for (uint32_t i = 0; i < U32(script + 0x1C); ++i) out.push_back(U32(U32(script + 0x10) + 4 * i));
    return out;
  }
  // The lookup goes by hash, so the case of the name does not matter.
  uint32_t Member(uint32_t script, const std::string& name) {
    return Call(guest::ScreenScript_FindMember, {script, Hash(name)});
  }
  // The words of a list of words.
  std::vector<uint32_t> Words(uint32_t list) const {
    std::vector<uint32_t> out;
    // The list holds its begin at +4 and its end at +8, one past the last word. Equal pointers
    // give an empty result.
    for (uint32_t at = U32(list + 4); at != U32(list + 8); at += 4) out.push_back(U32(at));
    return out;
  }
  uint32_t Record(const std::string& name) { return Call(guest::ScreenSetTable_FindRecord, {Hash(name)}); }

 private:
  // Passes the table's address in r3, the first argument register, and runs the guest constructor
  // on it in place.
  void Construct(vela::PPCFunc* fn, uint32_t table) {
    ctx().r3.u64 = table;
    Run(fn);
  }
  uint32_t Take(uint32_t size) {
    if (fail_allocs_after_ == 0) return 0;
    if (fail_allocs_after_ > 0) --fail_allocs_after_;
    const uint32_t block = heap_;
    // Keeps blocks 16-byte aligned with at least 16 unused bytes between them. From 0x50000000, a
    // request for 20 bytes moves the heap to 0x50000030. A request for 0 bytes still gets an
    // address of its own.
    heap_ = (heap_ + size + 31) & ~15u;
    // Fills the block with a recognisable non-zero pattern, so guest code that counts on zeroed
    // memory without clearing it shows up.
    for (uint32_t i = 0; i < size; i += 4) PutU32(block + i, 0xCDCDCDCDu);
    return block;
  }
  void StubFiles() {
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) {
      const std::string path = String(c.r4.u32);
      opened_.push_back(path);
      // One file is current at a time: opening another replaces it, and a failed open clears it.
      // GetSize and Read refer to the latest open, and Read needs that open to have succeeded.
      current_ = files_.count(path) ? std::optional<std::string>(files_[path]) : std::nullopt;
      c.r3.u64 = current_ ? 1 : 0;
    });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = current_ ? current_->size() : 0; });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t*) {
      // Clamps the request to the file's length, so asking for 4,096 bytes of a 10-byte file
      // returns 10. No position is kept; a read starts at the beginning of the file.
      const uint32_t n = std::min<uint32_t>(c.r5.u32, uint32_t(current_->size()));
      PutBytes(c.r4.u32, std::vector<uint8_t>(current_->begin(), current_->begin() + n));
      c.r3.u64 = n;
    });
    Stub(addr::DiskFile_Close);
    Stub(addr::FileAccessLog_WritePath);
  }
  void StubMemory() {
    // The three allocators take the size in r3 and can share one stub, since Take() already aligns
    // to 16 bytes.
    auto take = [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); };
    Stub(addr::EngineAlloc_Thunk, take);
    Stub(addr::Mem_Alloc, take);
    Stub(addr::Mem_AllocAligned16, take);
    auto release = [this](vela::PPCContext& c, uint8_t*) {
      // Releasing null is allowed. The memory itself is left untouched, and a repeated release
      // fails the test without stopping it.
      if (c.r3.u32 != 0) EXPECT_TRUE(freed_.insert(c.r3.u32).second) << "freed twice: " << c.r3.u32;
    };
    Stub(addr::Mem_Free, release);
    Stub(addr::Mem_DeleteObject, release);
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      // Null hashes to 0, unlike an empty text. The 2048 given to String lies above the 1,024
      // cutoff in Hash.
      c.r3.u64 = c.r3.u32 ? Hash(String(c.r3.u32, 2048)) : 0;
    });
    // The platform layer's print, for the one format the element path uses.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      // A different format fails the test instead of being imitated wrongly.
      ASSERT_EQ(String(c.r4.u32), "/%s");
      PutString(c.r3.u32, "/" + String(c.r5.u32, 4096));
    });
  }
  void StubScriptSupport() {
    // Stores the class table of the value member at +0x34 inside the object, the same table the
    // ValueMember_Construct stub uses.
    Stub(addr::ScriptObject_BaseInit, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32 + 0x34, 0x82028FD4u); });
    for (auto [at, cls] : {std::pair{addr::ValueMember_Construct, 0x82028FD4u}, {addr::HandlerMember_Construct, 0x82028FF0u},
                           {addr::ArrayMember_Construct, 0x8202900Cu}, {addr::EventRecord_Construct, 0x82029028u}}) {
      // Only the class table pointer in the first word is set. Other fields keep what the memory
      // held, such as the fill pattern from Take().
      Stub(at, [cls](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, cls); });
    }
    // The class tables' item setters, at code addresses of the test's choosing.
    const std::pair<uint32_t, vela::PPCFunc*> setters[] = {
        {0x82028FD4u, guest::Member_SetWord12}, {0x82028FF0u, guest::Member_SetWord16},
        {0x8202900Cu, guest::ArrayMember_SetItem}, {0x82029028u, guest::EventRecord_SetItem}};
    uint32_t code = 0x82FF8000u;
    for (auto [cls, fn] : setters) {
      // Offset 20 is the sixth word of the class table. A guest call through that slot reaches the
      // code address installed below and so runs the real setter for the object's class.
      PutU32(cls + 20, code);
      Install(code, fn);
      code += 0x10;
    }
    // The array is a data pointer followed by a count, with 48-byte records that hold their hash
    // at +4. Returns the address of the first match, or 0.
    Stub(addr::EventArray_FindByHash, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t data = vela::Load32(b, c.r3.u32), n = vela::Load32(b, c.r3.u32 + 4);
      uint32_t found = 0;
      for (uint32_t i = 0; i < n && data != 0 && !found; ++i) {
        if (vela::Load32(b, data + 48 * i + 4) == c.r4.u32) found = data + 48 * i;
      }
      c.r3.u64 = found;
    });
    // Entries are 12 bytes, with the hash first and the value at +8. It returns the value itself,
    // not its address, so a stored 0 looks the same as no match.
    Stub(addr::EventRecord_FindValue, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t data = vela::Load32(b, c.r3.u32 + 0x20), n = vela::Load32(b, c.r3.u32 + 0x2C);
      uint32_t found = 0;
      for (uint32_t i = 0; i < n && !found; ++i) {
        if (vela::Load32(b, data + 12 * i) == c.r4.u32) found = vela::Load32(b, data + 12 * i + 8);
      }
      c.r3.u64 = found;
    });
    Stub(addr::NativeTable_FindByHash, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t hash = c.r3.u32;
      // A miss is -1 across the full 64-bit register; index 0 remains a valid result.
      c.r3.u64 = uint64_t(int64_t(-1));
      for (const auto& [name, index] : natives_) {
        if (Hash(name) == hash) c.r3.u64 = index;
      }
    });
    // The result goes through the pointer in r3. An unknown name leaves 0x0003FFFF; entry 5 gives
    // 0x04000005. Names are matched exactly here, including case, unlike the hash lookups.
    Stub(addr::NamedEntry_ResolveHandler, [this](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, 0x0003FFFFu);
      const auto it = functions_.find(String(c.r6.u32));
      if (it != functions_.end()) vela::Store32(b, c.r3.u32, 0x04000000u | it->second);
    });
    // Appends by moving the list to a new block exactly one word larger, then resets begin, end
    // and capacity end at +8, +12 and +16. The handle written to r3 packs the low six bits of the
    // object's first word above the new item's index: 2 and index 3 give 0x08000003.
    Stub(addr::HandlerList_Append, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t object = c.r4.u32;
      const uint32_t first = vela::Load32(b, object + 8), last = vela::Load32(b, object + 12);
      const uint32_t n = (last - first) / 4;
      const uint32_t storage = Take(4 * (n + 1));
      if (n) vela::GuestCopy(b, storage, first, 4 * n);
      vela::Store32(b, storage + 4 * n, c.r5.u32);
      vela::Store32(b, object + 8, storage);
      vela::Store32(b, object + 12, storage + 4 * (n + 1));
      vela::Store32(b, object + 16, storage + 4 * (n + 1));
      vela::Store32(b, c.r3.u32, (vela::Load32(b, object) & 0x3F) << 26 | n);
    });
    Stub(addr::ActiveSlot_Push, [this](vela::PPCContext& c, uint8_t*) {
      slots_.push_back(c.r3.u32);
      slot_log_.push_back(c.r3.u32);
    });
    // Checks for an unmatched pop before touching the vector, since pop_back on an empty one is
    // undefined.
    Stub(addr::ActiveSlot_Pop, [this](vela::PPCContext&, uint8_t*) {
      ASSERT_FALSE(slots_.empty());
      slots_.pop_back();
    });
    for (uint32_t at : {addr::ScriptService_LoadSection, addr::ScriptService_PushContext,
                        addr::ScriptService_PopContext, addr::ScriptObject_CopyMembers}) {
      Stub(at);
    }
  }
  // The script layer's attribute helpers, over the reader's own tree.
  std::optional<std::string> Attribute(uint32_t element, const std::string& name) {
    const uint32_t set = element + guest::xml::kAttributeSet;
    // The attributes form a ring whose head is the set itself, so the walk ends on returning to
    // the head. The zero check also ends it on a null link.
    for (uint32_t a = U32(set + guest::xml::kAttrNext); a != set && a != 0; a = U32(a + guest::xml::kAttrNext)) {
      if (XmlText(a + guest::xml::kAttrName) == name) return XmlText(a + guest::xml::kAttrValue);
    }
    return std::nullopt;
  }
  // A zero word at +4 marks an empty string, and the pointer is then not followed.
  std::string XmlText(uint32_t string) { return U32(string + 4) == 0 ? std::string() : String(U32(string)); }
  // An empty string yields a fixed non-zero address, because callers take 0 to mean that the
  // attribute is missing.
  uint32_t XmlTextAddress(uint32_t string) { return U32(string + 4) == 0 ? 0x8200354Bu : U32(string); }
  uint32_t AttributeAddress(uint32_t element, const std::string& name) {
    const uint32_t set = element + guest::xml::kAttributeSet;
    for (uint32_t a = U32(set + guest::xml::kAttrNext); a != set && a != 0; a = U32(a + guest::xml::kAttrNext)) {
      if (XmlText(a + guest::xml::kAttrName) == name) return XmlTextAddress(a + guest::xml::kAttrValue);
    }
    return 0;
  }
  // An attribute wins over a child element of the same name; failing that, the first such child
  // supplies its text. A value of 3 is thus found whether written as an attribute or as a nested
  // element. A child without content counts as present but empty.
  uint32_t AttributeOrText(uint32_t element, const std::string& name) {
    if (const uint32_t a = AttributeAddress(element, name)) return a;
    for (uint32_t c = U32(element + guest::xml::kFirstChild); c != 0; c = U32(c + guest::xml::kNext)) {
      if (U32(c + guest::xml::kKind) != guest::xml::kKindElement || XmlText(c + guest::xml::kValue) != name) continue;
      const uint32_t text = U32(c + guest::xml::kFirstChild);
      return text ? XmlTextAddress(text + guest::xml::kValue) : 0x8200354Bu;
    }
    return 0;
  }
  static int32_t ParseInt(const std::string& s) {
    // A lower-case x anywhere selects base 16: "0x1F" gives 31 and "12" gives 12. Text without
    // leading digits gives 0.
    return int32_t(std::strtol(s.c_str(), nullptr, s.find('x') != std::string::npos ? 16 : 10));
  }
  void StubAttributeHelpers() {
    Stub(addr::Xml_GetAttributeString, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 ? AttributeOrText(c.r3.u32, String(c.r4.u32)) : 0;
    });
    Stub(addr::XmlElement_IntAttributeOrDefault, [this](vela::PPCContext& c, uint8_t*) {
      const auto a = c.r3.u32 ? Attribute(c.r3.u32, String(c.r4.u32)) : std::nullopt;
      // The default in r5 applies only when the element is null or the attribute is missing; a
      // present but empty attribute parses as 0. Negative results are sign-extended to 64 bits.
      c.r3.u64 = a ? uint64_t(int64_t(ParseInt(*a))) : c.r5.u64;
    });
    Stub(addr::Xml_GetIntAttributeOrText, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t t = AttributeOrText(c.r3.u32, String(c.r4.u32));
      // Here empty text also falls back to the default, and nested elements are searched as well
      // as attributes.
      c.r3.u64 = t && !String(t).empty() ? uint64_t(int64_t(ParseInt(String(t)))) : c.r5.u64;
    });
    // Takes the address of the text in r3, not an element. Text that does not start with a number
    // gives 0.0.
    Stub(addr::XmlElement_FloatAttribute, [this](vela::PPCContext& c, uint8_t*) {
      const std::string s = String(c.r3.u32);
      char* end = nullptr;
      const float v = std::strtof(s.c_str(), &end);
      c.f1.f64 = end == s.c_str() ? 0.0 : double(v);
    });
    Stub(addr::XmlElement_ParseIntAttribute, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint64_t(int64_t(ParseInt(String(c.r3.u32))));
    });
    // The result is zero-extended, so "-1" arrives as 0x00000000FFFFFFFF, whereas the ParseInt
    // stubs sign-extend.
    Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(String(c.r3.u32).c_str())); });
    Stub(addr::Console_atof, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::atof(String(c.r3.u32).c_str()); });
  }

  // Contents of the file opened last, or nothing after a failed open. Closing does not clear it.
  std::optional<std::string> current_;
  uint32_t text_ = kTexts;
};

}  // namespace screen_set_test
