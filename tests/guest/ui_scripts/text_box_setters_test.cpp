// The text box's setters on synthetic memory: placement codes, clearing the runs, a run by index with its log
// line, and the font with the default font as fallback.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/text_box/routines.h"
#include "tests/support/guest_fixture.h"

namespace text_box_setters_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Calls the text box's setters, its constructors and its release by address and checks the fields
// they leave in the box, their return codes and the calls they make. One base fixture stubs the
// array, the log and the font services; the fixtures for parts, text and new boxes derive from it
// and add their own stubs. The answers of several stubs are fixture members, so a test can make a
// lookup or an allocation fail just before the call. Setters that change what is shown end in a
// layout routine, which is stubbed and counted here.
constexpr uint32_t kBox = 0x40000000u;
constexpr uint32_t kRuns = 0x40001000u;
constexpr uint32_t kRoot = 0x40002000u;
constexpr uint32_t kManager = 0x40003000u;
constexpr uint32_t kEntry = 0x40004000u;
constexpr uint32_t kDefaultEntry = 0x40005000u;
constexpr uint32_t kName = 0x40006000u;
// A global that holds a pointer, not the root itself: the routines load kRoot from here and then
// the font manager from kRoot + 16, so both links must be set.
constexpr uint32_t kUIRoot = 0x847FAF4Cu;
constexpr uint32_t kDefaultFontName = 0x8200151Cu;

// The stubs that capture the fixture read its members at the time of the call, so a test may
// change an answer after SetUp without installing the stub again.
class TextBoxSettersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_text_box);
    PutU32(kBox + 444, kRuns);
    PutU32(kUIRoot, kRoot);
    PutU32(kRoot + 16, kManager);
    Stub(addr::DynArray_Clear);
    Stub(addr::DebugLogChannelPrint);
    Stub(addr::DynArray_At, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = at_answer_; });
    Stub(addr::UIAssetCache_GetOrLoad, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = measure_answer_; });
    // Any name hashes to this one value, which lets the fallback test follow the hash into
    // UIFont_Lookup.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xABCD1234u; });
    Stub(addr::UIFont_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDefaultEntry; });
  }
  // The cast to a signed value lets failures be compared as -2.
  int32_t SetFont(uint32_t name, uint32_t type) {
    return int32_t(CallWith(addr::UITextBox_SetFont, {kBox, name, type}));
  }
  // Zero stands for an index the array has no element for.
  uint32_t at_answer_ = 0;
  // This is what UIAssetCache_GetOrLoad answers: a font entry, or zero when there is none.
  uint32_t measure_answer_ = kEntry;
};

// The two codes are neighbouring words, so a single range of 8 bytes covers both writes. The stack
// is not exempt from the comparison, and no call is recorded, so a relayout would have to be asked
// for separately.
TEST_F(TextBoxSettersTest, PlacementCodesAreStoredWithoutRelayout) {
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::UITextBox_SetPlacementA, {kBox, 2}), 0u);
  EXPECT_EQ(CallWith(addr::UITextBox_SetPlacementB, {kBox, 1}), 0u);
  EXPECT_EQ(U32(kBox + 408), 2u);
  EXPECT_EQ(U32(kBox + 412), 1u);
  EXPECT_TRUE(Calls().empty());
  const auto outside = before.ChangesOutside({{kBox + 408, 8}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

// The count at 436 and the array's own state are separate and must be cleared together; otherwise
// a walk over the count would reach runs the array no longer has.
TEST_F(TextBoxSettersTest, ClearRunsEmptiesCountAndArray) {
  PutU32(kBox + 436, 5);
  EXPECT_EQ(CallWith(addr::UITextBox_ClearRuns, {kBox}), 0u);
  EXPECT_EQ(U32(kBox + 436), 0u);
  ASSERT_EQ(CallsTo(addr::DynArray_Clear).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DynArray_Clear)[0].r3(), kRuns);
}

// The box's count is not set here, yet index 3 yields an element: the array's answer alone
// decides. A zero answer is logged and passed back, so callers have to check for it.
TEST_F(TextBoxSettersTest, GetRunAnswersTheArraysElementOrLogs) {
  at_answer_ = kRuns + 0x100;
  EXPECT_EQ(CallWith(addr::UITextBox_GetRun, {kBox, 3}), kRuns + 0x100);
  ASSERT_EQ(CallsTo(addr::DynArray_At).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DynArray_At)[0].r3(), kRuns);
  EXPECT_EQ(CallsTo(addr::DynArray_At)[0].r[1], 3u);
  EXPECT_TRUE(CallsTo(addr::DebugLogChannelPrint).empty());
  at_answer_ = 0;
  EXPECT_EQ(CallWith(addr::UITextBox_GetRun, {kBox, 99}), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x82029050u);
}

