// The offline console's session calls: a call with an overlapped record completes it at once with success and
// answers 997; a call without one answers 0.
#include "guest/console/kernel/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Calls the console's session, arbitration, invite, sign-in and friends routines through their
// guest addresses and checks what each answers when there is no online service. Arguments go
// straight into r3 to r10, and beyond those into stack words above r1; the answer comes back in r3
// and in guest memory. The tests share kRecord, an overlapped record with its result at +0, length
// at +4 and extended error at +24. They seed it with 997, a running request, so a completion shows
// as a change of that word.
constexpr uint32_t kRecord = 0x40003000u;

class SessionCallsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_kernel);
  }
};

TEST_F(SessionCallsTest, EachCallCompletesItsRecordAtOnce) {
  struct Case {
    uint32_t address;
    // The record is not the same argument in each call, so the table names its register: 5 means
    // r5, the third argument, since the first is in r3.
    int record_register;
  };
  const Case cases[] = {{guest::addr::XSessionStart, 5},      {guest::addr::XSessionDelete, 4},
                        {guest::addr::XSessionLeaveLocal, 6}, {guest::addr::XSessionMigrateHost, 6},
                        {guest::addr::XSessionJoinLocal, 7},  {guest::addr::XSessionJoinRemote, 7},
                        {guest::addr::XSessionWriteStats, 7}, {guest::addr::XSessionEnd, 4},
                        {guest::addr::XSessionLeaveRemote, 6}};
  for (const Case& c : cases) {
    // The other argument registers hold a nonzero filler, so the expected zeros cannot be
    // leftovers of cleared registers.
    for (int r = 3; r <= 10; ++r) ctx().gpr(r).u64 = 0x11;
    PutU32(kRecord, 997);
    // Length and extended error start at 9, so the zeros checked below must have been written by
    // the call.
    PutU32(kRecord + 4, 9);
    PutU32(kRecord + 24, 9);
    ctx().gpr(c.record_register).u64 = kRecord;
    const auto before = Snapshot();
    CallGuest(c.address);
    EXPECT_EQ(ctx().r3.u32, 997u);
    EXPECT_EQ(U32(kRecord), 0u);
    EXPECT_EQ(U32(kRecord + 4), 0u);
    EXPECT_EQ(U32(kRecord + 24), 0u);
    // 28 bytes cover the record up to the end of its extended error word, 24 + 4; no other guest
    // memory may change.
    EXPECT_TRUE(before.ChangesOutside({{kRecord, 28}}).empty());
    // Only the record is taken away. r3 still holds 997 from the first call, so the 0 below is the
    // second call's own answer.
    ctx().gpr(c.record_register).u64 = 0;
    CallGuest(c.address);
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
}

}  // namespace

namespace {

TEST_F(SessionCallsTest, TheSearchAsksForItsBufferThenFindsNothing) {
  constexpr uint32_t kSize = 0x40003100u, kResults = 0x40003200u, kArgs = 0x40003400u;
  // The stack arguments start at r1 + 0x54 and lie 8 bytes apart, so moving r1 to kArgs puts the
  // size address, the buffer and the record at +0x54, +0x5C and +0x64.
  ctx().r1.u64 = kArgs;
  PutU32(kArgs + 0x54, kSize);
  PutU32(kArgs + 0x5C, 0);
  PutU32(kArgs + 0x64, 0);
  PutU32(kSize, 0);
  CallGuest(guest::addr::XSessionSearchEx);
  EXPECT_EQ(ctx().r3.u32, 122u);
  // The size asked for is only the header: a count word and a pointer word, 8 bytes. It stays in
  // kSize and lets the second call pass with a real buffer.
  EXPECT_EQ(U32(kSize), 8u);
  PutU32(kArgs + 0x5C, kResults);
  PutU32(kArgs + 0x64, kRecord);
  PutU32(kRecord, 997);
  PutU32(kResults, 0xAAAA);
  CallGuest(guest::addr::XSessionSearchEx);
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(U32(kResults), 0u);
  // Even an empty list gets a pointer just behind its header, here 0x40003200 + 8 = 0x40003208.
  EXPECT_EQ(U32(kResults + 4), kResults + 8);
  EXPECT_EQ(U32(kRecord), 0u);
}

TEST_F(SessionCallsTest, TheNetworkQueriesOfAnOfflineConsole) {
  // No arguments are laid out for these calls; only their answers count. Each expected answer
  // differs from the one before it, so a stale r3 would show.
  CallGuest(guest::addr::XNetQosListen);
  EXPECT_EQ(ctx().r3.u32, 0u);
  CallGuest(guest::addr::XNetQosLookup);
  EXPECT_EQ(ctx().r3.u32, 10050u);
  CallGuest(guest::addr::XNetQosRelease);
  EXPECT_EQ(ctx().r3.u32, 0u);
  CallGuest(guest::addr::Console_NatTypeQuery);
  EXPECT_EQ(ctx().r3.u32, 1u);
}

}  // namespace

