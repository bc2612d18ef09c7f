// A player's gamer picture: the picture key read from the profile (request 32) and the picture read into a
// texture (request 33).
#include <gtest/gtest.h>

#include <vector>

#include "guest/console/live/routines.h"
#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

// Checks two guest routines that hand work on through fixed words of guest memory: one reads a
// player's profile setting into a heap buffer, the other takes the picture key out of that buffer
// and starts the picture read. Each test places its inputs in guest memory and registers, calls
// one routine, then compares the recorded console calls and the words left behind. The first
// routine leaves the player in kPlayerWord and the buffer in kProfile; the picture tests write
// both by hand instead of running it first.
constexpr uint32_t kExtError = 0x847D462Cu, kCurrentUser = 0x847D49ACu, kState = 0x847D4D28u, kPlayerWord = 0x847F6DECu,
                   kProfile = 0x847F6DF0u, kTextureWord = 0x847F6DF4u, kReadId = 0x847F7ED0u,
                   kProfileSize = 0x847F7ED8u, kSettingId = 0x847F7EDCu;
constexpr uint32_t kPlayer = 0x41000000u, kOwn = 0x41000100u, kTexture = 0x41000200u, kHeap = 0x52000000u;

class GamerPicturesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    PutU32(kCurrentUser, 1);
    PutU8(kPlayer, 3);
    PutU64(kPlayer + 8, 0x0009000000000777ull);
    PutU64(kOwn + 8, 0x0009000000000101ull);
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kOwn; });
    // Compares the 64-bit ids at offset 8 of the two records. SetUp gives kPlayer and kOwn
    // different ids, so the player counts as somebody else until a test writes the own id into it.
    Stub(addr::LobbyPlayer_SameId,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U64(c.r3.u32 + 8) == U64(c.r4.u32 + 8); });
    Stub(addr::Console_malloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kHeap; });
    Stub(addr::Console_free);
    Stub(addr::Lobby_PrepareOverlapped, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    // Both reads share one counter: the first call answers 122, as for a size query, and later
    // ones 997, as for a read under way. The size of 48 must turn up again in the allocation.
    for (const uint32_t read : {addr::XamUserReadProfileSettings, addr::XamUserReadProfileSettingsByXuid}) {
      Stub(read, [this](vela::PPCContext& c, uint8_t*) {
        PutU32(kProfileSize, 48);
        c.r3.u64 = ++reads_ == 1 ? 122 : 997;
      });
    }
    // The returned 0x60000000 and the 256 stored through r5 are marks that the picture test finds
    // again as the third and fourth arguments of the tile read.
    Stub(addr::Texture_CreateFromDesc, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r5.u32, 256);
      c.r3.u64 = 0x60000000u;
    });
    Stub(addr::XamReadTileToTexture, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = tile_answer_; });
  }
  int reads_ = 0;
  // The stub reads this when it is called, so a test can change the answer after SetUp.
  uint32_t tile_answer_ = 997;
};

TEST_F(GamerPicturesTest, AnotherPlayersKeyIsReadByIdAfterTheSizeQuery) {
  ctx().r3.u64 = kPlayer;
  CallGuest(addr::Lobby_CmdReadPictureKey);
  const auto reads = CallsTo(addr::XamUserReadProfileSettingsByXuid);
  ASSERT_EQ(reads.size(), 2u);
  // The last of the eight register arguments is the buffer: zero asks for the size, and the second
  // call passes the allocated block.
  EXPECT_EQ(std::vector<uint64_t>(reads[0].r, reads[0].r + 8),
            (std::vector<uint64_t>{0, 1, 1, kReadId, 1, kSettingId, kProfileSize, 0}));
  EXPECT_EQ(reads[1].r[7], uint64_t(kHeap));
  EXPECT_EQ(U64(kReadId), 0x0009000000000777ull);
  EXPECT_EQ(U32(kSettingId), 0x4064000Fu);
  EXPECT_EQ(U32(kPlayerWord), kPlayer);
  EXPECT_EQ(U32(kProfile), kHeap);
  EXPECT_EQ(CallsTo(addr::Console_malloc).at(0).r3(), 48u);
  EXPECT_EQ(U32(kState), 32u);
}

