/*
 * Checks the hooks that answer the guest's XNet calls for virtual peers: address mapping,
 * connection status, QoS and the user name. Each call passes guest registers and a fake console
 * routine that counts itself and answers 0x65, so a test can tell whether the hook answered or
 * handed the call on. Marked address records are the thread through most tests: they carry an
 * XUID, the virtual address follows from it, and a record whose two parts disagree is not
 * answered. The QoS tests also use real kernel objects, since a lookup has to set the event named
 * by a guest handle.
 */
#include "src/player_match_net_hook/net_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xevent.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace net_hooks_test {
namespace {

namespace net = pugil::player_match_net;
namespace pm = pugil::player_match;
using pugil::online::SessionRecord;


// The console routine each hook replaces: records the call and answers 0x65 (a value no hook answers itself).
int g_replaced = 0;
void Replaced(vela::PPCContext& ctx, uint8_t*) {
  ++g_replaced;
  ctx.r3.u64 = 0x65;
}

constexpr uint32_t kXnAddr = 0x40010000u;
constexpr uint32_t kInAddr = 0x40010100u;
constexpr uint32_t kTargets = 0x40010200u;
constexpr uint32_t kResult = 0x40010300u;
constexpr uint32_t kBuffer = 0x40010400u;

class NetHooksTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    g_replaced = 0;
    // QosLookup finds its event handle and result pointer on the guest stack at r1 + 0x64 and r1 +
    // 0x6C, so r1 needs room above it for the tests to write them.
    ctx().r1.u64 = kStackTop - 0x200;
  }
  // An XNADDR as the port hands them out for a peer, optionally with another address than its XUID's.
  void PutXnAddr(uint32_t at, const std::string& player, std::optional<uint32_t> address = std::nullopt) {
    std::vector<uint8_t> record(36);
    pm::WriteVirtualNetworkAddress(record.data(), pm::VirtualXuid(player));
    PutBytes(at, record);
    // The address is the first word of the record. Replacing it after the record is built leaves
    // the XUID and the marker intact, so only the consistency check can reject it.
    if (address) PutU32(at, *address);
  }
  template <typename Hook>
  void Call(Hook hook) {
    hook(ctx(), base(), net::kNetHooksBase013, &Replaced);
  }
};

TEST_F(NetHooksTest, MarkedRecordsMapToTheirVirtualAddressOnly) {
  struct Case {
    const char* label;
    bool marked, consistent, active;
    bool mapped;
  };
  const Case cases[] = {
      {"marked and consistent", true, true, true, true},
      {"address disagrees with the XUID", true, false, true, false},
      {"not marked", false, true, true, false},
      {"hooks inactive", true, true, false, false},
  };
  for (const Case& c : cases) {
    g_replaced = 0;
    PutXnAddr(kXnAddr, "peer", c.consistent ? std::nullopt : std::optional<uint32_t>(0x7F000001u));
    // The four bytes at offset 24 are the marker; without them the record belongs to the console
    // routine even though its address fits the XUID.
    if (!c.marked) PutBytes(kXnAddr + 24, {'X', 'X', 'X', 'X'});
    service_.live.signed_in = c.active;
    // Cleared for each case, so a 0 afterwards shows that the hook left the output alone when it
    // passed the call on.
    PutU32(kInAddr, 0);
    ctx().r3.u64 = kXnAddr;
    ctx().r5.u64 = kInAddr;
    Call(net::XnAddrToInAddr);
    EXPECT_EQ(g_replaced, c.mapped ? 0 : 1) << c.label;
    if (c.mapped) {
      EXPECT_EQ(ctx().r3.u32, 0u) << c.label;
      EXPECT_EQ(U32(kInAddr), pm::VirtualHostAddress(pm::VirtualXuid("peer"))) << c.label;
    } else {
      EXPECT_EQ(U32(kInAddr), 0u) << c.label;
    }
  }
  EXPECT_EQ(log_.Count("player_match xnet map created xuid="), 1);
  // The three cases that are not mapped each log the console routine's answer, 0x65, in decimal.
  EXPECT_EQ(log_.Count("XNetXnAddrToInAddr original result=101"), 3);
}

