// The connection table: its slots, connection requests to its listening endpoint on 127.0.0.1, events and
// the slots' sends.
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/zlib/routines.h"
#include "tests/guest/network/transport/transport_test_support.h"

#include <unistd.h>

#include <string>

namespace {

using namespace transport_test;

// Runs the guest's connection table against real UDP sockets on the loopback address and against
// slots filled in by hand. A table holds a listening endpoint, counters, time limits and 16 slots,
// and each slot wraps one connection together with a state, its index and its owning table. A
// request on the listening endpoint takes a free slot; updates and pumps then carry the slot
// through its states (3 calling, 4 accepted, 5 connected, 6 closing, 2 closed again), and changes
// are reported to the event handler, which the fixture records in events_. SetUp has to put the
// stubs, constants and channel table in place before NetHost_Init, which already uses them.
constexpr uint32_t kTable = 0x40100000u, kPeer = 0x40010000u, kData = 0x40013000u, kLocal = 0x40014000u;
// Sixteen slots of 2532 bytes from offset 5068 end at 5068 + 16 * 2532 = 45580. The table's
// pending count lies right there, followed by its float settings.
constexpr uint32_t kEventHandler = 0x82FE9000u, kSlots = 5068, kSlotSize = 2532;
constexpr uint32_t Slot(uint32_t i) { return kTable + kSlots + kSlotSize * i; }

class PoolTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallTable(guest::routine_lists::console_zlib);
    Install(addr::NetConnPool_Pump, guest::NetConnPool_Pump);  // the transport's tests stub it
    PutTransport(2);
    // The 3.0 that the table holds at +45584 and +45596 after its start comes from this constant.
    PutFloat(0x82000A2Cu, 3.0f);
    PutWords(nt::kPlainVtable, {addr::NetObjectBase_Destroy, addr::NetChannel_Bind, addr::NetUnreliableChannel_Write,
                                addr::NetUnreliableChannel_Receive, addr::NetObject_Unsupported,
                                addr::NetObject_Unsupported, addr::Net_EmptyRoutine, addr::NetChannel_IsFatalError});
    // Hands out addresses in steps of 16 bytes and takes none back, so an address tells which
    // allocation it came from.
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += 0x10;
    });
    Stub(addr::NetHostSlot_OnMessage);
    // The handler gets the slot's index in r4, the event in r5 and its context in r6; the first
    // two are kept as a pair.
    Stub(kEventHandler, [this](vela::PPCContext& c, uint8_t*) { events_.push_back({c.r4.u32, c.r5.u32}); });
    Call(addr::NetHost_Init, {kTable});
  }
  uint32_t next_block_ = 0x40800000u;
  std::vector<std::pair<uint32_t, uint32_t>> events_;
};

TEST_F(PoolTest, InitMakesAClosedTableOf16ClosedSlots) {
  EXPECT_EQ(int32_t(U32(kTable + 20)), 1);
  EXPECT_EQ(Float(kTable + 45584), 3.0f);
  EXPECT_EQ(Float(kTable + 45596), 3.0f);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(U32(Slot(i) + 2512), 1u);
    EXPECT_EQ(int32_t(U32(Slot(i) + 2524)), -1);
    EXPECT_EQ(U32(Slot(i) + 12 + nt::conn::kHandler), addr::NetHostSlot_OnMessage);
    EXPECT_EQ(U32(Slot(i) + 12 + nt::conn::kHandlerContext), Slot(i));
  }
  // Slots are made from the last to the first.
  const auto inits = CallsTo(addr::Mem_AllocAligned16);
  EXPECT_EQ(inits.size(), 18u);
  // 18 blocks are two more than the slots need. Those two come first, so slot 15 gets the third
  // block, at 0x40800000 + 2 * 0x10.
  EXPECT_EQ(U32(Slot(15) + 12 + nt::conn::kChannels), 0x40800020u);
}