// An entry counts as loaded when its first word is not zero. The box keeps the entry rather than
// the object, and the type goes to the cache as its fourth argument.
TEST_F(TextBoxSettersTest, LoadedFontIsTaken) {
  PutU32(kEntry, 0x77);  // the font object
  EXPECT_EQ(SetFont(kName, 1), 0);
  EXPECT_EQ(U32(kBox + 400), kEntry);
  const auto loads = CallsTo(addr::UIAssetCache_GetOrLoad);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].r3(), kManager);
  EXPECT_EQ(loads[0].r[1], kName);
  EXPECT_EQ(loads[0].r[2], 0u);
  EXPECT_EQ(loads[0].r[3], 1u);
  EXPECT_TRUE(CallsTo(addr::UIFont_Lookup).empty());
}

// Either condition replaces both arguments: a null name with type 1 still asks for the default
// name with type 0, as does a real name with type 3.
TEST_F(TextBoxSettersTest, NoNameOrTypeThreeTakesTheDefaultFont) {
  PutU32(kEntry, 0x77);
  for (const auto& [name, type] : {std::pair<uint32_t, uint32_t>{0, 1}, {kName, 3}}) {
    ClearCalls();
    EXPECT_EQ(SetFont(name, type), 0);
    const auto loads = CallsTo(addr::UIAssetCache_GetOrLoad);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].r[1], kDefaultFontName);
    EXPECT_EQ(loads[0].r[3], 0u);
  }
}

// The cache may answer nothing, or an entry whose object is still missing; both count as failure.
// The box still ends up with the default entry, so -2 reports a substitution, not a box without a
// font.
TEST_F(TextBoxSettersTest, MissingOrUnloadedFontFallsBackAndAnswersMinusTwo) {
  for (const uint32_t answer : {0u, kEntry}) {
    ClearCalls();
    measure_answer_ = answer;
    PutU32(kEntry, 0);  // the entry holds no font object yet
    // A stale value, so the check below proves the fallback was stored and the old font was not
    // simply kept.
    PutU32(kBox + 400, 0x5555);
    EXPECT_EQ(SetFont(kName, 0), -2);
    EXPECT_EQ(U32(kBox + 400), kDefaultEntry);
    ASSERT_EQ(CallsTo(addr::HashName).size(), 1u);
    EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), kDefaultFontName);
    const auto lookups = CallsTo(addr::UIFont_Lookup);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].r3(), kManager);
    EXPECT_EQ(lookups[0].r[1], 0xABCD1234u);
    EXPECT_EQ(lookups[0].r[2], 0u);
  }
}

}  // namespace text_box_setters_test

