// The arcade picture groups on synthetic file tables, a synthetic load buffer and stubbed file services.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Three separate guest areas: the buffer files are read into, the descriptor of group 3, and the
// array of image records that descriptor points to.
constexpr uint32_t kBuffer = 0x42000000u, kDescriptor = 0x42100000u, kEntries = 0x42200000u;

// The fixture builds tables for group 3 alone and replaces the file, memory and image services
// with stubs driven by its fields. Tests steer open, size and read results by changing those
// fields before a Call, then check the recorded arguments and the image records in guest memory.
class ImageGroupTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::ImageRegistry_Remove, addr::Stub_Args2, addr::ArcadeSvc_DescribeImage, addr::ArcadeSvc_SetImageDirectory,
             addr::ArcadeSvc_CreateImageFromDirectory, addr::ArcadeSvc_CloseFile, addr::DebugOutputSink});
    // This stub really swaps, because the loader's result depends on it: the stored word
    // 0x34120000 must come out as index 0x1234.
    Stub(addr::ByteSwap32InPlace, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, __builtin_bswap32(vela::Load32(b, c.r3.u32)));
    });
    // Allocations are 0x40 apart, giving 0x43000000 and then 0x43000040, so a test can tell which
    // file received which block.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x43000000u + 0x40 * allocs_++; });
    Stub(addr::ArcadeSvc_OpenFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = open_ ? 0x99 : 0; });
    // The size comes back through the address in r4, while r3 only reports success.
    Stub(addr::ArcadeSvc_GetFileSize, [this](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r4.u32, size_);
      c.r3.u64 = 1;
    });
    Stub(addr::ArcadeSvc_ReadFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = read_status_; });
    PutU32(0x83E09D74u, kBuffer);
    // These writes form the chain for group 3: the descriptor table has 4 bytes per group, and the
    // descriptor's first word leads to the records. The 2-byte row {10, 2} means first file 10,
    // count 2, so entries 10 and 11 of the file table are filled.
    PutU32(0x83A2A290u + 4 * 3, kDescriptor);
    PutU32(kDescriptor, kEntries);
    PutBytes(0x83A2A130u + 2 * 3, {10, 2});
    PutWords(0x83A2A0D0u + 4 * 10, {0x82001000u, 0x82001010u});
  }
  std::vector<uint32_t> Freed() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(guest::addr::ImageRegistry_Remove)) out.push_back(c.r3());
    return out;
  }
  uint32_t allocs_ = 0, size_ = 100, read_status_ = 0;
  bool open_ = true;
};

