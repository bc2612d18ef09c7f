// The game file loader on a synthetic chunk stream, with the disk-file layer, the resource tree and the
// chunk reader stubbed (the reader's stubs walk the stream as the real reader does).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/startup/game_files/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Drives the loader from a bare file name to a resource pointer or 0. It first looks for a
// resource already loaded under that name. Otherwise it builds a path, opens and reads the file
// into a fixed buffer, has the header parsed into a small reader record, and walks the blocks
// until one holds a resource, which it attaches to the current group. The stubs pass data to each
// other through guest memory, and the fields of the fixture choose which step fails.
constexpr uint32_t kName = 0x40000000u, kBuffer = 0x48000000u;
constexpr uint32_t kResource = 0x46000000u, kGroup = 0x47000000u;

class LoadGameFileTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_game_files);
    PutString(0x8200D0C0u, "game:\\ui\\");
    PutString(0x82000A34u, ".pkg");
    PutString(kName, "title");
    // The loader finds its buffer through this word, so the read stub and the walk both work at
    // the address stored here.
    PutU32(0x83C339E4u, kBuffer);
    Stub(addr::Resource_FindByName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found_; });
    Stub(addr::Resource_AddRef);
    // Keeps the full path as the loader built it, read from guest memory during the call.
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t* b) {
      path_ = vela::LoadCString(b, c.r4.u32);
      c.r3.u64 = opens_;
    });
    // The reported size can exceed the bytes the stub holds, which lets a test ask for an
    // oversized file without building one.
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(stream_.size()) + extra_size_; });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t* b) {
      // Copies the stream only when the read succeeds; a failed read leaves the buffer as it was.
      if (reads_) vela::GuestWrite(b, c.r4.u32, stream_.data(), uint32_t(stream_.size()));
      c.r3.u64 = reads_;
    });
    Stub(addr::DiskFile_Close);
    Stub(addr::HandleDiscReadError);
    // Sets up the three-word reader record used by the next stubs: the start of the data, the
    // cursor just past the 8-byte header, and the size.
    Stub(addr::ParseTexture, [this](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32 + 0, c.r4.u32);
      vela::Store32(b, c.r3.u32 + 4, c.r4.u32 + 8);
      vela::Store32(b, c.r3.u32 + 8, c.r5.u32);
      c.r3.u64 = header_ok_;
    });
    // Gives the kind at the cursor, or 0 once the cursor has left the stream. The subtraction is
    // unsigned, so a cursor below the start also counts as outside. Zero is also the kind of a
    // block to skip, so the loader cannot detect the end from this value alone.
    Stub(addr::ChunkReader_PeekWord, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t data = vela::Load32(b, c.r3.u32), cursor = vela::Load32(b, c.r3.u32 + 4);
      c.r3.u64 = cursor - data < vela::Load32(b, c.r3.u32 + 8) ? vela::Load32(b, cursor) : 0;
    });
    // Moves past the 8-byte block header and the payload in 32-bit arithmetic, so a huge length
    // wraps round and can leave the cursor in place or move it back.
    Stub(addr::ChunkReader_SkipBlock, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t cursor = vela::Load32(b, c.r3.u32 + 4);
      vela::Store32(b, c.r3.u32 + 4, cursor + 8 + vela::Load32(b, cursor + 4));
    });
    Stub(addr::ChunkReader_LoadChild, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = child_; });
    Stub(addr::ResourceGroup_GetCurrent, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kGroup; });
    Stub(addr::Resource_SetParent);
    ctx().r1.u64 = kStackTop;
  }
  // A stream: the 8-byte header, then blocks of (kind, length, payload).
  void Stream(std::initializer_list<std::pair<uint32_t, uint32_t>> blocks) {
    stream_.assign(8, 'H');
    for (const auto& [kind, length] : blocks) {
      for (uint32_t v : {kind, length}) {
        // Guest words are big-endian, so the top byte goes first: kind 3 becomes 00 00 00 03.
        for (int s = 24; s >= 0; s -= 8) stream_.push_back(uint8_t(v >> s));
      }
      stream_.insert(stream_.end(), length, 0xAB);
    }
  }
  // Returns the low 32 bits of r3, which is the resource pointer or 0, and leaves in the call list
  // only the calls of this load.
  uint32_t Load() {
    ClearCalls();
    ctx().r3.u64 = kName;
    CallGuest(addr::LoadGameFile);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  std::vector<uint8_t> stream_;
  std::string path_;
  // The defaults describe a load that works: nothing loaded yet, every file step succeeding, the
  // header accepted and the reader producing a resource. Each test changes just the step it is
  // about.
  uint32_t found_ = 0, opens_ = 1, reads_ = 1, header_ok_ = 1, child_ = kResource, extra_size_ = 0;
};