namespace text_box_setters_test {

constexpr uint32_t kPart = 0x40007000u;
// The part's class table: the word at +40 is the setup routine and the one at +16 the release
// routine, both reached through the part's first word.
constexpr uint32_t kPartTable = 0x82700000u;
constexpr uint32_t kPartSetup = 0x82700100u;
constexpr uint32_t kPartRelease = 0x82700200u;

// Adds what attaching and releasing need: a part that can be made or refused, its two routines,
// and the memory calls whose order the release test reads.
class TextBoxPartsTest : public TextBoxSettersTest {
 protected:
  void SetUp() override {
    TextBoxSettersTest::SetUp();
    Stub(addr::Mem_FreeTagged);
    Stub(addr::ArrayRecord_Clear);
    Stub(addr::UITextBox_LayoutParts);
    Stub(addr::UIElement_CreateByClass, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = part_answer_; });
    PutU32(kPart, kPartTable);
    PutU32(kPartTable + 40, kPartSetup);
    PutU32(kPartTable + 16, kPartRelease);
    Stub(kPartSetup);
    Stub(kPartRelease);
  }
  uint32_t part_answer_ = kPart;
};

// The capacity at 372 is reset and both text buffers are freed before the box. The record has to
// go last, since the buffer and array pointers are read from it.
TEST_F(TextBoxPartsTest, ReleaseFreesBuffersArrayAndRecord) {
  PutU32(kBox + 400, kEntry);
  PutU32(kEntry, 0x77);
  PutU32(kBox + 380, 0x40010000u);
  PutU32(kBox + 384, 0x40011000u);
  PutU32(kBox + 372, 255);
  EXPECT_EQ(CallWith(addr::UITextBox_Release, {kBox}), 0u);
  // Zeroing the entry's first word marks the font as not loaded, which is the state SetFont
  // answers with -2.
  EXPECT_EQ(U32(kEntry), 0u);
  EXPECT_EQ(U32(kBox + 372), 0u);
  const auto frees = CallsTo(addr::Mem_FreeTagged);
  ASSERT_EQ(frees.size(), 3u);
  EXPECT_EQ(frees[0].r3(), 0x40010000u);
  EXPECT_EQ(frees[1].r3(), 0x40011000u);
  EXPECT_EQ(frees[2].r3(), kBox);
  ASSERT_EQ(CallsTo(addr::ArrayRecord_Clear).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ArrayRecord_Clear)[0].r3(), kRuns);
}

// The base fixture links a run array, so it is unlinked here. With neither buffers nor array, the
// free of the box itself is the one that remains.
TEST_F(TextBoxPartsTest, ReleaseOfABareBoxFreesOnlyTheRecord) {
  PutU32(kBox + 444, 0);
  EXPECT_EQ(CallWith(addr::UITextBox_Release, {kBox}), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kBox);
  EXPECT_TRUE(CallsTo(addr::ArrayRecord_Clear).empty());
}

// Each attach creates a part of class 0, passes the name and the fourth argument to its setup,
// stores it and lays the parts out again.
TEST_F(TextBoxPartsTest, PartsGoToTheirSlotsAndRelayout) {
  // The slots are not evenly spaced in the box: slot 0 is at 432, while 1 and 2 are at 484 and
  // 488, so the offset cannot be computed from the index with one stride.
  const uint32_t offsets[] = {432, 484, 488};
  for (uint32_t slot = 0; slot < 3; ++slot) {
    ClearCalls();
    EXPECT_EQ(CallWith(addr::UITextBox_AttachPart, {kBox, slot, kName, 0x99}), 0u);
    EXPECT_EQ(U32(kBox + offsets[slot]), kPart);
    ASSERT_EQ(CallsTo(addr::UIElement_CreateByClass).size(), 1u);
    EXPECT_EQ(CallsTo(addr::UIElement_CreateByClass)[0].r3(), 0u);
    ASSERT_EQ(CallsTo(kPartSetup).size(), 1u);
    EXPECT_EQ(CallsTo(kPartSetup)[0].r3(), kPart);
    EXPECT_EQ(CallsTo(kPartSetup)[0].r[1], kName);
    EXPECT_EQ(CallsTo(kPartSetup)[0].r[2], 0x99u);
    ASSERT_EQ(CallsTo(addr::UITextBox_LayoutParts).size(), 1u);
    EXPECT_EQ(CallsTo(addr::UITextBox_LayoutParts)[0].r3(), kBox);
  }
}

