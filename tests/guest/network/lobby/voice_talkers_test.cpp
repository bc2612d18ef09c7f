// The voice chat talkers: the table, the engine set-up, mute lists, the questions of the user interface, the
// voice exchange between consoles, the profile's voice options and the privilege check.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/console/live/routines.h"
#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;

// The blocks from kTable on are adjacent: 32 entries of 40 bytes end at kReceive, and its 1024
// bytes end at kRegistered. Writing past either one would damage the next.
constexpr uint32_t kTable = 0x847F9000u, kLocalVoice = 0x847F8FFCu, kRegistered = 0x847F9900u,
                   kEngineWord = 0x847F9904u, kTimer = 0x847F9908u, kReceive = 0x847F9500u, kPresent = 0x847F8B4Cu,
                   kLive = 0x847F8B54u, kTransportWord = 0x847D2408u, kModeList = 0x821500F0u, kHold = 0x8200D9C8u,
                   kOptionsSize = 0x847F8F90u, kOptions = 0x847F8B90u;
// The synthetic engine object, its table of operations and the routines that stand in for them.
constexpr uint32_t kEngine = 0x41100000u, kOps = 0x41100100u, kOpCode = 0x82300000u;
// Guest memory for the tests' own arguments: kOut takes outgoing voice, kSizeWord its size, kIds
// lists of talker ids and kCount a capacity byte.
constexpr uint32_t kOut = 0x41200000u, kSizeWord = 0x41200400u, kIds = 0x41200500u, kCount = 0x41200600u;
// Ids of remote talkers, chosen apart from the local users' ids, which end in 100 to 103.
constexpr uint64_t kA = 0x0009000000000A01ull, kB = 0x0009000000000B02ull, kC = 0x0009000000000C03ull;

// An entry has the slot at +0, the id at +8, the talking timer at +16 and four mute words from
// +20, one per local user. In a mute word bit 1 is the user's own mute and bit 2 the mute from the
// other side. User 2's word is thus at Entry(i) + 28.
uint32_t Entry(uint32_t i) { return kTable + 40 * i; }

