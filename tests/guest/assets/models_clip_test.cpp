// Animation clip records on streams the test builds: the layout of the tables by name length and format,
// the track offsets counted from the key data, format 2 without channel data, duplicates, records that claim
// more than they hold; and the destruction of clips and player entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;

// The tests fill this by position, so the order of the fields matters: {"abc", 1, 5, 3, 8} is
// format 1 with 5 channels, 3 keys and a key size of 8.
struct ClipSpec {
  std::string name = "abc";
  uint32_t format = 0;
  uint16_t channels = 2;
  uint32_t keys = 2;
  // Goes only into the record's header. The key bytes themselves are sized by the format, so a
  // test can make the two disagree.
  uint16_t key_size = 16;
  // Offset of the first track from the key data. The other tracks take 16 * i, whatever this
  // holds.
  uint32_t first_offset = 0;
};

class ModelsClipTest : public ModelsTest {
 protected:
  // A clip record: header, name, padding, format header, channel table, track table, keys.
  StreamBuilder ClipRecord(const ClipSpec& c) {
    // The first word is a placeholder for the record's size. The fixed fields take 20 bytes, so
    // the name starts at byte 20.
    StreamBuilder s;
    s.U32(0).U32(c.keys).U16(c.channels).U16(c.key_size).U32(c.format).F32(2.0f).Str(c.name).Align(4);
    // Format 0 has six header words and one word per channel, format 1 has one header word and two
    // per channel, and format 2 has neither.
    const uint32_t header = c.format == 0 ? 6 : c.format == 1 ? 1 : 0;
    for (uint32_t i = 0; i < header; ++i) s.F32(float(i + 1));
    for (uint32_t i = 0; i < c.channels; ++i) {
      if (c.format == 0) s.U32(100 + i);
      if (c.format == 1) s.U32(1187 + i).U32(i % 3);
    }
    // A track entry is two words: the key offset, which the reader rebases, and a marker from 0xA0
    // up that must arrive unchanged.
    for (uint32_t i = 0; i < c.channels; ++i) s.U32(i == 0 ? c.first_offset : 16 * i).U32(0xA0 + i);
    const uint32_t key = c.format == 0 ? 16 : c.format == 1 ? 8 : 0;
    for (uint32_t i = 0; i < c.keys * key; ++i) s.U8(uint8_t(i));
    // Patched last, once everything is in, so that the size covers the whole record. A test that
    // appends more has to patch it again.
    s.SizeWordAt(0);
    return s;
  }
  uint32_t Read(uint32_t group = 0) {
    auto call = MakeCaller();
    return m::AnimClip_Read(call, base(), group, kCursorWord);
  }
};

// Each table starts where the one before ends, and the keys start at the next multiple of 16. For
// "abc" in format 0 with two channels, the name ends at 56, 24 header bytes lead to 80, 8 channel
// bytes to 88 and 16 track bytes to 104, which rounds up to 112. "abcd" needs a fifth byte for its
// NUL, which moves the tables by 4 but leaves the keys at 112.
TEST_F(ModelsClipTest, TablesLieWhereTheNameAndFormatPutThem) {
  struct Case {
    ClipSpec spec;
    uint32_t h, c, t, k;
  } cases[] = {
      {{"abc", 0, 2, 2}, 56, 80, 88, 112},
      {{"abcd", 0, 2, 2}, 60, 84, 92, 112},
      {{"abc", 1, 5, 3, 8}, 56, 60, 100, 144},
      {{"abc", 2, 3, 0, 4}, 56, 56, 56, 80},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.spec.name + " format " + std::to_string(tc.spec.format));
    const StreamBuilder s = ClipRecord(tc.spec);
    Open(s);
    const uint32_t clip = Read();
    ASSERT_NE(clip, 0u);
    EXPECT_EQ(U32(clip), 65u);
    EXPECT_EQ(U32(clip + m::clip::kCount), 1u);
    EXPECT_EQ(U32(clip + m::clip::kHeader), tc.h);
    EXPECT_EQ(U32(clip + m::clip::kChannelTable), tc.c);
    EXPECT_EQ(U32(clip + m::clip::kTracks), tc.t);
    EXPECT_EQ(U32(clip + m::clip::kChannels), tc.spec.channels);
    EXPECT_EQ(U32(clip + m::clip::kKeys), tc.spec.keys);
    EXPECT_EQ(Float(clip + m::clip::kDuration), 2.0f);
    EXPECT_EQ(String(clip + m::clip::kName), tc.spec.name);
    // The track table's first words name the keys from the clip, counted from the key data.
    for (uint32_t i = 0; i < tc.spec.channels; ++i) {
      EXPECT_EQ(U32(clip + tc.t + 8 * i), tc.k + (i == 0 ? 0 : 16 * i));
      EXPECT_EQ(U32(clip + tc.t + 8 * i + 4), 0xA0 + i);
    }
    // The allocation holds the key area the stream's key size gives.
    EXPECT_EQ(Allocations().back()[0], tc.k + tc.spec.keys * tc.spec.key_size);
    EXPECT_EQ(Allocations().back()[2], 1u);
    EXPECT_EQ(Cursor(), s.end());
    ClearCalls();
  }
}

