// The HD sprite substitution on a synthetic sprite table, group lengths and frame hash chains: which entries
// an HD frame stands for, the sprite record made for it, the frame lookup with its image keys, and the
// search for a free record; the netplay state getter stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/hd_sprites/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Drives the substitution from a sprite table entry to a finished sprite record. An entry's image
// and attribute words form a key, the key selects a hash bucket, and the frame found on that chain
// is combined with the entry into the first free record of the list. The result is the number of
// entries consumed, 0 meaning that the entry is left to be drawn as tiles. Frames, records and
// group lengths stay in guest memory between calls, so the loops free the first record again
// before they check it.
constexpr uint32_t kTable = 0x40000000u, kFrameTable = 0x83BB4120u, kFrameHash = 0x83B84AB0u;
constexpr uint32_t kSpriteList = 0x83B85320u, kGroupLength = 0x83BE48D8u;
constexpr uint32_t kHdSpriteSwitch = 0x83A2127Eu, kOnlineGateByte = 0x83A3876Eu;

struct FrameSpec {
  uint16_t image, frame;
  int16_t origin_x = 0, origin_y = 0;
  uint16_t width = 40, layer = 2;
  uint32_t texture = 0x50000004u, effect = 0x60000000u;
};

class HdSpritesSubstituteTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_hd_sprites);
    PutU32(0x83BE84F8u, kTable);
    PutU8(kHdSpriteSwitch, 1);
    // Reads online_ at the time of the call, so a test can change the answer between
    // substitutions.
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = online_ ? 1 : 0; });
  }
  // Frame i of the table, filed in the bucket of `bucket_image` (its own image word by default), newest first.
  uint32_t AddFrame(const FrameSpec& s, int bucket_image = -1) {
    // Frames are 32 bytes each and are handed out in order; a frame's address is what the lookup
    // returns.
    const uint32_t f = kFrameTable + 32 * frames_++;
    PutU32(f + 0, s.effect);
    PutU16(f + 8, s.image);
    PutU16(f + 10, s.frame);
    PutU16(f + 12, uint16_t(s.origin_x));
    PutU16(f + 14, uint16_t(s.origin_y));
    PutU16(f + 16, s.width);
    PutU16(f + 18, 77);
    PutU16(f + 20, s.layer);
    PutU16(f + 22, 1);
    PutU32(f + 24, s.texture);
    const uint32_t key = bucket_image < 0 ? s.image : uint32_t(bucket_image);
    // The bucket is the low nine bits of image plus frame word: 0xCA05 + 3 = 0xCA08 gives bucket
    // 8.
    const uint32_t bucket = kFrameHash + 4 * ((key + s.frame) & 0x1FF);
    // The new frame links to the old head before it becomes the head; the other order would link
    // it to itself and lose the chain.
    PutU32(f + 28, U32(bucket));
    PutU32(bucket, f);
    return f;
  }
  // Entry `index` at screen (x, y) with priority, image word and attribute word; its group length g.
  void PutEntry(uint32_t index, int32_t x, int32_t y, uint16_t priority, uint16_t image, uint16_t attribute, uint32_t g) {
    const uint32_t at = kTable + 8 * index;
    // Priority takes the top three bits and x is stored 64 higher in the low ten: priority 3 at x
    // 100 gives 0x6000 + 164 = 0x60A4. The next word holds y plus 16.
    PutU16(at, uint16_t(priority << 13 | ((x + 64) & 0x3FF)));
    PutU16(at + 2, uint16_t((y + 16) & 0x3FF));
    PutU16(at + 4, image);
    PutU16(at + 6, attribute);
    PutU32(kGroupLength + 4 * index, g);
  }
  uint32_t Substitute(uint32_t index) {
    // Drops the recorded calls, so call counts apply to this substitution alone.
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = index;
    CallGuest(addr::HdSprite_Substitute);
    return ctx().r3.u32;
  }
  uint32_t Find(uint16_t image, uint16_t attribute) {
    ctx().r3.u64 = image;
    ctx().r4.u64 = attribute;
    CallGuest(addr::SpriteFrame_Find);
    return ctx().r3.u32;
  }
  uint32_t frames_ = 0;
  bool online_ = false;
};

