// The trail's point list on the engine's own pools: the first sections laid down at once, the newest section
// following the particle in between, the oldest section dropped at 64 points, a point pool that runs dry
// part-way through a section, the u coordinate running back and forth, a frozen or suspended trail, and the
// trail and its points given back when the particle dies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/engine/pools/routines.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trail_points.h"
#include "guest/presentation/effects/trails.h"
#include "tests/guest/presentation/effects/effects_fixture.h"

namespace trail_points_test {
namespace {

namespace addr = guest::addr;
namespace pfx = guest::particle_fx;

constexpr uint32_t kDef = 0x42000000u, kTemplate = 0x42000100u, kTrailPool = 0x42000200u;
constexpr uint32_t kTrailBuffer = 0x42010000u, kPointBuffer = 0x42020000u, kPositions = 0x42030000u;
constexpr uint32_t kColour = 0x80FF2010u;

class TrailPointsTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    PutFloat(pfx::kTrailFlag10Threshold, 1e9f);
    PutFloat(pfx::kTrailFlag20Threshold, 1e9f);
    PutU32(kDef + pfx::kDefTemplate, kTemplate);
    PutU32(kDef + pfx::kDefTrailPool, kTrailPool);
    PutFloat(kDef + pfx::kDefSectionInterval, 0.5f);
    PutFloat(kDef + pfx::kDefULength, 1.0f);
    PutFloat(kTemplate + pfx::kTemplateWrap, 1000.0f);
    Points(100);
    BufferPool(kTrailPool, 80, kTrailBuffer, 4 * 96);
    trail_ = NewTrail();
  }
  // The template's point supply: a pool of this many 28-byte points in a buffer.
  void Points(uint32_t count) {
    BufferPool(kTemplate + pfx::kTemplatePointPool, 28, kPointBuffer, 48 * count + 48);  // room to align
  }
  uint32_t NewTrail() {
    ctx().r3.u64 = kTrailPool;
    CallGuest(addr::Pool_Alloc);
    const uint32_t t = ctx().r3.u32;
    pfx::Trail_Init(base(), t, kDef);
    pfx::Trail_Restart(base(), t);
    return t;
  }
  void Positions(uint32_t n, float x) {
    for (uint32_t i = 0; i < n; ++i) {
      PutFloat(kPositions + 16 * i, x);
      PutFloat(kPositions + 16 * i + 4, float(i));
      PutFloat(kPositions + 16 * i + 8, 0.5f);
    }
  }
  void Add(uint32_t n, float x, float width = 3.0f) {
    Positions(n, x);
    AddAgain(n, width);
  }
  // The positions already in place.
  void AddAgain(uint32_t n, float width = 3.0f) {
    guest::Caller call(ctx(), base(), addr::Emitter_StepParticles);
    pfx::Trail_AddPoint(call, base(), trail_, kPositions, n, kColour, width);
  }
  uint32_t Count() const { return U32(trail_ + pfx::kTrailPoints + 12); }
  // The points newest first.
  std::vector<uint32_t> List() const {
    std::vector<uint32_t> out;
    for (uint32_t link = U32(trail_ + pfx::kTrailPoints + 20); link != 0; link = U32(link + 4)) out.push_back(link + 8);
    return out;
  }
  // The free points left in the template's supply.
  uint32_t FreePoints() const {
    uint32_t n = 0;
    for (uint32_t link = U32(kTemplate + pfx::kTemplatePointPool + 16); link != 0; link = U32(link + 4)) ++n;
    return n;
  }
  float X(uint32_t point) const { return Float(point + pfx::kPointPosition); }
  uint32_t trail_ = 0;
};

TEST_F(TrailPointsTest, TheFirstThreeSectionsComeAtOnceThenTheNewestFollows) {
  Add(2, 1.0f, 4.0f);
  EXPECT_EQ(U32(trail_ + pfx::kTrailPointsPerSection), 2u);
  EXPECT_EQ(Float(trail_ + pfx::kTrailWidth), 4.0f);
  EXPECT_EQ(Float(trail_ + pfx::kTrailCountdown), 0.5f);
  Add(2, 2.0f, 9.0f);
  Add(2, 3.0f);
  EXPECT_EQ(Count(), 6u);
  EXPECT_EQ(Float(trail_ + pfx::kTrailWidth), 4.0f);  // kept from the first call
  // With the countdown still running, the newest section moves.
  Add(2, 7.0f);
  ASSERT_EQ(Count(), 6u);
  auto list = List();
  EXPECT_EQ(X(list[0]), 7.0f);
  EXPECT_EQ(X(list[1]), 7.0f);
  EXPECT_EQ(X(list[2]), 2.0f);
  // Slot i of the section is the i-th point from the end of the section: slot 0 is the older one.
  EXPECT_EQ(Float(list[1] + pfx::kPointPosition + 4), 0.0f);
  EXPECT_EQ(Float(list[0] + pfx::kPointPosition + 4), 1.0f);
  EXPECT_EQ(Float(list[1] + pfx::kPointV), 0.0f);
  EXPECT_EQ(Float(list[0] + pfx::kPointV), 1.0f);
  EXPECT_EQ(U32(list[0] + pfx::kPointColour), kColour);
  EXPECT_EQ(Float(list[0] + pfx::kPointAlpha), 128.0f);
  // Once the countdown has run out a fourth section comes.
  PutFloat(trail_ + pfx::kTrailCountdown, 0.0f);
  Add(2, 8.0f);
  EXPECT_EQ(Count(), 8u);
  EXPECT_EQ(Float(trail_ + pfx::kTrailCountdown), 0.5f);
  // Another section size is ignored.
  Positions(3, 9.0f);
  const auto snap = Snapshot();
  AddAgain(3);
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TrailPointsTest, ATrailOfSixtyFourPointsDropsItsOldestSection) {
  struct Case {
    uint32_t n;
    uint32_t full;  // points after the list has filled
  };
  for (const Case& c : {Case{1, 64}, Case{2, 64}, Case{3, 63}, Case{5, 60}}) {
    SCOPED_TRACE(c.n);
    Points(100);
    trail_ = NewTrail();
    PutFloat(kDef + pfx::kDefSectionInterval, 0.0f);  // a section every call
    for (uint32_t i = 0; i < 80; ++i) Add(c.n, float(i));
    EXPECT_EQ(Count(), c.full);
    const auto list = List();
    ASSERT_EQ(list.size(), c.full);
    // Newest first, whole sections, the oldest ones gone.
    for (uint32_t i = 0; i < c.full; ++i) EXPECT_EQ(X(list[i]), float(79 - i / c.n)) << i;
  }
}

