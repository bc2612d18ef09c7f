// The Title Update's statistics rows on synthetic memory: the local player's lobby record and remembered rows
// kept in step with the session, the rating messages on the 40-byte rows, the session's row write behind its
// checks, and the net match from the lobby with its fixed ahead threshold. Each runs in image B at its image B
// place with its callees at theirs; where the release routine differs on the same bytes it runs in image A.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/match/routines.h"
#include "guest/tu023/records/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// The lobby player calls and the statistics writers, at each image's places.
struct Callees {
  uint32_t is_valid, is_local, get_slot, id_ptr;
  uint32_t begin_write, queue, write_session, write_row;
};
constexpr Callees kCalleesA{0x8241E5E0u, 0x82423DA0u, 0x8241E5B0u, 0x82420080u,
                            0x82420708u, 0x824207B8u, 0x8242AC48u, 0x823C1308u};
constexpr Callees kCalleesB{0x8241ED20u, 0x82424590u, 0x8241ECF0u, 0x82420840u,
                            0x82420EC8u, 0x82420F78u, 0x8242B3A8u, 0x823C1848u};

// Image B's places of the records.
constexpr uint32_t kLocalRecordB = 0x83C23B60u, kSlotRecordsB = 0x83C23DC8u, kRecordSize = 616;
constexpr uint32_t kRemembered = 0x83C31B80u, kRememberedSize = 56;
constexpr uint32_t kRowsB = 0x83C31C60u, kModeB = 0x83C32484u, kFloorB = 0x82059EB4u;
constexpr uint32_t kRowsA = 0x83C318C8u, kModeA = 0x83C31F6Cu;

constexpr uint32_t kPlayer = 0x50000000u, kBuffer = 0x50000100u, kSlot = 3;
constexpr uint64_t kId = 0x0009000012345678ull, kOtherId = 0x00090000ABCDEF01ull;

constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x1000u;

uint32_t SlotRecordB(uint32_t slot) { return kSlotRecordsB + kRecordSize * slot; }
uint32_t RowB(uint32_t slot, uint32_t kind) { return kRowsB + 160 * slot + 40 * kind; }
uint32_t RowA(uint32_t slot, uint32_t kind) { return kRowsA + 112 * slot + 28 * kind; }
uint32_t RememberedB(uint32_t kind) { return kRemembered + kRememberedSize * kind; }

class RecordsTest : public GuestTest {
 protected:
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }

  // Runs the case in `image` with the lobby player calls answering for kPlayer, the local player of slot 3
  // whose id lies at +8.
  void UseImage(guest::Image image) {
    scope_.reset();
    scope_ = std::make_unique<ImageScope>(image);
    const bool b = image == guest::Image::TitleUpdate023;
    callees_ = b ? kCalleesB : kCalleesA;
    if (b) {
      InstallTable(guest::routine_lists::tu023_records_image_b);
    } else {
      Install(guest::addr::RatingCache_Exchange, &guest::RatingCache_Exchange);
      Install(guest::addr::RankedStats_Write, &guest::RankedStats_Write);
    }
    Stub(callees_.is_valid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer ? 1 : 0; });
    Stub(callees_.is_local, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = local_ && c.r3.u32 == kPlayer; });
    Stub(callees_.get_slot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kSlot; });
    Stub(callees_.id_ptr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 8; });
    Stub(callees_.begin_write, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = begin_result_; });
    Stub(callees_.queue, [this](vela::PPCContext& c, uint8_t*) { properties_.push_back(Bytes(c.r3.u32, 24)); });
    Stub(callees_.write_session);
    Stub(callees_.write_row, [this](vela::PPCContext&, uint8_t*) {
      if (mode_after_first_row_ >= 0 && CallsTo(callees_.write_row).size() == 1) {
        PutU32(kModeB, uint32_t(mode_after_first_row_));
      }
    });
    PutU64(kPlayer + 8, kId);
  }

  uint32_t Call(uint32_t address, const std::vector<uint64_t>& args) {
    ClearCalls();
    properties_.clear();
    ctx().r1.u64 = kStackTop;
    return CallWith(address, args);
  }
  void Sync(uint32_t kind) {
    const uint32_t at = guest::ActiveImage() == guest::Image::TitleUpdate023 ? guest::addr_b::StatsRow_SyncLocalPlayer
                                                                             : guest::addr::RatingCache_Exchange;
    Call(at, {kind, kBuffer, kPlayer});
  }
  void FillRecord(uint32_t record, uint8_t fill, uint64_t owner, uint8_t loaded) {
    for (uint32_t i = 0; i < kRecordSize; ++i) PutU8(record + i, fill);
    PutU8(record + 1, loaded);
    for (uint32_t i = 444; i < 448; ++i) PutU8(record + i, 0);
    PutU64(record + 608, owner);
  }
  void FillRow(uint32_t at, uint8_t fill, uint32_t first, uint64_t owner) {
    for (uint32_t i = 0; i < 40; ++i) PutU8(at + i, fill);
    PutU32(at, first);
    PutU64(at + 32, owner);
  }

  Callees callees_{};
  bool local_ = true;
  uint32_t begin_result_ = 0;
  int64_t mode_after_first_row_ = -1;
  std::vector<std::vector<uint8_t>> properties_;

 private:
  std::unique_ptr<ImageScope> scope_;
};