TEST_F(ModelsClipTest, KeysAndTablesAreCopiedAsTheyStand) {
  const StreamBuilder s = ClipRecord({"walk", 1, 2, 2, 8});
  Open(s);
  const uint32_t clip = Read();
  ASSERT_NE(clip, 0u);
  const uint32_t h = U32(clip + m::clip::kHeader), c = U32(clip + m::clip::kChannelTable);
  EXPECT_EQ(Float(clip + h), 1.0f);
  EXPECT_EQ(U32(clip + c), 1187u);
  EXPECT_EQ(U32(clip + c + 4), 0u);
  EXPECT_EQ(U32(clip + c + 8), 1188u);
  EXPECT_EQ(U32(clip + c + 12), 1u);
  // The first track's first word is an offset from the clip, not an address, so the clip is added
  // once more to reach the keys.
  const uint32_t keys = clip + U32(clip + U32(clip + m::clip::kTracks));
  EXPECT_EQ(Bytes(keys, 16), std::vector<uint8_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(ModelsClipTest, WritesOnlyTheClipAndTheCursor) {
  const StreamBuilder s = ClipRecord({"run", 0, 3, 4});
  Open(s);
  const auto before = Snapshot();
  const uint32_t clip = Read();
  ASSERT_NE(clip, 0u);
  // The size asked for at allocation bounds the range in which the reader may write.
  const uint32_t size = Allocations().back()[0];
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{clip, size}, {kCursorWord, 4}})), "");
}

TEST_F(ModelsClipTest, FormatWithoutChannelDataStopsAfterTheTrackTable) {
  StreamBuilder s = ClipRecord({"abc", 2, 3, 4, 8});
  // The cursor must stop before this word, although the size word patched below counts it. A
  // record that is read leaves the cursor after the last table taken, while a rejected one moves
  // it by the record's size.
  s.U32(0x12345678);  // more bytes in the record, never read
  s.SizeWordAt(0);
  Open(s);
  const uint32_t clip = Read();
  ASSERT_NE(clip, 0u);
  EXPECT_EQ(Cursor(), s.end() - 4);
}

TEST_F(ModelsClipTest, DuplicateNameSkipsTheRecord) {
  Stub(addr::Animation_FindChildByName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x51000000u; });
  const StreamBuilder s = ClipRecord({});
  Open(s);
  // The answer is 0 rather than the clip already there, and the cursor still passes the whole
  // record so that the next one can be read.
  EXPECT_EQ(Read(0x52000000u), 0u);
  EXPECT_EQ(Cursor(), s.end());
  EXPECT_TRUE(Allocations().empty());
  ASSERT_EQ(CallsTo(addr::Animation_FindChildByName).size(), 1u);
  EXPECT_EQ(String(CallsTo(addr::Animation_FindChildByName)[0].r4()), "abc");
}

