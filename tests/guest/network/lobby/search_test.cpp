// Matchmaking: publishing the host's QoS data, the session search through the console's search call (the
// offline console finds nothing), the probes of the hosts found, the hosts kept, and the cancel.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// The probe answer is built at kProbe, a count word and then 24-byte entries from +8, and each
// entry points to a host's data block under kData.
constexpr uint32_t kProbe = 0x40F30000u, kData = 0x40F40000u;
// Result records lie 912 bytes apart and start 8 bytes after the result count at 0x847F3490, so
// Result(1) is 0x847F3828.
uint32_t Result(uint32_t i) { return 0x847F3498u + 912 * i; }

// The routines around the search are stubbed, so each test runs one lobby routine and then reads
// the recorded calls and the guest memory it left. The clock stands at 10 seconds, from which
// deadlines are worked out.
class SearchTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::Lobby_BuildQosData, addr::Lobby_PostSearchResults, addr::Lobby_OnQosLookupDone,
                             addr::Lobby_RunUntilFlagsClear}) {
      Stub(a);
    }
    // The stubs read pending_ and nat_ through this at call time, so a test can change either
    // between two runs without stubbing again.
    Stub(addr::Lobby_IsCommandPending, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == pending_; });
    Stub(addr::Console_NatTypeQuery, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = nat_; });
    PutU32(ls::kCurrentUser, 1);
    PutFloat(ls::kClock, 10.0f);
  }
  uint32_t pending_ = 0, nat_ = 1;
};

TEST_F(SearchTest, TheHostPublishesItsDataOrReleasesTheListener) {
  Stub(addr::XNetQosListen);
  const uint32_t session = ls::kSession;
  // All eight 80-byte player entries start with 0xFF in their first byte. Only entries 0 and 3
  // then get another value, with 0 and 2 in their NAT bytes at +52, which makes 2 the highest
  // value to publish.
  for (uint32_t s = 0; s < 8; ++s) PutU8(session + 264 + 80 * s, 0xFF);
  PutU32(session + 228, 0);
  PutU32(session + 232, 3);
  PutU32(session + 904, 2);
  PutU8(session + 264, 0);
  PutU8(session + 264 + 52, 0);
  PutU8(session + 264 + 240, 3);
  PutU8(session + 264 + 240 + 52, 2);
  struct Case {
    uint32_t force, flags, role, pending;
    bool publishes, listens;
    uint32_t rate;
  };
  // In each row the columns are force, flags, role, pending, publishes, listens and rate. Flag
  // 0x02 publishes without force; the forced rows publish with flag 0x04 or with command 9
  // pending. Role 1, and flag 0x40 beside 0x02, suppress the call altogether.
  const Case cases[] = {
      {0, 0x00, 0, 0, false, true, 0},      {0, 0x02, 0, 0, true, true, 65536}, {1, 0x04, 0, 0, true, true, 4096},
      {1, 0x00, 0, 9, true, true, 4096},    {1, 0x02, 1, 0, false, false, 0},   {1, 0x42, 0, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kFlags, c.flags);
    PutU32(session + 4, c.role);
    pending_ = c.pending;
    Run(addr::Lobby_UpdateQosListen, {c.force, 0});
    const auto listen = CallsTo(addr::XNetQosListen);
    ASSERT_EQ(listen.size(), c.listens ? 1u : 0u);
    // Without a call there is no recorded entry to index below.
    if (!c.listens) continue;
    EXPECT_EQ(listen[0].r3(), 0x847D8DCCu);
    if (c.publishes) {
      EXPECT_EQ(listen[0].r5(), 112u);
      EXPECT_EQ(listen[0].r6(), c.rate);
      // r[] counts the arguments from r3, so r[4] is r7, the fifth argument, and not the same as
      // r4().
      EXPECT_EQ(uint32_t(listen[0].r[4]), 0x0Du);
      // The buffer handed to the listener must be the one the data builder was given. The builder
      // is a stub here, so the NAT word at +20 comes from the routine itself.
      EXPECT_EQ(listen[0].r4(), CallsTo(addr::Lobby_BuildQosData)[0].r3());
      EXPECT_EQ(U32(listen[0].r4() + 20), 2u);  // the highest NAT type of the players
    } else {
      EXPECT_EQ(listen[0].r4(), 0u);
      EXPECT_EQ(uint32_t(listen[0].r[4]), 0x12u);
    }
  }
  // Players of NAT type 0 publish 1.
  PutU8(session + 264 + 240 + 52, 0);
  PutU32(session + 4, 0);
  // The last case left 0x42 in the flags, with which no listen call is made. With 0x02 alone the
  // host publishes again.
  PutU32(ls::kFlags, 0x02);
  ClearCalls();
  Run(addr::Lobby_UpdateQosListen, {0, 0});
  EXPECT_EQ(U32(CallsTo(addr::XNetQosListen)[0].r4() + 20), 1u);
}

