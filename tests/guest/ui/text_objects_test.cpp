// Text objects: their creation and defaults, fonts, names, keyword tables, and setting their text, numbers
// and wrap width.
#include <gtest/gtest.h>

#include <string>

#include "guest/ui/text/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Tests the life of a text object from creation to release, with a stubbed allocator giving out
// guest memory and the heavier steps reduced to recorded calls. Creation fills in defaults but
// gives the text no buffer; the first text set then fixes the capacity at +408, and later texts
// are cut to it. The other tests build on such objects, setting text, numbers, wrap widths and
// fonts or copying a template. Call runs a routine with the given arguments, and the recorded
// calls show what it asked of its helpers.
constexpr uint32_t kHeap = 0x50000000u, kStrings = 0x40010000u, kRoot = 0x40020000u;
constexpr uint32_t kClassCode = 0x82FE0000u;

class TextObjectTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_text);
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      // Zero makes this allocation fail, a positive count is used up one allocation at a time, and
      // a negative value lets them all succeed.
      if (fail_after_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      if (fail_after_ > 0) --fail_after_;
      const uint32_t size = c.r3.u32;
      c.r3.u64 = next_;
      // The next block starts on a 16-byte boundary, at least 16 bytes past the end of this one:
      // 560 bytes from 0x50000000 lead to 0x50000240.
      next_ = (next_ + size + 31) & ~15u;
    });
    Stub(addr::Mem_FreeTagged);
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ? String(c.r3.u32).size() * 7 + 1 : 0; });
    Stub(addr::UIText_SetUpCompanion);
    Stub(addr::UIText_BuildColors);
    // The return value tells the caller whether the text holds tokens.
    Stub(addr::UIText_LoadIdText, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = tokens_; });
    Stub(addr::UIText_Layout);
    // Covers the formats the routines use. A float takes two steps: "%%.%df" with 2 gives "%.2f",
    // and that result comes back as the format for the value.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      const std::string f = String(c.r4.u32);
      char out[128];
      if (f == "%d") std::snprintf(out, sizeof out, "%d", int32_t(c.r5.u32));
      else if (f == "%%.%df") std::snprintf(out, sizeof out, "%%.%df", int32_t(c.r5.u32));
      else std::snprintf(out, sizeof out, f.c_str(), c.f1.f64);
      PutString(c.r3.u32, out);
    });
    // Both class tables get the same function at +4, so its calls can be counted whichever kind is
    // created.
    for (uint32_t cls : {0x82025130u, 0x82025108u}) PutU32(cls + 4, kClassCode);
    Stub(kClassCode);
    // These are the guest's own defaults and constants: a wrap width of 300 and a reveal of ten
    // characters per unit of clock, on which later expectations rest.
    PutU32(0x83A4F01Cu, 300);
    PutFloat(0x83A4F014u, 10.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x8200DB40u, 1.0f);
    PutU32(0x847FAF4Cu, kRoot);
    PutString(0x82003504u, "%d");
    PutString(0x82025268u, "%%.%df");
    PutString(0x8200354Bu, "");
  }
  uint32_t Str(const std::string& s) {
    const uint32_t at = strings_;
    PutString(at, s);
    // Moves on by at least nine bytes more than the length, so the terminator fits, and stays on
    // an 8-byte boundary.
    strings_ += (uint32_t(s.size()) + 16) & ~7u;
    return at;
  }
  // Reads through the buffer pointer, so the text must already have been given a buffer.
  std::string Shown(uint32_t text) const { return String(U32(text + 420)); }
  uint32_t next_ = kHeap;
  uint32_t strings_ = kStrings;
  // How many more allocations succeed; -1 means no limit.
  int fail_after_ = -1;
  uint32_t tokens_ = 0;
};