// In the third case two 16-byte keys fill a key area of 32 bytes, but a first track at offset 16
// would need them to run to 48.
TEST_F(ModelsClipTest, RecordsThatDoNotHoldWhatTheyClaimAreSteppedOver) {
  struct Case {
    const char* what;
    ClipSpec spec;
    int cut;  // bytes taken off the record (its size word counts only what is left)
    bool unterminated = false;
  } cases[] = {
      {"keys past the record", {"abc", 0, 2, 2}, 1},
      {"track table past the record", {"abc", 1, 5, 0, 8}, 4},
      {"first keys outside the key area", {"abc", 0, 1, 2, 16, 16}, 0},
      {"a name without its NUL", {"abcdefgh", 0, 0, 0}, 0, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    StreamBuilder full = ClipRecord(tc.spec);
    std::vector<uint8_t> bytes(full.bytes().begin(), full.bytes().end() - tc.cut);
    uint32_t size = uint32_t(bytes.size());
    // The rest of the name and its NUL are still put in memory after these 24 bytes, so only the
    // size word tells the reader that the name is cut short.
    if (tc.unterminated) size = 20 + 4;  // the record ends inside the name
    // The size word is big-endian: 103 is stored as 0, 0, 0, 103.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(size >> (24 - 8 * i));
    PutBytes(kStream, bytes);
    PutU32(kCursorWord, kStream);
    const auto before = Snapshot();
    EXPECT_EQ(Read(), 0u);
    EXPECT_EQ(Cursor(), kStream + size);
    EXPECT_TRUE(Live().empty());
    EXPECT_TRUE(before.ChangesOutside({{kCursorWord, 4}, {kStackTop - 0x1000, 0x1000}}).empty());
    ClearCalls();
  }
}

// The header's key size would give 3 * 4 = 12 bytes, but three format 0 keys take 48, so the block
// must be 96 + 48 = 144 bytes.
TEST_F(ModelsClipTest, KeySizeSmallerThanTheFormatsKeysStillHoldsThem) {
  const StreamBuilder s = ClipRecord({"abc", 0, 1, 3, 4});
  Open(s);
  const uint32_t clip = Read();
  ASSERT_NE(clip, 0u);
  EXPECT_EQ(Allocations().back()[0], 96u + 3 * 16);  // k = 96 for one channel
}

TEST_F(ModelsClipTest, NoAllocationNoClip) {
  const StreamBuilder s = ClipRecord({});
  Open(s);
  // The record is good here, so the failed allocation alone must give 0, and the cursor still has
  // to reach the record's end.
  FailNextAllocation();
  EXPECT_EQ(Read(), 0u);
  EXPECT_EQ(Cursor(), s.end());
}

// The owner word points at a list inside the group, so the group is found by subtracting the
// list's offset. An owner equal to that offset therefore means a group at 0, and nothing may be
// removed, just as for an owner of 0.
TEST_F(ModelsClipTest, DestroyLeavesTheGroupFirstWhenStillLinked) {
  Stub(addr::ResourceGroup_RemoveAnimClip);
  Stub(kFreeRoutine);
  struct Case {
    uint32_t owner;
    bool removes;
  } cases[] = {{0, false}, {m::clip::kListInGroup, false}, {0x52000000u + 28, true}};
  for (const auto& tc : cases) {
    const uint32_t clip = 0x51000000u;
    // Set again for each case, because the destroy before it cleared this word.
    PutU32(clip, 65);
    PutU32(clip + m::clip::kOwner, tc.owner);
    Call(addr::AnimClip_Destroy, {clip});
    const auto removed = CallsTo(addr::ResourceGroup_RemoveAnimClip);
    ASSERT_EQ(removed.size(), tc.removes ? 1u : 0u);
    if (tc.removes) {
      EXPECT_EQ(removed[0].r3(), 0x52000000u);
      EXPECT_EQ(removed[0].r4(), clip);
    }
    // The stubbed free routine leaves the memory in place, so the cleared word can still be
    // checked.
    EXPECT_EQ(U32(clip), 0u);
    ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u);
    EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), clip);
    ClearCalls();
  }
}

TEST_F(ModelsClipTest, PlayerEntryDestroyReleasesItsPlayer) {
  Stub(addr::ResourceList5_RemoveChild);
  Stub(addr::Pose_Destroy);
  Stub(kFreeRoutine);
  const uint32_t e = 0x51000000u, group = 0x52000000u;
  PutU32(e, 0x45);
  PutU32(e + m::entry::kOwner, group + m::entry::kListInGroup);
  PutU32(e + m::entry::kPlayer, 0x53000000u);
  Call(addr::PlayerEntry_Destroy, {e});
  ASSERT_EQ(CallsTo(addr::ResourceList5_RemoveChild).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ResourceList5_RemoveChild)[0].r3(), group);
  ASSERT_EQ(CallsTo(addr::Pose_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Pose_Destroy)[0].r3(), 0x53000000u);
  EXPECT_EQ(U32(e), 0u);
  EXPECT_EQ(U32(e + m::entry::kPlayer), 0u);
  EXPECT_EQ(CallsTo(kFreeRoutine).size(), 1u);
  // An entry without a player frees only itself.
  ClearCalls();
  // The first destroy already cleared the player word, so only the owner has to be reset for an
  // entry with neither.
  PutU32(e + m::entry::kOwner, 0);
  Call(addr::PlayerEntry_Destroy, {e});
  EXPECT_TRUE(CallsTo(addr::Pose_Destroy).empty());
  EXPECT_TRUE(CallsTo(addr::ResourceList5_RemoveChild).empty());
}

}  // namespace