TEST_F(SearchTest, TheOfflineConsoleSearchesAndFindsNothing) {
  PutU8(0x847F7230u + 8, 2);
  PutU32(0x847F7230u + 4, 0x847F70B0u);
  // The fixed address lets the test check both the kept pointer and the result header written into
  // the buffer.
  Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40F50000u; });
  Run(addr::Lobby_RunSessionSearch, {7, 0});
  EXPECT_EQ(State(), 24u);
  // From 0x847F723C on lie two pairs of id and value: 0x800A with 0, and 0x800B with 7, the first
  // argument of the run.
  EXPECT_EQ(U32(0x847F723Cu), 0x800Au);
  EXPECT_EQ(U32(0x847F7240u), 0u);
  EXPECT_EQ(U32(0x847F7244u), 0x800Bu);
  EXPECT_EQ(U32(0x847F7248u), 7u);
  EXPECT_EQ(U32(0x847F7260u), 0x40F50000u);
  EXPECT_EQ(U32(0x40F50000u), 0u);   // no result
  EXPECT_EQ(U32(ls::kRequest + 4), 0u);  // completed at once
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
}

TEST_F(SearchTest, ASearchThatCannotStartIsFatal) {
  struct Case {
    uint32_t size_answer, search_answer;
    bool frees;
  };
  // The first answer is for the size query, where 122 (buffer too small) is the one that lets the
  // search go on. An answer of 0 ends it before a buffer exists, so nothing is freed; with 122 the
  // buffer is allocated, the search itself fails with 5, and the buffer must be freed.
  for (const Case& c : {Case{0, 0, false}, Case{122, 5, true}}) {
    ClearCalls();
    PutU32(ls::kFlags, 0x400);
    uint32_t calls = 0;
    Stub(addr::XSessionSearchEx, [&](vela::PPCContext& x, uint8_t*) {
      x.r3.u64 = calls++ == 0 ? c.size_answer : c.search_answer;
      // The ninth argument, the pointer to the buffer size, is passed on the stack at r1 + 0x54.
      // The stub writes the needed size, 64, through it.
      PutU32(U32(uint32_t(x.r1.u64) + 0x54), 64);
    });
    Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40F50000u; });
    Stub(addr::Console_free);
    PutU32(ls::kState, 0);
    Run(addr::Lobby_RunSessionSearch, {7, 1});
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Console_free).size(), c.frees ? 1u : 0u);
    EXPECT_EQ(U32(0x847F7260u), 0u);
    if (c.frees) EXPECT_EQ(Flags(), 0u);
    // Entry 0 is the size query. Its r5 asks for at most 10 results, and r[5] is r8, the number of
    // contexts, matching the two id and value pairs.
    const auto first = CallsTo(addr::XSessionSearchEx)[0];
    EXPECT_EQ(first.r3(), 0u);
    EXPECT_EQ(first.r4(), 1u);
    EXPECT_EQ(first.r5(), 10u);
    EXPECT_EQ(first.r6(), 1u);
    EXPECT_EQ(uint32_t(first.r[5]), 2u);
  }
}

