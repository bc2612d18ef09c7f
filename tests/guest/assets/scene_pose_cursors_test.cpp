// Pose key cursors: each track's cursor put back on its first key, and moved forward to the key position of
// the current time in both key layouts; the rounding and clamping of that position, layouts that move
// nothing, poses without tracks, and a track without an end key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/scene_fixture.h"

namespace {

using namespace scene_test;

constexpr uint32_t kPose = 0x55000000u, kAnimation = 0x55100000u;
constexpr uint32_t kTrackTableOffset = 0x40, kKeysOffset = 0x100, kTrackSpan = 0x100;
constexpr uint32_t kScale = 0x8200E1DCu, kRounding = 0x82000AD8u;

class ScenePoseCursorsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    PutFloat(kScale, 1000.0f);
    PutFloat(kRounding, 0.5f);
    PutU32(kPose + 20, kAnimation);
    PutFloat(kAnimation + 32, 1000.0f);
    PutU32(kAnimation + 36, kTrackTableOffset);
  }
  // `tracks` tracks of the given key positions, in layout 0 (16-byte keys, position at +6) or 1 (8-byte keys,
  // position at +0); cursors on each track's first key.
  void LayTracks(uint32_t layout, uint32_t tracks, const std::vector<uint16_t>& positions) {
    PutU32(kPose + 4, layout);
    PutU32(kPose + 16, tracks);
    const uint32_t size = layout == 0 ? 16 : 8, at = layout == 0 ? 6 : 0;
    for (uint32_t t = 0; t < tracks; ++t) {
      const uint32_t first = kKeysOffset + kTrackSpan * t;
      PutU32(kAnimation + kTrackTableOffset + 8 * t, first);
      PutU32(kAnimation + kTrackTableOffset + 8 * t + 4, 0xDDDDDDDDu);
      for (uint32_t k = 0; k < positions.size(); ++k) PutU16(kAnimation + first + size * k + at, positions[k]);
      PutU32(kPose + 40 + 4 * t, kAnimation + first);
    }
  }
  // The key index each track's cursor is on.
  std::vector<uint32_t> KeysAt(uint32_t layout, uint32_t tracks) const {
    std::vector<uint32_t> out;
    for (uint32_t t = 0; t < tracks; ++t)
      out.push_back((U32(kPose + 40 + 4 * t) - (kAnimation + kKeysOffset + kTrackSpan * t)) / (layout == 0 ? 16 : 8));
    return out;
  }
  void Seek(float time) {
    PutFloat(kPose + 36, time);
    Call(addr::Pose_SeekKeyCursors, {kPose});
  }
};

TEST_F(ScenePoseCursorsTest, ResetPutsEveryCursorOnItsTracksFirstKey) {
  LayTracks(1, 3, {0, 100, 200, 65535});
  for (uint32_t t = 0; t < 3; ++t) PutU32(kPose + 40 + 4 * t, 0x12345678u);
  PutU32(kPose + 40 + 12, 0x77777777u);  // past the tracks in use
  Call(addr::Pose_ResetKeyCursors, {kPose});
  EXPECT_EQ(KeysAt(1, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(U32(kPose + 40 + 12), 0x77777777u);
}

TEST_F(ScenePoseCursorsTest, NoTracksWriteNothing) {
  for (const int32_t tracks : {0, -2}) {
    LayTracks(1, 0, {0, 65535});
    PutU32(kPose + 16, uint32_t(tracks));
    PutFloat(kPose + 36, 500.0f);
    const auto before = Snapshot();
    Call(addr::Pose_ResetKeyCursors, {kPose});
    Call(addr::Pose_SeekKeyCursors, {kPose});
    EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
  }
}

struct SeekCase {
  const char* what;
  uint32_t layout;
  float time;
  uint32_t key;
};

const SeekCase kSeeks[] = {
    {"time 0", 1, 0.0f, 0},
    {"between two keys", 1, 150.0f, 1},
    {"on a key", 1, 200.0f, 1},
    {"just past a key", 1, 201.0f, 2},
    {"rounded up to a key's successor", 1, 200.6f, 2},
    {"a negative time", 1, -10.0f, 0},
    {"the duration", 1, 1000.0f, 2},
    {"past the duration", 1, 5e6f, 2},
    {"layout 0 between two keys", 0, 150.0f, 1},
    {"layout 0 just past a key", 0, 201.0f, 2},
};

TEST_F(ScenePoseCursorsTest, SeekMovesEachCursorToTheLastKeyBeforeTheTime) {
  for (const SeekCase& c : kSeeks) {
    SCOPED_TRACE(c.what);
    LayTracks(c.layout, 2, {0, 100, 200, 65535});
    Seek(c.time);
    EXPECT_EQ(KeysAt(c.layout, 2), (std::vector<uint32_t>{c.key, c.key}));
  }
}

TEST_F(ScenePoseCursorsTest, SeekOnlyMovesForward) {
  LayTracks(1, 1, {0, 100, 200, 65535});
  Seek(300.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{2}));
  Seek(50.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{2}));
}

TEST_F(ScenePoseCursorsTest, TheKeyPositionIsClampedTo16Bits) {
  PutFloat(kScale, 65535.0f);
  LayTracks(1, 1, {0, 65534, 65535, 65535});
  Seek(3000.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{1})) << "65535 is not past the key at 65535";
  // A zero duration gives an infinite time, clamped the same way.
  PutFloat(kAnimation + 32, 0.0f);
  LayTracks(1, 1, {0, 65534, 65535, 65535});
  Seek(1.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{1}));
  // 0 ÷ 0 is no number: position 0.
  LayTracks(1, 1, {0, 0, 65535});
  Seek(0.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{0}));
}

TEST_F(ScenePoseCursorsTest, OtherLayoutsMoveNothing) {
  LayTracks(1, 2, {0, 100, 200, 65535});
  PutU32(kPose + 4, 2);
  PutFloat(kPose + 36, 500.0f);
  const auto before = Snapshot();
  Call(addr::Pose_SeekKeyCursors, {kPose});
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(ScenePoseCursorsTest, ATrackWithoutAnEndKeyStopsAfter65536Keys) {
  LayTracks(1, 1, {0});
  Seek(100.0f);
  EXPECT_EQ(KeysAt(1, 1), (std::vector<uint32_t>{65536}));
}

}  // namespace
