// The rated match's rating update and statistics writes, and the rating messages sent and received.
#include <bit>
#include <cmath>

#include "tests/guest/game/lobby/lobby_fixture.h"

namespace skill_ratings_test {

using namespace game_lobby_test;

// kShownScale is a guest address. The factor itself is put there by SetUp.
constexpr uint32_t kTable = 0x83C318C8u, kLocalSlot = 0x83A37934u, kShownScale = 0x82000E98u;

// A slot owns four records of 28 bytes, one for each kind, hence the step of 112. A record holds
// the valid word at 0, the shown rating at 4, the mean at 8 and the deviation at 12. Slot 2, kind
// 3 is at 224 + 84 = 308.
uint32_t Rating(uint32_t slot, uint32_t kind) { return kTable + 112 * slot + 28 * kind; }

// The rating mathematics is replaced by simple arithmetic so that results can be worked out by
// hand, while the routines around it are the real ones. A test that needs the real update or
// decoder installs it after SetUp, and that later registration takes the place of the stub.
class SkillRatingsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Install(addr::SkillRating_RateMatch, guest::SkillRating_RateMatch);
    Install(addr::SkillRating_Send, guest::SkillRating_Send);
    for (const uint32_t r : {addr::SkillRating_Update, addr::SessionRef_ForEachEntry, addr::SessionRef_ClearWord32}) {
      Stub(r);
    }
    // The two-player update of this test: the winner's mean up by 1 and the other's down by 1, both
    // deviations halved.
    Stub(addr::SkillRating_TwoPlayerUpdate, [](vela::PPCContext& c, uint8_t* b) {
      // r3 points to the two means, r4 to the two deviations, and r5 tells which of the pair won.
      for (uint32_t p = 0; p < 2; ++p) {
        const float delta = p == c.r5.u32 ? 1.0f : -1.0f;
        vela::StoreFloat(b, c.r3.u32 + 4 * p, vela::LoadFloat(b, c.r3.u32 + 4 * p) + delta);
        vela::StoreFloat(b, c.r4.u32 + 4 * p, vela::LoadFloat(b, c.r4.u32 + 4 * p) / 2);
      }
    });
    // The shown rating of this test: mean - 2 x deviation floored at 0, then scaled by 10.
    Stub(addr::Float_SubScaledFloorZero,
         [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::max(c.f1.f64 - 2 * c.f2.f64, 0.0); });
    Install(addr::Rating_ToShown, guest::Rating_ToShown);
    Install(addr::ByteCursor_PutFloat, guest::ByteCursor_PutFloat);
    Stub(addr::ByteCursor_GetFloat, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t at = vela::Load32(b, c.r3.u32);
      uint32_t bits = 0;
      // The float is read byte by byte because the message may be unaligned. The cursor then moves
      // on by four, ready for the next value.
      for (uint32_t i = 0; i < 4; ++i) bits = bits << 8 | vela::Load8(b, at + i);
      c.f1.f64 = double(std::bit_cast<float>(bits));
      vela::Store32(b, c.r3.u32, at + 4);
    });
    PutFloat(kShownScale, 10.0f);
  }
  // The shown rating at offset 4 is left alone, so a later check of it proves that the routine
  // computed it.
  void PutRating(uint32_t slot, uint32_t kind, uint32_t valid, float mean, float deviation) {
    PutU32(Rating(slot, kind), valid);
    PutFloat(Rating(slot, kind) + 8, mean);
    PutFloat(Rating(slot, kind) + 12, deviation);
  }
};

