// The match packet sender and the delayed display entries on a synthetic delay ring, with the online-match
// queries and the lobby senders stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/net_match/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// The ring holds 360 slots of 48 bytes, and the slot count is a separate guest word that the
// next-slot stub reads. kA5 and kA0 are the words that hold the work RAM pointer and the current
// display position.
constexpr uint32_t kRing = 0x83E09F48u, kSlotCount = 0x847D39B0u;
constexpr uint32_t kFirstRef = 0x83BE84D8u, kA5 = 0x83CD52DCu, kA0 = 0x83CD52F0u;
constexpr uint32_t kWorkRam = 0x40000000u, kDisplay = 0x40100000u;

// A slot contains three entries of 16 bytes. Entry 1 of slot 10 therefore lies at 10 * 48 + 16 =
// 496 bytes into the ring.
uint32_t Entry(uint32_t slot, uint32_t number) { return kRing + slot * 48 + number * 16; }

// Tests place old entries with Record, set slot_, valid_ and latency_ for the stubs, then call
// Write and look at the ring, the display words and A0. SetUp leaves both reference values at
// zero, so entries recorded with zero references are drawn unshifted until a test changes them.
class NetMatchTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console);
    InstallTable(guest::routine_lists::startup_net_match);
    Stub(addr::NetMatch_CurrentSlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slot_; });
    Stub(addr::NetMatch_SlotValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = valid_ ? 1 : 0; });
    Stub(addr::NetMatch_Latency, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(latency_); });
    Stub(addr::NetMatch_NextSlot, [this](vela::PPCContext& c, uint8_t*) {
      // Steps to the following slot and returns to 0 at the slot count: 359 leads to 0 when the
      // count is 360. With a count of 0 it answers 0 every time.
      c.r3.u64 = c.r3.u32 + 1 < U32(kSlotCount) ? c.r3.u32 + 1 : 0;
    });
    Stub(addr::ArcadePosToCell);
    Stub(addr::Lobby_SendToPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 8; });
    Stub(addr::Lobby_SendToRemotePlayers, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(kSlotCount, 360);
    PutU32(kA5, kWorkRam);
    PutU32(kA0, kDisplay + 0x100);
    SetReferences(0, 0);
  }
  // The two references are 16-bit values in different places, the first at a fixed address and the
  // second at offset 0x36 of the work RAM. They are signed, so tests can pass negative numbers.
  void SetReferences(int16_t first, int16_t second) {
    PutU16(kFirstRef, uint16_t(first));
    PutU16(kWorkRam + 0x36, uint16_t(second));
  }
  // An entry as an earlier frame recorded it.
  void Record(uint32_t slot, uint32_t number, std::vector<uint16_t> words, int32_t first, int32_t second) {
    // An entry is four 16-bit words followed by two 32-bit reference values at offsets 8 and 12.
    for (uint32_t i = 0; i < 4; ++i) PutU16(Entry(slot, number) + 2 * i, words[i]);
    PutU32(Entry(slot, number) + 8, uint32_t(first));
    PutU32(Entry(slot, number) + 12, uint32_t(second));
  }
  // The entry number goes in r3 and the four words in r4 to r7. Neither the recorded calls nor A0
  // are reset here, so a test that writes twice must do that itself.
  void Write(uint32_t number, std::vector<uint16_t> words) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = number;
    ctx().r4.u64 = words[0];
    ctx().r5.u64 = words[1];
    ctx().r6.u64 = words[2];
    ctx().r7.u64 = words[3];
    CallGuest(addr::NetDelayedEntry_Write);
  }
  // Reads at the fixed start position and not through A0, because a draw moves A0 down by 8. Tests
  // put A0 back before another Write so that the words land here again.
  std::vector<uint16_t> Drawn() const {
    return {U16(kDisplay + 0x100), U16(kDisplay + 0x102), U16(kDisplay + 0x104), U16(kDisplay + 0x106)};
  }

  uint32_t slot_ = 10;
  bool valid_ = true;
  int32_t latency_ = 0;
};

