// The per-frame lobby step by pass (its busy guard, the end-screen test with its hash made once, the session
// entries of either reference, the lobby screen's refresh), the request queue's sweep, and the online
// layer's set-up.
#include "tests/guest/game/match/match_fixture.h"

namespace lobby_step_test {

using namespace match_test;

constexpr uint32_t kBusy = 0x83C2737Cu, kOnline = 0x83C24DBCu, kMarks = 0x83C24DBEu;
constexpr uint32_t kHash = 0x83C27374u, kHashReady = 0x83C27378u, kEndName = 0x820084FCu, kLobbyName = 0x820087CCu;
constexpr uint32_t kApp = 0x83C1A880u, kQueue = 0x83C24F88u, kTasks = 0x83C1E0FCu;

// Fixture for the frame step: screen_ is the id that the current screen reports, and screen_open_
// puts the lobby screen on the stack. Record_GetWord36 really loads from guest memory, so a test
// can build the pointer chain it follows.
class LobbyStepTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    Stub(addr::ScreenStack_Contains, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = screen_open_ && c.r3.u32 == Hash(kLobbyName);
    });
    Answer(addr::Record_GetWord48, screen_);
    Stub(addr::Record_GetWord36, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + 36); });
  }
  // The pass is the second argument and the float goes in f1. Casting through uint32_t
  // zero-extends the pass, so -1 arrives as 0xFFFFFFFF in the low word with the upper half clear.
  void Step(int32_t pass, float f1 = 0.5f) {
    ctx().f1.f64 = f1;
    Run(addr::GameLobby_Update, {0, uint64_t(uint32_t(pass))});
  }
  uint32_t screen_ = 0;
  bool screen_open_ = false;
};

// The exact call list is compared, so a routine that runs in the wrong pass fails as well as a
// missing one. DeferredSend_RunNext closes the list in every row; pass 1 services the lobby even
// offline, and passes 7 and -1 do nothing more although the online byte is set.
TEST_F(LobbyStepTest, EachPassRunsItsOwnGroup) {
  struct Case {
    int32_t pass;
    uint8_t online;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, {addr::DeferredSend_RunNext}},
      {2, 0, {addr::DeferredSend_RunNext}},
      {7, 1, {addr::DeferredSend_RunNext}},
      {-1, 1, {addr::DeferredSend_RunNext}},
      {1, 0, {addr::GameLobby_PumpLobby, addr::LobbyRequestQueue_Sweep, addr::Lobby_Service, addr::DeferredSend_RunNext}},
      {1, 1,
       {addr::GameLobby_PumpLobby, addr::LobbyRequestQueue_Sweep, addr::Lobby_Service, addr::Net_FrameStep,
        addr::DeferredSend_RunNext}},
      {0, 1, {addr::Net_FrameStep, addr::HashName, addr::GameLobby_InLobby, addr::DeferredSend_RunNext}},
  };
  Stub(addr::LobbyRequestQueue_Sweep);
  for (const Case& c : cases) {
    PutU8(kOnline, c.online);
    PutU32(kHashReady, 0);
    Step(c.pass, 0.25f);
    EXPECT_EQ(Targets(Calls()), c.calls) << c.pass << " " << int(c.online);
    // The guard byte must be back at 0 on return, or the next step would be taken for a nested
    // call and skipped.
    EXPECT_EQ(U8(kBusy), 0u);
    EXPECT_EQ(CallsTo(addr::DeferredSend_RunNext)[0].r3(), kTasks);
    if (c.pass == 1) {
      EXPECT_EQ(CallsTo(addr::GameLobby_PumpLobby)[0].r3(), 1u);
      EXPECT_EQ(CallsTo(addr::LobbyRequestQueue_Sweep)[0].r3(), kQueue);
      EXPECT_EQ(CallsTo(addr::LobbyRequestQueue_Sweep)[0].r4(), 0u);
      EXPECT_EQ(CallsTo(addr::Lobby_Service)[0].f[0], 0.25);
    }
    for (const StubCall& n : CallsTo(addr::Net_FrameStep)) EXPECT_EQ(n.r3(), uint32_t(c.pass));
  }
}