TEST_F(NetHooksTest, AnyMappedAddressLiesInTheGuestsVirtualNetwork) {
  // Whatever XUID a marked record carries, a consistent one maps inside 10.83.0.0/16 and nothing else is
  // answered: a real address never comes out of the mapping.
  for (const char* player : {"a", "b", "peer-77", "x", ""}) {
    PutXnAddr(kXnAddr, player);
    ctx().r3.u64 = kXnAddr;
    ctx().r5.u64 = kInAddr;
    Call(net::XnAddrToInAddr);
    EXPECT_TRUE(pm::IsVirtualGuestAddress(U32(kInAddr))) << player;
  }
  // The values fit an octet of (byte mod 254) + 1 for each of the two low XUID bytes: 0xFF gives 2
  // and 0x00 gives 1, hence 10.83.1.2. As 0xFE gives 1 as well, 0xFEFE and 0 share an address, so
  // different XUIDs can collide.
  EXPECT_EQ(pm::VirtualHostAddress(0x00FF), 0x0A530102u);
  EXPECT_EQ(pm::VirtualHostAddress(0x0000), pm::VirtualHostAddress(0xFEFE));
}

TEST_F(NetHooksTest, ReverseMapAndConnectStatusAnswerForTheLobbyPeer) {
  const uint32_t peer_address = pm::VirtualHostAddress(pm::VirtualXuid("peer"));
  const uint32_t failed_address = pm::VirtualHostAddress(pm::VirtualXuid("gone"));
  struct Case {
    const char* label;
    bool lobby, failed;
    uint32_t address;
    uint32_t status;  // 0x65: the replaced routine answered
  };
  // A peer of the current lobby answers 2 and the peer of a failed match 3. The last case has both
  // set and still falls through, because the address matches neither.
  const Case cases[] = {
      {"current peer", true, false, peer_address, 2},
      {"failed peer", false, true, failed_address, 3},
      {"another virtual address", true, false, peer_address ^ 1, 0x65},
      {"no lobby session", false, false, peer_address, 0x65},
      {"a real address", true, true, 0xC0A80001u, 0x65},
  };
  for (const Case& c : cases) {
    // Both are cleared so that a case cannot pass on what the one before it set.
    service_.lobby.reset();
    service_.failed.reset();
    if (c.lobby) service_.lobby = pugil::online::LobbySessionIdentity{"match-1", "peer", true};
    if (c.failed) service_.failed = pugil::online::FailedMatch{"match-0", "gone", false};
    ctx().r3.u64 = c.address;
    Call(net::XNetConnectStatusHook);
    EXPECT_EQ(ctx().r3.u32, c.status) << c.label;
  }

  service_.lobby = pugil::online::LobbySessionIdentity{"match-1", "peer", true};
  // The 0xCC fill makes the comparison below cover all 36 bytes: one the hook did not write would
  // differ.
  PutBytes(kXnAddr, std::vector<uint8_t>(36, 0xCC));
  ctx().r3.u64 = peer_address;
  ctx().r4.u64 = kXnAddr;
  Call(net::XNetReverseMapHook);
  EXPECT_EQ(ctx().r3.u32, 0u);
  std::vector<uint8_t> expected(36);
  pm::WriteVirtualNetworkAddress(expected.data(), pm::VirtualXuid("peer"));
  EXPECT_EQ(Bytes(kXnAddr, 36), expected);
  ctx().r3.u64 = peer_address + 1;
  Call(net::XNetReverseMapHook);
  EXPECT_EQ(ctx().r3.u32, 0x65u);

  const net::LobbyPeerIdentity identity = net::CurrentLobbyIdentity();
  EXPECT_TRUE(identity.valid);
  EXPECT_TRUE(identity.host);
  EXPECT_EQ(identity.session_key, net::LobbySessionKey("match-1"));
  EXPECT_EQ(net::LobbySessionKey(""), 0x811C9DC5u);
}

TEST_F(NetHooksTest, QosListenPublishesOnlyTheListenDataOfTheRightSize) {
  struct Case {
    uint32_t count, flags;
    bool published;
  };
  // Data is published when flag 0x04 is set and the size is between 1 and 512. 0x05 shows that
  // another flag beside it does no harm, and 0 and 513 lie just outside the range.
  const Case cases[] = {{3, 0x04, true}, {3, 0x02, false}, {0, 0x04, false}, {512, 0x05, true}, {513, 0x04, false}};
  for (const Case& c : cases) {
    service_.qos_published.clear();
    g_replaced = 0;
    PutBytes(kBuffer, {1, 2, 3});
    ctx().r4.u64 = kBuffer;
    ctx().r5.u64 = c.count;
    ctx().r7.u64 = c.flags;
    Call(net::XNetQosListenHook);
    EXPECT_EQ(service_.qos_published.size(), c.published ? 1u : 0u) << c.count << " " << c.flags;
    // The console routine runs in every case; publishing is done in addition to it, not in its
    // place.
    EXPECT_EQ(g_replaced, 1);
  }
}

