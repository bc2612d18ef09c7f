// The list tables built once, a slot record's statistics cleared, the slot status entries filled from the
// records and the lobby lists, and the send task that carries the message to every player.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace list_tables_test {

using namespace game_lobby_test;

constexpr uint32_t kTableA = 0x83C25540u, kGuardA = 0x83C25AC8u, kTableB = 0x83C26B10u, kGuardB = 0x83C27358u;
constexpr uint32_t kEntry = 0x40600000u, kTask = 0x40610000u;

class ListTablesTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    for (const uint32_t r : {addr::PlayerTableEntry_Fill}) Install(r, guest::SlotStatusEntry_Fill);
    Stub(addr::RankBoard_Construct);
    Stub(addr::SessionSearch_Construct);
    Stub(addr::Lobby_HasSendSpace, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = room_ ? 1 : 0; });
    Stub(addr::Lobby_SlotOrderIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.s64 = c.r3.u32 < 8 ? 7 - c.r3.s32 : -1; });
  }
  bool room_ = true, stall_ = true;
};

TEST_F(ListTablesTest, EachTableIsBuiltOnFirstUseOnly) {
  struct Case { uint32_t routine, table, guard, constructor; };
  for (const Case& c : {Case{addr::ListTableA_Instance, kTableA, kGuardA, addr::RankBoard_Construct},
                        Case{addr::ListTableB_Instance, kTableB, kGuardB, addr::SessionSearch_Construct}}) {
    PutU32(c.guard, 0x80000000u);
    const auto before = Snapshot();
    EXPECT_EQ(Run(c.routine), c.table);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{c.constructor});
    EXPECT_EQ(Calls()[0].r3(), c.table);
    EXPECT_EQ(U32(c.guard), 0x80000001u);
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {c.guard, 4}}).empty());
    EXPECT_EQ(Run(c.routine), c.table);
    EXPECT_TRUE(Calls().empty()) << "built once";
  }
}

TEST_F(ListTablesTest, ClearingStatisticsLeavesTheRestOfTheRecord) {
  const uint32_t record = SlotRecord(3);
  for (uint32_t i = 0; i < kRecord; ++i) PutU8(record + i, 0xA5);
  const auto before = Snapshot();
  Run(addr::LobbySlotRecord_ClearStats, {record});
  std::vector<std::pair<uint32_t, uint32_t>> cleared = {{1, 1}, {8, 8}, {20, 136}, {156, 16}, {172, 272}};
  for (const auto& [at, size] : cleared) {
    for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(U8(record + at + i), 0u) << at + i;
  }
  EXPECT_EQ(before.Changes().size(), 1u + 8u + 136u + 16u + 272u) << "nothing else, no call";
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(record + 0), 0xA5u);
  EXPECT_EQ(U32(record + 4), 0xA5A5A5A5u);
  EXPECT_EQ(U8(record + 444), 0xA5u);
}

TEST_F(ListTablesTest, EntryFilledFromTheRecordAndTheSessionPosition) {
  const uint32_t record = SlotRecord(2);
  PutU32(record + 8, 11);
  PutU32(record + 12, 4);
  PutU8(record + 597, 0x21);
  PutU8(record + 598, 0x42);
  const uint32_t p = AddPlayer(0, 2, 99);
  struct Case { uint32_t listed; int32_t both; uint8_t position; uint32_t asked; };
  for (const Case& c : {Case{0, 1, 1, addr::SessionRef_FindInBothLists}, Case{0, -1, 255, addr::SessionRef_FindInBothLists},
                        Case{1, 0, 5, addr::Lobby_SlotOrderIndex}}) {
    PutU32(kMatchType, c.listed);
    find_both_ = c.both;
    PutU8(kEntry + 11, 0x77);
    const auto before = Snapshot();
    Run(addr::SlotStatusEntry_Fill, {kEntry, record, 2});
    EXPECT_EQ(U32(kEntry), 11u);
    EXPECT_EQ(U32(kEntry + 4), 4u);
    EXPECT_EQ(U8(kEntry + 8), 0x21u);
    EXPECT_EQ(U8(kEntry + 9), c.position);
    EXPECT_EQ(U8(kEntry + 10), 0x42u);
    EXPECT_EQ(U8(kEntry + 11), 0x77u) << "byte 11 is not written";
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kEntry, 11}}).empty());
    EXPECT_EQ(Calls().back().target, c.asked);
    if (!c.listed) {
      EXPECT_EQ(Calls().back().r3(), kRefA);
      EXPECT_EQ(Calls().back().r4(), p);
    } else {
      EXPECT_EQ(Calls().back().r3(), 2u);
    }
  }
  for (uint32_t i = 0; i < 11; ++i) PutU8(kEntry + i, 0xEE);
  Run(addr::SlotStatusEntry_Clear, {kEntry});
  EXPECT_EQ(Bytes(kEntry, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0x77}));
}

TEST_F(ListTablesTest, SendTaskReachesEveryPlayerAndResumesAfterAStall) {
  const uint32_t a = AddPlayer(0, 0, 1), b = AddPlayer(1, 1, 2), c = AddPlayer(2, 2, 3);
  for (uint32_t i = 0; i < 100; ++i) PutU8(kTask + i, uint8_t(i));
  PutU32(kTask + 100, a);
  EXPECT_EQ(Run(addr::SlotStatus_SendTask, {kTask, 104}), 1u);
  ASSERT_EQ(sent_.size(), 3u);
  std::vector<uint32_t> to;
  for (const Sent& s : sent_) {
    to.push_back(s.player);
    EXPECT_EQ(s.bytes, Bytes(kTask, 100));
    EXPECT_EQ(s.reliable, 1u);
    EXPECT_EQ(s.array_flag, 1u);
  }
  EXPECT_EQ(to, (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(U32(kTask + 100), 0u);

  // The second player's send stalls: the run ends with the cursor on it, and the next run starts there.
  Stub(addr::Lobby_SendToPlayer, [this, b](vela::PPCContext& ctx2, uint8_t*) {
    sent_.push_back({ctx2.r3.u32, {}, 0, 0});
    ctx2.r3.u64 = ctx2.r3.u32 == b && stall_ ? 7 : 0;
  });
  PutU32(kTask + 100, a);
  EXPECT_EQ(Run(addr::SlotStatus_SendTask, {kTask, 104}), 0u);
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_EQ(U32(kTask + 100), b);
  stall_ = false;
  EXPECT_EQ(Run(addr::SlotStatus_SendTask, {kTask, 104}), 1u);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].player, b);
  EXPECT_EQ(sent_[1].player, c);

  // Without send room nothing is sent and the cursor stays.
  room_ = false;
  PutU32(kTask + 100, a);
  EXPECT_EQ(Run(addr::SlotStatus_SendTask, {kTask, 104}), 0u);
  EXPECT_TRUE(sent_.empty());
  ASSERT_EQ(CallsTo(addr::Lobby_HasSendSpace).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_HasSendSpace)[0].r3(), 100u);
  EXPECT_EQ(CallsTo(addr::Lobby_HasSendSpace)[0].r4(), 0u);
  EXPECT_EQ(U32(kTask + 100), a);
}

}  // namespace list_tables_test
