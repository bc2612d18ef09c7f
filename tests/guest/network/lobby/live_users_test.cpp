// The lobby's following of the console's users: sign-in changes, the Live connection status, the gamer card,
// user properties, the accepted invite, mute lists, the voice questions, and the local users' ids and slot.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;

// Sets the lobby's user words and the console's answers, calls one guest routine at a time and
// checks the result, the packets sent, the requests queued and the events posted. Much of the
// behaviour hangs on a few shared values: flag 0x01 for being in a session, the masks of present
// and Live users with one bit per user, and the current user index, where 0xFFFFFFFF means none.
// The fixture answers the console and record lookups with ids from different ranges, so a test can
// tell which source a routine used. The invite tests add a stub that fills in the invite's
// details.
constexpr uint32_t kLiveStatus = 0x847D49A4u, kCurrentUser = 0x847D49ACu, kKnown = 0x847D49F0u, kPresent = 0x847F8B4Cu,
                   kLive = 0x847F8B54u, kVoiceSwitch = 0x847D8D5Cu, kPending = 0x847F6DF8u, kFromGame = 0x847F6DFCu,
                   kInviteUser = 0x847F6E00u, kInviteSession = 0x847F6E04u, kTable = 0x847D90E0u,
                   kSessionId = 0x847D8DCCu;
constexpr uint32_t kWord = 0x41000000u, kProperty = 0x41000100u, kPlayer = 0x41000200u, kIds = 0x41000300u,
                   kCount = 0x41000400u;

// Records lie 0x100 bytes apart, with the slot in the first byte and the id at +8.
uint32_t Record(uint32_t u) { return 0x41300000u + 0x100 * u; }
// The id a user's record holds. The console stub answers 0x900 + u in the low part where this
// gives 0x100 + u, which tells a remembered id from a freshly asked one.
uint64_t Xuid(uint32_t u) { return 0x0009000000000100ull + u; }

// Keeps the lobby flags and the console's sign-in state as plain members, so a test sets bits
// instead of preparing console structures. Packets and request blocks are copied as they are sent,
// for comparison afterwards.
class LiveUsersTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    Stub(addr::Lobby_TestFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
    Stub(addr::Lobby_ClearFlag, [this](vela::PPCContext& c, uint8_t*) { flags_ &= ~c.r3.u32; });
    Stub(addr::Lobby_PostEvent);
    Stub(addr::LocalUser_GetRecord,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 < 4 ? Record(c.r3.u32) : 0; });
    for (uint32_t u = 0; u < 4; ++u) PutU64(Record(u) + 8, Xuid(u));
    Stub(addr::Console_XamUserGetSigninState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_ >> c.r3.u32 & 1; });
    Stub(addr::Console_XamUserGetXUID, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store64(b, c.r4.u32, 0x0009000000000900ull + c.r3.u32);
      c.r3.u64 = 0;
    });
    // The flags word at +8 of the sign-in info tells a guest account, 0x2, from an ordinary one,
    // 0x1.
    Stub(addr::Console_XamUserGetSigninInfo, [this](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r5.u32 + 8, guest_ >> c.r3.u32 & 1 ? 0x2 : 0x1);
      c.r3.u64 = 0;
    });
    Stub(addr::LobbyMsg_PutTag, [this](vela::PPCContext& c, uint8_t*) { tags_.push_back(c.r4.u32); });
    // Keeps the first word of each block, enough for the one-word user index the sign-in request
    // carries.
    Stub(addr::LobbyMsg_PutBlob, [this](vela::PPCContext& c, uint8_t*) { blobs_.push_back(U32(c.r4.u32)); });
    Stub(addr::NetConnPool_SendAll,
         [this](vela::PPCContext& c, uint8_t*) { sent_.push_back(Bytes(c.r4.u32, c.r5.u32)); });
    // Mirrors the rule the routines rely on: a player is valid when its address is not null and
    // its slot byte is below 8.
    Stub(addr::LobbyPlayer_IsValid,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 && U8(c.r3.u32) < 8; });
  }
  // Puts the arguments in r3 upwards and returns the low 32 bits of r3. Results such as -1
  // therefore need a cast to int32_t before they are compared.
  uint32_t Call(uint32_t routine, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  uint32_t flags_ = 0, signed_in_ = 0, guest_ = 0;
  std::vector<uint32_t> tags_, blobs_;
  std::vector<std::vector<uint8_t>> sent_;
};

