// The start-up's constructions of the lobby's static records, reached by their guest addresses: the seat
// roster, the tournament record, and a ring of records of any size set up over its storage.
#include <gtest/gtest.h>

#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kRecord = 0x40000000u;

class LobbyStaticRecordsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
  }
  // The record and the words around it hold a pattern, so a word left alone or written too far shows.
  void Fill(uint32_t record) {
    for (uint32_t a = record - 16; a < record + 96; a += 4) PutU32(a, 0x5A5A5A5Au);
  }
};

struct Construction {
  const char* name;
  uint32_t address;
  std::vector<uint32_t> cleared;  // word offsets the construction zeroes
};

TEST_F(LobbyStaticRecordsTest, ConstructionsClearTheirWordsAndNothingElse) {
  const Construction cases[] = {
      {"roster", addr::NineWordRecord_Clear, {0, 4, 8, 12, 16, 20, 24, 28, 32}},
      // The tournament's node ring header (+24..+36) keeps its content.
      {"tournament", addr::PairHolder_Construct, {0, 4, 8, 12, 16, 20, 40, 44, 48, 52}},
  };
  uint32_t record = kRecord;
  for (const Construction& c : cases) {
    SCOPED_TRACE(c.name);
    record += 0x1000;
    Fill(record);
    const auto snap = Snapshot();
    EXPECT_EQ(CallWith(c.address, {record}), record) << "returns the record";
    for (uint32_t w : c.cleared) EXPECT_EQ(U32(record + w), 0u) << w;
    std::vector<uint32_t> changed;
    for (const auto& change : snap.Changes()) changed.push_back(change.address);
    std::vector<uint32_t> expected;
    for (uint32_t w : c.cleared)
      for (uint32_t b = 0; b < 4; ++b) expected.push_back(record + w + b);
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(LobbyStaticRecordsTest, ARingOfAnySizeKeepsItsStorageAndStartsEmpty) {
  Fill(kRecord);
  Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {~0u, ~0u}); });
  const auto snap = Snapshot();
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 0x84843DA8u;
  ctx().r5.u64 = 30;
  ctx().lr = 0x82345678u;
  vela::Call(ctx(), base(), addr::ScriptValue_SetPair, 0x82345678u);
  EXPECT_EQ(U32(kRecord + 12), 0x84843DA8u);
  EXPECT_EQ(U32(kRecord + 8), 30u);
  EXPECT_EQ(U32(kRecord + 0), ~0u);
  EXPECT_EQ(U32(kRecord + 4), ~0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::IndexRing_Clear);
  EXPECT_EQ(Calls()[0].r3(), kRecord);
  EXPECT_EQ(ctx().lr, 0x82345678u) << "a frameless routine gives its caller's return address back";
  EXPECT_TRUE(snap.ChangesOutside({{kRecord, 16}}).empty());
}

}  // namespace