TEST_F(PoolTest, SlotCountsAndLookups) {
  // The count comes back as n + 2 with a ceiling of 16: 3 gives 5, 14 gives 16 and 20 gives 16. 0
  // gives all 16.
  for (const auto& [n, count] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 16}, {14, 16}, {3, 5}, {20, 16}})
    EXPECT_EQ(Call(addr::NetHost_SetSlotCount, {kTable, n}), count) << n;
  Call(addr::NetHost_SetSlotCount, {kTable, 3});
  EXPECT_EQ(Call(addr::NetHost_GetSlot, {kTable, 4}), Slot(4));
  EXPECT_EQ(Call(addr::NetHost_GetSlot, {kTable, 5}), 0u);
  EXPECT_EQ(Call(addr::NetHost_GetSlot, {kTable, 0xFFFFFFFFu}), 0u);
  EXPECT_EQ(Call(addr::NetHost_FindFreeSlot, {kTable}), 0u);
  PutU32(Slot(0) + 2512, 5);
  EXPECT_EQ(Call(addr::NetHost_FindFreeSlot, {kTable}), 1u);
  // Slots 1 to 4 are still free by their state, but an active count equal to the slot count of 5
  // is enough for the answer -1.
  PutU32(kTable + 28, 5);
  EXPECT_EQ(int32_t(Call(addr::NetHost_FindFreeSlot, {kTable})), -1);
}

// A port the host has free now.
uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // The port stays 0, so bind lets the system choose one and getsockname tells which. The socket
  // is closed before the return because the caller binds the port itself.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t size = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

TEST_F(PoolTest, APeersConnectionRequestGetsASlotOnce) {
  Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
    PutString(c.r3.u32, std::to_string(c.r5.u32) + "." + std::to_string(c.r6.u32) + "." + std::to_string(c.r7.u32) +
                            "." + std::to_string(c.r8.u32));
  });
  PutString(kLocal + 0x40, "127.0.0.1");
  // Slot 0 binds the base port + 1, so the base is one below the port found free.
  const uint16_t base_port = uint16_t(FreePort() - 1);
  ASSERT_EQ(Call(addr::NetConnPool_Open, {kTable, 0, kLocal + 0x40, base_port}), 0u);
  Call(addr::NetHost_SetEventHandler, {kTable, kEventHandler, 9});
  EXPECT_EQ(U32(kTable + 20), 0u);
  EXPECT_EQ(U32(kTransport + nt::tr::kTableCount), 1u);
  EXPECT_EQ(U32(kTable + 68 + nt::conn::kHandler), addr::NetHost_ListenCallback);
  // The port that the listening socket really has is read back, and the peer is aimed at it.
  sockaddr_in a{};
  socklen_t size = sizeof(a);
  getsockname(guest::console_sockets::HostSocket(U32(kTable + 68 + nt::head::kHandle)), reinterpret_cast<sockaddr*>(&a),
              &size);
  // The peer's connection sends the request (kind 1, value 0x0600) to the listening endpoint.
  Call(addr::NetConnection_Init, {kPeer});
  PutSocketAddress(base(), kLocal, 0x7F000001u, ntohs(a.sin_port));
  ASSERT_EQ(Call(addr::NetConnection_Open, {kPeer, 0, kLocal, 0}), 0u);
  // The same request goes out twice. The second must find the slot this peer already holds, so the
  // active count below is 1 and not 2.
  for (int round = 0; round < 2; ++round) {
    // Three header bytes, with the length 4 in the first two, then the payload: kind 1, a zero
    // byte and the value. Together they are the 7 bytes that the send reports.
    PutBytes(kData, {0, 4, 2, 1, 0, 6, 0});
    ASSERT_EQ(Call(addr::NetConn_SendMessage, {kPeer, kData}), 7u);
    Call(addr::NetConnPool_Pump, {kTable});
  }
  EXPECT_EQ(U32(kTable + 28), 1u);      // one active slot
  EXPECT_EQ(U32(kTable + 45580), 1u);   // pending
  EXPECT_EQ(U32(Slot(0) + 2512), 4u);   // accepted
  EXPECT_EQ(U32(Slot(0) + 2524), 0u);
  EXPECT_EQ(U32(Slot(0) + 2520), kTable);
  // Slot 0 binds base port + 1 and has the peer as its peer.
  EXPECT_EQ(U16(Slot(0) + 12 + nt::head::kLocal + 2), uint16_t(base_port + 1));
  EXPECT_EQ(U32(Slot(0) + 12 + nt::head::kPeerAddress), 0x7F000001u);
  // Joining and leaving are counted before the handler hears them.
  PutU32(Slot(0) + 2512, 5);
  // State 5 is set by hand in place of the rest of the handshake. Event 2 then moves the slot from
  // the pending count at +45580 to the joined count at +32.
  Call(addr::NetHost_FireEvent, {kTable, 0, 2});
  EXPECT_EQ(U32(kTable + 45580), 0u);
  EXPECT_EQ(U32(kTable + 32), 1u);
  // Closing a joined slot reports 4 and then 5, and takes it out of both the joined and the active
  // count.
  Call(addr::NetPoolSlot_Close, {Slot(0), 0});
  EXPECT_EQ(events_, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {0, 4}, {0, 5}}));
  EXPECT_EQ(U32(kTable + 32), 0u);
  EXPECT_EQ(U32(kTable + 28), 0u);
  EXPECT_EQ(U32(Slot(0) + 2512), 2u);
  Call(addr::NetHost_Close, {kTable});
  EXPECT_EQ(U32(kTable + 20), 1u);
  EXPECT_EQ(U32(kTransport + nt::tr::kTableCount), 0u);
}