TEST_F(LobbyStepTest, ANestedCallChangesNothing) {
  PutU8(kBusy, 1);
  PutU8(kOnline, 1);
  const auto before = Snapshot();
  for (const int32_t pass : {0, 1, 2, 3}) {
    Step(pass);
    EXPECT_TRUE(Calls().empty());
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
  EXPECT_EQ(U8(kBusy), 1u) << "a nested call leaves the byte set";
}

TEST_F(LobbyStepTest, TheEndScreenHashIsMadeOnceAndCanEndTheSession) {
  PutU8(kOnline, 1);
  // Bit 0 alone marks the hash as made: 0xF0 counts as not ready, and the step has to add that bit
  // and keep the others, giving 0xF1. The next step then makes no HashName call.
  PutU32(kHashReady, 0xF0u);
  PutU8(kMarks, 1);
  Step(2);
  EXPECT_EQ(U32(kHash), Hash(kEndName));
  EXPECT_EQ(U32(kHashReady), 0xF1u);
  EXPECT_EQ(U8(kMarks), 0u) << "not in a game session";
  Step(0);
  EXPECT_TRUE(CallsTo(addr::HashName).empty());

  // The end-screen test follows a chain: kApp gives the object, its word at +36 the holder, and
  // the holder's first word the record 0x40800200, whose screen id is compared with the hash.
  constexpr uint32_t kAppObject = 0x40800000u, kHolder = 0x40800100u;
  PutU32(kApp, kAppObject);
  PutU32(kAppObject + 36, kHolder);
  PutU32(kHolder, 0x40800200u);
  // Leaving needs the end screen and flag 0x01, with 0x08 and 0x20 both clear. So 0x03 still
  // leaves, while 0x09 and 0x21 do not.
  struct Case {
    uint32_t screen, flags;
    bool leaves;
  } cases[] = {{Hash(kEndName), 0x01, true},  {Hash(kEndName), 0x03, true}, {Hash(kEndName), 0x09, false},
               {Hash(kEndName), 0x21, false}, {Hash(kEndName), 0x00, false}, {0x1234u, 0x01, false}};
  for (const Case& c : cases) {
    screen_ = c.screen;
    flags_ = c.flags;
    Step(0);
    EXPECT_EQ(CallsTo(addr::GameLobby_LeaveSession).size(), c.leaves ? 1u : 0u) << c.flags;
    EXPECT_EQ(CallsTo(addr::Record_GetWord48)[0].r3(), 0x40800200u);
  }
}

TEST_F(LobbyStepTest, ThePlayerSessionDropsItsInvalidEntriesAndRefreshesTheLobbyScreen) {
  PutU8(kOnline, 1);
  in_lobby_ = 1;
  // Slot 9 is outside the eight lobby slots, so this entry is removed, and so is the null behind
  // it. indexed_ itself does not shrink between steps, which is why each row finds the same two.
  const uint32_t a = AddPlayer(0, 0), gone = AddPlayer(1, 9);
  indexed_ = {a, gone, 0};
  count_ = 3;
  struct Case {
    bool open;
    uint8_t marks;
    uint32_t refresh;
  } cases[] = {{false, 0, 0}, {true, 0, addr::LobbyHud_Reset}, {true, 2, addr::LobbyScreen_Refresh}};
  for (const Case& c : cases) {
    screen_open_ = c.open;
    PutU8(kMarks, c.marks);
    Step(2);
    const auto removed = CallsTo(addr::GameLobby_RemovePlayer);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].r3(), gone);
    EXPECT_EQ(removed[1].r3(), 0u);
    EXPECT_EQ(CallsTo(addr::LobbyHud_Reset).size(), c.refresh == addr::LobbyHud_Reset ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::LobbyScreen_Refresh).size(), c.refresh == addr::LobbyScreen_Refresh ? 1u : 0u);
    EXPECT_EQ(U8(kMarks), c.marks);
    EXPECT_TRUE(CallsTo(addr::SessionRef_UpdateEntry).empty());
  }
}

