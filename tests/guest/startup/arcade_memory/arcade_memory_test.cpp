// The arcade machine block: its allocations, alignment, region pointers, alias words, the cleared work RAM,
// the kept save block and the option bytes, in both images.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "guest/console/routines.h"
#include "guest/core/image.h"
#include "guest/startup/arcade_memory/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::kBothImages;

// One native routine is run at its entry address in each of the two program images, and the
// pointer words it publishes are compared with a fixed map. It asks for three blocks in order: the
// machine block, the load buffer and the save block. The first is rounded up to a 64 KiB boundary
// and every region word is an offset from there. In each test an ImageScope comes first, then
// Prepare, which reads the active image, then the queue of blocks, then Init.
constexpr uint32_t kInitA = 0x823DFD30u, kInitB = 0x823E0410u;
constexpr uint32_t kMemAllocA = 0x8242DC08u, kMemAllocB = 0x8242E368u;
constexpr uint32_t kMemset = 0x839FF3C0u;

// The raw size is the 0x820000 bytes in use plus 0xFFFF, the most that rounding up to a 0x10000
// boundary can cost.
constexpr uint32_t kRawSize = 0x82FFFFu, kLoadBufferSize = 0x500000u, kSaveSize = 0x10000u;

class ArcadeMemoryTest : public GuestTest {
 protected:
  // Must run inside an ImageScope, since the data shift and the allocator's address both depend on
  // the active image. It ends by clearing the recorded calls, so counts start from zero.
  void Prepare() {
    const bool a = guest::ActiveImage() == guest::Image::Base013;
    // Data words lie 0x518 bytes higher in image B; G adds this shift to image A addresses.
    b_ = a ? 0 : 0x518u;
    alloc_ = a ? kMemAllocA : kMemAllocB;
    // The lists do not place the memory fill in image B; this synthetic image B keeps it where image A has it.
    static const guest::CodeRelocation kKept[] = {{kMemset, kMemset + 4, 0}};
    guest::SetCodeRelocations({kKept, 1});
    Install(kInitA, &guest::ArcadeMemory_Init);
    Install(kInitB, &guest::ArcadeMemory_Init);
    // An empty queue returns 0, an allocation failure, so a test has to queue a block for each
    // request it wants to succeed.
    Stub(alloc_, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = blocks_.empty() ? 0 : blocks_.front();
      if (!blocks_.empty()) blocks_.pop_front();
    });
    // The fill is recorded and also really done, so tests can check both its arguments and the
    // memory.
    Stub(kMemset, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memset(c, b); });
    ClearCalls();
  }

  // A data address of the running image.
  uint32_t G(uint32_t a) const { return a + b_; }
  // Reads the pointer held in a region word; the argument is the image A address of that word.
  uint32_t Region(uint32_t word) const { return U32(G(word)); }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }

  // Recorded calls are kept, so counts add up when a test runs the routine twice.
  void Init() {
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::ActiveImage() == guest::Image::Base013 ? kInitA : kInitB);
  }

  // Results for the coming allocations, front first.
  std::deque<uint32_t> blocks_;
  // Distance from an image A data address to the same word in the running image.
  uint32_t b_ = 0;
  uint32_t alloc_ = kMemAllocA;  // the allocator's place in the running image
};