TEST_F(NetHooksTest, QosBlockForAReachableAndAnUnmarkedTarget) {
  const std::vector<net::QosAnswer> answers = {{true, {0xAA, 0xBB, 0xCC}, 50}, {}};
  // An 8-byte header, two records of 24 bytes and the 3 data bytes of the first target make 59.
  ASSERT_EQ(net::XnQosSize(answers), 8u + 48u + 3u);
  // Filled with 0xEE so that a byte the writer skips shows up as a mismatch, also among the zeros.
  std::vector<uint8_t> block(net::XnQosSize(answers), 0xEE);
  net::WriteXnQos(block.data(), 0x70000000u, answers);
  // In the first record the data size 3 stands at offset 6 and the data pointer at offset 8. The
  // pointer is a guest address, 0x70000000 + 56, because the data starts after the header and both
  // records: 8 + 2 * 24 = 56. The 50 is written twice, at offsets 12 and 14.
  const std::vector<uint8_t> expected = {
      0, 0, 0, 2, 0, 0, 0, 0,                                                   // two targets, none pending
      0x0B, 0, 0, 1, 0, 1, 0, 3, 0x70, 0, 0, 56, 0, 50, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0,  // reachable with data
      0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // unreachable
      0xAA, 0xBB, 0xCC};
  EXPECT_EQ(block, expected);
}

TEST_F(NetHooksTest, QosLookupAnswersMarkedTargetsFromTheSessionList) {
  // The service keeps QoS data as hex text, so "0a0b" becomes the two bytes 0A 0B. The second host
  // has none.
  service_.sessions = {{.session = "s1", .player = "host-a", .qos = "0a0b"}, {.session = "s2", .player = "host-b"}};
  PutXnAddr(0x40011000u, "host-a");
  PutXnAddr(0x40011100u, "host-b");
  // The null entry in the middle must keep its place, since the guest matches records to targets
  // by index.
  PutWords(kTargets, {0x40011000u, 0, 0x40011100u});
  auto* event = new vela::system::XEvent(true, false);
  PutU32(ctx().r1.u32 + 0x64, kernel_->object_table()->AddHandle(event));
  PutU32(ctx().r1.u32 + 0x6C, kResult);
  ctx().r3.u64 = 3;
  ctx().r4.u64 = kTargets;
  Call(net::QosLookup);
  ASSERT_EQ(g_replaced, 0);
  EXPECT_EQ(ctx().r3.u32, 0u);
  const uint32_t block = U32(kResult);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(U32(block), 3u);
  EXPECT_EQ(U8(block + 8), 0x0B);
  EXPECT_EQ(U16(block + 8 + 6), 2u);
  // The pointer at offset 8 of the first record leads past all three records: 8 + 3 * 24 = 80, the
  // same address that the next check reads.
  EXPECT_EQ(U32(block + 8 + 8), block + 8 + 72);
  EXPECT_EQ(U16(block + 80), 0x0A0Bu);  // the data follows the three records
  EXPECT_EQ(U8(block + 8 + 24), 0x05);  // the null entry
  EXPECT_EQ(U8(block + 8 + 48), 0x05);  // a host without QoS data
  EXPECT_TRUE(event->signalled());
  // Gives up the test's own reference; the handle in the object table holds another.
  event->Release();
  EXPECT_EQ(log_.Count("player_match qos complete targets=3"), 1);

  struct Fallback {
    const char* label;
    uint32_t count, result;
  };
  PutXnAddr(0x40011200u, "host-a", 0x7F000001u);
  const Fallback fallbacks[] = {{"65 targets", 65, kResult}, {"null result pointer", 1, 0}};
  for (const Fallback& f : fallbacks) {
    g_replaced = 0;
    // The result pointer is valid in the 65 target case, so the count alone is what makes that
    // lookup fall back.
    PutU32(ctx().r1.u32 + 0x6C, f.result);
    ctx().r3.u64 = f.count;
    ctx().r4.u64 = kTargets;
    Call(net::QosLookup);
    EXPECT_EQ(g_replaced, 1) << f.label;
  }
  // No target that counts (only an inconsistent one): the console routine answers.
  g_replaced = 0;
  PutU32(ctx().r1.u32 + 0x6C, kResult);
  PutWords(kTargets, {0x40011200u});
  ctx().r3.u64 = 1;
  Call(net::QosLookup);
  EXPECT_EQ(g_replaced, 1);
}