// Runs the voice routines against a synthetic engine whose operations are stubs, recognised by
// their offset in the operations table. Tests lay talkers and flags straight into guest memory,
// call a routine, then check both the memory and the recorded engine calls. WithEngine has to come
// first wherever engine calls are expected, because the engine word starts out empty.
class VoiceTalkersTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    // The value a talker's timer is set to when voice is sent or received; the exchange tests
    // expect exactly 0.5.
    PutFloat(kHold, 0.5f);
    // 0xFFFFFFFF is the slot of an entry that is not a remote talker. Whether an entry is free is
    // decided by its id, which is 0 here.
    for (uint32_t i = 0; i < 32; ++i) PutU32(Entry(i), 0xFFFFFFFFu);
    PutU32(kEngine, kOps);
    // Each operation gets its own address, kOpCode plus its offset, so that calls can be told
    // apart later. Offset 84, for example, is reached at 0x82300054.
    for (uint32_t offset = 4; offset <= 84; offset += 4) {
      PutU32(kOps + offset, kOpCode + offset);
      Stub(kOpCode + offset, [this, offset](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Op(offset, c); });
    }
    // The answer is written through r5, while r3 only reports success. Tests fill muted_ by user
    // and then by id.
    Stub(addr::Console_XUserMuteListQuery, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(c.r5.u32, muted_[c.r3.u32].count(c.r4.u64) ? 1 : 0);
      c.r3.u64 = 0;
    });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41300000u + 0x100 * c.r3.u32; });
    // The records and the XamUserGetXUID stub below must give the same id for a user, since local
    // entries are matched by id; user 1 is 0x0009000000000101 in both.
    for (uint32_t u = 0; u < 4; ++u) PutU64(0x41300008u + 0x100 * u, 0x0009000000000100ull + u);
    Stub(addr::Console_XamUserGetXUID, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store64(b, c.r4.u32, 0x0009000000000100ull + c.r3.u32);
      c.r3.u64 = 0;
    });
    // Time is fixed per call, so the timers run down by a known amount.
    Stub(addr::Timer_ElapsedSeconds, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = elapsed_; });
    Stub(addr::Timer_LapSeconds);
    Stub(addr::NetSideChannel_ReadIncoming, [this](vela::PPCContext& c, uint8_t*) {
      // Never copies more than the caller's buffer takes.
      const uint32_t n = uint32_t(std::min<size_t>(incoming_.size(), c.r5.u32));
      PutBytes(c.r4.u32, std::vector<uint8_t>(incoming_.begin(), incoming_.begin() + n));
      // With reported_ set, the stub claims a size that differs from what it delivered.
      c.r3.u64 = reported_ != 0 ? reported_ : n;
    });
  }
  // What the synthetic engine answers per operation.
  uint64_t Op(uint32_t offset, vela::PPCContext& c) {
    // The mask of users with voice waiting. A leading 1 is used up by the poll, but a 0 stays in
    // front and keeps answering 0. With {1, 1, 0} and user 1 the polls give 2, 2, 0, which ends
    // the caller's loop.
    if (offset == 72)
      return ready_.empty() ? 0 : (ready_.front() & 1 ? ready_.erase(ready_.begin()), 1u << ready_user_ : 0);
    // Hands over recorded voice: the word at r6 holds the room on entry and the size on return,
    // and the data is 0x40, 0x41 and so on.
    if (offset == 76) {
      const uint32_t n = std::min<uint32_t>(U32(c.r6.u32), voice_size_);
      PutU32(c.r6.u32, n);
      for (uint32_t i = 0; i < n; ++i) PutU8(c.r5.u32 + i, uint8_t(0x40 + i));
      return 0;
    }
    // Widened with its sign, so that -1 is negative in the full 64-bit register as well.
    if (offset == 32) return uint64_t(int64_t(register_answer_));
    return 0;
  }
  void WithEngine() { PutU32(kEngineWord, kEngine); }
  // In a recorded call r[0] is r3, so the first argument after the engine object is r[1].
  std::vector<pugil::testing::StubCall> EngineCalls(uint32_t offset) const { return CallsTo(kOpCode + offset); }
  // Arguments go into r3 upwards as 64-bit values, which lets an id fit in one register. The
  // result is cut to 32 bits; where the sign of the whole register matters, tests read ctx().r3
  // themselves.
  uint32_t Call(uint32_t routine, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // A remote talker in entry i.
  void Remote(uint32_t i, uint64_t id, uint32_t slot) {
    PutU32(Entry(i), slot);
    PutU64(Entry(i) + 8, id);
  }

  // User, then talker id; an entry present here counts as muted whatever its value.
  std::map<uint32_t, std::map<uint64_t, int>> muted_;
  std::vector<int> ready_;  // one answer of the ready mask per poll: 1 = ready
  // voice_size_ is the number of bytes the engine hands over at a time, unless the room given is
  // smaller.
  uint32_t ready_user_ = 0, voice_size_ = 20;
  // Answer to the registration of a local user; a negative value is a refusal.
  int32_t register_answer_ = 0;
  double elapsed_ = 0.1;
  std::vector<uint8_t> incoming_;
  // 0 means that the true number of delivered bytes is reported.
  uint32_t reported_ = 0;
};

TEST_F(VoiceTalkersTest, TheTableFindsReservesAndRunsOut) {
  Remote(3, kA, 1);
  EXPECT_EQ(Call(addr::RemoteTalker_Find, {kA}), Entry(3));
  EXPECT_EQ(Call(addr::RemoteTalker_Find, {kB}), 0u);
  // Stale contents from an earlier talker: Reserve must clear bits 1 and 2 and the timer, and
  // leave the other bits at 0xF0.
  PutU32(Entry(0) + 20, 0xF3);
  PutFloat(Entry(0) + 16, 2.0f);
  EXPECT_EQ(Call(addr::RemoteTalker_Reserve, {}), Entry(0));
  EXPECT_EQ(U32(Entry(0)), 0xFFFFFFFFu);
  EXPECT_EQ(U32(Entry(0) + 20), 0xF0u);  // only the two mute bits are cleared
  EXPECT_EQ(Float(Entry(0) + 16), 0.0f);
  // Only the ids are filled in, and nearly all slots still read 0xFFFFFFFF. Reserve finds no room
  // all the same, so it is the id that marks an entry as taken.
  for (uint32_t i = 0; i < 32; ++i) PutU64(Entry(i) + 8, 0x1000 + i);
  EXPECT_EQ(Call(addr::RemoteTalker_Reserve, {}), 0u);
}