// The local record is this player's: each section the slot record offers and the local one has not taken yet
// comes over once, its byte set; then the whole local record goes over the slot record.
TEST_F(RecordsTest, TheLocalRecordTakesEachOfferedSectionOnceAndGoesOverTheSlotRecord) {
  UseImage(guest::Image::TitleUpdate023);
  const uint32_t local = kLocalRecordB, slot = SlotRecordB(kSlot);
  struct Section {
    uint32_t received;
    std::vector<uint32_t> offsets;
  };
  const Section sections[] = {{444, {20}}, {445, {88}}, {446, {376, 172}}, {447, {308}}};
  const std::vector<uint32_t> untouched = {240};  // section C1 is never taken
  for (const Section& s : sections) {
    for (const bool already : {false, true}) {
      FillRecord(local, 0x11, kId, 1);
      FillRecord(slot, 0x22, kOtherId, 1);
      PutU8(slot + s.received, 1);
      PutU8(local + s.received, already ? 1 : 0);
      Sync(0);
      for (const uint32_t at : s.offsets) {
        EXPECT_EQ(Bytes(local + at, 68), std::vector<uint8_t>(68, already ? 0x11 : 0x22)) << s.received << already;
      }
      for (const uint32_t at : untouched) EXPECT_EQ(U8(local + at), 0x11u);
      EXPECT_EQ(U8(local + s.received), 1u);
      for (const Section& other : sections) {
        if (other.received == s.received) continue;
        EXPECT_EQ(U8(local + other.received), 0u) << "a section the slot record does not offer stays untaken";
        for (const uint32_t at : other.offsets) EXPECT_EQ(U8(local + at + 67), 0x11u);
      }
      EXPECT_EQ(Bytes(slot, kRecordSize), Bytes(local, kRecordSize)) << "the local record over the slot record";
    }
  }
}

TEST_F(RecordsTest, ALocalRecordWithNothingOfferedGoesOverTheSlotRecordUnchanged) {
  UseImage(guest::Image::TitleUpdate023);
  const uint32_t local = kLocalRecordB, slot = SlotRecordB(kSlot);
  FillRecord(local, 0x11, kId, 1);
  FillRecord(slot, 0x22, kId, 1);
  const std::vector<uint8_t> before = Bytes(local, kRecordSize);
  const auto snapshot = Snapshot();
  Sync(1);
  EXPECT_EQ(Bytes(local, kRecordSize), before);
  EXPECT_EQ(Bytes(slot, kRecordSize), before);
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackLow, 0x1000u}, {slot, kRecordSize}}).empty());
}

// Which record goes over which follows the owner ids and the loaded bytes; the slot record of another player
// leaves both as they are.
TEST_F(RecordsTest, TheRecordsFollowTheOwnerAndTheLoadedByte) {
  UseImage(guest::Image::TitleUpdate023);
  const uint32_t local = kLocalRecordB, slot = SlotRecordB(kSlot);
  struct Case {
    uint64_t local_owner;
    uint8_t local_loaded;
    uint64_t slot_owner;
    uint8_t slot_loaded;
    uint8_t local_after, slot_after;  // the fill each record holds afterwards
  };
  const Case cases[] = {
      {kId, 1, kOtherId, 0, 0x11, 0x11},       // the local record is the player's
      {kOtherId, 1, kId, 1, 0x22, 0x22},       // the slot record is the player's: it goes over the local one
      {kId, 0, kId, 1, 0x22, 0x22},            // a local record not loaded does not count as the player's
      {kOtherId, 1, kOtherId, 1, 0x11, 0x22},  // neither
      {kOtherId, 1, kId, 0, 0x11, 0x22},       // the slot record is not loaded
  };
  for (const Case& c : cases) {
    FillRecord(local, 0x11, c.local_owner, c.local_loaded);
    FillRecord(slot, 0x22, c.slot_owner, c.slot_loaded);
    Sync(2);
    EXPECT_EQ(U8(local + 100), c.local_after) << std::hex << c.local_owner << " " << c.slot_owner;
    EXPECT_EQ(U8(slot + 100), c.slot_after) << std::hex << c.local_owner << " " << c.slot_owner;
  }
}

