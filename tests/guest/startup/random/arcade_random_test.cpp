// The arcade random service on a synthetic generator: the additive step and the seeding are stubbed with the
// generator's own rules over guest memory, so the state, the last value and D0 can be followed draw by draw,
// offline and online.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/arcade_services/routines.h"
#include "guest/startup/random/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Follows each draw of the arcade random service through guest memory: the generator steps, the
// resulting word is kept at kLast, and its top byte is returned and left in D0. In mode 3 that
// word is replaced, by the online match's next value if a match is running and by 1 if not, though
// the arcade state still advances. Prepare must run after the image is chosen, because the shift,
// relocations and stub addresses depend on it.
constexpr uint32_t kLast = 0x83C3393Cu, kState = 0x83C33940u, kGameMode = 0x83CA294Fu, kD0 = 0x83CD52CCu;
constexpr uint32_t kNext1 = 0x83A388D0u, kNext2 = 0x83A38950u, kSeedTable = 0x8200DBE0u;

class ArcadeRandomTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Prepare();
  }
  // The image's own addresses: image B keeps this data 0x518 bytes higher.
  void Prepare() {
    shift_ = guest::ActiveImage() == guest::Image::Base013 ? 0 : 0x518u;
    if (shift_) {
      // The range takes in the last value, the state, the game mode and D0. The two index tables
      // and the seed table lie outside it, so their addresses are used without shift_.
      static const guest::DataRelocation kMoved[] = {{0x83C30000u, 0x83CE0000u, 0x518}};
      guest::SetDataRelocations({kMoved, 1});
      // A zero offset over four bytes keeps these two entry points where they are in image B,
      // which is why their stubs below use the plain address without GA.
      static const guest::CodeRelocation kKept[] = {{addr::NetMatch_IsRunning, addr::NetMatch_IsRunning + 4, 0},
                                                    {addr::NetRandom_Next, addr::NetRandom_Next + 4, 0}};
      guest::SetCodeRelocations({kKept, 2});
    }
    InstallTable(guest::routine_lists::startup_arcade_services);
    InstallTable(guest::routine_lists::startup_random);
    if (shift_) {
      Install(guest::addr_b::ArcadeRandom_Seed, &guest::ArcadeRandom_Seed);
      Install(guest::addr_b::ArcadeRandom_NextByte, &guest::ArcadeRandom_NextByte);
      Install(guest::addr_b::ArcadeRandom_TopByte, &guest::ArcadeRandom_TopByte);
    }
    // From index i a step uses words i + 1 and i + 24, modulo 31: index 10 gives 11 and 3.
    for (uint32_t i = 0; i < 31; ++i) {
      PutU32(kNext1 + 4 * i, (i + 1) % 31);
      PutU32(kNext2 + 4 * i, (i + 24) % 31);
    }
    for (uint32_t i = 0; i < 256; ++i) PutU32(kSeedTable + 4 * i, 0x9E3779B9u * (i + 1));
    Stub(guest::GA(addr::AdditiveRandom_Next), [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = Step(b, c.r3.u32); });
    Stub(guest::GA(addr::AdditiveRandom_Seed), [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t state = c.r3.u32, key = c.r4.u32 ^ 0xBA53BA11u;
      // The first table entry is the XOR of the key's four bytes. Seed 7 makes the key 0xBA53BA16,
      // so filling starts at entry 0x45, and each later word is the next entry XORed with the word
      // before it.
      uint32_t at = (key ^ (key >> 8) ^ (key >> 16) ^ (key >> 24)) & 0xFF;
      uint32_t prev = 0;
      for (uint32_t i = 0; i < 31; ++i, at = (at + 1) & 0xFF) {
        const uint32_t w = vela::Load32(b, kSeedTable + 4 * at) ^ (i == 0 ? key : prev);
        vela::Store32(b, state + 4 * i, w);
        prev = w;
      }
      vela::Store32(b, state + 124, 0);
      // Thirty-one steps go once round the ring, so every word is updated and the index is back at
      // 0.
      for (int i = 0; i < 31; ++i) Step(b, state);
    });
    // Only the low byte is the answer. 0x200 is nonzero as a word, so a caller that tested the
    // whole register would take a stopped match for a running one.
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = running_ ? 0x201 : 0x200; });
    Stub(addr::NetRandom_Next, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = net_++; });
  }

  // Adds word k into word j, modulo 2^32, and makes j the new index. The sum is both the stored
  // word and the value drawn.
  static uint32_t Step(uint8_t* b, uint32_t state) {
    const uint32_t index = vela::Load32(b, state + 124);
    const uint32_t j = vela::Load32(b, kNext1 + 4 * index), k = vela::Load32(b, kNext2 + 4 * index);
    const uint32_t v = vela::Load32(b, state + 4 * j) + vela::Load32(b, state + 4 * k);
    vela::Store32(b, state + 4 * j, v);
    vela::Store32(b, state + 124, j);
    return v;
  }

  uint32_t Seed(uint32_t seed) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = seed;
    ctx().r4.u64 = 0x8200D094u;
    ctx().r5.u64 = 77;
    CallGuest(guest::GA(addr::ArcadeRandom_Seed));
    return U32(kLast + shift_);
  }
  uint32_t Next() {
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::GA(addr::ArcadeRandom_NextByte));
    // Guest memory is big-endian, so offset 3 is the low byte of D0. Comparing it with the whole
    // of r3 also requires the upper bits of the result to be zero.
    EXPECT_EQ(U8(kD0 + shift_ + 3), ctx().r3.u32) << "the byte is left in D0 too";
    return ctx().r3.u32;
  }
  void Mode(uint8_t mode) { PutU8(kGameMode + shift_, mode); }
  size_t NetCalls() const {
    return CallsTo(addr::NetMatch_IsRunning).size() + CallsTo(addr::NetRandom_Next).size();
  }

  uint32_t shift_ = 0;
  bool running_ = false;
  uint32_t net_ = 0xAB000000u;
};