TEST_F(SkillRatingsTest, RatedMatchUpdatesTheRuleSetsKindsAndWritesEveryPlayer) {
  struct Case { uint32_t rated, rule_set; std::vector<uint32_t> kinds; };
  // Rule set 0 updates kinds 0 and 2, rule set 1 kinds 1 and 3, and rule set 2 none. The match
  // counts as rated when kRanked is exactly 1: a value of 2 does nothing.
  for (const Case& c : {Case{1, 0, {0, 2}}, Case{1, 1, {1, 3}}, Case{1, 2, {}}, Case{0, 0, {}}, Case{2, 1, {}}}) {
    PutU32(kRanked, c.rated);
    PutU32(kRankedMode, c.rule_set);
    const auto before = Snapshot();
    Run(addr::SkillRating_RateMatch, {5});
    std::vector<uint32_t> kinds;
    for (const StubCall& s : CallsTo(addr::SkillRating_Update)) {
      kinds.push_back(s.r3());
      EXPECT_EQ(s.r4(), 5u);
    }
    EXPECT_EQ(kinds, c.kinds) << c.rated << " " << c.rule_set;
    if (c.kinds.empty()) {
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    // The order matters: both updates come before the walk that writes the statistics, so the walk
    // sees the new ratings. The word is cleared last.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SkillRating_Update, addr::SkillRating_Update,
                                                       addr::SessionRef_ForEachEntry, addr::SessionRef_ClearWord32}));
    EXPECT_EQ(Calls()[2].r3(), kRefA);
    EXPECT_EQ(Calls()[2].r4(), addr::RatedMatch_WritePlayerStats);
    EXPECT_EQ(Calls()[2].r5(), 5u);
    EXPECT_EQ(Calls()[3].r3(), kRefA);
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
  }
}

