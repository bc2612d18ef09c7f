// The XML reader's tests: an allocation table whose entries are recording stubs over a bump area.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"
#include "tests/support/guest_fixture.h"

namespace xml_test {

// The allocation table the tests install and the code addresses its four entries stand at.
inline constexpr uint32_t kHooksTable = 0x40000000u;
inline constexpr uint32_t kAllocEntry = 0x82FF0000u;
inline constexpr uint32_t kFreeEntry = 0x82FF0010u;
inline constexpr uint32_t kAllocObjectEntry = 0x82FF0020u;
inline constexpr uint32_t kFreeObjectEntry = 0x82FF0030u;
// Blocks are handed out from here, each 16-byte aligned and followed by a 16-byte gap.
// Deleting destructors of the classes, from here on, 16 bytes apart.
inline constexpr uint32_t kClassCode = 0x82FF1000u;
// Entity and error texts the tests lay out.
inline constexpr uint32_t kParserTexts = 0x40080000u;
inline constexpr uint32_t kHeapStart = 0x40100000u;
inline constexpr uint32_t kHeapEnd = 0x40400000u;

class XmlTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutWords(kHooksTable, {kAllocEntry, kFreeEntry, kAllocObjectEntry, kFreeObjectEntry});
    PutU32(guest::xml::kMemHooksWord, kHooksTable);
    Stub(kAllocEntry, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Take(c.r3.u32); });
    Stub(kFreeEntry, [this](vela::PPCContext& c, uint8_t*) { Release(c.r3.u32); });
    Stub(kAllocObjectEntry, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_objects_ > 0) {
        --fail_objects_;
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = Take(guest::xml::ClassRecordSize(c.r3.u32));
    });
    Stub(kFreeObjectEntry, [this](vela::PPCContext& c, uint8_t*) { Release(c.r3.u32); });
    PutString(guest::xml::kEmptyString, "");
    LayOutClasses();
  }

  // The classes' virtual tables, slot 0 and slot 2 naming each class's deleting destructor and Parse
  // operation at code addresses of the test's choosing.
  void LayOutClasses() {
    uint32_t code = kClassCode;
    for (const auto& r : guest::xml::ClassRoutines()) {
      PutU32(r.vtable + 4 * r.slot, code);
      Install(code, r.routine);
      code += 0x10;
    }
  }

  // The parser's tables and texts of the game's data, laid out with the usual XML spellings.
  void LayOutParserData() {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t n = b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 0;
      PutU32(guest::xml::kUtf8LengthTable + 4 * b, n);
    }
    const char* entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    const char chars[] = {'&', '<', '>', '"', '\''};
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t text = kParserTexts + 16 * i;
      PutString(text, entities[i]);
      PutWords(guest::xml::kEntityTable + 12 * i, {text, uint32_t(std::string(entities[i]).size()), 0});
      PutU8(guest::xml::kEntityTable + 12 * i + 8, uint8_t(chars[i]));
    }
    for (uint32_t id = 0; id < 15; ++id) {
      const uint32_t text = kParserTexts + 0x100 + 32 * id;
      PutString(text, "error " + std::to_string(id));
      PutU32(guest::xml::kErrorTexts + 4 * id, text);
    }
    namespace x = guest::xml;
    const std::pair<uint32_t, const char*> texts[] = {
        {x::kDeclarationOpener, "<?xml"}, {x::kCommentOpener, "<!--"},    {x::kCommentCloser, "-->"},
        {x::kSectionOpener, "<![CDATA["}, {x::kSectionCloser, "]]>"},     {x::kOtherMarkupOpener, "<!"},
        {x::kEndTagOpener, "</"},         {x::kTagCloser, ">"},           {x::kTextEndMarker, "<"},
        {x::kDoubleQuoteCloser, "\""},    {x::kSingleQuoteCloser, "'"},   {x::kUtf8Name1, "utf-8"},
        {x::kUtf8Name2, "utf8"},          {x::kVersionName, "version"},   {x::kEncodingName, "encoding"},
        {x::kStandaloneName, "standalone"},
    };
    for (const auto& [at, text] : texts) PutString(at, text);
  }

  // Blocks handed out and not yet given back: every test ends with none that it did not mean to keep.
  const std::set<uint32_t>& Live() const { return live_; }
  // The next `n` allocations (of either kind) return 0.
  void FailNext(int n) { fail_ = n; }
  // After `skip` allocations that succeed, the next one returns 0.
  void FailAfter(int skip) { skip_then_fail_ = skip + 1; }
  // The next `n` AllocObject calls return 0.
  void FailObjectsNext(int n) { fail_objects_ = n; }
  uint32_t NextBlock() const { return next_; }

  // A caller for the reader's helpers, as a routine of the reader would hold it.
  guest::Caller MakeCaller() { return guest::Caller(ctx(), base(), guest::addr::XmlString_Free); }

  // An XmlString record laid out by the test.
  void PutXmlString(uint32_t at, uint32_t buffer, uint32_t capacity, uint32_t length) {
    PutWords(at, {buffer, capacity, length});
  }

 private:
  uint32_t Take(uint32_t size) {
    if (skip_then_fail_ > 0 && --skip_then_fail_ == 0) return 0;
    if (fail_ > 0) {
      --fail_;
      return 0;
    }
    const uint32_t block = next_;
    next_ = (next_ + size + 16 + 15) & ~15u;
    if (next_ > kHeapEnd) return 0;
    live_.insert(block);
    return block;
  }
  void Release(uint32_t block) {
    if (block != 0) EXPECT_EQ(live_.erase(block), 1u) << "freed a block that is not live: " << block;
  }

  uint32_t next_ = kHeapStart;
  int fail_ = 0;
  int fail_objects_ = 0;
  int skip_then_fail_ = 0;
  std::set<uint32_t> live_;
};

}  // namespace xml_test
