// The stage spawn list over synthetic lists and stubbed allocators, and the conditional indexed text.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// The pointer table, the list data and the pool objects lie far enough apart that the writes of
// one don't reach another.
constexpr uint32_t kListTable = 0x41000000u, kLists = 0x41001000u, kObjects = 0x40003000u;
constexpr uint32_t kAllocator = 0x82F00100u;

class StageTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    PutU32(0x83B3D790u, kListTable);
    // An entry's first byte selects the allocator in steps of two: kind 0 reaches the first, kind
    // 2 the second.
    PutWords(0x83A35514u, {kAllocator, kAllocator + 4});
    // Allocator 0 hands out objects, allocator 1 never has one.
    Stub(kAllocator, [this](vela::PPCContext&, uint8_t* b) {
      // Success is FR = 1 with the object's address in A4. Objects lie 0xC0 apart, so the second
      // one made starts at kObjects + 0xC0.
      guest::Arc a(b);
      a.SetA(4, kObjects + 0xC0 * made_++);
      a.SetFR(1);
    });
    Stub(kAllocator + 4, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(0); });
  }
  // Both the tally and the index of the next object, so it must return to 0 before each spawn for
  // the first object to land at kObjects again.
  uint32_t made_ = 0;
};

TEST_F(StageTest, TheListsEntriesBecomeObjects) {
  // List 1: three entries, the second of the kind that finds no object.
  PutU32(kListTable + 4, kLists);
  // The count word is the number of entries less one: 2 means three entries. Each is 12 bytes
  // long, so they start at +2, +14 and +26.
  PutU16(kLists, 2);
  PutBytes(kLists + 2, {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x06, 0x66, 0x00, 0x88, 0x00, 0xCC});
  // The filler 9s match no expected value, so data taken from this entry by mistake would show up
  // in the second object.
  PutBytes(kLists + 14, {2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  PutBytes(kLists + 26, {0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0, 1, 0, 2, 0, 3});
  // Only list 1 has a pointer here, so stage 14 with the flag set must resolve to the same list as
  // stage 1 without it. Stage 5 spawns nothing with either flag.
  const struct {
    uint16_t stage;
    uint8_t flag;
    uint32_t made;
  } cases[] = {{1, 0, 2}, {14, 1, 2}, {5, 0, 0}, {5, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << int(c.flag));
    made_ = 0;
    // Clears both objects, 2 x 0xC0 bytes, so values left by the previous case can't satisfy the
    // checks.
    PutBytes(kObjects, std::vector<uint8_t>(0x180, 0));
    PutU16(kRam + 0x480, c.stage);
    PutU8(kRam + 0x496, c.flag);
    Call(addr::Stage_SpawnStageObjects);
    EXPECT_EQ(made_, c.made);
    if (c.made == 0) continue;
    // The allocator stub writes no object bytes, so this 1 must come from the spawn routine.
    EXPECT_EQ(U8(kObjects), 1u);
    // The entry's bytes 1 and 2 land swapped: 0x11 goes to +0x21 and 0x22 to +0x20.
    EXPECT_EQ(Bytes(kObjects + 0x20, 2), (std::vector<uint8_t>{0x22, 0x11}));
    EXPECT_EQ(U8(kObjects + 0x11), 0x33u);
    EXPECT_EQ(U8(kObjects + 0x25), 0x44u);
    EXPECT_EQ(U8(kObjects + 0x46), 0x55u);
    EXPECT_EQ(U16(kObjects + 0x06), 0x0666u);
    EXPECT_EQ(U16(kObjects + 0x08), 0x0088u);
    EXPECT_EQ(U16(kObjects + 0x0C), 0x00CCu);
    EXPECT_EQ(U8(kObjects + 0xC0 + 0x21), 0xA1u);  // the entry after the skipped one is read in its place
    EXPECT_EQ(U16(kObjects + 0xC0 + 0x0C), 3u);
  }
  // A count word of -1 spawns nothing; 0 spawns one.
  for (uint16_t count : {0xFFFF, 0}) {
    made_ = 0;
    PutU16(kRam + 0x480, 1);
    PutU8(kRam + 0x496, 0);
    PutU16(kLists, count);
    Call(addr::Stage_SpawnStageObjects);
    EXPECT_EQ(made_, count == 0 ? 1u : 0u);
  }
}

TEST_F(StageTest, TheIndexedTextOnlyWhileBothSwitchesAreOn) {
  StubAll({addr::ArcadeText_Draw, addr::ArcadeData_Initialize});
  PutWords(0x83A2A4A8u, {0x82001000u, 0x82001100u, 0x82001200u});
  PutFloat(0x8200623Cu, 10.0f);
  PutFloat(0x82004E6Cu, 20.0f);
  PutFloat(0x82005328u, 0.5f);
  // The second switch is on at 0x10 and off at 0x0F, so none of the four lower bits is enough to
  // turn it on.
  const struct {
    uint8_t first;
    uint32_t second;
    bool draws;
  } cases[] = {{1, 0x10, true}, {0, 0x10, false}, {1, 0x0F, false}};
  for (const auto& c : cases) {
    PutU8(0x83CA0A83u, c.first);
    PutU32(0x83CD6430u, c.second);
    // The index arrives in r3 and picks the third pointer, 0x82001200. The draw call must still
    // see 2 in r3.
    ctx().r3.u64 = 2;
    Call(addr::Text_DrawIndexedIfEnabled);
    if (!c.draws) {
      EXPECT_TRUE(Called().empty());
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::ArcadeText_Draw, addr::ArcadeData_Initialize}));
    // The recorded r array begins at r3, which makes index 4 r7.
    EXPECT_EQ(uint32_t(Calls()[0].r[4]), 0x82001200u);  // r7
    EXPECT_EQ(Calls()[0].r6(), 15u);
    EXPECT_EQ(Calls()[0].f[0], 10.0);
    EXPECT_EQ(Calls()[0].f[1], 20.0);
    EXPECT_EQ(Calls()[0].f[2], 0.5);
    EXPECT_EQ(Calls()[0].r3(), 2u);
  }
}

}  // namespace
