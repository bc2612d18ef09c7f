// The Title Update's connection handshake, on synthetic memory in image B: a listening pool takes only the
// connection requests whose protocol word is the Title Update's, and passes over the release image's.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/image.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kListenB = 0x82419DD8u;
// The synthetic image B keeps the pool's helpers where image A has them.
constexpr uint32_t kFormatText = 0x82418A48u, kFindSlot = 0x82419188u, kAcceptPeer = 0x824193B8u;
constexpr uint32_t kTable = 0x40100000u, kData = 0x40013000u;

TEST_F(GuestTest, TheTitleUpdatesListeningPoolTakesOnlyItsOwnProtocolWord) {
  ImageScope scope(guest::Image::TitleUpdate023);
  static const guest::CodeRelocation kKept[] = {{0x82418A48u, 0x82418A4Cu, 0}, {0x82419188u, 0x8241918Cu, 0},
                                                {0x824193B8u, 0x824193BCu, 0}};
  guest::SetCodeRelocations({kKept, 3});
  InstallTable(guest::routine_lists::tu023_fight_image_b);
  Stub(kFormatText);
  Stub(kAcceptPeer);
  Stub(kFindSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-1); });
  const struct {
    uint16_t word;
    bool taken;
  } cases[] = {{0x0612, false}, {0x0600, false}, {0x0712, true}, {0x0700, true}, {0x0800, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ClearCalls();
    PutBytes(kData, {1, 0, uint8_t(c.word >> 8), uint8_t(c.word)});
    CallWith(kListenB, {kTable, kData, kData, 4});
    EXPECT_EQ(CallsTo(kAcceptPeer).size(), c.taken ? 1u : 0u);
  }
}

}  // namespace
