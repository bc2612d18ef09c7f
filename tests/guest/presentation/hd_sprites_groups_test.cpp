// The sprite group record: the first non-zero value recorded for an entry of the arcade program's entry area
// in a frame stays for that frame, on synthetic group tables and frame counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/hd_sprites/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Records values for entries of the area and checks two parallel tables: the frame stamp and the
// value kept per entry. A call turns the entry's address into an index, compares the stamp with
// the frame counter, and then either replaces the value or keeps the first non-zero one. The
// tables lie 0x1000 bytes apart, room for 1024 words, so an index beyond that range in one reaches
// into the other.
constexpr uint32_t kArea = 0x40000000u, kStamp = 0x83BE38D8u, kLength = 0x83BE48D8u, kCounter = 0x83E37F78u;

class HdSpritesGroupsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_hd_sprites);
    // The routine finds the area through this pointer, so it must be set before the first call.
    PutU32(0x83E09CC4u, kArea);
  }
  void Record(uint32_t entry_address, uint32_t value) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = entry_address;
    ctx().r4.u64 = value;
    CallGuest(addr::SpriteGroup_RecordLength);
    // Callers may rely on r3 still holding the entry address after the call.
    EXPECT_EQ(ctx().r3.u32, entry_address) << "r3 is left as it was";
  }
  uint32_t Length(uint32_t i) const { return U32(kLength + 4 * i); }
};

TEST_F(HdSpritesGroupsTest, TheFirstNonZeroValueOfAFrameStays) {
  const struct {
    std::vector<uint32_t> values;
    uint32_t kept;
  } cases[] = {{{3, 5}, 3}, {{0, 4}, 4}, {{4, 0}, 4}, {{0, 0}, 0}, {{0, 0, 7, 2}, 7}};
  uint32_t frame = 100;
  for (const auto& c : cases) {
    // Each case needs a new frame, or the value kept from the case before would block its own.
    PutU32(kCounter, ++frame);
    for (const uint32_t v : c.values) Record(kArea + 8 * 12, v);
    EXPECT_EQ(Length(12), c.kept) << c.values.size();
    EXPECT_EQ(U32(kStamp + 4 * 12), frame);
  }
}

TEST_F(HdSpritesGroupsTest, ALaterFrameReplacesTheValueWhateverItWas) {
  PutU32(kCounter, 1);
  Record(kArea + 8 * 3, 6);
  PutU32(kCounter, 2);
  Record(kArea + 8 * 3, 0);
  EXPECT_EQ(Length(3), 0u);
  EXPECT_EQ(U32(kStamp + 12), 2u);
  // The 0 recorded in frame 2 leaves the entry open, so 9 is still accepted in that frame.
  Record(kArea + 8 * 3, 9);
  EXPECT_EQ(Length(3), 9u);
}

TEST_F(HdSpritesGroupsTest, EntryIndexesRunFromTheBaseAndRoundTowardZero) {
  PutU32(kCounter, 5);
  const struct {
    uint32_t address, entry;
  } cases[] = {{kArea, 0}, {kArea + 7, 0}, {kArea + 8 * 1023, 1023}, {kArea + 8 * 1023 + 7, 1023},
               {kArea - 7, 0}, {kArea + 8 * 500 + 4, 500}};
  uint32_t value = 1;
  for (const auto& c : cases) {
    // The counter stays at 5 and entry 0 is hit three times; without clearing it, the first value
    // would stay and the later ones be ignored.
    PutU32(kLength + 4 * c.entry, 0);
    Record(c.address, ++value);
    EXPECT_EQ(Length(c.entry), value) << std::hex << c.address;
  }
}

TEST_F(HdSpritesGroupsTest, AnAddressOutsideTheEntriesRecordsIntoTheWordsItNames) {
  // The entry number indexes both tables without a range test: the words around them are written.
  PutU32(kCounter, 5);
  for (const uint32_t address : {kArea - 8, kArea + 8 * 1024, kArea - 0x100000u, 0u}) {
    // Signed division, as in the routine: kArea - 8 gives -1, whose length word is the last stamp,
    // and entry 1024's stamp is the first length word.
    const int32_t index = int32_t(address - kArea) / 8;
    const uint32_t stamp = kStamp + 4 * uint32_t(index), length = kLength + 4 * uint32_t(index);
    const auto before = Snapshot();
    Record(address, 3);
    EXPECT_EQ(U32(stamp), 5u) << std::hex << address;
    EXPECT_EQ(U32(length), 3u) << std::hex << address;
    EXPECT_TRUE(before.ChangesOutside({{stamp, 4}, {length, 4}}).empty()) << std::hex << address;
  }
}

}  // namespace
