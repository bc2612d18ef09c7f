// Leaderboard statistics from a session's value list: the specs queued by the value list are read through the
// console's statistics calls (an offline console returns no rows), and a repeated friends view is answered
// from the kept one.
#include "guest/console/live/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// The kept results are laid out as a chain: kResults points to the views, and a view points to its
// rows.
constexpr uint32_t kResults = 0x41300000u, kViews = 0x41300100u, kRows = 0x41300200u;

// Runs the queue, the command and the console's statistics routines together, and replaces only
// their surroundings with stubs. A test queues a value list, takes the tag off the queue and then
// runs the command, which reads the rest of that message.
class ValueListStatsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    InstallTable(guest::routine_lists::console_crt_sort);
    // The console's own live routines are installed, not stubbed, so a statistics read really goes
    // through them.
    InstallTable(guest::routine_lists::console_live);
    Stub(addr::Lobby_PostEvent, [this](vela::PPCContext& x, uint8_t*) {
      events_.push_back(x.r3.u32);
      if (x.r3.u32 == 10) records_.push_back(Bytes(x.r4.u32, 28));
    });
    Stub(addr::Lobby_CheckSessionLost);
    Stub(addr::Console_CloseHandle, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 1; });
    Stub(addr::Lobby_FindPlayerForRow, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x41400000u; });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x847F8A00u; });
    // An allocation gets kResults, the same address at which LayView builds its kept view.
    Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kResults; });
    Stub(addr::Console_free);
    // The id of the local user's record, at +8 of the address the stub above returns.
    PutU64(0x847F8A00u + 8, 0x5555);
    PutU32(0x847F7E30u, 0xFFFFFFFFu);
  }
  // One view of the given ranks, ids 0x100 + row.
  void LayView(std::initializer_list<uint32_t> ranks) {
    PutU32(0x847F7E2Cu, kResults);
    PutU32(kResults, 1);
    PutU32(kResults + 4, kViews);
    // A view is its id, a word of 50 here, the number of rows and the address of the rows.
    PutWords(kViews, {0x77, 50, uint32_t(ranks.size()), kRows});
    uint32_t r = 0;
    for (const uint32_t rank : ranks) {
      // Rows are 48 bytes apart, with a 64-bit id at +0 and the rank at +8. For ranks {1, 2} the
      // second row is at kRows + 48 with id 0x101.
      PutU64(kRows + 48 * r, 0x100 + r);
      PutU32(kRows + 48 * r + 8, rank);
      ++r;
    }
    PutU32(0x847F7E20u, 1);
  }
  uint32_t Word(const std::vector<uint8_t>& record, uint32_t offset) const {
    return uint32_t(record[offset]) << 24 | uint32_t(record[offset + 1]) << 16 | uint32_t(record[offset + 2]) << 8 |
           record[offset + 3];
  }
  std::vector<uint32_t> events_;
  std::vector<std::vector<uint8_t>> records_;
};

TEST_F(ValueListStatsTest, AValueListIsReadThroughTheOfflineConsolesStatisticsCalls) {
  PutU8(ls::kStatsEnabled, 1);
  // A spec is the view id, the number of columns and the address of their 16-bit ids; the bytes
  // {0, 1, 0, 2} are columns 1 and 2 in big-endian order.
  PutWords(kScratch + 0x200, {0x77, 2, kScratch + 0x300});
  PutBytes(kScratch + 0x300, {0, 1, 0, 2});
  struct Case {
    uint32_t mode;
    uint32_t state_after;
  };
  // Modes 0 to 3 end in state 20, while mode 4 leaves the state at 0.
  for (const Case& c : {Case{0, 20}, Case{1, 20}, Case{2, 20}, Case{3, 20}, Case{4, 0}}) {
    Run(addr::LobbyMsg_Reset, {kQueue});
    Run(addr::LobbyRequest_Init, {ls::kRequest});
    // The pass before may have left the state at 20, so it is put back for each mode.
    PutU32(ls::kState, 0);
    ASSERT_EQ(Run(addr::Lobby_SendValueList, {kScratch + 0x200, 1, c.mode, 1, 10, 0}), 0u);
    if (c.mode == 2) Run(addr::LobbyMsg_GetTag, {kQueue});  // the friends enumeration's request
    // The tag must be taken before the command runs, since that moves the queue on to the fields
    // of the message.
    ASSERT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 20u);
    Run(addr::Lobby_CmdReadStats);
    EXPECT_EQ(State(), c.state_after) << c.mode;
    EXPECT_TRUE(Held().empty()) << c.mode;
    // The spec is copied out of the message to fixed addresses, column ids packed two bytes apart,
    // and this happens for mode 4 as well.
    EXPECT_EQ(U32(0x847F7BFCu), 0x77u);
    EXPECT_EQ(U32(0x847F7C00u), 2u);
    EXPECT_EQ(U16(0x847F7C04u), 1u);
    EXPECT_EQ(U16(0x847F7C06u), 2u);
    EXPECT_EQ(U32(0x847F7E1Cu), c.mode);
    if (c.state_after == 20) {
      // The console answered at once: the update would now collect and hand over no rows.
      EXPECT_EQ(U8(ls::kRequest), 1u);
      // 997 is the Windows code for an operation still pending, so any other value means the
      // request has finished.
      EXPECT_NE(U32(ls::kRequest + 4), 997u);
    }
  }
}

TEST_F(ValueListStatsTest, AModeTwoRequestForTheCachedViewAnswersFromTheCache) {
  PutU8(ls::kStatsEnabled, 1);
  LayView({1, 2});
  // Together with the view id in the next line this marks 0x77 as the view already held.
  PutU8(0x847F7E24u, 1);
  PutU32(0x847F7E28u, 0x77);
  PutWords(kScratch + 0x200, {0x77, 0, 0});
  Run(addr::Lobby_SendValueList, {kScratch + 0x200, 1, 2, 1, 10, 0});
  // Mode 2 queues the friends enumeration ahead of the statistics request, so two tags are taken
  // to reach the second message.
  Run(addr::LobbyMsg_GetTag, {kQueue});
  Run(addr::LobbyMsg_GetTag, {kQueue});
  ClearCalls();
  // Replaced by a stub so that a read, if one were made, would be recorded and caught by the check
  // below.
  Stub(addr::Console_XUserReadStats);
  Run(addr::Lobby_CmdReadStats);
  EXPECT_TRUE(CallsTo(addr::Console_XUserReadStats).empty());
  // Event 10 is posted once even though the console was not asked.
  EXPECT_EQ(events_, (std::vector<uint32_t>{10}));
}

}  // namespace
