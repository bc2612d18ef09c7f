// The sprite frames' hash chains: linking a frame at the head of its bucket and purging an image's frames,
// on a synthetic frame table and bucket array.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/art_tables/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kHash = 0x83B84AB0u, kFrames = 0x83BB4120u, kFrameSize = 32;

class ArtTablesSpriteFramesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_art_tables);
  }
  static uint32_t Frame(uint32_t slot) { return kFrames + kFrameSize * slot; }
  static uint32_t Head(uint32_t bucket) { return kHash + 4 * bucket; }
  void PutFrame(uint32_t slot, uint16_t image, uint16_t frame_word) {
    PutU16(Frame(slot) + 8, image);
    PutU16(Frame(slot) + 10, frame_word);
    PutU16(Frame(slot) + 16, uint16_t(100 + slot));  // a field that must stay
  }
  void Link(uint32_t slot) {
    ctx().r3.u64 = Frame(slot);
    CallGuest(addr::SpriteFrame_Link);
  }
  void Purge(uint16_t image) {
    ctx().r3.u64 = 0xFFFF0000u | image;  // only the low half is the image word
    CallGuest(addr::SpriteFrames_PurgeImage);
  }
  // The slots on a bucket's chain, head first.
  std::vector<uint32_t> Chain(uint32_t bucket) const {
    std::vector<uint32_t> out;
    for (uint32_t f = U32(Head(bucket)); f != 0 && out.size() < 100; f = U32(f + 28)) out.push_back((f - kFrames) / kFrameSize);
    return out;
  }
};

TEST_F(ArtTablesSpriteFramesTest, LinkPutsTheFrameAtTheHeadOfItsBucket) {
  // (0xCA03 + 5) & 0x1FF = 8; (0xC800 + 0x208) & 0x1FF = 8 as well; (0x0001 + 0xFFFF) wraps to bucket 0.
  PutFrame(0, 0xCA03, 5);
  PutFrame(1, 0xC800, 0x208);
  PutFrame(2, 0x0001, 0xFFFF);
  const auto before = Snapshot();
  Link(0);
  Link(1);
  Link(2);
  EXPECT_EQ(Chain(8), (std::vector<uint32_t>{1, 0})) << "the later registered frame is found first";
  EXPECT_EQ(Chain(0), std::vector<uint32_t>{2}) << "0x0001 + 0xFFFF lands in bucket 0";
  EXPECT_EQ(U32(Frame(0) + 28), 0u);
  const auto changes =
      before.ChangesOutside({{Head(8), 4}, {Head(0), 4}, {Frame(0) + 28, 4}, {Frame(1) + 28, 4}, {Frame(2) + 28, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ArtTablesSpriteFramesTest, PurgeUnlinksTheImagesFramesAndKeepsTheRestInOrder) {
  const struct {
    const char* what;
    std::vector<uint16_t> images;  // the chain's frames from the tail (first linked) to the head
    std::vector<uint32_t> left;    // the chain after purging image 0xCA01, head first
  } cases[] = {
      {"head", {0xCA02, 0xCA03, 0xCA01}, {1, 0}},
      {"middle", {0xCA02, 0xCA01, 0xCA03}, {2, 0}},
      {"tail", {0xCA01, 0xCA02, 0xCA03}, {2, 1}},
      {"all", {0xCA01, 0xCA01}, {}},
      {"every other", {0xCA01, 0xCA02, 0xCA01, 0xCA03, 0xCA01}, {3, 1}},
  };
  // Each case its own bucket and slots: every frame of a case has image + frame word = 0xCB00 + case.
  uint32_t first = 0, sum = 0xCB00;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < c.images.size(); ++i) {
      PutFrame(first + i, c.images[i], uint16_t(sum - c.images[i]));
      Link(first + i);
    }
    Purge(0xCA01);
    std::vector<uint32_t> left;
    for (const uint32_t slot : c.left) left.push_back(first + slot);
    EXPECT_EQ(Chain(sum & 0x1FF), left);
    for (uint32_t i = 0; i < c.images.size(); ++i) {
      EXPECT_EQ(U16(Frame(first + i) + 8), c.images[i] == 0xCA01 ? 0 : c.images[i]) << i;
      EXPECT_EQ(U16(Frame(first + i) + 16), 100 + first + i) << "other fields stay";
    }
    first += 10;
    sum += 1;
  }
}

TEST_F(ArtTablesSpriteFramesTest, PurgeWalksEveryBucket) {
  for (uint32_t i = 0; i < 4; ++i) {
    PutFrame(i, 0xCA07, uint16_t(i * 200));
    Link(i);
  }
  PutFrame(4, 0xCA08, 0);
  Link(4);
  Purge(0xCA07);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(Chain((0xCA07 + i * 200) & 0x1FF).empty()) << i;
  EXPECT_EQ(Chain(0xCA08 & 0x1FF), std::vector<uint32_t>{4});
}

TEST_F(ArtTablesSpriteFramesTest, PurgeOfAnAbsentImageOrAnUnlinkedFrameChangesNothing) {
  PutFrame(0, 0xCA01, 1);
  Link(0);
  PutFrame(1, 0xCA05, 1);  // carries the image, but was never linked
  auto before = Snapshot();
  Purge(0xCA09);
  EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  Purge(0xCA05);
  EXPECT_EQ(U16(Frame(1) + 8), 0xCA05u) << "frames are freed only through the chains";
  EXPECT_EQ(Chain((0xCA01 + 1) & 0x1FF), std::vector<uint32_t>{0});
}

// Links damaged into a loop: the walk stops after as many frames as the table holds.
TEST_F(ArtTablesSpriteFramesTest, PurgeStopsOnALoopedChain) {
  PutFrame(0, 0xCA02, 0);
  PutFrame(1, 0xCA03, 0xFFFF);
  Link(0);
  Link(1);
  PutU32(Frame(0) + 28, Frame(1));  // the tail points back at the head
  Purge(0xCA01);
  EXPECT_EQ(U16(Frame(0) + 8), 0xCA02u);
  EXPECT_EQ(U16(Frame(1) + 8), 0xCA03u);
}

}  // namespace