// The part is created before the slot is judged, so a bad slot must release it through its class
// table or it would leak. 3 is the first value past the end, and 0xFFFFFFFF covers a slot of -1.
TEST_F(TextBoxPartsTest, BadSlotReleasesTheNewPart) {
  for (const uint32_t slot : {3u, 0xFFFFFFFFu}) {
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(int32_t(CallWith(addr::UITextBox_AttachPart, {kBox, slot, kName, 0})), -1);
    EXPECT_EQ(CallsTo(kPartRelease).size(), 1u);
    ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x820290E8u);
    EXPECT_EQ(uint32_t(CallsTo(addr::DebugLogChannelPrint)[0].r[1]), slot);
    EXPECT_TRUE(CallsTo(addr::UITextBox_LayoutParts).empty());
    // Apart from the stack nothing may change, so the parts already in the box survive a failed
    // attach.
    const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  }
}

// This failure has its own code, -2, and its own log line, which sets it apart from the -1 of a
// bad slot. Setup is not tried, because there is no part whose table could be read.
TEST_F(TextBoxPartsTest, PartThatCannotBeMadeAnswersMinusTwo) {
  part_answer_ = 0;
  EXPECT_EQ(int32_t(CallWith(addr::UITextBox_AttachPart, {kBox, 0, kName, 0})), -2);
  EXPECT_EQ(U32(kBox + 432), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x82029118u);
  EXPECT_TRUE(CallsTo(kPartSetup).empty());
}

}  // namespace text_box_setters_test

namespace text_box_setters_test {

constexpr uint32_t kSource = 0x40010000u;
constexpr uint32_t kText = 0x40012000u;

// Gives the box a source buffer of 8 bytes, so texts of 7 and 8 characters fall on either side of
// the limit.
class TextBoxTextTest : public TextBoxSettersTest {
 protected:
  void SetUp() override {
    TextBoxSettersTest::SetUp();
    Stub(addr::UITextBox_Layout);
    Stub(addr::DebugLogPrintA);
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kText; });
    Stub(addr::StringTable_GetEventList, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = markup_answer_; });
    PutU32(kBox + 372, 8);
    PutU32(kBox + 380, kSource);
    // Twice the capacity is filled with a marker, so a write past byte 7 would show, as would a
    // byte that was left alone.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kSource + i, 0xEE);
    // An old text id and markup pointer, which SetText has to reset: a plain string has no id, and
    // the old markup would otherwise be applied to the new text.
    PutU32(kBox + 376, 5);
    PutU32(kBox + 396, 0x1234);
  }
  uint32_t markup_answer_ = 0;
};

// Seven characters and the terminator fill the 8 bytes exactly, so nothing is logged and the byte
// at 8 keeps its marker. The id becomes -1 and the markup null before the one layout is checked.
TEST_F(TextBoxTextTest, TextOfCapacityLessOneIsCopiedWhole) {
  PutString(kText, "1234567");
  EXPECT_EQ(CallWith(addr::UITextBox_SetText, {kBox, kText}), 0u);
  EXPECT_EQ(String(kSource), "1234567");
  EXPECT_EQ(U8(kSource + 8), 0xEEu);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  EXPECT_EQ(U32(kBox + 396), 0u);
  EXPECT_EQ(int32_t(U32(kBox + 376)), -1);
  ASSERT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout)[0].r3(), kBox);
}

// Eight characters would need 9 bytes, so the last one is dropped to leave room for the
// terminator. The call still answers 0; the log line, which is given the uncut text, is the sign
// of the loss.
TEST_F(TextBoxTextTest, LongerTextIsLoggedAndCut) {
  PutString(kText, "12345678");
  EXPECT_EQ(CallWith(addr::UITextBox_SetText, {kBox, kText}), 0u);
  EXPECT_EQ(String(kSource), "1234567");
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82029190u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r[1], kText);
}