// A kernel object of another kind than an event, which tells when it goes away.
class ProbeObject final : public vela::system::XObject {
 public:
  explicit ProbeObject(bool* destroyed) : XObject(Type::kThread), destroyed_(destroyed) {}

 private:
  // Private, so the object can go away only through its reference count. The flag then records the
  // moment the last reference is dropped.
  ~ProbeObject() override { *destroyed_ = true; }
  bool* destroyed_;
};

TEST_F(NetHooksTest, QosLookupSetsOnlyTheEventItsHandleNames) {
  service_.sessions = {{.session = "s1", .player = "host-a", .qos = "0a0b"}};
  PutXnAddr(0x40011000u, "host-a");
  PutWords(kTargets, {0x40011000u});
  PutU32(ctx().r1.u32 + 0x6C, kResult);
  vela::system::util::ObjectTable& table = *kernel_->object_table();
  auto* event = new vela::system::XEvent(true, false);
  const uint32_t event_handle = table.AddHandle(event);
  bool probe_destroyed = false;
  auto* probe = new ProbeObject(&probe_destroyed);
  const uint32_t probe_handle = table.AddHandle(probe);
  probe->Release();  // the handle keeps the only reference
  struct Case {
    const char* label;
    uint32_t handle;
    bool event_set;
  };
  // Only the first handle names an event. The others must be neither signalled nor treated as one,
  // and the lookup must still deliver its result.
  const Case cases[] = {
      {"the event's handle", event_handle, true},
      {"another kind of object", probe_handle, false},
      {"no handle", 0, false},
      {"a handle not open", vela::system::util::ObjectTable::kLastHandle, false},
      {"a handle of the console system layer", 0x00001000u, false},
  };
  for (const Case& c : cases) {
    g_replaced = 0;
    // Event and result are cleared for each case, otherwise the signal and block of the first
    // would satisfy the later ones.
    event->Reset();
    PutU32(kResult, 0);
    PutU32(ctx().r1.u32 + 0x64, c.handle);
    ctx().r3.u64 = 1;
    ctx().r4.u64 = kTargets;
    Call(net::QosLookup);
    EXPECT_EQ(g_replaced, 0) << c.label;
    EXPECT_EQ(ctx().r3.u32, 0u) << c.label;
    EXPECT_NE(U32(kResult), 0u) << c.label << ": the answer stands whatever the handle";
    EXPECT_EQ(event->signalled(), c.event_set) << c.label;
    EXPECT_FALSE(probe_destroyed) << c.label;
  }
  // The two checks of the flag work as a pair: false during the loop means no lookup released too
  // much, true after this release means none kept a reference.
  EXPECT_TRUE(table.ReleaseHandle(probe_handle));
  EXPECT_TRUE(probe_destroyed) << "every lookup gave its reference back";
  event->Release();
}