TEST_F(PoolTest, OtherMessagesOnTheListeningEndpointAreIgnored) {
  // With the accepting routine stubbed, its call log shows which messages got through. The lookup
  // answers -1, so no slot seems to hold the address yet.
  Stub(addr::NetHost_AcceptPeer);
  Stub(addr::NetHost_FindSlotByAddress, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-1); });
  // A wrong kind, a wrong value and a payload that is too short. The call after the loop passes a
  // null payload with a good length.
  for (const auto& payload : std::vector<std::vector<uint8_t>>{{2, 0, 6, 0}, {1, 0, 5, 0}, {1, 0}}) {
    PutBytes(kData, payload);
    Call(addr::NetHost_OnListenMessage, {kTable, kData, kData, payload.size()});
  }
  Call(addr::NetHost_OnListenMessage, {kTable, kData, 0, 4});
  EXPECT_TRUE(CallsTo(addr::NetHost_AcceptPeer).empty());
  // The last byte is 0x55 instead of 0 and the request is still taken, so the high byte 6 of the
  // value decides.
  PutBytes(kData, {1, 0, 6, 0x55});
  Call(addr::NetHost_OnListenMessage, {kTable, kData, kData, 4});
  EXPECT_EQ(CallsTo(addr::NetHost_AcceptPeer).size(), 1u);
}

TEST_F(PoolTest, EventsDoNotNest) {
  Call(addr::NetHost_SetEventHandler, {kTable, kEventHandler, 9});
  // The word at +16 marks an event in progress. An event fired meanwhile is dropped, not kept for
  // later: once the word is cleared, the next event arrives alone. Firing leaves the word at 0
  // again.
  PutU32(kTable + 16, 1);
  Call(addr::NetHost_FireEvent, {kTable, 3, 2});
  EXPECT_TRUE(events_.empty());
  PutU32(kTable + 16, 0);
  Call(addr::NetHost_FireEvent, {kTable, 3, 1});
  EXPECT_EQ(events_, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 1}}));
  EXPECT_EQ(uint32_t(CallsTo(kEventHandler)[0].r6()), 9u);
  EXPECT_EQ(U32(kTable + 16), 0u);
}