TEST_F(TextObjectTest, CreationSetsTheDefaultsOfEachKind) {
  struct Case {
    // Kind 1 is the larger object with a companion. Kinds 0 and 2 share a smaller class and carry
    // 0x1000, which marks a text whose reveal is animated.
    uint32_t kind, size, cls, animated;
  } const cases[] = {{1, 560, 0x82025130u, 0}, {0, 512, 0x82025108u, 0x1000}, {2, 512, 0x82025108u, 0x1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this the first allocation found below would be that of an earlier case.
    ClearCalls();
    const uint32_t text = Call(guest::UIText_Create, {c.kind});
    ASSERT_NE(text, 0u);
    EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), c.size);
    EXPECT_EQ(U32(text), c.cls);
    EXPECT_EQ(CallsTo(kClassCode).size(), 1u);
    EXPECT_EQ(CallsTo(addr::UIText_SetUpCompanion).size(), c.kind == 1 ? 1u : 0u);
    EXPECT_EQ(U32(text + 112) & 0x1000, c.animated);
    EXPECT_EQ(U32(text + 368), c.kind);
    EXPECT_EQ(U32(text + 20), 1u);
    // The wrap width comes from the guest default set in the fixture.
    EXPECT_EQ(U32(text + 404), 300u);
    EXPECT_EQ(U32(text + 412), 0xFFFFFFFFu);
    EXPECT_EQ(U32(text + 424), 0xFFFFFFFFu);
    // There is no buffer until a text is set, because its size depends on that text.
    EXPECT_EQ(U32(text + 420), 0u);
    EXPECT_EQ(Float(text + 432), 1.0f);
  }
  // When the object itself cannot be allocated, creation returns null.
  fail_after_ = 0;
  EXPECT_EQ(Call(guest::UIText_Create, {0}), 0u);
}

TEST_F(TextObjectTest, AFirstTextSizesTheBufferAndLaterTextsAreCutToIt) {
  const uint32_t empty = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {empty, 0});
  // A null first text gives no length to go by, so the buffer gets the full 1024.
  EXPECT_EQ(U32(empty + 408), 1024u);
  EXPECT_EQ(U32(empty + 388), 0u);
  EXPECT_EQ(Shown(empty), "");
  const uint32_t text = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {text, Str(std::string(2000, 'w'))});
  EXPECT_EQ(U32(text + 408), 1024u);
  // 1024 is also the upper limit: of 2000 characters 1023 are kept, plus the terminator.
  EXPECT_EQ(Shown(text).size(), 1023u);
  EXPECT_EQ(U32(text + 412), 0xFFFFFFFFu);
  EXPECT_EQ(U32(text + 112) & 0x4020u, 0x4020u);
  EXPECT_EQ(U32(kRoot + 128), 1u);
  const uint32_t small = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {small, Str("hello")});
  // A short first text gets just its length plus the terminator, which then limits the texts after
  // it.
  EXPECT_EQ(U32(small + 408), 6u);
  Call(guest::UIText_SetText, {small, Str("goodbye")});
  EXPECT_EQ(Shown(small), "goodb");
  EXPECT_EQ(U32(small + 388), 5u);
  // A cut that would end in the first byte of a two-byte character drops that byte.
  Call(guest::UIText_SetText, {small, Str("abcd\x82\x60")});
  EXPECT_EQ(Shown(small), "abcd");
  EXPECT_EQ(U32(small + 388), 4u);
  // The capacity field shrinks along with the text, from 6 to 5.
  EXPECT_EQ(U32(small + 408), 5u);
}

TEST_F(TextObjectTest, TheRevealRestartsOnlyWhenTheTextChanges) {
  const uint32_t text = Call(guest::UIText_Create, {0});  // animated
  Call(guest::UIText_SetText, {text, Str("abc")});
  EXPECT_EQ(Float(text + 384), 0.0f);
  // A clock value that no routine would write here shows whether the next call touches it.
  PutFloat(text + 384, 0.7f);
  Call(guest::UIText_SetText, {text, Str("abc")});
  EXPECT_EQ(Float(text + 384), 0.7f) << "the same text does not restart";
  Call(guest::UIText_SetText, {text, Str("abd")});
  EXPECT_EQ(Float(text + 384), 0.0f);
  const uint32_t still = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {still, Str("0123456789")});
  // A text without animation starts with its clock past the reveal: 1 + 10 / 10 = 2, when ten
  // characters need 1.
  EXPECT_EQ(Float(still + 384), 2.0f) << "margin + length / rate";
  // The flag 0x20000 asks for upper case, applied as the text is stored.
  PutU32(still + 112, U32(still + 112) | 0x20000);
  Call(guest::UIText_SetText, {still, Str("upper!")});
  EXPECT_EQ(Shown(still), "UPPER!");
  tokens_ = 1;
  Call(guest::UIText_SetText, {still, Str("x")});
  // 0x2000 remembers that the text contained tokens.
  EXPECT_EQ(U32(still + 112) & 0x2000, 0x2000u);
}