TEST_F(NetHooksTest, QosLookupWakesAGuestWaitingOnAnEventTheGameMade) {
  service_.sessions = {{.session = "s1", .player = "host-a", .qos = "0a0b"}};
  PutXnAddr(0x40011000u, "host-a");
  PutWords(kTargets, {0x40011000u});
  // The game's own CreateEvent: an automatic event, not set.
  vela::PPCContext create{};
  create.r3.u64 = 0;
  create.r4.u64 = 0;
  create.r5.u64 = 0;
  create.r6.u64 = 0;
  guest::Console_CreateEvent(create, base());
  const uint32_t event = create.r3.u32;
  ASSERT_NE(event, 0u);
  // Each wait builds its own register context, because one runs on another thread while the test
  // itself writes to ctx(); sharing it would be a data race.
  const auto wait = [this](uint32_t handle, uint32_t milliseconds) {
    vela::PPCContext waiter{};
    waiter.r3.u64 = handle;
    waiter.r4.u64 = milliseconds;
    waiter.r5.u64 = 0;
    guest::Console_WaitForSingleObjectEx(waiter, base());
    return waiter.r3.u32;
  };
  // A wait of 0 ms returns at once; 0x102 is the timeout result.
  ASSERT_EQ(wait(event, 0), 0x102u) << "not set before the lookup";

  std::atomic<bool> waiting{false};
  // 0xDEAD is neither 0 nor 0x102, so it can only mean that the wait has not returned yet.
  std::atomic<uint32_t> woke_with{0xDEADu};
  std::thread guest_thread([&] {
    // Set before the wait begins, so it shows only that the thread has started. The short sleep
    // below gives it time to enter the wait.
    waiting = true;
    // The limit of 10 seconds keeps a missed signal from hanging the join: the thread would come
    // back with 0x102 and fail the check.
    woke_with = wait(event, 10000);
  });
  while (!waiting) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside its wait
  EXPECT_EQ(woke_with.load(), 0xDEADu) << "still waiting";
  PutU32(ctx().r1.u32 + 0x64, event);
  PutU32(ctx().r1.u32 + 0x6C, kResult);
  ctx().r3.u64 = 1;
  ctx().r4.u64 = kTargets;
  Call(net::QosLookup);
  guest_thread.join();
  EXPECT_EQ(g_replaced, 0);
  EXPECT_NE(U32(kResult), 0u);
  EXPECT_EQ(woke_with.load(), 0u) << "the waiting guest wakes with WAIT_OBJECT_0";
  EXPECT_EQ(wait(event, 0), 0x102u) << "its wait took the automatic event's signal";
  EXPECT_TRUE(guest::console::CloseObject(event));
}

TEST_F(NetHooksTest, UserNameIsTheOnlineNameCutTo15Bytes) {
  service_.live.name = "ABCDEFGHIJKLMNOPQRST";
  struct Case {
    const char* label;
    uint32_t active_word, user, size;
    bool answered;
    std::string written;
  };
  // The name has 20 characters, of which 15 and a terminator are written, so a 32-byte buffer is
  // used only up to 16 bytes. A one-byte buffer holds just the terminator. The call is answered
  // only for the active user, and 0xFFFFFFFF there is taken as user 0.
  const Case cases[] = {
      {"long name", 1, 1, 32, true, "ABCDEFGHIJKLMNO"},
      {"one byte buffer", 1, 1, 1, true, ""},
      {"other user", 1, 0, 32, false, ""},
      {"no active user counts as 0", 0xFFFFFFFFu, 0, 32, true, "ABCDEFGHIJKLMNO"},
      {"no active user, user 1", 0xFFFFFFFFu, 1, 32, false, ""},
  };
  for (const Case& c : cases) {
    g_replaced = 0;
    PutBytes(kBuffer, std::vector<uint8_t>(32, 'z'));
    PutU32(net::kNetHooksBase013.active_user_word, c.active_word);
    ctx().r3.u64 = c.user;
    ctx().r4.u64 = kBuffer;
    ctx().r5.u64 = c.size;
    Call(net::LiveUserNameHook);
    EXPECT_EQ(g_replaced, c.answered ? 0 : 1) << c.label;
    if (c.answered) {
      EXPECT_EQ(String(kBuffer), c.written) << c.label;
      // Looks at the first byte past what may be written: index 16 for a size of 32, index 1 for a
      // size of 1.
      EXPECT_EQ(U8(kBuffer + std::min<uint32_t>(c.size, 16)), 'z') << c.label << ": nothing past 16 bytes";
    }
  }
}

TEST_F(NetHooksTest, ChangedValuesAreLoggedOnceForAtMostEightKeys) {
  // The table lives for the process: keys of this test are its own.
  net::LogChange("change test a", 1);
  // The same value again adds no line; only the first 1 and the change to 2 do, which makes two.
  net::LogChange("change test a", 1);
  net::LogChange("change test a", 2);
  EXPECT_EQ(log_.Count("player_match change test a value="), 2);
  for (int i = 0; i < 12; ++i) net::LogChange("change test key " + std::to_string(i), i);
  int logged = 0;
  for (int i = 0; i < 12; ++i) logged += log_.Count("player_match change test key " + std::to_string(i) + " value=");
  // An upper bound and not an exact count, because tests that ran earlier in the process may
  // already hold some of the eight places.
  EXPECT_LE(logged, 7);  // this test's first key took one of the eight
  // Keys are not evicted: once the table is full, a later key such as this one is not logged.
  EXPECT_EQ(log_.Count("player_match change test key 11 value="), 0);
}

}  // namespace
}  // namespace net_hooks_test