TEST_F(ArcadeMemoryTest, BlockIsAlignedAndEveryRegionPublished) {
  const struct {
    const char* name;
    uint32_t raw;
    uint32_t block;
  } cases[] = {
      {"already aligned", 0x40000000u, 0x40000000u},
      {"one byte past a boundary", 0x40000001u, 0x40010000u},
      {"just below a boundary", 0x4000FFF0u, 0x40010000u},
      {"the last byte before a boundary", 0x4000FFFFu, 0x40010000u},
  };
  for (const guest::Image image : kBothImages) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The scope has to be opened before Prepare, which asks which image is active.
      ImageScope scope(image);
      Prepare();
      blocks_ = {c.raw, 0x50000000u, 0x51000000u};
      Init();
      const uint32_t block = c.block;
      EXPECT_EQ(Region(0x83E09CB8u), c.raw);
      EXPECT_EQ(Region(0x83E09CBCu), block);
      // The rounded block must still fit in the raw allocation. The tightest case is raw
      // 0x40000001: 0x40010000 + 0x820000 and 0x40000001 + 0x82FFFF are both 0x40830000.
      EXPECT_LE(uint64_t(block) + 0x820000u, uint64_t(c.raw) + kRawSize);
      EXPECT_EQ(Region(0x83C339E4u), 0x50000000u);
      EXPECT_EQ(Region(0x83E37CC8u), 0x51000000u);

      // Region words as the machine map lays them out.
      const struct {
        uint32_t word, offset;
      } regions[] = {
          {0x83E09CC0u, 0x000000}, {0x83E09CC4u, 0x008000}, {0x83E09CE8u, 0x00E000}, {0x83E09CFCu, 0x010000},
          {0x83E09D00u, 0x050000}, {0x83E09D34u, 0x0AA000}, {0x83E09D4Cu, 0x25C000}, {0x83E09D70u, 0x31D000},
          {0x83E09D74u, 0x61D000}, {0x83E09D78u, 0x61D000}, {0x83E09D7Cu, 0x628000}, {0x83E09DA4u, 0x81A000},
      };
      // Regions are checked against the rounded block and not the raw address, which differ in
      // three of the four cases.
      for (const auto& r : regions) EXPECT_EQ(Region(r.word), block + r.offset) << std::hex << r.word;
      // Each region ends where the next begins, the last one 0x6000 bytes short of the block's end.
      for (uint32_t w = 0x83E09CC0u; w < 0x83E09DA4u; w += 4) EXPECT_LE(Region(w), Region(w + 4)) << std::hex << w;
      EXPECT_EQ(Region(0x83E09DA4u) + 0x6000u, block + 0x820000u);

      // Alias words copy the regions they name, some with a distance added.
      const struct {
        uint32_t alias, region, add;
      } aliases[] = {
          {0x83E09E48u, 0x83E09D78u, 0},      {0x83E09E74u, 0x83E09DA4u, 0},      {0x83E09E78u, 0x83E09CC4u, 0},
          {0x83E09E7Cu, 0x83E09D00u, 0},      {0x83E09E80u, 0x83E09D08u, 0},      {0x83E09E84u, 0x83E09D10u, 0},
          {0x83E09E88u, 0x83E09CC8u, 0},      {0x83E09E8Cu, 0x83E09CE8u, 0},      {0x83E09E90u, 0x83E09CE8u, 0},
          {0x83E09E9Cu, 0x83E09CF4u, 0},      {0x83E09EA0u, 0x83E09D18u, 0},      {0x83E09EA4u, 0x83E09D1Cu, 0},
          {0x83E09EA8u, 0x83E09D24u, 0},      {0x83E09EB4u, 0x83E09D30u, 0},      {0x83E09EB8u, 0x83E09CFCu, 0},
          {0x83E09EBCu, 0x83E09D34u, 0},      {0x83E09EC0u, 0x83E09D34u, 0},      {0x83E09EC4u, 0x83E09D38u, 0},
          {0x83E09ED4u, 0x83E09D48u, 0},      {0x83E09ED8u, 0x83E09D4Cu, 0},      {0x83E09EDCu, 0x83E09D4Cu, 0},
          {0x83E09EE0u, 0x83E09D4Cu, 0x400},  {0x83E09EE8u, 0x83E09D4Cu, 0xC00},  {0x83E09EECu, 0x83E09D4Cu, 0x1000},
          {0x83E09EF0u, 0x83E09D4Cu, 0x1000}, {0x83E09EFCu, 0x83E09D4Cu, 0x1C00}, {0x83E09F00u, 0x83E09D4Cu, 0x2000},
          {0x83E09F04u, 0x83E09D4Cu, 0x2000}, {0x83E09F10u, 0x83E09D4Cu, 0x2C00}, {0x83E09F14u, 0x83E09D50u, 0},
          {0x83E09F2Cu, 0x83E09D68u, 0},
      };
      // An alias is compared with the region word as published, so it must follow the block. The
      // one for 0x83E09D4C plus 0x400, for example, is block + 0x25C400.
      for (const auto& a : aliases) EXPECT_EQ(Region(a.alias), Region(a.region) + a.add) << std::hex << a.alias;
    }
  }
}