TEST_F(NetMatchTest, TheEntryIsRecordedWithBothReferenceValues) {
  SetReferences(-3, 0x1234);
  // An invalid slot stops the drawing but not the recording, so the entry must still be filled in
  // completely.
  valid_ = false;
  const auto before = Snapshot();
  Write(1, {0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(U16(Entry(10, 1)), 0x11u);
  EXPECT_EQ(U16(Entry(10, 1) + 6), 0x44u);
  EXPECT_EQ(U32(Entry(10, 1) + 8), 0xFFFFFFFDu) << "widened with its sign";
  EXPECT_EQ(U32(Entry(10, 1) + 12), 0x1234u);
  const auto changes = before.ChangesOutside({{Entry(10, 1), 16}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << "an invalid slot draws nothing: " << DescribeChanges(changes);
  EXPECT_TRUE(CallsTo(addr::ArcadePosToCell).empty());
}

// Latencies up to 4 draw the current slot, 5 goes back two slots, 9 goes back four, and from 12 on
// it stays at six. From slot 1, four back is -3, which wraps to 357.
TEST_F(NetMatchTest, TheLatencyChoosesHowFarBackTheDrawnEntryLies) {
  const struct {
    int32_t latency;
    uint32_t slot, drawn_slot;
  } cases[] = {
      {0, 10, 10}, {4, 10, 10}, {5, 10, 8}, {9, 10, 6}, {12, 10, 4}, {13, 10, 4}, {14, 10, 4}, {40, 10, 4},
      {9, 1, 357},  // the index wraps below slot 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "latency " << c.latency << " at slot " << c.slot);
    slot_ = c.slot;
    latency_ = c.latency;
    Record(c.drawn_slot, 0, {0x100, 0x200, 0x300, 0x400}, 0, 0);
    // The slot after the expected one gets marker words, so going back one slot too few would draw
    // them and fail. The zero-distance cases skip this because the routine fills the current slot
    // itself.
    if (c.drawn_slot != c.slot) Record((c.drawn_slot + 1) % 360, 0, {0xBAD, 0xBAD, 0xBAD, 0xBAD}, 0, 0);
    PutU32(kA0, kDisplay + 0x100);
    ClearCalls();
    Write(0, {0x555, 0x666, 0x777, 0x888});
    // At distance zero the words just passed in are drawn, which requires the entry to be recorded
    // before it is looked up.
    const std::vector<uint16_t> expected = c.drawn_slot == c.slot ? std::vector<uint16_t>{0x555, 0x666, 0x777, 0x888}
                                                                  : std::vector<uint16_t>{0x100, 0x200, 0x300, 0x400};
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(U32(kA0), kDisplay + 0x100 - 8);
    ASSERT_EQ(CallsTo(addr::ArcadePosToCell).size(), 1u);
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r3(), kDisplay + 0x100);
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r4(), 1u);
    // Clears entry 0 in all 360 slots, so neither the markers nor this case's words can be found
    // by the next one.
    for (uint32_t s = 0; s < 360; ++s) PutBytes(Entry(s, 0), std::vector<uint8_t>(16, 0));
  }
}

TEST_F(NetMatchTest, TheDrawnWordsFollowTheReferenceValuesChangeSinceRecording) {
  latency_ = 9;  // four slots back
  Record(6, 1, {100, 200, 0x300, 0x400}, 50, -20);
  // The differences are recorded minus current: 50 - 45 = 5 and -20 + 25 = 5. The first is added
  // to word one and the second taken from word two, giving 105 and 195, while words three and four
  // pass through unchanged.
  SetReferences(45, -25);  // d1 = 5, d2 = 5
  Write(1, {1, 2, 3, 4});
  EXPECT_EQ(Drawn(), (std::vector<uint16_t>{105, 195, 0x300, 0x400}));
  // The first difference is 0x7FFFFFFF + 1 = 0x80000000, whose low 16 bits are zero, so 0xFFFF
  // stays. The second is 0 - 1 = -1, and subtracting it turns 0 into 1.
  Record(6, 1, {0xFFFF, 0, 0x300, 0x400}, 0x7FFFFFFF, 0);
  SetReferences(-1, 1);
  PutU32(kA0, kDisplay + 0x100);
  Write(1, {1, 2, 3, 4});
  EXPECT_EQ(Drawn(), (std::vector<uint16_t>{0xFFFF, 1, 0x300, 0x400})) << "words wrap to 16 bits";
}

// Latency 9 at slot 10 starts the lookup at slot 6. For entry 0 the empty slot 6 leads on to slot
// 7, whose words are drawn. For entry 2 the same layout draws nothing and leaves A0 in place.
TEST_F(NetMatchTest, EmptyEntriesAreSkippedForEntriesZeroAndOneButNotTwo) {
  latency_ = 9;
  Record(6, 0, {1, 1, 0, 1}, 0, 0);  // a zero third word: empty
  Record(7, 0, {0x70, 0x71, 0x72, 0x73}, 0, 0);
  Write(0, {9, 9, 9, 9});
  EXPECT_EQ(Drawn(), (std::vector<uint16_t>{0x70, 0x71, 0x72, 0x73}));

  PutU32(kA0, kDisplay + 0x100);
  Record(6, 2, {1, 1, 0, 1}, 0, 0);
  Record(7, 2, {0x70, 0x71, 0x72, 0x73}, 0, 0);
  ClearCalls();
  Write(2, {9, 9, 9, 9});
  EXPECT_EQ(U32(kA0), kDisplay + 0x100) << "entry 2 does not search";
  EXPECT_TRUE(CallsTo(addr::ArcadePosToCell).empty());
}

// The search must end by its own limit, because the slot count cannot be relied on to end it. A
// count of 0 keeps returning slot 0, and a count of 100000 would lead past the 360 slots. In all
// three cases nothing is drawn.
TEST_F(NetMatchTest, TheSearchGivesUpAfterOneTurnAndStaysInTheRing) {
  const struct {
    const char* name;
    uint32_t slot_count;
  } cases[] = {{"a full turn of empty slots", 360}, {"no slots", 0}, {"a slot count past the ring", 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kSlotCount, c.slot_count);
    PutU32(kA0, kDisplay + 0x100);
    ClearCalls();
    Write(0, {1, 2, 0, 4});  // this frame's own entry is empty too
    EXPECT_EQ(U32(kA0), kDisplay + 0x100);
    EXPECT_TRUE(CallsTo(addr::ArcadePosToCell).empty());
    EXPECT_LE(CallsTo(addr::NetMatch_NextSlot).size(), 360u);
  }
}

TEST_F(NetMatchTest, ASlotOrEntryPastTheRingRecordsNothing) {
  // The pairs are one slot past the end, a slot of all ones, and an entry number past the three.
  // Entry 3 of slot 3 would fall on 3 * 48 + 48 = 192, which is entry 0 of slot 4, so without the
  // check it would overwrite a neighbour.
  for (const auto& [slot, number] : {std::pair{360u, 0u}, std::pair{0xFFFFFFFFu, 1u}, std::pair{3u, 3u}}) {
    SCOPED_TRACE(::testing::Message() << slot << "/" << number);
    slot_ = slot;
    const auto before = Snapshot();
    Write(number, {1, 2, 3, 4});
    const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(NetMatchTest, PacketsLeaveAsKindOneMessagesOfPayloadPlusOne) {
  // The payload bytes count up from 1, so a shifted or shortened copy shows at the first byte that
  // differs.
  for (uint32_t i = 0; i < 80; ++i) PutU8(0x40200000u + i, uint8_t(i + 1));
  const struct {
    const char* name;
    uint32_t player, length, result;
  } cases[] = {
      {"to one player", 0x40300000u, 10, 8},
      {"to every remote player", 0, 55, 0},
      {"an empty payload", 0, 0, 0},
      {"longer than the game's buffer", 0, 70, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> sent;
    // A nonzero player address selects the sender for one player, and zero selects the one for the
    // remote players.
    const uint32_t target = c.player ? addr::Lobby_SendToPlayer : addr::Lobby_SendToRemotePlayers;
    Stub(target, [&](vela::PPCContext& ctx, uint8_t* b) {
      // The form for one player has the player in r3, which moves the message and its size up by
      // one register.
      const uint32_t message = c.player ? ctx.r4.u32 : ctx.r3.u32, size = c.player ? ctx.r5.u32 : ctx.r4.u32;
      // The bytes are copied while the sender is being called, before the routine returns and its
      // message buffer can be reused.
      sent.assign(b + message, b + message + size);
      ctx.r3.u64 = c.result;
    });
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = c.player;
    ctx().r4.u64 = 0x40200000u;
    ctx().r5.u64 = c.length;
    ctx().r6.u64 = 0x5A;
    ctx().r7.u64 = 0xA5;
    CallGuest(addr::NetMatch_SendPacket);
    EXPECT_EQ(ctx().r3.u32, c.result);
    ASSERT_EQ(CallsTo(target).size(), 1u);
    const auto& call = CallsTo(target)[0];
    if (c.player) {
      EXPECT_EQ(call.r3(), c.player);
      EXPECT_EQ(call.r6(), 0x5Au);
      // The last argument has moved to fifth place here, so it is read from the register array.
      EXPECT_EQ(uint32_t(call.r[4]), 0xA5u);
    } else {
      EXPECT_EQ(call.r5(), 0x5Au);
      EXPECT_EQ(call.r6(), 0xA5u);
    }
    // The message is one byte longer than its payload and starts with the kind byte 1, so an empty
    // payload still sends one byte.
    ASSERT_EQ(sent.size(), c.length + 1);
    EXPECT_EQ(sent[0], 1u);
    for (uint32_t i = 0; i < c.length; ++i) EXPECT_EQ(sent[1 + i], uint8_t(i + 1));
  }
}

TEST_F(NetMatchTest, APayloadPastAnyMessageIsRefusedNotSent) {
  ClearCalls();
  ctx().r1.u64 = kStackTop;
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 0x40200000u;
  // Adding the kind byte to this length would wrap to 0 in 32 bits. The routine must return a
  // nonzero result and make no call to a sender.
  ctx().r5.u64 = 0xFFFFFFFFu;
  CallGuest(addr::NetMatch_SendPacket);
  EXPECT_NE(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