TEST_F(VoiceTalkersTest, TheEngineIsCreatedWithItsStartParametersAndReleasedOnce) {
  Stub(addr::Console_XHVCreateEngine, [](vela::PPCContext& c, uint8_t* b) {
    // The parameters as the engine sees them.
    EXPECT_EQ(vela::Load32(b, c.r3.u32), 8u);
    EXPECT_EQ(vela::Load32(b, c.r3.u32 + 4), 4u);
    EXPECT_EQ(vela::Load32(b, c.r3.u32 + 8), kModeList);
    EXPECT_EQ(vela::Load32(b, c.r3.u32 + 12), kModeList);
    EXPECT_EQ(vela::Load32(b, c.r3.u32 + 40), 0u);
    EXPECT_EQ(c.r4.u32, 0u);
    vela::Store32(b, c.r5.u32, kEngine);
    c.r3.u64 = 0;
  });
  // Left-overs from an earlier session, so that the checks after the creation show them being
  // wiped.
  Remote(2, kA, 1);
  PutU8(kRegistered + 1, 1);
  EXPECT_EQ(Call(addr::Voice_CreateEngine, {}), 0u);
  EXPECT_EQ(U32(kEngineWord), kEngine);
  EXPECT_EQ(U64(Entry(2) + 8), 0u);  // the table starts empty
  EXPECT_EQ(U8(kRegistered + 1), 0u);
  Call(addr::Voice_DestroyEngine, {});
  EXPECT_EQ(EngineCalls(4).size(), 1u);
  EXPECT_EQ(U32(kEngineWord), 0u);
  // The first call set the engine word to 0, so the second has nothing to release and the count
  // stays at 1.
  Call(addr::Voice_DestroyEngine, {});
  EXPECT_EQ(EngineCalls(4).size(), 1u);
  // A failed creation is passed on as it came.
  Stub(addr::Console_XHVCreateEngine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(-5)); });
  Call(addr::Voice_CreateEngine, {});
  // Read from the whole register, as Call would drop the upper half and with it the sign.
  EXPECT_EQ(int64_t(ctx().r3.u64), -5);
}