// The copy pads up to the capacity: two characters are followed by six zeros, and the byte at 8 is
// not touched. Beyond the buffer just the id and the markup pointer change.
TEST_F(TextBoxTextTest, ShortTextFillsTheRestWithZeros) {
  PutString(kText, "ab");
  const auto before = Snapshot();
  CallWith(addr::UITextBox_SetText, {kBox, kText});
  EXPECT_EQ(Bytes(kSource, 9), (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0, 0, 0, 0xEE}));
  const auto outside = before.ChangesOutside({{kSource, 8}, {kBox + 376, 4}, {kBox + 396, 4}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

// A null text writes a single terminator and does no padding, unlike a short text, so the second
// byte keeps its marker. Layout still runs, which lets the box drop what it showed before.
TEST_F(TextBoxTextTest, NoTextLeavesAnEmptySourceAndStillLaysOut) {
  EXPECT_EQ(CallWith(addr::UITextBox_SetText, {kBox, 0}), 0u);
  EXPECT_EQ(U8(kSource), 0u);
  EXPECT_EQ(U8(kSource + 1), 0xEEu);
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  PutU32(kBox + 380, 0);  // no buffer: nothing copied, still laid out
  PutString(kText, "abc");
  CallWith(addr::UITextBox_SetText, {kBox, kText});
  // The calls are not cleared in between, so two means one layout for each of the two SetText
  // calls.
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 2u);
}

// The id is used twice, once to fetch the text and once to fetch its markup. Both fields checked
// here are ones that SetText resets, so they must hold the new values when the call returns.
TEST_F(TextBoxTextTest, TextIdRecordsIdAndMarkup) {
  PutString(kText, "");
  EXPECT_EQ(CallWith(addr::UITextBox_SetTextId, {kBox, 42, 7}), 0u);
  EXPECT_EQ(CallsTo(addr::StringTable_GetText)[0].r3(), 42u);
  EXPECT_EQ(U32(kBox + 376), 42u);
  EXPECT_EQ(U32(kBox + 396), 0u);
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 1u);
  ClearCalls();
  markup_answer_ = 0x40020000u;
  PutString(kText, "hi");
  CallWith(addr::UITextBox_SetTextId, {kBox, 43, 7});
  EXPECT_EQ(String(kSource), "hi");
  EXPECT_EQ(U32(kBox + 396), 0x40020000u);
  EXPECT_EQ(CallsTo(addr::StringTable_GetEventList)[0].r3(), 43u);
  // A text with markup is laid out twice, against once for the empty text above.
  EXPECT_EQ(CallsTo(addr::UITextBox_Layout).size(), 2u);
}

}  // namespace text_box_setters_test