TEST_F(LiveUsersTest, TheConnectionStatusBecomesTheLobbysErrorCode) {
  struct Case {
    uint32_t status;
    uint32_t result;
    int32_t reported, quiet;
    bool event;
  };
  // Each row gives the code written when reporting and the one written when quiet. Quiet calls
  // write 0 except for 0x80151002, which gives -1988 both ways. The routine's own result does not
  // depend on the report argument.
  const Case cases[] = {
      {0, 0, 0, 0, false},
      {0x001510F1u, 1, -1999, 0, true},
      {0x80151000u, 1, -1989, 0, true},
      {0x80151001u, 1, -1994, 0, false},
      {0x80151003u, 1, -1994, 0, false},
      {0x80151002u, 1, -1988, -1988, false},
      {0x80151005u, 1, -1990, 0, true},
      {0x80151006u, 1, -1991, 0, false},
      {0x12345678u, 1, -1987, 0, true},
  };
  for (const Case& c : cases) {
    for (const bool report : {true, false}) {
      ClearCalls();
      PutU32(kLiveStatus, c.status);
      // A value no case expects, so a status that writes 0 differs from one that leaves the word
      // alone.
      PutU32(kWord, 0xAAAA);
      // The bit above the low byte is set in both calls, so 0x100 must count as false: the flag is
      // a byte, and the rest of the register is to be ignored.
      EXPECT_EQ(Call(addr::Live_CheckConnectionStatus, {kWord, 0, report ? 0x101u : 0x100u}), c.result)
          << std::hex << c.status;
      EXPECT_EQ(int32_t(U32(kWord)), report ? c.reported : c.quiet) << std::hex << c.status << " " << report;
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent).size(), report && c.event ? 1u : 0u) << std::hex << c.status;
      if (report && c.event) EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 28u);
    }
  }
  // Status 0x001510F0 is a success that also clears flag 0x40. Starting from 0x41 shows that the
  // session bit 0x01 survives.
  flags_ = 0x41;
  PutU32(kLiveStatus, 0x001510F0u);
  EXPECT_EQ(Call(addr::Live_CheckConnectionStatus, {kWord, 0, 0}), 0u);
  EXPECT_EQ(flags_, 0x01u);
}

TEST_F(LiveUsersTest, ASignInReadsTheUsersAchievementsAndTellsTheSession) {
  flags_ = 0x01;
  PutU32(kVoiceSwitch, 1);
  // A change is a difference between the console's sign-in bits and the present mask: 0101 against
  // 0001 leaves user 2, so one request is queued and one packet sent.
  signed_in_ = 0b0101;
  PutU32(kPresent, 0b0001);  // user 2 signed in since
  PutU8(kKnown + 0, 1);
  Call(addr::Live_PollSigninChanges, {});
  EXPECT_EQ(tags_, (std::vector<uint32_t>{22}));
  EXPECT_EQ(blobs_, (std::vector<uint32_t>{2}));
  ASSERT_EQ(sent_.size(), 1u);
  const auto& p = sent_[0];
  ASSERT_EQ(p.size(), 38u);
  EXPECT_EQ(p[0], 16);
  uint64_t x = 0;
  // The packet holds the id big-endian in bytes 1 to 8. It is the console's answer, 0x900 + 2, and
  // not the one in the user's record.
  for (int i = 0; i < 8; ++i) x = x << 8 | p[1 + i];
  EXPECT_EQ(x, 0x0009000000000902ull);
  EXPECT_EQ(p[33], 1);
  // The packet's last word is 0 for a sign-in and 1 for a sign-out.
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 34, p.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(CallsTo(addr::NetConnPool_SendAll)[0].r3(), kTable);
  EXPECT_EQ(CallsTo(addr::NetConnPool_SendAll)[0].r6(), 1u);
  EXPECT_EQ(U32(kPresent), 0b0001u);  // left to the local user refresh
}

TEST_F(LiveUsersTest, ASignOutForgetsTheAchievementsAndRemovesTheTalker) {
  flags_ = 0x01;
  PutU32(kVoiceSwitch, 1);
  // User 3 is marked present while the console reports nobody signed in, which makes this a
  // sign-out.
  PutU32(kPresent, 0b1000);
  PutU8(kKnown + 3, 1);
  Call(addr::Live_PollSigninChanges, {});
  EXPECT_EQ(U8(kKnown + 3), 0u);
  EXPECT_TRUE(tags_.empty());
  ASSERT_EQ(sent_.size(), 1u);
  uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | sent_[0][1 + i];
  // The id comes from the user's record here, not from the console, whose stub would have given
  // 0x903 in the low part.
  EXPECT_EQ(x, Xuid(3));
  EXPECT_EQ(sent_[0][37], 1);
}