TEST_F(ArcadeMemoryTest, AllocatesInOrderAndClearsOnlyTheWorkRam) {
  for (const guest::Image image : kBothImages) {
    ImageScope scope(image);
    Prepare();
    // The raw address is 0x10 past a boundary, so 0xFFF0 bytes before the block are skipped and
    // must stay untouched.
    constexpr uint32_t raw = 0x40000010u, block = 0x40010000u;
    // The pattern covers the skipped bytes, the work RAM and 0x1000 bytes after it, so a clear
    // that starts early or runs long is seen on either side.
    for (uint32_t a = raw; a < block + 0x9000u; a += 4) PutU32(a, 0xA5A5A5A5u);
    PutU32(G(0x83E09E44u), 0x12345678u);  // the alias the master initialiser sets itself
    // Starts non-zero so that the 0 expected later has to come from the routine.
    PutU8(G(0x83CD5140u), 7);
    blocks_ = {raw, 0x50000000u, 0x51000000u};
    const auto before = Snapshot();
    Init();

    const auto allocs = CallsTo(alloc_);
    ASSERT_EQ(allocs.size(), 3u);
    EXPECT_EQ(allocs[0].r3(), kRawSize);
    EXPECT_EQ(allocs[1].r3(), kLoadBufferSize);
    EXPECT_EQ(allocs[2].r3(), kSaveSize);
    const auto clears = CallsTo(kMemset);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].r3(), block);
    EXPECT_EQ(clears[0].r4(), 0u);
    // 0x8000 bytes is exactly the first region, as the second one starts at offset 0x8000.
    EXPECT_EQ(clears[0].r5(), 0x8000u);

    EXPECT_EQ(U32(block), 0u);
    EXPECT_EQ(U32(block + 0x7FFCu), 0u);
    // The first word after the work RAM and, below, the last word before the block keep the
    // pattern.
    EXPECT_EQ(U32(block + 0x8000u), 0xA5A5A5A5u);
    EXPECT_EQ(U32(block - 4), 0xA5A5A5A5u);
    EXPECT_EQ(U32(G(0x83E09E44u)), 0x12345678u);
    EXPECT_EQ(U8(G(0x83CD512Cu)), 1u);
    EXPECT_EQ(U8(G(0x83CD512Du)), 1u);
    EXPECT_EQ(U8(G(0x83CD5140u)), 0u);

    // The region words and the alias words are listed as two ranges, which leaves out 0x83E09E44
    // between them. Block memory past the first 0x8000 bytes is left out as well, so a write there
    // would be reported.
    const auto outside = before.ChangesOutside({{G(0x83E09CB8u), 0x83E09DA8u - 0x83E09CB8u},
                                                {G(0x83E09E48u), 0x83E09F30u - 0x83E09E48u},
                                                {G(0x83C339E4u), 4},
                                                {G(0x83E37CC8u), 4},
                                                {G(0x83CD512Cu), 2},
                                                {G(0x83CD5140u), 1},
                                                {block, 0x8000u},
                                                {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
}

TEST_F(ArcadeMemoryTest, SecondRunKeepsTheSaveBlock) {
  for (const guest::Image image : kBothImages) {
    ImageScope scope(image);
    Prepare();
    // Six blocks are queued but five are taken: three in the first run and two in the second,
    // where the save pointer is already set. The machine block and load buffer therefore get the
    // fourth and fifth.
    blocks_ = {0x40000000u, 0x50000000u, 0x51000000u, 0x42000000u, 0x52000000u, 0x53000000u};
    Init();
    Init();
    EXPECT_EQ(Count(alloc_), 5u);
    EXPECT_EQ(Region(0x83E37CC8u), 0x51000000u);
    EXPECT_EQ(Region(0x83E09CBCu), 0x42000000u);
    EXPECT_EQ(Region(0x83C339E4u), 0x52000000u);
    EXPECT_EQ(Region(0x83E09CC0u), 0x42000000u);
    // The aliases are worked out again from the new block and don't keep pointing into the old
    // one.
    EXPECT_EQ(Region(0x83E09E48u), 0x42000000u + 0x61D000u);
  }
}

TEST_F(ArcadeMemoryTest, NoBlockLeavesTheRegionsAndLowMemoryAlone) {
  for (const guest::Image image : kBothImages) {
    ImageScope scope(image);
    Prepare();
    PutU32(G(0x83E09CC0u), 0x48000000u);  // a block from an earlier run
    // 0x48000000 + 0x61D000, the value this alias would have had from that earlier block.
    PutU32(G(0x83E09E48u), 0x4861D000u);
    // Marks address 0, where clearing the work RAM through a null block would land.
    PutU32(0x00000000u, 0xA5A5A5A5u);
    blocks_ = {0, 0x50000000u, 0x51000000u};
    Init();
    EXPECT_EQ(Region(0x83E09CB8u), 0u);
    EXPECT_EQ(Region(0x83E09CBCu), 0u);
    EXPECT_EQ(Region(0x83E09CC0u), 0x48000000u);
    EXPECT_EQ(Region(0x83E09E48u), 0x4861D000u);
    // Never set in this test, so it stays 0; offsets added to a null block would have left 0x8000
    // here.
    EXPECT_EQ(Region(0x83E09CC4u), 0u);
    EXPECT_EQ(Count(kMemset), 0u);
    EXPECT_EQ(U32(0x00000000u), 0xA5A5A5A5u);
    // The first failure doesn't stop the routine: the load buffer, the save block and the option
    // bytes are still set up.
    EXPECT_EQ(Region(0x83C339E4u), 0x50000000u);
    EXPECT_EQ(Region(0x83E37CC8u), 0x51000000u);
    EXPECT_EQ(U8(G(0x83CD512Cu)), 1u);
  }
}

}  // namespace