TEST_F(TextObjectTest, NumbersAndWrapWidths) {
  const uint32_t text = Call(guest::UIText_Create, {1});
  PutU32(text + 376, 0x1234);
  // The number is sign-extended to the full register. Showing it also drops the event list, which
  // belonged to the former text.
  Call(guest::UIText_SetInt, {text, uint64_t(int64_t(-42))});
  EXPECT_EQ(Shown(text), "-42");
  EXPECT_EQ(U32(text + 376), 0u);
  const uint32_t f = Call(guest::UIText_Create, {2});
  // The float travels in a floating-point register but still takes up the second argument slot, so
  // the number of decimals comes third.
  Call(guest::UIText_SetFloat, {f, 0, 2}, {3.14159});
  EXPECT_EQ(Shown(f), "3.14");
  Call(guest::UIText_SetText, {text, Str("a\nb\nc")});
  EXPECT_EQ(Shown(text), "a\nb") << "cut to the capacity the first text gave";
  // A fresh text is needed because the first one holds no more than "-42" did.
  const uint32_t lines = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {lines, Str("a\nb\nc")});
  ClearCalls();
  Call(guest::UIText_SetWrapWidth, {lines, 0});
  // A width of 0 puts the text on one line by turning its line feeds into spaces, and no layout
  // follows.
  EXPECT_EQ(Shown(lines), "a b c");
  EXPECT_TRUE(CallsTo(addr::UIText_Layout).empty());
  Call(guest::UIText_SetWrapWidth, {lines, 120});
  EXPECT_EQ(U32(lines + 404), 120u);
  EXPECT_EQ(CallsTo(addr::UIText_Layout).size(), 1u);
}

TEST_F(TextObjectTest, CreatingWithACapacityOrAStringId) {
  Stub(addr::UIFont_Measure, [](vela::PPCContext& c, uint8_t* b) {
    // The lookup gives the address of a word that holds the font, not the font itself.
    vela::Store32(b, 0x40030000u, 0x77);
    c.r3.u64 = 0x40030000u;
  });
  const uint32_t text = Call(guest::UIText_CreateForStringId, {0, uint64_t(-1), 0, 0});
  ASSERT_NE(text, 0u);
  // Without a string id there is no text to measure, and the capacity is 32.
  EXPECT_EQ(U32(text + 408), 32u);
  EXPECT_EQ(U32(text + 400), 0x77u);
  EXPECT_EQ(CallsTo(addr::UIFont_Measure)[0].r5(), 0u);
  Stub(addr::LongestOfTenNames, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
  Stub(addr::StringTable_GetText, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Str("hi"); });
  const uint32_t byId = Call(guest::UIText_CreateForStringId, {0, 5, 0, 0});
  // The longest name of 9 decides, not the two letters of "hi": 9 plus the terminator makes 10.
  EXPECT_EQ(U32(byId + 408), 10u);
  EXPECT_EQ(U32(byId + 412), 5u);
  EXPECT_EQ(U32(byId + 112) & 0x4000, 0u);
  // A capacity of 0 is refused and no text comes back.
  EXPECT_EQ(Call(guest::UIText_CreateWithCapacity, {0, 0, 0, 0}), 0u);
  // A buffer that cannot be had gives no text, and the blocks that were had go back.
  fail_after_ = 2;
  ClearCalls();
  EXPECT_EQ(Call(guest::UIText_CreateWithCapacity, {0, 16, 0, 0}), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 2u);
}

