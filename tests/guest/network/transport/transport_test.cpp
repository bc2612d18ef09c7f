// The transport record: creation, start, the console network's start, statistics, tables and the
// per-frame update.
#include "tests/guest/network/transport/transport_test_support.h"

namespace {

using namespace transport_test;

// Follows a transport record through creation, start, use and shutdown by calling the guest
// routines and comparing memory and recorded calls. A global word holds the registered transport,
// and several routines find it there instead of taking it as an argument. The state word gates the
// rest: 1 is registered, 2 is started, -1 is failed, and starting needs state 1. The statistics
// occupy the words from 4 to 144, and the table list feeds the per-frame update.
TEST_F(TransportTest, TheFirstTransportRegistersAndASecondFails) {
  // Nonzero bytes make it visible that creation clears these two.
  PutBytes(kTransport, {7, 7});
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::NetTransport_Create, {kTransport}), kTransport);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Timer_Start);
  EXPECT_EQ(Calls()[0].r3(), kTransport + nt::tr::kTimer);
  EXPECT_EQ(U32(nt::kTransportWord), kTransport);
  EXPECT_EQ(U8(kTransport), 0);
  EXPECT_EQ(U8(kTransport + 1), 0);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 1);
  // Creation writes nothing but the global word, the two leading bytes and the state, so the rest
  // of the record keeps whatever was there.
  EXPECT_TRUE(before.ChangesOutside({{nt::kTransportWord, 4}, {kTransport, 2}, {kTransport + nt::tr::kState, 4},
                                     Stack()})
                  .empty());

  const uint32_t second = kTransport + 0x800;
  // Init returns the record's address even when it is refused. A caller has to look at the state,
  // here -1, to learn of the failure.
  EXPECT_EQ(Call(addr::NetTransport_Init, {second}), second);
  EXPECT_EQ(int32_t(U32(second + nt::tr::kState)), -1);
  EXPECT_EQ(U32(nt::kTransportWord), kTransport);

  // Detached, the first keeps its state 1; a new one registers.
  Call(addr::NetTransport_Detach, {kTransport});
  // Detaching empties the global word without touching the record's state, and that is enough to
  // let another transport register.
  EXPECT_EQ(U32(nt::kTransportWord), 0u);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 1);
  Call(addr::NetTransport_Init, {second});
  EXPECT_EQ(U32(nt::kTransportWord), second);
}

TEST_F(TransportTest, StartSetsTheSendRateAndTheLocalAddressAndClearsTheStatistics) {
  PutTransport(1);
  PutString(nt::kLocalAddressText, "127.0.0.1");
  // All 36 statistics words are made dirty, as are the table list, its count and the interval, so
  // a value that Start skips would stand out below.
  for (uint32_t w = 4; w <= 144; w += 4) PutU32(kTransport + w, 0x11111111u);
  PutU32(kTransport + nt::tr::kTables, 0x12345678u);
  PutU32(kTransport + nt::tr::kTableCount, 3);
  PutFloat(kTransport + nt::tr::kInterval, 9.0f);
  EXPECT_EQ(Call(addr::NetTransport_Start, {kTransport, 5}), 0u);
  EXPECT_EQ(CallsTo(addr::Timer_LapMilliseconds).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Timer_LapMilliseconds)[0].r3(), kTransport + nt::tr::kTimer);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 2);
  EXPECT_EQ(U32(kTransport + nt::tr::kStartArgument), 5u);
  // Starting empties the table list, so tables have to be registered after the start, not before
  // it.
  EXPECT_EQ(U32(kTransport + nt::tr::kTables), 0u);
  EXPECT_EQ(U32(kTransport + nt::tr::kTableCount), 0u);
  // The text comes from the global string at kLocalAddressText; the argument 5 is merely stored.
  EXPECT_EQ(String(kTransport + nt::tr::kLocalText), "127.0.0.1");
  EXPECT_EQ(U32(kTransport + nt::tr::kLocalAddress), 0x7F000001u);
  for (uint32_t w = 4; w <= 144; w += 4) EXPECT_EQ(U32(kTransport + w), 0u) << w;
  EXPECT_EQ(Float(kTransport + nt::tr::kInterval), 0.0f);
  EXPECT_EQ(U32(kTransport + nt::tr::kByteRate), 3072u);
  EXPECT_EQ(U32(kTransport + nt::tr::kPacketRate), 12u);

  // A second start must be refused before it does any work: no timer call and no change outside
  // the stack.
  const auto before = Snapshot();
  ClearCalls();
  EXPECT_EQ(SignedCall(addr::NetTransport_Start, {kTransport, 0}), nt::kAlreadyStarted);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());
}