TEST_F(TrailPointsTest, APoolThatRunsDryUndoesTheHalfMadeSection) {
  Points(5);
  trail_ = NewTrail();
  Add(2, 1.0f);
  Add(2, 2.0f);
  EXPECT_EQ(Count(), 4u);
  // The third section finds one point: it goes back and the newest section moves.
  Add(2, 3.0f);
  EXPECT_EQ(Count(), 4u);
  const auto list = List();
  EXPECT_EQ(X(list[0]), 3.0f);
  EXPECT_EQ(X(list[1]), 3.0f);
  EXPECT_EQ(X(list[2]), 1.0f);
  // The point taken and given back is free again.
  EXPECT_EQ(FreePoints(), 1u);
}

TEST_F(TrailPointsTest, UBouncesBetweenZeroAndTheWrapLength) {
  PutFloat(kTemplate + pfx::kTemplateWrap, 2.5f);
  PutFloat(kDef + pfx::kDefSectionInterval, 0.0f);
  PutFloat(kDef + pfx::kDefULength, 1.0f);
  const float want[] = {0.0f, 1.0f, 2.0f, 2.0f, 1.0f, 0.0f, 1.0f};
  const bool backward[] = {false, false, false, true, true, true, false};
  // Points one apart along x, then back: u = 1 per unit of length.
  const float xs[] = {0, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    Add(1, xs[i]);
    EXPECT_EQ(Float(List()[0] + pfx::kPointU), want[i]);
    EXPECT_EQ((U32(trail_ + pfx::kTrailFlags) & pfx::kTrailBackward) != 0, backward[i]);
    EXPECT_EQ((U32(trail_ + pfx::kTrailFlags) & pfx::kTrailForward) != 0, !backward[i]);
    // One point per section has no across coordinate.
    EXPECT_TRUE(std::isnan(Float(List()[0] + pfx::kPointV)));
  }
}

TEST_F(TrailPointsTest, NeitherDirectionKeepsUAtZero) {
  PutU32(trail_ + pfx::kTrailFlags, pfx::kTrailRunning);
  Add(1, 0.0f);
  Add(1, 5.0f);
  EXPECT_EQ(Float(List()[0] + pfx::kPointU), 0.0f);
}

TEST_F(TrailPointsTest, AFrozenOrSuspendedTrailChangesNothing) {
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode);
    trail_ = NewTrail();
    if (mode == 0) PutU32(trail_ + pfx::kTrailFlags, U32(trail_ + pfx::kTrailFlags) | pfx::kTrailFrozen);
    PutU8(kTemplate + pfx::kTemplateSuspended, mode == 1 ? 1 : 0);
    Positions(2, 1.0f);
    const auto snap = Snapshot();
    AddAgain(2);
    EXPECT_TRUE(snap.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
    EXPECT_EQ(U32(trail_ + pfx::kTrailPointsPerSection), 0u);
  }
}

TEST_F(TrailPointsTest, DetachGivesThePointsAndTheTrailBack) {
  PutFloat(kDef + pfx::kDefSectionInterval, 0.0f);
  for (int i = 0; i < 5; ++i) Add(2, float(i));
  EXPECT_EQ(Count(), 10u);
  EXPECT_EQ(FreePoints(), 90u);
  EXPECT_EQ(U32(kTrailPool + 12), 1u);
  ctx().r3.u64 = pfx::kTrailLibrary;
  ctx().r4.u64 = trail_;
  CallGuest(addr::Trail_Detach);
  EXPECT_EQ(Count(), 0u);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(FreePoints(), 100u);
  EXPECT_EQ(U32(kTrailPool + 12), 0u);
  EXPECT_EQ(U32(kTrailPool + 20), 0u);
  // The trail is the next one its definition's pool hands out.
  EXPECT_EQ(NewTrail(), trail_);
}

}  // namespace
}  // namespace trail_points_test