TEST_F(PoolTest, SlotSendsAndDisconnects) {
  PutU32(kTable + 36, 16);
  // The slot is put together by hand as bound, with a fixed peer, state 5, its index and its
  // table, so that no socket is needed.
  PutU32(Slot(2) + 12, nt::kBound | nt::kPeerFixed);
  PutU32(Slot(2) + 2512, 5);
  PutU32(Slot(2) + 2524, 2);
  PutU32(Slot(2) + 2520, kTable);
  PutU32(kTable + 28, 1);
  // Returning the requested length makes each send look complete; a smaller result would end the
  // slot, as shown further down.
  Stub(addr::NetConnection_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r5.u64; });
  EXPECT_EQ(SignedCall(addr::NetHostSlot_Send, {Slot(2), kData, 1201, 0}), -11);
  EXPECT_EQ(Call(addr::NetHostSlot_Send, {Slot(2), kData, 10, 1}), 10u);
  // Sending to all slots answers 0 for success, not a byte count. A null pointer passes with
  // length 0 and is refused with length 4.
  EXPECT_EQ(Call(addr::NetConnPool_SendAll, {kTable, kData, 10, 1}), 0u);
  EXPECT_EQ(Call(addr::NetConnPool_SendAll, {kTable, 0, 0, 1}), 0u);
  EXPECT_EQ(SignedCall(addr::NetConnPool_SendAll, {kTable, 0, 4, 1}), nt::kNotSent);
  PutU32(Slot(3) + 2512, 4);
  PutU32(Slot(3) + 12, nt::kBound | nt::kPeerFixed);
  // Slot 3 is accepted but not connected, and slot 4 is still closed; the two get different codes.
  EXPECT_EQ(SignedCall(addr::NetHostSlot_Send, {Slot(3), kData, 10, 1}), nt::kNotSent);
  EXPECT_EQ(SignedCall(addr::NetHostSlot_Send, {Slot(4), kData, 10, 1}), nt::kNotStarted);
  // A short send closes the slot: the peer is reported lost.
  Call(addr::NetHost_SetEventHandler, {kTable, kEventHandler, 0});
  Stub(addr::NetConnection_Send, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-15); });
  EXPECT_EQ(SignedCall(addr::NetHostSlot_Send, {Slot(2), kData, 10, 1}), -15);
  EXPECT_EQ(U32(Slot(2) + 2512), 6u);
  EXPECT_EQ(events_, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 4}}));
  // The disconnect table of states.
  struct Case {
    int32_t state;
    uint32_t by_peer;
    std::vector<uint32_t> codes;
    int32_t after;
  };
  // A peer's ending reports 0, and a connected slot reports 4 after it: state 5 gives 0 and 4,
  // state 3 gives 0 alone. An accepted slot ended from this side reports 1. States 2 and 6 report
  // nothing and stay as they are, so a second disconnect is not reported again.
  for (const Case& c : std::vector<Case>{{3, 1, {0}, 6}, {4, 0, {1}, 6}, {5, 1, {0, 4}, 6}, {2, 1, {}, 2}, {6, 1, {}, 6},
                                         {0, 0, {4}, 6}}) {
    events_.clear();
    PutU32(Slot(5) + 2512, uint32_t(c.state));
    PutU32(Slot(5) + 2524, 5);
    PutU32(Slot(5) + 2520, kTable);
    Call(addr::NetPoolSlot_Disconnect, {Slot(5), c.by_peer});
    std::vector<uint32_t> codes;
    for (const auto& e : events_) codes.push_back(e.second);
    EXPECT_EQ(codes, c.codes) << c.state;
    EXPECT_EQ(int32_t(U32(Slot(5) + 2512)), c.after) << c.state;
  }
  // The control message.
  std::vector<uint8_t> sent;
  Stub(addr::NetConn_SendMessage, [&](vela::PPCContext& c, uint8_t*) {
    sent = Bytes(c.r4.u32, 7);
    c.r3.u64 = 7;
  });
  EXPECT_EQ(Call(addr::NetHostSlot_SendControl, {Slot(2), 2, 0x0102}), 7u);
  // The fifth byte, between the kind and the value, is left out of the comparison. The value
  // 0x0102 goes high byte first.
  EXPECT_EQ(std::vector<uint8_t>({sent[0], sent[1], sent[2], sent[3], sent[5], sent[6]}),
            (std::vector<uint8_t>{0, 4, 2, 2, 1, 2}));
}