TEST_F(VoiceTalkersTest, RemoteTalkersAreRegisteredOnceAndPlayedByEachUsersMuteList) {
  WithEngine();
  // Users 0 and 2 take part, so the new talker gets two mute queries and two playback settings.
  PutU8(kRegistered + 0, 1);
  PutU8(kRegistered + 2, 1);
  muted_[2][kB] = 1;
  PutU64(kIds, kA);
  PutU64(kIds + 8, kB);
  PutU64(kIds + 16, kA);
  Remote(5, kA, 4);  // kA is known already
  Call(addr::Talker_AddRemoteTalkers, {3, kIds, 3});
  const auto registered = EngineCalls(40);
  // Three ids were given, but kA is in the table and is skipped both times, which leaves kB alone.
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].r[1], kB);
  EXPECT_EQ(registered[0].r[2], 0u);
  const auto started = EngineCalls(20);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].r[2], kModeList);
  // The number of modes in the list at kModeList that are started for the talker.
  EXPECT_EQ(started[0].r[3], 1u);
  const uint32_t e = Call(addr::RemoteTalker_Find, {kB});
  // The first entry without an id is taken, although a later one is in use.
  EXPECT_EQ(e, Entry(0));
  EXPECT_EQ(U32(e), 3u);
  EXPECT_EQ(U32(e + 20 + 8), 1u);  // user 2 muted it
  EXPECT_EQ(U32(e + 20), 0u);
  const auto playback = EngineCalls(80);
  ASSERT_EQ(playback.size(), 2u);
  EXPECT_EQ(playback[0].r[2], 0u);
  EXPECT_EQ(playback[0].r[3], 0u);  // user 0: normal
  EXPECT_EQ(playback[1].r[2], 2u);
  EXPECT_EQ(int64_t(playback[1].r[3]), -1);  // user 2: never
  EXPECT_EQ(Call(addr::Talker_IsMutedByUser, {2, kB}), 1u);
  EXPECT_EQ(Call(addr::Talker_IsMutedByUser, {0, kB}), 0u);
  // Users run from 0 to 3, and a user outside that range is answered with 0.
  EXPECT_EQ(Call(addr::Talker_IsMutedByUser, {4, kB}), 0u);
  // A bad slot, count or array adds nothing.
  ClearCalls();
  // Slot 8 is out of range, the second case has no ids, the third no array, and 0xFFFFFFFF is a
  // count of -1 when signed.
  for (const auto& [slot, ids, count] :
       {std::tuple{8u, kIds, 1u}, {0u, kIds, 0u}, {0u, 0u, 1u}, {0u, kIds, 0xFFFFFFFFu}}) {
    Call(addr::Talker_AddRemoteTalkers, {slot, ids, count});
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VoiceTalkersTest, AThirtyThirdTalkerIsRegisteredButNotEntered) {
  WithEngine();
  // Gives all 32 entries an id, so Reserve finds none for the next talker.
  for (uint32_t i = 0; i < 32; ++i) Remote(i, 0x5000 + i, 1);
  PutU64(kIds, kC);
  Call(addr::Talker_AddRemoteTalkers, {2, kIds, 1});
  // The engine is told before the table is searched for room or regardless of it, so the talker
  // exists for the engine but cannot be found here.
  EXPECT_EQ(EngineCalls(40).size(), 1u);
  EXPECT_EQ(Call(addr::RemoteTalker_Find, {kC}), 0u);
}

TEST_F(VoiceTalkersTest, MutingFromTheOtherSideAndClearingIt) {
  WithEngine();
  Remote(1, kA, 2);
  Call(addr::Talker_SetMutedByRemote, {1, kA});
  // User 1's mute word is at +24, and 2 is the bit for the other side's mute.
  EXPECT_EQ(U32(Entry(1) + 24), 2u);
  EXPECT_EQ(int64_t(EngineCalls(80).at(0).r[3]), -1);
  Call(addr::RemoteTalker_Unmute, {1, kA});
  EXPECT_EQ(U32(Entry(1) + 24), 0u);
  // With the mute word back at 0 the talker is played again, at priority 0.
  EXPECT_EQ(EngineCalls(80).at(1).r[3], 0u);
  // Muted by the user too: clearing the other side's mute keeps the talker silent.
  PutU32(Entry(1) + 24, 3);
  Call(addr::RemoteTalker_Unmute, {1, kA});
  EXPECT_EQ(U32(Entry(1) + 24), 1u);
  EXPECT_EQ(int64_t(EngineCalls(80).at(2).r[3]), -1);
  // Users above 3 or unknown ids change nothing.
  ClearCalls();
  const auto before = Snapshot();
  Call(addr::Talker_SetMutedByRemote, {4, kA});
  Call(addr::RemoteTalker_Unmute, {0, kB});
  EXPECT_TRUE(EngineCalls(80).empty());
  // The calls use the guest stack, so its top 0x1000 bytes are left out of the comparison.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(VoiceTalkersTest, TheMutedIdsOfAUserAreCollectedUpToTheCapacity) {
  PutU8(kRegistered + 1, 1);
  Remote(0, kA, 1);
  Remote(1, kB, 1);
  Remote(2, kC, 1);
  Remote(3, 0x77, 0xFFFFFFFFu);  // not active
  // Sets the user's own mute bit for user 1, whose list is collected below, in every entry
  // prepared here.
  for (uint32_t i = 0; i < 4; ++i) PutU32(Entry(i) + 24, 1);
  // The byte is the room in the array on entry and the number of ids written on return, so it has
  // to be set again before each call.
  PutU8(kCount, 2);
  Call(addr::RemoteTalker_CollectFor, {1, kIds, kCount});
  EXPECT_EQ(U8(kCount), 2u);
  EXPECT_EQ(U64(kIds), kA);
  EXPECT_EQ(U64(kIds + 8), kB);
  PutU8(kCount, 8);
  Call(addr::RemoteTalker_CollectFor, {1, kIds, kCount});
  EXPECT_EQ(U8(kCount), 3u);
  PutU8(kCount, 8);
  Call(addr::RemoteTalker_CollectFor, {0, kIds, kCount});  // user 0 takes no part
  EXPECT_EQ(U8(kCount), 0u);
}