TEST_F(LobbyStepTest, TheListedSessionRefreshesItsInvalidEntries) {
  PutU8(kOnline, 1);
  PutU32(kListed, 1);
  in_lobby_ = 1;
  screen_open_ = true;
  const uint32_t a = AddPlayer(0, 2), gone = AddPlayer(1, 0xFF);
  // Null and out-of-range entries are updated in place here, where the player session would remove
  // them. The answer 0x101 must be cut to its low byte, so r5 is 1 and not 0x101.
  listed_ = {a, 0, gone};
  forward40_ = 3;
  local_first_ = 0x101;  // only the low byte counts
  Step(0);
  const auto updated = CallsTo(addr::SessionRef_UpdateEntry);
  ASSERT_EQ(updated.size(), 2u);
  EXPECT_EQ(updated[0].r3(), kRefB);
  EXPECT_EQ(updated[0].r4(), 0u);
  EXPECT_EQ(updated[0].r5(), 1u);
  EXPECT_EQ(updated[1].r4(), gone);
  EXPECT_TRUE(CallsTo(addr::GameLobby_RemovePlayer).empty());
  EXPECT_TRUE(CallsTo(addr::LobbyHud_Reset).empty()) << "the listed session has no lobby-screen refresh here";
}

// The busy byte lies where each image keeps it: image B moved the lobby's globals from 0x83C24DE0 on.
TEST_F(LobbyStepTest, TheBusyGuardInEachImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // The address is translated after the scope has picked the image, since the result depends on
    // it. kBusy lies past 0x83C24DE0, so in the moved image it becomes 0x83C2737C + 0x378 =
    // 0x83C276F4.
    PutU8(guest::GA(kBusy), 1);
    const auto before = Snapshot();
    // This call goes straight to the function through GuestTest::Run, so the pass, the stack
    // pointer and an empty call log are prepared by hand.
    ctx().r4.u64 = 0;
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    GuestTest::Run(&guest::GameLobby_Update);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
    PutU8(guest::GA(kBusy), 0);
  }
  {
    pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
    EXPECT_EQ(guest::GA(kBusy), kBusy + 0x378);
  }
}

// The sweep over a synthetic ring of requests (first and last index at queue +4, +8, the entries at +20).
class SweepTest : public MatchTest {
 protected:
  static constexpr uint32_t kRing = kQueue + 4, kEntries = kQueue + 20, kNotReady = 0x82000AA0u;
  static constexpr uint32_t kClock = 0x84817D7Cu, kLimit = 0x83E384A4u;
  void SetUp() override {
    MatchTest::SetUp();
    PutWords(kRing, {0xFFFFFFFFu, 0xFFFFFFFFu, 60, kEntries});
    PutFloat(kNotReady, 0.0f);
    PutFloat(kClock, 100.0f);
    PutFloat(kLimit, 10.0f);
    Stub(addr::LobbyRing_At, [](vela::PPCContext& c, uint8_t* b) {
      const int32_t first = int32_t(vela::Load32(b, c.r3.u32)), last = int32_t(vela::Load32(b, c.r3.u32 + 4));
      const int32_t i = c.r4.s32;
      c.r3.u64 = first >= 0 && i >= first && i <= last ? vela::Load32(b, c.r3.u32 + 12) + 24 * uint32_t(i) : 0;
    });
    // Popping the last request sets both indices back to -1, the mark of an empty ring; a plain
    // first + 1 would leave first past last instead.
    Stub(addr::LobbyRing_PopFront, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t first = vela::Load32(b, c.r3.u32), last = vela::Load32(b, c.r3.u32 + 4);
      if (first == last) {
        vela::Store32(b, c.r3.u32, 0xFFFFFFFFu);
        vela::Store32(b, c.r3.u32 + 4, 0xFFFFFFFFu);
      } else {
        vela::Store32(b, c.r3.u32, first + 1);
      }
    });
  }
  // A request with its stamp, to `player`, of `size` bytes at `data`.
  void Queue(float stamp, uint32_t player, uint8_t keep = 0) {
    const uint32_t i = queued_++;
    const uint32_t e = kEntries + 24 * i;
    PutFloat(e, stamp);
    PutWords(e + 4, {4 + i, 0x41000000u + 0x10 * i, player});
    PutU8(e + 16, keep);
    PutU8(e + 17, uint8_t(i));
    PutU32(kRing, 0);
    PutU32(kRing + 4, i);
  }
  std::vector<uint32_t> Freed() const {
    std::vector<uint32_t> out;
    for (const StubCall& c : CallsTo(addr::Mem_Free)) out.push_back(c.r3());
    return out;
  }
  void Sweep(int32_t budget) { Run(addr::LobbyRequestQueue_Sweep, {kQueue, uint64_t(uint32_t(budget))}); }
  uint32_t queued_ = 0;
};

