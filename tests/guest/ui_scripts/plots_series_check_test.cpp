// Whether a plot series can be drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_series_check_test {

namespace addr = guest::addr;
namespace pl = guest::plots;

constexpr uint32_t kElement = 0x50000000u, kTracks = 0x51000000u;

class PlotSeriesCheckTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_plots);
    PutU32(kElement + pl::track::kElementTrackArray, kTracks);
    PutU32(kElement + pl::plot::kTrackCount, 4);
    for (uint32_t t = 0; t < 3; ++t) PutU32(kTracks + 88 * t + 8, 1);  // tracks 0..2 loaded, 3 not
  }
  uint32_t Slot() const { return kElement + pl::plot::kSeries + 5 * pl::plot::kSeriesSize; }
};

TEST_F(PlotSeriesCheckTest, ReadinessFollowsTheNamedTracks) {
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Case {
    std::vector<uint32_t> slot;
    uint32_t ready;
    uint32_t present_after;
  };
  const Case cases[] = {
      {{0, 9, 9, 9, 9}, 1, 0},           // absent
      {{1, 0, 1, kNone, kNone}, 1, 1},   // x and y loaded
      {{1, 0, 4, kNone, kNone}, 1, 0},   // y past the tracks: switched off
      {{1, 0, 1, kNone, 4}, 1, 0},       // d past the tracks, even without c
      {{1, kNone, 1, kNone, kNone}, 0, 1},
      {{1, 0, 3, kNone, kNone}, 0, 1},   // y not loaded
      {{1, 0, 1, 3, kNone}, 0, 1},       // c not loaded
      {{1, 0, 1, kNone, 3}, 1, 1},       // d ignored without c
      {{1, 0, 1, 2, 3}, 0, 1},
      {{1, 0, 1, 2, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    PutWords(Slot(), c.slot);
    const auto snap = Snapshot();
    EXPECT_EQ(CallWith(addr::PlotElement_CheckSeries, {kElement, 5}), c.ready) << c.slot[2] << c.slot[4];
    EXPECT_EQ(U32(Slot()), c.present_after);
    EXPECT_TRUE(snap.ChangesOutside({{Slot(), 4}}).empty());
  }
}

}  // namespace plots_series_check_test