TEST_F(ArcadeRandomTest, OfflineTheByteIsTheTopOfTheArcadeGeneratorsValue) {
  for (const uint8_t mode : {0, 1, 2, 4, 255}) {
    SCOPED_TRACE(int(mode));
    Mode(mode);
    PutU32(kD0, 0x11223344u);
    Seed(0x1234);
    ClearCalls();
    for (int i = 0; i < 5; ++i) {
      const uint32_t index = U32(kState + 124);
      const uint32_t j = (index + 1) % 31;
      // This has to be worked out before the draw, which overwrites word j with the sum.
      const uint32_t expected = U32(kState + 4 * j) + U32(kState + 4 * ((index + 24) % 31));
      EXPECT_EQ(Next(), expected >> 24);
      EXPECT_EQ(U32(kLast), expected);
      EXPECT_EQ(U32(kD0) >> 8, 0x112233u) << "only D0's low byte changes";
    }
    EXPECT_EQ(NetCalls(), 0u) << "offline modes never ask the online match";
  }
}

TEST_F(ArcadeRandomTest, TheSameSeedGivesTheSameBytesWhateverTheTag) {
  Mode(1);
  std::vector<uint32_t> first, second;
  Seed(0xBEEF);
  // Forty draws go past the 31 words of state, so the comparison also covers sums built from words
  // that were already replaced.
  for (int i = 0; i < 40; ++i) first.push_back(Next());
  ctx().r4.u64 = 0x8200AAAAu;  // another call site
  Seed(0xBEEF);
  for (int i = 0; i < 40; ++i) second.push_back(Next());
  EXPECT_EQ(first, second);
  Seed(0xBEF0);
  std::vector<uint32_t> other;
  for (int i = 0; i < 40; ++i) other.push_back(Next());
  EXPECT_NE(first, other);
}

TEST_F(ArcadeRandomTest, OnlineWithoutARunningMatchEveryValueIsOne) {
  Mode(3);
  running_ = false;
  Seed(7);
  // Seeding makes a draw of its own, so the fixed value is in place before the first Next. Its top
  // byte is 0, hence the zero bytes below.
  EXPECT_EQ(U32(kLast), 1u);
  for (int i = 0; i < 3; ++i) {
    const uint32_t index = U32(kState + 124);
    EXPECT_EQ(Next(), 0u);
    EXPECT_EQ(U32(kLast), 1u);
    EXPECT_EQ(U32(kState + 124), (index + 1) % 31) << "the arcade generator still advances";
  }
  EXPECT_TRUE(CallsTo(addr::NetRandom_Next).empty());
}

TEST_F(ArcadeRandomTest, OnlineWithARunningMatchTheSharedGeneratorsValuesAreUsedInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    // SetUp prepared the fixture for the image active at that time, so it is done again for the
    // image of this pass.
    Prepare();
    Mode(3);
    running_ = true;
    net_ = 0xAB000000u;
    EXPECT_EQ(Seed(9), 0xAB000000u) << "the seed's own draw is replaced too";
    const uint32_t index = U32(kState + shift_ + 124);
    // The next two values are 0x01FFFFFF and 0x02000000. The carry changes the top byte, so the
    // results 1 and 2 show that each draw takes a fresh value.
    net_ = 0x01FFFFFFu;
    const auto before = Snapshot();
    EXPECT_EQ(Next(), 0x01u);
    EXPECT_EQ(Next(), 0x02u);
    EXPECT_EQ(U32(kLast + shift_), 0x02000000u);
    EXPECT_EQ(U32(kState + shift_ + 124), (index + 2) % 31);
    // The 132 bytes are the last value, the 31 state words and the index, which lie one after
    // another. Beyond them only D0's low byte and the stack below kStackTop may change.
    const auto changes = before.ChangesOutside(
        {{kLast + shift_, 132}, {kD0 + shift_ + 3, 1}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