TEST_F(TransportTest, StartOnlineStartsTheConsoleNetworkAndEmptiesTheSideChannel) {
  PutTransport(1);
  // Puts stale values in the outgoing ring, so the reset to size 1024, both positions at -1 and
  // its own storage can be seen.
  PutWords(nt::kOutgoingRing, {5, 2, 1, 0x1234});
  std::vector<uint8_t> params;
  Stub(addr::Console_XNetStartup, [&](vela::PPCContext& c, uint8_t*) {
    // The parameter block is copied while the call is running, since its memory may be reused once
    // the caller returns. Its first byte, 13, equals the block's length.
    params = Bytes(c.r3.u32, 13);
    c.r3.u64 = 0;
  });
  Stub(addr::Console_XOnlineStartup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  int asks = 0;
  // The first two answers are 0, meaning the address is still pending, and the third is 6. The
  // start must keep asking while it gets 0, then store the 6 as the title flags.
  Stub(addr::Console_XNetGetTitleXnAddr, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ++asks < 3 ? 0 : 0x06; });
  EXPECT_EQ(Call(addr::NetContext_StartOnline, {kTransport, 0}), 0u);
  EXPECT_EQ(params, (std::vector<uint8_t>{13, 1, 32, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0}));
  EXPECT_EQ(asks, 3);
  EXPECT_EQ(CallsTo(addr::Console_XNetGetTitleXnAddr)[2].r3(), kTransport + nt::tr::kTitleAddress);
  EXPECT_EQ(U32(kTransport + nt::tr::kTitleFlags), 6u);
  for (const auto& [ring, storage] : {std::pair{nt::kOutgoingRing, nt::kOutgoingStorage},
                                      std::pair{nt::kIncomingRing, nt::kIncomingStorage}}) {
    EXPECT_EQ(U32(ring), 1024u);
    EXPECT_EQ(U32(ring + 4), 0xFFFFFFFFu);
    EXPECT_EQ(U32(ring + 8), 0xFFFFFFFFu);
    EXPECT_EQ(U32(ring + 12), storage);
  }
  // Unlike the plain start, the online start leaves the local address text empty and the address
  // 0.
  EXPECT_EQ(String(kTransport + nt::tr::kLocalText), "");
  EXPECT_EQ(U32(kTransport + nt::tr::kLocalAddress), 0u);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 2);

  // Started already: -10 and the state stays.
  EXPECT_EQ(SignedCall(addr::NetContext_StartOnline, {kTransport, 0}), nt::kAlreadyStarted);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 2);
}

TEST_F(TransportTest, StartOnlineFailures) {
  struct Case {
    uint32_t argument;
    uint32_t xnet, online;
    int32_t result;
  };
  // An argument of 1 is turned down before the console network is touched. The other two cases
  // fail in XNetStartup and in XOnlineStartup. Each ends in state -1 without asking for a title
  // address.
  for (const Case& c : {Case{1, 0, 0, nt::kUnsupported}, Case{0, 5, 0, nt::kSetupFailed}, Case{0, 0, 5, nt::kSetupFailed}}) {
    // Needed in each round, because the case before left the state at -1.
    PutTransport(1);
    Stub(addr::Console_XNetStartup, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.xnet; });
    Stub(addr::Console_XOnlineStartup, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.online; });
    ClearCalls();
    EXPECT_EQ(SignedCall(addr::NetContext_StartOnline, {kTransport, c.argument}), c.result);
    EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), -1);
    EXPECT_TRUE(CallsTo(addr::Console_XNetGetTitleXnAddr).empty());
    EXPECT_EQ(CallsTo(addr::Console_XNetStartup).size(), c.argument ? 0u : 1u);
  }
}

TEST_F(TransportTest, TheTitleAddressWaitAnswersMinus17WithoutAnAddress) {
  // The answer 1 is not pending, so the wait ends, but it carries no address and becomes an error.
  // The flags are stored all the same, so a caller can see what the console said.
  Stub(addr::Console_XNetGetTitleXnAddr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x01; });
  EXPECT_EQ(SignedCall(addr::NetContext_WaitTitleAddress, {kTransport}), nt::kSocketError);
  EXPECT_EQ(U32(kTransport + nt::tr::kTitleFlags), 1u);
}

