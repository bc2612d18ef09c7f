// The Title Update's completion of a leaderboard read, on synthetic memory: the view around the user ends with
// the failure event on the partial answer and marks its event on "no more items", the event record's last byte
// is cleared for every other view, and the release routine keeps reporting every view in image A.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/network/lobby/routines.h"
#include "guest/tu023/lobby/routines.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// The lobby state's fields and the results word, image A places (image B's lie 0x520 higher).
constexpr uint32_t kError = 0x847D462Cu, kIds = 0x847D4678u, kState = 0x847D4D28u, kKind = 0x847F7E1Cu,
                   kSpecCount = 0x847F7E20u, kResults = 0x847F7E2Cu, kHandle = 0x847F7E30u,
                   kCancel = 0x847F7E34u;
constexpr uint32_t kDataDelta = 0x520;
constexpr uint32_t kBlock = 0x51000000u, kViews = 0x51000100u, kRowData = 0x51001000u;
constexpr uint32_t kAroundUser = 1, kOnePlayer = 3;
constexpr uint32_t kNoMoreItems = 0x0012, kPartial = 0x065B;

struct Event {
  uint32_t kind;
  std::vector<uint32_t> words;  // the record's seven words
  uint8_t last_byte;            // +28
};

class LobbyBatchTest : public GuestTest, public ::testing::WithParamInterface<guest::Image> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(GetParam());
    if (InB()) {
      InstallTable(guest::routine_lists::tu023_lobby_image_b);
    } else {
      InstallTable(guest::routine_lists::network_lobby);
    }
    Stub(Code(guest::addr::Lobby_CheckSessionLost, guest::addr_b::Lobby_CheckSessionLost));
    Stub(Code(guest::addr::Lobby_FindPlayerById, guest::addr_b::Lobby_FindPlayerById),
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41000000u + (c.r3.u32 & 0xFFFF); });
    Stub(Code(guest::addr::Lobby_PostEvent, guest::addr_b::Lobby_PostEvent),
         [this](vela::PPCContext& c, uint8_t*) {
           if (c.r4.u32 == 0) {
             events_.push_back({c.r3.u32, {}, 0});
             return;
           }
           std::vector<uint32_t> words;
           for (uint32_t i = 0; i < 7; ++i) words.push_back(U32(c.r4.u32 + 4 * i));
           events_.push_back({c.r3.u32, words, U8(c.r4.u32 + 28)});
         });
    Stub(Code(guest::addr::Console_CloseHandle, guest::addr_b::Console_CloseHandle),
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(Code(guest::addr::Console_GetLastError, guest::addr_b::Console_GetLastError));
    PutU32(Data(kHandle), 0xFFFFFFFFu);
    PutU32(Data(kState), 20);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  bool InB() const { return GetParam() == guest::Image::TitleUpdate023; }
  uint32_t Data(uint32_t a) const { return InB() ? a + kDataDelta : a; }
  uint32_t Code(uint32_t a, uint32_t b) const { return InB() ? b : a; }

  // `views` views of `rows` rows each (ids 0x100 + row, rank 1 + row); the searched id is row 2's.
  void Views(uint32_t kind, uint32_t views, uint32_t rows) {
    PutU32(Data(kKind), kind);
    PutU32(Data(kSpecCount), views);
    PutU32(Data(kResults), kBlock);
    PutU32(kBlock, views);
    PutU32(kBlock + 4, kViews);
    for (uint32_t v = 0; v < views; ++v) {
      PutWords(kViews + 16 * v, {7 + v, 40, rows, kRowData});
    }
    for (uint32_t r = 0; r < rows; ++r) {
      PutU64(kRowData + 48 * r, 0x0009000000000100ull + r);
      PutU32(kRowData + 48 * r + 8, 1 + r);
    }
    PutU64(Data(kIds), 0x0009000000000102ull);
  }
  void Run() {
    // The stack below the caller's frame starts dirty, so a byte of the event record left unwritten shows.
    vela::GuestFill(base(), ctx().r1.u32 - 0x200, 0xAB, 0x200);
    PutU32(Data(kError), error_);
    if (InB()) {
      CallGuest(guest::addr_b::Lobby_CompleteBatch);
    } else {
      CallGuest(guest::addr::Lobby_OnStatsRead);
    }
  }

  uint32_t error_ = 0;
  std::vector<Event> events_;

 private:
  std::unique_ptr<ImageScope> scope_;
};