TEST_F(TextObjectTest, FontsByNameFallBackToTheDefault) {
  const uint32_t text = Call(guest::UIText_Create, {0});
  PutU32(kRoot + 16, 0x40040000u);
  Stub(addr::UIFont_Measure, [](vela::PPCContext& c, uint8_t* b) {
    // The word found is 0, which stands for a font that is not there and sends the routine on to
    // the fallback lookup.
    vela::Store32(b, 0x40030000u, 0);
    c.r3.u64 = 0x40030000u;
  });
  Stub(addr::UIFont_Lookup, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, 0x40030010u, 0x99);
    c.r3.u64 = 0x40030010u;
  });
  // The return value -2 reports the fallback, even though the text did receive a font.
  EXPECT_EQ(int32_t(Call(guest::UIText_SetFontByName, {text, Str("Fancy"), 3})), -2);
  EXPECT_EQ(CallsTo(addr::UIFont_Measure)[0].r3(), 0x40040000u);
  EXPECT_EQ(CallsTo(addr::UIFont_Measure)[0].r4(), 0x8200151Cu) << "mode 3 takes the default name";
  EXPECT_EQ(U32(text + 400), 0x99u);
  // The same result comes back here as a byte: -2 is 254.
  EXPECT_EQ(Call(guest::UIText_ApplyFont, {text, 0}), 254u);
  EXPECT_EQ(U32(text + 400), 0x99u);
  // By key: without the screens' font table the text keeps its font.
  Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::FormatIntTemp);
  Call(guest::UIText_SetFont, {text, 5});
  EXPECT_EQ(U32(text + 400), 0x99u);
  Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40050000u; });
  PutU32(0x40050000u + 52, 0x40060000u);
  // Answers for just one value of r5 and returns null otherwise, so the font arrives only if the
  // routine asks with 1.
  Stub(addr::UIFont_Lookup, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, 0x40030020u, 0x55);
    c.r3.u64 = c.r5.u32 == 1 ? 0x40030020u : 0;
  });
  EXPECT_EQ(Call(guest::UIText_SetFont, {text, 5}), 0u);
  EXPECT_EQ(U32(text + 400), 0x55u);
  EXPECT_EQ(Call(guest::UIText_GetFont, {text}), 0x55u);
}

TEST_F(TextObjectTest, NamesKeywordsAndSmallFields) {
  const uint32_t object = 0x40070000u;
  Call(guest::UIObject_SetName, {object, Str(std::string(70, 'n'))});
  // The name field holds 64 bytes, which leaves 63 characters and the terminator.
  EXPECT_EQ(String(object + 28), std::string(63, 'n'));
  // The hash covers all 70 characters: 70 * 7 + 1 is 491, while the stored 63 would give 442.
  EXPECT_EQ(U32(object + 16), 70u * 7 + 1);
  Call(guest::UIObject_SetName, {object, Str("ok")});
  EXPECT_EQ(String(object + 28), "ok");
  Call(guest::UIObject_SetName, {object, 0});
  EXPECT_EQ(U32(object + 16), 0u);
  const char* words[] = {"left", "right", "centre", "top", "bottom", "middle", "on", "off"};
  // The parsers read their words through this pointer table, three for A, three for B and two for
  // C.
  for (uint32_t i = 0; i < 8; ++i) PutU32(0x83A4F020u + 4 * i, Str(words[i]));
  struct Case {
    vela::PPCFunc* fn;
    const char* text;
    // The value is not the word's place in the table: "right" comes second but gives 2. An unknown
    // word gives 0 in A and 3 in C.
    uint32_t value;
  } const cases[] = {{guest::TextKeyword_ParseA, "LEFT", 0},   {guest::TextKeyword_ParseA, "Right", 2},
                     {guest::TextKeyword_ParseA, "centre", 1}, {guest::TextKeyword_ParseA, "none", 0},
                     {guest::TextKeyword_ParseB, "bottom", 2}, {guest::TextKeyword_ParseC, "OFF", 1},
                     {guest::TextKeyword_ParseC, "on", 0},     {guest::TextKeyword_ParseC, "maybe", 3}};
  for (const Case& c : cases) EXPECT_EQ(Call(c.fn, {Str(c.text)}), c.value) << c.text;
  const uint32_t text = Call(guest::UIText_Create, {1});
  EXPECT_EQ(Call(guest::UIText_CountLineFeeds, {text}), 0u) << "no buffer yet";
  Call(guest::UIText_SetText, {text, Str("a\nb\n")});
  EXPECT_EQ(Call(guest::UIText_CountLineFeeds, {text}), 2u);
  EXPECT_EQ(Call(guest::UIText_HasLineFeed, {text}), 1u);
  EXPECT_EQ(Call(guest::UIText_GetField420, {text}), U32(text + 420));
  Call(guest::UIText_SetLayoutWord1, {text, 3});
  Call(guest::UIText_SetLayoutWord2, {text, 4});
  EXPECT_EQ(U32(text + 392), 3u);
  EXPECT_EQ(U32(text + 396), 4u);
  // Planted directly, since the stubbed layout measures nothing.
  PutFloat(text + 416, 12.5f);
  Call(guest::UIText_GetWidestLine, {text});
  EXPECT_EQ(ctx().f1.f64, 12.5);
  EXPECT_EQ(Call(guest::UIText_Release, {text}), 0u);
  EXPECT_EQ(U32(text + 400), 0u);
  // The object itself is freed last, after the blocks it points to. The stubbed free leaves its
  // memory readable, so the fields can still be checked.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).back().r3(), text);
}

}  // namespace