TEST_F(TransportTest, ResetStatsClearsItsGroup) {
  struct Case {
    uint32_t group;
    std::vector<uint32_t> cleared;
  };
  const std::vector<uint32_t> g1 = {52, 56, 60, 64, 68, 72, 76};
  const std::vector<uint32_t> g2 = {80, 84, 88, 96, 100, 108, 112, 116, 120, 124, 128, 132, 140};
  // Group 0 covers all 36 words: the 7 of group 1, the 13 of group 2 and these 16. Among the 16
  // are words such as the total at 92, which clearing the per-second figures must leave alone.
  std::vector<uint32_t> g0 = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 92, 104, 136, 144};
  g0.insert(g0.end(), g1.begin(), g1.end());
  g0.insert(g0.end(), g2.begin(), g2.end());
  for (const Case& c : {Case{0, g0}, Case{1, g1}, Case{2, g2}, Case{3, {}}}) {
    for (uint32_t w = 4; w <= 144; w += 4) PutU32(kTransport + w, 0xAAAAAAAAu);
    PutFloat(nt::kFloatZero, 0.0f);
    const auto before = Snapshot();
    Call(addr::NetContext_ResetStats, {kTransport, c.group});
    // Changes are counted in bytes. As 0xAA differs from 0 in every byte, each cleared word gives
    // exactly four, and one word too many would break the count. Group 3 clears nothing.
    EXPECT_EQ(before.Changes().size(), 4 * c.cleared.size()) << c.group;
    for (const uint32_t w : c.cleared) EXPECT_EQ(U32(kTransport + w), 0u) << c.group << " " << w;
  }
}

TEST_F(TransportTest, TheTableListHolds32AndRemovalClosesTheGap) {
  PutTransport(2);
  // The table addresses are plain distinct numbers, which is enough because the list stores them
  // and NetHost_Service is just recorded. The 33rd is refused and the count stays at 32.
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(Call(addr::NetTransport_RegisterTable, {0x50000000u + i}), 0u);
  EXPECT_EQ(SignedCall(addr::NetTransport_RegisterTable, {0x60000000u}), nt::kSetupFailed);
  EXPECT_EQ(U32(kTransport + nt::tr::kTableCount), 32u);

  // Removing the entry at index 1 moves the later ones down by one: 0x50000002 lands at index 1
  // and 0x5000001F at index 30. The freed last place is zeroed, and the order is kept.
  Call(addr::NetContext_RemovePool, {0x50000001u});
  EXPECT_EQ(U32(kTransport + nt::tr::kTableCount), 31u);
  EXPECT_EQ(U32(kTransport + nt::tr::kTables + 4), 0x50000002u);
  EXPECT_EQ(U32(kTransport + nt::tr::kTables + 4 * 30), 0x5000001Fu);
  EXPECT_EQ(U32(kTransport + nt::tr::kTables + 4 * 31), 0u);
  const auto before = Snapshot();
  // Removing a table that is not in the list changes nothing, the count included.
  Call(addr::NetPoolList_Remove, {kTransport, 0x70000000u});
  EXPECT_TRUE(before.ChangesOutside({Stack()}).empty());

  // Servicing walks the list in order.
  Call(addr::NetTransport_ServiceTables, {kTransport});
  const auto serviced = CallsTo(addr::NetHost_Service);
  ASSERT_EQ(serviced.size(), 31u);
  EXPECT_EQ(serviced[0].r3(), 0x50000000u);
  EXPECT_EQ(serviced[1].r3(), 0x50000002u);

  // Without a registered transport, registering gives the same error as a full list, so the code
  // alone doesn't tell the two apart.
  PutU32(nt::kTransportWord, 0);
  EXPECT_EQ(SignedCall(addr::NetTransport_RegisterTable, {0x60000000u}), nt::kSetupFailed);
}