namespace {

TEST_F(SessionCallsTest, TheOfflineConsoleMakesASession) {
  constexpr uint32_t kNonce = 0x40003600u, kInfo = 0x40003610u, kHandle = 0x40003650u;
  // The pattern makes the clearing visible: all 60 bytes must come back zero.
  PutBytes(kInfo, std::vector<uint8_t>(60, 0x5A));
  ctx().r3.u64 = 0x3F;
  ctx().r7.u64 = kNonce;
  ctx().r8.u64 = kInfo;
  ctx().r9.u64 = kRecord;
  ctx().r10.u64 = kHandle;
  PutU32(kRecord, 997);
  CallGuest(guest::addr::XSessionCreate);
  EXPECT_EQ(ctx().r3.u32, 997u);
  // Neither 0 nor 0xFFFFFFFF may come back as the handle, so a caller testing for either value
  // sees success.
  EXPECT_NE(U32(kHandle), 0u);
  EXPECT_NE(U32(kHandle), 0xFFFFFFFFu);
  EXPECT_EQ(U64(kNonce), 1u);
  EXPECT_EQ(Bytes(kInfo, 60), std::vector<uint8_t>(60, 0));
  EXPECT_EQ(U32(kRecord), 0u);
  CallGuest(guest::addr::Sdk_SetUserContext);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // The session's handle is one the game's handle close closes, once.
  ctx().r3.u64 = U32(kHandle);
  CallGuest(guest::addr::Console_CloseHandle);
  EXPECT_EQ(ctx().r3.u32, 1u);
  ctx().r3.u64 = U32(kHandle);
  CallGuest(guest::addr::Console_CloseHandle);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // Without a handle word no session object is made; the call still completes.
  ctx().r3.u64 = 0;
  // r7 to r9 are not loaded again, so the test relies on the calls in between keeping them; the
  // record turning to 0 shows that r9 still names it.
  ctx().r10.u64 = 0;
  PutU32(kRecord, 997);
  CallGuest(guest::addr::XSessionCreate);
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(U32(kRecord), 0u);
}

// Arbitration needs the online service: the size is asked first, then the registration fails through its
// record with an empty list of registrants.
TEST_F(SessionCallsTest, ArbitrationIsRefusedThroughTheRecord) {
  constexpr uint32_t kSize = 0x40003800u, kResults = 0x40003810u;
  PutU32(kSize, 0);
  ctx().r6.u64 = kSize;
  // With neither buffer nor record the call can only report the size it needs, directly in r3.
  ctx().r7.u64 = 0;
  ctx().r8.u64 = 0;
  CallGuest(guest::addr::XSessionArbitrationRegister);
  EXPECT_EQ(ctx().r3.u32, 122u);
  EXPECT_EQ(U32(kSize), 8u);
  PutU32(kSize, 4);  // a buffer below the header is a size query too
  ctx().r7.u64 = kResults;
  CallGuest(guest::addr::XSessionArbitrationRegister);
  EXPECT_EQ(ctx().r3.u32, 122u);
  EXPECT_EQ(U32(kSize), 8u);
  PutWords(kResults, {0xAAAA, 0xBBBB});
  // kSize holds 8 again from the second query, so this time the buffer is large enough and the
  // call goes on to its record.
  PutU32(kRecord, 997);
  ctx().r7.u64 = kResults;
  ctx().r8.u64 = kRecord;
  const auto before = Snapshot();
  CallGuest(guest::addr::XSessionArbitrationRegister);
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(U32(kResults), 0u);
  EXPECT_EQ(U32(kResults + 4), kResults + 8);
  // r3 says only that the request was started; the failure is found in the record, with a
  // different code in the extended error word.
  EXPECT_EQ(U32(kRecord), 1627u);
  EXPECT_EQ(U32(kRecord + 24), 0x80070032u);
  EXPECT_TRUE(before.ChangesOutside({{kRecord, 28}, {kResults, 8}}).empty());
}

TEST_F(SessionCallsTest, TheInviteScreenShowsNothing) {
  // User indexes run from 0 to 3. Both ends are accepted and 4, the first one beyond, is refused.
  for (const uint32_t user : {0u, 3u}) {
    ctx().r3.u64 = user;
    CallGuest(guest::addr::XShowGameInviteUI);
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
  ctx().r3.u64 = 4;
  CallGuest(guest::addr::XShowGameInviteUI);
  EXPECT_EQ(ctx().r3.u32, 87u);
}

}  // namespace

namespace {

TEST_F(SessionCallsTest, TheUserServicesOfAnOfflineConsole) {
  constexpr uint32_t kInfo = 0x40003700u, kId = 0x40003740u;
  PutBytes(kInfo, std::vector<uint8_t>(40, 0x5A));
  PutU64(kId, 0x77);
  ctx().r5.u64 = kInfo;
  CallGuest(guest::addr::XamUserGetSigninInfo);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Bytes(kInfo, 40), std::vector<uint8_t>(40, 0));
  ctx().r4.u64 = kId;
  CallGuest(guest::addr::XamUserGetXUID);
  EXPECT_EQ(U64(kId), 0u);
  ctx().r4.u64 = kInfo;
  ctx().r5.u64 = 16;
  CallGuest(guest::addr::XamUserGetName);
  // The name is an empty string, so its first byte is already the terminator.
  EXPECT_EQ(U8(kInfo), 0u);
  // No privilege is held: the answer word says not granted and the call succeeds.
  PutU32(kId, 1);
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 254;
  ctx().r5.u64 = kId;
  const auto before = Snapshot();
  CallGuest(guest::addr::XamUserCheckPrivilege);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(kId), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kId, 4}}).empty());
  // The answer address may be null; the call still succeeds.
  ctx().r5.u64 = 0;
  CallGuest(guest::addr::XamUserCheckPrivilege);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

TEST_F(SessionCallsTest, AnOfflineConsoleHasNoFriends) {
  constexpr uint32_t kIds = 0x40003800u, kAnswer = 0x40003840u;
  PutU64(kIds, 0x0009000000000001ull);
  // A leftover 1 would read as friends, so the call has to write the 0.
  PutU32(kAnswer, 1);
  const auto before = Snapshot();
  ctx().r3.u64 = 0;
  ctx().r4.u64 = kIds;
  ctx().r5.u64 = 1;
  ctx().r6.u64 = kAnswer;
  ctx().r7.u64 = 0;
  CallGuest(guest::addr::Sdk_AreUsersFriends);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(kAnswer), 0u) << "not friends";
  EXPECT_TRUE(before.ChangesOutside({{kAnswer, 4}}).empty());
  // Without an answer word nothing is written and the call still succeeds.
  const auto none = Snapshot();
  ctx().r3.u64 = 0;
  // Only r3 and r6 are set again; the id list and its count are expected to have survived the
  // first call.
  ctx().r6.u64 = 0;
  CallGuest(guest::addr::Sdk_AreUsersFriends);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(none.Changes().empty());
}

}  // namespace