// A connected slot's update: keep-alive when due, else the receive time-out and the stall event.
TEST_F(PoolTest, AConnectedSlotsKeepAliveAndTimeOuts) {
  Call(addr::NetHost_SetEventHandler, {kTable, kEventHandler, 0});
  const uint32_t slot = Slot(1), c = Slot(1) + 12;
  PutU32(slot + 2512, 5);
  PutU32(slot + 2524, 1);
  PutU32(slot + 2520, kTable);
  PutU32(c, nt::kBound | nt::kPeerFixed);
  // Status 2 keeps the slot alive; the end of the test returns 3 instead, the lost connection.
  Stub(addr::Console_XNetGetConnectStatus, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 2; });
  Stub(addr::NetConn_Flush, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 7; });
  Stub(addr::NetConn_Update, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  Stub(addr::NetConn_ChannelBacklog, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 5; });
  struct Case {
    float keep_alive, stall, receive;
    float idle, quiet;
    bool flushed;
    std::vector<std::pair<uint32_t, uint32_t>> events;
    int32_t state;
  };
  // Idle is held against the keep-alive time, quiet against the stall and receive limits. Idle 2
  // over 1 flushes. Quiet 4 over a receive limit of 3 reports 4 and ends the slot, while quiet 4
  // over a stall limit of 2 reports 3 and leaves it connected. A limit of 0 is off, even at quiet
  // 40.
  for (const Case& k : std::vector<Case>{{1.0f, 0.0f, 0.0f, 2.0f, 9.0f, true, {}, 5},
                                         {0.0f, 0.0f, 3.0f, 2.0f, 4.0f, false, {{1, 4}}, 6},
                                         {0.0f, 2.0f, 0.0f, 2.0f, 4.0f, false, {{1, 3}}, 5},
                                         {0.0f, 0.0f, 0.0f, 2.0f, 40.0f, false, {}, 5}}) {
    PutU32(slot + 2512, 5);
    PutFloat(kTable + 45584, k.keep_alive);
    PutFloat(kTable + 45588, k.stall);
    PutFloat(kTable + 45592, k.receive);
    PutFloat(c + nt::head::kIdle, k.idle);
    PutFloat(c + nt::conn::kQuiet, k.quiet);
    // Zeroed for each case, so the 5 read below must come from this update's backlog.
    PutU32(kTransport + 20, 0);
    events_.clear();
    ClearCalls();
    // The elapsed time goes in through f1. With 0, the idle and quiet times put above decide the
    // case.
    ctx().f1.f64 = 0.0;
    Call(addr::NetPoolSlot_Update, {slot, 0, 3072, 4, kLocal + 0x100});
    EXPECT_EQ(CallsTo(addr::NetConn_Flush).size(), k.flushed ? 1u : 0u) << k.keep_alive;
    EXPECT_EQ(events_, k.events) << k.receive << " " << k.stall;
    EXPECT_EQ(int32_t(U32(slot + 2512)), k.state);
    EXPECT_EQ(U32(kTransport + 20), 5u);  // the reliable backlog counted
    EXPECT_EQ(CallsTo(addr::NetConn_Update).size(), 1u);
  }
  // A lost console connection ends the slot.
  Stub(addr::Console_XNetGetConnectStatus, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 3; });
  PutU32(slot + 2512, 5);
  events_.clear();
  Call(addr::NetPoolSlot_Update, {slot, 0, 3072, 4, kLocal + 0x100});
  EXPECT_EQ(U32(slot + 2512), 6u);
  // The closing slot is closed by its next update.
  Call(addr::NetPoolSlot_Update, {slot, 0, 3072, 4, kLocal + 0x100});
  EXPECT_EQ(U32(slot + 2512), 2u);
}