namespace text_box_setters_test {

constexpr uint32_t kNewBox = 0x40030000u;
// The routines at +4 and +16 of this table are the base initialiser and the release, which the
// constructor reaches through the new box.
constexpr uint32_t kClassTable = 0x82029098u;
constexpr uint32_t kBaseInit = 0x82700300u;
constexpr uint32_t kBoxRelease = 0x82700400u;

// Lets each allocation be refused on its own, and seeds the constants and screen size that a new
// box copies.
class TextBoxNewTest : public TextBoxSettersTest {
 protected:
  void SetUp() override {
    TextBoxSettersTest::SetUp();
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_answer_; });
    Stub(addr::DynArray_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = array_answer_; });
    Stub(addr::UITextBox_ApplyRect);
    Stub(addr::UITextBox_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kNewBox; });
    // Stands for the longest text's length, without its terminator.
    Stub(addr::LongestOfTenNames, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 40; });
    PutU32(kClassTable + 4, kBaseInit);
    PutU32(kClassTable + 16, kBoxRelease);
    Stub(kBaseInit);
    Stub(kBoxRelease);
    // Four blocks of 16 bytes, each with its own high digit, so a block copied to the wrong place
    // in the box would be noticed.
    for (uint32_t i = 0; i < 16; ++i) {
      PutU8(0x8200DB40u + i, uint8_t(0x10 + i));
      PutU8(0x8200DB50u + i, uint8_t(0x20 + i));
      PutU8(0x8200DB60u + i, uint8_t(0x30 + i));
      PutU8(0x8200DAF0u + i, uint8_t(0x40 + i));
    }
    PutFloat(0x82004B88u, 0.75f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    // The screen size is stored as integers and has to be converted, since the rectangle holds
    // floats.
    PutU32(0x83A4EFF0u, 1280);
    PutU32(0x83A4EFF4u, 720);
    // Fresh memory is not zero here, so each field expected to be zero must have been written by
    // the constructor itself.
    for (uint32_t i = 0; i < 560; ++i) PutU8(kNewBox + i, 0xEE);
  }
  uint32_t alloc_answer_ = kNewBox;
  uint32_t array_answer_ = kRuns;
};

// The argument is the run capacity: it sizes the array, with 464 bytes a run, and is kept at 440.
// The text capacity and both buffers stay zero, so a box made this way cannot hold text yet.
TEST_F(TextBoxNewTest, NewBoxTakesItsDefaultsAndCoversTheScreen) {
  EXPECT_EQ(CallWith(addr::UITextBox_New, {6}), kNewBox);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 560u);
  EXPECT_EQ(allocs[0].r[1], 0x8202924Cu);
  EXPECT_EQ(allocs[0].r[2], 0x82029268u);
  EXPECT_EQ(allocs[0].r[3], 55u);
  EXPECT_EQ(U32(kNewBox), kClassTable);
  ASSERT_EQ(CallsTo(kBaseInit).size(), 1u);
  EXPECT_EQ(CallsTo(kBaseInit)[0].r3(), kNewBox);
  EXPECT_EQ(CallsTo(addr::DynArray_Create)[0].r3(), 6u);
  EXPECT_EQ(CallsTo(addr::DynArray_Create)[0].r[1], 464u);
  EXPECT_EQ(U32(kNewBox + 20), 2u);
  EXPECT_EQ(U32(kNewBox + 440), 6u);
  EXPECT_EQ(U32(kNewBox + 444), kRuns);
  EXPECT_EQ(int32_t(U32(kNewBox + 376)), -1);
  EXPECT_EQ(U32(kNewBox + 388), 15u);
  EXPECT_FLOAT_EQ(Float(kNewBox + 392), 1.0f);
  EXPECT_FLOAT_EQ(Float(kNewBox + 404), 0.75f);
  EXPECT_EQ(U32(kNewBox + 476), 20u);
  EXPECT_EQ(U32(kNewBox + 480), 20u);
  for (const uint32_t zero : {368u, 372u, 380u, 384u, 396u, 400u, 408u, 412u, 432u, 436u, 448u, 452u, 456u, 460u,
                              464u, 468u, 484u, 488u, 492u}) {
    EXPECT_EQ(U32(kNewBox + zero), 0u) << zero;
  }
  EXPECT_EQ(U8(kNewBox + 496), 0x10u);
  // The four blocks fill 496 to 559, the end of the 560-byte record: the last byte is 0x40 + 15 =
  // 0x4F.
  EXPECT_EQ(U8(kNewBox + 559), 0x4Fu);
  const auto rects = CallsTo(addr::UITextBox_ApplyRect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].r3(), kNewBox);
  // The call record holds just the address, so the floats are read before another guest call could
  // write over them.
  const uint32_t rect = uint32_t(rects[0].r[1]);
  EXPECT_FLOAT_EQ(Float(rect), 0.0f);
  EXPECT_FLOAT_EQ(Float(rect + 4), 0.0f);
  EXPECT_FLOAT_EQ(Float(rect + 8), 1280.0f);
  EXPECT_FLOAT_EQ(Float(rect + 12), 720.0f);
}