TEST_F(VoiceTalkersTest, RemovingTalkersTellsTheEngineAndFreesTheirEntries) {
  WithEngine();
  Remote(0, kA, 1);
  Remote(1, kB, 2);
  Remote(2, kC, 2);
  PutU64(kIds, kA);
  PutU64(kIds + 8, 0x999);
  Call(addr::RemoteTalker_RemoveList, {kIds, 2});
  // The engine is told about both ids, even 0x999, which has no entry in the table.
  EXPECT_EQ(EngineCalls(44).size(), 2u);
  EXPECT_EQ(EngineCalls(44)[1].r[1], 0x999u);
  EXPECT_EQ(U64(Entry(0) + 8), 0u);
  // Both the id and the slot are reset, as Find and Reserve go by the id and other routines by the
  // slot.
  EXPECT_EQ(U32(Entry(0)), 0xFFFFFFFFu);
  // The state is the slot word: entries 1 and 2 hold 2, so two more engine calls follow.
  Call(addr::RemoteTalker_RemoveByState, {2});
  EXPECT_EQ(U64(Entry(1) + 8), 0u);
  EXPECT_EQ(U64(Entry(2) + 8), 0u);
  EXPECT_EQ(EngineCalls(44).size(), 4u);
}

TEST_F(VoiceTalkersTest, TalkingNeedsATimerAboveZeroAndNoMute) {
  Remote(0, kA, 1);
  PutFloat(Entry(0) + 16, 0.25f);
  PutU32(Entry(1), 0xFFFFFFFFu);  // the local user 2's own entry
  PutU64(Entry(1) + 8, 0x0009000000000102ull);
  PutFloat(Entry(1) + 16, 0.25f);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {0, kA}), 1u);
  EXPECT_EQ(Call(addr::RemoteTalker_IsHeard, {0, kA}), 1u);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {4, kA}), 0u);
  EXPECT_EQ(Call(addr::RemoteTalker_IsHeard, {4, kA}), 0u);
  // The other side's mute alone is enough to make the talker count as silent for user 0, with its
  // timer still above zero.
  PutU32(Entry(0) + 20, 2);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {0, kA}), 0u);
  PutU32(Entry(0) + 20, 0);
  PutFloat(Entry(0) + 16, 0.0f);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {0, kA}), 0u);
  // A local talker talks only while its voice is on.
  EXPECT_EQ(Call(addr::Talker_IsTalking, {2, 0x0009000000000102ull}), 0u);
  PutU8(kLocalVoice + 2, 1);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {2, 0x0009000000000102ull}), 1u);
}

TEST_F(VoiceTalkersTest, TheLocalVoiceIsSetOnlyForRegisteredUsers) {
  // Called without Call, because the test depends on what r3 held before: an unregistered user
  // leaves it as it was.
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 7;
  CallGuest(addr::Talker_SetLocalVoice);
  EXPECT_EQ(ctx().r3.u32, 1u);  // r3 unchanged
  EXPECT_EQ(U8(kLocalVoice + 1), 0u);
  PutU8(kRegistered + 1, 1);
  EXPECT_EQ(Call(addr::Talker_SetLocalVoice, {1, 7}), 1u);
  // Any value other than 0 is stored as 1, here from 7.
  EXPECT_EQ(U8(kLocalVoice + 1), 1u);
  EXPECT_EQ(Call(addr::Talker_SetLocalVoice, {1, 0}), 0u);
  EXPECT_EQ(U8(kLocalVoice + 1), 0u);
}