TEST_F(SearchTest, TheHostsFoundAreProbedAndTheUsableOnesKept) {
  Stub(addr::XNetQosLookup);
  Stub(addr::XNetQosRelease);
  // With no result there is nothing to probe, so the empty list is posted at once.
  PutU32(0x847F3490u, 0);
  Run(addr::Lobby_StartSearchQos);
  EXPECT_EQ(CallsTo(addr::Lobby_PostSearchResults).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::XNetQosLookup).empty());
  PutU32(0x847F3490u, 6);
  for (uint32_t i = 0; i < 6; ++i) PutU32(Result(i), 0x100 + i);
  // The probe's time limit is read from this constant: clock 10 plus 3 gives the deadline of 13.
  PutFloat(0x82000C3Cu, 3.0f);
  ClearCalls();
  Run(addr::Lobby_StartSearchQos);
  const auto lookup = CallsTo(addr::XNetQosLookup);
  ASSERT_EQ(lookup.size(), 1u);
  EXPECT_EQ(lookup[0].r3(), 6u);
  EXPECT_EQ(uint32_t(lookup[0].r[7]), 1u);
  // Three arrays of ten words, 40 bytes apart, hold pointers into the result records for the
  // lookup. The last of the six entries is checked in each.
  EXPECT_EQ(U32(0x847F6E40u + 4 * 5), Result(5) + 132);
  EXPECT_EQ(U32(0x847F6E68u + 4 * 5), Result(5) + 124);
  EXPECT_EQ(U32(0x847F6E90u + 4 * 5), Result(5) + 168);
  EXPECT_EQ(State(), 25u);
  EXPECT_EQ(Float(ls::kDeadline), 13.0f);
  // Six answers: 2 and 5 usable; the others incomplete, disabled, dataless, of another size or unreachable.
  PutU32(0x847F6EB8u, kProbe);
  PutU32(kProbe, 6);
  // Each refused host differs from the usable ones in a single column: 0 and 1 in the flags, 3 in
  // the size and 4 in the NAT type.
  const uint8_t flags[] = {0x01, 0x0D, 0x09, 0x09, 0x09, 0x09};
  const uint16_t sizes[] = {112, 112, 112, 100, 112, 112};
  const uint32_t nats[] = {1, 1, 1, 1, 4, 1};
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t answer = kProbe + 8 + 24 * i, data = kData + 0x100 * i;
    PutU8(answer, flags[i]);
    PutU16(answer + 6, sizes[i]);
    PutU32(answer + 8, data);
    // The 28 words fill the 112 bytes with values that differ per host, so a copy from the wrong
    // host shows. Host 2 starts with 0x3000. Word 5, at +20, is then replaced by the NAT type.
    for (uint32_t w = 0; w < 28; ++w) PutU32(data + 4 * w, 0x1000 * (i + 1) + w);
    PutU32(data + 20, nats[i]);
  }
  // With an own NAT type of 3 only hosts of type 1 are kept, which is what refuses host 4.
  nat_ = 3;
  PutU32(kData + 0x100 * 5 + 20, 1);
  PutU32(kData + 0x100 * 2 + 20, 1);
  ClearCalls();
  Run(addr::Lobby_OnSearchQosDone);
  EXPECT_EQ(U32(0x847F3490u), 2u);
  // The kept records close up, host 2 to place 0 and host 5 to place 1, while the copies of their
  // data stay at the hosts' old indices. That is why Result(1) points to data block 5.
  EXPECT_EQ(U32(Result(0)), 0x102u);
  EXPECT_EQ(U32(Result(1)), 0x105u);
  EXPECT_EQ(U32(Result(1) + 216), 0x847F5838u + 112 * 5);
  EXPECT_EQ(U32(Result(0) + 220), 0x3000u);
  EXPECT_EQ(U32(Result(0) + 24), 1u);
  EXPECT_EQ(Bytes(0x847F5838u + 112 * 2, 112), Bytes(kData + 0x200, 112));
  EXPECT_EQ(Bytes(Result(0) + 192, 24), Bytes(kProbe + 8 + 48, 24));
  EXPECT_EQ(CallsTo(addr::Lobby_PostSearchResults).size(), 1u);
  EXPECT_EQ(CallsTo(addr::XNetQosRelease)[0].r3(), kProbe);
  EXPECT_EQ(State(), 0u);
  // The cleared pointer marks the probe as released, and the next run relies on it to take the
  // path without results.
  EXPECT_EQ(U32(0x847F6EB8u), 0u);
  // No results: as a cancel.
  ClearCalls();
  Run(addr::Lobby_OnSearchQosDone);
  EXPECT_EQ(CallsTo(addr::Lobby_OnQosLookupDone).size(), 1u);
}

