// Arcade images on synthetic image files and lists, with the heap, the texture layer and the registry's
// add step stubbed (the add as the game's: the first slot whose value is 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/arcade_images/routines.h"
#include "guest/startup/arcade_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Each test writes image records, lists and globals into guest memory, runs one routine through
// Call, then checks the words it left and the calls the stubs recorded. The registry is a pair of
// parallel arrays of 2000 words, keys and values, where a value of 0 marks a free slot and a reset
// fills the keys with 0xFFFF. Creation stores a texture header at offset 40 of an image and adds
// the image to the registry; removal follows that same word to free the texture. Tests that
// register images reset the registry first, so slot numbers start at 0.
constexpr uint32_t kKeys = 0x83C739E8u, kValues = 0x83C75928u;
// A list is two words, the address of its entries and their count. An entry is 12 bytes with the
// image address at 0 and the key at 8; an image record is 44 bytes.
constexpr uint32_t kImage = 0x40000000u, kFile = 0x40010000u, kList = 0x40020000u, kEntries = 0x40020100u;
constexpr uint32_t kPixels = 0x40030000u, kLevel = 0x40100000u, kPaletteOut = 0x40200000u;

class ArcadeImagesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console);
    InstallTable(guest::routine_lists::startup_arcade_services);
    InstallTable(guest::routine_lists::startup_arcade_images);
    // Queued addresses are handed out first, and a queued 0 stands for a failed allocation. With
    // the queue empty, blocks come 0x100 bytes apart, enough to keep 44-byte records and texture
    // headers from overlapping.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = blocks_.empty() ? next_ : blocks_.front();
      if (!blocks_.empty()) {
        blocks_.pop_front();
      } else {
        next_ += 0x100;
      }
    });
    for (const uint32_t t : {addr::Texture_Init, addr::Texture_UnlockLevel, addr::Texture_UnlockPalette,
                             addr::Texture_FreeMemory}) {
      Stub(t);
    }
    // Each lock returns the same address, so a later image's pixels overwrite an earlier one's.
    // MakeList gives its images the same pixel source, so the order of the copies doesn't matter.
    Stub(addr::Texture_LockLevel, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kLevel; });
    Stub(addr::Texture_LockPalette, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPaletteOut; });
    // Takes the image in r3 and its key in r4. Freeness is judged by the value and not the key,
    // and nothing is written when the 2000 slots are taken.
    Stub(addr::ImageRegistry_Add, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 2000; ++i) {
        if (vela::Load32(b, kValues + 4 * i) == 0) {
          vela::Store32(b, kValues + 4 * i, c.r3.u32);
          vela::Store32(b, kKeys + 4 * i, c.r4.u32);
          return;
        }
      }
    });
  }
  // Arguments go into r3 upwards and the low word of r3 comes back. Earlier calls are forgotten
  // first, so CallsTo afterwards covers this one routine; anything needed from a previous call
  // must be read before the next.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // A list of `count` entries whose images lie 0x100 apart from kImage, with keys 100 + i.
  void MakeList(uint32_t count, uint32_t pixels = kPixels) {
    PutU32(kList, kEntries);
    PutU32(kList + 4, count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t image = kImage + 0x100 * i;
      PutU32(image + 0, pixels);
      PutU32(image + 16, 4);
      PutU32(image + 20, 2);
      PutU32(kEntries + 12 * i, image);
      PutU32(kEntries + 12 * i + 8, 100 + i);
    }
  }
  // Addresses for the next allocations, front first; tests fill it when they need to know where a
  // block lands.
  std::deque<uint32_t> blocks_;
  // Next address given out once the queue is empty.
  uint32_t next_ = 0x41000000u;
};

