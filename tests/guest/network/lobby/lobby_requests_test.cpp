// The game-invite screen (request 11), the removal of a remote player from the session (request 13, with the
// leave notice the host sends its peers) and the end of the session's deletion (state 14): each main path,
// each end, and every byte they write.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace lobby_requests_test {

using namespace lobby_machine_test;

inline constexpr uint32_t kOverlapped = ls::kRequest + 4;
inline constexpr uint32_t kRecord = 0x40300000u;

class LobbyRequestsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutU32(ls::kCurrentUser, 2);
    PutU32(ls::kSession, 0x55);
    std::vector<uint8_t> record(80);
    for (uint32_t i = 0; i < 80; ++i) record[i] = uint8_t(i + 1);
    PutBytes(kRecord, record);
    Stub(addr::NetConnPool_SendAll,
         [this](vela::PPCContext& x, uint8_t*) { notices_.push_back(Bytes(x.r4.u32, x.r5.u32)); });
  }
  std::vector<std::vector<uint8_t>> notices_;
};

TEST_F(LobbyRequestsTest, TheInviteScreenOpensForTheCurrentUser) {
  Stub(addr::XShowGameInviteUI);
  const auto before = Snapshot();
  Run(addr::Lobby_StartInviteUi);
  const auto shown = CallsTo(addr::XShowGameInviteUI);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].r3(), 2u);
  EXPECT_EQ(shown[0].r4(), 0u);
  EXPECT_EQ(shown[0].r5(), 0u);
  EXPECT_EQ(shown[0].r6(), 0u);
  EXPECT_EQ(State(), 11u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 4}}).empty());
  // The step of state 11 ends it.
  Run(addr::Lobby_StepStateMachine);
  EXPECT_EQ(State(), 0u);
}

TEST_F(LobbyRequestsTest, RemovingARemotePlayer) {
  struct Case {
    uint32_t flags, role, count;
    uint32_t hook;  // the routine called first, 0: none
    uint32_t answer;
    bool notice, leave;
    uint32_t state_after;
  };
  constexpr uint32_t kHook = 0x82500000u;
  const Case cases[] = {
      {0x01, 0, 2, 0, 997, true, true, 13},         // the host with players tells its peers
      {0x08, 0, 1, kHook, 997, true, true, 13},     // leaving: the removal hook runs first
      {0x01, 1, 2, 0, 997, false, true, 13},        // a member sends no notice and still leaves
      {0x01, 0, 0, 0, 997, false, true, 13},        // nobody listed: no notice
      {0x01, 0, 2, 0, 0x80155101u, true, true, 0},  // the console refused the leave: the state is kept
      {0x06, 0, 2, kHook, 997, false, false, 0},    // no session: nothing at all
  };
  for (const Case& c : cases) {
    Stub(kHook);
    Stub(addr::XSessionLeaveRemote, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.answer; });
    Run(addr::LobbyRequest_Init, {ls::kRequest});
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kRemoveHook, c.hook);
    PutU32(ls::kSession + ls::kSessionRole, c.role);
    PutU32(ls::kSession + ls::kSessionCount, c.count);
    PutU64(ls::kIdArgument, 0);
    PutU32(ls::kState, 0);
    notices_.clear();
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Lobby_StartRemovePlayer, {kRecord});
    EXPECT_EQ(CallsTo(kHook).size(), c.hook != 0 && c.leave ? 1u : 0u);
    ASSERT_EQ(notices_.size(), c.notice ? 1u : 0u) << std::hex << c.flags << " " << c.role << " " << c.count;
    if (c.notice) {
      std::vector<uint8_t> notice = {7, 0, 0, 0, 1};
      const auto record = Bytes(kRecord, 80);
      notice.insert(notice.end(), record.begin(), record.end());
      EXPECT_EQ(notices_[0], notice);
      const auto send = CallsTo(addr::NetConnPool_SendAll)[0];
      EXPECT_EQ(send.r3(), ls::kConnectionTable);
      EXPECT_EQ(send.r5(), 85u);
      EXPECT_EQ(send.r6(), 1u);
    }
    const auto leave = CallsTo(addr::XSessionLeaveRemote);
    ASSERT_EQ(leave.size(), c.leave ? 1u : 0u);
    if (c.leave) {
      EXPECT_EQ(leave[0].r3(), 0x55u);
      EXPECT_EQ(leave[0].r4(), 1u);
      EXPECT_EQ(leave[0].r5(), ls::kIdArgument);
      EXPECT_EQ(leave[0].r6(), kOverlapped);
      EXPECT_EQ(U64(ls::kIdArgument), U64(kRecord + 8));
      EXPECT_EQ(U8(ls::kRequest), 1u);
    }
    EXPECT_EQ(State(), c.state_after);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_TRUE(
        before
            .ChangesOutside(
                {{kStackTop - kStackSize, kStackSize}, {ls::kState, 4}, {ls::kRequest, 44}, {ls::kIdArgument, 8}})
            .empty());
  }
}