TEST_F(VoiceTalkersTest, LocalTalkersFollowTheSignInMasks) {
  EXPECT_EQ(Call(addr::Talkers_UpdateLocal, {}), 0u);  // no engine: nothing
  WithEngine();
  Remote(4, kA, 1);
  // Users 0 and 1 are present and users 1 and 2 are in the second mask. Only user 1 is in both and
  // gets registered.
  PutU32(kPresent, 0b0011);
  PutU32(kLive, 0b0110);
  PutU8(kRegistered + 2, 1);  // user 2 is no longer present
  EXPECT_EQ(Call(addr::Talkers_UpdateLocal, {}), 1u);
  EXPECT_EQ(U8(kRegistered + 1), 1u);
  EXPECT_EQ(U8(kRegistered + 2), 0u);
  // A local user takes a table entry too, with its own id but the slot 0xFFFFFFFF, which keeps it
  // apart from remote talkers.
  EXPECT_EQ(U32(Entry(0)), 0xFFFFFFFFu);
  EXPECT_EQ(U64(Entry(0) + 8), 0x0009000000000101ull);
  ASSERT_EQ(EngineCalls(32).size(), 1u);
  EXPECT_EQ(EngineCalls(32)[0].r[1], 1u);
  EXPECT_EQ(EngineCalls(12).at(0).r[2], kModeList);
  EXPECT_EQ(EngineCalls(36).at(0).r[1], 2u);
  // The mute lists again for the remote talker, for each user registered then: 1, and 2 before it leaves.
  EXPECT_EQ(CallsTo(addr::Console_XUserMuteListQuery).size(), 2u);
  // The masks are unchanged, so nothing is registered or removed and the result is 0.
  EXPECT_EQ(Call(addr::Talkers_UpdateLocal, {}), 0u);
  // A registration the engine refuses leaves the user unregistered.
  PutU32(kLive, 0b1111);
  // Both masks now share users 0, 1 and 3. User 1 is registered already, so 0 and 3 are the ones
  // tried.
  PutU32(kPresent, 0b1011);
  register_answer_ = -1;
  // The result is 1 although both registrations were refused.
  EXPECT_EQ(Call(addr::Talkers_UpdateLocal, {}), 1u);
  EXPECT_EQ(U8(kRegistered + 0), 0u);
  EXPECT_EQ(U8(kRegistered + 3), 0u);
}

TEST_F(VoiceTalkersTest, TheExchangeSendsChunksOfTheUsersWithVoiceOn) {
  WithEngine();
  PutU8(kRegistered + 1, 1);
  PutU8(kLocalVoice + 1, 1);
  // The user's own entry has to exist, as the sent voice sets the timer found through this id.
  PutU64(Entry(0) + 8, 0x0009000000000101ull);
  ready_user_ = 1;
  ready_ = {1, 1, 0};
  // The room in the output buffer on entry; the routine replaces it with the bytes written.
  PutU32(kSizeWord, 256);
  Call(addr::Voice_Exchange, {kOut, kSizeWord});
  // A chunk is a 16-byte header, with the id at +0 and the data size at +8, followed by the data.
  // Two chunks of 20 bytes make 72, the second starting at 36.
  EXPECT_EQ(U32(kSizeWord), 2u * (16 + 20));
  for (uint32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(U64(kOut + 36 * c), 0x0009000000000101ull);
    EXPECT_EQ(U16(kOut + 36 * c + 8), 20u);
    EXPECT_EQ(U8(kOut + 36 * c + 16), 0x40u);
  }
  const auto takes = EngineCalls(76);
  ASSERT_EQ(takes.size(), 2u);
  // The engine writes directly behind the header of each chunk, so no further copy is needed.
  EXPECT_EQ(takes[0].r[2], kOut + 16);
  EXPECT_EQ(takes[1].r[2], kOut + 36 + 16);
  EXPECT_EQ(Float(Entry(0) + 16), 0.5f);
  EXPECT_EQ(CallsTo(addr::Timer_LapSeconds).at(0).r3(), kTimer);
}