TEST_F(SearchTest, NatTypesDecideWhichHostsAreReachable) {
  Stub(addr::XNetQosRelease);
  PutU32(0x847F6EB8u, kProbe);
  struct Case {
    uint32_t own, host;
    bool kept;
  };
  // An own type of 3 reaches only type 1, and an own type of 2 reaches types 1 and 2.
  for (const Case& c : {Case{3, 1, true}, Case{3, 2, false}, Case{3, 3, false}, Case{2, 1, true}, Case{2, 2, true},
                        Case{2, 3, false}}) {
    // Each run clears the probe pointer, so it must be set again for every case.
    PutU32(0x847F6EB8u, kProbe);
    PutU32(kProbe, 1);
    PutU8(kProbe + 8, 0x09);
    PutU16(kProbe + 14, 112);
    PutU32(kProbe + 16, kData);
    PutU32(kData + 20, c.host);
    nat_ = c.own;
    Run(addr::Lobby_OnSearchQosDone);
    EXPECT_EQ(U32(0x847F3490u), c.kept ? 1u : 0u) << c.own << " " << c.host;
  }
}

TEST_F(SearchTest, CancellingASearch) {
  Stub(addr::Lobby_CancelOverlapped);
  PutU32(ls::kState, 24);
  PutFloat(ls::kQuickDeadline, 30.0f);
  PutTag(25);
  PutTag(9);
  Run(addr::Lobby_CancelSearch);
  EXPECT_EQ(Float(ls::kQuickDeadline), 0.0f);
  EXPECT_EQ(CallsTo(addr::Lobby_CancelOverlapped)[0].r3(), ls::kRequest);
  // In state 24 the request is cancelled and the routine then waits for flag 0x400 to clear. The
  // queued message 25 is dropped and the unrelated 9 stays.
  EXPECT_EQ(CallsTo(addr::Lobby_RunUntilFlagsClear)[0].r3(), 0x400u);
  EXPECT_EQ(Held(), TagBytes(9));
  PutU32(ls::kState, 25);
  Run(addr::Lobby_CancelSearch);
  EXPECT_EQ(CallsTo(addr::Lobby_OnQosLookupDone).size(), 1u);
  PutU32(ls::kState, 0);
  PutU32(ls::kFlags, 0x401);
  Run(addr::LobbyMsg_Reset, {kQueue});
  PutTag(24);
  // Message 24 carries this word, so dropping it must remove the payload along with the tag, or
  // the bytes held would not be those of tag 12 alone.
  PutWordBlob(1);
  PutTag(25);
  PutTag(12);
  Run(addr::Lobby_CancelSearch);
  EXPECT_EQ(Held(), TagBytes(12));
  // In state 0 there is no request to wait for: flag 0x400 is cleared directly and bit 0x001 is
  // left alone.
  EXPECT_EQ(Flags(), 0x001u);
}

}  // namespace
