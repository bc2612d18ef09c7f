// The Title Update's sound set passes and the stage's sound set switch in image B on synthetic sound tables:
// a sound meets a mask by category through its set number only with the numbered-set bit on both sides,
// the loaded sets word follows the category passes, and the switch drops the loaded sets only when they
// carry that bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/arcade/select/routines.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/game/audio/routines.h"
#include "guest/native_services/routines.h"
#include "guest/tu023/interface/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

constexpr uint32_t kFlagsB = 0x83A37E28u, kRecordsB = 0x83C2B260u, kLoadedB = 0x83C2AA5Cu;
constexpr uint32_t kRecordBytes = 28, kSounds = 512;

class SoundSetTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_interface_image_b);
    for (uint32_t id = 0; id < kSounds; ++id) PutU32(kFlagsB + 4 * id, 0xFFFFFFFFu);
    Stub(B(addr::SoundVoice_Create));
    Stub(B(addr::SoundVoice_Drop));
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  static uint32_t B(uint32_t release) { return guest::CodeAddressInImage(release); }
  // A sound with data at `id` carrying the flag word `flags`.
  void Sound(uint32_t id, uint32_t flags) {
    PutU32(kFlagsB + 4 * id, flags);
    PutU32(kRecordsB + kRecordBytes * id + 24, 0x1234u + id);
  }
  std::vector<uint32_t> Records(uint32_t routine) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(routine)) out.push_back(c.r3());
    return out;
  }
  void Pass(uint32_t routine, uint32_t mask) {
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallWith(routine, {mask});
  }
  static uint32_t Record(uint32_t id) { return kRecordsB + kRecordBytes * id; }
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(SoundSetTest, ASetNumberCountsOnlyWithTheNumberedSetBit) {
  const struct {
    uint32_t mask, flags;
    bool matches;
  } cases[] = {
      {0x285, 0x045, false},  // set 5 without bit 0x200: the release took it
      {0x285, 0x205, true},
      {0x285, 0x085, true},   // through bit 0x80
      {0x285, 0x206, false},  // another set number
      {0x160, 0x045, true},   // the start-up set: no set number test
      {0x160, 0x205, false},
      {0x010, 0x31F, true},   // the fighter sounds: bit 0x10, whatever else
      {0x005, 0x005, true},   // by class: the whole class compared
      {0x005, 0x205, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    SCOPED_TRACE(c.flags);
    Sound(7, c.flags);
    Pass(addr_b::Sound_CreateVoicesForMask, c.mask);
    EXPECT_EQ(Records(B(addr::SoundVoice_Create)), c.matches ? std::vector<uint32_t>{Record(7)} : std::vector<uint32_t>{});
    Pass(addr_b::SoundBank_Request, c.mask);
    if (c.mask != 0x010) {
      EXPECT_EQ(Records(B(addr::SoundVoice_Drop)), c.matches ? std::vector<uint32_t>{Record(7)} : std::vector<uint32_t>{});
    }
  }
}

TEST_F(SoundSetTest, PassesSkipMissingSoundsAndWalkIdsInOrder) {
  // By category: no sound (-1) and a zero flag word are skipped, the name hash is not looked at.
  Sound(3, 0x205);
  Sound(9, 0x285);
  PutU32(kFlagsB + 4 * 5, 0x205);  // no data
  Sound(6, 0);
  Sound(511, 0x200);
  Sound(2, 0x045);
  Pass(addr_b::Sound_CreateVoicesForMask, 0x205);
  EXPECT_EQ(Records(B(addr::SoundVoice_Create)), (std::vector<uint32_t>{Record(3), Record(5), Record(9)}));
  // By class: a sound without data is skipped.
  Sound(3, 0x005);
  PutU32(kFlagsB + 4 * 5, 0x005);
  Pass(addr_b::Sound_CreateVoicesForMask, 0x005);
  EXPECT_EQ(Records(B(addr::SoundVoice_Create)), std::vector<uint32_t>{Record(3)});
}

TEST_F(SoundSetTest, TheLoadedSetsWordFollowsTheCategoryPasses) {
  PutU32(kLoadedB, 0x010);
  Pass(addr_b::Sound_CreateVoicesForMask, 0x285);
  EXPECT_EQ(U32(kLoadedB), 0x295u);
  Pass(addr_b::Sound_CreateVoicesForMask, 0x005);  // by class: left alone
  EXPECT_EQ(U32(kLoadedB), 0x295u);
  Pass(addr_b::SoundBank_Request, 0x39F);
  EXPECT_EQ(U32(kLoadedB), 0u);
}

TEST_F(SoundSetTest, TheStageSwitchDropsTheLoadedSetsOnlyWithTheNumberedSetBit) {
  for (uint32_t a : {addr::MemTracker_SetCategory, addr::MemSections_Leave, addr::FormatString,
                     addr::SoundBank_LoadFile, addr::StageLayers_Load}) {
    Stub(B(a));
  }
  Stub(addr_b::SoundBank_Request);
  Stub(addr_b::Sound_CreateVoicesForMask);
  const struct {
    uint32_t loaded;
    bool drops;
  } cases[] = {{0x005, false}, {0x015, false}, {0x285, true}, {0x200, true}, {0x3FF, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loaded);
    PutU32(kLoadedB, c.loaded);
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallWith(addr_b::SoundSet_Switch, {0x00010000u | 6});  // the stage number is the low half
    EXPECT_EQ(Records(addr_b::SoundBank_Request), c.drops ? std::vector<uint32_t>{c.loaded & 0x21F} : std::vector<uint32_t>{});
    EXPECT_EQ(Records(addr_b::Sound_CreateVoicesForMask), std::vector<uint32_t>{0x286u});
  }
}

TEST_F(SoundSetTest, AMatchSetUpAlsoDropsTheSetNumberAndBit10) {
  guest::Arc(base()).SetA(5, 0x83D20000u);
  Stub(B(addr::StreamThread_StartOnce));
  Stub(B(addr::ArcadeOnlineBridge_Update));
  Stub(addr_b::SoundBank_Request);
  const struct {
    uint32_t loaded;
    std::vector<uint32_t> dropped;
  } cases[] = {{0x285, {0x285}}, {0x015, {}}, {0x005, {}}, {0x39F, {0x39F}}, {0xFFFFFC80u, {0x080}}};
  for (const uint32_t routine : {addr_b::Match_PrepareFightA, addr_b::Match_PrepareFightB}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(routine);
      SCOPED_TRACE(c.loaded);
      PutU32(kLoadedB, c.loaded);
      ctx().r1.u64 = kStackTop;
      ClearCalls();
      CallGuest(routine);
      EXPECT_EQ(Records(addr_b::SoundBank_Request), c.dropped);
    }
  }
}

}  // namespace