TEST_F(HdSpritesSubstituteTest, AFoundFrameBecomesASpriteRecordAndTakesItsGroup) {
  const uint32_t f = AddFrame({0x1234, 5, 10, -4, 40, 2, 0x50000004u, 0x60000010u});
  PutEntry(7, 100, 30, 3, 0x1234, 0x1325, 3);  // palette 5, 4 x 2 tiles, mirror bit 5 set
  // A marker value in the two words the substitution must not write.
  PutU32(kSpriteList + 4, 0xABCDABCDu);
  const auto before = Snapshot();
  EXPECT_EQ(Substitute(7), 3u);
  const uint32_t r = kSpriteList;
  EXPECT_EQ(U32(r + 0), 0x60000010u);
  EXPECT_EQ(U32(r + 4), 0xABCDABCDu) << "+4 and +6 are left as they are";
  EXPECT_EQ(U16(r + 8), 0x1234u);
  EXPECT_EQ(U16(r + 10), 0x1325u) << "the entry's own attribute word";
  // Entry position plus frame origin: 100 + 10 across and 30 - 4 = 26 down. Bit 5 of the attribute
  // does not shift this image.
  EXPECT_EQ(int16_t(U16(r + 12)), 110);
  EXPECT_EQ(int16_t(U16(r + 14)), 26);
  // Attribute 0x1325 has size digits 3 across and 1 down, each one less than the tile count: 4 and
  // 2 tiles of 16 give 64 by 32, and the frame's own width of 40 is not used.
  EXPECT_EQ(U16(r + 16), 64u) << "width and height come from the entry";
  EXPECT_EQ(U16(r + 18), 32u);
  // The frame's layer 2 plus the entry's priority 3.
  EXPECT_EQ(U16(r + 20), 5u) << "layer word + priority";
  EXPECT_EQ(U16(r + 22), 1u);
  EXPECT_EQ(U32(r + 24), 0x50000004u);
  EXPECT_EQ(U32(r + 28), f);
  EXPECT_TRUE(before.ChangesOutside({{r, 32}}).empty()) << DescribeChanges(before.ChangesOutside({{r, 32}}));
  EXPECT_TRUE(CallsTo(addr::NetMatch_IsRunning).empty());
}

TEST_F(HdSpritesSubstituteTest, WhatTheResultCounts) {
  const struct {
    uint16_t image, attribute;
    uint32_t group;
    bool hd_switch, frame_exists;
    uint32_t result;
  } cases[] = {
      {0x1234, 0x0005, 3, true, true, 3},   // a group of three below 0xC000
      {0xCA01, 0x0005, 5, true, true, 1},   // an HD image stands for its entry alone
      {0x1234, 0x0005, 0, true, true, 0},   // no group recorded: tiles
      {0x1234, 0x0005, 3, false, true, 0},  // substitution off
      {0xCA01, 0x0005, 3, false, true, 0},
      {0x1234, 0x0006, 3, true, false, 0},  // no frame on the chain
  };
  AddFrame({0x1234, 5});
  AddFrame({0xCA01, 5});
  for (const auto& c : cases) {
    PutU8(kHdSpriteSwitch, c.hd_switch ? 1 : 0);
    // An image word of 0 marks a record as free, so this lets the first record show what the
    // present case did.
    PutU16(kSpriteList + 8, 0);
    PutEntry(2, 0, 0, 0, c.image, c.attribute, c.group);
    EXPECT_EQ(Substitute(2), c.result) << std::hex << c.image << " " << c.attribute << " g=" << c.group;
    EXPECT_EQ(U16(kSpriteList + 8) != 0, c.result != 0) << "a record exactly when the entry is taken";
  }
}