// A size passed in is used as it stands and the pixel address is kept. With width and height both
// 0, the routine reads them from the file and points the image at the data behind the header.
TEST_F(ArcadeImagesTest, DescribeTakesTheSizeGivenOrFromTheFile) {
  Call(addr::ArcadeSvc_DescribeImage, {kImage, kPixels, 0x40800000u, 32, 32});
  EXPECT_EQ(U32(kImage + 0), kPixels);
  EXPECT_EQ(U32(kImage + 4), 0x40800000u);
  EXPECT_EQ(U32(kImage + 8), 16u);
  EXPECT_EQ(U32(kImage + 12), 0x40800000u);
  EXPECT_EQ(U32(kImage + 16), 32u);
  EXPECT_EQ(U32(kImage + 20), 32u);
  // 32 * 32 * 16 = 16384: the size word counts 16 bytes for each pixel.
  EXPECT_EQ(U32(kImage + 24), 16384u);
  for (const uint32_t at : {28u, 32u, 36u, 40u}) EXPECT_EQ(U32(kImage + at), 0u) << at;

  // A file whose first chunk is 8 bytes long: width at file bytes 28-29, height at 30-31, little-endian.
  PutBytes(kFile, {'G', 'B', 'I', 'X', 8, 0, 0, 0});
  PutBytes(kFile + 28, {0x40, 0x01, 0x20, 0x00});
  const auto before = Snapshot();
  Call(addr::ArcadeSvc_DescribeImage, {kImage + 0x100, kFile, 7, 0, 0});
  EXPECT_EQ(U32(kImage + 0x100 + 16), 0x140u);
  EXPECT_EQ(U32(kImage + 0x100 + 20), 0x20u);
  // The second header starts at 16 + 8 = 24, its size words lie 4 bytes in at 28, and the pixels
  // begin 8 bytes in at 32.
  EXPECT_EQ(U32(kImage + 0x100 + 0), kFile + 32);
  EXPECT_EQ(U32(kImage + 0x100 + 24), 0x140u * 0x20u * 16);
  EXPECT_EQ(U16(kFile + 28), 0x0140u) << "the size words now read big-endian";
  // Only the record and the four size bytes may change: the byte swap is done in place, inside the
  // file.
  const auto changes = before.ChangesOutside({{kImage + 0x100, 44}, {kFile + 28, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // The swap isn't idempotent. The size words read correctly as big-endian only after an odd
  // number of calls, so a loaded file must be described once.
  Call(addr::ArcadeSvc_DescribeImage, {kImage + 0x100, kFile, 7, 0, 0});
  EXPECT_EQ(Bytes(kFile + 28, 4), (std::vector<uint8_t>{0x40, 0x01, 0x20, 0x00})) << "twice swaps them back";
}

// A first chunk long enough to put the image chunk's header past the largest file there can be (one load
// buffer of 0x500000 bytes) makes an empty image and leaves the data alone; one just short of it is read.
TEST_F(ArcadeImagesTest, DescribeRefusesAFirstChunkThatLeavesTheFile) {
  // The header starts at 16 + first_chunk and takes 8 bytes. With 0x500000 - 24 it ends exactly at
  // 0x500000 and is read; one byte more is refused. 0xFFFFFFF0 + 16 wraps to 0 in 32 bits, so a
  // check made on the wrapped sum would accept it.
  const struct {
    uint32_t first_chunk;
    bool read;
  } cases[] = {{0x500000u - 24, true}, {0x500000u - 23, false}, {0x7FFFFFFFu, false}, {0xFFFFFFF0u, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_chunk);
    // The chunk length is stored little-endian, so it is written byte by byte and not with PutU32,
    // which stores big-endian.
    PutBytes(kFile, {'G', 'B', 'I', 'X', uint8_t(c.first_chunk), uint8_t(c.first_chunk >> 8),
                     uint8_t(c.first_chunk >> 16), uint8_t(c.first_chunk >> 24)});
    const uint32_t header = kFile + 16 + c.first_chunk;
    // Size words are written only when they will be read. For 0xFFFFFFF0 the header address wraps
    // back to kFile, and writing there would overwrite the chunk length under test.
    if (c.read) PutBytes(header + 4, {0x10, 0x00, 0x08, 0x00});
    // A non-zero marker, so that the 0 expected after a refusal must have been written by the
    // routine.
    PutU32(kImage + 0, 0xEEEEEEEEu);
    const auto before = Snapshot();
    Call(addr::ArcadeSvc_DescribeImage, {kImage, kFile, 7, 0, 0});
    EXPECT_EQ(U32(kImage + 16), c.read ? 0x10u : 0u);
    EXPECT_EQ(U32(kImage + 20), c.read ? 0x08u : 0u);
    EXPECT_EQ(U32(kImage + 24), c.read ? 0x10u * 0x08u * 16 : 0u);
    EXPECT_EQ(U32(kImage + 0), c.read ? header + 8 : 0u);
    // A refusal must not swap anything, so the header bytes are allowed to change only in the case
    // that is read.
    const auto changes = c.read ? before.ChangesOutside({{kImage, 44}, {header + 4, 4}})
                                : before.ChangesOutside({{kImage, 44}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The routine builds a list entry around a fresh copy of the record. The last two arguments land
// in reverse order: the fourth at offset 4 and the third at offset 8, where the key belongs.
TEST_F(ArcadeImagesTest, CopyRecordKeepsACopyOfTheImage) {
  // Values 1 to 44 leave no byte zero, so a byte that was not copied shows up.
  for (uint32_t i = 0; i < 44; ++i) PutU8(kImage + i, uint8_t(i + 1));
  blocks_ = {0x42000000u};
  Call(addr::ArcadeSvc_CopyRecord44, {kEntries, kImage, 0x1234, 0x40800000u});
  EXPECT_EQ(U32(kEntries), 0x42000000u);
  EXPECT_EQ(U32(kEntries + 4), 0x40800000u);
  EXPECT_EQ(U32(kEntries + 8), 0x1234u);
  EXPECT_EQ(Bytes(0x42000000u, 44), Bytes(kImage, 44));
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 44u);
}

TEST_F(ArcadeImagesTest, CreateImageMakesATexturePerEntryAndRegistersIt) {
  Call(addr::ImageRegistry_Reset);
  MakeList(3);
  PutU32(kImage + 0x100, 0);  // the second image has no pixels
  for (uint32_t i = 0; i < 16; ++i) PutU8(kPixels + i, uint8_t(0xA0 + i));
  // Headers are queued 0x100 apart like the images, so entry i must end up with header 0x43000000
  // + 0x100 * i.
  blocks_ = {0x43000000u, 0x43000100u, 0x43000200u};
  EXPECT_EQ(Call(addr::ArcadeSvc_CreateImage, {kList}), 0u);
  ASSERT_EQ(CallsTo(addr::Texture_Init).size(), 3u);
  const auto init = CallsTo(addr::Texture_Init)[0];
  EXPECT_EQ(init.r3(), 0x43000000u);
  EXPECT_EQ(init.r4(), 4u);
  EXPECT_EQ(init.r5(), 2u);
  EXPECT_EQ(init.r6(), 20u);
  // The array is indexed from r3, so r[4] is the fifth argument and not r4. It is 0 here and 1 in
  // the test that has a palette.
  EXPECT_EQ(uint32_t(init.r[4]), 0u);
  EXPECT_EQ(uint32_t(init.r[5]), 1u);
  EXPECT_EQ(CallsTo(addr::Texture_LockLevel).size(), 2u) << "no pixel copy for the image without pixels";
  EXPECT_EQ(Bytes(kLevel, 16), Bytes(kPixels, 16));
  for (uint32_t i = 0; i < 3; ++i) {
    // The image without pixels still gets a header and a registry slot; only its pixel copy is
    // skipped.
    EXPECT_EQ(U32(kImage + 0x100 * i + 40), 0x43000000u + 0x100 * i);
    EXPECT_EQ(U32(kValues + 4 * i), kImage + 0x100 * i);
    EXPECT_EQ(U32(kKeys + 4 * i), 100 + i);
  }
  ClearCalls();
  MakeList(0);
  EXPECT_EQ(Call(addr::ArcadeSvc_CreateImage, {kList}), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
}

// When the header can't be allocated the entry is dropped whole: no texture set up, nothing at
// offset 40, and slot 0 of the registry still free.
TEST_F(ArcadeImagesTest, ARefusedHeaderLeavesTheImageWithoutATexture) {
  Call(addr::ImageRegistry_Reset);
  MakeList(1);
  blocks_ = {0};
  Call(addr::ArcadeSvc_CreateImage, {kList});
  EXPECT_TRUE(CallsTo(addr::Texture_Init).empty());
  EXPECT_EQ(U32(kImage + 40), 0u);
  EXPECT_EQ(U32(kValues), 0u);
}

TEST_F(ArcadeImagesTest, CreateImageAtUsesTheCurrentListAndPalette) {
  Call(addr::ImageRegistry_Reset);
  MakeList(2);
  // This global holds the current list; the two set below hold the palette's address and its
  // length in bytes.
  PutU32(0x83E09DD8u, kList);
  for (uint32_t i = 0; i < 8; ++i) PutU8(0x40040000u + i, uint8_t(0x50 + i));
  PutU32(0x83E09DE4u, 0x40040000u);
  PutU32(0x83E09DE0u, 8);
  Call(addr::ArcadeSvc_CreateImageAt, {0x301});  // the low byte: entry 1
  ASSERT_EQ(CallsTo(addr::Texture_Init).size(), 1u);
  EXPECT_EQ(uint32_t(CallsTo(addr::Texture_Init)[0].r[4]), 1u) << "made with the palette flag";
  EXPECT_EQ(Bytes(kPaletteOut, 8), Bytes(0x40040000u, 8));
  // Entry 1 has key 100 + 1 = 101, and it sits in slot 0 because only the one entry was
  // registered.
  EXPECT_EQ(U32(kKeys), 101u);
  // Past the count, or with no current list, nothing is made.
  for (const uint32_t list : {kList, 0u}) {
    PutU32(0x83E09DD8u, list);
    // Index 2 is the first one past a list of two, the tightest case for the bound.
    Call(addr::ArcadeSvc_CreateImageAt, {2});
    EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
  }
}

TEST_F(ArcadeImagesTest, TheRegistryFindsRemovesAndResets) {
  Call(addr::ImageRegistry_Reset);
  // Free slots carry the key 0xFFFF, so looking it up matches slot 0 and returns its value, which
  // is 0, the same answer as for an unknown key.
  EXPECT_EQ(Call(addr::ImageRegistry_Find, {0xFFFF}), 0u) << "slot 0's value after a reset";
  EXPECT_EQ(U32(kKeys + 4 * 1999), 0xFFFFu);
  PutU32(kImage + 40, 0x44000000u);
  PutU32(kImage + 0x100 + 40, 0x44000100u);
  for (const uint32_t image : {kImage, kImage + 0x100}) {
    // Both images are registered under the key 77, as the add step doesn't look for duplicates.
    ctx().r3.u64 = image;
    ctx().r4.u64 = 77;
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::ImageRegistry_Add);
  }
  EXPECT_EQ(Call(addr::ImageRegistry_Find, {77}), kImage) << "the lowest slot with the key";
  EXPECT_EQ(Call(addr::ImageRegistry_Remove, {77}), 0u);
  ASSERT_EQ(CallsTo(addr::Texture_FreeMemory).size(), 1u);
  // Removal frees the texture found at offset 40 of the image in the lowest matching slot, then
  // makes that slot free again.
  EXPECT_EQ(CallsTo(addr::Texture_FreeMemory)[0].r3(), 0x44000000u);
  EXPECT_EQ(U32(kKeys), 0xFFFFu);
  EXPECT_EQ(U32(kValues), 0u);
  EXPECT_EQ(Call(addr::ImageRegistry_Find, {77}), kImage + 0x100) << "the second registration is still found";
  EXPECT_EQ(Call(addr::ImageRegistry_Find, {78}), 0u);
  const auto before = Snapshot();
  Call(addr::ImageRegistry_Remove, {78});
  EXPECT_TRUE(CallsTo(addr::Texture_FreeMemory).empty());
  // Removing an unknown key may touch the stack but no registry slot.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  Call(addr::ImageRegistry_Remove, {0xFFFF});  // a free slot's key: nothing to free
  EXPECT_TRUE(CallsTo(addr::Texture_FreeMemory).empty());
}

// The two headers are stored in the globals that the screen's draw routine alternates between. At
// 512 by 256, two bytes a pixel come to 0x40000 bytes, the size of the screen buffer.
TEST_F(ArcadeImagesTest, TheTwoScreenTexturesAreMade) {
  blocks_ = {0x45000000u, 0x45000100u};
  Call(addr::ArcadeScreen_CreateTextures);
  EXPECT_EQ(U32(0x83C339DCu), 0x45000000u);
  EXPECT_EQ(U32(0x83C339E0u), 0x45000100u);
  ASSERT_EQ(CallsTo(addr::Texture_Init).size(), 2u);
  EXPECT_EQ(CallsTo(addr::Texture_Init)[1].r4(), 512u);
  EXPECT_EQ(CallsTo(addr::Texture_Init)[1].r5(), 256u);
}

}  // namespace
