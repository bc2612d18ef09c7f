// The game file layer over the platform's disk-file layer and the packed archive: an archive the test builds
// (2,048-byte header, 16-byte index entries keyed by the CRC-32 of the upper-case path with '/' separators,
// one zlib stream per entry), and the files it lacks served from the disk.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/files/routines.h"
#include "tests/guest/platform/services/platform_fixture.h"

namespace {

namespace fl = guest::file_layer;
using pugil::testing::PlatformTest;

constexpr uint32_t kRecord = 0x41000000u, kPath = 0x41000100u, kMode = 0x41000300u;
constexpr uint32_t kAllocator = 0x41001000u, kAllocHook = 0x82FF0000u, kFreeHook = 0x82FF0010u;
constexpr const char* kArchivePath = "game:\\zido_x360.fpg";

uint32_t PathHash(std::string path) {
  // The cast matters: toupper is undefined for a negative char other than EOF. The path is given
  // without its drive, as the index is keyed by what follows it.
  for (char& c : path) c = c == '\\' ? '/' : char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(path.data()), uInt(path.size())));
}

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00. The four
// bytes must already exist, as the vector is not grown here.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Rounds the index up to whole 2,048-byte blocks: 1 to 128 entries take one block, 129 take two,
  // and no entries take none.
  const size_t index = (16 * entries.size() + 2047) / 2048 * 2048;
  std::vector<uint8_t> out(2048 + index, 0);
  PutLe32(out, 4, uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& data = entries[i].second;
    // compressBound gives the worst case for the buffer; compress2 then replaces packed_size with
    // the real length, and the buffer is cut to it.
    uLongf packed_size = compressBound(uLong(data.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9);
    packed.resize(packed_size);
    PutLe32(out, 2048 + 16 * i, PathHash(entries[i].first));
    // The stream's offset is the archive's size before the stream is appended, so the index entry
    // has to be filled in before the insert. With one index block the first stream starts at 4096.
    PutLe32(out, 2048 + 16 * i + 4, uint32_t(out.size()));
    PutLe32(out, 2048 + 16 * i + 8, uint32_t(packed.size()));
    PutLe32(out, 2048 + 16 * i + 12, uint32_t(data.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Puts a small in-memory disk under the real file layer. Files live in files_ by full path, and
// the stubbed open, size and read calls serve both the archive and loose files from there, while
// opens_ counts what was asked for.
class ArchiveFilesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    InstallHeap();
    InstallStrings();
    InstallTable(guest::routine_lists::ui_scripts_files);
    ctx().r1.u64 = kStackTop;
    PutString(0x8200E000, "w");
    PutString(0x8200E004, "r");
    PutString(0x8200E008, ":\\");
    PutString(0x8200E00C, "zido_x360.fpg");
    PutString(0x83A389D0, "game:\\");
    PutString(kMode, "r");
    PutWords(kAllocator, {kAllocHook, kFreeHook});
    PutU32(fl::kFileAllocatorPtr, kAllocator);
    // A bump allocator: each block is followed by at least 16 spare bytes and the next starts on a
    // 16-byte step, so 20 bytes take 48. Nothing is reused, and the free hook only has to exist.
    Stub(kAllocHook, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += (c.r3.u32 + 31) & ~15u;
    });
    Stub(kFreeHook);
    const uint32_t create = guest::addr::Console_CreateFile, read = guest::addr::Console_ReadFile;
    Stub(guest::addr::Console_GetLastError, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
    Stub(guest::addr::Console_CreateEvent, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xE0E0; });
    Stub(guest::addr::Console_CloseHandle);
    Stub(create, [this](vela::PPCContext& c, uint8_t* b) {
      const std::string name = vela::LoadCString(b, c.r3.u32);
      // Counted before the lookup, so attempts to open a file that does not exist are counted too.
      ++opens_[name];
      if (!files_.count(name)) {
        // The platform's invalid handle value; together with last error 2, file not found, it
        // reports a missing file.
        c.r3.u64 = 0xFFFFFFFFu;
        return;
      }
      handles_[next_handle_] = name;
      c.r3.u64 = next_handle_++;
    });
    Stub(guest::addr::Console_GetFileSize, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(files_[handles_[c.r3.u32]].size());
    });
    Stub(read, [this](vela::PPCContext& c, uint8_t* b) {
      const std::vector<uint8_t>& data = files_[handles_[c.r3.u32]];
      const uint32_t overlapped = c.r7.u32;
      // An overlapped read takes its offset from the structure and leaves the handle's position
      // alone. A plain read continues from that position and moves it on.
      const uint64_t offset = overlapped ? vela::Load32(b, overlapped + 8) : positions_[c.r3.u32];
      // Cuts the read at the end of the data: 100 bytes asked for at offset 256 of 300 give 44. At
      // or past the end it gives 0, and the call still succeeds.
      const uint32_t n = offset >= data.size() ? 0 : uint32_t(std::min<uint64_t>(c.r5.u32, data.size() - offset));
      if (n) vela::GuestWrite(b, c.r4.u32, data.data() + offset, n);
      if (!overlapped) positions_[c.r3.u32] += n;
      if (c.r6.u32) vela::Store32(b, c.r6.u32, n);
      c.r3.u64 = 1;
    });
    Stub(guest::addr::Console_GetOverlappedResult, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(guest::addr::FileAccessLog_WritePath);
  }
  void InitArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The archive has to be on the disk before Archive_Init runs, since that is when it is looked
    // for.
    files_[kArchivePath] = BuildArchive(entries);
    CallGuest(guest::addr::Archive_Init);
  }
  // File_Open of a path: its contents, or nothing when the open fails.
  std::string Open(const std::string& path, bool& opened) {
    PutString(kPath, path);
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = kPath;
    ctx().r5.u64 = kMode;
    CallGuest(guest::addr::File_Open);
    // The flag tells an empty file from a failed open, as both return an empty string.
    opened = ctx().r3.u32 == 1;
    // The record holds the address of the contents at offset 4 and their size at offset 8.
    return opened ? String(U32(kRecord + 4), U32(kRecord + 8)).substr(0, U32(kRecord + 8)) : "";
  }

  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<uint32_t, std::string> handles_;
  std::map<uint32_t, uint64_t> positions_;
  std::map<std::string, int> opens_;
  uint32_t next_handle_ = 0x100, next_block_ = 0x46000000u;
};