TEST_F(HdSpritesSubstituteTest, TheLookupKeyIgnoresTheMirrorOrAllButThePalette) {
  AddFrame({0xCA01, 5});
  AddFrame({0x1234, 5});
  // For 0xCA01 only the top bit is dropped: 0x8005 becomes 5, but 0x0F05 stays different. For
  // 0x1234 everything from bit 5 up is dropped, so 0x0F25 and 0xF0C5 both become 5.
  const struct {
    uint16_t image, attribute;
    bool found;
  } cases[] = {{0xCA01, 0x0005, true},  {0xCA01, 0x8005, true},  {0xCA01, 0x0F05, false},
               {0x1234, 0x0F25, true},  {0x1234, 0xF0C5, true},  {0x1234, 0x0006, false}};
  for (const auto& c : cases) {
    PutU16(kSpriteList + 8, 0);
    PutEntry(0, 0, 0, 0, c.image, c.attribute, 1);
    EXPECT_EQ(Substitute(0), c.found ? 1u : 0u) << std::hex << c.image << " " << c.attribute;
  }
}

TEST_F(HdSpritesSubstituteTest, AliasedImageWordsAreLookedUpInTheirKeysBucket) {
  const uint32_t ca05 = AddFrame({0xCA05, 3});
  // Filed under the key's image, because a lookup of 0xCC05 searches that bucket; the frame's own
  // image word still tells it from 0xCA05.
  const uint32_t cc05 = AddFrame({0xCC05, 3}, 0xCA05);
  const uint32_t c1a3 = AddFrame({0xC1A3, 2});
  const uint32_t e_own = AddFrame({0xE045, 9}, 0xE045);  // filed in its own bucket, not the key's
  const uint32_t ca14 = AddFrame({0xCA14, 1});
  // An image without a frame of its own falls back to its key's frame, as 0xCD05 finds 0xCA05.
  // Frame 0xE045 exists but is not found, since only the key's bucket is searched.
  const struct {
    uint16_t image, attribute;
    uint32_t frame;
  } cases[] = {
      {0xCC05, 0x0003, cc05}, {0xCD05, 0x0003, ca05}, {0xCA05, 0x0003, ca05}, {0xE005, 0x0003, ca05},
      {0xC2A3, 0x0002, c1a3}, {0xC1A3, 0x0002, c1a3}, {0xE045, 0x0009, 0},    {0xCB14, 0x0001, ca14},
      {0xC2B4, 0x0002, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.image, c.attribute), c.frame) << std::hex << c.image;
  EXPECT_EQ((0xCA05 + 3) % 512, 8);
  EXPECT_EQ(U32(kFrameHash + 4 * 8), cc05) << "0xCC05 and its key share bucket 8, newest first";
  (void)e_own;
}

TEST_F(HdSpritesSubstituteTest, TheOnlineStandInOfImage3333) {
  AddFrame({0x3335, 0x16});
  AddFrame({0x3333, 4});
  // The netplay state is asked for only when the gate byte is set, so the third case makes no call
  // although the match is online.
  const struct {
    bool gate, online;
    uint16_t image;
    size_t state_calls;
  } cases[] = {{true, true, 0x3335, 1}, {true, false, 0x3333, 1}, {false, true, 0x3333, 0}};
  for (const auto& c : cases) {
    PutU8(kOnlineGateByte, c.gate ? 1 : 0);
    online_ = c.online;
    PutU16(kSpriteList + 8, 0);
    PutEntry(1, 0, 0, 0, 0x3333, 0x0004, 2);
    EXPECT_EQ(Substitute(1), 2u);
    EXPECT_EQ(U16(kSpriteList + 8), c.image);
    EXPECT_EQ(U16(kSpriteList + 10), 0x0004u) << "the attribute word does not change";
    EXPECT_EQ(CallsTo(addr::NetMatch_IsRunning).size(), c.state_calls);
  }
  // The stand-in is chosen before the switch is looked at.
  PutU8(kOnlineGateByte, 1);
  PutU8(kHdSpriteSwitch, 0);
  EXPECT_EQ(Substitute(1), 0u);
  EXPECT_EQ(CallsTo(addr::NetMatch_IsRunning).size(), 1u);
}