TEST_F(LoadGameFileTest, ALoadedNameIsHandedOutWithOneMoreReference) {
  found_ = 0x45000000u;
  EXPECT_EQ(Load(), 0x45000000u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Resource_FindByName, addr::Resource_AddRef}));
  EXPECT_EQ(CallsTo(addr::Resource_FindByName)[0].r3(), kName);  // the bare name, not the path
  EXPECT_EQ(CallsTo(addr::Resource_AddRef)[0].r3(), 0x45000000u);
}

TEST_F(LoadGameFileTest, AResourceBlockAfterZeroBlocksLoadsUnderTheCurrentGroup) {
  // The blocks start at offsets 8, 20 and 28: the first takes 8 + 4 bytes, the second only its
  // 8-byte header. The walk therefore skips twice and stops at the kind 3 block, in a stream of 52
  // bytes.
  Stream({{0, 4}, {0, 0}, {3, 16}});
  EXPECT_EQ(Load(), kResource);
  EXPECT_EQ(path_, "game:\\ui\\title.pkg");
  EXPECT_EQ(CallsTo(addr::DiskFile_Open)[0].r5(), 0x82000A9Cu);
  const auto read = CallsTo(addr::DiskFile_Read)[0];
  EXPECT_EQ(read.r4(), kBuffer);
  EXPECT_EQ(read.r5(), uint32_t(stream_.size()));
  EXPECT_EQ(CallsTo(addr::ChunkReader_SkipBlock).size(), 2u);
  const auto child = CallsTo(addr::ChunkReader_LoadChild)[0];
  EXPECT_EQ(child.r4(), 0u);
  EXPECT_EQ(child.r5(), kName);
  const auto parent = CallsTo(addr::Resource_SetParent)[0];
  EXPECT_EQ(parent.r3(), kGroup);
  EXPECT_EQ(parent.r4(), kResource);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::HandleDiscReadError).empty());
}