// The remembered row of a kind is handed out only when it is the player's, and replaced only by a set row that
// carries the player's id.
TEST_F(RecordsTest, TheRememberedRowIsUsedAndReplacedOnlyForItsOwner) {
  UseImage(guest::Image::TitleUpdate023);
  const uint32_t entry = RememberedB(2);
  struct Case {
    uint32_t held;
    uint64_t entry_owner;
    uint32_t row_first;
    uint64_t row_owner;
    bool handed_out, taken;
  };
  const Case cases[] = {
      {1, kId, 1, kId, true, false},           // the player's row handed out
      {0, kId, 1, kId, false, true},           // nothing held: the row is taken
      {1, kOtherId, 1, kId, false, true},      // another player's row is replaced by this player's
      {1, kOtherId, 1, kOtherId, false, false},  // a row of another player is not taken
      {0, 0, 0, kId, false, false},            // a row whose first word is 0 is not taken
  };
  for (const Case& c : cases) {
    FillRecord(kLocalRecordB, 0, kOtherId, 0);
    PutU32(entry, c.held);
    PutU64(entry + 8, c.entry_owner);
    FillRow(entry + 16, 0xEE, 7, c.entry_owner);
    FillRow(kBuffer, 0x33, c.row_first, c.row_owner);
    const std::vector<uint8_t> row = Bytes(kBuffer, 40), held = Bytes(entry, kRememberedSize);
    const auto snapshot = Snapshot();
    Sync(2);
    if (c.handed_out) {
      EXPECT_EQ(Bytes(kBuffer, 40), Bytes(entry + 16, 40));
      EXPECT_EQ(Bytes(entry, kRememberedSize), held);
    } else if (c.taken) {
      EXPECT_EQ(Bytes(entry + 16, 40), row);
      EXPECT_EQ(U32(entry), 1u);
      EXPECT_EQ(U64(entry + 8), kId);
      EXPECT_EQ(Bytes(kBuffer, 40), row);
    } else {
      EXPECT_TRUE(snapshot.ChangesOutside({{kStackLow, 0x1000u}}).empty())
          << pugil::testing::DescribeChanges(snapshot.Changes());
    }
  }
}

// The release takes any row into an empty entry, one whose first word is 0 too.
TEST_F(RecordsTest, TheReleaseTakesARowWhoseFirstWordIsZero) {
  UseImage(guest::Image::Base013);
  const uint32_t entry = 0x83C31808u + 48 * 1;
  for (uint32_t i = 0; i < 28; ++i) PutU8(kBuffer + i, uint8_t(i));
  PutU32(kBuffer, 0);
  Sync(1);
  EXPECT_EQ(U32(entry), 1u);
  EXPECT_EQ(U64(entry + 8), kId);
  EXPECT_EQ(Bytes(entry + 16, 28), Bytes(kBuffer, 28));
}

TEST_F(RecordsTest, NothingForAPlayerThatIsNotAValidLocalOne) {
  UseImage(guest::Image::TitleUpdate023);
  FillRecord(kLocalRecordB, 0x11, kId, 1);
  FillRecord(SlotRecordB(kSlot), 0x22, kId, 1);
  PutU8(SlotRecordB(kSlot) + 444, 1);
  FillRow(kBuffer, 0x33, 1, kId);
  for (const bool local : {false, true}) {
    local_ = local;
    const auto snapshot = Snapshot();
    Call(guest::addr_b::StatsRow_SyncLocalPlayer, {0, kBuffer, local ? kPlayer + 1 : kPlayer});
    EXPECT_TRUE(snapshot.ChangesOutside({{kStackLow, 0x1000u}}).empty()) << local;
    EXPECT_TRUE(CallsTo(callees_.id_ptr).empty());
  }
}

