// The reveal of a text's characters and its timed events.
#include <gtest/gtest.h>

#include "guest/ui/text/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks how a text's clock at +384 drives its reveal and its event list, and how the list is set,
// bound to the string and looked up. A list is a run of 12-byte records holding kind, position and
// argument, closed by kind 0xFFFFFFFF; +376 points at it and +380 is the cursor. Events writes a
// list and Step runs the routine at a chosen clock, so a test walks through time by calling Step
// with rising values. The cursor carries over between steps, which makes their order matter.
constexpr uint32_t kText = 0x40010000u, kString = 0x40020000u, kColours = 0x40030000u, kList = 0x40040000u;

class TextEventsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_text);
    // Ten characters are revealed per unit of clock, so a clock of 0.15 stands at 1.5 characters.
    PutFloat(0x83A4F014u, 10.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82004BB0u, 255.0f);
    PutU32(0x83A4F018u, 0xFFFFFFFFu);
    PutU32(kText + 420, kString);
    PutU32(kText + 428, kColours);
    Stub(addr::ReturnMinusOne, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ~0ull; });
    Stub(addr::DebugOutputSink);
    Stub(addr::HandlerRef_Invoke);
  }
  // The caller supplies the closing record itself, and the cursor at +380 is left as it was.
  void Events(std::initializer_list<std::array<uint32_t, 3>> events) {
    uint32_t at = kList;
    for (const auto& e : events) {
      PutWords(at, {e[0], e[1], e[2]});
      at += 12;
    }
    PutU32(kText + 376, kList);
  }
  // The clock is an absolute time, not an amount to add, so repeating a value repeats the same
  // moment.
  void Step(float clock) {
    PutFloat(kText + 384, clock);
    ctx().r3.u64 = kText;
    Run(guest::UIText_RunEvents);
  }
};