TEST_F(HdSpritesSubstituteTest, AMirroredEntryPlacesThePictureAboutItsPosition) {
  AddFrame({0xCA01, 5, 10, 0, 40});
  // Mirrored, the picture's right edge lies the origin's distance left of the position: 100 - 10 -
  // 40 = 50. Unmirrored it starts at 100 + 10 = 110. The 40 is the frame's width.
  for (const auto& [attribute, x] : {std::pair{uint16_t(0x8005), 50}, std::pair{uint16_t(0x0005), 110}}) {
    PutU16(kSpriteList + 8, 0);
    PutEntry(0, 100, 0, 0, 0xCA01, attribute, 1);
    EXPECT_EQ(Substitute(0), 1u);
    EXPECT_EQ(int16_t(U16(kSpriteList + 12)), x) << std::hex << attribute;
  }
}

TEST_F(HdSpritesSubstituteTest, NoPictureOrAFullListConsumesTheEntriesAndDrawsNothing) {
  // The last 0 is the texture. Such a frame still consumes its group of 4, so those entries are
  // not drawn as tiles either.
  AddFrame({0x1234, 5, 0, 0, 40, 2, 0});
  PutEntry(0, 0, 0, 0, 0x1234, 0x0005, 4);
  EXPECT_EQ(Substitute(0), 4u);
  EXPECT_EQ(U16(kSpriteList + 8), 0u);
  AddFrame({0x1235, 5});
  // Occupies all 6000 records; the frame table begins directly after the last one, so a search
  // running further would read frames as records.
  for (uint32_t i = 0; i < 6000; ++i) PutU16(kSpriteList + 32 * i + 8, 1);
  PutEntry(1, 0, 0, 0, 0x1235, 0x0005, 2);
  const auto before = Snapshot();
  EXPECT_EQ(Substitute(1), 2u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(HdSpritesSubstituteTest, AnIndexPastTheGroupRecordsIsDrawnAsTiles) {
  AddFrame({0x1234, 5});
  // The last group record is 1023. The index must be refused before any table is read with it, and
  // 0xFFFFFFFF must not pass as -1.
  for (const uint32_t index : {1024u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Substitute(index), 0u);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(HdSpritesSubstituteTest, AChainThatLoopsBackEndsWithoutAFrame) {
  const uint32_t f = AddFrame({0x1234, 5});
  PutU32(f + 28, f);  // the frame links to itself
  // Adding 0x200 leaves the low nine bits of the sum alone, so the bucket is the same but the full
  // frame word differs; the search must notice the loop to end.
  EXPECT_EQ(Find(0x1234, 5 + 0x200), 0u) << "same bucket, other frame word";
  EXPECT_EQ(Find(0x1234, 5), f);
}

TEST_F(HdSpritesSubstituteTest, TheFirstFreeRecordOfTheSpriteList) {
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::SpriteList_FindFree);
  EXPECT_EQ(ctx().r3.u32, kSpriteList);
  // One gap in the middle shows that the search runs in order and steps over records in use.
  for (uint32_t i = 0; i < 6000; ++i) PutU16(kSpriteList + 32 * i + 8, uint16_t(i == 4321 ? 0 : 0xCA01));
  CallGuest(addr::SpriteList_FindFree);
  EXPECT_EQ(ctx().r3.u32, kSpriteList + 32 * 4321);
  // With the last gap filled the answer is 0, which callers must test before writing a record.
  PutU16(kSpriteList + 32 * 4321 + 8, 1);
  CallGuest(addr::SpriteList_FindFree);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

}  // namespace