TEST_F(SkillRatingsTest, TwoValidRecordsOfTheKindAreUpdated) {
  Install(addr::SkillRating_Update, guest::SkillRating_Update);
  // The first two valid records in slot order form the pair, here slots 1 and 4.
  PutRating(1, 2, 1, 30.0f, 4.0f);
  PutRating(4, 2, 1, 20.0f, 2.0f);
  PutRating(6, 2, 1, 99.0f, 9.0f);  // a third one takes no part
  PutRating(3, 2, 0, 50.0f, 5.0f);  // not valid
  PutRating(4, 1, 1, 20.0f, 2.0f);  // another kind
  const auto before = Snapshot();
  // Kind 2, won by slot 4.
  Run(addr::SkillRating_Update, {2, 4});
  ASSERT_EQ(CallsTo(addr::SkillRating_TwoPlayerUpdate).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SkillRating_TwoPlayerUpdate)[0].r5(), 1u) << "slot 4 is the second of the pair";
  EXPECT_EQ(Float(Rating(1, 2) + 8), 29.0f);
  EXPECT_EQ(Float(Rating(1, 2) + 12), 2.0f);
  // The new mean is 29 and the new deviation 2, so the shown rating is (29 - 2 x 2) x 10 = 250.
  // For slot 4 it is (21 - 2 x 1) x 10 = 190.
  EXPECT_EQ(U32(Rating(1, 2) + 4), 250u);
  EXPECT_EQ(Float(Rating(4, 2) + 8), 21.0f);
  EXPECT_EQ(U32(Rating(4, 2) + 4), 190u);
  // The twelve bytes from offset 4 cover shown rating, mean and deviation. The valid word in front
  // of them must not change.
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {Rating(1, 2) + 4, 12}, {Rating(4, 2) + 4, 12}}).empty());
  // The winner without a valid record: position 0 counts as the winner.
  Run(addr::SkillRating_Update, {2, 3});
  EXPECT_EQ(CallsTo(addr::SkillRating_TwoPlayerUpdate)[0].r5(), 0u);
  EXPECT_EQ(Float(Rating(1, 2) + 8), 30.0f);
  // A kind with one valid record is left as it is.
  const auto lone = Snapshot();
  // Slot 4 holds the one valid record of kind 1, and a single record makes no pair.
  Run(addr::SkillRating_Update, {1, 4});
  EXPECT_TRUE(CallsTo(addr::SkillRating_TwoPlayerUpdate).empty());
  EXPECT_TRUE(lone.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

TEST_F(SkillRatingsTest, LocalRatingSentAsAMessage) {
  Install(addr::SkillRating_PutMeanAndDeviation, guest::SkillRating_PutMeanAndDeviation);
  PutU8(kLocalSlot, 3);
  PutRating(3, 1, 1, 25.5f, -1.25f);
  std::vector<uint8_t> sent;
  Stub(addr::Lobby_SendToRemotePlayers, [&](vela::PPCContext& c, uint8_t*) {
    // The message is copied during the call, as its buffer belongs to the sender.
    sent = Bytes(c.r3.u32, c.r4.u32);
    EXPECT_EQ(c.r5.u32, 1u);
    EXPECT_EQ(c.r6.u32, 1u);
  });
  Run(addr::SkillRating_Send, {1});
  // After the leading 3 come the slot 3 and the kind 1, then two floats, most significant byte
  // first: 25.5 is 0x41CC0000 and -1.25 is 0xBFA00000. The message is 11 bytes long and has no
  // padding.
  EXPECT_EQ(sent, (std::vector<uint8_t>{3, 3, 1, 0x41, 0xCC, 0x00, 0x00, 0xBF, 0xA0, 0x00, 0x00}));
}

TEST_F(SkillRatingsTest, ReceivedRatingStoredButNeverMarkedValid) {
  Install(addr::SkillRating_Decode, guest::SkillRating_Decode);
  constexpr uint32_t kMessage = 0x40650001u;  // unaligned
  PutBytes(kMessage, {3, 2, 3, 0x41, 0xC8, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00});  // 25.0 and 2.0
  // The valid word starts at 0 and has to stay 0, although the decoder sets it in the record it
  // fills.
  PutU32(Rating(2, 3), 0);
  const auto before = Snapshot();
  Run(addr::SkillRating_Receive, {kMessage});
  EXPECT_EQ(Float(Rating(2, 3) + 8), 25.0f);
  EXPECT_EQ(Float(Rating(2, 3) + 12), 2.0f);
  // (25 - 2 x 2) x 10 = 210: the shown rating is worked out on arrival, since the message does not
  // carry it.
  EXPECT_EQ(U32(Rating(2, 3) + 4), 210u);
  EXPECT_EQ(U32(Rating(2, 3)), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {Rating(2, 3) + 4, 12}}).empty());
  // A slot or kind the table does not hold is dropped.
  for (const auto& [slot, kind] : {std::pair<uint8_t, uint8_t>{8, 0}, {0xFF, 0}, {0, 4}}) {
    PutU8(kMessage + 1, slot);
    PutU8(kMessage + 2, kind);
    const auto dropped = Snapshot();
    Run(addr::SkillRating_Receive, {kMessage});
    EXPECT_TRUE(dropped.ChangesOutside({{kStackLow, 0x1000u}}).empty()) << int(slot) << " " << int(kind);
  }
  // The decoder marks its own record valid and works on an unaligned message.
  constexpr uint32_t kRecord28 = 0x40660000u;
  PutU8(kMessage + 1, 2);
  PutU8(kMessage + 2, 3);
  // Called directly, the decoder fills a record outside the table, with the valid word set to 1.
  // Receive therefore has to leave that word out when it stores the result.
  Run(addr::SkillRating_Decode, {kRecord28, kMessage});
  EXPECT_EQ(U32(kRecord28), 1u);
  EXPECT_EQ(U32(kRecord28 + 4), 210u);
  EXPECT_EQ(Float(kRecord28 + 8), 25.0f);
}

TEST_F(SkillRatingsTest, CursorWritesAFloatMostSignificantFirst) {
  constexpr uint32_t kCursor = 0x40670000u, kAt = 0x40670013u;
  PutU32(kCursor, kAt);
  // A third has no exact float, so the double is rounded to single precision first, which gives
  // 0x3EAAAAAB.
  ctx().f1.f64 = 1.0 / 3.0;
  const auto before = Snapshot();
  Run(addr::ByteCursor_PutFloat, {kCursor});
  EXPECT_EQ(Bytes(kAt, 4), (std::vector<uint8_t>{0x3E, 0xAA, 0xAA, 0xAB}));
  EXPECT_EQ(U32(kCursor), kAt + 4);
  // Not even the stack area may change here, unlike in the other tests.
  EXPECT_TRUE(before.ChangesOutside({{kCursor, 4}, {kAt, 4}}).empty());
}

}  // namespace skill_ratings_test