// Without memory for the box nothing is initialised. When the run array fails, the box already
// exists and is released through its class table; in both cases the caller gets 0 and no rectangle
// is applied.
TEST_F(TextBoxNewTest, FailedAllocationsAnswerZero) {
  alloc_answer_ = 0;
  EXPECT_EQ(CallWith(addr::UITextBox_New, {4}), 0u);
  EXPECT_TRUE(CallsTo(kBaseInit).empty());
  alloc_answer_ = kNewBox;
  array_answer_ = 0;
  EXPECT_EQ(CallWith(addr::UITextBox_New, {4}), 0u);
  ASSERT_EQ(CallsTo(kBoxRelease).size(), 1u);
  EXPECT_EQ(CallsTo(kBoxRelease)[0].r3(), kNewBox);
  EXPECT_TRUE(CallsTo(addr::UITextBox_ApplyRect).empty());
}

// The arguments come in as top, left, bottom, right, and the rectangle is stored as left, top,
// right, bottom, so each pair is swapped: 10, 20, 30, 40 becomes 20, 10, 40, 30.
TEST_F(TextBoxNewTest, SetRectPacksLeftTopRightBottom) {
  ctx().f1.f64 = 10;
  ctx().f2.f64 = 20;
  ctx().f3.f64 = 30;
  ctx().f4.f64 = 40;
  EXPECT_EQ(CallWith(addr::UITextBox_SetRect, {kBox}), 0u);
  const auto rects = CallsTo(addr::UITextBox_ApplyRect);
  ASSERT_EQ(rects.size(), 1u);
  const uint32_t rect = uint32_t(rects[0].r[1]);
  // Vector loads on this processor ignore the low four address bits, so a rectangle off a 16-byte
  // boundary would be read from the wrong place.
  EXPECT_EQ(rect % 16, 0u);
  EXPECT_FLOAT_EQ(Float(rect), 20.0f);
  EXPECT_FLOAT_EQ(Float(rect + 4), 10.0f);
  EXPECT_FLOAT_EQ(Float(rect + 8), 40.0f);
  EXPECT_FLOAT_EQ(Float(rect + 12), 30.0f);
}

// The box is sized for the longest text behind the id, 40 characters plus a terminator giving 41,
// and the id is recorded once the box exists. The other three arguments go on to UITextBox_Create
// unchanged.
TEST_F(TextBoxNewTest, NewForTextIdSizesFromTheLongestText) {
  EXPECT_EQ(CallWith(addr::UITextBox_NewForTextId, {77, kName, 1, 3}), kNewBox);
  EXPECT_EQ(CallsTo(addr::LongestOfTenNames)[0].r3(), 77u);
  auto creates = CallsTo(addr::UITextBox_Create);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].r3(), 41u);
  EXPECT_EQ(creates[0].r[1], kName);
  EXPECT_EQ(creates[0].r[2], 1u);
  EXPECT_EQ(creates[0].r[3], 3u);
  EXPECT_EQ(U32(kNewBox + 376), 77u);
  ClearCalls();
  // With an id of -1 there is no text to measure, so a fixed capacity of 255 is used. This marker
  // shows that the id field is then left as UITextBox_Create made it.
  PutU32(kNewBox + 376, 0x5555);
  EXPECT_EQ(CallWith(addr::UITextBox_NewForTextId, {uint64_t(-1), kName, 1, 3}), kNewBox);
  creates = CallsTo(addr::UITextBox_Create);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].r3(), 255u);
  EXPECT_TRUE(CallsTo(addr::LongestOfTenNames).empty());
  EXPECT_EQ(U32(kNewBox + 376), 0x5555u);
}

}  // namespace text_box_setters_test