TEST_F(LoadGameFileTest, StreamsWithoutAResourceGiveZero) {
  // Only zero blocks are skipped: kind 7 ends the walk although a resource follows it. These
  // outcomes give 0 without a disc error report, which is kept for failures of the file itself.
  const struct {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    uint32_t header_ok, child;
  } cases[] = {
      {"another kind first", {{7, 4}, {3, 4}}, 1, kResource},
      {"ends without one", {{0, 4}, {0, 12}}, 1, kResource},
      {"empty stream", {}, 1, kResource},
      {"header refused", {{3, 4}}, 0, kResource},
      {"the reader makes nothing", {{3, 4}}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The blocks are encoded by hand here because the helper takes an initializer list, and a
    // vector from the table cannot be passed as one.
    stream_.assign(8, 'H');
    for (const auto& [kind, length] : c.blocks) {
      for (uint32_t v : {kind, length}) {
        for (int s = 24; s >= 0; s -= 8) stream_.push_back(uint8_t(v >> s));
      }
      stream_.insert(stream_.end(), length, 0);
    }
    header_ok_ = c.header_ok;
    child_ = c.child;
    EXPECT_EQ(Load(), 0u);
    EXPECT_TRUE(CallsTo(addr::Resource_SetParent).empty());
    EXPECT_TRUE(CallsTo(addr::HandleDiscReadError).empty());
  }
}

// Block lengths come from the file: one that leaves the cursor where it was, or takes it back to a block
// already passed, ends the walk with 0 where it would go round for ever.
TEST_F(LoadGameFileTest, ABlockLengthThatDoesNotMoveOnEndsTheWalk) {
  // With the first block at offset 8, a length of -8 leads to 8 + 8 - 8 = 8, so one skip is enough
  // to see it. With -16 the second block, at 16, leads back to 8, which takes two skips.
  const struct {
    const char* what;
    std::vector<uint32_t> words;  // after the header: kind, length, payload...
    size_t skips;
  } cases[] = {
      {"a length of -8 stays put", {0, 0xFFFFFFF8u, 3, 0}, 1},
      {"a length of -16 goes back a block", {0, 0, 0, 0xFFFFFFF0u, 3, 0}, 2},
      {"a length that wraps below the data", {0, 0x80000000u, 3, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stream_.assign(8, 'H');
    for (const uint32_t v : c.words) {
      for (int sh = 24; sh >= 0; sh -= 8) stream_.push_back(uint8_t(v >> sh));
    }
    EXPECT_EQ(Load(), 0u);
    EXPECT_EQ(CallsTo(addr::ChunkReader_SkipBlock).size(), c.skips);
    EXPECT_TRUE(CallsTo(addr::ChunkReader_LoadChild).empty());
  }
}

TEST_F(LoadGameFileTest, OpenAndReadFailuresAreReportedWithTheirLines) {
  // A file that opened has to be closed on every failure path, while one that did not open must
  // not be. The size is checked before the read, so an oversized file never reaches the buffer. It
  // is reported with the same line as a failed read.
  const struct {
    const char* what;
    uint32_t opens, reads, extra_size, line;
    bool read_called, closed;
  } cases[] = {
      {"open fails", 0, 1, 0, 1097, false, false},
      {"read fails", 1, 0, 0, 1103, true, true},
      {"larger than the load buffer", 1, 1, 0x500000u, 1103, false, true},
  };
  Stream({{3, 4}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opens_ = c.opens;
    reads_ = c.reads;
    // Added to the 20 bytes of the stream, this makes the reported size 0x500014 in the oversized
    // case.
    extra_size_ = c.extra_size;
    EXPECT_EQ(Load(), 0u);
    const auto report = CallsTo(addr::HandleDiscReadError);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].r3(), 0x8200D094u);
    EXPECT_EQ(report[0].r4(), c.line);
    EXPECT_EQ(CallsTo(addr::DiskFile_Read).size(), c.read_called ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), c.closed ? 1u : 0u);
    EXPECT_TRUE(CallsTo(addr::ParseTexture).empty());
  }
}

TEST_F(LoadGameFileTest, APathLongerThanItsBufferIsRefusedAsAFailedOpen) {
  // The prefix takes 9 bytes, the extension 4 and the NUL 1, which leaves 1,010 for the name. The
  // path is then 1,023 characters long and just fits.
  PutString(kName, std::string(1024 - 9 - 4 - 1, 'n'));  // exactly 1,024 bytes with the NUL
  Stream({{3, 4}});
  EXPECT_EQ(Load(), kResource);
  EXPECT_EQ(path_.size(), 1023u);

  // One more character needs 1,025 bytes with the NUL. The loader has to notice this before it
  // opens anything, and reports it with the line of a failed open.
  PutString(kName, std::string(1024 - 9 - 4, 'n'));
  EXPECT_EQ(Load(), 0u);
  EXPECT_TRUE(CallsTo(addr::DiskFile_Open).empty());
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 1097u);
}

}  // namespace
