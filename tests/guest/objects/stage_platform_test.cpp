// Platforms on a synthetic work RAM: the contact test's edges (clear, touching, standing, lifted, pushed
// either way, above the top, the companion), and the occupancy handlers' moves and events with the players
// they test, in their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// The two player blocks lie 0x400 apart, so the write check of {kPlayer1, 0x400} in the contact
// test ends exactly where player 2 begins.
constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
constexpr uint32_t kCompanion0 = kWorkRam + 0x1100, kCompanion1 = kWorkRam + 0x1200;
constexpr uint32_t kEvent = kWorkRam + 0x2600;
constexpr uint32_t kSubTable = 0x83A34C90u, kSub = 0x82F30000u;

// Obj_Alloc is always replaced here, while Platform_TestPlayer runs for real unless a test calls
// StubTest. That lets the contact test be checked by itself and the occupancy handlers be driven
// by chosen answers.
class StagePlatformTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    SetObj16(0x08, 0x0200);
    // The surface is 0x30 above the object's own y: 0x40 + 0x30 = 0x70.
    SetObj16(0x0C, 0x0040);  // top surface at 0x70
    // A successful allocation hands back kEvent in A4. A failed one leaves A4 as it was, so a
    // handler has to look at the result before it writes through A4.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      const bool free = free_;
      if (free) arc().SetA(4, kEvent);
      arc().SetDL(0, free);
      arc().SetFR(free);
    });
  }
  // The contact test replaced: each player stands or not as the case says.
  void StubTest(bool one, bool two) {
    // The player under test arrives in A3, and any address other than kPlayer1 gets the second
    // answer. The result goes to both DL(0) and the flags, just as the contact test leaves it.
    Stub(addr::Platform_TestPlayer, [this, one, two](vela::PPCContext&, uint8_t*) {
      const bool stands = arc().A(3) == kPlayer1 ? one : two;
      arc().SetDL(0, stands);
      arc().SetFR(stands);
    });
  }
  // Lists the A3 of each contact test in call order, so a comparison catches a swapped order as
  // well as a missing or extra test.
  std::vector<uint32_t> Tested() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Platform_TestPlayer)) out.push_back(c.a[3]);
    return out;
  }
  // The stub reads this when it is called, so a test can change it after SetUp.
  bool free_ = true;
};