TEST_F(SweepTest, AnEmptyQueueOrAnUnreadyHeadSendsNothing) {
  Sweep(0);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::LobbyRing_At});
  const uint32_t p = AddPlayer(0, 1);
  // A stamp equal to the value at kNotReady, 0.0 here, blocks the queue: the ready request behind
  // it is not sent either, even with a budget of 5.
  Queue(0.0f, p);   // not ready
  Queue(10.0f, p);  // ready and old
  Sweep(5);
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(Freed().empty());
}

TEST_F(SweepTest, OldRequestsGoOutOldestFirstUntilAYoungOne) {
  const uint32_t p = AddPlayer(0, 1), q = AddPlayer(1, 2);
  // The ages are 50, 20, 10 and 90. The sweep stops at the third because 10 is not above the
  // limit, and the fourth waits behind it although it is the oldest.
  Queue(50.0f, p);
  Queue(80.0f, q);
  Queue(90.0f, p);  // age 10: not older than the limit
  Queue(10.0f, q);
  Sweep(0);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].player, p);
  EXPECT_EQ(sent_[0].bytes.size(), 4u);
  EXPECT_EQ(CallsTo(addr::Lobby_SendToPlayer)[0].r4(), 0x41000000u);
  EXPECT_EQ(sent_[1].player, q);
  EXPECT_EQ(sent_[1].flag_b, 1u);
  EXPECT_EQ(Freed(), (std::vector<uint32_t>{0x41000000u, 0x41000010u}));
  EXPECT_EQ(U32(kRing), 2u) << "the young request stays at the head";
  Sweep(2);
  EXPECT_EQ(sent_.size(), 2u) << "a budget sends the young ones too";
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu);
}

TEST_F(SweepTest, ARequestToAPlayerWhoLeftIsDroppedUnsent) {
  const uint32_t gone = AddPlayer(0, 8);
  // The keep byte is set on both requests, yet it does not save them: slot 8 and a null player
  // count as gone, so the data is freed and the ring emptied.
  Queue(1.0f, gone, 1);
  Queue(1.0f, 0, 1);
  Sweep(0);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(Freed().size(), 2u);
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu);
}

TEST_F(SweepTest, AFailedSendIsKeptOnlyWhenAskedAndWaitsForTheNextSweep) {
  const uint32_t p = AddPlayer(0, 1);
  send_result_ = 8;
  // With sends failing, the first request has no keep byte and is dropped and freed. The second is
  // kept at the head and ends the sweep, so the third is not tried until the next one.
  Queue(1.0f, p, 0);
  Queue(1.0f, p, 1);
  Queue(1.0f, p, 0);
  Sweep(0);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].flag_a, 1u);
  EXPECT_EQ(Freed().size(), 1u) << "the kept request is not freed";
  EXPECT_EQ(U32(kRing), 1u);
  send_result_ = 0;
  Sweep(0);
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu);
}

// The stubs hand out numbered blocks and pictures, so a pointer found in a record tells which
// allocation it was: block n is at 0x41000000 + 16 * n.
class OnlineSetupTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41000000u + 16 * allocs_++; });
    Stub(addr::Texture_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x42000000u + textures_++; });
    Stub(addr::XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_.count(c.r3.u32); });
  }
  uint32_t allocs_ = 0, textures_ = 0;
  std::set<uint32_t> signed_in_;
};