// The rating messages address the 40-byte rows of image B and the 28-byte rows of image A.
TEST_F(RecordsTest, TheRatingMessagesUseTheRunningImagesRows) {
  constexpr uint32_t kLocalSlot = 0x83A37934u, kMessage = 0x50000400u;
  // Image B's synthetic places of the two message helpers and of the remote send.
  constexpr uint32_t kPutA = 0x823C2448u, kPutB = 0x823C29F0u, kDecodeA = 0x823C24A8u, kDecodeB = 0x823C2A50u;
  constexpr uint32_t kSendA = 0x82424370u, kSendB = 0x82424B60u;
  static const guest::CodeRelocation kMoved[] = {{kPutA, kPutA + 4, int32_t(kPutB - kPutA)},
                                                 {kDecodeA, kDecodeA + 4, int32_t(kDecodeB - kDecodeA)}};
  struct Case {
    guest::Image image;
    uint32_t send, receive, put, decode, remote;
    uint32_t sent_row, received_row;
  };
  const Case cases[] = {
      {guest::Image::TitleUpdate023, guest::addr_b::SkillRating_Send, guest::addr_b::SkillRating_Receive, kPutB,
       kDecodeB, kSendB, RowB(5, 1), RowB(2, 3)},
      {guest::Image::Base013, guest::addr::SkillRating_Send, guest::addr::SkillRating_Receive, kPutA, kDecodeA,
       kSendA, RowA(5, 1), RowA(2, 3)},
  };
  for (const Case& c : cases) {
    UseImage(c.image);
    guest::SetCodeRelocations({kMoved, 2});
    Install(guest::addr::SkillRating_Send, &guest::SkillRating_Send);
    Install(guest::addr::SkillRating_Receive, &guest::SkillRating_Receive);
    Stub(c.put);
    Stub(c.remote);
    // The decoder of this test: mean 25.0, deviation 2.0, shown rating 210.
    Stub(c.decode, [](vela::PPCContext& x, uint8_t* m) {
      vela::Store32(m, x.r3.u32, 1);
      vela::Store32(m, x.r3.u32 + 4, 210);
      vela::StoreFloat(m, x.r3.u32 + 8, 25.0f);
      vela::StoreFloat(m, x.r3.u32 + 12, 2.0f);
    });
    PutU8(kLocalSlot, 5);
    Call(c.send, {1});
    ASSERT_EQ(CallsTo(c.put).size(), 1u);
    EXPECT_EQ(CallsTo(c.put)[0].r4(), c.sent_row);
    ASSERT_EQ(CallsTo(c.remote).size(), 1u);
    EXPECT_EQ(Bytes(CallsTo(c.remote)[0].r3(), 3), (std::vector<uint8_t>{3, 5, 1}));
    PutBytes(kMessage, {3, 2, 3});
    const auto snapshot = Snapshot();
    Call(c.receive, {kMessage});
    EXPECT_EQ(U32(c.received_row + 4), 210u);
    EXPECT_EQ(Float(c.received_row + 8), 25.0f);
    EXPECT_EQ(Float(c.received_row + 12), 2.0f);
    EXPECT_EQ(U32(c.received_row), 0u) << "the row stays as valid as it was";
    EXPECT_TRUE(snapshot.ChangesOutside({{kStackLow, 0x1000u}, {c.received_row + 4, 12}}).empty());
    // A slot the table does not hold is dropped.
    PutU8(kMessage + 1, 8);
    const auto dropped = Snapshot();
    Call(c.receive, {kMessage});
    EXPECT_TRUE(dropped.ChangesOutside({{kStackLow, 0x1000u}}).empty());
  }
}