TEST_F(VoiceTalkersTest, VoiceOfAUserWhoseVoiceIsOffIsDropped) {
  WithEngine();
  PutU8(kRegistered + 0, 1);
  ready_user_ = 0;
  ready_ = {1, 0};
  PutU32(kSizeWord, 256);
  Call(addr::Voice_Exchange, {kOut, kSizeWord});
  EXPECT_EQ(U32(kSizeWord), 0u);
  ASSERT_EQ(EngineCalls(76).size(), 1u);
  // The voice is still taken from the engine, but into a buffer of the lobby's own instead of the
  // caller's, and the reported size stays 0.
  EXPECT_EQ(EngineCalls(76)[0].r[2], 0x847F8F98u);
  EXPECT_EQ(Call(addr::Talker_IsTalking, {0, 0x0009000000000100ull}), 0u);
}

TEST_F(VoiceTalkersTest, WithoutAnOutputBufferTimersRunDownAndVoiceIsStillReceived) {
  WithEngine();
  PutU32(kTransportWord, 0x41500000u);
  Remote(0, kA, 1);
  // 0.1 seconds would leave 0.2 of this timer; the voice received in the same call raises it to
  // 0.5 again.
  PutFloat(Entry(0) + 16, 0.3f);
  Remote(1, kB, 1);
  elapsed_ = 0.1;
  // Two chunks: 3 bytes from kB, then 2 bytes from kA.
  auto chunk = [](uint64_t id, std::vector<uint8_t> data) {
    std::vector<uint8_t> c(16, 0);
    // The id is laid out in big-endian order, highest byte first, as the guest reads it.
    for (int i = 0; i < 8; ++i) c[i] = uint8_t(id >> (56 - 8 * i));
    c[8] = uint8_t(data.size() >> 8);
    c[9] = uint8_t(data.size());
    c.insert(c.end(), data.begin(), data.end());
    return c;
  };
  incoming_ = chunk(kB, {1, 2, 3});
  const auto second = chunk(kA, {9, 8});
  incoming_.insert(incoming_.end(), second.begin(), second.end());
  Call(addr::Voice_Exchange, {0, 0});
  EXPECT_EQ(CallsTo(addr::NetSideChannel_ReadIncoming).at(0).r3(), 0x41500000u);
  // The size asked for is that of the receive buffer at kReceive.
  EXPECT_EQ(CallsTo(addr::NetSideChannel_ReadIncoming).at(0).r5(), 1024u);
  const auto submits = EngineCalls(84);
  ASSERT_EQ(submits.size(), 2u);
  EXPECT_EQ(submits[0].r[1], kB);
  EXPECT_EQ(submits[0].r[2], kReceive + 16);
  EXPECT_EQ(submits[1].r[1], kA);
  // The first chunk is 16 + 3 = 19 bytes long, and the next header follows at once without
  // padding.
  EXPECT_EQ(submits[1].r[2], kReceive + 19 + 16);
  EXPECT_EQ(Float(Entry(0) + 16), 0.5f);
  EXPECT_EQ(Float(Entry(1) + 16), 0.5f);
  // With no output buffer the engine is not asked for recorded voice.
  EXPECT_TRUE(EngineCalls(76).empty());
}

TEST_F(VoiceTalkersTest, AChunkRunningPastTheReceivedBytesEndsTheReceive) {
  WithEngine();
  std::vector<uint8_t> c(16 + 4, 0);
  // The low byte of the size at +8. The header fits, but 16 + 40 goes past the 20 bytes received,
  // so nothing is submitted.
  c[9] = 40;  // claims 40 bytes, 4 arrived
  incoming_ = c;
  Call(addr::Voice_Exchange, {0, 0});
  EXPECT_TRUE(EngineCalls(84).empty());
  // A side channel that reports more than the buffer holds is cut to the buffer.
  incoming_.assign(16, 0);
  // 5000 is cut to 1024. The buffer is all zeros by then, so it reads as headers without data, 16
  // bytes apart. 64 would fit, but the last one, ending exactly at the buffer's end, is not
  // submitted, which makes 63.
  reported_ = 5000;
  Call(addr::Voice_Exchange, {0, 0});
  EXPECT_EQ(EngineCalls(84).size(), 63u);
}