TEST_F(LiveUsersTest, AGuestAccountIsNotReadAndOutsideASessionNothingIsSent) {
  // User 1 has signed in, but as a guest, so no achievements request is queued. Flag 0x01 is clear
  // as well, which is why no packet goes out.
  signed_in_ = 0b0010;
  guest_ = 0b0010;
  Call(addr::Live_PollSigninChanges, {});
  EXPECT_TRUE(tags_.empty());
  EXPECT_TRUE(sent_.empty());
  // Sign-in state and present bit that agree change nothing.
  PutU32(kPresent, 0b0010);
  guest_ = 0;
  ClearCalls();
  Call(addr::Live_PollSigninChanges, {});
  // All four users are asked for their sign-in state, while the fuller sign-in info is fetched
  // after a change and so not at all here.
  EXPECT_EQ(CallsTo(addr::Console_XamUserGetSigninState).size(), 4u);
  EXPECT_TRUE(CallsTo(addr::Console_XamUserGetSigninInfo).empty());
}

TEST_F(LiveUsersTest, TheGamerCardOpensForThePlayerOrTheCurrentUser) {
  Stub(addr::Console_XamShowGamerCardUI);
  PutU32(kCurrentUser, 1);
  EXPECT_EQ(Call(addr::Live_ShowGamerCard, {0x0009000012345678ull}), 0u);
  EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI).at(0).r[1], 0x0009000012345678ull);
  // An id of 0 means the current user, whose index is passed on together with the id from the
  // record.
  EXPECT_EQ(Call(addr::Live_ShowGamerCard, {0}), 0u);
  EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI).at(1).r3(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI).at(1).r[1], Xuid(1));
  PutU32(kCurrentUser, 0xFFFFFFFFu);
  // With no current user the routine answers 8 and opens nothing; the call count stays at 2.
  EXPECT_EQ(Call(addr::Live_ShowGamerCard, {0}), 8u);
  EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI).size(), 2u);
}

TEST_F(LiveUsersTest, AUserPropertyPassesItsValueBySizeAndType) {
  Stub(addr::Console_XUserSetProperty);
  struct Case {
    uint8_t type;
    uint32_t size, data;
  };
  PutU32(kProperty + 20, 0x41000800u);
  // Types 1 and 5 pass four bytes held at +16, types 2 and 3 eight bytes there. Types 4 and 6 pass
  // the address stored at +20 instead of the field's own. Types 7 and 0 make no call, which the
  // table writes as size 0.
  for (const Case& c :
       {Case{1, 4, kProperty + 16}, Case{5, 4, kProperty + 16}, Case{2, 8, kProperty + 16}, Case{3, 8, kProperty + 16},
        Case{4, 4, 0x41000800u}, Case{6, 4, 0x41000800u}, Case{7, 0, 0}, Case{0, 0, 0}}) {
    ClearCalls();
    PutU32(kProperty, 0x10000005u);
    PutU8(kProperty + 8, c.type);
    Call(addr::Live_SetUserProperty, {2, kProperty});
    const auto calls = CallsTo(addr::Console_XUserSetProperty);
    ASSERT_EQ(calls.size(), c.size != 0 ? 1u : 0u) << int(c.type);
    if (c.size == 0) continue;
    EXPECT_EQ(calls[0].r3(), 2u);
    EXPECT_EQ(calls[0].r4(), 0x10000005u);
    EXPECT_EQ(calls[0].r5(), c.size);
    EXPECT_EQ(calls[0].r6(), c.data);
  }
  PutU8(kProperty + 8, 4);
  // A type that refers to its data by address is dropped when that address is null.
  PutU32(kProperty + 20, 0);
  ClearCalls();
  Call(addr::Live_SetUserProperty, {2, kProperty});
  EXPECT_TRUE(CallsTo(addr::Console_XUserSetProperty).empty());
}

TEST_F(LiveUsersTest, TheAcceptedInviteIsKeptUntilTakenOrDropped) {
  // Answers from the pending word itself, so dropping the invite changes the next answer with no
  // further setup.
  Stub(addr::Lobby_IsStarted, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(kPending) != 0; });
  PutU32(kInviteUser, 2);
  // The user word already holds 2, but without a pending invite it is stale and the answer is -1.
  EXPECT_EQ(int32_t(Call(addr::Lobby_GetWord6E00, {})), -1);
  PutU32(kPending, 1);
  EXPECT_EQ(Call(addr::Lobby_GetWord6E00, {}), 2u);
  EXPECT_EQ(Call(addr::Lobby_DiscardAcceptedInvite, {}), 0u);
  EXPECT_EQ(U32(kPending), 0u);
  // The second drop finds nothing pending and answers 8 where the first gave 0.
  EXPECT_EQ(Call(addr::Lobby_DiscardAcceptedInvite, {}), 8u);
}