TEST_F(TransportTest, NetUpdateRunsByMode) {
  struct Case {
    int32_t mode;
    bool pump, tables;
  };
  // Modes 0 and 2 pump and service the tables, mode 1 pumps only, and modes outside 0 to 2 do
  // neither.
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, true, true}, Case{3, false, false},
                        Case{-1, false, false}}) {
    PutTransport(2);
    PutU32(kTransport + nt::tr::kTableCount, 1);
    PutU32(kTransport + nt::tr::kTables, 0x50000000u);
    // An unrelated bit, 0x100, is set to show that the update changes its own two bits and leaves
    // the others.
    PutU32(kTransport + nt::tr::kUpdateFlags, 0x100);
    // The flags are sampled inside the stubs because the update's bits are gone when it returns.
    // Bit 1 is set during the pump, and bit 2 joins it while the tables are serviced: 0x101, then
    // 0x103.
    uint32_t flags_in_pump = 0, flags_in_service = 0;
    Stub(addr::NetTransport_Pump, [&](vela::PPCContext&, uint8_t*) { flags_in_pump = U32(kTransport + nt::tr::kUpdateFlags); });
    Stub(addr::NetHost_Service, [&](vela::PPCContext&, uint8_t*) { flags_in_service = U32(kTransport + nt::tr::kUpdateFlags); });
    ClearCalls();
    // Widening through int64_t keeps the sign, so -1 fills the whole 64-bit register.
    Call(addr::Net_Update, {uint64_t(int64_t(c.mode))});
    EXPECT_EQ(CallsTo(addr::NetTransport_Pump).size(), c.pump ? 1u : 0u) << c.mode;
    EXPECT_EQ(CallsTo(addr::NetHost_Service).size(), c.tables ? 1u : 0u) << c.mode;
    if (c.pump) {
      EXPECT_EQ(flags_in_pump, 0x101u);
      EXPECT_EQ(CallsTo(addr::NetTransport_Pump)[0].r3(), kTransport);
      EXPECT_EQ(CallsTo(addr::NetTransport_Pump)[0].r4(), uint32_t(c.mode));
    }
    if (c.tables) EXPECT_EQ(flags_in_service, 0x103u);
    EXPECT_EQ(U32(kTransport + nt::tr::kUpdateFlags), 0x100u);
  }
  PutU32(nt::kTransportWord, 0);
  ClearCalls();
  Call(addr::Net_Update, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TransportTest, LocalAddressTextIsKeptTo15Characters) {
  PutTransport(2);
  // Null text is allowed and clears both the text and the address.
  Call(addr::NetTransport_SetLocalAddress, {kTransport, 0});
  EXPECT_EQ(U8(kTransport + nt::tr::kLocalText), 0);
  EXPECT_EQ(U32(kTransport + nt::tr::kLocalAddress), 0u);
  PutString(kScratch, "127.0.0.2");
  Call(addr::NetTransport_SetLocalAddress, {kTransport, kScratch});
  EXPECT_EQ(String(kTransport + nt::tr::kLocalText), "127.0.0.2");
  EXPECT_EQ(U32(kTransport + nt::tr::kLocalAddress), 0x7F000002u);
  // Twenty characters are cut to 15 plus the terminator.
  PutString(kScratch, "0123456789abcdefghij");
  const auto before = Snapshot();
  Call(addr::NetTransport_SetLocalAddress, {kTransport, kScratch});
  EXPECT_EQ(String(kTransport + nt::tr::kLocalText), "0123456789abcde");
  EXPECT_EQ(U32(kTransport + nt::tr::kLocalAddress), 0xFFFFFFFFu);  // not an address
  // The 20 bytes allowed to change hold the 16 of the text buffer and the 4 of the address, so a
  // longer copy would be caught.
  EXPECT_TRUE(before.ChangesOutside({{kTransport + nt::tr::kLocalText, 20}, Stack()}).empty());
}

TEST_F(TransportTest, SmallRoutines) {
  PutTransport(2);
  Stub(addr::Console_XOnlineCleanup);
  // Shutdown goes back to state 1, the state Start requires, and leaves the global word for
  // NetContext_Shutdown to clear.
  EXPECT_EQ(Call(addr::NetTransport_Shutdown, {kTransport}), 0u);
  EXPECT_EQ(int32_t(U32(kTransport + nt::tr::kState)), 1);
  EXPECT_EQ(CallsTo(addr::Console_XOnlineCleanup).size(), 1u);
  const auto before = Snapshot();
  Call(addr::NetContext_SetClosed, {kTransport});
  // The stack isn't excluded here: SetClosed must not write at all.
  EXPECT_TRUE(before.Changes().empty());

  Call(addr::NetContext_Shutdown, {kTransport});
  EXPECT_EQ(U32(nt::kTransportWord), 0u);

  // The argument travels in f1 as a double and is stored as a 32-bit float; 2.5 is exact in both.
  ctx().f1.f64 = 2.5;
  CallGuest(addr::Net_StoreFloat);
  EXPECT_EQ(Float(nt::kStoredFloat), 2.5f);

  // Each byte of the address differs, so the checks on r5 onward prove the order: 0x0A is passed
  // first as 10 and 0x0D last as 13. The caller's buffer comes back as the result.
  PutSocketAddress(base(), kScratch, 0x0A0B0C0Du, 7);
  EXPECT_EQ(Call(addr::NetAddr_FormatText, {kScratch, kScratch + 0x40}), kScratch + 0x40);
  const auto format = CallsTo(addr::FormatString);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].r3(), kScratch + 0x40);
  EXPECT_EQ(format[0].r4(), nt::kAddressFormat);
  EXPECT_EQ(format[0].r5(), 10u);
  EXPECT_EQ(format[0].r6(), 11u);
  EXPECT_EQ(uint32_t(format[0].r[4]), 12u);
  EXPECT_EQ(uint32_t(format[0].r[5]), 13u);
}

}  // namespace