TEST_F(StagePlatformTest, TheContactTestPushesOrPutsThePlayerOnTop) {
  Stub(addr::Obj_Alloc);
  // The edges lie 88 either side of x 0x200, and a player exactly on one is left alone. Inside
  // them, a player up to 32 below the top is lifted to 0x70, unless the sideways overlap is
  // smaller than the depth. At x 0x200 - 80 the overlap is 8 and y 0x60 is 16 deep, so that player
  // is pushed out to 0x200 - 88 instead.
  const struct {
    const char* what;
    uint16_t x, y;
    // Read as a signed long: 1 forbids landing, while 0 and 0x80000000 allow it.
    uint32_t no_landing;
    uint8_t side;
    uint32_t result;
    uint16_t x_after, y_after;
    // 2 after a push to smaller x, 1 after a push to larger x, 0 when there was no push. A player
    // at the platform's exact x goes to the smaller side.
    uint8_t mark;
    bool companion_hidden;
  } cases[] = {
      {"one past the edge", 0x200 - 89, 0x10, 0, 0, 0, 0x200 - 89, 0x10, 0, false},
      {"at the edge, low", 0x200 - 88, 0x10, 0, 0, 0, 0x200 - 88, 0x10, 0, false},
      {"at the far edge, low", 0x200 + 88, 0x10, 0, 0, 0, 0x200 + 88, 0x10, 0, false},
      {"feet on the top", 0x200, 0x70, 0, 0, 1, 0x200, 0x70, 0, true},
      {"32 below the top", 0x200, 0x50, 0, 1, 1, 0x200, 0x70, 0, true},
      {"33 below the top", 0x200, 0x4F, 0, 0, 0, 0x200 - 88, 0x4F, 2, true},
      {"deeper than the overlap", 0x200 - 80, 0x60, 0, 0, 0, 0x200 - 88, 0x60, 2, true},
      {"pushed to larger x", 0x200 + 10, 0x10, 0, 0, 0, 0x200 + 88, 0x10, 1, true},
      {"not allowed to land", 0x200, 0x70, 1, 0, 0, 0x200 - 88, 0x70, 2, true},
      {"landing long negative", 0x200, 0x70, 0x80000000u, 0, 1, 0x200, 0x70, 0, true},
      {"above the top", 0x200, 0x80, 0, 0, 0, 0x200, 0x80, 0, true},
      {"on the ground", 0x200 + 10, 40, 0, 0, 0, 0x200 + 88, 40, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU16(kPlayer1 + 0x08, c.x);
    PutU16(kPlayer1 + 0x0C, c.y);
    PutU16(kPlayer1 + 0x1C2, 16);
    PutU32(kPlayer1 + 0x1C8, c.no_landing);
    PutU8(kPlayer1 + 0x381, c.side);
    // 7 is a value no row expects in either byte, so a path that forgets to write one of them
    // fails.
    PutU8(kPlayer1 + 0x5B, 7);
    PutU8(kPlayer1 + 0x72, 7);
    // Both companions are shown again for every row, because an earlier row may have cleared one.
    PutU8(kCompanion0 + 0x01, 1);
    PutU8(kCompanion1 + 0x01, 1);
    arc().SetA(3, kPlayer1);
    const auto before = Snapshot();
    Call(addr::Platform_TestPlayer);
    EXPECT_EQ(arc().DL(0), c.result);
    EXPECT_EQ(uint32_t(arc().FR()), c.result);
    EXPECT_EQ(U16(kPlayer1 + 0x08), c.x_after);
    EXPECT_EQ(U16(kPlayer1 + 0x0C), c.y_after);
    EXPECT_EQ(U8(kPlayer1 + 0x5B), c.mark);
    EXPECT_EQ(U8(kPlayer1 + 0x72), c.result);
    const uint32_t companion = c.side == 0 ? kCompanion0 : kCompanion1;
    EXPECT_EQ(U8(companion + 0x01), c.companion_hidden ? 0 : 1);
    EXPECT_EQ(U8((c.side == 0 ? kCompanion1 : kCompanion0) + 0x01), 1);
    // kOwnObject is not in the list, so the contact test must leave the platform itself unchanged.
    ExpectOnlyWrote(before, {kRegisters, {kPlayer1, 0x400}, {companion + 0x01, 1}});
  }
}

// The occupancy byte holds 1 for player 1, 2 for player 2 and 3 for both. Event 2 follows a
// boarding of the empty platform, 3 the second player joining, 4 one of two leaving, 5 the last
// one leaving and 6 both leaving in one step; 0 means no event. With one player on, the handler
// tests the absent one first and stops if that one boards.
TEST_F(StagePlatformTest, OccupancyHandlersMoveTheByteAndAnnounceTheChange) {
  const struct {
    uint32_t handler;
    uint8_t occupancy;
    bool one, two;
    std::vector<uint32_t> tested;
    uint8_t after, event;
  } cases[] = {
      {addr::Platform_WaitBoard, 0, false, false, {kPlayer1, kPlayer2}, 0, 0},
      {addr::Platform_WaitBoard, 0, true, true, {kPlayer1}, 1, 2},  // player 2 waits for the next step
      {addr::Platform_WaitBoard, 0, false, true, {kPlayer1, kPlayer2}, 2, 2},
      {addr::Platform_WatchP1On, 1, true, true, {kPlayer2}, 3, 3},
      {addr::Platform_WatchP1On, 1, true, false, {kPlayer2, kPlayer1}, 1, 0},
      {addr::Platform_WatchP1On, 1, false, false, {kPlayer2, kPlayer1}, 0, 5},
      {addr::Platform_WatchP2On, 2, true, true, {kPlayer1}, 3, 3},
      {addr::Platform_WatchP2On, 2, false, true, {kPlayer1, kPlayer2}, 2, 0},
      {addr::Platform_WatchP2On, 2, false, false, {kPlayer1, kPlayer2}, 0, 5},
      {addr::Platform_WatchBothOn, 3, true, true, {kPlayer1, kPlayer2}, 3, 0},
      {addr::Platform_WatchBothOn, 3, true, false, {kPlayer1, kPlayer2}, 1, 4},
      {addr::Platform_WatchBothOn, 3, false, true, {kPlayer1, kPlayer2}, 2, 4},
      {addr::Platform_WatchBothOn, 3, false, false, {kPlayer1, kPlayer2}, 0, 6},
      {addr::Platform_WatchP1Only, 0, true, true, {kPlayer1}, 1, 2},
      {addr::Platform_WatchP1Only, 0, false, true, {kPlayer1}, 0, 0},
      {addr::Platform_WatchP1Only, 1, true, false, {kPlayer1}, 1, 0},
      {addr::Platform_WatchP1Only, 1, false, true, {kPlayer1}, 0, 5},
      {addr::Platform_WatchP2Only, 0, true, true, {kPlayer2}, 2, 2},
      {addr::Platform_WatchP2Only, 2, true, false, {kPlayer2}, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.handler << " " << int(c.occupancy) << c.one << c.two);
    StubTest(c.one, c.two);
    SetObj8(0x90, c.occupancy);
    // Cleared for each row, so that an event left by the row before cannot pass for a new one.
    PutBytes(kEvent, std::vector<uint8_t>(0xC0, 0));
    const auto before = Snapshot();
    Call(c.handler);
    EXPECT_EQ(Tested(), c.tested);
    EXPECT_EQ(Obj8(0x90), c.after);
    EXPECT_EQ(U8(kEvent), c.event ? 1 : 0);
    EXPECT_EQ(U8(kEvent + 0x20), c.event ? 0x9D : 0);
    EXPECT_EQ(U8(kEvent + 0x21), c.event);
    // 0x22 bytes reach just past the event number at 0x21, the last byte a handler may set.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kEvent, 0x22}});
  }
}

// Occupancy moves from 0 to 1 although the allocation fails, and it is tried only once. Since
// kEvent is missing from the allowed writes, nothing may be stored there either.
TEST_F(StagePlatformTest, AnEmptyFreeListLosesTheEventButNotTheOccupancy) {
  StubTest(true, false);
  free_ = false;
  const auto before = Snapshot();
  Call(addr::Platform_WaitBoard);
  EXPECT_EQ(Obj8(0x90), 1);
  EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), 1u);
  ExpectOnlyWrote(before, {kOwnObject, kRegisters});
}

TEST_F(StagePlatformTest, TheSubStateDispatcherEndsAtTheDebugSink) {
  StubAll({kSub, kSub + 4, kSub + 8, addr::DebugOutputSink});
  // The state byte counts in twos and the longs are four bytes wide, so state 4 reads offset 8,
  // the third long. The dispatcher does not limit the state to its two entries.
  PutWords(kSubTable, {kSub, kSub + 4, kSub + 8});  // the third long lies past the two sub-states
  const struct {
    uint8_t state;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, {kSub, addr::DebugOutputSink}},
      {2, {kSub + 4, addr::DebugOutputSink}},
      {4, {kSub + 8, addr::DebugOutputSink}}};
  for (const auto& c : cases) {
    SetObj8(0x04, c.state);
    arc().SetDL(0, 0);
    Call(addr::Platform_DispatchSub4);
    EXPECT_EQ(Called(), c.called) << int(c.state);
  }
}

}  // namespace