// The view around the user with each extended code, three views: what each image posts.
TEST_P(LobbyBatchTest, TheViewAroundTheUserByExtendedCode) {
  struct Case {
    uint32_t error;
    bool view_events;  // in image B; image A always reports the three views
    uint8_t last_byte;
  };
  const Case cases[] = {
      {0, true, 0},
      {kNoMoreItems, true, 1},
      {0x80070000u | kNoMoreItems, true, 1},
      {kPartial, false, 0},
      {0x80070000u | kPartial, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    events_.clear();
    Views(kAroundUser, 3, 4);
    error_ = c.error;
    Run();
    if (InB() && !c.view_events) {
      ASSERT_EQ(events_.size(), 1u);
      EXPECT_EQ(events_[0].kind, 24u);
      EXPECT_TRUE(events_[0].words.empty());
    } else {
      ASSERT_EQ(events_.size(), 3u);
      for (uint32_t v = 0; v < 3; ++v) {
        EXPECT_EQ(events_[v].kind, 10u);
        const std::vector<uint32_t> written(events_[v].words.begin(), events_[v].words.begin() + 6);
        EXPECT_EQ(written, (std::vector<uint32_t>{kAroundUser, 40, 4, kRowData, 7 + v, 2}));
        if (InB()) EXPECT_EQ(events_[v].last_byte, c.last_byte);
      }
    }
    // Whatever was posted, the batch ends: the state word is cleared.
    EXPECT_EQ(U32(Data(kState)), 0u);
  }
}

// Other kinds are reported whatever the extended code, with the last byte cleared in image B.
TEST_P(LobbyBatchTest, OtherKindsIgnoreThePartialAnswerAndClearTheByte) {
  if (!InB()) GTEST_SKIP() << "the byte is the Title Update's";
  for (const uint32_t error : {uint32_t{0}, kPartial, kNoMoreItems}) {
    SCOPED_TRACE(error);
    events_.clear();
    Views(kOnePlayer, 2, 1);
    error_ = error;
    Run();
    ASSERT_EQ(events_.size(), 2u);
    for (const Event& e : events_) {
      EXPECT_EQ(e.kind, 10u);
      EXPECT_EQ(e.words[5], 0xFFFFFFFFu);
      EXPECT_EQ(e.words[6], 0x41000000u + (kRowData & 0xFFFF));
      EXPECT_EQ(e.last_byte, 0u);
    }
  }
}

// The failure paths stay the release ones: a cancelled read posts nothing, a failed one and a count that
// differs post one failure event; a pending handle is closed.
TEST_P(LobbyBatchTest, FailuresAndTheHandleAsInTheRelease) {
  Views(kAroundUser, 2, 3);
  PutU8(Data(kCancel), 1);
  PutU32(Data(kHandle), 0x1234u);
  Run();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(U8(Data(kCancel)), 0u);
  EXPECT_EQ(U32(Data(kHandle)), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(Code(guest::addr::Console_CloseHandle, guest::addr_b::Console_CloseHandle)).size(), 1u);

  error_ = 0x80070005u;
  Run();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, 24u);
  EXPECT_EQ(CallsTo(Code(guest::addr::Lobby_CheckSessionLost, guest::addr_b::Lobby_CheckSessionLost)).size(), 1u);

  events_.clear();
  error_ = 0;
  PutU32(Data(kSpecCount), 3);
  Run();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, 24u);
}

INSTANTIATE_TEST_SUITE_P(BothImages, LobbyBatchTest, ::testing::ValuesIn(pugil::testing::kBothImages),
                         ::pugil::testing::BothImagesName());

}  // namespace