// The session's rows: nothing without a statistics mode of 0 or 1 and a set first row whose value at +12 is
// above the floor; the second row is written without a check of its own.
TEST_F(RecordsTest, TheSessionRowsAreWrittenOnlyBehindTheFirstRowsCheck) {
  UseImage(guest::Image::TitleUpdate023);
  constexpr float kFloor = 1.5f;
  PutFloat(kFloorB, kFloor);
  constexpr uint32_t kHandle = 0x50000500u;
  struct Case {
    uint32_t mode;
    uint32_t first_word;
    float value;
    uint32_t begin;
    std::vector<uint32_t> views;  // the views written, in order; none when nothing is written
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 1, 2.0f, 0, {4, 3}},  {1, 1, 2.0f, 0, {2, 1}},  {2, 1, 2.0f, 0, {}},   {7, 1, 2.0f, 0, {}},
      {0, 0, 2.0f, 0, {}},      {0, 1, kFloor, 0, {}},    {0, 1, nan, 0, {}},    {1, 1, -3.0f, 0, {}},
      {0, 1, 2.0f, 8, {4, 3}},
  };
  const uint32_t first_kind[2] = {0, 1}, second_kind[2] = {2, 3};
  for (const Case& c : cases) {
    PutU32(kModeB, c.mode);
    for (uint32_t kind = 0; kind < 4; ++kind) {
      PutU32(RowB(kSlot, kind), 0);  // the second row is not set: it is written all the same
      PutFloat(RowB(kSlot, kind) + 12, 0.0f);
    }
    if (c.mode <= 1) {
      PutU32(RowB(kSlot, first_kind[c.mode]), c.first_word);
      PutFloat(RowB(kSlot, first_kind[c.mode]) + 12, c.value);
    }
    begin_result_ = c.begin;
    const auto snapshot = Snapshot();
    EXPECT_EQ(Call(guest::addr_b::Stats_WriteSessionRows, {kHandle, kSlot, kSlot}), 1u);
    const std::vector<StubCall> rows = CallsTo(callees_.write_row);
    if (c.views.empty()) {
      EXPECT_TRUE(Calls().empty()) << c.mode << " " << c.value;
      EXPECT_TRUE(snapshot.ChangesOutside({{kStackLow, 0x1000u}}).empty());
      continue;
    }
    std::vector<uint32_t> expected = {callees_.begin_write};
    if (c.begin == 0) expected.insert(expected.end(), {callees_.queue, callees_.queue, callees_.write_session});
    expected.insert(expected.end(), {callees_.write_row, callees_.write_row});
    EXPECT_EQ(Targets(Calls()), expected) << c.mode;
    EXPECT_EQ(Calls()[0].r3(), kHandle);
    EXPECT_EQ(Calls()[0].r4(), 0xFFFF0000u);
    ASSERT_EQ(rows.size(), 2u);
    const uint32_t kinds[2] = {first_kind[c.mode], second_kind[c.mode]};
    for (uint32_t k = 0; k < 2; ++k) {
      EXPECT_EQ(rows[k].r3(), kHandle);
      EXPECT_EQ(rows[k].r4(), c.views[k]);
      EXPECT_EQ(rows[k].r5(), RowB(kSlot, kinds[k]));
      EXPECT_EQ(rows[k].r6(), kSlot);
      EXPECT_EQ(uint32_t(rows[k].r[4]), kSlot);
    }
  }
}

// The two properties: the relative score (1 for the context's slot) and the slot; then the second row's pair
// comes from the mode word read again after the first row.
TEST_F(RecordsTest, TheSessionPropertiesAndTheModeReadAgain) {
  UseImage(guest::Image::TitleUpdate023);
  PutFloat(kFloorB, 0.0f);
  PutU32(RowB(kSlot, 0), 1);
  PutFloat(RowB(kSlot, 0) + 12, 4.0f);
  for (const uint32_t context : {kSlot, 6u}) {
    PutU32(kModeB, 0);
    Call(guest::addr_b::Stats_WriteSessionRows, {0x50000500u, kSlot, context});
    ASSERT_EQ(properties_.size(), 2u);
    const std::vector<uint8_t> score = {0x10, 0, 0x80, 0x0A, 0, 0, 0, 0, 1, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, uint8_t(context == kSlot), 0, 0, 0, 0};
    const std::vector<uint8_t> team = {0x10, 0, 0x80, 0x0B, 0, 0, 0, 0, 1, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, uint8_t(kSlot), 0, 0, 0, 0};
    EXPECT_EQ(properties_[0], score) << context;
    EXPECT_EQ(properties_[1], team);
  }
  mode_after_first_row_ = 1;
  PutU32(kModeB, 0);
  Call(guest::addr_b::Stats_WriteSessionRows, {0x50000500u, kSlot, kSlot});
  const std::vector<StubCall> rows = CallsTo(callees_.write_row);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].r4(), 4u);
  EXPECT_EQ(rows[0].r5(), RowB(kSlot, 0));
  EXPECT_EQ(rows[1].r4(), 1u) << "mode 1's second pair";
  EXPECT_EQ(rows[1].r5(), RowB(kSlot, 3));
}