namespace {

// Builds a model with a distinct value in each copied field, makes a text from it and compares the
// two. The font tells the sources apart: the lookup stub would give 0x77, so finding 0x88 proves
// that the model's font won.
TEST_F(TextObjectTest, ATemplateGivesItsLookToANewText) {
  Stub(addr::UIText_CopyCompanion);
  Stub(addr::UIElement_SetText);
  Stub(addr::UIFont_Measure, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, 0x40030000u, 0x77);
    c.r3.u64 = 0x40030000u;
  });
  const uint32_t model = Call(guest::UIText_Create, {1});
  Call(guest::UIText_SetText, {model, Str(std::string(100, 't'))});
  PutU32(model + 400, 0x88);
  PutU32(model + 404, 250);
  PutU32(model + 112, U32(model + 112) | 0x8000 | 0x20000);
  // Twenty different floats, 0, 4, 8 up to 76, so that a block copied from a wrong offset would
  // show.
  for (uint32_t i = 0; i < 80; i += 4) PutFloat(model + 128 + i, float(i));
  PutU8(model + 276, 2);
  PutU8(model + 277, 3);
  PutString(model + 28, "proto");
  PutU32(model + 372, 0x4444);
  const uint32_t text = Call(guest::UIText_CreateFromTemplate, {model});
  ASSERT_NE(text, 0u);
  EXPECT_EQ(Shown(text), std::string(100, 't'));
  EXPECT_EQ(U32(text + 400), 0x88u);
  EXPECT_EQ(U32(text + 404), 250u);
  EXPECT_EQ(U32(text + 112) & 0xC000, 0u) << "the set and built flags are cleared";
  EXPECT_EQ(U32(text + 112) & 0x20000, 0x20000u);
  EXPECT_EQ(Bytes(text + 128, 80), Bytes(model + 128, 80));
  // The first three floats are copied a second time to +208, and the colour at +160 a second time
  // to +256.
  EXPECT_EQ(Bytes(text + 208, 12), Bytes(model + 128, 12));
  EXPECT_EQ(Bytes(text + 256, 16), Bytes(model + 160, 16));
  EXPECT_EQ(U8(text + 277), 3u);
  EXPECT_EQ(U32(text + 372), 0x4444u);
  EXPECT_EQ(String(text + 28), "proto");
  EXPECT_EQ(CallsTo(addr::UIText_CopyCompanion).size(), 1u);
  ASSERT_EQ(CallsTo(addr::UIElement_SetText).size(), 1u);
  // The new text is passed on with the model as second argument.
  EXPECT_EQ(CallsTo(addr::UIElement_SetText)[0].r4(), model);
  fail_after_ = 0;
  // With no memory for the object, the result is null.
  EXPECT_EQ(Call(guest::UIText_CreateFromTemplate, {model}), 0u);
}

}  // namespace