TEST_F(OnlineSetupTest, BringsTheOnlineLayerUpAndMarksItReady) {
  for (uint32_t u = 0; u < 4; ++u) PutU32(0x83C31808u + 48 * u, 0xABCDu);
  PutU32(0x83C235D0u + 4, 0x5555u);
  PutFloat(0x820087C8u, 1.5f);
  PutFloat(0x82004E80u, 2.5f);
  PutFloat(0x82000C3Cu, 4.0f);
  Run(addr::OnlineLobby_Init);
  const auto order = Targets(Calls());
  ASSERT_GE(order.size(), 8u);
  EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 7),
            (std::vector<uint32_t>{addr::TaskList_Init, addr::NetSockets_Startup, addr::NetManager_Create,
                                   addr::Lobby_SetEventHandler, addr::Lobby_Setup, addr::Lobby_SetFrameCallback,
                                   addr::ListTableB_Instance}));
  const StubCall tasks = CallsTo(addr::TaskList_Init)[0];
  EXPECT_EQ(std::vector<uint32_t>({tasks.r3(), tasks.r4(), tasks.r5()}),
            (std::vector<uint32_t>{kTasks, 16, 1200}));
  EXPECT_EQ(CallsTo(addr::NetSockets_Startup)[0].r3(), 0x83C24DE0u);
  const StubCall manager = CallsTo(addr::NetManager_Create)[0];
  EXPECT_EQ(manager.r6(), 0x12C000u);
  EXPECT_EQ(manager.f[0], 1.5);
  EXPECT_EQ(manager.f[1], 2.5);
  EXPECT_EQ(manager.f[3], 4.0);
  EXPECT_EQ(CallsTo(addr::Lobby_SetEventHandler)[0].r3(), addr::GameLobby_OnLobbyEvent);
  EXPECT_EQ(CallsTo(addr::Lobby_SetFrameCallback)[0].r3(), addr::GameFrame_Pump);
  ASSERT_EQ(CallsTo(addr::Texture_Create).size(), 8u) << "only the lobby slots get a picture";
  EXPECT_EQ(CallsTo(addr::Texture_Create)[0].r[5], 0x820087BCu);
  // Ten records take 34 blocks each: the eight lobby slots first, then the two at 0x83C235D0, 608
  // bytes apart. Slot s therefore starts at block 34 * s, and the last pointer of the second extra
  // record is block 339.
  EXPECT_EQ(allocs_, 10u * 34u);
  for (uint32_t s = 0; s < 8; ++s) {
    EXPECT_EQ(U32(SlotRecord(s) + 4), 0x42000000u + s);
    EXPECT_EQ(U32(SlotRecord(s) + 444), 0x41000000u + 16 * 34 * s);
  }
  EXPECT_EQ(U32(0x83C235D0u + 4), 0u);
  EXPECT_EQ(U32(0x83C235D0u + 608 + 444 + 4 * 33), 0x41000000u + 16 * (34 * 10 - 1));
  for (uint32_t u = 0; u < 4; ++u) EXPECT_EQ(U32(0x83C31808u + 48 * u), 0u);
  EXPECT_EQ(U8(kOnline), 1u);
  EXPECT_TRUE(CallsTo(addr::Console_XUserSetContext).empty()) << "nobody signed in";

  // The set-up is run a second time with users 1 and 3 signed in; presence is set for these two in
  // user order, and users 0 and 2 are passed over.
  signed_in_ = {1, 3};
  Run(addr::OnlineLobby_Init);
  const auto presence = CallsTo(addr::Console_XUserSetContext);
  ASSERT_EQ(presence.size(), 2u);
  EXPECT_EQ(presence[0].r3(), 1u);
  EXPECT_EQ(presence[1].r3(), 3u);
  EXPECT_EQ(presence[1].r4(), 0x8001u);
  EXPECT_EQ(presence[1].r5(), 2u);
}

}  // namespace lobby_step_test