// Two tables on 127.0.0.1: the joining side's slot and the host's accepting slot shake hands, then carry data.
TEST_F(PoolTest, TwoTablesShakeHandsAndCarryData) {
  constexpr uint32_t kJoiner = 0x40200000u, kDataHandler = 0x82FE9100u;
  Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
    PutString(c.r3.u32, std::to_string(c.r5.u32) + "." + std::to_string(c.r6.u32) + "." + std::to_string(c.r7.u32) +
                            "." + std::to_string(c.r8.u32));
  });
  Install(addr::NetPoolSlot_MessageThunk, guest::NetPoolSlot_MessageThunk);
  std::vector<std::vector<uint8_t>> received;
  // The receive handler gets the payload's address in r5 and its size in r6.
  Stub(kDataHandler, [&](vela::PPCContext& c, uint8_t*) { received.push_back(Bytes(c.r5.u32, c.r6.u32)); });
  for (const auto& [address, value] : std::vector<std::pair<uint32_t, float>>{
           {0x82004B40u, 0.1f}, {0x82000A30u, 1.0f}, {0x8201FA54u, 50.0f}, {0x8201FA58u, 0.0f}, {0x8200D73Cu, 0.0f},
           {0x8201FA5Cu, 100.0f}})
    PutFloat(address, value);
  Call(addr::NetHost_Init, {kJoiner});
  PutString(kLocal + 0x40, "127.0.0.1");
  const uint16_t host_port = uint16_t(FreePort() - 1), joiner_port = uint16_t(FreePort() - 1);
  ASSERT_EQ(Call(addr::NetConnPool_Open, {kTable, 0, kLocal + 0x40, host_port}), 0u);
  ASSERT_EQ(Call(addr::NetConnPool_Open, {kJoiner, 0, kLocal + 0x40, joiner_port}), 0u);
  Call(addr::NetHost_SetEventHandler, {kTable, kEventHandler, 0});
  Call(addr::NetConnPool_SetReceiveHandler, {kTable, kDataHandler, 0});
  // The joiner calls the host's listening port.
  ASSERT_EQ(Call(addr::NetHost_AcceptPeer, {kJoiner, kLocal + 0x40, host_port, 1, 0}), 0u);
  const uint32_t joiner_slot = kJoiner + kSlots;
  EXPECT_EQ(U32(joiner_slot + 2512), 3u);
  PutU32(kLocal + 0x100, 0);
  // In a round the joiner acts first and the host answers. The loop stops when the host's slot is
  // connected and gives up after six rounds, so a failed handshake shows in the checks below
  // instead of hanging the test.
  for (int round = 0; round < 6 && U32(Slot(0) + 2512) != 5; ++round) {
    for (const uint32_t table : {kJoiner, kTable}) {
      ctx().f1.f64 = 0.2;
      // States 1 and 2 are closed slots and are passed over; from 3 up a slot takes part in the
      // handshake.
      for (uint32_t i = 0; i < 2; ++i)
        if (U32(table + kSlots + kSlotSize * i + 2512) >= 3)
          Call(addr::NetPoolSlot_Update, {table + kSlots + kSlotSize * i, 0, 3072, 4, kLocal + 0x100});
      Call(addr::NetConnPool_Pump, {table});
    }
  }
  EXPECT_EQ(U32(joiner_slot + 2512), 5u);
  EXPECT_EQ(U32(Slot(0) + 2512), 5u);
  // The joiner now talks to the host slot's own port.
  EXPECT_EQ(U16(joiner_slot + 12 + nt::head::kPeer + 2), uint16_t(host_port + 1));
  // The host's table alone was given an event handler, so nothing of the joiner's side is recorded
  // here.
  EXPECT_EQ(events_, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}}));
  EXPECT_EQ(U32(kTable + 32), 1u);
  PutBytes(kData, {'h', 'i'});
  EXPECT_EQ(Call(addr::NetHostSlot_Send, {joiner_slot, kData, 2, 0}), 2u);
  Call(addr::NetConnPool_Pump, {kTable});
  EXPECT_EQ(received, (std::vector<std::vector<uint8_t>>{{'h', 'i'}}));
  // The host refuses: its slot's refusal ends the joiner's slot with "ended by the peer".
  Call(addr::NetPoolSlot_Refuse, {Slot(0)});
  Call(addr::NetConnPool_Pump, {kJoiner});
  EXPECT_EQ(U32(joiner_slot + 2512), 6u);
}

}  // namespace