// Group -1 releases both ranges, sixteen slots, and loads nothing. Group 5 releases the same slots
// as group 3 but neither loads nor calls Stub_Args2, while group 6 loads without releasing. The
// order of releases is checked too.
TEST_F(ImageGroupTest, EachGroupReleasesItsSlots) {
  Stub(addr::ArcadeData_LoadImageFiles);
  std::vector<uint32_t> all;
  for (uint32_t s = 0xC000; s < 0xC008; ++s) all.push_back(s);
  for (uint32_t s = 0xC010; s < 0xC018; ++s) all.push_back(s);
  const struct {
    int32_t group;
    std::vector<uint32_t> freed;
    bool stub, loads;
  } cases[] = {
      {-1, all, true, false},
      {0, std::vector<uint32_t>(all.begin(), all.begin() + 8), true, true},
      {2, std::vector<uint32_t>(all.begin() + 8, all.end()), true, true},
      {3, {0x8040, 0x8041}, true, true},
      {4, {0x8000, 0xC080}, true, true},
      {5, {0x8040, 0x8041}, false, false},
      {6, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    // The cast through int64_t sign-extends, so -1 fills the whole 64-bit register as a guest
    // register would hold it.
    ctx().r3.u64 = uint64_t(int64_t(c.group));
    Call(addr::ArcadeData_ReloadGroup);
    EXPECT_EQ(Freed(), c.freed);
    EXPECT_EQ(CallsTo(addr::Stub_Args2).size(), c.stub ? 1u : 0u);
    const auto loads = CallsTo(addr::ArcadeData_LoadImageFiles);
    ASSERT_EQ(loads.size(), c.loads ? 1u : 0u);
    // Arguments are checked for group 3 alone because the fixture fills no other group's row.
    if (c.group == 3) {
      EXPECT_EQ(loads[0].r3(), 10u);
      EXPECT_EQ(loads[0].r4(), 2u);
      EXPECT_EQ(loads[0].r5(), 3u);
    }
  }
}

TEST_F(ImageGroupTest, TheFilesOfAGroupBecomeImageRecords) {
  // The first file carries a "GBIX" header with index 0x1234 (little-endian); the second does not.
  int read = 0;
  // The read counter makes the two files differ. The tag goes at the start of the buffer given in
  // r5 and the index 8 bytes in; the second file's first word is not the tag, so its index must be
  // ignored.
  Stub(addr::ArcadeSvc_ReadFile, [&](vela::PPCContext& c, uint8_t* b) {
    if (read++ == 0) {
      vela::Store32(b, c.r5.u32, 0x47424958u);
      vela::Store32(b, c.r5.u32 + 8, 0x34120000u);
    } else {
      vela::Store32(b, c.r5.u32, 0x12345678u);
    }
    c.r3.u64 = 0;
  });
  // Two records of three words: block address, flags, index. Loading fills the address and clears
  // bit 29 of the flags, so 0xFFFFFFFF becomes 0xDFFFFFFF and 0x20000001 becomes 1. The 0x77 is a
  // marker for an index that must stay.
  PutWords(kEntries, {0, 0xFFFFFFFFu, 0, 0, 0x20000001u, 0x77});
  ctx().r3.u64 = 3;
  Call(addr::ArcadeData_ReloadGroup);
  EXPECT_EQ(U32(kEntries), 0x43000000u);
  EXPECT_EQ(U32(kEntries + 4), 0xDFFFFFFFu);
  EXPECT_EQ(U32(kEntries + 8), 0x1234u);
  EXPECT_EQ(U32(kEntries + 12), 0x43000040u);
  EXPECT_EQ(U32(kEntries + 16), 0x00000001u);
  EXPECT_EQ(U32(kEntries + 20), 0x77u);  // no header: no index
  // Two files still lead to one creation call and one directory call, the latter given the group's
  // descriptor.
  const auto textures = CallsTo(addr::ArcadeSvc_CreateImageFromDirectory);
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].r3(), 0u);
  const auto directory = CallsTo(addr::ArcadeSvc_SetImageDirectory);
  ASSERT_EQ(directory.size(), 1u);
  EXPECT_EQ(directory[0].r3(), kDescriptor);
  // The second file has no header in front of its picture, so it is described from the very start
  // of the buffer.
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_DescribeImage)[1].r4(), kBuffer);
}

TEST_F(ImageGroupTest, ACountOfZeroLoadsNothing) {
  // Registers follow the order seen in the reload test: first file, count, group. The file and
  // group are valid, so the zero count alone must stop the work before any service is called.
  ctx().r3.u64 = 10;
  ctx().r4.u64 = 0;
  ctx().r5.u64 = 3;
  Call(addr::ArcadeData_LoadImageFiles);
  EXPECT_TRUE(Called().empty());
}

// Reads are counted in 2048-byte units, rounded up: 2049 bytes need 2 units, 2048 need 1. The
// result is the exact byte size, not the rounded one. A nonzero read status or a failed open gives
// -1; after a failed read the file is still closed, and after a failed open nothing is read.
TEST_F(ImageGroupTest, ReadingAWholeFile) {
  const struct {
    bool open;
    uint32_t size, status;
    int32_t result;
    uint32_t units;
  } cases[] = {{true, 2049, 0, 2049, 2}, {true, 2048, 0, 2048, 1}, {true, 10, 0x0B000001u, -1, 1}, {false, 0, 0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    open_ = c.open;
    size_ = c.size;
    read_status_ = c.status;
    ctx().r3.u64 = 0x82001000u;
    ctx().r4.u64 = kBuffer;
    Call(addr::ArcadeData_ReadWholeFile);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.result);
    const auto reads = CallsTo(addr::ArcadeSvc_ReadFile);
    ASSERT_EQ(reads.size(), c.open ? 1u : 0u);
    if (c.open) {
      EXPECT_EQ(reads[0].r4(), c.units);
      EXPECT_EQ(reads[0].r5(), kBuffer);
      EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile).size(), 1u);
    }
  }
  Call(addr::ArcadeData_DebugTrace);
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), 7u);
}

}  // namespace