class InviteTest : public LiveUsersTest {
 protected:
  void SetUp() override {
    LiveUsersTest::SetUp();
    // Fills the info block whatever the answer is: the inviter's id at +8, 60 bytes of session
    // data from +20 and a word at +80. Beyond the session id each byte holds its own offset, so a
    // short or shifted copy shows.
    Stub(addr::Console_XInviteGetAcceptedInfo, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t info = c.r4.u32;
      vela::Store64(b, info + 8, inviter_);
      vela::Store64(b, info + 20, 0x1111222233334444ull);
      for (uint32_t i = 8; i < 60; ++i) vela::Store8(b, info + 20 + i, uint8_t(i));
      vela::Store32(b, info + 80, 1);
      c.r3.u64 = answer_;
    });
  }
  uint64_t inviter_ = 0x0009000055550000ull;
  uint32_t answer_ = 0;
};

TEST_F(InviteTest, AnInviteFromAnotherConsoleIsKept) {
  Call(addr::Lobby_OnInviteAccepted, {3});
  EXPECT_EQ(U32(kInviteUser), 3u);
  EXPECT_EQ(U32(kPending), 1u);
  EXPECT_EQ(U64(kInviteSession), 0x1111222233334444ull);
  // Offset 59 is the last of the 60 session bytes, so this value shows that the copy went to the
  // end.
  EXPECT_EQ(U8(kInviteSession + 59), 59u);
  EXPECT_EQ(U32(kFromGame), 1u);
  EXPECT_EQ(CallsTo(addr::Console_XInviteGetAcceptedInfo).at(0).r3(), 3u);
}

TEST_F(InviteTest, AnInviteFromThisConsoleOrIntoTheOwnSessionIsNotKept) {
  signed_in_ = 0b0110;
  // User 2 is signed in on this console, so the invite comes from a local user. It is refused with
  // event 14.
  inviter_ = 0x0009000000000902ull;  // user 2's id
  Call(addr::Lobby_OnInviteAccepted, {0});
  EXPECT_EQ(U32(kPending), 0u);
  ASSERT_EQ(CallsTo(addr::Lobby_PostEvent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 14u);
  // With a foreign inviter again, the session decides: its id equals the one the lobby is in. This
  // refusal is silent, and the event count stays at 1.
  inviter_ = 0x0009000055550000ull;
  flags_ = 0x01;
  PutU64(kSessionId, 0x1111222233334444ull);
  Call(addr::Lobby_OnInviteAccepted, {0});
  EXPECT_EQ(U32(kPending), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent).size(), 1u);
  // A failed call keeps no invite either, yet the user word has already been written. The pending
  // word is what tells whether that user means anything.
  answer_ = 1;
  flags_ = 0;
  Call(addr::Lobby_OnInviteAccepted, {1});
  EXPECT_EQ(U32(kPending), 0u);
  EXPECT_EQ(U32(kInviteUser), 1u);
}

TEST_F(LiveUsersTest, TheMuteListsOfTheUsersOnLiveGoToEveryConsole) {
  // Gives each user one muted id that ends in the user's index, so the lists in the packet can be
  // matched to their owners.
  Stub(addr::RemoteTalker_CollectFor, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store64(b, c.r4.u32, 0x0009000000007700ull + c.r3.u32);
    vela::Store8(b, c.r5.u32, 1);
  });
  Call(addr::Lobby_SendMuteLists, {});
  EXPECT_TRUE(sent_.empty());  // no session
  flags_ = 0x01;
  // Users count when both masks have their bit: 1011 and 1110 give 1010, users 1 and 3.
  PutU32(kPresent, 0b1011);
  PutU32(kLive, 0b1110);
  Call(addr::Lobby_SendMuteLists, {});
  ASSERT_EQ(sent_.size(), 1u);
  const auto& p = sent_[0];
  // The size is fixed: a 2-byte head, 4 counts, 4 ids of 8 bytes from offset 6 and 4 lists of 64
  // bytes from offset 38, so 38 + 256 = 294. Users fill the entries from the front, which puts
  // user 3 in the second one.
  ASSERT_EQ(p.size(), 294u);
  EXPECT_EQ(p[0], 18);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], 1);
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(p[6 + 7], 0x01);   // user 1's id, last byte
  EXPECT_EQ(p[14 + 7], 0x03);  // user 3's id
  EXPECT_EQ(p[38 + 7], 0x01);
  EXPECT_EQ(p[38 + 64 + 7], 0x03);
  const auto collect = CallsTo(addr::RemoteTalker_CollectFor);
  ASSERT_EQ(collect.size(), 2u);
  // Nobody in both masks: the packet still goes, with no user.
  PutU32(kLive, 0);
  sent_.clear();
  Call(addr::Lobby_SendMuteLists, {});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][1], 0);
}