TEST_F(VoiceTalkersTest, ThePrivilegeCheckAsksTheConsoleForUsersZeroToThree) {
  // User 1 holds the privilege, user 0 does not, and for user 2 the console call itself fails with
  // 5.
  Stub(addr::Console_XamUserCheckPrivilege, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r5.u32, c.r3.u32 == 1 ? 1 : 0);
    c.r3.u64 = c.r3.u32 == 2 ? 5 : 0;
  });
  EXPECT_EQ(Call(addr::Lobby_CheckPrivilege, {1, 254}), 1u);
  EXPECT_EQ(CallsTo(addr::Console_XamUserCheckPrivilege).at(0).r4(), 254u);
  EXPECT_EQ(Call(addr::Lobby_CheckPrivilege, {0, 254}), 0u);
  EXPECT_EQ(Call(addr::Lobby_CheckPrivilege, {2, 254}), 0u);
  ClearCalls();
  // User 4 is turned down before the console is asked, so no call is recorded.
  EXPECT_EQ(Call(addr::Lobby_CheckPrivilege, {4, 254}), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VoiceTalkersTest, TheVoiceMutedSettingMutesTheUsersOwnRecordAndTheSizeIsAskedOnce) {
  WithEngine();
  // User 1's own id, so the setting read for that user lands in entry 0.
  PutU64(Entry(0) + 8, 0x0009000000000101ull);
  int reads = 0;
  // Captured by reference, so changing it later changes the next answer of the stub.
  uint32_t value = 1;
  Stub(addr::XamUserReadProfileSettings, [&](vela::PPCContext& c, uint8_t* b) {
    ++reads;
    // A size of 0 is the question for the size: the answer is 88 with code 122, the Windows code
    // for a buffer that is too small. 88 is an 8-byte head plus two settings of 40 bytes.
    if (vela::Load32(b, c.r7.u32) == 0) {
      vela::Store32(b, c.r7.u32, 88);
      c.r3.u64 = 122;
      return;
    }
    const uint32_t answer = c.r8.u32;
    vela::Store32(b, answer, 2);
    vela::Store32(b, answer + 4, answer + 8);
    // The settings follow the head, at 8 and 48, each with its id at +16, a type byte at +24 and
    // its value at +32.
    const uint32_t s0 = answer + 8, s1 = answer + 48;
    vela::Store32(b, s0, 1);
    vela::Store32(b, s0 + 16, 0x1004000Cu);
    vela::Store8(b, s0 + 24, 1);
    vela::Store32(b, s0 + 32, value);
    vela::Store32(b, s1, 1);
    vela::Store32(b, s1 + 16, 0x1004000Du);
    vela::Store8(b, s1 + 24, 1);
    c.r3.u64 = 0;
  });
  Call(addr::Lobby_ReadVoiceOptions, {1});
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(U32(kOptionsSize), 88u);
  // The setting is kept as bit 2 in user 1's mute word of that user's own entry.
  EXPECT_EQ(U32(Entry(0) + 24), 2u);
  const auto first = CallsTo(addr::XamUserReadProfileSettings).at(0);
  // The fourth argument, the address of the setting ids, is compared with itself because the test
  // does not fix where the ids lie.
  EXPECT_EQ(std::vector<uint64_t>(first.r, first.r + 7),
            (std::vector<uint64_t>{0, 1, 2, first.r[3], kOptionsSize, kOptions, 0}));
  EXPECT_EQ(U32(first.r3() + 0), 0u);
  value = 0;
  Call(addr::Lobby_ReadVoiceOptions, {1});
  // One more read, not two: the size word still holds 88, so the size is not asked for again.
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(U32(Entry(0) + 24), 0u);
}

}  // namespace