TEST_F(GamerPicturesTest, TheUsersOwnKeyIsReadFromTheOwnProfileAndABadPlayerReadsNothing) {
  PutU64(kPlayer + 8, 0x0009000000000101ull);
  PutU32(kProfile, 0x52100000u);
  ctx().r3.u64 = kPlayer;
  CallGuest(addr::Lobby_CmdReadPictureKey);
  const auto reads = CallsTo(addr::XamUserReadProfileSettings);
  ASSERT_EQ(reads.size(), 2u);
  // There is no id list here, so the later arguments move up and the overlapped block fits in the
  // seventh register: zero for the size query, set for the real read.
  EXPECT_EQ(std::vector<uint64_t>(reads[0].r, reads[0].r + 7),
            (std::vector<uint64_t>{0, 1, 1, kSettingId, kProfileSize, 0, 0}));
  EXPECT_EQ(reads[1].r[6], 0x847D4608u);
  EXPECT_EQ(CallsTo(addr::Console_free).at(0).r3(), 0x52100000u);  // the old buffer goes
  ClearCalls();
  // Slot 8 is one past the last slot, 7, so the routine clears the player word and makes no call.
  PutU8(kPlayer, 8);
  PutU32(kState, 0);
  ctx().r3.u64 = kPlayer;
  CallGuest(addr::Lobby_CmdReadPictureKey);
  EXPECT_EQ(U32(kPlayerWord), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GamerPicturesTest, ThePictureIsReadWithTheKeyIntoTheTexture) {
  PutU32(kPlayerWord, kPlayer);
  PutU32(kProfile, kHeap);
  // The word at offset 4 points to the setting records, and the key lies 24 bytes into the first
  // one, so the read must get 0x52000000 + 8 + 24 = 0x52000020.
  PutU32(kHeap + 4, kHeap + 8);
  PutU16(kTexture + 6, 64);
  ctx().r3.u64 = kTexture;
  // The choice is inverted on the way to the console: 0 here becomes 1 in the read's second
  // argument, and 1 becomes 0.
  ctx().r4.u64 = 0;
  CallGuest(addr::Lobby_CmdReadGamerPicture);
  const auto read = CallsTo(addr::XamReadTileToTexture);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(read[0].r, read[0].r + 6),
            (std::vector<uint64_t>{kHeap + 8 + 24, 1, 0x60000000u, 256, 64, 0x847D4608u}));
  EXPECT_EQ(U32(kTextureWord), kTexture);
  EXPECT_EQ(U32(kState), 33u);
  EXPECT_EQ(U32(kProfile), kHeap);  // kept for the completion
}

TEST_F(GamerPicturesTest, APictureReadThatCannotStartFreesTheProfile) {
  PutU32(kPlayerWord, kPlayer);
  PutU32(kProfile, kHeap);
  tile_answer_ = 1627;
  ctx().r3.u64 = kTexture;
  ctx().r4.u64 = 1;
  CallGuest(addr::Lobby_CmdReadGamerPicture);
  EXPECT_EQ(CallsTo(addr::XamReadTileToTexture).at(0).r4(), 0u);  // the large picture
  EXPECT_EQ(U32(kProfile), 0u);
  EXPECT_EQ(U32(kState), 0u);
  // Without a profile read that succeeded, or without a buffer, nothing is read.
  ClearCalls();
  // The failed start cleared this word, so it is filled again to leave the error word as the one
  // thing that stops the read.
  PutU32(kProfile, kHeap);
  PutU32(kExtError, 0x80070005u);
  CallGuest(addr::Lobby_CmdReadGamerPicture);
  EXPECT_TRUE(CallsTo(addr::XamReadTileToTexture).empty());
  EXPECT_EQ(U32(kProfile), 0u);
  ClearCalls();
  // The error is gone, but the call before has cleared kProfile, so now the lack of a buffer alone
  // stops the routine.
  PutU32(kExtError, 0);
  CallGuest(addr::Lobby_CmdReadGamerPicture);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