TEST_F(ArchiveFilesTest, PathsFindTheirEntriesWhateverTheirSeparatorsCaseAndDrive) {
  // Two entries share one path, and so one hash, to pin down which of them a lookup returns.
  InitArchive({{"ui/menus/main.xml", "<screen name=\"main\"/>"}, {"ui/menus/main.xml", "second"},
               {"text/menu.keys", "2 0\nyes\nno\n"}});
  for (const bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "no cache");
    // The same archive is read with the cache off and then on; the results must not differ.
    PutU8(fl::kFileCacheEnabled, cache ? 1 : 0);
    // The layer below puts the game's drive in front of every path and hashes what follows it.
    for (const char* path : {"ui\\menus\\main.xml", "UI\\MENUS\\MAIN.XML", "ui/menus\\Main.xml", "\\ui//menus/main.xml"}) {
      SCOPED_TRACE(path);
      bool opened = false;
      EXPECT_EQ(Open(path, opened), "<screen name=\"main\"/>") << "the first of two entries with one path hash";
      EXPECT_TRUE(opened);
      EXPECT_EQ(U32(kRecord + 12), 0u);
    }
    bool opened = false;
    EXPECT_EQ(Open("text\\menu.keys", opened), "2 0\nyes\nno\n");
    // The path is counted under its full name with the drive, the form in which the disk stub
    // would have received it.
    EXPECT_EQ(opens_["game:\\ui\\menus\\main.xml"], 0) << "the archive serves it: the disk is not asked";
  }
}

TEST_F(ArchiveFilesTest, PathsTheArchiveLacksComeFromTheDisk) {
  files_["game:\\loose.txt"] = {'l', 'o', 'o', 's', 'e'};
  // The order matters: the second pass removes the archive that the first one put on the disk and
  // initialises again, so the layer must also cope with finding none.
  for (const bool empty_archive : {true, false}) {
    SCOPED_TRACE(empty_archive ? "an archive of no entries" : "no archive");
    if (empty_archive) {
      InitArchive({});
    } else {
      files_.erase(kArchivePath);
      CallGuest(guest::addr::Archive_Init);
    }
    bool opened = false;
    EXPECT_EQ(Open("loose.txt", opened), "loose");
    EXPECT_TRUE(opened);
    Open("missing.txt", opened);
    EXPECT_FALSE(opened);
    // A failed open leaves neither an address nor a size in the record, even though the previous
    // open had filled both.
    EXPECT_EQ(U32(kRecord + 4), 0u);
    EXPECT_EQ(U32(kRecord + 8), 0u);
  }
}

}  // namespace