// The release writes the session's properties in every mode, and the rows of mode 0 or 1 unchecked.
TEST_F(RecordsTest, TheReleaseWritesThePropertiesInEveryMode) {
  UseImage(guest::Image::Base013);
  PutU32(kModeA, 2);
  EXPECT_EQ(Call(guest::addr::RankedStats_Write, {0x50000500u, kSlot, 1}), 1u);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{callees_.begin_write, callees_.queue, callees_.queue, callees_.write_session}));
  PutU32(kModeA, 0);
  Call(guest::addr::RankedStats_Write, {0x50000500u, kSlot, 1});
  ASSERT_EQ(CallsTo(callees_.write_row).size(), 2u) << "row 0 is not set";
  EXPECT_EQ(CallsTo(callees_.write_row)[0].r5(), RowA(kSlot, 0));
}

// The net match from the lobby in image B: the release parameters from image B's places, with the ahead
// threshold 4 whatever the session's connection word holds, and the Title Update's callbacks.
TEST_F(RecordsTest, TheNetMatchStartsWithTheAheadThresholdFour) {
  UseImage(guest::Image::TitleUpdate023);
  constexpr uint32_t kFindLocalB = 0x82423268u, kIndexedB = 0x82452EA0u, kStartB = 0x8241E790u;
  constexpr uint32_t kFindAndCallA = 0x82452338u, kFindAndCallB = 0x82452E78u;
  constexpr uint32_t kByte56A = 0x8241E5A0u, kByte56B = 0x8241ECE0u;
  static const guest::CodeRelocation kMoved[] = {{kByte56A, kByte56A + 4, int32_t(kByte56B - kByte56A)},
                                                 {kFindAndCallA, kFindAndCallA + 4,
                                                  int32_t(kFindAndCallB - kFindAndCallA)}};
  guest::SetCodeRelocations({kMoved, 2});
  constexpr uint32_t kOther = 0x50000600u;
  Stub(kFindLocalB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
  Stub(kFindAndCallB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(kIndexedB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0 ? kOther : c.r4.u32 == 1 ? kPlayer : 0; });
  Stub(kByte56B, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(callees_.is_valid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer || c.r3.u32 == kOther; });
  std::vector<uint8_t> params;
  Stub(kStartB, [&](vela::PPCContext& c, uint8_t*) { params = Bytes(c.r3.u32, 76); });
  PutFloat(0x82004B14u, 60.0f);
  PutFloat(0x82000AD8u, 0.5f);
  PutFloat(0x82008E6Cu, 3.0f);
  PutFloat(0x82008E70u, 1.0f);
  PutFloat(0x82000A30u, 60.0f);
  PutU32(0x83A386A0u, 2);                   // the first user
  PutU32(0x83C322F0u + 200 + 0x60, 3);      // its connection value: an input delay of 4
  PutU32(0x83C25124u, 0);                   // a player session
  PutU32(0x83A387E8u, 0);                   // the active user
  for (const uint32_t connection_word : {2u, 0u, 1u}) {
    PutU32(0x83C25138u, connection_word);
    Call(guest::addr_b::NetMatch_StartFromLobby, {});
    ASSERT_EQ(CallsTo(kStartB).size(), 1u);
    EXPECT_EQ(CallsTo(kStartB)[0].r4(), 0x823E97F8u);
    EXPECT_EQ(CallsTo(kStartB)[0].r5(), 0x823E57B0u);
    ASSERT_EQ(params.size(), 76u);
    const auto word = [&](uint32_t at) {
      return uint32_t(params[at]) << 24 | uint32_t(params[at + 1]) << 16 | uint32_t(params[at + 2]) << 8 |
             params[at + 3];
    };
    EXPECT_EQ(word(0x00), 360u);
    EXPECT_EQ(word(0x04), 0x42700000u);
    EXPECT_EQ(word(0x08), 256u);
    EXPECT_EQ(word(0x0C), 4u) << connection_word;
    EXPECT_EQ(word(0x10), 64u);
    EXPECT_EQ(word(0x14), 0x3F000000u);
    EXPECT_EQ(word(0x18), 0x3D4CCCCEu);
    EXPECT_EQ(std::vector<uint8_t>(params.begin() + 0x1C, params.begin() + 0x1F), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(word(0x20), 4u) << "the first user's connection value at image B's place";
    EXPECT_EQ(word(0x24), kOther);
    EXPECT_EQ(word(0x28), kPlayer);
    for (uint32_t i = 2; i < 8; ++i) EXPECT_EQ(word(0x24 + 4 * i), 0u);
  }
}

}  // namespace