// Through the dispatcher: the request's record block reaches the handler, and the offline console completes
// the leave for the step of state 13.
TEST_F(LobbyRequestsTest, ARemovalQueuedWithItsRecordLeavesThroughTheConsole) {
  Stub(addr::Lobby_OnLeftRemote);
  PutU32(ls::kFlags, 0x01);
  PutU32(ls::kSession + ls::kSessionRole, 1);
  PutTag(13);
  PutBytesBlob(Bytes(kRecord, 80));
  Run(addr::Lobby_StepStateMachine);
  EXPECT_EQ(State(), 13u);
  EXPECT_EQ(U64(ls::kIdArgument), U64(kRecord + 8));
  EXPECT_EQ(U32(kOverlapped), 0u);  // completed at once
  Run(addr::Lobby_PollOverlapped, {ls::kRequest});
  Run(addr::Lobby_StepStateMachine);
  EXPECT_EQ(CallsTo(addr::Lobby_OnLeftRemote).size(), 1u);
}

TEST_F(LobbyRequestsTest, TheDeletionsEndClosesTheHandle) {
  Stub(addr::Voice_DestroyEngine);
  struct Case {
    uint32_t handle, closed;
    uint32_t handle_after;
  };
  for (const Case& c : {Case{0x55, 1, 0xFFFFFFFFu}, Case{0x55, 0, 0x55}, Case{0xFFFFFFFFu, 1, 0xFFFFFFFFu}}) {
    Stub(addr::Console_CloseHandle, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.closed; });
    PutU32(ls::kState, 14);
    PutU32(ls::kFlags, 0x3FF);
    PutU32(ls::kSession, c.handle);
    PutU32(ls::kExtendedError, 0x80004005u);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Lobby_FinishState14);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(Flags(), 0x1FCu);
    EXPECT_EQ(CallsTo(addr::Voice_DestroyEngine).size(), 1u);
    const auto close = CallsTo(addr::Console_CloseHandle);
    ASSERT_EQ(close.size(), c.handle != 0xFFFFFFFFu ? 1u : 0u);
    if (!close.empty()) EXPECT_EQ(close[0].r3(), 0x55u);
    EXPECT_EQ(U32(ls::kSession), c.handle_after);
    EXPECT_TRUE(
        before
            .ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 4}, {ls::kFlags, 4}, {ls::kSession, 4}})
            .empty());
  }
}

// A session the offline console made has a handle the close closes: the deletion ends with no handle left.
TEST_F(LobbyRequestsTest, TheOfflineConsolesSessionHandleCloses) {
  Stub(addr::Voice_DestroyEngine);
  PutU32(ls::kRequest + 32, addr::Lobby_NullCallback);
  ctx().r3.u64 = 0x3F;
  ctx().r9.u64 = 0;
  ctx().r10.u64 = ls::kSession;
  ctx().r7.u64 = 0;
  ctx().r8.u64 = 0;
  CallGuest(addr::XSessionCreate);
  const uint32_t handle = U32(ls::kSession);
  ASSERT_NE(handle, 0x55u);
  ASSERT_NE(handle, 0u);
  Run(addr::Lobby_FinishState14);
  EXPECT_EQ(U32(ls::kSession), 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::Console_CloseHandle, {handle}), 0u);  // closed already
}

}  // namespace lobby_requests_test