TEST_F(LiveUsersTest, TheVoiceQuestionsNeedASessionAndACurrentUser) {
  Stub(addr::Talker_IsTalking, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::Talker_IsMutedByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::Talker_SetLocalVoice);
  PutU8(kPlayer, 2);
  PutU64(kPlayer + 8, 0x0009000000004242ull);
  PutU32(kCurrentUser, 1);
  // The player and the current user are valid here, so the missing session alone makes the answer
  // 0. The later steps take away the current user and then the player's valid slot in the same
  // way.
  EXPECT_EQ(Call(addr::LobbyPlayer_IsTalking, {kPlayer}), 0u);
  flags_ = 0x01;
  EXPECT_EQ(Call(addr::LobbyPlayer_IsTalking, {kPlayer}), 1u);
  EXPECT_EQ(CallsTo(addr::Talker_IsTalking).at(0).r3(), 1u);
  EXPECT_EQ(CallsTo(addr::Talker_IsTalking).at(0).r[1], 0x0009000000004242ull);
  EXPECT_EQ(Call(addr::LobbyPlayer_IsMuted, {kPlayer}), 1u);
  Call(addr::Lobby_SetLocalVoiceActive, {1});
  EXPECT_EQ(CallsTo(addr::Talker_SetLocalVoice).at(0).r4(), 1u);
  PutU32(kCurrentUser, 0xFFFFFFFFu);
  EXPECT_EQ(Call(addr::LobbyPlayer_IsTalking, {kPlayer}), 0u);
  EXPECT_EQ(Call(addr::LobbyPlayer_IsMuted, {kPlayer}), 0u);
  Call(addr::Lobby_SetLocalVoiceActive, {1});
  // Still the one call from before: without a current user the local voice request is dropped.
  EXPECT_EQ(CallsTo(addr::Talker_SetLocalVoice).size(), 1u);
  PutU32(kCurrentUser, 1);
  PutU8(kPlayer, 9);
  EXPECT_EQ(Call(addr::LobbyPlayer_IsTalking, {kPlayer}), 0u);
}

TEST_F(LiveUsersTest, TheLocalUsersIdsAndTheCurrentUsersSlot) {
  PutU32(kPresent, 0b1101);
  PutU32(kLive, 0b0100);
  // A last argument of 0 collects the present users and 1 those who are also on Live. The ids are
  // packed without gaps, so with users 0, 2 and 3 present, user 3's id is third, at +16.
  Call(addr::LocalUser_CollectXuids, {kIds, kCount, 0});
  EXPECT_EQ(U8(kCount), 3u);
  EXPECT_EQ(U64(kIds), Xuid(0));
  EXPECT_EQ(U64(kIds + 16), Xuid(3));
  Call(addr::LocalUser_CollectXuids, {kIds, kCount, 1});
  EXPECT_EQ(U8(kCount), 1u);
  EXPECT_EQ(U64(kIds), Xuid(2));
  PutU32(kLive, 0);
  const auto before = Snapshot();
  Call(addr::LocalUser_CollectXuids, {kIds, kCount, 1});
  EXPECT_EQ(U8(kCount), 0u);
  // With nobody to collect, the count byte is the one thing written outside the stack, and ids
  // left from an earlier call stay in the buffer. Callers must go by the count.
  EXPECT_TRUE(before.ChangesOutside({{kCount, 1}, {kStackTop - 0x1000, 0x1000}}).empty());

  PutU8(Record(2), 5);
  PutU32(kCurrentUser, 2);
  EXPECT_EQ(Call(addr::Lobby_LocalUserSlot, {}), 5u);
  // The slot byte is read as signed, so 0xFF comes back as -1 and not as 255.
  PutU8(Record(2), 0xFF);
  EXPECT_EQ(int32_t(Call(addr::Lobby_LocalUserSlot, {})), -1);
  PutU32(kCurrentUser, 0xFFFFFFFFu);
  EXPECT_EQ(int64_t(ctx().r3.u64), -1);
}

}  // namespace