TEST_F(TextEventsTest, CharactersFadeInOneAfterAnother) {
  PutU32(kText + 388, 3);
  for (uint32_t i = 0; i < 3; ++i) PutU32(kColours + 4 * i, 0x7F112233u);
  Step(0.0f);
  // The reveal rewrites the top byte, the alpha, and keeps the lower 24 bits.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(kColours + 4 * i), 0x00112233u);
  Step(0.15f);  // 1.5 characters in
  EXPECT_EQ(U32(kColours), 0xFF112233u);
  // The second character is half revealed: 0.5 times 255 is 127.5, cut to 127.
  EXPECT_EQ(U32(kColours + 4) >> 24, 127u);
  EXPECT_EQ(U32(kColours + 8) >> 24, 0u);
  Step(5.0f);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(kColours + 4 * i) >> 24, 255u);
  PutU32(kText + 388, 0);
  const auto before = Snapshot();
  Step(1.0f);
  // Step itself writes the clock after the snapshot, so that word is left out of the comparison.
  EXPECT_TRUE(before.ChangesOutside({{kText + 384, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TextEventsTest, EventsFireOnceEachInListOrderAsTheRevealPassesThem) {
  Events({{2, 0, 0x0C000001u}, {1, 0, 77}, {3, 2, 0}, {1, 5, 78}, {0xFFFFFFFFu, 9, 0}});
  Step(0.0f);
  ASSERT_EQ(CallsTo(addr::HandlerRef_Invoke).size(), 1u);
  // Kind 2 passes the address of its third word, while kind 1 passes the word's value.
  EXPECT_EQ(CallsTo(addr::HandlerRef_Invoke)[0].r3(), kList + 8);
  ASSERT_EQ(CallsTo(addr::ReturnMinusOne).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ReturnMinusOne)[0].r3(), 77u);
  EXPECT_EQ(CallsTo(addr::ReturnMinusOne)[0].f[0], 1.0);
  // The cursor names the last record handled, not the next one: records 0 and 1 have fired, so it
  // stands at 12.
  EXPECT_EQ(U32(kText + 380), kList + 12);
  EXPECT_EQ(U32(kText + 112), 0u);
  Step(0.25f);  // 2.5 characters
  EXPECT_EQ(U32(kText + 112), 0x10000u);
  EXPECT_EQ(U32(kText + 380), kList + 24);
  Step(0.25f);
  EXPECT_EQ(CallsTo(addr::ReturnMinusOne).size(), 1u) << "nothing fires twice";
  Step(1.0f);
  EXPECT_EQ(CallsTo(addr::ReturnMinusOne).size(), 2u);
  EXPECT_EQ(U32(kText + 380), kList + 48) << "the end record is the cursor";
  ClearCalls();
  Step(100.0f);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TextEventsTest, AnEmptyListFiresNothingAndSettingAListResetsTheCursor) {
  Events({{0xFFFFFFFFu, 0, 0}});
  Step(10.0f);
  // A cursor of zero means that no record has been handled, and a lone closing record keeps it so.
  EXPECT_EQ(U32(kText + 380), 0u);
  PutU32(kText + 380, 0x1234);
  PutU32(kText + 112, 0x8000 | 0x20);
  ctx().r3.u64 = kText;
  ctx().r4.u64 = kList + 12;
  Run(guest::UIText_SetEventList);
  EXPECT_EQ(U32(kText + 376), kList + 12);
  EXPECT_EQ(U32(kText + 380), 0u);
  // A new list clears the built flag 0x8000, and 0x20 stays.
  EXPECT_EQ(U32(kText + 112), 0x20u);
  PutU32(kText + 380, 0x1234);
  Run(guest::UIText_SetEventList);
  EXPECT_EQ(U32(kText + 380), 0x1234u) << "the same list changes nothing";
}

TEST_F(TextEventsTest, MarkersBindPositionsWithinTheList) {
  // Byte n marks record n - 1, and its index in the string becomes that record's position. Byte 3
  // at index 4 therefore gives record 2 the position 4, while byte 4 would reach the closing
  // record.
  PutBytes(kString, {'a', 1, 'b', 2, 3, 'c', 4, 0});
  Events({{0, 99, 0}, {0, 99, 0}, {0, 99, 0}, {0xFFFFFFFFu, 99, 0}});
  ctx().r3.u64 = kText;
  Run(guest::UIText_BindEventMarkers);
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(U32(kList + 4), 1u);
  EXPECT_EQ(U32(kList + 16), 3u);
  EXPECT_EQ(U32(kList + 28), 4u);
  EXPECT_EQ(U32(kList + 40), 99u) << "a marker past the list's records binds nothing";
  PutU32(kText + 376, 0);
  Run(guest::UIText_BindEventMarkers);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

TEST_F(TextEventsTest, AStringsEventListComesFromItsTable) {
  const uint32_t primary = 0x40050000u, secondary = 0x40060000u;
  PutU32(0x84817E6Cu, primary);
  PutU32(0x8481A29Cu, 2);
  // The pointers start at +40, and the 2 stored above picks the slot 4 * 2 bytes further on; +84
  // holds the count.
  PutU32(primary + 40 + 8, 0x40051000u);
  PutU32(primary + 84, 3);
  PutWords(0x40051000u, {0x11, 0x22, 0x33});
  PutU32(secondary + 40 + 8, 0x40061000u);
  PutU32(secondary + 84, 1);
  PutWords(0x40061000u, {0x44});
  struct Case {
    // The top bit of the index selects the secondary table and the other bits count within it. An
    // index equal to the count, or an absent secondary table, gives 0.
    uint32_t index, secondary, list;
  } const cases[] = {{1, 0, 0x22}, {3, 0, 0}, {0x80000000u, 0, 0}, {0x80000000u, secondary, 0x44},
                     {0x80000001u, secondary, 0}};
  for (const Case& c : cases) {
    PutU32(0x84817E68u, c.secondary);
    ctx().r3.u64 = c.index;
    Run(guest::StringTable_GetEventList);
    EXPECT_EQ(ctx().r3.u32, c.list) << c.index;
  }
}

}  // namespace
